#include "documents/ui/uFoldApplier.h"

#include <Qsci/qsciscintilla.h>

#include "config/uApplicationOptions.h"
#include "documents/ui/dmHL.h"
#include "documents/uFoldRegions.h"
#include "documents/uScanKeywordThread.h"

namespace penwick {

namespace {

constexpr const char* kPositionProperty = "penwickFoldPosition";
constexpr int kFoldMargin = 2;

std::string editorText(QsciScintilla* editor) {
    const auto len = static_cast<std::size_t>(editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    const char* text = reinterpret_cast<const char*>(editor->SendScintilla(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    return text ? std::string(text, len) : std::string();
}

}  // namespace

TFoldApplier& TFoldApplier::Instance() {
    static TFoldApplier applier;
    return applier;
}

TFoldApplier::TFoldApplier() {
    thread_ = std::make_unique<TScanKeywordThread>([this] { rescanInBackground(); });
}

TFoldApplier::~TFoldApplier() { Stop(); }

void TFoldApplier::Stop() {
    {
        std::lock_guard lock(mutex_);
        quitting_ = true;
    }
    ready_.notify_all();
    if (thread_) thread_->Stop();
}

void TFoldApplier::Pause() {
    if (thread_) thread_->Pause();
}

void TFoldApplier::Resume() {
    if (thread_) thread_->Resume();
}

std::shared_ptr<const TFoldScanner> TFoldApplier::scannerFor(int position) {
    THighlighterTable& table = TdmHighlighters::Instance().Table();
    if (!table.IsValid(position)) position = 0;
    const int tableIndex = table.At(position).TableIndex;
    auto& scanner = scanners_[tableIndex];
    if (!scanner) {
        TFoldRegions regions;
        table.LoadFoldRegions(regions, position);
        scanner = std::make_shared<const TFoldScanner>(regions);
    }
    return scanner;
}

void TFoldApplier::watch(QsciScintilla* editor) {
    if (generation_.count(editor)) return;
    generation_[editor] = 0;
    // Large texts are told about changes only before they happen: both kinds count.
    connect(editor, &QsciScintillaBase::SCN_MODIFIED, this,
            [this, editor](int, int type, const char*, int, int, int line, int levelNow, int, int, int) {
                if ((type & QsciScintillaBase::SC_MOD_CHANGEFOLD) && !applying_) {
                    keepLevel(editor, line, levelNow);
                    return;
                }
                constexpr int kTextChange = QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT |
                                            QsciScintillaBase::SC_MOD_BEFOREINSERT | QsciScintillaBase::SC_MOD_BEFOREDELETE;
                if (!(type & kTextChange)) return;
                ++generation_[editor];
                Request(editor);
            });
    connect(editor, &QObject::destroyed, this, [this, editor] {
        generation_.erase(editor);
        levels_.erase(editor);
        pending_.erase(editor);
    });
}

void TFoldApplier::Rescan(QsciScintilla* editor, int position) {
    if (!editor) return;
    editor->setProperty(kPositionProperty, position);
    watch(editor);
    ShowFoldMargin(editor, ApplicationOptions().Editor().CodeFolding());
    ApplyLevels(editor, scannerFor(position)->Scan(editorText(editor)));
}

void TFoldApplier::Request(QsciScintilla* editor) {
    if (!editor || !thread_) return;
    pending_[editor] = editor;
    thread_->Request();
}

void TFoldApplier::rescanInBackground() {
    // The editor belongs to the main thread: it copies the texts, this thread scans the copies.
    {
        std::lock_guard lock(mutex_);
        if (quitting_) return;
        snapshotsTaken_ = false;
    }
    QMetaObject::invokeMethod(this, [this] { takeSnapshots(); }, Qt::QueuedConnection);
    std::vector<Job> jobs;
    {
        std::unique_lock lock(mutex_);
        // Never a blocking call into the main thread: Stop() there wakes this wait.
        ready_.wait(lock, [this] { return snapshotsTaken_ || quitting_; });
        if (quitting_) return;
        jobs.swap(snapshots_);
    }
    for (Job& job : jobs) job.Result = job.Scanner->Scan(job.Text);
    for (Job& job : jobs) std::string().swap(job.Text);
    QMetaObject::invokeMethod(this, [this, jobs = std::move(jobs)]() mutable { applyResults(std::move(jobs)); },
                              Qt::QueuedConnection);
}

void TFoldApplier::takeSnapshots() {
    std::vector<Job> jobs;
    for (auto& [key, editor] : pending_) {
        if (!editor) continue;
        Job job;
        job.Editor = editor;
        job.Text = editorText(editor);
        job.Scanner = scannerFor(editor->property(kPositionProperty).toInt());
        job.Generation = generation_[editor];
        jobs.push_back(std::move(job));
    }
    pending_.clear();
    {
        std::lock_guard lock(mutex_);
        snapshots_ = std::move(jobs);
        snapshotsTaken_ = true;
    }
    ready_.notify_all();
}

void TFoldApplier::applyResults(std::vector<Job> jobs) {
    for (const Job& job : jobs) {
        // A text changed since its copy was taken has another rescan coming.
        if (!job.Editor || generation_[job.Editor.data()] != job.Generation) continue;
        ApplyLevels(job.Editor, job.Result);
    }
}

void TFoldApplier::ApplyLevels(QsciScintilla* editor, const TFoldResult& result) {
    const long lines = editor->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
    if (lines != result.LineCount || static_cast<long>(result.Levels.size()) < lines) return;
    TFoldApplier& self = Instance();
    std::vector<int>& kept = self.levels_[editor];
    kept.assign(static_cast<std::size_t>(lines), 0);
    self.applying_ = true;
    for (long line = 0; line < lines; ++line) {
        int level = QsciScintillaBase::SC_FOLDLEVELBASE + result.Levels[static_cast<std::size_t>(line)];
        if (result.Headers[static_cast<std::size_t>(line)]) level |= QsciScintillaBase::SC_FOLDLEVELHEADERFLAG;
        kept[static_cast<std::size_t>(line)] = level;
        if (editor->SendScintilla(QsciScintillaBase::SCI_GETFOLDLEVEL, static_cast<unsigned long>(line)) != level)
            editor->SendScintilla(QsciScintillaBase::SCI_SETFOLDLEVEL, static_cast<unsigned long>(line), level);
    }
    self.applying_ = false;
}

void TFoldApplier::keepLevel(QsciScintilla* editor, int line, int level) {
    // Some lexers fold whatever the "fold" property says, each time they style a stretch: their
    // levels go, ours come back. Only while the text has the lines our levels were made for; after
    // a change the rescan brings new ones.
    const auto it = levels_.find(editor);
    if (it == levels_.end() || line < 0) return;
    const std::vector<int>& kept = it->second;
    if (static_cast<long>(kept.size()) != editor->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT) ||
        static_cast<std::size_t>(line) >= kept.size() || kept[static_cast<std::size_t>(line)] == level)
        return;
    applying_ = true;
    editor->SendScintilla(QsciScintillaBase::SCI_SETFOLDLEVEL, static_cast<unsigned long>(line), kept[static_cast<std::size_t>(line)]);
    applying_ = false;
}

void TFoldApplier::ShowFoldMargin(QsciScintilla* editor, bool on) {
    if (!editor) return;
    editor->setFolding(on ? QsciScintilla::BoxedTreeFoldStyle : QsciScintilla::NoFoldStyle, kFoldMargin);
    if (!on) editor->SendScintilla(QsciScintillaBase::SCI_FOLDALL, QsciScintillaBase::SC_FOLDACTION_EXPAND);
    // The margin only shows our levels: the lexer's own folder stays off.
    editor->SendScintilla(QsciScintillaBase::SCI_SETPROPERTY, "fold", "0");
}

}  // namespace penwick
