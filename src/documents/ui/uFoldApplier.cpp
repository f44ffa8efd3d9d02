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

}  // namespace

TFoldApplier& TFoldApplier::Instance() {
    static TFoldApplier applier;
    return applier;
}

TFoldApplier::TFoldApplier() {
    applyTimer_.setSingleShot(true);
    applyTimer_.setInterval(0);
    connect(&applyTimer_, &QTimer::timeout, this, [this] { applySlices(); });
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
                if ((type & QsciScintillaBase::SC_MOD_CHANGEFOLD) && !settingLevels_) {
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
        applying_.erase(editor);
    });
}

void TFoldApplier::Rescan(QsciScintilla* editor, int position) {
    if (!editor) return;
    editor->setProperty(kPositionProperty, position);
    watch(editor);
    ShowFoldMargin(editor, ApplicationOptions().Editor().CodeFolding());
    // The levels come from the background: until they do, the margin shows no markers.
    ++generation_[editor];
    Request(editor);
}

void TFoldApplier::ScanNow(QsciScintilla* editor) {
    if (!editor) return;
    watch(editor);
    const quint64 generation = ++generation_[editor];
    pending_.erase(editor);
    applying_.erase(editor);
    const auto scanner = scannerFor(editor->property(kPositionProperty).toInt());
    TFoldScanner::Run run(*scanner);
    long offset = 0;
    for (;;) {
        Slice slice = copySlice(editor, generation, offset);
        if (!slice.Valid) return;
        run.Feed(slice.Text);
        offset = slice.Next;
        if (slice.Last) break;
    }
    ApplyLevels(editor, run.Finish());
}

void TFoldApplier::Request(QsciScintilla* editor) {
    if (!editor || !thread_) return;
    pending_[editor] = editor;
    thread_->Request();
}

bool TFoldApplier::onMainThread(std::function<void()> fn) {
    // The call is handed over and waited for, never made blocking: Stop() on the main thread wakes
    // this wait, and the handed-over function then touches nothing of this thread's.
    auto done = std::make_shared<bool>(false);
    {
        std::lock_guard lock(mutex_);
        if (quitting_) return false;
    }
    QMetaObject::invokeMethod(
        this,
        [this, fn = std::move(fn), done] {
            fn();
            {
                std::lock_guard lock(mutex_);
                *done = true;
            }
            ready_.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return *done || quitting_; });
    return !quitting_;
}

void TFoldApplier::rescanInBackground() {
    auto jobs = std::make_shared<std::vector<Job>>();
    if (!onMainThread([this, jobs] { *jobs = takeJobs(); })) return;
    for (Job& job : *jobs) {
        // The scan runs here over slices the main thread copies one at a time, so neither thread
        // ever holds or copies the whole text.
        TFoldScanner::Run run(*job.Scanner);
        auto slice = std::make_shared<Slice>();
        long offset = 0;
        bool valid = true;
        for (;;) {
            if (!onMainThread([this, slice, editor = job.Editor, generation = job.Generation, offset] {
                    *slice = copySlice(editor, generation, offset);
                }))
                return;
            if (!slice->Valid) {
                valid = false;  // the text changed (a rescan is asked for) or the editor is gone
                break;
            }
            run.Feed(slice->Text);
            std::string().swap(slice->Text);
            offset = slice->Next;
            if (slice->Last) break;
        }
        if (!valid) continue;
        job.Result = run.Finish();
        QMetaObject::invokeMethod(this, [this, job = std::move(job)]() mutable { startApplying(std::move(job)); },
                                  Qt::QueuedConnection);
    }
}

std::vector<TFoldApplier::Job> TFoldApplier::takeJobs() {
    std::vector<Job> jobs;
    for (auto& [key, editor] : pending_) {
        if (!editor) continue;
        Job job;
        job.Editor = editor;
        job.Scanner = scannerFor(editor->property(kPositionProperty).toInt());
        job.Generation = generation_[editor];
        jobs.push_back(std::move(job));
    }
    pending_.clear();
    return jobs;
}

TFoldApplier::Slice TFoldApplier::copySlice(const QPointer<QsciScintilla>& editor, quint64 generation, long offset) {
    Slice slice;
    if (!editor || generation_[editor.data()] != generation) return slice;
    QsciScintilla* ed = editor.data();
    const long length = ed->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    long end = std::min(length, offset + kSliceBytes);
    if (end < length) {
        // A slice ends where a line starts; a line longer than a slice goes whole.
        const long line = ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(end));
        const long lineStart = ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
        if (lineStart > offset) {
            end = lineStart;
        } else {
            const long next = ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line + 1));
            end = next > offset ? next : length;
        }
    }
    if (end > offset) {
        const char* p = reinterpret_cast<const char*>(
            ed->SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, static_cast<unsigned long>(offset), end - offset));
        if (p) slice.Text.assign(p, static_cast<std::size_t>(end - offset));
    }
    slice.Valid = true;
    slice.Next = end;
    slice.Last = end >= length;
    return slice;
}

void TFoldApplier::startApplying(Job job) {
    if (!job.Editor || generation_[job.Editor.data()] != job.Generation) return;
    Applying& a = applying_[job.Editor.data()];
    a.Editor = job.Editor;
    a.Generation = job.Generation;
    a.Result = std::move(job.Result);
    a.Next = 0;
    if (!applyTimer_.isActive()) applyTimer_.start();
}

void TFoldApplier::applySlices() {
    for (auto it = applying_.begin(); it != applying_.end();) {
        Applying& a = it->second;
        const long lines = a.Editor ? a.Editor->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT) : 0;
        // A text changed since its scan has another scan coming.
        if (!a.Editor || generation_[a.Editor.data()] != a.Generation || lines != a.Result.LineCount) {
            it = applying_.erase(it);
            continue;
        }
        const long to = std::min(lines, a.Next + kApplyLines);
        applyRange(a.Editor, a.Result, a.Next, to);
        a.Next = to;
        if (a.Next >= lines) it = applying_.erase(it);
        else ++it;
    }
    if (!applying_.empty()) applyTimer_.start();
}

void TFoldApplier::ApplyLevels(QsciScintilla* editor, const TFoldResult& result) {
    const long lines = editor->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
    if (lines != result.LineCount || static_cast<long>(result.Levels.size()) < lines) return;
    applyRange(editor, result, 0, lines);
}

void TFoldApplier::applyRange(QsciScintilla* editor, const TFoldResult& result, long from, long to) {
    TFoldApplier& self = Instance();
    std::vector<int>& kept = self.levels_[editor];
    if (from == 0 || static_cast<long>(kept.size()) != result.LineCount)
        kept.assign(static_cast<std::size_t>(result.LineCount), 0);
    self.settingLevels_ = true;
    for (long line = from; line < to; ++line) {
        int level = QsciScintillaBase::SC_FOLDLEVELBASE + result.Levels[static_cast<std::size_t>(line)];
        if (result.Headers[static_cast<std::size_t>(line)]) level |= QsciScintillaBase::SC_FOLDLEVELHEADERFLAG;
        kept[static_cast<std::size_t>(line)] = level;
        if (editor->SendScintilla(QsciScintillaBase::SCI_GETFOLDLEVEL, static_cast<unsigned long>(line)) != level)
            editor->SendScintilla(QsciScintillaBase::SCI_SETFOLDLEVEL, static_cast<unsigned long>(line), level);
    }
    self.settingLevels_ = false;
}

void TFoldApplier::keepLevel(QsciScintilla* editor, int line, int level) {
    // Some lexers fold whatever the "fold" property says, each time they style a stretch: their
    // levels go, ours come back. Only while the text has the lines our levels were made for; after
    // a change the rescan brings new ones.
    const auto it = levels_.find(editor);
    if (it == levels_.end() || line < 0) return;
    const std::vector<int>& kept = it->second;
    if (static_cast<long>(kept.size()) != editor->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT) ||
        static_cast<std::size_t>(line) >= kept.size() || kept[static_cast<std::size_t>(line)] == level ||
        kept[static_cast<std::size_t>(line)] == 0)  // not set yet: its slice is still to come
        return;
    settingLevels_ = true;
    editor->SendScintilla(QsciScintillaBase::SCI_SETFOLDLEVEL, static_cast<unsigned long>(line), kept[static_cast<std::size_t>(line)]);
    settingLevels_ = false;
}

void TFoldApplier::ShowFoldMargin(QsciScintilla* editor, bool on) {
    if (!editor) return;
    editor->setFolding(on ? QsciScintilla::BoxedTreeFoldStyle : QsciScintilla::NoFoldStyle, kFoldMargin);
    if (!on) editor->SendScintilla(QsciScintillaBase::SCI_FOLDALL, QsciScintillaBase::SC_FOLDACTION_EXPAND);
    // The margin only shows our levels: the lexer's own folder stays off.
    editor->SendScintilla(QsciScintillaBase::SCI_SETPROPERTY, "fold", "0");
}

}  // namespace penwick
