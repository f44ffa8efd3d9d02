#pragma once
// The small file primitives: whole and prefix reads, the binary-file guess, atomic saves, and the
// error every file operation raises.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

struct stat;

namespace penwick {

// A file could not be read or written; what() reads "cannot <action> <file>: <reason>". Code() is
// the system's error number when there is one (EACCES, ENOSPC, ...), else 0, so a caller can decide
// what to ask or say.
class EFileError : public std::runtime_error {
public:
    EFileError(const std::string& action, const std::string& fileName, const std::string& reason, int code = 0)
        : std::runtime_error("cannot " + action + " " + fileName + ": " + reason), reason_(reason), code_(code) {}
    const std::string& Reason() const { return reason_; }
    int Code() const { return code_; }

private:
    std::string reason_;
    int code_ = 0;
};

// Opens a file for reading, only when it is a regular file (or a link to one): a FIFO, device,
// socket or folder raises EFileError naming what it is, without ever waiting for a writer on a
// FIFO or reading a device that never ends. Returns the descriptor (close-on-exec, blocking);
// `info`, when given, receives the descriptor's own status (what was opened, not what the name
// points to by now).
int OpenRegularFileForReading(const std::string& fileName, struct stat* info = nullptr);
// The same for a name a folder walk has just seen as a regular file, when thousands are read one
// after another: the name is not looked at before the open (the descriptor is still checked), and
// the descriptor keeps O_NONBLOCK, which reads of a regular file ignore.
int OpenWalkedFileForReading(const std::string& fileName, struct stat* info);
// What a file system entry is when it is not a regular file ("a FIFO", "a folder", ...); empty for
// a regular file or a name that does not exist. Never opens the file.
std::string NotRegularFileReason(const std::string& fileName);

// The first `limit` bytes of a file (all of it when limit is 0 or larger than the file).
// Raises EFileError when the file cannot be opened or read.
std::string ReadFilePrefix(const std::string& fileName, std::size_t limit);
// The whole file; raises EFileError.
std::string ReadWholeFile(const std::string& fileName);
// Creates or replaces the file with these bytes (an empty text gives an empty file), atomically.
void WriteTextFile(const std::string& fileName, std::string_view text);
// The size of a file in bytes; 0 when it does not exist or cannot be examined.
std::int64_t FileSizeOf(const std::string& fileName);

// The binary-file guess on the first bytes of a file (up to 100): under 100 bytes, binary when
// more than 2 bytes have values 1 to 7; with 100, binary when more than 10 are control bytes other
// than tab, line feed and carriage return.
bool LooksBinaryPrefix(std::string_view first100);
// The same on a file; a file that cannot be read is not binary.
bool LooksBinary(const std::string& fileName);

// How a save reached the disk.
enum class TSaveWay {
    Replaced,  // a temporary file beside the target, renamed over it
    InPlace,   // the target's own inode rewritten (hard links, files of other owners, pipes, ...)
};

struct TSaveOptions {
    // The user confirmed overwriting a file they may not write (the read-only question). A file in
    // a folder they may write is then replaced (it becomes theirs, with the old mode); their own
    // read-only file that must be written in place is made writable for the write and read-only
    // again after it.
    bool OverwriteReadOnly = false;
    // Called before a regular file's own inode is rewritten (an in-place save), with the path of
    // the copy aside that now holds its present bytes. A source that reads from the target itself
    // must read from the copy from then on, or it would read what it has just written. The copy is
    // removed once the save is done; a descriptor opened on it keeps it readable.
    std::function<void(const std::string& copyAside)> BeforeInPlaceWrite;
};

// A save's content produced piece by piece: the source hands the bytes, in order, to the sink.
// Either may throw; the save then fails as a failed write does and the target keeps its content.
struct TByteSink {
    std::function<void(std::string_view bytes)> Bytes;
    // `count` zero bytes that the source knows as a hole of a sparse file: a new file gets a hole
    // there too, as a sparse-aware copy makes, instead of the zeros being read and written.
    std::function<void(std::int64_t count)> Zeros;
    void operator()(std::string_view bytes) const { Bytes(bytes); }
};
using TByteSource = std::function<void(const TByteSink& sink)>;

// The one routine every writer of whole files goes through. The old content stays whole whatever
// fails, and EFileError names the file and the reason.
//
// - A regular file is written to a temporary file beside it (created 0600, named within the
//   folder's name limit, locked with flock while it is written), flushed, given the target's mode
//   and group (0666 less the umask for a new file) and renamed over the target. A symbolic link
//   stays a link and its target is replaced.
// - A regular file with more than one link, one the user may write but does not own, or one in a
//   folder the user may not write to is rewritten in place, after its old bytes are safe in a copy
//   aside (see CopyAsideOf); the copy is put back if the write fails and removed once the new
//   bytes are on disk.
// - A pipe or character device (and a name such as /dev/stdout) is written in place, without
//   truncation: renaming a file over it would destroy the node. Block devices and sockets are
//   refused.
// - A file the user may not write raises EFileError with code EACCES unless
//   options.OverwriteReadOnly is set.
// Temporary files of an earlier save of the same target that no running process holds (a killed
// copy leaves them) are removed first.
TSaveWay SaveFileAtomically(const std::string& fileName, std::string_view bytes, const TSaveOptions& options = {});
// The same for content that is not in memory as a whole (a byte page over a file of any size).
TSaveWay SaveFileFrom(const std::string& fileName, const TByteSource& source, const TSaveOptions& options = {});
// A source that reads a whole file in blocks; raises EFileError when it cannot.
TByteSource FileByteSource(const std::string& fileName);

// Whether the current user may write the file as it is (mode and owner, as the kernel decides for
// this process); true for a name that does not exist yet.
bool MayWriteFile(const std::string& fileName);

// The copy aside of a file whose in-place save did not finish (the program died in the middle, or
// the old bytes could not be put back): the copy's path, or empty when there is none. Copies live
// in StateFolder()'s "aside" folder, keyed by the file's resolved path; nothing but the two
// functions below ever removes one.
std::string CopyAsideOf(const std::string& fileName);
// Writes the copy's bytes back into the file through SaveFileAtomically, then removes the copy.
// Raises EFileError (the copy stays) when the write fails.
void RestoreCopyAside(const std::string& fileName);
// Removes the copy: the user keeps the file as it is.
void DiscardCopyAside(const std::string& fileName);

}  // namespace penwick

namespace penwick {

// For the program's own private files (crash snapshots): the parts, one after another, become the
// file's content through a temporary file created 0600 beside it, flushed to disk and renamed over
// it, then the folder is flushed too. No links are followed and no permissions are carried over:
// the file is always the owner's alone. Raises EFileError and leaves any old file as it was.
void SavePrivateFileAtomically(const std::string& fileName, std::initializer_list<std::string_view> parts);

}  // namespace penwick
