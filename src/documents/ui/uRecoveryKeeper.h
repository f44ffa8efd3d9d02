#pragma once
// Keeps crash snapshots of the unsaved text pages of this running copy, and finds those that a copy
// which ended without closing (a crash, kill -9, a power cut) left behind.
//
// This copy writes into its own folder of the recovery folder, held by a lock file for as long as
// it runs. A page with unsaved changes is snapshotted within two seconds of a change, even while
// typing goes on: the text is copied on the main thread (a memory copy into the buffer of the
// previous snapshot, about 10 ms for 100 MB) and written to disk by a worker thread. After that,
// a large text's snapshot is kept current by appending the edits made since (a journal): typing
// on costs no copy of the text. Its snapshot goes when the page is saved, goes
// back to its saved state, or closes; the whole folder goes at a normal exit.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QElapsedTimer>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "documents/uRecovery.h"

class QLockFile;
class QTimer;

namespace penwick {

class TRecoveryKeeper : public QObject {
    Q_OBJECT
public:
    // How often the pages are looked at, and the least time between two snapshots of one page.
    static constexpr int kPollMs = 400;
    static constexpr int kMinIntervalMs = 1000;
    // The least time between two tries of a page whose last snapshot could not be written (a full
    // disk): each try copies the whole text again.
    static constexpr int kRetryMs = 5000;

    explicit TRecoveryKeeper(QObject* parent = nullptr);
    // Finishes the writes under way and lets the folder go; snapshots still on disk stay for the
    // next start (a window destroyed without closing is no normal exit).
    ~TRecoveryKeeper() override;

    // Takes this copy's folder and starts watching. False (and no snapshots) when the folder or
    // its lock cannot be had.
    bool Start();
    bool Active() const { return writer_ != nullptr; }
    // This copy's folder with a trailing "/"; empty before Start.
    const std::string& Folder() const { return folder_; }

    // Looks at every text page now: snapshots what changed since its last snapshot (`now`: also
    // pages whose last snapshot is recent), removes the snapshots of pages saved or closed.
    void Tick(bool now = false);
    // Everything due written now, and waits for the disk.
    void Flush();
    // A normal exit: every snapshot removed, then the folder and its lock.
    void Shutdown();
    // The last write failure (a full disk) while some page's newest snapshot is not on disk;
    // empty when every page's is.
    QString LastError() const;
    // The same for the user, short: what fails and the system's reason; empty when nothing fails.
    QString Problem() const;

signals:
    // Snapshots began to fail (`problem` as Problem() says it) or, with an empty text, work again.
    // Said once per change, not on every look at the pages.
    void problemChanged(const QString& problem);

private:
    struct Tracked {
        std::uint64_t Count = 0;   // ChangeCount() of the last snapshot taken
        qint64 TakenAt = -1;       // clock_ time of the last snapshot taken
        bool OnDisk = false;       // a snapshot file was asked for and not removed since
        TRecoverySnapshot Fields;  // that snapshot without its text, for a journal to continue
    };
    std::string pathOf(int serial) const;
    void reportProblem();

    std::string id_, folder_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<TRecoveryWriter> writer_;
    std::map<int, Tracked> pages_;
    QTimer* timer_ = nullptr;
    QElapsedTimer clock_;
    QString problem_;  // as last said by problemChanged
};

// Snapshots left behind by copies that are no longer running, held (locked) while they are
// offered so no other copy offers them at the same time.
struct TRecoveryOffer {
    struct Item {
        std::string Path;
        TRecoverySnapshot Snapshot;
    };
    std::vector<Item> Items;
    // Damaged snapshots found, each "<where it was set aside>: <why>".
    QStringList Damaged;
    // Snapshots offered without the end of their journal, each "<path>: <what was lost>".
    QStringList Partial;
    std::vector<std::string> Folders;
    std::vector<std::unique_ptr<QLockFile>> Locks;

    TRecoveryOffer();
    ~TRecoveryOffer();  // lets the folders go, leaving them as they are
    TRecoveryOffer(TRecoveryOffer&&) noexcept;
    TRecoveryOffer& operator=(TRecoveryOffer&&) noexcept;

    // Removes the offered folders with their snapshots and lets them go.
    void Discard();
};

// Claims every copy folder whose lock is stale or missing (never `ownFolder`, never one of a
// running copy), reads its snapshots and sets the damaged ones aside.
TRecoveryOffer ClaimOrphanedSnapshots(const std::string& ownFolder);

}  // namespace penwick
