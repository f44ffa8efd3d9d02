#pragma once
// The eleven charsets of a text page and the 8-bit code pages behind them.
//
// A charset names how the bytes of an ANSI page are read: 0 "Windows" is the ANSI code page (a
// setting), 1 "DOS" code page 866, 2 KOI8-R, and so on; 9 and 10 read the bytes as UTF-8 and
// UTF-16. Text in memory is UTF-8. Every 8-bit page decodes each of its 256 bytes to one character
// and encodes that character back to the same byte, so bytes survive a load and a save unchanged
// even where the code page leaves them undefined (those become private-use characters).
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace penwick {

inline constexpr int kCharsetWindows = 0;
inline constexpr int kCharsetDos = 1;
inline constexpr int kCharsetKoi8r = 2;
inline constexpr int kCharsetUtf8 = 9;
inline constexpr int kCharsetUtf16 = 10;
inline constexpr int kCharsetCount = 11;

// The caption of the charset menu entry (index 0 to 10); empty for any other index.
std::string CharsetCaption(int charset);

// Bytes a code page leaves undefined decode to U+F700 + byte, a private-use character that
// encodes back to the byte.
inline constexpr char32_t kUndefinedByteBase = 0xF700;

// A single-byte code page as two tables built once from ICU: byte -> character and back.
// Bytes below 0x80 are ASCII in every code page here.
class TCodePage {
public:
    // The converter for a code page number (1251, 866, ...), shared and built on first use.
    // Raises std::runtime_error when ICU does not know it or it is not a single-byte code page.
    static std::shared_ptr<const TCodePage> ForNumber(int codePage);
    // The converter that reads charset 0 to 8; charset 0 follows UserAnsiCodePage(), or the
    // locale's default when that names no single-byte code page.
    static std::shared_ptr<const TCodePage> ForCharset(int charset);

    explicit TCodePage(const std::string& icuName);  // raises as ForNumber does

    const std::string& Name() const { return name_; }
    char32_t CharOf(std::uint8_t byte) const { return chars_[byte]; }
    // The byte of a character, or -1 when the code page has none.
    int ByteOf(char32_t ch) const;

    // Bytes to UTF-8; never fails.
    std::string Decode(std::string_view bytes) const;
    // The same into `out`, whose storage is reused: a text read in blocks allocates once.
    void DecodeInto(std::string_view bytes, std::string& out) const;
    // UTF-8 to bytes. A character the code page lacks, or a byte that is not UTF-8, becomes "?"
    // and is counted in *unmappable when given.
    std::string Encode(std::string_view utf8, std::size_t* unmappable = nullptr) const;

private:
    std::string name_;
    std::array<char32_t, 256> chars_{};
    std::array<std::uint32_t, 256> utf8_{};  // the UTF-8 bytes of each character, first byte lowest
    std::array<std::uint8_t, 256> utf8Len_{};
    std::unique_ptr<std::uint16_t[]> bytes_;  // BMP character -> byte + 1, 0 when none
};

// The Cyrillic ANSI code page, the one under which DOS-encoded Cyrillic is worth guessing.
inline constexpr int kCyrillicAnsiCodePage = 1251;

// The ANSI code page that charset 0 means: a positive value from the source set by
// SetAnsiCodePageSource, else the locale's default (1251 under a Cyrillic locale, 1252
// otherwise). This leaf knows no settings store: the program's entry point installs a source that
// reads the setting (InstallAnsiCodePageSetting), before any window or command-line mode runs.
int UserAnsiCodePage();
// Replaces how UserAnsiCodePage() finds its answer; an empty function leaves only the locale.
// The source is asked on every call, under a lock, so it may read a setting that changes.
void SetAnsiCodePageSource(std::function<int()> source);
// The default for a locale name such as "ru_RU.UTF-8": 1251 for ru, uk, be, bg, sr, mk; else 1252.
int DefaultAnsiCodePageForLocale(std::string_view locale);
// The default for the user's locale (LC_ALL, else LC_CTYPE, else LANG).
int LocaleAnsiCodePage();

// What a charset reads its bytes through, as --info shows it: "utf-8", "utf-16", or the code
// page's name ("cp1251", "cp866", "KOI8-R", ...); charset 0 names the current ANSI code page.
std::string CharsetCodePageName(int charset);

// Reads bytes in a charset: 0 to 8 through their code page, 9 as UTF-8 (kept as they are), 10 as
// UTF-16 in the given byte order. For UTF-16 an odd last byte is not text: it goes to *oddTail
// when given and is dropped otherwise.
std::string DecodeByCharset(std::string_view bytes, int charset, bool bigEndian = false,
                            std::string* oddTail = nullptr);
// The reverse: UTF-8 text to the bytes of a charset; what cannot be represented is counted.
std::string EncodeByCharset(std::string_view utf8, int charset, bool bigEndian = false,
                            std::size_t* unmappable = nullptr);

// 8-bit text in charset `from` rewritten in charset `to` (9 UTF-8; 10 counts as the ANSI code
// page). Bytes below 0x80 stay; a character `to` lacks becomes "?".
std::string ConvertCharset(std::string_view text, int from, int to);

// Whether 8-bit text reads as code page 866 Cyrillic rather than as 1251; looks at the first
// 5000 bytes only. The letters of 866 must make words: runs of at least four of them holding
// half of all its letters, so that the punctuation of 1251 and 1252 (curly quotes, dashes, the
// ellipsis, which fall in the same range and stand alone or in pairs) never tips it. Text that
// is mostly one box-drawing character reads as 866 too. Whether the guess applies at all (only to
// text that is not UTF-8, only under the Cyrillic ANSI code page) is the caller's to decide.
bool LooksDosCyrillic(std::string_view text);

}  // namespace penwick
