#include "app/ui/uSingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>
#include <chrono>
#include <iostream>
#include <thread>

#include "app/uHandOver.h"
#include "base/uPaths.h"
#include "base/uSwitches.h"
#include "config/uRegistryEx.h"
#include "widgets/uFileNames.h"

namespace penwick {

namespace {

// How long a second copy keeps trying: the first may still be starting (two copies started
// together), or be busy with its own start.
constexpr auto kHandOverPatience = std::chrono::seconds(15);

}  // namespace

TSingleInstance::TSingleInstance() = default;
TSingleInstance::~TSingleInstance() = default;

TSingleInstance& TSingleInstance::Instance() {
    static TSingleInstance* instance = new TSingleInstance;  // lives as long as the process
    return *instance;
}

QString TSingleInstance::LockFilePath() { return QString::fromStdString(ConfigFolder()) + "VRPENWICK.lock"; }

bool TSingleInstance::CheckSingleInstance(const QStringList& argv) {
    {
        TRegistryEx reg;
        if (reg.OpenKey(kMainKey, true) && !reg.ReadBoolDef("OnlyOne", true)) return true;
    }
    const THandOverPlace place = HandOverSocketPlace(ConfigFolder());
    if (!place.Problem.empty()) {
        std::cerr << "penwick: single instance is off for this run: " << place.Problem << "\n";
        return true;
    }
    EnsureFolder(ConfigFolder());
    const QByteArray lockPath = QFile::encodeName(LockFilePath());
    const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return true;  // no lock possible at all: better a second window than none

    std::vector<std::string> args;
    for (const auto& a : argv) args.push_back(FileNameBytes(a));
    const std::string block = BuildArgumentBlock(args);
    const std::string dir = FileNameBytes(CurrentDirectory());

    // The lock decides who runs; the loser hands over, and keeps trying while the winner is
    // still on its way to listening. Should the winner end meanwhile, the lock comes free and
    // this copy runs instead.
    const auto giveUp = std::chrono::steady_clock::now() + kHandOverPatience;
    std::string error;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            lockFd_ = fd;
            listener_ = std::make_unique<THandOverListener>();
            const bool ok = listener_->Start(
                place.SocketPath,
                [this](std::uint32_t kind, std::string data) {
                    {
                        std::lock_guard lock(queueMutex_);
                        queue_.emplace_back(kind, QByteArray::fromStdString(data));
                    }
                    QMetaObject::invokeMethod(this, [this] { deliverPending(); }, Qt::QueuedConnection);
                },
                error);
            if (!ok) {
                std::cerr << "penwick: single instance is off for this run: " << error << "\n";
                listener_.reset();
                ::close(fd);  // others must not wait for a copy that cannot listen
                lockFd_ = -1;
            }
            return true;
        }
        if (SendHandOver(place.SocketPath, dir, block, 10000, error)) {
            ::close(fd);
            exitCode_ = 0;
            return false;
        }
        if (std::chrono::steady_clock::now() > giveUp) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::close(fd);
    std::cerr << "penwick: another copy is running but did not take the arguments: " << error << "\n";
    exitCode_ = 1;
    return false;
}

void TSingleInstance::StartDelivery() {
    deliveryOpen_ = true;
    deliverPending();
}

void TSingleInstance::deliverPending() {
    // One at a time and in order: a message box opened by one hand-over runs a loop of its own,
    // in which the next must not start.
    if (!deliveryOpen_ || delivering_) return;
    delivering_ = true;
    for (;;) {
        std::pair<quint32, QByteArray> message;
        {
            std::lock_guard lock(queueMutex_);
            if (queue_.empty()) break;
            message = std::move(queue_.front());
            queue_.pop_front();
        }
        emit copyDataReceived(message.first, message.second);
    }
    delivering_ = false;
}

void TSingleInstance::ReleaseSingleInstance() {
    if (listener_) {
        listener_->Stop();
        listener_.reset();
    }
    if (lockFd_ >= 0) {
        ::close(lockFd_);
        lockFd_ = -1;
    }
}

}  // namespace penwick
