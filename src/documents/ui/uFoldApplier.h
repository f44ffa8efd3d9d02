#pragma once
// Code folding of the text views, from the fold regions of each page's language: the levels are
// worked out by our fold scanner (the lexers' own folders stay off, so every language folds the
// same way) and handed to the editor line by line.
//
// The whole text is scanned on the keyword scanner thread after a load or a change of language (and
// after changes made before that scan is in). The main thread copies the text to it a slice of at
// most 1 MiB at a time and sets the levels that come back a slice of lines per turn of the event
// loop, so a large text never blocks input; until the levels arrive the fold margin shows no
// markers. Once they are in, the user's changes are rescanned on the main thread from the changed
// line until the scan meets its old state again (TFoldTracker), a slice per turn of the event loop,
// and only the levels that may have changed are set.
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
    // Asks for a background rescan of the editor (any position given before is kept). A large text
    // whose fold margin is hidden is not scanned: levels nobody sees would cost a pass over all of
    // it after every open. Showing the margin (MarginShown) asks for the scan then.
    void Request(QsciScintilla* editor);
    // The editor's fold margin was turned on: its levels are scanned if they were left out.
    void MarginShown(QsciScintilla* editor);
    // Texts below this size keep their levels whether the margin shows or not.
    static constexpr long kScanHiddenBelow = 4 * 1024 * 1024;
    // The editor's whole text was replaced without telling of it (a load with its change events
    // off): what was kept goes, and the whole text is scanned again in the background.
    void TextReplaced(QsciScintilla* editor);
    // Shows the fold margin (boxed tree, margin 2) or hides it.
    static void ShowFoldMargin(QsciScintilla* editor, bool on);
    // Whether the editor's levels are all in and up to date with its text.
    bool LevelsReady(QsciScintilla* editor) const;
    // Collapses or expands every block. A collapse asked for while levels are still arriving
    // collapses what is known now and is done again once they are all in, so that blocks whose
    // levels come later collapse too; an expansion (or hiding the margin) drops that.
    void FoldAll(QsciScintilla* editor, bool collapse);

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
        std::shared_ptr<TFoldTracker> Tracker;
    };
    struct Slice {
        bool Valid = false;  // false: the editor is gone or its text changed since the scan began
        bool Last = false;
        long Next = 0;
        std::string Text;
    };
    struct Applying {
        QPointer<QsciScintilla> Editor;
        long Next = 0;
        long To = 0;
    };
    // An insertion or deletion told before it happens: its extent in lines is known once it is done.
    struct Edit {
        int Line = 0;
        long LinesBefore = 0;
        bool Insert = true;
    };
    // At most this many bytes are copied for the scanner at a time (a longer line goes whole).
    static constexpr long kSliceBytes = 1024 * 1024;
    // Levels set per turn of the event loop.
    static constexpr long kApplyLines = 50000;

    std::shared_ptr<const TFoldScanner> scannerFor(int position);
    void watch(QsciScintilla* editor);
    void startWholeScan(QsciScintilla* editor);
    void rescanInBackground();  // on the scanner thread
    // Runs fn on the main thread and waits for it; false when the applier is stopping.
    bool onMainThread(std::function<void()> fn);
    std::vector<Job> takeJobs();  // on the main thread
    Slice copySlice(const QPointer<QsciScintilla>& editor, quint64 generation, long offset);
    void startApplying(Job job);
    void applyLater(QsciScintilla* editor, long from, long to);
    void applySlices();
    void applyRange(QsciScintilla* editor, const TFoldTracker& tracker, long from, long to);
    void keepLevel(QsciScintilla* editor, int line, int level);
    void noteEdit(QsciScintilla* editor, int type, long position);
    void flushEdit(QsciScintilla* editor);
    void rescanEdits();
    void levelsApplied(QsciScintilla* editor);

    std::unique_ptr<TScanKeywordThread> thread_;
    std::map<int, std::shared_ptr<const TFoldScanner>> scanners_;  // by table index
    std::map<QsciScintilla*, QPointer<QsciScintilla>> pending_;
    std::map<const QsciScintilla*, quint64> generation_;
    std::map<const QsciScintilla*, Applying> applying_;
    QTimer applyTimer_;
    // Per editor, its folds once a whole scan is in; edits then go to it.
    std::map<const QsciScintilla*, std::shared_ptr<TFoldTracker>> trackers_;
    std::map<const QsciScintilla*, Edit> edits_;
    std::map<const QsciScintilla*, QPointer<QsciScintilla>> rescanning_;
    std::map<const QsciScintilla*, long> rescanOffset_;
    QTimer rescanTimer_;
    std::map<const QsciScintilla*, QPointer<QsciScintilla>> collapseWhenReady_;
    bool settingLevels_ = false;
    std::mutex mutex_;
    std::condition_variable ready_;
    bool quitting_ = false;
};

}  // namespace penwick
