#pragma once
// Keeps code folding up to date while the user types: every request wakes a background thread that
// asks for a rescan; requests that arrive while one runs are served once more, after a pause, so a
// burst of typing costs one rescan per pause and not one per key.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace penwick {

class TScanKeywordThread {
public:
    // rescan runs on this object's thread; the UI passes a function that has the active text page
    // rescan its fold ranges on the main thread. It must not wait for the thread that calls Stop()
    // or the destructor (a blocking call into the main thread then deadlocks at exit): hand the work
    // over without waiting, or make Stop() the last thing that main thread does with it.
    // Exceptions from rescan are ignored.
    explicit TScanKeywordThread(std::function<void()> rescan,
                                std::chrono::milliseconds throttle = std::chrono::milliseconds(2000));
    ~TScanKeywordThread();  // stops and joins
    TScanKeywordThread(const TScanKeywordThread&) = delete;
    TScanKeywordThread& operator=(const TScanKeywordThread&) = delete;

    // Asks for a rescan (any thread).
    void Request();
    // While paused no rescan starts; requests are kept and served on Resume (file opens and saves
    // pause the scanner).
    void Pause();
    void Resume();
    // Ends the thread; a throttle pause in progress ends at once. Safe to call twice.
    void Stop();

private:
    void run();

    std::function<void()> rescan_;
    std::chrono::milliseconds throttle_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool requested_ = false;
    bool stopping_ = false;
    bool paused_ = false;
    std::thread thread_;
};

}  // namespace penwick
