#pragma once
// Crash snapshots of unsaved pages: the file format, the recovery folder's layout and a writer
// thread that keeps disk work off the caller's thread.
//
// Layout: RecoveryFolder()/<copy id>/page-<n>.snap, one folder per running copy of the program,
// held by the lock file <copy id>.lock beside it (the lock is the UI's business). Damaged snapshots
// are moved to RecoveryFolder()/damaged/ so they are offered once and never lost silently.
//
// A snapshot is a text header, the page's text as the editor holds it (UTF-8) and a trailer with
// the checksum of everything before it: a truncated or altered file is recognised as damaged.
// A large page edited since it was loaded may instead name its file as the text the journal
// follows (no copy of the text at all): reading it back decodes that file again and refuses it,
// as damaged, unless the decoded text has the checksum recorded at load.
// Batches of edits made after it (a journal) may follow, each with its own checksum, so a large
// text is copied once and then kept by appending what changed; a batch cut off by a crash or
// altered is dropped with the ones after it, and the text comes back as of the batch before.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/uFileStamp.h"

namespace penwick {

struct TRecoverySnapshot {
    std::string FileName;  // the file's path as the file system's bytes; empty for an untitled page
    int Encoding = 0;      // 0 UTF-8, 1 UTF-16 LE, 2 UTF-16 BE, 3 ANSI
    int Charset = 0;
    int LineBreakStyle = 0;
    bool Mark = false;     // whether a save writes a byte-order mark
    std::string OddTail;   // the odd last byte of a UTF-16 file, kept for its save
    TFileStamp Stamp;      // the file as the page loaded or last saved it
    std::string Highlighter;
    int CaretLine = 1, CaretColumn = 1;
    std::int64_t SavedAtMs = 0;  // when the snapshot was taken, milliseconds since the epoch
    std::string Text;
    // The journal follows the text decoded from FileName (Text is then empty in the file), whose
    // UTF-8 bytes had the CRC-32C BaseCrc when the page loaded it.
    bool FileBase = false;
    std::uint32_t BaseCrc = 0;
    // Read back only: why the end of the journal was dropped; empty when all of it was applied.
    std::string JournalProblem;
};

// One change of the text: `Removed` bytes at byte `Position` replaced by `Inserted` (the editor's
// bytes, as the snapshot's text).
struct TRecoveryEdit {
    std::int64_t Position = 0;
    std::int64_t Removed = 0;
    std::string Inserted;
};

// The edits made after a snapshot (or its last batch), in order, and where the caret was after them.
struct TRecoveryJournal {
    std::vector<TRecoveryEdit> Edits;
    int CaretLine = 1, CaretColumn = 1;
    std::int64_t SavedAtMs = 0;
    // The bytes the batch takes in the file, about.
    std::size_t Bytes() const;
};

// Whether two snapshots are of the same page as saved and typed (name, encoding, line breaks, file
// stamp, highlighter): a journal continues a snapshot only while that holds.
bool SameSnapshotFields(const TRecoverySnapshot& a, const TRecoverySnapshot& b);

// A snapshot file that is not whole: truncated, altered, or not a snapshot at all.
class ERecoveryDamaged : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes the snapshot to `path` atomically (owner-only, flushed to disk). Raises EFileError.
void WriteSnapshotFile(const std::string& path, const TRecoverySnapshot& snapshot);
// Appends a batch of edits to the snapshot at `path` and flushes it to disk. Raises EFileError (a
// missing file too); a batch half written is dropped when read.
void AppendJournalToSnapshotFile(const std::string& path, const TRecoveryJournal& journal);
// Reads a snapshot back with its journal applied. Raises ERecoveryDamaged (the reason) when the
// snapshot itself is not whole, or when the file it follows is gone or no longer decodes to the
// text it had (it changed after the crash: replaying the edits on it would make a wrong text), and
// EFileError when it cannot be read; a damaged journal is no reason to lose the snapshot
// (JournalProblem says what was dropped).
TRecoverySnapshot ReadSnapshotFile(const std::string& path);
// The text a file-based snapshot's journal follows: its file decoded as a first open decodes it.
// Raises ERecoveryDamaged when the file cannot be read or does not give the recorded checksums.
std::string DecodeFileBase(const TRecoverySnapshot& snapshot);

// Creates the folder and its parents; the folder itself is made 0700. False when it cannot be.
bool EnsurePrivateFolder(const std::string& path);
// Creates recoveryFolder/<id>/ (both 0700) and returns it with a trailing "/"; empty when it
// cannot be made.
std::string CreateCopyFolder(const std::string& recoveryFolder, const std::string& id);
// The copy folders inside the recovery folder (full paths with a trailing "/"), in name order.
std::vector<std::string> CopyFoldersIn(const std::string& recoveryFolder);
// The snapshot files of a copy folder, in name order (temporary files of an interrupted write are
// not snapshots).
std::vector<std::string> SnapshotFilesIn(const std::string& copyFolder);
// Removes a copy folder with its snapshots and leftovers; other files in it stay (and so does it).
void RemoveCopyFolder(const std::string& copyFolder);
// Moves a damaged snapshot into the recovery folder's "damaged/" folder; returns where it went
// (its old path when it could not be moved).
std::string SetAsideDamaged(const std::string& recoveryFolder, const std::string& snapshotPath);
// A name for this copy's folder that no other copy picks: the process id and a random part.
std::string NewCopyId();

// Writes and removes snapshot files on a thread of its own, in the order asked. A request for a
// file still waiting in the queue replaces the waiting one (only the newest text is worth
// writing), so a slow disk never piles up copies of a large text; journals waiting for one file
// are joined, and dropped by a new snapshot of it. A journal is never appended to a file whose
// newest snapshot failed: it continues a text that is not on disk.
//
// The text buffer of a large snapshot that nobody else holds is kept once written, for the next
// snapshot to copy into (TakeSpare): the memory is already mapped, which makes that copy, on the
// caller's thread, several times cheaper than one into fresh memory. It is let go after
// `keepSpare` without a write.
class TRecoveryWriter {
public:
    static constexpr std::size_t kSpareMin = 1u << 20;  // smaller texts are cheap to copy anyway

    explicit TRecoveryWriter(std::chrono::milliseconds keepSpare = std::chrono::seconds(5));
    ~TRecoveryWriter();  // finishes the queue, then stops
    TRecoveryWriter(const TRecoveryWriter&) = delete;
    TRecoveryWriter& operator=(const TRecoveryWriter&) = delete;

    void Write(const std::string& path, std::shared_ptr<const TRecoverySnapshot> snapshot);
    void Append(const std::string& path, std::shared_ptr<TRecoveryJournal> journal);
    void Remove(const std::string& path);
    // Waits until everything asked so far is done.
    void Flush();
    // While the newest write of some file has failed (a full disk, a removed folder): the last
    // failure's message. Empty once every such file has been written since, or removed.
    std::string LastError() const;
    // The system's reason for that failure alone ("No space left on device"), for a short message.
    std::string LastErrorReason() const;
    // Whether the newest write asked for this file failed.
    bool Failed(const std::string& path) const;
    // How many writes have completed (for waiting in tests and benchmarks).
    std::uint64_t WritesDone() const;
    // The kept buffer (empty, with its capacity), or an empty string when there is none.
    std::string TakeSpare();

private:
    struct Task {
        std::string Path;
        std::shared_ptr<const TRecoverySnapshot> Snapshot;  // both null: remove the file
        std::shared_ptr<TRecoveryJournal> Journal;
    };
    void enqueue(Task task);
    void run();

    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Task> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    std::string lastError_, lastReason_;
    std::set<std::string> failed_;
    std::uint64_t writesDone_ = 0;
    std::chrono::milliseconds keepSpare_;
    std::string spare_;
    std::thread thread_;
};

}  // namespace penwick
