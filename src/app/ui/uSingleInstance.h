#pragma once
// One running editor per user profile. The first process takes an exclusive lock on a file in the
// settings folder (held for its whole life, released by the system even when it crashes) and
// listens on a local socket; a later process that finds the lock taken hands its current directory
// and its arguments over on that socket and ends.
//
// On the socket every message is: kind (32-bit little-endian), byte count (32-bit little-endian),
// then that many bytes. The receiver answers each message with one byte as soon as it has read it,
// so the sender is released before any work starts.
#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <memory>

class QLocalServer;

namespace penwick {

class TSingleInstance : public QObject {
    Q_OBJECT
public:
    // The process-wide instance marker.
    static TSingleInstance& Instance();

    // True: this process goes on as the running instance. False: another instance runs (its
    // arguments were handed over to it when it has a window) and this process must end.
    // `argv` is the full argument list, program path first.
    bool CheckSingleInstance(const QStringList& argv);
    // Closes the marker: the lock and the socket.
    void ReleaseSingleInstance();
    bool IsRunningInstance() const { return lockFd_ >= 0; }

    // The lock file and socket name of the current profile.
    static QString LockFilePath();
    static QString ServerName();

    // Sends the two hand-over messages to the running instance; false when it cannot be reached.
    static bool SendHandOver(const QString& currentDir, const QStringList& argv, int timeoutMs = 5000);

signals:
    // A hand-over message arrived (kind 1547: the directory; kind 1546: the argument block).
    void copyDataReceived(quint32 kind, const QByteArray& data);

private:
    TSingleInstance() = default;
    bool startServer();
    int lockFd_ = -1;
    QLocalServer* server_ = nullptr;
};

}  // namespace penwick
