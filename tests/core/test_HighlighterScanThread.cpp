/*
 * Tests the background rescan thread: TScanKeywordThread takes a rescan callback and a throttle
 * pause and is driven through Request, Pause, Resume and Stop. The Rescans helper is the callback.
 * It counts how many rescans started, can hold a rescan at a gate so requests arrive while one is
 * running, and can make one rescan throw. All of its state sits under one mutex, and one condition
 * variable serves both the gate and the waiting test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "documents/uScanKeywordThread.h"

using namespace std::chrono_literals;
using penwick::TScanKeywordThread;

namespace {

// Counts rescans; a rescan can be held at a gate so that requests arrive while it runs.
class Rescans {
public:
    // Counts and notifies before waiting at the gate, so WaitFor sees a rescan start even while
    // that rescan is held.
    void operator()() {
        std::unique_lock lock(m_);
        ++count_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
        // The flag is cleared before throwing, so only the next rescan fails and later ones return
        // normally.
        if (throwNext_) {
            throwNext_ = false;
            throw std::runtime_error("editor gone");
        }
    }
    // Waits (up to a generous limit) until at least n rescans started.
    bool WaitFor(int n) {
        std::unique_lock lock(m_);
        return changed_.wait_for(lock, 10s, [&] { return count_ >= n; });
    }
    int Count() {
        std::lock_guard lock(m_);
        return count_;
    }
    void Hold() {
        std::lock_guard lock(m_);
        open_ = false;
    }
    void Release() {
        {
            std::lock_guard lock(m_);
            open_ = true;
        }
        // Notifies after the lock is released, which wakes a rescan blocked at the gate and any
        // WaitFor caller.
        changed_.notify_all();
    }
    void ThrowNext() {
        std::lock_guard lock(m_);
        throwNext_ = true;
    }

private:
    std::mutex m_;
    std::condition_variable changed_;
    int count_ = 0;
    // The gate starts open, so rescans pass straight through unless Hold is called.
    bool open_ = true;
    bool throwNext_ = false;
};

}  // namespace

TEST(HighlighterScanThread, OneRescanPerRequestAndOneMoreForABurst) {
    Rescans rescans;
    TScanKeywordThread scanner([&] { rescans(); }, 20ms);
    rescans.Hold();
    scanner.Request();
    ASSERT_TRUE(rescans.WaitFor(1));
    // These five requests arrive while the first rescan is held. The test expects them to add just
    // one more rescan, for two in all.
    for (int i = 0; i < 5; ++i) scanner.Request();  // typing while the rescan runs
    rescans.Release();
    ASSERT_TRUE(rescans.WaitFor(2));
    // Gives any extra rescan time to show up before the count is checked.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(rescans.Count(), 2);
}

TEST(HighlighterScanThread, PausedRequestsWaitForResume) {
    Rescans rescans;
    TScanKeywordThread scanner([&] { rescans(); }, 20ms);
    scanner.Pause();
    scanner.Request();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(rescans.Count(), 0);
    scanner.Resume();
    EXPECT_TRUE(rescans.WaitFor(1));
}

TEST(HighlighterScanThread, FailedRescanDoesNotEndTheThread) {
    Rescans rescans;
    TScanKeywordThread scanner([&] { rescans(); }, 20ms);
    rescans.ThrowNext();
    scanner.Request();
    ASSERT_TRUE(rescans.WaitFor(1));
    std::this_thread::sleep_for(50ms);
    scanner.Request();
    EXPECT_TRUE(rescans.WaitFor(2));
}

TEST(HighlighterScanThread, StopCutsTheThrottlePauseShort) {
    Rescans rescans;
    // With a 600-second throttle the thread would otherwise sit in its pause. Stop must return
    // within 60 seconds, and no second rescan may run.
    TScanKeywordThread scanner([&] { rescans(); }, 600s);
    rescans.Hold();
    scanner.Request();
    ASSERT_TRUE(rescans.WaitFor(1));
    scanner.Request();  // the thread will sit in its long pause after this rescan
    rescans.Release();
    std::this_thread::sleep_for(50ms);
    const auto start = std::chrono::steady_clock::now();
    scanner.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 60s);
    EXPECT_EQ(rescans.Count(), 1);
    scanner.Stop();  // a second stop is harmless
}
