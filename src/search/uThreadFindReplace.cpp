#include "search/uThreadFindReplace.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace penwick {

struct TThreadFindReplace::Impl {
    std::vector<std::string> job;
    TFindReplaceEvents& events;
    std::thread thread;
    mutable std::mutex mutex;
    std::condition_variable wake;
    bool paused = false, stop = false, finished = false;
    int workers = 1;
    TFindCounts counts;
    std::string findText, replaceText, fatal;
    bool replacing = false;
    std::vector<TFindResult> results;

    Impl(std::vector<std::string> lines, TFindReplaceEvents& e) : job(std::move(lines)), events(e) {}
    void run() {
        std::lock_guard lock(mutex);
        finished = true;
    }
};

TThreadFindReplace::TThreadFindReplace(std::vector<std::string> jobLines, TFindReplaceEvents& events)
    : impl_(std::make_unique<Impl>(std::move(jobLines), events)) {}

TThreadFindReplace::~TThreadFindReplace() {
    RequestStop();
    Wait();
}

void TThreadFindReplace::Start() {
    if (!impl_->thread.joinable()) impl_->thread = std::thread([this] { impl_->run(); });
}
void TThreadFindReplace::Pause() {
    std::lock_guard lock(impl_->mutex);
    impl_->paused = true;
}
void TThreadFindReplace::Resume() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->paused = false;
    }
    impl_->wake.notify_all();
}
void TThreadFindReplace::RequestStop() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stop = true;
    }
    impl_->wake.notify_all();
}
void TThreadFindReplace::Wait() {
    if (impl_->thread.joinable()) impl_->thread.join();
}
bool TThreadFindReplace::Finished() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->finished;
}
TFindCounts TThreadFindReplace::Counts() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->counts;
}
std::string TThreadFindReplace::FindText() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->findText;
}
std::string TThreadFindReplace::FatalError() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->fatal;
}
std::vector<TFindResult> TThreadFindReplace::Results() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->results;
}
void TThreadFindReplace::SetWorkers(int count) { impl_->workers = count < 1 ? 1 : count; }
std::string TThreadFindReplace::ReplaceText() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->replaceText;
}
bool TThreadFindReplace::Replacing() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->replacing;
}

std::vector<std::string> SplitJobLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

}  // namespace penwick
