#pragma once
// Notices another program's change to the file of the active page and asks, on the main thread,
// whether to reload it.
//
// Every few seconds the thread compares the active page's file with the stamp the page recorded
// when it last loaded or saved it: size, times and inode first, so an unchanged file of any size
// costs no read; the file is read for its checksum only when one of them changed. A change is
// looked at again a moment later and asked about only when both looks agree, so a file still being
// written is asked about once, when the writer has finished, and never reloaded half-written.
//
// The question and what follows run on the main thread while the thread waits. They apply only to
// the page the look was taken of, while it is still the active page with the same name and stamp
// (the user may have saved, closed or switched it meanwhile), and never while the window pauses
// the monitor for an open or a save.
#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace penwick {

class TCRC32Thread : public QObject {
    Q_OBJECT
public:
    explicit TCRC32Thread(QObject* parent = nullptr, std::chrono::milliseconds interval = std::chrono::seconds(3),
                          std::chrono::milliseconds settle = std::chrono::milliseconds(500));
    ~TCRC32Thread() override;  // stops and joins

    void Start();
    // While paused (pauses nest) no look starts and no question is asked; a look already under way
    // finishes, and its question is dropped. Main thread only.
    void Pause();
    void Resume();
    bool Paused() const { return pauses_ > 0; }
    // Ends the thread: a wait in progress ends at once, a question not yet shown is dropped. Safe
    // to call twice. Main thread only.
    void Stop();
    // Another page became active: look at it shortly instead of after the full interval.
    void CheckSoon();

    // Bytes read from files for their checksums, and looks completed (tests and benchmarks).
    std::uint64_t BytesRead() const { return bytesRead_; }
    std::uint64_t Looks() const { return looks_; }

private:
    struct Watch;
    void run();
    void look();
    // Runs `work` on the main thread and waits for it; false (and `work` never runs) when the
    // thread is stopped first.
    bool onMainThread(std::function<void()> work);
    // Waits for the duration; false when stopped meanwhile.
    bool sleepFor(std::chrono::milliseconds duration);

    const std::chrono::milliseconds interval_, settle_;
    int pauses_ = 0;  // main thread
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::chrono::steady_clock::time_point due_;
    std::atomic<std::uint64_t> bytesRead_{0}, looks_{0};
    std::thread thread_;
};

}  // namespace penwick
