/*
 * Reads RTF into a flat list of TRtfPiece: runs of text with bold, italic, underline, size and
 * table flag, and markers for paragraph, line, cell and row ends. Reader scans the bytes once and
 * keeps a stack of State, copied on '{' and popped on '}', so formatting set inside a group ends
 * with it. Literal bytes and \'hh escapes gather in a buffer that is decoded in the document's
 * code page whenever the formatting or group changes. RtfToText and RtfToHtml both call ReadRtf
 * and render the pieces, as plain text or as simple HTML.
 */
#include "editing/uRtfReader.h"

#include <cctype>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "base/SynUnicode.h"
#include "base/uCodepages.h"
#include "editing/uHtmlFormat.h"

namespace penwick {

namespace {

struct State {
    bool Skip = false;  // inside a destination that is not text
    bool Bold = false, Italic = false, Underline = false;
    int HalfPoints = 0;  // \fsN; 0 while the document names no size
    int UnicodeSkip = 1;  // \ucN: bytes of fallback after each \uN
};

// Destinations whose content is never text.
bool skippedDestination(std::string_view word) {
    // Compared one by one against the control word.
    static const char* const kSkipped[] = {
        "fonttbl",  "colortbl", "stylesheet", "info",     "pict",    "object",    "header",   "headerl",
        "headerr",  "headerf",  "footer",     "footerl",  "footerr", "footerf",   "footnote", "listtable",
        "listoverridetable", "rsidtbl", "generator", "fldinst", "themedata", "colorschememapping", "latentstyles",
        "datastore", "xmlnstbl", "filetbl", "revtbl", "pgdsctbl", "bkmkstart", "bkmkend", "nonshppict", "annotation",
        "atnid", "atnauthor", "comment", "title", "author", "operator", "company", "keywords", "subject", "doccomm",
    };
    for (const char* s : kSkipped)
        if (word == s) return true;
    return false;
}

void appendCodePoint(std::string& out, char32_t c) { AppendUtf8(out, c); }

class Reader {
public:
    explicit Reader(std::string_view rtf) : in_(rtf) {}

    // The base state pushed here is never popped, because '}' pops only above it; a surplus '}' is
    // therefore ignored. A new group copies Skip too, so nested groups inside a skipped
    // destination stay skipped.
    std::vector<TRtfPiece> Run() {
        states_.push_back({});
        while (pos_ < in_.size()) {
            const char c = in_[pos_];
            if (c == '{') {
                ++pos_;
                // Bytes are decoded before the group changes, so they keep the formatting of the
                // group they were written in.
                flushBytes();
                states_.push_back(states_.back());
                // "{\*\dest ...}": a destination this reader may not know; never text.
                if (in_.substr(pos_, 2) == "\\*") states_.back().Skip = true;
            } else if (c == '}') {
                ++pos_;
                flushBytes();
                if (states_.size() > 1) states_.pop_back();
            } else if (c == '\\') {
                controlWord();
            } else if (c == '\r' || c == '\n') {
                ++pos_;  // line ends in the file are not text
            } else {
                ++pos_;
                if (!state().Skip) bytes_ += c;
            }
        }
        flushBytes();
        // The pieces are moved out; Run is meant to be called once per Reader.
        return std::move(pieces_);
    }

private:
    State& state() { return states_.back(); }

    // Bytes collected from literal text and \'hh escapes, decoded in the document's code page.
    void flushBytes() {
        // If decoding throws, the raw bytes are kept as they are.
        if (bytes_.empty()) return;
        std::string text;
        try {
            text = codePage()->Decode(bytes_);
        } catch (const std::exception&) {
            text = bytes_;
        }
        bytes_.clear();
        addText(text);
    }

    // The code page is looked up once and cached. \ansicpg resets the cache, and a number that
    // ForNumber rejects falls back to 1252.
    std::shared_ptr<const TCodePage> codePage() {
        if (!page_) {
            try {
                page_ = TCodePage::ForNumber(codePage_);
            } catch (const std::exception&) {
                page_ = TCodePage::ForNumber(1252);
            }
        }
        return page_;
    }

    // Text is merged into the previous piece when that piece is text with the same formatting and
    // table flag. So "\b a\b0\b b" still yields one piece, "ab".
    void addText(const std::string& text) {
        if (text.empty()) return;
        const State& s = state();
        if (!pieces_.empty()) {
            TRtfPiece& last = pieces_.back();
            if (last.Kind == TRtfPiece::TKind::Text && last.Bold == s.Bold && last.Italic == s.Italic &&
                last.Underline == s.Underline && last.HalfPoints == s.HalfPoints && last.InTable == inTable_) {
                last.Text += text;
                return;
            }
        }
        pieces_.push_back({TRtfPiece::TKind::Text, text, s.Bold, s.Italic, s.Underline, inTable_, s.HalfPoints});
    }

    // Break pieces carry no bold, italic or underline. Cell and Row are always marked as in a
    // table.
    void addBreak(TRtfPiece::TKind kind) {
        flushBytes();
        pieces_.push_back({kind, {}, false, false, false, inTable_ || kind == TRtfPiece::TKind::Cell ||
                                                             kind == TRtfPiece::TKind::Row});
    }

    // Control symbols, where a non-letter follows the backslash, are handled first. Inside a
    // skipped destination, \'hh also consumes its two hex digits so they are not read as text.
    void controlWord() {
        ++pos_;  // the backslash
        if (pos_ >= in_.size()) return;
        const char c = in_[pos_];
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++pos_;
            if (state().Skip) {
                if (c == '\'') pos_ = std::min(in_.size(), pos_ + 2);
                return;
            }
            switch (c) {
            case '\\': case '{': case '}': bytes_ += c; break;
            // \~ becomes U+00A0 in UTF-8, and \_ a plain hyphen.
            case '~': flushBytes(); addText("\xC2\xA0"); break;
            case '_': flushBytes(); addText("-"); break;
            case '-': break;  // an optional hyphen shows nothing
            case '\'': {
                // Two hex digits become one byte, which is decoded later in the code page; with
                // 1252, \'e9 becomes é. If either digit is not hex, the byte is dropped.
                if (pos_ + 2 <= in_.size()) {
                    const std::string hex(in_.substr(pos_, 2));
                    pos_ += 2;
                    char* end = nullptr;
                    const long v = std::strtol(hex.c_str(), &end, 16);
                    if (end == hex.c_str() + 2) bytes_ += static_cast<char>(v);
                }
                break;
            }
            case '\r': case '\n': addBreak(TRtfPiece::TKind::Paragraph); break;  // "\<newline>" is \par
            default: break;
            }
            return;
        }
        // A control word is its letters, an optional '-' and digits, so "\fs24" gives word "fs"
        // with param 24. Once param reaches 10,000,000, further digits are consumed but ignored,
        // which keeps the value from overflowing.
        const std::size_t start = pos_;
        while (pos_ < in_.size() && std::isalpha(static_cast<unsigned char>(in_[pos_]))) ++pos_;
        const std::string_view word = in_.substr(start, pos_ - start);
        bool hasParam = false;
        long param = 0;
        bool negative = false;
        if (pos_ < in_.size() && in_[pos_] == '-') {
            negative = true;
            ++pos_;
        }
        while (pos_ < in_.size() && std::isdigit(static_cast<unsigned char>(in_[pos_]))) {
            hasParam = true;
            if (param < 10000000) param = param * 10 + (in_[pos_] - '0');
            ++pos_;
        }
        if (negative) param = -param;
        if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;  // the delimiter belongs to the word
        apply(word, hasParam, param);
    }

    void apply(std::string_view word, bool hasParam, long param) {
        State& s = state();
        if (word == "ansicpg" && hasParam) {
            codePage_ = static_cast<int>(param);
            page_.reset();
            return;
        }
        if (word == "uc" && hasParam) {
            s.UnicodeSkip = static_cast<int>(std::max(0L, param));
            return;
        }
        if (skippedDestination(word)) {
            flushBytes();
            s.Skip = true;
            return;
        }
        if (s.Skip) return;
        const bool on = !hasParam || param != 0;
        // \intbl marks later pieces as in a table until \pard. \fs keeps only 1..1999 half-points
        // and stores 0 otherwise. \plain clears bold, italic and underline but not the size.
        if (word == "par") addBreak(TRtfPiece::TKind::Paragraph);
        else if (word == "line") addBreak(TRtfPiece::TKind::Line);
        else if (word == "tab") { flushBytes(); addText("\t"); }
        else if (word == "cell" || word == "nestcell") addBreak(TRtfPiece::TKind::Cell);
        else if (word == "row" || word == "nestrow") { addBreak(TRtfPiece::TKind::Row); }
        else if (word == "intbl") inTable_ = true;
        else if (word == "pard") inTable_ = false;
        else if (word == "plain") { flushBytes(); s.Bold = s.Italic = s.Underline = false; }
        else if (word == "b") { flushBytes(); s.Bold = on; }
        else if (word == "i") { flushBytes(); s.Italic = on; }
        else if (word == "ul") { flushBytes(); s.Underline = on; }
        else if (word == "ulnone") { flushBytes(); s.Underline = false; }
        else if (word == "fs" && hasParam) { flushBytes(); s.HalfPoints = param > 0 && param < 2000 ? static_cast<int>(param) : 0; }
        else if (word == "u" && hasParam) unicode(param);
        else if (word == "emdash") special("\xE2\x80\x94");
        else if (word == "endash") special("\xE2\x80\x93");
        else if (word == "bullet") special("\xE2\x80\xA2");
        else if (word == "lquote") special("\xE2\x80\x98");
        else if (word == "rquote") special("\xE2\x80\x99");
        else if (word == "ldblquote") special("\xE2\x80\x9C");
        else if (word == "rdblquote") special("\xE2\x80\x9D");
        else if (word == "emspace" || word == "enspace" || word == "qmspace") special(" ");
    }

    void special(const char* utf8) {
        flushBytes();
        addText(utf8);
    }

    void unicode(long value) {
        flushBytes();
        char32_t c = static_cast<char32_t>(value < 0 ? value + 65536 : value);
        if (c >= 0xD800 && c <= 0xDBFF) {
            pendingHigh_ = c;
        } else if (c >= 0xDC00 && c <= 0xDFFF && pendingHigh_) {
            std::string out;
            appendCodePoint(out, 0x10000 + ((pendingHigh_ - 0xD800) << 10) + (c - 0xDC00));
            pendingHigh_ = 0;
            addText(out);
        } else if (c < 0xD800 || c > 0xDFFF) {
            std::string out;
            appendCodePoint(out, c);
            addText(out);
        }
        skipFallback(state().UnicodeSkip);
    }

    // The N characters after \uN stand in for readers without Unicode: skipped (a \'hh counts as
    // one, a group or control word ends the skip).
    void skipFallback(int count) {
        // Line ends in the file are passed over without counting, and a \'hh escape uses up four
        // bytes.
        while (count > 0 && pos_ < in_.size()) {
            const char c = in_[pos_];
            if (c == '{' || c == '}') return;
            if (c == '\\') {
                if (in_.substr(pos_, 2) == "\\'") pos_ = std::min(in_.size(), pos_ + 4);
                else return;
            } else if (c == '\r' || c == '\n') {
                ++pos_;
                continue;
            } else {
                ++pos_;
            }
            --count;
        }
    }

    // A view of the caller's text, which must outlive the Reader; ReadRtf runs it at once.
    std::string_view in_;
    std::size_t pos_ = 0;
    std::vector<State> states_;
    std::vector<TRtfPiece> pieces_;
    std::string bytes_;
    int codePage_ = 1252;
    std::shared_ptr<const TCodePage> page_;
    bool inTable_ = false;
    // 0 means no high surrogate is waiting.
    char32_t pendingHigh_ = 0;
};

}  // namespace

std::vector<TRtfPiece> ReadRtf(std::string_view rtf) { return Reader(rtf).Run(); }

// Paragraph, line and row ends become lineBreak. A cell becomes a tab unless the next piece ends
// the row or there is no next piece, so the last cell of a row carries no tab.
std::string RtfToText(std::string_view rtf, std::string_view lineBreak) {
    std::string out;
    const std::vector<TRtfPiece> pieces = ReadRtf(rtf);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const TRtfPiece& p = pieces[i];
        switch (p.Kind) {
        case TRtfPiece::TKind::Text: out += p.Text; break;
        case TRtfPiece::TKind::Paragraph:
        case TRtfPiece::TKind::Line: out += lineBreak; break;
        case TRtfPiece::TKind::Cell:
            // The last cell of a row is followed by the row's end, not by a tab.
            if (i + 1 < pieces.size() && pieces[i + 1].Kind != TRtfPiece::TKind::Row) out += '\t';
            break;
        case TRtfPiece::TKind::Row: out += lineBreak; break;
        }
    }
    // The final paragraph mark of a document ends its last line, not a new empty one.
    while (out.size() >= 2 * lineBreak.size() &&
           out.compare(out.size() - 2 * lineBreak.size(), 2 * lineBreak.size(), std::string(lineBreak) + std::string(lineBreak)) == 0)
        out.erase(out.size() - lineBreak.size());
    return out;
}

// Text runs are wrapped with <u> innermost and <b> outermost, so bold italic "x" becomes
// "<b><i>x</i></b>". para gathers the HTML of the current paragraph or cell. The title is escaped
// without quotes.
std::string RtfToHtml(std::string_view rtf, const std::string& title, std::string_view lineBreak) {
    const std::string nl(lineBreak);
    std::string out = "<html>" + nl + "<head>" + nl + "<meta charset=\"utf-8\">" + nl + "<title>" +
                      HtmlEscape(title, false) + "</title>" + nl + "</head>" + nl + "<body>" + nl;
    std::string para;  // the open paragraph or cell's HTML
    bool inTable = false, rowOpen = false;
    // Opens a table and a row only when none is open, so each cell of a row joins the same <tr>.
    auto openTable = [&] {
        if (!inTable) out += "<table border=\"1\">" + nl;
        inTable = true;
        if (!rowOpen) out += "<tr>";
        rowOpen = true;
    };
    // Ends any open row and table. It runs before each paragraph outside a table, so body text
    // never sits inside <table>.
    auto closeTable = [&] {
        if (!inTable) return;
        if (rowOpen) out += "</tr>" + nl;
        out += "</table>" + nl;
        inTable = rowOpen = false;
    };
    for (const TRtfPiece& p : ReadRtf(rtf)) {
        switch (p.Kind) {
        case TRtfPiece::TKind::Text: {
            std::string t = HtmlEscape(p.Text, false);
            if (p.Underline) t = "<u>" + t + "</u>";
            if (p.Italic) t = "<i>" + t + "</i>";
            if (p.Bold) t = "<b>" + t + "</b>";
            para += t;
            break;
        }
        case TRtfPiece::TKind::Line: para += "<br>"; break;
        case TRtfPiece::TKind::Paragraph:
            // A paragraph mark inside a cell becomes <br>, keeping the cell's text in one <td>.
            if (p.InTable) {
                para += "<br>";
                break;
            }
            closeTable();
            out += "<p>" + para + "</p>" + nl;
            para.clear();
            break;
        case TRtfPiece::TKind::Cell:
            openTable();
            out += "<td>" + para + "</td>";
            para.clear();
            break;
        // A row end closes the <tr> but leaves the table open for the next row.
        case TRtfPiece::TKind::Row:
            if (inTable && rowOpen) out += "</tr>" + nl;
            rowOpen = false;
            break;
        }
    }
    closeTable();
    // Text left after the last paragraph mark still becomes a final paragraph.
    if (!para.empty()) out += "<p>" + para + "</p>" + nl;
    return out + "</body>" + nl + "</html>" + nl;
}

}  // namespace penwick
