#include "app/ui/uSingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include "base/uPaths.h"
#include "base/uSwitches.h"
#include "config/uRegistryEx.h"

namespace penwick {

namespace {

QByteArray le32(quint32 v) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return b;
}

quint32 readLe32(const QByteArray& b, int at) {
    quint32 v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<quint32>(static_cast<unsigned char>(b[at + i])) << (8 * i);
    return v;
}

// Reads whole messages from one connection as they arrive and acknowledges each at once.
class HandOverConnection : public QObject {
public:
    HandOverConnection(QLocalSocket* socket, TSingleInstance* owner) : QObject(socket), socket_(socket), owner_(owner) {
        connect(socket, &QLocalSocket::readyRead, this, [this] { drain(); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    void drain() {
        buffer_ += socket_->readAll();
        while (buffer_.size() >= 8) {
            const quint32 kind = readLe32(buffer_, 0);
            const quint32 count = readLe32(buffer_, 4);
            if (count > 64u * 1024 * 1024) {  // not ours: drop the connection
                socket_->abort();
                return;
            }
            if (static_cast<quint32>(buffer_.size()) < 8 + count) return;
            const QByteArray data = buffer_.mid(8, static_cast<int>(count));
            buffer_.remove(0, static_cast<int>(8 + count));
            socket_->write("\x01", 1);
            socket_->flush();
            // Queued, so the work starts after the sender has its answer.
            QMetaObject::invokeMethod(owner_, [owner = owner_, kind, data] { emit owner->copyDataReceived(kind, data); },
                                      Qt::QueuedConnection);
        }
    }
    QLocalSocket* socket_;
    TSingleInstance* owner_;
    QByteArray buffer_;
};

}  // namespace

TSingleInstance& TSingleInstance::Instance() {
    static TSingleInstance* instance = new TSingleInstance;  // lives as long as the process
    return *instance;
}

QString TSingleInstance::LockFilePath() { return QString::fromStdString(ConfigFolder()) + "VRPENWICK.lock"; }

QString TSingleInstance::ServerName() {
    // One socket per user and profile: a test's private profile never meets the user's editor.
    const QByteArray key = QByteArray::number(static_cast<qulonglong>(getuid())) + ":" +
                           QByteArray::fromStdString(ConfigFolder());
    return "penwick-VRPENWICK-" + QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16);
}

bool TSingleInstance::startServer() {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock, so a socket left behind belongs to a process that is gone.
    QLocalServer::removeServer(ServerName());
    if (!server_->listen(ServerName())) return false;
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = server_->nextPendingConnection()) new HandOverConnection(s, this);
    });
    return true;
}

bool TSingleInstance::CheckSingleInstance(const QStringList& argv) {
    qint64 hwnd = 0;
    {
        TRegistryEx reg;
        if (reg.OpenKey(kMainKey, true)) {
            if (!reg.ReadBoolDef("OnlyOne", true)) return true;
            hwnd = reg.ReadIntegerDef("hwnd", 0);
        }
    }
    EnsureFolder(ConfigFolder());
    const QByteArray lockPath = QFile::encodeName(LockFilePath());
    const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        lockFd_ = fd;
        startServer();
        return true;
    }
    if (fd >= 0) ::close(fd);
    if (fd < 0) return true;  // no lock possible at all: better a second window than none
    if (hwnd != 0) SendHandOver(QDir::currentPath(), argv);
    return false;
}

void TSingleInstance::ReleaseSingleInstance() {
    if (server_) {
        server_->close();
        delete server_;
        server_ = nullptr;
    }
    if (lockFd_ >= 0) {
        ::close(lockFd_);
        lockFd_ = -1;
    }
}

bool TSingleInstance::SendHandOver(const QString& currentDir, const QStringList& argv, int timeoutMs) {
    QLocalSocket socket;
    QElapsedTimer clock;
    clock.start();
    // The running instance may still be starting its listener: retry for a moment.
    while (true) {
        socket.connectToServer(ServerName());
        if (socket.waitForConnected(500)) break;
        if (clock.elapsed() > timeoutMs) return false;
        QThread::msleep(50);
    }
    std::vector<std::string> args;
    for (const auto& a : argv) args.push_back(a.toLocal8Bit().toStdString());
    const QByteArray dir = currentDir.toLocal8Bit();
    const std::string block = BuildArgumentBlock(args);
    const std::pair<quint32, QByteArray> messages[] = {
        {CopyDataCurrentDir, dir},
        {CopyDataArguments, QByteArray::fromStdString(block)},
    };
    for (const auto& [kind, data] : messages) {
        socket.write(le32(kind) + le32(static_cast<quint32>(data.size())) + data);
        if (!socket.waitForBytesWritten(timeoutMs)) return false;
        // Synchronous like a sent window message: wait for the receiver's answer.
        while (socket.bytesAvailable() < 1)
            if (!socket.waitForReadyRead(timeoutMs)) return false;
        socket.read(1);
    }
    socket.disconnectFromServer();
    return true;
}

}  // namespace penwick
