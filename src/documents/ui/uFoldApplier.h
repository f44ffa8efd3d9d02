#pragma once
// Code folding of the text views, from the fold regions of each page's language: the levels are
// worked out by our fold scanner (the lexers' own folders stay off, so every language folds the
// same way) and handed to the editor line by line.
//
// After a load or a change of language the text page rescans at once; while the user types, every
// change asks the keyword scanner thread, which works on a copy of the text off the main thread and
// hands the levels back to the main thread; a burst of changes costs one rescan per pause.
#include <QObject>
#include <QPointer>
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
        std::string Text;
        std::shared_ptr<const TFoldScanner> Scanner;
        quint64 Generation = 0;
        TFoldResult Result;
    };
    std::shared_ptr<const TFoldScanner> scannerFor(int position);
    void watch(QsciScintilla* editor);
    void rescanInBackground();  // on the scanner thread
    void takeSnapshots();       // on the main thread
    void applyResults(std::vector<Job> jobs);
    void keepLevel(QsciScintilla* editor, int line, int level);

    std::unique_ptr<TScanKeywordThread> thread_;
    std::map<int, std::shared_ptr<const TFoldScanner>> scanners_;  // by table index
    std::map<QsciScintilla*, QPointer<QsciScintilla>> pending_;
    std::map<const QsciScintilla*, quint64> generation_;
    std::map<const QsciScintilla*, std::vector<int>> levels_;  // as last applied, per line
    bool applying_ = false;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<Job> snapshots_;
    bool snapshotsTaken_ = false;
    bool quitting_ = false;
};

}  // namespace penwick
