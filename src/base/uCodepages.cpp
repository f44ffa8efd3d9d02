#include "base/uCodepages.h"

#include <unicode/ucnv.h>

#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>

#include "base/SynUnicode.h"

namespace penwick {

namespace {

struct CharsetEntry {
    const char* Caption;
    const char* IcuName;  // null: not an 8-bit code page of its own
};

// Charset 5 reads ISO 8859-6, as its caption says.
constexpr CharsetEntry kCharsets[kCharsetCount] = {
    {"Windows", nullptr},
    {"DOS", "cp866"},
    {"KOI8-R", "KOI8-R"},
    {"ISO-8859-2 (Latin 2)", "ISO-8859-2"},
    {"ISO-8859-5 (Unix Cyr)", "ISO-8859-5"},
    {"ISO-8859-6", "ISO-8859-6"},
    {"Mac Central European", "x-mac-centraleurroman"},
    {"Mac Cyrillic", "x-mac-cyrillic"},
    {"Mac Greek", "x-mac-greek"},
    {"UTF-8", nullptr},
    {"UTF-16", nullptr},
};

std::mutex& cacheMutex() {
    static std::mutex m;
    return m;
}

std::map<std::string, std::shared_ptr<const TCodePage>>& cache() {
    static std::map<std::string, std::shared_ptr<const TCodePage>> c;
    return c;
}

std::shared_ptr<const TCodePage> cachedPage(const std::string& icuName) {
    std::lock_guard lock(cacheMutex());
    auto& slot = cache()[icuName];
    if (!slot) slot = std::make_shared<const TCodePage>(icuName);
    return slot;
}

std::mutex& sourceMutex() {
    static std::mutex m;
    return m;
}

std::function<int()>& ansiSource() {
    static std::function<int()> source;
    return source;
}

// The locale that decides text classification, as POSIX orders the variables.
std::string_view ctypeLocale() {
    for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return v;
    }
    return {};
}

// Runs of ASCII are the same in UTF-8 and every code page here: copies 8 of them at once when
// the next 8 bytes are all ASCII.
inline bool copyAscii8(const std::uint8_t* in, std::size_t& pos, std::size_t n, unsigned char*& out) {
    if (pos + 8 > n) return false;
    std::uint64_t w;
    std::memcpy(&w, in + pos, 8);
    if (w & 0x8080808080808080ull) return false;
    std::memcpy(out, &w, 8);
    out += 8;
    pos += 8;
    return true;
}

}  // namespace

std::string CharsetCaption(int charset) {
    if (charset < 0 || charset >= kCharsetCount) return {};
    return kCharsets[charset].Caption;
}

TCodePage::TCodePage(const std::string& icuName) : name_(icuName), bytes_(new std::uint16_t[0x10000]()) {
    UErrorCode err = U_ZERO_ERROR;
    UConverter* cnv = ucnv_open(icuName.c_str(), &err);
    if (U_FAILURE(err) || !cnv) throw std::runtime_error("unknown code page " + icuName);
    if (ucnv_getMaxCharSize(cnv) != 1) {
        ucnv_close(cnv);
        throw std::runtime_error("code page " + icuName + " is not a single-byte code page");
    }
    ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    for (int b = 0; b < 256; ++b) {
        char32_t ch = kUndefinedByteBase + b;
        if (b < 0x80) {
            ch = char32_t(b);  // ASCII in every code page, whatever ICU's control-code tables say
        } else {
            const char in = char(b);
            UChar out[4];
            err = U_ZERO_ERROR;
            ucnv_reset(cnv);
            const int32_t n = ucnv_toUChars(cnv, out, 4, &in, 1, &err);
            // A byte is usable only when it decodes to one character that no other byte claims;
            // anything else gets its private-use stand-in, so decoding never merges two bytes.
            if (U_SUCCESS(err) && n == 1 && out[0] >= 0x80 && out[0] != 0xFFFD && out[0] != 0x1A &&
                !(out[0] >= 0xD800 && out[0] <= 0xDFFF) && bytes_[out[0]] == 0)
                ch = out[0];
        }
        chars_[b] = ch;
        bytes_[ch] = static_cast<std::uint16_t>(b + 1);
        std::string u;
        AppendUtf8(u, ch);
        utf8Len_[b] = static_cast<std::uint8_t>(u.size());
        std::uint32_t packed = 0;
        for (std::size_t k = 0; k < u.size(); ++k) packed |= std::uint32_t(std::uint8_t(u[k])) << (8 * k);
        utf8_[b] = packed;
    }
    ucnv_close(cnv);
}

std::shared_ptr<const TCodePage> TCodePage::ForNumber(int codePage) {
    return cachedPage("cp" + std::to_string(codePage));
}

std::shared_ptr<const TCodePage> TCodePage::ForCharset(int charset) {
    if (charset == kCharsetWindows || charset == kCharsetUtf16) {
        // A setting naming a code page we cannot use as 8-bit text (unknown, or multi-byte) falls
        // back to the locale's default rather than making every ANSI file unreadable.
        try {
            return ForNumber(UserAnsiCodePage());
        } catch (const std::runtime_error&) {
            return ForNumber(LocaleAnsiCodePage());
        }
    }
    if (charset < 0 || charset >= kCharsetCount || !kCharsets[charset].IcuName)
        throw std::invalid_argument("charset " + std::to_string(charset) + " has no 8-bit code page");
    return cachedPage(kCharsets[charset].IcuName);
}

int TCodePage::ByteOf(char32_t ch) const {
    if (ch >= 0x10000) return -1;
    return int(bytes_[ch]) - 1;
}

std::string TCodePage::Decode(std::string_view bytes) const {
    std::string out;
    DecodeInto(bytes, out);
    return out;
}

void TCodePage::DecodeInto(std::string_view bytes, std::string& out) const {
    const auto* in = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::size_t n = bytes.size();
    // A byte makes at most three bytes of UTF-8, and each character is stored as a 4-byte word
    // with the pointer advanced by its length: room for the worst case and 3 bytes of slack, cut
    // to the length written at the end (a reused string keeps its storage).
    out.resize(3 * n + 3);
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    const auto* start = o;
    // ASCII bytes are in the table as themselves, so every byte takes the same path: no branch per
    // byte, which in text of short words between spaces would be mispredicted at each word.
    auto put = [&](std::uint8_t b) {
        std::memcpy(o, &utf8_[b], 4);
        o += utf8Len_[b];
    };
    std::size_t i = 0;
    while (i < n) {
        if (copyAscii8(in, i, n, o)) continue;
        if (i + 8 <= n) {
            for (std::size_t k = 0; k < 8; ++k) put(in[i + k]);
            i += 8;
        } else {
            put(in[i++]);
        }
    }
    out.resize(static_cast<std::size_t>(o - start));
}

std::string TCodePage::Encode(std::string_view utf8, std::size_t* unmappable) const {
    std::string out(utf8.size(), '\0');  // never more bytes than the UTF-8 text has
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    const auto* d = reinterpret_cast<const std::uint8_t*>(utf8.data());
    std::size_t pos = 0, bad = 0;
    const std::size_t n = utf8.size();
    while (pos < n) {
        if (copyAscii8(d, pos, n, o)) continue;
        if (d[pos] < 0x80) {
            *o++ = d[pos++];
            continue;
        }
        std::int32_t c;
        if (d[pos] >= 0xC2 && d[pos] <= 0xDF && pos + 1 < n && (d[pos + 1] & 0xC0) == 0x80) {
            // two-byte characters (Cyrillic, Greek, accented Latin) are the common case
            c = ((d[pos] & 0x1F) << 6) | (d[pos + 1] & 0x3F);
            pos += 2;
        } else {
            c = NextUtf8Char(utf8, pos);
        }
        const int b = c < 0 ? -1 : ByteOf(char32_t(c));
        if (b < 0) {
            ++bad;
            *o++ = '?';
        } else {
            *o++ = static_cast<unsigned char>(b);
        }
    }
    out.resize(static_cast<std::size_t>(o - reinterpret_cast<unsigned char*>(out.data())));
    if (unmappable) *unmappable += bad;
    return out;
}

int DefaultAnsiCodePageForLocale(std::string_view locale) {
    for (const char* lang : {"ru", "uk", "be", "bg", "sr", "mk"})
        if (locale.substr(0, 2) == lang) return kCyrillicAnsiCodePage;
    return 1252;
}

int UserAnsiCodePage() {
    {
        std::lock_guard lock(sourceMutex());
        if (ansiSource()) {
            const int cp = ansiSource()();
            if (cp > 0) return cp;
        }
    }
    return LocaleAnsiCodePage();
}

std::string CharsetCodePageName(int charset) {
    if (charset == kCharsetUtf8) return "utf-8";
    if (charset == kCharsetUtf16) return "utf-16";
    return TCodePage::ForCharset(charset)->Name();
}

int LocaleAnsiCodePage() { return DefaultAnsiCodePageForLocale(ctypeLocale()); }

void SetAnsiCodePageSource(std::function<int()> source) {
    std::lock_guard lock(sourceMutex());
    ansiSource() = std::move(source);
}

std::string DecodeByCharset(std::string_view bytes, int charset, bool bigEndian, std::string* oddTail) {
    if (charset == kCharsetUtf8) return std::string(bytes);
    if (charset == kCharsetUtf16) {
        if (oddTail) *oddTail = bytes.size() % 2 ? std::string(bytes.substr(bytes.size() - 1)) : std::string();
        return Utf16BytesToUtf8(bytes, bigEndian);
    }
    return TCodePage::ForCharset(charset)->Decode(bytes);
}

std::string EncodeByCharset(std::string_view utf8, int charset, bool bigEndian, std::size_t* unmappable) {
    if (charset == kCharsetUtf8) return std::string(utf8);
    if (charset == kCharsetUtf16) return Utf8ToUtf16Bytes(utf8, bigEndian, unmappable);
    return TCodePage::ForCharset(charset)->Encode(utf8, unmappable);
}

std::string ConvertCharset(std::string_view text, int from, int to) {
    // UTF-16 has no 8-bit table: as a source or target of 8-bit text it stands for the ANSI page.
    if (from == kCharsetUtf16) from = kCharsetWindows;
    if (to == kCharsetUtf16) to = kCharsetWindows;
    if (from == to) return std::string(text);
    return EncodeByCharset(DecodeByCharset(text, from), to);
}

bool LooksDosCyrillic(std::string_view text) {
    constexpr int kMinWordLetters = 4;
    constexpr std::size_t kMinWordLength = 4;
    const std::size_t n = std::min<std::size_t>(text.size(), 5000);
    int a = 0, b = 0, boxDrawing = 0, wordLetters = 0;
    std::size_t run = 0;  // 866 letters in a row so far
    int perValue[48] = {};
    auto endRun = [&] {
        if (run >= kMinWordLength) wordLetters += static_cast<int>(run);
        run = 0;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = std::uint8_t(text[i]);
        const bool dosLetter = (c >= 0x80 && c <= 0xAF) || (c >= 0xE0 && c <= 0xEF);
        if (dosLetter) {
            ++a;
            ++run;
        } else {
            endRun();
        }
        if (c >= 0xC0) ++b;
        if (c >= 0xB0 && c <= 0xDF) {
            ++boxDrawing;
            ++perValue[c - 0xB0];
        }
    }
    endRun();
    if (b < a) return wordLetters >= kMinWordLetters && wordLetters * 2 >= a;
    if (boxDrawing < b) return false;
    for (int v : perValue)
        if (v > boxDrawing / 2) return true;
    return false;
}

}  // namespace penwick
