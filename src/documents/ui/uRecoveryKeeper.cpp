#include "documents/ui/uRecoveryKeeper.h"

#include <QDateTime>
#include <QLockFile>
#include <QTimer>

#include "base/uFileIO.h"
#include "base/uPaths.h"
#include "documents/ui/uPageCollector.h"
#include "documents/ui/uPageSource.h"

namespace penwick {

namespace {

std::string lockPathOf(const std::string& folder) {
    std::string f = folder;
    if (!f.empty() && f.back() == '/') f.pop_back();
    return f + ".lock";
}

}  // namespace

TRecoveryKeeper::TRecoveryKeeper(QObject* parent) : QObject(parent) { clock_.start(); }

TRecoveryKeeper::~TRecoveryKeeper() {
    if (!writer_) return;
    writer_->Flush();
    writer_.reset();
    // Nothing left to bring back: the folder goes with its lock.
    if (SnapshotFilesIn(folder_).empty()) RemoveCopyFolder(folder_);
    lock_->unlock();
}

bool TRecoveryKeeper::Start() {
    if (writer_) return true;
    const std::string recovery = RecoveryFolder();
    if (!EnsurePrivateFolder(recovery)) return false;
    // The lock first, then the folder: another copy looking for orphans never sees this folder
    // without its lock held.
    id_ = NewCopyId();
    auto lock = std::make_unique<QLockFile>(QString::fromStdString(lockPathOf(recovery + id_)));
    lock->setStaleLockTime(0);  // stale only when its process is gone, however long it runs
    if (!lock->tryLock(0)) return false;
    folder_ = CreateCopyFolder(recovery, id_);
    if (folder_.empty()) {
        lock->unlock();
        return false;
    }
    lock_ = std::move(lock);
    writer_ = std::make_unique<TRecoveryWriter>();
    timer_ = new QTimer(this);
    timer_->setInterval(kPollMs);
    connect(timer_, &QTimer::timeout, this, [this] { Tick(); });
    timer_->start();
    return true;
}

std::string TRecoveryKeeper::pathOf(int serial) const { return folder_ + "page-" + std::to_string(serial) + ".snap"; }

void TRecoveryKeeper::Tick(bool now) {
    if (!writer_) return;
    auto& c = TPageCollector::Instance();
    std::map<int, bool> present;
    const qint64 t = clock_.elapsed();
    for (int i = 0; i < c.PageCount(); ++i) {
        auto* page = dynamic_cast<TPageSource*>(c.PageAt(i));
        if (!page || !page->Editor()) continue;
        present[page->Serial()] = true;
        Tracked& tr = pages_[page->Serial()];
        if (!page->IsModified()) {
            if (tr.OnDisk) writer_->Remove(pathOf(page->Serial()));
            tr = Tracked{page->ChangeCount(), -1, false, {}};
            continue;
        }
        // A snapshot that follows the page's file is good only while the file is as loaded: once
        // it is not, the text is copied at once, however recent the last snapshot.
        const bool baseGone = tr.OnDisk && tr.Fields.FileBase && !page->FileBaseHolds();
        const bool unchanged = tr.OnDisk && tr.Count == page->ChangeCount() && !baseGone;
        // An unchanged page is written again only when its newest snapshot did not reach the disk.
        const bool retry = unchanged && writer_->Failed(pathOf(page->Serial()));
        if (unchanged && !retry) continue;
        // A page changed again soon after its last snapshot waits for the next look, so a long
        // burst of typing costs one copy of the text a second, not one per key.
        if (!now && !baseGone && tr.TakenAt >= 0 && t - tr.TakenAt < (retry ? kRetryMs : kMinIntervalMs)) continue;
        // A large text on disk is kept by appending its edits, as long as the page is still the
        // one its snapshot describes; anything else (the first snapshot, a failed write, a new
        // charset or name, a journal grown too long) takes a whole one.
        auto journal = std::make_shared<TRecoveryJournal>();
        if (tr.OnDisk && !baseGone && !writer_->Failed(pathOf(page->Serial())) &&
            SameSnapshotFields(page->SnapshotFields(), tr.Fields) && page->TakeJournal(*journal)) {
            journal->SavedAtMs = QDateTime::currentMSecsSinceEpoch();
            writer_->Append(pathOf(page->Serial()), std::move(journal));
            tr.Count = page->ChangeCount();
            tr.TakenAt = t;
            continue;
        }
        // The first snapshot of a large page still as loaded: its file and the edits since, no copy.
        auto based = std::make_shared<TRecoverySnapshot>();
        if (!tr.OnDisk && page->TakeFileBasedSnapshot(*based, *journal)) {
            based->SavedAtMs = journal->SavedAtMs = QDateTime::currentMSecsSinceEpoch();
            TRecoverySnapshot fields = *based;
            writer_->Write(pathOf(page->Serial()), std::move(based));
            writer_->Append(pathOf(page->Serial()), std::move(journal));
            tr = Tracked{page->ChangeCount(), t, true, std::move(fields)};
            continue;
        }
        auto snapshot = std::make_shared<TRecoverySnapshot>(page->TakeSnapshot(writer_->TakeSpare()));
        snapshot->SavedAtMs = QDateTime::currentMSecsSinceEpoch();
        TRecoverySnapshot fields = *snapshot;
        fields.Text = std::string();
        writer_->Write(pathOf(page->Serial()), std::move(snapshot));
        tr = Tracked{page->ChangeCount(), t, true, std::move(fields)};
    }
    for (auto it = pages_.begin(); it != pages_.end();) {
        if (present.count(it->first)) {
            ++it;
            continue;
        }
        if (it->second.OnDisk) writer_->Remove(pathOf(it->first));
        it = pages_.erase(it);
    }
    // What the writes of earlier looks came to.
    reportProblem();
}

void TRecoveryKeeper::Flush() {
    if (!writer_) return;
    Tick(true);
    writer_->Flush();
    reportProblem();
}

void TRecoveryKeeper::reportProblem() {
    const QString problem = Problem();
    if (problem.isEmpty() == problem_.isEmpty()) return;
    problem_ = problem;
    emit problemChanged(problem_);
}

void TRecoveryKeeper::Shutdown() {
    if (!writer_) return;
    if (timer_) timer_->stop();
    writer_->Flush();
    writer_.reset();
    for (const std::string& f : SnapshotFilesIn(folder_)) std::remove(f.c_str());
    RemoveCopyFolder(folder_);
    lock_->unlock();
    pages_.clear();
}

QString TRecoveryKeeper::LastError() const {
    return writer_ ? QString::fromStdString(writer_->LastError()) : QString();
}

QString TRecoveryKeeper::Problem() const {
    if (!writer_) return {};
    std::string reason = writer_->LastErrorReason();
    if (reason.empty()) reason = writer_->LastError();
    if (reason.empty()) return {};
    return "Unsaved changes cannot be kept for crash recovery: " + QString::fromStdString(reason);
}

// ---- what other copies left behind ------------------------------------------------------------

TRecoveryOffer::TRecoveryOffer() = default;
TRecoveryOffer::~TRecoveryOffer() {
    for (auto& lock : Locks) lock->unlock();
}
TRecoveryOffer::TRecoveryOffer(TRecoveryOffer&&) noexcept = default;
TRecoveryOffer& TRecoveryOffer::operator=(TRecoveryOffer&&) noexcept = default;

void TRecoveryOffer::Discard() {
    for (const std::string& folder : Folders) {
        for (const std::string& f : SnapshotFilesIn(folder)) std::remove(f.c_str());
        RemoveCopyFolder(folder);
    }
    for (auto& lock : Locks) lock->unlock();
    Locks.clear();
    Folders.clear();
    Items.clear();
}

TRecoveryOffer ClaimOrphanedSnapshots(const std::string& ownFolder) {
    TRecoveryOffer offer;
    const std::string recovery = RecoveryFolder();
    for (const std::string& folder : CopyFoldersIn(recovery)) {
        if (folder == ownFolder) continue;
        auto lock = std::make_unique<QLockFile>(QString::fromStdString(lockPathOf(folder)));
        lock->setStaleLockTime(0);
        // Held by a running copy: its work is its own.
        if (!lock->tryLock(0)) continue;
        for (const std::string& path : SnapshotFilesIn(folder)) {
            try {
                offer.Items.push_back({path, ReadSnapshotFile(path)});
                // The snapshot comes back; what its damaged journal held is said, not hidden.
                if (!offer.Items.back().Snapshot.JournalProblem.empty())
                    offer.Partial << QString::fromStdString(path + ": " + offer.Items.back().Snapshot.JournalProblem);
            } catch (const ERecoveryDamaged& e) {
                offer.Damaged << QString::fromStdString(SetAsideDamaged(recovery, path) + ": " + e.what());
            } catch (const EFileError& e) {
                offer.Damaged << QString::fromStdString(e.what());
            }
        }
        offer.Folders.push_back(folder);
        offer.Locks.push_back(std::move(lock));
    }
    return offer;
}

}  // namespace penwick
