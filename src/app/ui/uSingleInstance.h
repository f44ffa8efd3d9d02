#pragma once
// One running editor per user profile. The first process takes an exclusive lock on a file in the
// settings folder (held for its whole life, released by the system even when it crashes) and
// listens on a private socket (app/uHandOver.h); a later process that finds the lock taken hands
// its current directory and its arguments over on that socket and ends.
//
// Hand-overs are read and answered on the listener's own thread, so a busy running copy never
// makes a second copy wait or give up; they are queued and delivered to the main window, in
// order, once its main loop is free again.
#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>

namespace penwick {

class THandOverListener;

class TSingleInstance : public QObject {
    Q_OBJECT
public:
    // The process-wide instance marker.
    static TSingleInstance& Instance();

    // True: this process goes on as the running instance. False: another instance runs and this
    // process must end with ExitCode(): 0 when the arguments were handed over, 1 when they could
    // not be delivered (said on stderr). `argv` is the full argument list, program path first.
    // When no safe socket place exists, or listening fails, single instance is off for this run
    // (said on stderr) and the answer is true.
    bool CheckSingleInstance(const QStringList& argv);
    int ExitCode() const { return exitCode_; }
    // Closes the marker: the listener and the lock.
    void ReleaseSingleInstance();
    bool IsRunningInstance() const { return lockFd_ >= 0; }

    // From now on queued and later hand-overs go out through copyDataReceived (connect first).
    void StartDelivery();

    // The lock file of the current profile.
    static QString LockFilePath();

signals:
    // A hand-over message arrived (kind 1547: the directory; kind 1546: the argument block).
    void copyDataReceived(quint32 kind, const QByteArray& data);

private:
    TSingleInstance();
    ~TSingleInstance() override;
    void deliverPending();

    int lockFd_ = -1;
    int exitCode_ = 0;
    std::unique_ptr<THandOverListener> listener_;
    std::mutex queueMutex_;
    std::deque<std::pair<quint32, QByteArray>> queue_;
    bool delivering_ = false;
    bool deliveryOpen_ = false;
};

}  // namespace penwick
