#pragma once
// The text of a page as the codec sees it: UTF-8 text in memory plus how its file is written back
// (encoding, charset, line-break style, byte-order mark).
//
// A file loaded and saved again with no edit and no change of encoding or charset gets its own
// bytes back: a final line break or its absence is kept, a UTF-8 file without a mark stays without
// one, and an odd last byte of a UTF-16 file is kept. Line breaks are text like any other: every
// line keeps the break it was loaded with, also after edits elsewhere (a file with mixed breaks
// stays mixed); the style only says which break new lines get, and ConvertLineBreaks alone
// rewrites them all.
//
// Charset changes reinterpret bytes: the first change after a load or an edit takes the text's
// bytes in the charset then current as a snapshot, and every later change reads that same
// snapshot in the newly chosen charset, so trying one charset after another never accumulates
// conversions, and returning to the first charset restores the text exactly.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/SynUnicode.h"
#include "documents/uTextStream.h"

namespace penwick {

class TTextDocument {
public:
    // A new untitled text: empty, ANSI, charset 0, DOS line breaks.
    TTextDocument() = default;

    // Detects the encoding and decodes; charset 0 for ANSI, 9 for UTF-8, 10 for UTF-16; the
    // line-break style as the text holds it (DOS when it holds none).
    void LoadFromBytes(std::string_view bytes);
    // The same from a file; raises EFileError when it cannot be read.
    void LoadFromFile(const std::string& fileName);
    // Takes what a decoder learned together with the text it decoded.
    void AdoptLoaded(const TTextFacts& facts, std::string text);
    // The same when the text went straight into a view (as when a page decodes into its editor):
    // the document starts released (see ReleaseText).
    void AdoptLoadedElsewhere(const TTextFacts& facts);

    // The bytes to write. Characters the page's code page lacks become "?" and are counted in
    // *unmappable when given, so a caller can warn before it writes.
    std::string SaveToBytes(std::size_t* unmappable = nullptr) const;
    // Writes the file atomically; returns the count of characters replaced by "?". Raises
    // EFileError and leaves the old file as it was when the write fails.
    std::size_t SaveToFile(const std::string& fileName) const;

    const std::string& Text() const { return text_; }
    // Replaces the text; a different text counts as an edit (it clears the charset snapshot).
    void SetText(std::string text);
    // A view that holds the same bytes may drop the copy kept here (a large file is then in memory
    // once) and hand them back with AdoptText before anything reads Text() again. Adopting is not
    // an edit: the caller vouches that the bytes are those released.
    void ReleaseText();
    void AdoptText(std::string text);
    bool TextReleased() const { return released_; }

    TEncoding Encoding() const { return encoding_; }
    int Charset() const { return charset_; }
    TLineBreakStyle LineBreakStyle() const { return style_; }
    // Whether saving writes a byte-order mark: never for ANSI; else when the file had one, or when
    // the text became UTF-16 (which needs it to be read back). A file without a mark switched to
    // UTF-8 stays without one.
    bool WritesMark() const;

    // The odd last byte of a UTF-16 file, kept apart from the text and written back after it.
    const std::string& OddTail() const { return oddTail_; }
    // An edited document in a given form, as a crash snapshot recorded it: the text as the editor
    // held it, written back in that encoding, charset and line-break style, with a mark or not.
    void RestoreEdited(std::string text, TEncoding encoding, int charset, TLineBreakStyle style, bool mark,
                       std::string oddTail);

    // Charset 0 makes the page ANSI, 9 UTF-8, 10 UTF-16 (a big-endian page stays big-endian);
    // 1 to 8 keep the encoding. Then the snapshot is read in the new charset.
    void SetCharset(int charset);
    // The break new lines get; the text is left as it is.
    void SetLineBreakStyle(TLineBreakStyle style);
    // Makes the style the page's and rewrites every line break of the text in it (an edit when
    // anything changed).
    void ConvertLineBreaks(TLineBreakStyle style);

    // For a file opened the first time (no history): an ANSI text that looks like DOS Cyrillic
    // is shown as charset 1. Returns whether it switched.
    bool ApplyFirstOpenCharset();
    bool HasSnapshot() const { return snapshot_.has_value(); }
    // Whether ApplyFirstOpenCharset would switch (it needs no text to tell).
    bool WantsDosCharset() const { return looksDos_ && encoding_ == TEncoding::Ansi && charset_ == 0; }

private:
    std::string text_;
    TEncoding encoding_ = TEncoding::Ansi;
    int charset_ = 0;
    TLineBreakStyle style_ = TLineBreakStyle::Dos;

    // What the file was when loaded: decides the mark.
    TEncoding loadedEncoding_ = TEncoding::Ansi;
    bool loadedMark_ = false;
    bool edited_ = false;
    bool looksDos_ = false;
    bool released_ = false;
    std::string oddTail_;  // the odd last byte of UTF-16 bytes

    struct Snapshot {
        std::string Bytes;
        int Charset;         // the charset the bytes were taken in
        TEncoding Encoding;  // and the encoding, so UTF-16 comes back in its own byte order
    };
    std::optional<Snapshot> snapshot_;
};

}  // namespace penwick
