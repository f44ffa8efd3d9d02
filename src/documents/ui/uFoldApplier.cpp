#include "documents/ui/uFoldApplier.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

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
    rescanTimer_.setSingleShot(true);
    rescanTimer_.setInterval(0);
    connect(&rescanTimer_, &QTimer::timeout, this, [this] { rescanEdits(); });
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
            [this, editor](int position, int type, const char*, int, int, int line, int levelNow, int, int, int) {
                if ((type & QsciScintillaBase::SC_MOD_CHANGEFOLD) && !settingLevels_) {
                    keepLevel(editor, line, levelNow);
                    return;
                }
                constexpr int kTextChange = QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT |
                                            QsciScintillaBase::SC_MOD_BEFOREINSERT | QsciScintillaBase::SC_MOD_BEFOREDELETE;
                if (!(type & kTextChange)) return;
                ++generation_[editor];
                noteEdit(editor, type, position);
            });
    connect(editor, &QObject::destroyed, this, [this, editor] {
        generation_.erase(editor);
        pending_.erase(editor);
        applying_.erase(editor);
        trackers_.erase(editor);
        edits_.erase(editor);
        rescanning_.erase(editor);
        rescanOffset_.erase(editor);
        collapseWhenReady_.erase(editor);
    });
}

void TFoldApplier::Rescan(QsciScintilla* editor, int position) {
    if (!editor) return;
    editor->setProperty(kPositionProperty, position);
    watch(editor);
    ShowFoldMargin(editor, ApplicationOptions().Editor().CodeFolding());
    // The levels come from the background: until they do, the margin shows no markers.
    startWholeScan(editor);
}

// Whatever was scanned, tracked or being applied for the editor's old text is dropped (a scan
// under way sees its generation is stale) and a whole scan is requested.
void TFoldApplier::startWholeScan(QsciScintilla* editor) {
    ++generation_[editor];
    trackers_.erase(editor);
    edits_.erase(editor);
    rescanning_.erase(editor);
    applying_.erase(editor);
    Request(editor);
}

void TFoldApplier::TextReplaced(QsciScintilla* editor) {
    if (!editor || !generation_.count(editor)) return;  // not folded yet: its first Rescan comes
    startWholeScan(editor);
}

void TFoldApplier::MarginShown(QsciScintilla* editor) {
    if (!editor || !generation_.count(editor)) return;  // not folded yet: its first Rescan comes
    if (trackers_.count(editor) || pending_.count(editor)) return;
    ++generation_[editor];  // a scan under way for it was for a text since changed
    Request(editor);
}

bool TFoldApplier::LevelsReady(QsciScintilla* editor) const {
    const auto it = trackers_.find(editor);
    return it != trackers_.end() && !it->second->Pending() && !edits_.count(editor) && !applying_.count(editor) &&
           !pending_.count(editor);
}

void TFoldApplier::FoldAll(QsciScintilla* editor, bool collapse) {
    if (!editor) return;
    editor->SendScintilla(QsciScintillaBase::SCI_FOLDALL,
                          collapse ? QsciScintillaBase::SC_FOLDACTION_CONTRACT : QsciScintillaBase::SC_FOLDACTION_EXPAND);
    if (collapse && !LevelsReady(editor)) collapseWhenReady_[editor] = editor;
    else collapseWhenReady_.erase(editor);
}

void TFoldApplier::levelsApplied(QsciScintilla* editor) {
    const auto it = collapseWhenReady_.find(editor);
    if (it == collapseWhenReady_.end() || !LevelsReady(editor)) return;
    collapseWhenReady_.erase(it);
    editor->SendScintilla(QsciScintillaBase::SCI_FOLDALL, QsciScintillaBase::SC_FOLDACTION_CONTRACT);
}

void TFoldApplier::noteEdit(QsciScintilla* editor, int type, long position) {
    const auto it = trackers_.find(editor);
    if (it == trackers_.end()) {
        // No whole scan is in yet: the one asked for now reads the changed text.
        Request(editor);
        return;
    }
    constexpr int kBefore = QsciScintillaBase::SC_MOD_BEFOREINSERT | QsciScintillaBase::SC_MOD_BEFOREDELETE;
    if (!(type & kBefore)) return;  // told before it happened already
    flushEdit(editor);
    Edit e;
    e.Line = static_cast<int>(editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position)));
    e.LinesBefore = editor->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
    e.Insert = (type & QsciScintillaBase::SC_MOD_BEFOREINSERT) != 0;
    edits_[editor] = e;
    // Levels still being set wait for the rescan, then go on to the end of the text.
    if (const auto a = applying_.find(editor); a != applying_.end()) a->second.To = std::numeric_limits<long>::max();
    rescanning_[editor] = editor;
    if (!rescanTimer_.isActive()) rescanTimer_.start();
}

void TFoldApplier::flushEdit(QsciScintilla* editor) {
    const auto e = edits_.find(editor);
    if (e == edits_.end()) return;
    const Edit edit = e->second;
    edits_.erase(e);
    const auto t = trackers_.find(editor);
    if (t == trackers_.end()) return;
    // Told before it happened, counted now that it has: "\r" and "\n" joining or parting makes the
    // line count the only sure measure.
    const long now = editor->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
    const int moved = static_cast<int>(std::abs(now - edit.LinesBefore));
    if (edit.Insert) t->second->Edited(edit.Line, 0, moved);
    else t->second->Edited(edit.Line, moved, 0);
}

void TFoldApplier::rescanEdits() {
    for (auto it = rescanning_.begin(); it != rescanning_.end();) {
        QsciScintilla* editor = it->second.data();
        const auto t = editor ? trackers_.find(editor) : trackers_.end();
        if (t == trackers_.end()) {
            it = rescanning_.erase(it);
            continue;
        }
        flushEdit(editor);
        const std::shared_ptr<TFoldTracker> tracker = t->second;
        if (!tracker->Pending()) {
            it = rescanning_.erase(it);
            continue;
        }
        if (!tracker->Scanning())
            rescanOffset_[editor] = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                                          static_cast<unsigned long>(tracker->Begin()));
        const Slice slice = copySlice(editor, generation_[editor], rescanOffset_[editor]);
        rescanOffset_[editor] = slice.Next;
        if (!tracker->Feed(slice.Text, slice.Last)) {
            ++it;
            continue;
        }
        it = rescanning_.erase(it);
        if (tracker->Pending()) {
            // The edits told did not add up to the text: the whole text is scanned again.
            trackers_.erase(editor);
            applying_.erase(editor);
            Request(editor);
            continue;
        }
        applyLater(editor, tracker->ChangedFrom(), tracker->ChangedTo());
    }
    if (!rescanning_.empty()) rescanTimer_.start();
}

void TFoldApplier::ScanNow(QsciScintilla* editor) {
    if (!editor) return;
    watch(editor);
    const quint64 generation = ++generation_[editor];
    pending_.erase(editor);
    applying_.erase(editor);
    rescanning_.erase(editor);
    edits_.erase(editor);
    auto tracker = std::make_shared<TFoldTracker>(scannerFor(editor->property(kPositionProperty).toInt()));
    long offset = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(tracker->Begin()));
    for (;;) {
        const Slice slice = copySlice(editor, generation, offset);
        if (!slice.Valid) return;
        offset = slice.Next;
        if (tracker->Feed(slice.Text, slice.Last)) break;
    }
    trackers_[editor] = tracker;
    applyRange(editor, *tracker, 0, tracker->LineCount());
    levelsApplied(editor);
}

void TFoldApplier::Request(QsciScintilla* editor) {
    if (!editor || !thread_) return;
    if (editor->folding() == QsciScintilla::NoFoldStyle &&
        editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH) >= kScanHiddenBelow) {
        // Left out: what was kept no longer fits the text, and MarginShown scans it afresh.
        trackers_.erase(editor);
        edits_.erase(editor);
        rescanning_.erase(editor);
        applying_.erase(editor);
        pending_.erase(editor);
        return;
    }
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
        job.Tracker = std::make_shared<TFoldTracker>(job.Scanner);
        job.Tracker->Begin();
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
            const bool done = job.Tracker->Feed(slice->Text, slice->Last);
            std::string().swap(slice->Text);
            offset = slice->Next;
            if (done) break;
        }
        if (!valid) continue;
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
    QsciScintilla* editor = job.Editor.data();
    trackers_[editor] = job.Tracker;
    applyLater(editor, 0, job.Tracker->LineCount());
}

void TFoldApplier::applyLater(QsciScintilla* editor, long from, long to) {
    Applying& a = applying_[editor];
    if (!a.Editor) {
        a.Editor = editor;
        a.Next = from;
        a.To = to;
    } else {
        a.Next = std::min(a.Next, from);
        a.To = std::max(a.To, to);
    }
    if (!applyTimer_.isActive()) applyTimer_.start();
}

void TFoldApplier::applySlices() {
    bool progressed = false;
    for (auto it = applying_.begin(); it != applying_.end();) {
        Applying& a = it->second;
        const auto t = a.Editor ? trackers_.find(a.Editor.data()) : trackers_.end();
        const long lines = a.Editor ? a.Editor->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT) : 0;
        if (t == trackers_.end()) {
            it = applying_.erase(it);
            continue;
        }
        // A text changed since: the rescan under way goes on with this when it is done.
        if (t->second->Pending() || lines != t->second->LineCount()) {
            ++it;
            continue;
        }
        progressed = true;
        const long to = std::min({lines, a.To, a.Next + kApplyLines});
        applyRange(a.Editor, *t->second, a.Next, to);
        a.Next = to;
        if (a.Next >= std::min(lines, a.To)) {
            QsciScintilla* editor = a.Editor.data();
            it = applying_.erase(it);
            levelsApplied(editor);
        } else {
            ++it;
        }
    }
    if (progressed && !applying_.empty()) applyTimer_.start();
}

namespace {

int editorLevel(const TFoldTracker& tracker, long line) {
    int level = QsciScintillaBase::SC_FOLDLEVELBASE + tracker.Levels()[static_cast<std::size_t>(line)];
    if (tracker.Header(static_cast<int>(line))) level |= QsciScintillaBase::SC_FOLDLEVELHEADERFLAG;
    return level;
}

}  // namespace

void TFoldApplier::applyRange(QsciScintilla* editor, const TFoldTracker& tracker, long from, long to) {
    settingLevels_ = true;
    for (long line = from; line < to; ++line) {
        const int level = editorLevel(tracker, line);
        if (editor->SendScintilla(QsciScintillaBase::SCI_GETFOLDLEVEL, static_cast<unsigned long>(line)) != level)
            editor->SendScintilla(QsciScintillaBase::SCI_SETFOLDLEVEL, static_cast<unsigned long>(line), level);
    }
    settingLevels_ = false;
}

void TFoldApplier::keepLevel(QsciScintilla* editor, int line, int level) {
    // Some lexers fold whatever the "fold" property says, each time they style a stretch: their
    // levels go, ours come back. Only while our levels are those of the text as it is and set
    // (a line whose slice is still to come is left alone); after a change the rescan brings them.
    const auto it = trackers_.find(editor);
    if (it == trackers_.end() || line < 0 || applying_.count(editor) || edits_.count(editor)) return;
    const TFoldTracker& tracker = *it->second;
    if (tracker.Pending() || line >= tracker.LineCount() ||
        tracker.LineCount() != editor->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT))
        return;
    const int ours = editorLevel(tracker, line);
    if (ours == level) return;
    settingLevels_ = true;
    editor->SendScintilla(QsciScintillaBase::SCI_SETFOLDLEVEL, static_cast<unsigned long>(line), ours);
    settingLevels_ = false;
}

void TFoldApplier::ShowFoldMargin(QsciScintilla* editor, bool on) {
    if (!editor) return;
    editor->setFolding(on ? QsciScintilla::BoxedTreeFoldStyle : QsciScintilla::NoFoldStyle, kFoldMargin);
    if (!on) Instance().FoldAll(editor, false);
    else Instance().MarginShown(editor);
    // The margin only shows our levels: the lexer's own folder stays off.
    editor->SendScintilla(QsciScintillaBase::SCI_SETPROPERTY, "fold", "0");
}

}  // namespace penwick
