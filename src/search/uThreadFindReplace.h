#pragma once
// The search-in-files run: one worker thread reads a job description, walks its files and folders,
// matches every file line by line, rewrites changed files (with an optional backup) and collects the
// result lines. The dialogs, the progress dialog and `penwick --search` all drive it through this
// header and nothing else.
//
// Threading contract: every event of TFindReplaceEvents is called on the worker thread and the
// worker waits for it to return, so a UI receiver must hand the call over to its own thread (and
// block until it is handled) itself. Counts(), FindText() and FatalError() may be called from any
// thread at any time; Results() is complete only after Wait().
//
// Additions beyond the shared shape (kept apart so the other side can ignore them):
// - TThreadFindReplace::SetWorkers(n) chooses how many threads read and match files (0, the default:
//   the machine's cores, at most 8); results keep the walk order whatever the number. A replacing
//   run reads, asks and rewrites one file at a time on the worker.
// - OnDone is raised also when the run ended on FatalError() (it was not cancelled); the receiver
//   shows the error then instead of the counts.
// - TThreadFindReplace::ReplaceText() and Replacing() for the progress dialog's header.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace penwick {

enum class TFindResultKind { Occurrence, Separator, FileListed, Error };

struct TFindResult {                 // one line of the results list
    TFindResultKind Kind;
    std::string Text;                // the line exactly as the results list shows it and --search prints it
    std::string Path;                // file name bytes; empty when the line names no file (also for
                                     // a file that is missing or cannot be opened, and for folders)
    std::int64_t Line = 0;           // 1-based; 0 when the line names no position
    std::int64_t Column = 0;         // 1-based, in characters of the decoded line
};

struct TFindCounts { std::int64_t TotalMatches = 0, MatchedFiles = 0, SearchedFiles = 0, Seconds = 0; };

class TFindReplaceEvents {           // called on the worker thread; the worker waits for each to return
public:
    virtual ~TFindReplaceEvents() = default;
    // Before a file is read (not raised after a stop request).
    virtual void OnFile(const std::string& /*path*/, const TFindCounts& /*counts*/) {}
    // Each result line as it is added, in walk order.
    virtual void OnResult(const TFindResult& /*result*/) {}
    // Asked before a file that has occurrences is rewritten; true skips it (no occurrence lines,
    // not counted as matched) with the Error line "<path>: skipped: open with unsaved changes".
    virtual bool IsOpenWithUnsavedChanges(const std::string& /*path*/) { return false; }
    virtual void OnFileRewritten(const std::string& /*path*/) {}   // unmodified pages of it are reloaded
    virtual void OnDone(const TFindCounts& /*counts*/) {}          // not raised after a stop request
};

class TThreadFindReplace {
public:
    TThreadFindReplace(std::vector<std::string> jobLines, TFindReplaceEvents& events);
    ~TThreadFindReplace();           // requests a stop and joins
    TThreadFindReplace(const TThreadFindReplace&) = delete;
    TThreadFindReplace& operator=(const TThreadFindReplace&) = delete;

    void Start();
    void Pause();                    // holds the worker still (between files) around the cancel question
    void Resume();
    void RequestStop();              // takes effect between files
    void Wait();
    bool Finished() const;
    TFindCounts Counts() const;
    std::string FindText() const;
    std::string FatalError() const;  // non-empty when the run could not start or ended on an invalid mask
                                     // or expression; the dialog shows it instead of "Found 0 ... Ready"
    std::vector<TFindResult> Results() const;   // in walk order, after Wait()

    // Additions (see the top of this file).
    void SetWorkers(int count);      // before Start(); 1 reads and matches on the worker thread alone
    std::string ReplaceText() const;
    bool Replacing() const;          // the job rewrites files (doreplace with a find text)

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Splits a job description's text into its lines: at LF, each line losing one trailing CR.
std::vector<std::string> SplitJobLines(const std::string& text);

}  // namespace penwick
