/*
 * Parses HTML with libxml2's lenient HTML parser and writes the tree back out, either as readable
 * plain text (TextWriter) or as re-indented HTML (HtmlWriter). parse wraps the input in one <HTML>
 * root, so fragments and full documents give the same shape of tree. Both writers rely on the same
 * helpers: lower-cased tag names, the block and void element tables, and collapse for white space.
 * TextWriter builds its text with '\n' and swaps in the caller's line break only in Result.
 * HtmlWriter gathers finished lines and joins them with the line break. HtmlEscape is also used by
 * the exporters.
 */
#include "editing/uHtmlFormat.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <cctype>
#include <set>
#include <vector>

namespace penwick {

namespace {

// The deleter lets DocPtr free the libxml tree on every return path.
struct DocFree {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

DocPtr parse(std::string_view html) {
    // Enclosed so that a fragment and a whole document both come out under one root.
    std::string wrapped = "<HTML>";
    wrapped.append(html);
    wrapped += "</HTML>";
    // NOERROR and NOWARNING silence libxml's diagnostics, NONET forbids network access, and
    // NOIMPLIED stops the parser adding html/body elements that the text never had. A null result
    // means nothing could be parsed, and the callers then return an empty string.
    const int options = HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET | HTML_PARSE_NOIMPLIED;
    return DocPtr(htmlReadMemory(wrapped.data(), static_cast<int>(wrapped.size()), nullptr, "UTF-8", options));
}

// A null name gives "". Only ASCII letters change, and the unsigned char cast keeps tolower
// defined for bytes above 0x7F.
std::string lower(const xmlChar* name) {
    std::string s = name ? reinterpret_cast<const char*>(name) : "";
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Built once on first use. HtmlToText uses it to decide where lines end; HtmlReformat uses it to
// decide which elements get lines of their own.
const std::set<std::string>& blockElements() {
    static const std::set<std::string> s = {
        "address", "article", "aside",  "blockquote", "body",     "center", "dd",     "div",    "dl",    "dt",
        "fieldset", "figure", "footer", "form",       "frameset", "h1",     "h2",     "h3",     "h4",    "h5",
        "h6",      "head",    "header", "hr",         "html",     "li",     "link",   "main",   "menu",  "meta",
        "nav",     "noscript", "ol",    "option",     "p",        "pre",    "section", "select", "table", "tbody",
        "td",      "tfoot",   "th",     "thead",      "title",    "tr",     "ul",     "script", "style", "textarea",
        "caption", "colgroup", "col",   "frame",      "iframe",   "base",   "object", "embed", "legend"};
    return s;
}

bool isBlock(const std::string& name) { return blockElements().count(name) > 0; }

// These elements take no end tag, so HtmlWriter writes none for them.
bool isVoid(const std::string& name) {
    static const std::set<std::string> s = {"area", "base", "br",   "col",   "embed", "hr",    "img",
                                            "input", "link", "meta", "param", "source", "track", "wbr"};
    return s.count(name) > 0;
}

// The content of these elements is written as it stands, not re-flowed.
bool keepsContent(const std::string& name) {
    return name == "pre" || name == "script" || name == "style" || name == "textarea";
}

bool isSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Each run of white space becomes one space, and a leading run is handled after the loop. For
// example, "  a\n\tb  " gives " a b ". Text made only of white space gives "".
std::string collapse(std::string_view s) {
    std::string out;
    bool space = false;
    for (char c : s) {
        if (isSpace(static_cast<unsigned char>(c))) {
            space = true;
            continue;
        }
        if (space && !out.empty()) out += ' ';
        space = false;
        out += c;
    }
    if (space && !out.empty()) out += ' ';
    // A leading blank is kept as a single space so that "a <b>b</b>" keeps its word gap.
    if (!s.empty() && isSpace(static_cast<unsigned char>(s.front())) && !out.empty() && out.front() != ' ')
        out.insert(out.begin(), ' ');
    return out;
}

// ---- plain text ------------------------------------------------------------------------------

class TextWriter {
public:
    explicit TextWriter(std::string_view lineBreak) : br_(lineBreak) {}

    // Walks n and all its following siblings, recursing into children. pre is inherited by every
    // descendant of a <pre>. Only text, CDATA and element nodes produce output, so comments
    // vanish.
    void Node(xmlNode* n, bool pre) {
        for (; n; n = n->next) {
            if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
                const char* t = reinterpret_cast<const char*>(n->content);
                if (!t) continue;
                if (pre) Raw(t);
                else Words(collapse(t));
                continue;
            }
            if (n->type != XML_ELEMENT_NODE) continue;
            const std::string name = lower(n->name);
            if (name == "script" || name == "style" || name == "head" || name == "title") continue;
            if (name == "br") {
                Break();
                continue;
            }
            const bool block = isBlock(name);
            // <p> and <h1>..<h6> get a blank line before and after; other block elements just
            // start and end a line.
            if (name == "p" || (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6')) Paragraph();
            else if (block) Line();
            if (name == "li") Words("* ");
            // A cell that has any previous sibling node gets a tab, unless nothing has been
            // written on the line yet.
            if ((name == "td" || name == "th") && n->prev && !atLineStart_) text_ += '\t';
            if (name == "hr") Words("----------");
            Node(n->children, pre || name == "pre");
            // Cells do not end a line, so a row's cells stay together; the enclosing <tr> ends it.
            if (name == "p" || (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6')) Paragraph();
            else if (block && name != "td" && name != "th") Line();
        }
    }

    // The trailing loop removes every final space and '\n'. Then each '\n' becomes br_, so with
    // "\r\n" a text "a\nb" becomes "a\r\nb".
    std::string Result() {
        // No line break or space before the first words; one line break at most after the last.
        while (!text_.empty() && (text_.back() == ' ' || text_.back() == '\n')) text_.pop_back();
        std::string out;
        for (char c : text_) {
            if (c == '\n') out.append(br_);
            else out += c;
        }
        return out;
    }

private:
    // At the start of a line, leading spaces are dropped, so a collapsed " x" after a break writes
    // "x". Any text clears pendingBlank_, which allows the next paragraph's blank line.
    void Words(const std::string& w) {
        if (w.empty()) return;
        std::string_view v = w;
        if (atLineStart_) {
            while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
            if (v.empty()) return;
        }
        text_.append(v);
        atLineStart_ = false;
        pendingBlank_ = false;
    }
    // CR is dropped, so CR LF inside <pre> becomes a single '\n' that Result turns into br_.
    void Raw(const char* t) {
        for (const char* p = t; *p; ++p) {
            if (*p == '\r') continue;
            text_ += *p;
        }
        atLineStart_ = !text_.empty() && text_.back() == '\n';
    }
    // Spaces at the end of a line are trimmed before the break.
    void Break() {
        trimLineEnd();
        text_ += '\n';
        atLineStart_ = true;
    }
    // A break is added only if the line has content, so nested or adjacent blocks never leave
    // empty lines.
    void Line() {
        if (!atLineStart_ && !text_.empty()) Break();
    }
    // Adds at most one blank line until more text arrives. For example, "<p>a</p><p>b</p>" builds
    // "a\n\nb\n\n", which Result trims to "a\n\nb".
    void Paragraph() {
        Line();
        if (!text_.empty() && !pendingBlank_) {
            text_ += '\n';
            pendingBlank_ = true;
        }
    }
    void trimLineEnd() {
        while (!text_.empty() && text_.back() == ' ') text_.pop_back();
    }

    std::string br_;
    std::string text_;
    bool atLineStart_ = true;
    bool pendingBlank_ = true;  // no blank line before the first paragraph
};

// ---- reformatted HTML ------------------------------------------------------------------------


class HtmlWriter {
public:
    explicit HtmlWriter(std::string_view lineBreak) : br_(lineBreak) {}

    void Children(xmlNode* n, int depth) {
        for (; n; n = n->next) Node(n, depth);
    }

    // Every line, the last one included, is followed by br_.
    std::string Result() {
        flushLine();
        std::string out;
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            out += lines_[i];
            out += br_;
        }
        return out;
    }

private:
    void Node(xmlNode* n, int depth) {
        switch (n->type) {
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE: {
            // collapse returns "" for white-space-only text, so such nodes between tags write
            // nothing. Other text is escaped without touching quotes.
            const std::string t = collapse(n->content ? reinterpret_cast<const char*>(n->content) : "");
            if (t.empty() || t == " ") {
                if (!line_.empty() && t == " ") inlineText(" ", depth);
                return;
            }
            inlineText(HtmlEscape(t, false), depth);
            return;
        }
        case XML_COMMENT_NODE:
            flushLine();
            // The comment is written on a line of its own at the current depth, with its content
            // unchanged.
            lines_.push_back(indent(depth) + "<!--" + (n->content ? reinterpret_cast<const char*>(n->content) : "") + "-->");
            return;
        case XML_ELEMENT_NODE: break;
        default: return;
        }
        const std::string name = lower(n->name);
        const std::string open = "<" + name + attributes(n) + ">";
        // The whole element is written on a single line entry. Text children are kept raw in
        // script and style and escaped in pre and textarea. Element children such as <b> inside
        // <pre> are written by a separate writer at depth 0, with their trailing line break
        // removed.
        if (keepsContent(name)) {
            flushLine();
            std::string body;
            for (xmlNode* c = n->children; c; c = c->next) {
                if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) {
                    const char* t = reinterpret_cast<const char*>(c->content);
                    body += (name == "script" || name == "style") ? std::string(t ? t : "") : HtmlEscape(t ? t : "", false);
                } else if (c->type == XML_ELEMENT_NODE) {
                    HtmlWriter inner(br_);
                    inner.Node(c, 0);
                    std::string r = inner.Result();
                    while (!r.empty() && (r.back() == '\n' || r.back() == '\r')) r.pop_back();
                    body += r;
                }
            }
            lines_.push_back(indent(depth) + open + body + "</" + name + ">");
            return;
        }
        // An inline element is appended to the current line, so it stays in the flow of the text
        // around it.
        if (!isBlock(name)) {
            inlineText(open, depth);
            Children(n->children, depth);
            if (!isVoid(name)) inlineText("</" + name + ">", depth);
            return;
        }
        // Any inline text before a block is finished as its own line first.
        flushLine();
        if (isVoid(name)) {
            lines_.push_back(indent(depth) + open);
            return;
        }
        // A block holding only inline content stays on one line.
        bool onlyInline = true;
        // Any block, keepsContent or comment child forces the multi-line layout.
        for (xmlNode* c = n->children; c; c = c->next)
            if ((c->type == XML_ELEMENT_NODE && (isBlock(lower(c->name)) || keepsContent(lower(c->name)))) ||
                c->type == XML_COMMENT_NODE)
                onlyInline = false;
        if (onlyInline) {
            // For example, "<p>Hi <b>x</b></p>" stays on one line, and spaces before the closing
            // tag are trimmed.
            lineDepth_ = depth;
            line_ = open;
            Children(n->children, depth);
            trimRight(line_);
            line_ += "</" + name + ">";
            flushLine();
            return;
        }
        // Otherwise the open tag, the children one level deeper and the close tag each go on their
        // own lines.
        lines_.push_back(indent(depth) + open);
        Children(n->children, depth + 1);
        flushLine();
        lines_.push_back(indent(depth) + "</" + name + ">");
    }

    // Names are lower-cased. An attribute with no value is written as its bare name, and '"' in
    // values becomes &quot; because values are double-quoted.
    std::string attributes(xmlNode* n) {
        std::string out;
        for (xmlAttr* a = n->properties; a; a = a->next) {
            out += " " + lower(a->name);
            xmlChar* v = xmlNodeListGetString(n->doc, a->children, 1);
            if (v) {
                // xmlNodeListGetString re-escapes "&" and "<"; keep them, quote the rest.
                std::string value = reinterpret_cast<const char*>(v);
                xmlFree(v);
                std::string q;
                for (char c : value) q += c == '"' ? std::string("&quot;") : std::string(1, c);
                out += "=\"" + q + "\"";
            }
        }
        return out;
    }

    // The first piece on a line fixes that line's indent depth and loses its leading spaces; later
    // pieces are appended as they are.
    void inlineText(const std::string& t, int depth) {
        if (line_.empty()) {
            lineDepth_ = depth;
            std::string_view v = t;
            while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
            line_ = std::string(v);
            return;
        }
        line_ += t;
    }
    static void trimRight(std::string& s) {
        while (!s.empty() && s.back() == ' ') s.pop_back();
    }
    // Lines that are empty after trimming are not kept.
    void flushLine() {
        trimRight(line_);
        if (!line_.empty()) lines_.push_back(indent(lineDepth_) + line_);
        line_.clear();
    }
    static std::string indent(int depth) { return std::string(static_cast<std::size_t>(depth) * 2, ' '); }

    std::string br_;
    std::vector<std::string> lines_;
    std::string line_;
    int lineDepth_ = 0;
};

// Matches "<html" in any letter case, followed by the end of input or a character that is not
// alphanumeric. So "<HTML lang=x>" counts and "<htmlx>" does not. The i + 5 <= size bound keeps
// html[i + 4] inside the string.
bool mentionsHtmlElement(std::string_view html) {
    for (std::size_t i = 0; i + 5 <= html.size(); ++i)
        if (html[i] == '<' && (html[i + 1] | 0x20) == 'h' && (html[i + 2] | 0x20) == 't' && (html[i + 3] | 0x20) == 'm' &&
            (html[i + 4] | 0x20) == 'l' && (i + 5 == html.size() || !std::isalnum(static_cast<unsigned char>(html[i + 5]))))
            return true;
    return false;
}

}  // namespace

std::string HtmlToText(std::string_view html, std::string_view lineBreak) {
    DocPtr doc = parse(html);
    if (!doc) return {};
    TextWriter w(lineBreak);
    // The wrapping root is walked as well; as a block element it adds only line breaks, which
    // Result trims.
    w.Node(xmlDocGetRootElement(doc.get()), false);
    return w.Result();
}

std::string HtmlReformat(std::string_view html, std::string_view lineBreak) {
    DocPtr doc = parse(html);
    if (!doc) return {};
    xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root) return {};
    HtmlWriter w(lineBreak);
    // The root is the element we wrapped around the text: written only when the text had its own.
    if (mentionsHtmlElement(html)) w.Children(root, 0);
    else w.Children(root->children, 0);
    return w.Result();
}

// Works byte by byte; UTF-8 bytes of non-ASCII characters are all >= 0x80 and pass through
// unchanged. Single quotes are never escaped.
std::string HtmlEscape(std::string_view text, bool quotes) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"':
                if (quotes) out += "&quot;";
                else out += c;
                break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace penwick
