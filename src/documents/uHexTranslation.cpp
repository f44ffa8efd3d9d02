/*
 * Builds, per character translation, three 256-entry byte tables: the character each byte decodes
 * to, what the hex view's character column shows for it, and the byte it matches when case is
 * ignored. Decoding goes through ICU converters or through a TCodePage. The constructor derives
 * the shown and case-fold tables from the decoded one. For keeps one built table per translation
 * and ANSI code page behind a mutex. Encode turns text back into bytes by searching the decoded
 * table.
 */
#include "documents/uHexTranslation.h"

#include <unicode/uchar.h>
#include <unicode/ucnv.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include "base/SynUnicode.h"
#include "base/uCodepages.h"

namespace penwick {

namespace {

// Marks a byte that decodes to no character; the shown table turns it into '.', and Encode and the
// case-fold table never match it.
constexpr char32_t kNone = 0xFFFFFFFF;

// byte -> character through ICU for a code page that is not ASCII below 0x80 (EBCDIC).
std::array<char32_t, 256> decodeWithIcu(const char* name) {
    std::array<char32_t, 256> out{};
    out.fill(kNone);
    UErrorCode err = U_ZERO_ERROR;
    UConverter* cnv = ucnv_open(name, &err);
    // When the converter cannot be opened every byte stays kNone, so the column shows only dots
    // and Encode refuses every character.
    if (U_FAILURE(err) || !cnv) return out;
    // The stop callback makes an unmappable byte fail instead of being silently substituted, so it
    // ends up as kNone.
    ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    for (int b = 0; b < 256; ++b) {
        const char in = static_cast<char>(b);
        UChar u[4];
        err = U_ZERO_ERROR;
        // Each byte is decoded alone, so no state may carry over from the previous byte.
        ucnv_reset(cnv);
        const int32_t n = ucnv_toUChars(cnv, u, 4, &in, 1, &err);
        // Only a single UTF-16 unit is kept; a byte decoded to U+FFFD or U+001A is treated as
        // having no character.
        if (U_SUCCESS(err) && n == 1 && u[0] != 0xFFFD && u[0] != 0x1A) out[b] = u[0];
    }
    ucnv_close(cnv);
    return out;
}

std::array<char32_t, 256> decodeWithPage(const TCodePage& page) {
    std::array<char32_t, 256> out{};
    for (int b = 0; b < 256; ++b) {
        const char32_t ch = page.CharOf(static_cast<std::uint8_t>(b));
        // Characters in the 256 values starting at kUndefinedByteBase count as no character.
        out[b] = (ch >= kUndefinedByteBase && ch < kUndefinedByteBase + 256) ? kNone : ch;
    }
    return out;
}

bool isControl(char32_t ch) { return ch < 0x20 || (ch >= 0x7F && ch < 0xA0); }

}  // namespace

const char* HexTranslationCaption(int tag) {
    static const char* const captions[] = {"Ansi", "Dos8", "ASCII", "Mac", "EBCDIC"};
    return tag >= 0 && tag < kHexTranslationCount ? captions[tag] : "";
}

THexCharTable::THexCharTable(THexTranslation translation) {
    switch (translation) {
    case THexTranslation::Ansi: decoded_ = decodeWithPage(*TCodePage::ForCharset(kCharsetWindows)); break;
    case THexTranslation::Dos8:
        // Code page 866 is chosen only while the user ANSI code page equals kCyrillicAnsiCodePage;
        // otherwise 437.
        decoded_ = decodeWithPage(*TCodePage::ForNumber(UserAnsiCodePage() == kCyrillicAnsiCodePage ? 866 : 437));
        break;
    case THexTranslation::Ascii:
        for (int b = 0; b < 256; ++b) decoded_[b] = (b >= 0x20 && b <= 0x7E) ? char32_t(b) : kNone;
        break;
    case THexTranslation::Mac: decoded_ = decodeWithIcu("macintosh"); break;
    case THexTranslation::Ebcdic: decoded_ = decodeWithIcu("ibm-37"); break;
    }
    for (int b = 0; b < 256; ++b) shown_[b] = (decoded_[b] == kNone || isControl(decoded_[b])) ? U'.' : decoded_[b];
    // Case folding: a byte whose character has a lower-case form that this translation encodes
    // matches that byte.
    std::map<char32_t, std::uint8_t> byteOf;
    // Walking downward lets the lowest byte win when two bytes decode to one character, because it
    // is written last.
    for (int b = 255; b >= 0; --b)
        if (decoded_[b] != kNone) byteOf[decoded_[b]] = static_cast<std::uint8_t>(b);
    for (int b = 0; b < 256; ++b) {
        fold_[b] = static_cast<std::uint8_t>(b);
        if (decoded_[b] == kNone) continue;
        const auto lower = static_cast<char32_t>(u_tolower(static_cast<UChar32>(decoded_[b])));
        // A byte whose lower-case form is not encoded folds to itself. In ASCII, 0x41 'A' folds to
        // 0x61 'a', and 0x61 folds to itself.
        if (auto it = byteOf.find(lower); it != byteOf.end()) fold_[b] = it->second;
    }
}

const THexCharTable& THexCharTable::For(THexTranslation translation) {
    // Built per ANSI code page: Ansi and Dos8 follow the setting when it changes.
    static std::mutex lock;
    static std::map<std::pair<int, int>, std::unique_ptr<THexCharTable>> tables;
    // An out-of-range translation is clamped to a valid index rather than rejected.
    const int i = std::clamp(static_cast<int>(translation), 0, kHexTranslationCount - 1);
    // Only Ansi and Dos8 depend on the code page, so the others share one key with 0 in that
    // place.
    const int ansi = (i == 0 || i == 1) ? UserAnsiCodePage() : 0;
    std::lock_guard guard(lock);
    // Entries are never erased and each table sits behind a unique_ptr, so the returned reference
    // stays valid after the lock is released.
    auto& slot = tables[{i, ansi}];
    if (!slot) slot = std::make_unique<THexCharTable>(static_cast<THexTranslation>(i));
    return *slot;
}

std::optional<std::string> THexCharTable::Encode(std::string_view utf8) const {
    std::string out;
    std::size_t invalid = 0;
    const std::u16string text = Utf8ToUtf16(utf8, &invalid);
    // Any invalid UTF-8 refuses the whole text. Empty text yields an empty string, not nothing.
    if (invalid) return std::nullopt;
    for (char16_t unit : text) {
        const char32_t ch = unit;  // a surrogate matches no byte: no translation has such characters
        int found = -1;
        // The search is linear, and the lowest matching byte is used.
        for (int b = 0; b < 256 && found < 0; ++b)
            if (decoded_[b] == ch) found = b;
        if (found < 0) return std::nullopt;
        out.push_back(static_cast<char>(found));
    }
    return out;
}

}  // namespace penwick
