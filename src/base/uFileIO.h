#pragma once
// The small file primitives: whole and prefix reads, the binary-file guess, atomic saves, and the
// error every file operation raises.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace penwick {

// A file could not be read or written; what() reads "cannot <action> <file>: <reason>".
class EFileError : public std::runtime_error {
public:
    EFileError(const std::string& action, const std::string& fileName, const std::string& reason)
        : std::runtime_error("cannot " + action + " " + fileName + ": " + reason), reason_(reason) {}
    const std::string& Reason() const { return reason_; }

private:
    std::string reason_;
};

// Opens a file for reading, only when it is a regular file (or a link to one): a FIFO, device,
// socket or folder raises EFileError naming what it is, without ever waiting for a writer on a
// FIFO or reading a device that never ends. Returns the descriptor (close-on-exec, blocking).
int OpenRegularFileForReading(const std::string& fileName);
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

// Replaces the file with `bytes` so that a reader sees the old or the new content, never a mix:
// writes a temporary file in the same folder, flushes it to disk, and renames it over the target.
// An existing target keeps its permissions; a symbolic link stays a link and its target is
// replaced. On failure the old file is left as it was and EFileError names the file and reason.
void SaveFileAtomically(const std::string& fileName, std::string_view bytes);

}  // namespace penwick
