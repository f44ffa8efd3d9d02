#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "documents/uFoldRegions.h"
#include "documents/uFoldScanner.h"
#include "documents/uHighlighterTable.h"

namespace penwick {
void PrintTo(const TFoldRange& r, std::ostream* os) { *os << "(" << r.StartLine << "," << r.EndLine << ")"; }
}  // namespace penwick

using penwick::TFoldRange;
using penwick::TFoldRegions;
using penwick::TFoldResult;
using penwick::TFoldScanner;
using penwick::THighlighterTable;

namespace {

TFoldResult fold(const std::string& language, const std::string& text) {
    TFoldRegions regions;
    penwick::LoadFoldRegions(regions, language);
    return TFoldScanner(regions).Scan(text);
}

std::string withBreaks(const std::string& text, const std::string& br) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += br;
        else out += c;
    }
    return out;
}

using Ranges = std::vector<TFoldRange>;

}  // namespace

TEST(HighlighterFolding, Pascal) {
    const std::string text =
        "program P;\n"            // 0
        "Begin\n"                 // 1
        "  try\n"                 // 2
        "    x := 'end'; { end }\n"  // 3
        "  finally\n"             // 4
        "    y; // end\n"         // 5
        "  end;\n"                // 6
        "  CASE a of\n"           // 7
        "    1: ;\n"              // 8
        "  end;\n"                // 9
        "  repeat\n"              // 10
        "    (* until\n"          // 11
        "    *) blending;\n"      // 12
        "  until done;\n"         // 13
        "end.\n";                 // 14
    const auto r = fold("Pascal File", text);
    EXPECT_EQ(r.Ranges, (Ranges{{1, 14}, {2, 6}, {7, 9}, {10, 13}}));
    EXPECT_EQ(r.LineCount, 16);
    EXPECT_EQ(r.Levels, (std::vector<int>{0, 0, 1, 2, 2, 2, 1, 1, 2, 1, 1, 2, 2, 1, 0, 0}));
    EXPECT_EQ(r.Headers[1], 1);
    EXPECT_EQ(r.Headers[2], 1);
    EXPECT_EQ(r.Headers[3], 0);
}

TEST(HighlighterFolding, CppInAllLineBreakStyles) {
    const std::string text =
        "#include <x>\n"                       // 0
        "/* header\n"                          // 1
        "   comment { */\n"                    // 2
        "int f(int a) {\n"                     // 3
        "  const char* s = \"{ \\\" {\";\n"    // 4
        "  char c = '{';   // } not counted\n" // 5
        "  switch (a) {\n"                     // 6
        "    case 1:\n"                        // 7
        "      g(breakfast, mycase);\n"        // 8
        "      break;\n"                       // 9
        "    default: {\n"                     // 10
        "      h();\n"                         // 11
        "    }\n"                              // 12
        "  }\n"                                // 13
        "  if (a) {\n"                         // 14
        "  } else {\n"                         // 15
        "  }\n"                                // 16
        "  return 0; }";                       // 17
    const Ranges expected{{1, 2}, {3, 17}, {6, 13}, {7, 9}, {10, 12}, {14, 15}, {15, 16}};
    for (const char* br : {"\n", "\r\n", "\r"}) {
        const auto r = fold("C++ File", withBreaks(text, br));
        EXPECT_EQ(r.Ranges, expected) << "break " << (br[0] == '\r' ? (br[1] ? "CRLF" : "CR") : "LF");
        EXPECT_EQ(r.LineCount, 18);
        // "} else {" stays at the level of the function body and heads the else block
        EXPECT_EQ(r.Levels[15], 1);
        EXPECT_EQ(r.Headers[15], 1);
        EXPECT_EQ(r.Levels[11], 3);
    }
    // the same regions serve Java; C# adds #region
    EXPECT_EQ(fold("Java File", text).Ranges, expected);
    EXPECT_EQ(fold("C# File", "#region A\nclass X {\n}\n#endregion\n").Ranges, (Ranges{{0, 3}, {1, 2}}));
    EXPECT_EQ(fold("C++ File", "#region A\n#endregion\n").Ranges, Ranges{});
}

TEST(HighlighterFolding, UnbalancedBlocksAreDropped) {
    // an unclosed "case" inside a block must not swallow the block's closing
    EXPECT_EQ(fold("C++ File", "{\ncase 1:\nreturn;\n}\n").Ranges, (Ranges{{0, 3}}));
    // stray closings and openings left at the end fold nothing
    EXPECT_EQ(fold("C++ File", "}\n}\n{\n{\n").Ranges, Ranges{});
    EXPECT_EQ(fold("C++ File", "/* never\nclosed\n").Ranges, Ranges{});
    // a "break" inside the braces of a case cannot reach past them to close the case
    const std::string block =
        "switch (m) {\n"    // 0
        "case 2: {\n"       // 1
        "  f();\n"          // 2
        "  break;\n"        // 3
        "}\n"               // 4
        "default:\n"        // 5
        "  break;\n"        // 6
        "}\n";              // 7
    EXPECT_EQ(fold("C++ File", block).Ranges, (Ranges{{0, 7}, {1, 6}, {1, 4}}));
}

TEST(HighlighterFolding, Html) {
    const std::string text =
        "<html>\n"                                    // 0
        "<head><title>t</title></head>\n"            // 1
        "<body>\n"                                    // 2
        "<!-- <div>\n"                                // 3
        "-->\n"                                       // 4
        "<DIV class=\"a\">\n"                         // 5
        "<p>Don't fold <div> here\n"                  // 6
        "</p>\n"                                      // 7
        "<pre>x\n"                                    // 8
        "</pre>\n"                                    // 9
        "<script type=\"text/javascript\">\n"         // 10
        "function f() {\n"                            // 11
        "  var s = \"</div>\"; // }\n"                // 12
        "}\n"                                         // 13
        "</script>\n"                                 // 14
        "</div>\n"                                    // 15
        "</body>\n"                                   // 16
        "</html>\n";                                  // 17
    const auto r = fold("HTML Document", text);
    EXPECT_EQ(r.Ranges, (Ranges{{0, 17}, {2, 16}, {5, 15}, {6, 7}, {8, 9}, {10, 14}, {11, 13}}));
    // a script left without its closing brace ends with its tag; the brace is dropped
    EXPECT_EQ(fold("HTML Document", "<script>\nif (a) {\n</script>\n").Ranges, (Ranges{{0, 2}}));
    // tags mind no case, also where a script ends
    EXPECT_EQ(fold("HTML Document", "<SCRIPT>\nif (a) {\n}\n</Script>\n<P>\n</p>\n").Ranges,
              (Ranges{{0, 3}, {1, 2}, {4, 5}}));
    // "<p" is a whole word: "<param" and "<pre" are not paragraphs
    EXPECT_EQ(fold("HTML Document", "<param>\n</p>\n").Ranges, Ranges{});
}

TEST(HighlighterFolding, PhpCodeInsideHtml) {
    const std::string text =
        "<div>\n"             // 0
        "<?php\n"             // 1
        "if ($a) {\n"         // 2
        "  echo \"}\"; # }\n" // 3
        "}\n"                 // 4
        "?>\n"                // 5
        "</div>\n";           // 6
    EXPECT_EQ(fold("PHP File", text).Ranges, (Ranges{{0, 6}, {1, 5}, {2, 4}}));
}

TEST(HighlighterFolding, KeywordLanguages) {
    // Visual Basic: two-word closings win over their first word; "rem" only as a word
    const std::string vb =
        "Sub Main()\n"          // 0
        "  If premium Then\n"   // 1
        "    x = 1\n"           // 2
        "  End  If\n"           // 3
        "  rem End Sub\n"       // 4
        "End Sub\n";            // 5
    EXPECT_EQ(fold("Visual Basic File", vb).Ranges, (Ranges{{0, 5}, {1, 3}}));
    EXPECT_EQ(fold("Foxpro File", "DO CASE\nENDCASE\n").Ranges, (Ranges{{0, 1}}));
    EXPECT_EQ(fold("TeX File", "\\begin{a}\n\\endinput\n\\end{a}\n").Ranges, (Ranges{{0, 2}}));
    EXPECT_EQ(fold("AWK File", "BEGIN {\n}\nbegin\nend\n").Ranges, Ranges{});  // braces are no region here
    EXPECT_EQ(fold("AWK File", "BEGIN\n\"END\"\nEND\n").Ranges, (Ranges{{0, 2}}));
    EXPECT_EQ(fold("Text File", "(\n[\n]\n)\n").Ranges, (Ranges{{0, 3}, {1, 2}}));
    EXPECT_EQ(fold("Python File", "{\n}\n").Ranges, Ranges{});  // no regions
}

TEST(HighlighterFolding, RegionsFollowThePositionName) {
    THighlighterTable t;
    t.StartUp("0-", {});  // positions shift; the regions go with the name
    TFoldRegions regions;
    t.LoadFoldRegions(regions, t.PositionByName("Pascal File"));
    ASSERT_EQ(regions.Regions.size(), 4u);
    EXPECT_EQ(regions.Regions[3].Open, "repeat");
    t.LoadFoldRegions(regions, t.PositionByName("SQL File"));
    EXPECT_TRUE(regions.Empty());
    EXPECT_TRUE(regions.Skips.empty());
}

// A scan fed line-aligned slices (as the view hands them over, at most a slice at a time) folds
// exactly as a scan of the whole text, whatever the slice size: comments, strings and inner
// languages may run across slice ends, and a "\r\n" may be split between two slices.
TEST(HighlighterFolding, SlicesFoldAsTheWhole) {
    const std::string cpp =
        "#include <x>\n/* a comment\n   { not a block }\n*/\nint f() {\n  const char* s = \"{ \\\n }\";\n"
        "  switch (x) {\n  case 1:\n    g();\n    break;\n  }\n}\n";
    const std::string html =
        "<html>\n<head>\n<script>\nfunction f() {\n  // </script> ends it\n}\n</script>\n<!-- a\ncomment -->\n"
        "<table>\n<tr>\n<td>x</td>\n</tr>\n</table>\n</html>\n";
    struct Case {
        const char* Language;
        std::string Text;
    };
    for (const Case& c : {Case{"C++ File", cpp}, Case{"HTML Document", html}, Case{"Pascal File", "begin\n{ c\n}\nend\n"}}) {
        for (const std::string& br : {std::string("\n"), std::string("\r\n"), std::string("\r")}) {
            std::string text;
            for (int k = 0; k < 20; ++k) text += withBreaks(c.Text, br);
            TFoldRegions regions;
            penwick::LoadFoldRegions(regions, c.Language);
            const TFoldScanner scanner(regions);
            const TFoldResult whole = scanner.Scan(text);
            ASSERT_FALSE(whole.Ranges.empty()) << c.Language;
            for (std::size_t size : {std::size_t(1), std::size_t(7), std::size_t(64), std::size_t(1000)}) {
                SCOPED_TRACE(std::string(c.Language) + ", slices of about " + std::to_string(size));
                TFoldScanner::Run run(scanner);
                std::size_t at = 0;
                while (at < text.size()) {
                    // Cut after the first line break at or past the size (a break's own "\r" or
                    // "\n" may end the slice, splitting a "\r\n").
                    std::size_t end = std::min(text.size(), at + size);
                    while (end < text.size() && text[end - 1] != '\n' && text[end - 1] != '\r') ++end;
                    run.Feed(std::string_view(text).substr(at, end - at));
                    at = end;
                }
                const TFoldResult sliced = run.Finish();
                EXPECT_EQ(sliced.LineCount, whole.LineCount);
                EXPECT_EQ(sliced.Ranges, whole.Ranges);
                EXPECT_EQ(sliced.Levels, whole.Levels);
                EXPECT_EQ(sliced.Headers, whole.Headers);
            }
        }
    }
}

// ---- folds kept through edits -----------------------------------------------------------------

namespace {

// A text with its folds kept by a tracker, edited as the editor is: each edit is told as the lines
// it replaced, then the tracker rescans from where it asks, a slice at a time.
class EditedText {
public:
    EditedText(const std::string& language, std::string text) : text_(std::move(text)) {
        TFoldRegions regions;
        penwick::LoadFoldRegions(regions, language);
        scanner_ = std::make_shared<const TFoldScanner>(regions);
        tracker_ = std::make_unique<penwick::TFoldTracker>(scanner_);
        Rescan();
    }
    void Replace(std::size_t at, std::size_t length, const std::string& with) {
        const int line = lineOf(at);
        const int removed = breaks(text_.substr(at, length));
        text_.replace(at, length, with);
        tracker_->Edited(line, removed, breaks(with));
    }
    // Feeds the tracker slices of about `slice` bytes from the line it asks for.
    void Rescan(std::size_t slice = 4096) {
        std::size_t at = lineStart(tracker_->Begin());
        for (;;) {
            std::size_t end = std::min(text_.size(), at + slice);
            while (end < text_.size() && text_[end - 1] != '\n') ++end;
            const bool last = end >= text_.size();
            if (tracker_->Feed(std::string_view(text_).substr(at, end - at), last)) break;
            at = end;
        }
    }
    void ExpectAsWholeScan() const {
        const TFoldResult whole = scanner_->Scan(text_);
        const TFoldResult kept = tracker_->Result();
        ASSERT_EQ(kept.LineCount, whole.LineCount);
        EXPECT_EQ(kept.Ranges, whole.Ranges);
        EXPECT_EQ(kept.Levels, whole.Levels);
        EXPECT_EQ(kept.Headers, whole.Headers);
    }
    std::size_t Find(const std::string& what, std::size_t from = 0) const {
        const std::size_t at = text_.find(what, from);
        EXPECT_NE(at, std::string::npos) << what;
        return at;
    }
    std::size_t LineStart(int line) const { return lineStart(line); }
    const std::string& Text() const { return text_; }
    penwick::TFoldTracker& Tracker() { return *tracker_; }

private:
    static int breaks(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }
    int lineOf(std::size_t at) const { return breaks(text_.substr(0, at)); }
    std::size_t lineStart(int line) const {
        std::size_t at = 0;
        for (int l = 0; l < line; ++l) at = text_.find('\n', at) + 1;
        return at;
    }
    std::string text_;
    std::shared_ptr<const TFoldScanner> scanner_;
    std::unique_ptr<penwick::TFoldTracker> tracker_;
};

// About 4,000 lines of C++: functions with nested blocks, comments and strings.
std::string largeCpp() {
    std::string text;
    for (int k = 0; k < 300; ++k) {
        text += "// function " + std::to_string(k) + "\nint f" + std::to_string(k) + "(int x) {\n";
        text += "  /* a comment\n     over lines { } */\n  if (x) {\n    g(\"{\");\n  } else {\n    h();\n  }\n";
        text += "  for (;;) {\n    break;\n  }\n}\n";
    }
    return text;
}

}  // namespace

// Edits that open or close blocks and comments change the folds below them: after each, the
// kept folds equal a whole scan of the new text.
TEST(FoldTracker, EditsFoldAsAWholeScan) {
    EditedText t("C++ File", largeCpp());
    t.ExpectAsWholeScan();
    struct Edit {
        const char* Name;
        std::function<void(EditedText&)> Apply;
    };
    const Edit edits[] = {
        {"a block opened near the top", [](EditedText& e) { e.Replace(e.Find("int f3("), 0, "namespace n {\n"); }},
        {"a closing brace deleted", [](EditedText& e) { e.Replace(e.Find("}\n", e.Find("int f10(")), 1, ""); }},
        {"a comment opened at the start", [](EditedText& e) { e.Replace(0, 0, "/*"); }},
        {"the comment closed again lower down", [](EditedText& e) { e.Replace(e.Find("int f100("), 0, "*/"); }},
        {"lines across blocks deleted", [](EditedText& e) {
             const std::size_t a = e.Find("if (x)", e.Find("int f50(")), b = e.Find("for", e.Find("int f52("));
             e.Replace(a, b - a, "");
         }},
        {"lines pasted in the middle", [](EditedText& e) { e.Replace(e.Find("int f200("), 0, "void p() {\n  {\n}\n"); }},
        {"the last line edited", [](EditedText& e) { e.Replace(e.Text().size(), 0, "int tail() {\n  x;\n"); }},
        {"everything deleted", [](EditedText& e) { e.Replace(0, e.Text().size(), ""); }},
        {"a text pasted into the empty page", [](EditedText& e) { e.Replace(0, 0, largeCpp()); }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.Name);
        edit.Apply(t);
        t.Rescan();
        t.ExpectAsWholeScan();
    }
}

// A keystroke that changes no block rescans only the stretch between two noted states, wherever
// it lands; one that changes the blocks below reads on until they agree again.
TEST(FoldTracker, AnEditThatChangesNoBlockRescansLocally) {
    EditedText t("C++ File", largeCpp());
    const long local = 2 * penwick::TFoldTracker::kCheckpointLines + 2;
    for (const std::size_t at : {std::size_t(0), t.Find("h();", t.Find("int f150(")), t.Text().size() - 2}) {
        SCOPED_TRACE(at);
        t.Replace(at, 0, "x");
        t.Rescan();
        EXPECT_LE(t.Tracker().LinesVisited(), local);
        t.ExpectAsWholeScan();
        // Enter: one line more, the folds below move down.
        t.Replace(at, 0, "\n");
        t.Rescan();
        EXPECT_LE(t.Tracker().LinesVisited(), local);
        t.ExpectAsWholeScan();
    }
    // A new block pasted in reads on only until the old states come back.
    const std::size_t at = t.Find("h();", t.Find("int f20("));
    t.Replace(at, 4, "{\n    h();\n    }");
    t.Rescan();
    t.ExpectAsWholeScan();
    EXPECT_LE(t.Tracker().LinesVisited(), local + 2);
    // An unclosed block opened near the top changes every level below.
    t.Replace(t.Find("int f1("), 0, "{\n");
    t.Rescan();
    t.ExpectAsWholeScan();
    EXPECT_GT(t.Tracker().LinesVisited(), t.Tracker().LineCount() / 2);
}

// Edits made while a rescan is under way drop it, and several edits before a rescan are served by
// one; random edits of the characters that matter never leave the folds out of step.
TEST(FoldTracker, EditsDuringAndBetweenRescans) {
    EditedText t("C++ File", largeCpp());
    t.Replace(t.Find("int f30("), 0, "{");
    const int from = t.Tracker().Begin();
    std::size_t at = t.LineStart(from);
    std::size_t end = t.Text().find('\n', at + 10) + 1;
    EXPECT_FALSE(t.Tracker().Feed(std::string_view(t.Text()).substr(at, end - at), false));
    t.Replace(t.Find("int f2("), 0, "}\n");
    EXPECT_FALSE(t.Tracker().Scanning());
    t.Replace(t.Find("h();", t.Find("int f200(")), 4, "");
    t.Rescan(100);
    t.ExpectAsWholeScan();

    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    const std::string pieces[] = {"{", "}", "\n", "/*", "*/", "\"", "x", "{\n}\n", "//"};
    for (int k = 0; k < 300; ++k) {
        SCOPED_TRACE(k);
        const int edits = 1 + static_cast<int>(next(3));
        for (int e = 0; e < edits; ++e) {
            const std::size_t pos = t.Text().empty() ? 0 : next(static_cast<std::uint32_t>(t.Text().size()));
            if (next(3) == 0) t.Replace(pos, std::min<std::size_t>(next(40), t.Text().size() - pos), "");
            else t.Replace(pos, 0, pieces[next(9)]);
        }
        t.Rescan(next(2) ? 4096 : 64);
        t.ExpectAsWholeScan();
        if (::testing::Test::HasFailure()) break;
    }
}
