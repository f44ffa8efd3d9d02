#include "documents/uScanKeywordThread.h"

namespace penwick {

TScanKeywordThread::TScanKeywordThread(std::function<void()> rescan, std::chrono::milliseconds throttle)
    : rescan_(std::move(rescan)), throttle_(throttle), thread_([this] { run(); }) {}

TScanKeywordThread::~TScanKeywordThread() { Stop(); }

void TScanKeywordThread::Request() {
    {
        std::lock_guard lock(mutex_);
        requested_ = true;
    }
    wake_.notify_all();
}

void TScanKeywordThread::Pause() {
    std::lock_guard lock(mutex_);
    paused_ = true;
}

void TScanKeywordThread::Resume() {
    {
        std::lock_guard lock(mutex_);
        paused_ = false;
    }
    wake_.notify_all();
}

void TScanKeywordThread::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void TScanKeywordThread::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || (requested_ && !paused_); });
        if (stopping_) return;
        requested_ = false;
        lock.unlock();
        try {
            if (rescan_) rescan_();
        } catch (...) {
            // a failed rescan leaves the old folds; the next request tries again
        }
        lock.lock();
        if (stopping_) return;
        // Typing went on during the rescan: serve it after a pause that only a stop cuts short.
        if (requested_) {
            wake_.wait_for(lock, throttle_, [this] { return stopping_; });
            if (stopping_) return;
        }
    }
}

}  // namespace penwick
