/*
 * Pure text transforms behind the editor's edits: tab and space conversion, empty-line removal,
 * case changes, per-line wrapping, snippet composition, bracket pairs and word lookup. The
 * line-based functions share forEachLine, which passes each line with its own break so CR LF, LF
 * and CR survive as written. Case changes and word tests go through ICU. Case changes convert
 * UTF-8 to UTF-16 and back, while word tests decode one code point at a time. Each function
 * returns a new string, character or range and leaves its input as it is.
 */
#include "editing/uTextTransform.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <memory>

namespace penwick {

namespace {

// Any byte up to the space counts as blank, control characters included. Bytes of multi-byte UTF-8
// characters lie above it and never count.
bool isBlank(unsigned char c) { return c <= ' '; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && isBlank(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Calls f(line, lineBreak) for every line of the text, the break as it stands ("" for the last).
template <typename F>
void forEachLine(std::string_view text, F f) {
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t j = i;
        while (j < text.size() && text[j] != '\r' && text[j] != '\n') ++j;
        std::size_t k = j;
        // CR LF counts as one break. A text ending in a break yields no empty last line, and an
        // empty text never calls f: "a\r\nb" gives ("a", "\r\n") then ("b", "").
        if (k < text.size()) k += (text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n') ? 2 : 1;
        f(text.substr(i, j - i), text.substr(j, k - j));
        i = k;
    }
}

std::string toUtf8(const icu::UnicodeString& u) {
    std::string out;
    u.toUTF8String(out);
    return out;
}

bool isWordByte(std::string_view text, std::size_t at, std::size_t* len) {
    UChar32 c = 0;
    int32_t i = static_cast<int32_t>(at);
    const int32_t start = i;
    // U8_NEXT decodes one character and advances i past it. An ill-formed sequence gives a
    // negative c, which counts as no word character, while *len still reports the bytes consumed
    // so the caller can move on.
    U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), i, static_cast<int32_t>(text.size()), c);
    *len = static_cast<std::size_t>(i - start);
    return c >= 0 && IsWordCharacter(static_cast<char32_t>(c));
}

}  // namespace

bool IsWordCharacter(char32_t c) { return c == U'_' || u_isalnum(static_cast<UChar32>(c)); }

std::string TabsToSpaces(std::string_view text, int width) {
    const std::string spaces(static_cast<std::size_t>(std::max(width, 1)), ' ');
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Each tab becomes width spaces whatever its column, not just enough spaces to reach the
        // next stop.
        if (c == '\t') out += spaces;
        else out += c;
    }
    return out;
}

std::string SpacesToTabs(std::string_view text, int width) {
    const std::size_t n = static_cast<std::size_t>(std::max(width, 1));
    std::string out;
    out.reserve(text.size());
    std::size_t run = 0;
    for (char c : text) {
        if (c == ' ') {
            // Every run of width spaces, anywhere in a line, becomes one tab, and leftover spaces
            // stay: at width 4, six spaces give a tab and two spaces.
            if (++run == n) {
                out += '\t';
                run = 0;
            }
            continue;
        }
        out.append(run, ' ');
        run = 0;
        out += c;
    }
    out.append(run, ' ');
    return out;
}

std::string RemoveEmptyLines(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    forEachLine(text, [&](std::string_view line, std::string_view brk) {
        // A line of blanks only is dropped together with its break.
        if (trimmed(line).empty()) return;
        out.append(line);
        out.append(brk);
    });
    // A dropped last line leaves the kept one before it ending in a break it did not end in before.
    if (!text.empty() && text.back() != '\n' && text.back() != '\r') {
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    }
    // For "a\n\n  ", the kept text is "a\n"; since the input ends in a blank rather than a break,
    // the trailing LF is removed, giving "a".
    return out;
}

std::string ChangeCase(std::string_view text, TCaseChange mode) {
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    switch (mode) {
    // The root locale applies no language-specific case mappings.
    case TCaseChange::Upper: u.toUpper(icu::Locale::getRoot()); break;
    case TCaseChange::Lower: u.toLower(icu::Locale::getRoot()); break;
    case TCaseChange::Title: {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> words(icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
        // Title case uses a word break iterator to find where words start. If creating it fails,
        // null is passed instead.
        u.toTitle(U_SUCCESS(status) ? words.get() : nullptr, icu::Locale::getRoot());
        break;
    }
    case TCaseChange::Toggle: {
        icu::UnicodeString out;
        // Toggle walks code points rather than UTF-16 units, so surrogate pairs stay whole.
        // Characters that are neither upper nor lower case, title-case letters among them, stay as
        // they are.
        for (int32_t i = 0; i < u.length();) {
            const UChar32 c = u.char32At(i);
            icu::UnicodeString one(c);
            if (u_isupper(c)) one.toLower(icu::Locale::getRoot());
            else if (u_islower(c)) one.toUpper(icu::Locale::getRoot());
            out += one;
            i += U16_LENGTH(c);
        }
        u = out;
        break;
    }
    }
    return toUtf8(u);
}

std::string WrapLines(std::string_view text, std::string_view prefix, std::string_view suffix, std::string_view lineBreak) {
    std::string out;
    forEachLine(text, [&](std::string_view line, std::string_view) {
        out.append(prefix);
        // Each line is trimmed and followed by lineBreak, the last line and blank lines included:
        // "a\r\n b " with "<li>", "</li>" and "\n" gives "<li>a</li>\n<li>b</li>\n".
        out.append(trimmed(line));
        out.append(suffix);
        out.append(lineBreak);
    });
    return out;
}

TSnippet ComposeSnippet(std::string_view snippet, std::string_view taken) {
    // Only the first "|" is the mark; any later one stays in the text.
    const std::size_t mark = snippet.find('|');
    TSnippet s;
    if (mark == std::string_view::npos) {
        s.Text = std::string(snippet) + std::string(taken);
        // Without a mark, the taken text follows the snippet and the caret goes to the end.
        s.Caret = s.Text.size();
        return s;
    }
    s.Text.reserve(snippet.size() + taken.size());
    s.Text.append(snippet.substr(0, mark));
    s.Text.append(taken);
    s.Text.append(snippet.substr(mark + 1));
    s.Caret = mark + taken.size();
    return s;
}

char ClosingBracket(char open) {
    switch (open) {
    case '(': return ')';
    case '<': return '>';
    case '[': return ']';
    case '{': return '}';
    // 0 means the character opens no pair.
    default: return 0;
    }
}

TByteRange WordAt(std::string_view text, std::size_t offset) {
    if (offset > text.size()) offset = text.size();
    auto wordStartingAt = [&](std::size_t at, std::size_t* len) { return at < text.size() && isWordByte(text, at, len); };
    // Step back to the first byte of the character before `at`.
    auto prev = [&](std::size_t at) {
        // Called only with at greater than 0, so p starts at a valid byte and never goes below 0.
        std::size_t p = at - 1;
        while (p > 0 && (static_cast<unsigned char>(text[p]) & 0xC0) == 0x80) --p;
        return p;
    };
    std::size_t len = 0;
    std::size_t start = offset, end = offset;
    // A word is found when the character at the offset, or the one before it, is a word character,
    // so a caret just after a word still finds it: in "foo bar", offset 3 gives {0, 3}.
    const bool here = wordStartingAt(offset, &len);
    const bool before = offset > 0 && wordStartingAt(prev(offset), &len);
    if (!here && !before) return {offset, offset};
    while (start > 0 && wordStartingAt(prev(start), &len)) start = prev(start);
    while (wordStartingAt(end, &len)) end += len;
    return {start, end};
}

}  // namespace penwick
