/*
 * Turns a run's raw output bytes into text lines for the console view. Write decodes UTF-8
 * incrementally, keeping a partial sequence across calls in cp_ and need_, along with the range
 * lower_ to upper_ allowed for the next byte. Each code point goes to put, which drops terminal
 * escape sequences through a small state machine and sends control characters to control and the
 * rest to place. Finished lines are kept as UTF-8 in a bounded list, while the open line stays as
 * code points so a carriage return or backspace can edit it. first_ numbers the oldest kept line.
 */
#include "console/uConsoleScreen.h"

#include <algorithm>

namespace penwick {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Encodes one code point; for U+00E9 that is 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string toUtf8(const std::u32string& s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t c : s) appendUtf8(out, c);
    return out;
}

// C0 controls, DEL and the C1 range 0x80 to 0x9F count as controls.
bool isControl(char32_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0); }

}  // namespace

void TConsoleScreen::Clear() {
    lines_.clear();
    open_.clear();
    column_ = 0;
    first_ = 0;
    changedFrom_ = 0;
    cp_ = 0;
    need_ = 0;
    // lower_ and upper_ bound the next continuation byte; 0x80 to 0xBF is the normal range,
    // narrowed only after certain lead bytes.
    lower_ = 0x80;
    upper_ = 0xBF;
    esc_ = TEsc::None;
}

void TConsoleScreen::Write(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // With no sequence in progress, this byte is ASCII, a lead byte or invalid.
        if (need_ == 0) {
            if (b < 0x80) {
                put(b);
            } else if (b >= 0xC2 && b <= 0xDF) {
                need_ = 1;
                cp_ = b & 0x1F;
            } else if (b >= 0xE0 && b <= 0xEF) {
                if (b == 0xE0) lower_ = 0xA0;  // no overlong forms
                if (b == 0xED) upper_ = 0x9F;  // no surrogates
                need_ = 2;
                cp_ = b & 0x0F;
            } else if (b >= 0xF0 && b <= 0xF4) {
                if (b == 0xF0) lower_ = 0x90;
                if (b == 0xF4) upper_ = 0x8F;  // nothing past U+10FFFF
                need_ = 3;
                cp_ = b & 0x07;
            } else {
                put(kReplacement);
            }
            continue;
        }
        if (b < lower_ || b > upper_) {
            // The sequence broke off: one replacement for what came so far, and this byte is
            // looked at again on its own.
            need_ = 0;
            lower_ = 0x80;
            upper_ = 0xBF;
            put(kReplacement);
            // Together with the loop's ++i, this revisits the same byte; at index 0 the unsigned i
            // wraps around and back to 0.
            --i;
            continue;
        }
        // After one continuation byte the range returns to normal, since only the second byte of
        // E0, ED, F0 and F4 sequences is narrowed.
        lower_ = 0x80;
        upper_ = 0xBF;
        cp_ = (cp_ << 6) | (b & 0x3F);
        // For E2 82 AC, cp_ starts at 0x2, becomes 0x82, then 0x20AC, which is put when need_
        // reaches 0.
        if (--need_ == 0) put(cp_);
    }
}

void TConsoleScreen::WriteLine(std::string_view utf8) {
    // Our own text never continues a half sequence or an escape of the run's output.
    need_ = 0;
    lower_ = 0x80;
    upper_ = 0xBF;
    esc_ = TEsc::None;
    // A partial line of run output is ended first so that our text starts on its own line.
    if (!open_.empty()) newLine();
    Write(utf8);
    // An incomplete sequence at the end of our own text becomes one replacement instead of waiting
    // for bytes that will not come.
    if (need_ != 0) {
        need_ = 0;
        lower_ = 0x80;
        upper_ = 0xBF;
        put(kReplacement);
    }
    // The text itself may have opened an escape, which must not swallow the run's next output.
    esc_ = TEsc::None;
    newLine();
}

void TConsoleScreen::put(char32_t c) {
    // Each state either consumes c as part of a sequence by returning, or breaks out so that c is
    // handled as ordinary input below.
    switch (esc_) {
    case TEsc::None:
        break;
    case TEsc::Esc:
        if (c == '[') esc_ = TEsc::Csi;
        else if (c == ']' || c == 'P' || c == 'X' || c == '^' || c == '_') esc_ = TEsc::String;
        else if (c >= 0x20 && c <= 0x2F) esc_ = TEsc::Intermediate;
        else if (c == 0x1B) esc_ = TEsc::Esc;
        else if (c < 0x20) {
            esc_ = TEsc::None;
            break;  // a control character cancels the sequence and counts as itself
        } else esc_ = TEsc::None;
        return;
    case TEsc::Csi:
        if (c >= 0x20 && c <= 0x3F) return;  // parameters and intermediates
        esc_ = TEsc::None;
        if (c >= 0x40 && c <= 0x7E) return;  // the final byte
        break;                               // anything else ends it and counts as itself
    case TEsc::Intermediate:
        if (c >= 0x20 && c <= 0x2F) return;
        esc_ = TEsc::None;
        if (c >= 0x30 && c <= 0x7E) return;
        break;
    case TEsc::String:
        // A title or similar string ends with BEL or ST; a line end also ends it, so a stray
        // ESC ] cannot hide the rest of the output.
        if (c == 0x07 || c == 0x9C) esc_ = TEsc::None;
        else if (c == 0x1B) esc_ = TEsc::StringEsc;
        else if (c == '\n') {
            esc_ = TEsc::None;
            break;
        }
        return;
    // After an ESC inside a string, a backslash completes ST; any other character makes that ESC
    // start a new sequence, and c is fed to it.
    case TEsc::StringEsc:
        esc_ = TEsc::None;
        if (c == '\\') return;
        esc_ = TEsc::Esc;
        put(c);
        return;
    }
    // The C1 code points 0x9B and 0x9D, 0x90, 0x98, 0x9E, 0x9F open the same states as their ESC
    // forms.
    if (c == 0x1B) {
        esc_ = TEsc::Esc;
    } else if (c == 0x9B) {
        esc_ = TEsc::Csi;
    } else if (c == 0x9D || c == 0x90 || c == 0x98 || c == 0x9E || c == 0x9F) {
        esc_ = TEsc::String;
    } else if (isControl(c)) {
        control(c);
    } else {
        place(c);
    }
}

void TConsoleScreen::control(char32_t c) {
    switch (c) {
    case '\n': newLine(); break;
    // Carriage return only moves the cursor, so later text overwrites the open line and leaves any
    // longer tail in place.
    case '\r': column_ = 0; break;
    case '\b':
        if (column_ > 0) {
            // Backspace deletes the character before the cursor, so the rest of the line shifts
            // left.
            open_.erase(--column_, 1);
        }
        break;
    // Tab is stored as a single character, not expanded to spaces.
    case '\t': place(c); break;
    default: break;  // bells, form feeds, NULs and the like show nothing
    }
}

void TConsoleScreen::place(char32_t c) {
    // After a carriage return the character replaces the one under the cursor; past the end it is
    // appended.
    if (column_ < open_.size()) open_[column_] = c;
    else open_.push_back(c);
    ++column_;
}

void TConsoleScreen::newLine() {
    lines_.push_back(toUtf8(open_));
    open_.clear();
    column_ = 0;
    // Dropping the oldest line raises first_, so the numbers Line takes stay the same as old lines
    // scroll away.
    if (lines_.size() > maxLines_) {
        lines_.pop_front();
        ++first_;
    }
}

// n counts from the first line ever written: below first_ the line was dropped, and first_ plus
// the kept count is the open line. With first_=10 and 3 kept lines, Line(13) is the open line.
std::string TConsoleScreen::Line(std::uint64_t n) const {
    if (n < first_) return {};
    const std::uint64_t i = n - first_;
    if (i < lines_.size()) return lines_[static_cast<std::size_t>(i)];
    if (i == lines_.size()) return toUtf8(open_);
    return {};
}

// Kept lines each end with LF; the open line comes last with no terminator.
std::string TConsoleScreen::Text() const {
    std::string out;
    for (const std::string& l : lines_) {
        out += l;
        out += '\n';
    }
    out += toUtf8(open_);
    return out;
}

// Returns the first line number changed since the last call, then moves the mark to the open
// line's number, since that line can still change.
std::uint64_t TConsoleScreen::TakeChangedFrom() {
    const std::uint64_t from = changedFrom_;
    changedFrom_ = first_ + lines_.size();
    return from;
}

}  // namespace penwick
