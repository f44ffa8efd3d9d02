#pragma once
// Text files read in blocks: the encoding is decided on the file's first bytes, each block is
// decoded to UTF-8 as it arrives and handed on, and nothing keeps the whole file or the whole text.
// The page decodes straight into its editor this way and `--info` reports a file in constant
// memory; loading bytes held in memory goes through the same decoder, so both read a file alike.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/SynUnicode.h"

namespace penwick {

// How many leading bytes the decoder holds back before it decides the encoding: the UTF-8 probe
// and the rest of a sequence that begins at its last byte, as when the whole file is at hand.
// A streamed read takes them as its first piece.
inline constexpr std::size_t kTextPrefixSize = kUtf8ProbeSize + 3;
inline constexpr std::size_t kTextHeadSize = 1024;
// The block size of a streamed read.
inline constexpr std::size_t kTextBlockSize = 1024 * 1024;

// What a first open learns about a text besides the text itself.
struct TTextFacts {
    TEncoding Encoding = TEncoding::Ansi;
    bool HasMark = false;     // the file starts with the byte-order mark of its encoding
    int Charset = 0;          // 0 for ANSI, 9 for UTF-8, 10 for UTF-16
    TLineBreakStyle LineBreak = TLineBreakStyle::Dos;
    bool LooksDos = false;    // ANSI text that reads as DOS Cyrillic
    std::string OddTail;      // the odd last byte of UTF-16 bytes
    std::uint32_t Crc = 0;    // CRC-32 of every byte of the file, mark included
    std::uint64_t FileBytes = 0;
    std::uint64_t TextBytes = 0;  // UTF-8 bytes handed on
};

// Decodes a text given piece by piece. Nothing is handed on before the first kTextPrefixSize
// bytes (or all of a shorter text) are in: they decide the encoding. Pieces may split a UTF-16
// unit or a surrogate pair anywhere: the result equals decoding the whole at once.
class TTextDecoder {
public:
    // Receives decoded UTF-8; returning false stops the decoding (Feed then returns false).
    using Sink = std::function<bool(std::string_view utf8)>;

    explicit TTextDecoder(Sink sink, bool decode = true);
    bool Feed(std::string_view bytes);
    // Ends the text: a lone half of a UTF-16 unit becomes OddTail. Returns the facts.
    const TTextFacts& Finish();
    const TTextFacts& Facts() const { return facts_; }
    bool Started() const { return started_; }
    // The first bytes fed, mark included (up to kTextHeadSize): what tells text from bytes.
    const std::string& Head() const { return head_; }

private:
    bool handOn(std::string_view utf8);
    bool decodeUtf16(std::string_view bytes, bool last);
    bool startWithPending();
    bool decodeBody(std::string_view bytes);

    Sink sink_;
    bool decode_;  // false: only the facts are wanted (8-bit and UTF-8 text is then not converted)
    bool started_ = false;
    bool sawCr_ = false, sawLf_ = false;
    std::string head_;
    std::string pending_;  // the first bytes, until there are enough to decide the encoding
    std::string carry_;  // UTF-16 bytes held back: an odd byte, or a high surrogate awaiting its pair
    std::string decoded_;  // the last block of 8-bit text in UTF-8, its storage reused
    TTextFacts facts_;
};

// Reads a file in blocks through a decoder. progress(bytesRead, fileSize) is called after each
// block (fileSize 0 when unknown, as for a pipe); returning false cancels, and so does the sink.
// Returns false when cancelled. Raises EFileError when the file cannot be opened or read.
using TReadProgress = std::function<bool(std::uint64_t bytesRead, std::uint64_t fileSize)>;
bool StreamTextFile(const std::string& fileName, TTextDecoder& decoder, const TReadProgress& progress = {},
                    std::size_t blockSize = kTextBlockSize);
// The size of a file as the open call sees it (0 for a pipe or device, or when it does not exist).
std::uint64_t RegularFileSize(const std::string& fileName);

}  // namespace penwick
