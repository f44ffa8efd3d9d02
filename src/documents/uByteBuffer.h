#pragma once
// The bytes of a byte page: the file as it is on disk plus the edits, held as a piece table, so a
// file of any size opens at once and only the edited ranges cost memory.
//
// The file's bytes are read with pread through a small cache of blocks, never mapped: another
// program may truncate the file while it is open, and a mapped page past the new end would kill
// the process at the next paint. A read past the file's present end raises EFileError instead.
// Offsets and sizes are 64-bit throughout.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/uFileIO.h"

namespace penwick {

// Folds the ASCII letters only: the case of other bytes depends on a character translation.
const std::array<std::uint8_t, 256>& AsciiCaseFold();

class TByteBuffer {
public:
    TByteBuffer();
    ~TByteBuffer();
    TByteBuffer(const TByteBuffer&) = delete;
    TByteBuffer& operator=(const TByteBuffer&) = delete;

    // Shows a file: takes its size and keeps it open; reads nothing yet. Raises EFileError (the
    // buffer is then empty) for a file that cannot be opened or is not a regular file.
    void Open(const std::string& fileName);
    // Holds these bytes with no file behind them (a new or emptied page).
    void SetBytes(std::string bytes);
    const std::string& FileName() const { return fileName_; }

    std::int64_t Size() const { return size_; }
    // `count` bytes from `offset`, fewer at the end. Raises EFileError when the file became
    // shorter than when it was opened (another program truncated it).
    // `changed`, when given, gets one flag per byte returned: see IsChanged.
    std::string Read(std::int64_t offset, std::int64_t count, std::vector<bool>* changed = nullptr) const;
    // Whether the byte at `offset` was typed, pasted or inserted rather than read from the file.
    bool IsChanged(std::int64_t offset) const;

    // Each edit is one undo step. Offsets are clamped to the data; Overwrite past the end grows it.
    void Insert(std::int64_t at, std::string_view bytes);
    void Overwrite(std::int64_t at, std::string_view bytes);
    void Erase(std::int64_t at, std::int64_t count);
    // Replaces `count` bytes at `at` with `bytes` as one step.
    void Replace(std::int64_t at, std::int64_t count, std::string_view bytes);

    bool CanUndo() const { return done_ > 0; }
    bool CanRedo() const { return done_ < steps_.size(); }
    // Undo and redo give the offset of the first byte the step touched (for the caret), or -1
    // when there is nothing to do.
    std::int64_t Undo();
    std::int64_t Redo();
    // True when the bytes differ from what was last opened or saved by way of the undo history.
    bool Modified() const { return done_ != savedAt_; }
    // Marks the present bytes as the saved state (undo and redo keep working).
    void SetUnmodified() { savedAt_ = done_; }

    // The first offset >= from (or, backwards, the last offset <= from) where `needle` starts, or
    // -1. With `fold`, a byte b of the data matches a byte n of the needle when fold[b] ==
    // fold[n] (letter case ignored in a character translation; see AsciiCaseFold). Matches may
    // span any number of pieces. Raises EFileError as Read does.
    std::int64_t Find(std::string_view needle, std::int64_t from, bool backwards = false,
                      const std::array<std::uint8_t, 256>* fold = nullptr) const;

    // Writes the bytes to a file through the one save routine (temporary file and rename, or in
    // place after a copy aside). A file rewritten in place that the pieces read from is read from
    // its copy aside while it is written. On success the buffer shows the saved file: one piece,
    // no undo history, unmodified, and `crc` (when given) holds the CRC-32 of what was written.
    // On failure it raises EFileError and the buffer is as it was.
    TSaveWay Save(const std::string& fileName, const TSaveOptions& options = {}, std::uint32_t* crc = nullptr);
    // Hands the bytes, in order, to a sink in blocks of up to a few megabytes; holes of a sparse
    // file go to the sink's Zeros when it has one.
    void WriteTo(const TByteSink& sink) const;

private:
    enum class Source : std::uint8_t { File, Added };
    struct Piece {
        Source From;
        std::int64_t Offset;  // in the file or in added_
        std::int64_t Length;
    };
    struct Step {
        std::int64_t At;
        std::vector<Piece> Removed;   // the pieces that covered [At, At + RemovedLength)
        std::vector<Piece> Inserted;  // the pieces that cover [At, At + InsertedLength) after it
        std::int64_t RemovedLength;
        std::int64_t InsertedLength;
    };
    class FileReader;

    // Replaces [at, at + count) by `with` in the piece list, with no undo record; returns the pieces
    // that were there.
    std::vector<Piece> splice(std::int64_t at, std::int64_t count, const std::vector<Piece>& with);
    // The index of the piece holding `offset` and the offset of that piece's first byte.
    std::size_t pieceAt(std::int64_t offset) const;
    // Splits the piece holding `offset` so a piece starts there; returns that piece's index
    // (pieces_.size() at the end).
    std::size_t splitAt(std::int64_t offset);
    void renumber();
    void readInto(std::int64_t offset, std::int64_t count, std::string& out, std::vector<bool>* changed = nullptr) const;
    void readPiece(const Piece& p, std::int64_t skip, std::int64_t count, char* out) const;
    void record(Step step);
    void reset();

    std::string fileName_;
    std::shared_ptr<FileReader> file_;
    std::string added_;  // every byte ever typed or pasted, appended only
    std::vector<Piece> pieces_;
    std::vector<std::int64_t> starts_;  // offset of each piece's first byte
    std::int64_t size_ = 0;
    std::vector<Step> steps_;
    std::size_t done_ = 0;     // steps_[0 .. done_) are applied
    std::size_t savedAt_ = 0;  // done_ when the bytes were last saved or opened
};

}  // namespace penwick
