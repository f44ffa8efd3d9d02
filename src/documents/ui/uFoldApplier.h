#pragma once
// Code folding of the text views, from the fold regions of each page's language: the levels are
// worked out by our fold scanner (the lexers' own folders stay off, so every language folds the
// same way) and handed to the editor line by line.
//
// Scans run on the keyword scanner thread, after a load or a change of language and after the
// user's changes (a burst of changes costs one rescan per pause). The main thread copies the text to
// it a slice of at most 1 MiB at a time and sets the levels that come back a slice of lines per turn
// of the event loop, so a large text never blocks input; until the levels arrive the fold margin
// shows no markers.
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "documents/uFoldScanner.h"

class QsciScintilla;

namespace penwick {

class TScanKeywordThread;

class TFoldApplier : public QObject {
    Q_OBJECT
public:
    static TFoldApplier& Instance();
    ~TFoldApplier() override;

    // Scans the editor's text for the language at that position and sets its fold levels now, and
    // shows the fold margin as the editor option CodeFolding says; from then on every change of its
    // text asks for a rescan in the background.
    void Rescan(QsciScintilla* editor, int position);
    // Scans the editor's text and sets its levels now, on this thread (for callers that need the
    // levels at once: exporters and checks); a background scan under way for it is dropped.
    void ScanNow(QsciScintilla* editor);
    // Asks for a background rescan of the editor (any position given before is kept).
    void Request(QsciScintilla* editor);
    // Shows the fold margin (boxed tree, margin 2) or hides it.
    static void ShowFoldMargin(QsciScintilla* editor, bool on);
    // Sets the editor's fold levels from a scan of its present text; a result for another number of
    // lines is ignored. Only lines whose level changes are touched. Levels a lexer's own folder sets
    // afterwards are put back while the text keeps its lines.
    static void ApplyLevels(QsciScintilla* editor, const TFoldResult& result);

    // File operations pause the background rescans; requests made meanwhile are served on Resume.
    void Pause();
    void Resume();
    // Ends the background thread (the main window does so when it is destroyed).
    void Stop();

private:
    TFoldApplier();
    struct Job {
        QPointer<QsciScintilla> Editor;
        std::shared_ptr<const TFoldScanner> Scanner;
        quint64 Generation = 0;
        TFoldResult Result;
    };
    struct Slice {
        bool Valid = false;  // false: the editor is gone or its text changed since the scan began
        bool Last = false;
        long Next = 0;
        std::string Text;
    };
    struct Applying {
        QPointer<QsciScintilla> Editor;
        quint64 Generation = 0;
        TFoldResult Result;
        long Next = 0;
    };
    // At most this many bytes are copied for the scanner at a time (a longer line goes whole).
    static constexpr long kSliceBytes = 1024 * 1024;
    // Levels set per turn of the event loop.
    static constexpr long kApplyLines = 50000;

    std::shared_ptr<const TFoldScanner> scannerFor(int position);
    void watch(QsciScintilla* editor);
    void rescanInBackground();  // on the scanner thread
    // Runs fn on the main thread and waits for it; false when the applier is stopping.
    bool onMainThread(std::function<void()> fn);
    std::vector<Job> takeJobs();  // on the main thread
    Slice copySlice(const QPointer<QsciScintilla>& editor, quint64 generation, long offset);
    void startApplying(Job job);
    void applySlices();
    static void applyRange(QsciScintilla* editor, const TFoldResult& result, long from, long to);
    void keepLevel(QsciScintilla* editor, int line, int level);

    std::unique_ptr<TScanKeywordThread> thread_;
    std::map<int, std::shared_ptr<const TFoldScanner>> scanners_;  // by table index
    std::map<QsciScintilla*, QPointer<QsciScintilla>> pending_;
    std::map<const QsciScintilla*, quint64> generation_;
    std::map<const QsciScintilla*, Applying> applying_;
    QTimer applyTimer_;
    std::map<const QsciScintilla*, std::vector<int>> levels_;  // as last applied, per line
    bool settingLevels_ = false;
    std::mutex mutex_;
    std::condition_variable ready_;
    bool quitting_ = false;
};

}  // namespace penwick
