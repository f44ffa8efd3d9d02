// The printed page: margins, header and footer lines and macros, tabs (layout rules), and
// `penwick --print-to-pdf` and `/p` read back from the PDF they write.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "TempProfile.h"
#include "config/uPrintOptions.h"
#include "editing/uRtfReader.h"
#include "printing/uPrintLayout.h"

using namespace penwick;

// ---- layout rules ------------------------------------------------------------------------------

TEST(PrintMacros, ExpandedWithoutRegardToCaseAndOthersKept) {
    // The values fill, in order, page number, page count, time, date and title, as the expansions
    // below show.
    const TPrintMacroValues v{3, 12, "10:11:12", "01/02/2025", "*notes.txt"};
    const struct {
        const char* In;
        const char* Out;
    } cases[] = {
        {"$PAGENUM$ / $PAGECOUNT$", "3 / 12"},
        {"$pagenum$/$PageCount$", "3/12"},
        {"$TITLE$ $DATE$ $TIME$", "*notes.txt 01/02/2025 10:11:12"},
        {"$$PAGENUM$$", "$3$"},
        {"$PAGE$ $UNKNOWN$ 100$", "$PAGE$ $UNKNOWN$ 100$"},
        {"$PAGENUM", "$PAGENUM"},
        {"", ""},
    };
    // Macro names match in any case. A dollar sign that is not part of a complete known macro is
    // copied, so $$PAGENUM$$ keeps one dollar on each side and an unclosed $PAGENUM stays as
    // written.
    for (const auto& c : cases) EXPECT_EQ(ExpandPrintMacros(c.In, v), c.Out) << c.In;
}

TEST(PrintHeaderFooter, RichTextLinesKeepTheirLookAndPlainTextIsTakenLineByLine) {
    // Each \par ends a line; \b sets bold and \fs gives half points, so fs28 is size 14. The group
    // closing after the first line's text ends the bold, so the second line is plain italic.
    auto lines = HeaderFooterLines("{\\rtf1\\ansi {\\b\\fs28 First $TITLE$}\\par \\i second\\par}");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].Text, "First $TITLE$");
    EXPECT_TRUE(lines[0].Bold);
    EXPECT_EQ(lines[0].Size, 14);
    EXPECT_EQ(lines[1].Text, "second");
    EXPECT_FALSE(lines[1].Bold);
    EXPECT_TRUE(lines[1].Italic);
    EXPECT_EQ(lines[1].Size, 10);  // no size named: the default

    // Plain text splits on CR LF or LF with no styling; empty text and an RTF document with no
    // characters both give no lines.
    lines = HeaderFooterLines("one\r\ntwo\nthree");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].Text, "three");
    EXPECT_FALSE(lines[0].Bold);
    EXPECT_TRUE(HeaderFooterLines("").empty());
    EXPECT_TRUE(HeaderFooterLines("{\\rtf1 }").empty());

    // The reader passes the size of each run on.
    const auto pieces = ReadRtf("{\\rtf1 a{\\fs40 b}c}");
    // ReadRtf splits the text into runs at group boundaries; a run with no size named carries 0
    // half points, which is the case where a line gets the default size of 10.
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].HalfPoints, 0);
    EXPECT_EQ(pieces[1].HalfPoints, 40);
    EXPECT_EQ(pieces[2].HalfPoints, 0);
}

TEST(PrintHeaderFooter, StoredPartsReadBackLineForLineWithTheirLook) {
    // Each case is written as stored RTF and read back. The text must survive braces and
    // backslashes, non-ASCII characters, and empty lines in the middle and at the end; an empty
    // list gives an empty string.
    const std::vector<THeaderFooterLine> cases[] = {
        {},
        {{"Page $PAGENUM$ / $PAGECOUNT$", true, false, false, 14}},
        {{"{braces} and \\back\\slashes", false, true, true, 8},
         {"", false, false, false, 10},  // an empty line between two is kept
         {"Grüße, 世界 😀", true, true, false, 22}},
        {{"last line", false, false, false, 10}, {"", false, false, false, 10}, {"x", false, false, true, 9}},
    };
    for (const auto& lines : cases) {
        const std::string stored = HeaderFooterRtf(lines);
        EXPECT_EQ(stored.empty(), lines.empty());
        const auto back = HeaderFooterLines(stored);
        ASSERT_EQ(back.size(), lines.size()) << stored;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(back[i].Text, lines[i].Text) << stored;
            if (lines[i].Text.empty()) continue;  // an empty line has no look to keep
            EXPECT_EQ(back[i].Bold, lines[i].Bold) << i;
            EXPECT_EQ(back[i].Italic, lines[i].Italic) << i;
            EXPECT_EQ(back[i].Underline, lines[i].Underline) << i;
            EXPECT_EQ(back[i].Size, lines[i].Size) << i;
        }
    }
}

// A tab becomes exactly the tab width in blanks, not blanks up to the next stop, so abc followed
// by a tab at width 8 gives eight blanks; a width of 0 removes tabs.
TEST(PrintText, EachTabIsTabWidthBlanksWhereverItStands) {
    EXPECT_EQ(ExpandTabsForPrint("\ta\tbc\t", 4), "    a    bc    ");
    EXPECT_EQ(ExpandTabsForPrint("abc\t", 8), "abc        ");
    EXPECT_EQ(ExpandTabsForPrint("x\ty", 0), "xy");
}

// PrintMarginsMm converts the margins to millimetres; the defaults give 25, 15 and 15 mm in every
// unit, and one inch gives 25.4 mm.
TEST(PrintMargins, TheFourUnitsGiveTheSameMillimetres) {
    TPrintOptions o;
    const TPrintMarginsMm mm = PrintMarginsMm(o);
    EXPECT_DOUBLE_EQ(mm.Left, 25);
    EXPECT_DOUBLE_EQ(mm.Internal, 0.5);
    for (auto unit : {TUnitSystem::Centimeters, TUnitSystem::Inches, TUnitSystem::Thousandths}) {
        o.SetUnitSystem(unit);
        const TPrintMarginsMm m = PrintMarginsMm(o);
        EXPECT_NEAR(m.Left, 25, 1e-9);
        EXPECT_NEAR(m.Right, 15, 1e-9);
        EXPECT_NEAR(m.Header, 15, 1e-9);
    }
    o.SetUnitSystem(TUnitSystem::Inches);
    o.SetLeft(1);
    EXPECT_NEAR(PrintMarginsMm(o).Left, 25.4, 1e-9);
}

// PrintBodyMm takes margins, mirror flag, page number and page size in mm. On odd pages left is
// the margin plus the gutter, 30 + 5 = 35, and right is 210 - 10 = 200. On even mirrored pages the
// sides swap and the gutter moves right, giving 10 and 210 - 35 = 175, so the width stays 165;
// without mirroring, page 2 is laid out like page 1.
TEST(PrintMargins, GutterAndMirroredMarginsSwapOnEvenPages) {
    TPrintMarginsMm m;
    m.Left = 30, m.Right = 10, m.Top = 20, m.Bottom = 15, m.Gutter = 5;
    const TPrintBodyMm odd = PrintBodyMm(m, true, 1, 210, 297);
    EXPECT_DOUBLE_EQ(odd.Left, 35);
    EXPECT_DOUBLE_EQ(odd.Right, 200);
    EXPECT_DOUBLE_EQ(odd.Top, 20);
    EXPECT_DOUBLE_EQ(odd.Bottom, 282);
    const TPrintBodyMm even = PrintBodyMm(m, true, 2, 210, 297);
    EXPECT_DOUBLE_EQ(even.Left, 10);
    EXPECT_DOUBLE_EQ(even.Right, 175);
    EXPECT_DOUBLE_EQ(even.Right - even.Left, odd.Right - odd.Left);
    const TPrintBodyMm plain = PrintBodyMm(m, false, 2, 210, 297);
    EXPECT_DOUBLE_EQ(plain.Left, 35);
}

// CheckPrintMargins returns an empty string when it accepts the margins, otherwise a reason.
// Exactly 10 mm of printable width passes and 9.5 mm fails: 210 - 100 - 100 = 10 and 210 - 100 -
// 100.5 = 9.5. A 180 mm gutter with the default 25 and 15 mm margins leaves -10 mm, and 8 inches
// is 203.2 mm of left margin.
TEST(PrintMargins, NegativeOrTooWideMarginsAreRefused) {
    struct Case {
        const char* Name;
        void (*Set)(TPrintOptions&);
        const char* Expected;  // part of the reason; "" accepted
    };
    const Case cases[] = {
        {"defaults", [](TPrintOptions&) {}, ""},
        {"negative left", [](TPrintOptions& o) { o.SetLeft(-1); }, "left margin is negative"},
        {"negative gutter", [](TPrintOptions& o) { o.SetGutter(-0.1); }, "gutter"},
        {"width just under 1 cm", [](TPrintOptions& o) { o.SetLeft(100); o.SetRight(100.5); }, "printable width"},
        {"width of 1 cm", [](TPrintOptions& o) { o.SetLeft(100); o.SetRight(100); }, ""},
        {"gutter eats the width", [](TPrintOptions& o) { o.SetGutter(180); }, "printable width"},
        {"height", [](TPrintOptions& o) { o.SetTop(150); o.SetBottom(140); }, "printable height"},
        {"inches", [](TPrintOptions& o) { o.SetUnitSystem(TUnitSystem::Inches); o.SetLeft(8); }, "printable width"},
    };
    for (const Case& c : cases) {
        TPrintOptions o;
        c.Set(o);
        const std::string why = CheckPrintMargins(o, 210, 297);
        // An empty Expected means the margins must be accepted; otherwise the reason only has to
        // contain that text.
        if (*c.Expected == 0) EXPECT_EQ(why, "") << c.Name;
        else EXPECT_NE(why.find(c.Expected), std::string::npos) << c.Name << ": " << why;
    }
}

// Paper size starts empty, and paper size and orientation both come back through the store; the
// locale's paper must be one of the two named sizes.
TEST(PrintOptionsStore, PaperAndOrientationAreKept) {
    TPrintOptions o;
    EXPECT_EQ(o.PaperSize(), "");
    o.SetPaperSize("Letter");
    o.SetOrientation(1);
    o.Save();
    TPrintOptions back;
    back.Load();
    EXPECT_EQ(back.PaperSize(), "Letter");
    EXPECT_EQ(back.Orientation(), 1);
    EXPECT_TRUE(LocalePaperSize() == "A4" || LocalePaperSize() == "Letter");
}

// ---- the PDF written from the command line ---------------------------------------------------

namespace {

struct RunResult {
    int Status;
    std::string Out, Err;
};

// Runs a shell command with its standard output and error sent to files in a temporary folder;
// WEXITSTATUS turns the system() status into the exit code returned with both texts.
RunResult run(const std::string& command) {
    test::TempDir dir;
    const std::string cmd = command + " >" + dir.File("out") + " 2>" + dir.File("err");
    const int status = std::system(cmd.c_str());
    return {WEXITSTATUS(status), test::ReadAll(dir.File("out")), test::ReadAll(dir.File("err"))};
}

// Single quotes keep a path with spaces as one shell word.
std::string quoted(const std::string& s) { return "'" + s + "'"; }

RunResult printToPdf(const std::string& pdf, const std::string& file) {
    return run(std::string(PENWICK_EXE) + " --print-to-pdf " + quoted(pdf) + " " + quoted(file));
}

// Takes the page count from pdfinfo's Pages line, or -1 when that line is missing.
int pageCount(const std::string& pdf) {
    const RunResult r = run("pdfinfo " + quoted(pdf));
    std::smatch m;
    if (!std::regex_search(r.Out, m, std::regex("Pages:\\s+(\\d+)"))) return -1;
    return std::stoi(m[1]);
}

// The text of each page, laid out as printed.
std::vector<std::string> pagesOf(const std::string& pdf) {
    // pdftotext ends each page with a form feed, so each page is the text between form feeds; text
    // after the last form feed is not returned as a page.
    const std::string text = run("pdftotext -layout " + quoted(pdf) + " -").Out;
    std::vector<std::string> pages;
    std::size_t start = 0;
    for (std::size_t ff; (ff = text.find('\f', start)) != std::string::npos; start = ff + 1)
        pages.push_back(text.substr(start, ff - start));
    return pages;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// The left edge (points) of the first word equal to `word` on page 1.
double leftOfWord(const std::string& pdf, const std::string& word) {
    // With -bbox, pdftotext writes each word as an element with its box; the regex takes xMin from
    // the first element whose text is exactly word, or gives -1. word goes into the pattern
    // unescaped.
    const std::string html = run("pdftotext -bbox -f 1 -l 1 " + quoted(pdf) + " -").Out;
    std::smatch m;
    if (!std::regex_search(html, m, std::regex("xMin=\"([0-9.]+)\"[^>]*>" + word + "<"))) return -1;
    return std::stod(m[1]);
}

// Line i reads "row" plus i, then text, so a printed line can be matched to its place: numbered(2,
// "x") gives "row1 x\nrow2 x\n".
std::string numbered(int count, const std::string& text) {
    std::string s;
    for (int i = 1; i <= count; ++i) s += "row" + std::to_string(i) + " " + text + "\n";
    return s;
}

}  // namespace

// The options reach the separate printing process only through the store, so they are saved before
// it runs: line numbers on, a bold title macro centred in the header and the page macros on the
// right of the footer.
TEST(PrintToPdf, AThousandLinesPageByPageWithHeaderAndFooterMacros) {
    test::TempDir dir;
    test::WriteAll(dir.File("long.txt"), numbered(1000, "text"));
    TPrintOptions o;
    o.SetLineNumbers(true);
    o.HeaderFrame().Center = "{\\rtf1 {\\b $title$}\\par}";
    o.FooterFrame().Right = "$PAGENUM$ / $PAGECOUNT$";
    o.Save();
    const RunResult r = printToPdf(dir.File("out.pdf"), dir.File("long.txt"));
    ASSERT_EQ(r.Status, 0) << r.Err;
    // No diagnostic may be printed, even with an exit status of 0.
    EXPECT_EQ(r.Err.find("penwick:"), std::string::npos) << r.Err;
    const int pages = pageCount(dir.File("out.pdf"));
    const auto texts = pagesOf(dir.File("out.pdf"));
    ASSERT_EQ(int(texts.size()), pages);
    // Every line once, in order, with its number; every page but the last equally full.
    int expected = 1, perPage = -1;
    for (int p = 0; p < pages; ++p) {
        int onPage = 0;
        for (const std::string& line : linesOf(texts[std::size_t(p)])) {
            std::smatch m;
            // Only body lines match: the printed line number, then the row number, and both must
            // equal the running count, so a line lost, repeated or reordered across pages fails.
            if (!std::regex_search(line, m, std::regex("^\\s*(\\d+)\\s+row(\\d+) text"))) continue;
            EXPECT_EQ(std::stoi(m[1]), expected);
            EXPECT_EQ(std::stoi(m[2]), expected);
            ++expected;
            ++onPage;
        }
        // The first page sets the count per page; each middle page must equal it, and the last may
        // hold fewer.
        if (p == 0) perPage = onPage;
        else if (p < pages - 1) EXPECT_EQ(onPage, perPage) << "page " << p + 1;
        // The header's title macro expands to the file name on every page, and the footer shows "n
        // / total".
        EXPECT_NE(texts[std::size_t(p)].find("long.txt"), std::string::npos) << "page " << p + 1;
        EXPECT_NE(texts[std::size_t(p)].find(std::to_string(p + 1) + " / " + std::to_string(pages)), std::string::npos)
            << "page " << p + 1;
    }
    EXPECT_EQ(expected, 1001);
    // A 10-point line on the 247 mm of an A4 page at the default margins.
    EXPECT_GE(perPage, 45);
    EXPECT_LE(perPage, 75);
    // All pages but the last are full, so the page count is 1000 divided by perPage, rounded up:
    // 60 per page would give 17.
    EXPECT_EQ(pages, (1000 + perPage - 1) / perPage);
}

// Line numbers and their margin placement are switched together; the row text prints either way,
// and the number 17 before row17 appears only when numbers are on.
TEST(PrintToPdf, LineNumbersOnlyWhenAsked) {
    test::TempDir dir;
    test::WriteAll(dir.File("a.txt"), numbered(30, "word"));
    for (bool numbers : {false, true}) {
        TPrintOptions o;
        o.SetLineNumbers(numbers);
        o.SetLineNumbersInMargin(numbers);
        o.Save();
        ASSERT_EQ(printToPdf(dir.File("a.pdf"), dir.File("a.txt")).Status, 0);
        const std::string text = pagesOf(dir.File("a.pdf")).at(0);
        EXPECT_EQ(std::regex_search(text, std::regex("(^|\\n)\\s*17\\s+row17 word")), numbers) << text;
        EXPECT_NE(text.find("row17 word"), std::string::npos);
    }
}

// One 400-character word sits between start and the marker. When wrapped, every q and the marker
// print; when cut, the line stops at the page width, so fewer than 200 q's show and the marker is
// lost, while the next line still prints.
TEST(PrintToPdf, LongLinesWrapOrAreCut) {
    test::TempDir dir;
    test::WriteAll(dir.File("wide.txt"), "start " + std::string(400, 'q') + " TAILMARK\nnext line\n");
    for (bool wrap : {true, false}) {
        TPrintOptions o;
        o.SetWrap(wrap);
        o.Save();
        ASSERT_EQ(printToPdf(dir.File("w.pdf"), dir.File("wide.txt")).Status, 0);
        const std::string text = pagesOf(dir.File("w.pdf")).at(0);
        EXPECT_EQ(text.find("TAILMARK") != std::string::npos, wrap) << text;
        // Every q prints when wrapped; cut, one line's worth.
        const auto xs = std::count(text.begin(), text.end(), 'q');
        if (wrap) EXPECT_EQ(xs, 400);
        else EXPECT_LT(xs, 200);
        EXPECT_NE(text.find("next line"), std::string::npos);
    }
}

TEST(PrintToPdf, EveryUnitPutsTheTextAtTheSameMargin) {
    test::TempDir dir;
    test::WriteAll(dir.File("m.txt"), "Marker here\n");
    const struct {
        TUnitSystem Unit;
        double Left;
    } same[] = {{TUnitSystem::Millimeters, 40}, {TUnitSystem::Centimeters, 4},
                {TUnitSystem::Inches, 40 / 25.4}, {TUnitSystem::Thousandths, 40000 / 25.4}};
    for (const auto& c : same) {
        TPrintOptions o;
        o.SetUnitSystem(c.Unit);
        o.SetLeft(c.Left);
        o.Save();
        ASSERT_EQ(printToPdf(dir.File("m.pdf"), dir.File("m.txt")).Status, 0);
        EXPECT_NEAR(leftOfWord(dir.File("m.pdf"), "Marker"), 40 / 25.4 * 72, 0.5) << int(c.Unit);
    }
    // The gutter adds to the left margin.
    TPrintOptions o;
    // With a 10 mm gutter the text starts at 50 mm, about 141.7 points.
    o.SetLeft(40);
    o.SetGutter(10);
    o.Save();
    ASSERT_EQ(printToPdf(dir.File("m.pdf"), dir.File("m.txt")).Status, 0);
    EXPECT_NEAR(leftOfWord(dir.File("m.pdf"), "Marker"), 50 / 25.4 * 72, 0.5);
}

namespace {

// Pixels of page 1 whose colour is clearly not grey (text in colour), counted from a rendering.
int colouredPixels(const std::string& pdf) {
    // Renders page 1 at 50 dpi into the empty temporary folder and reads whichever file appears
    // there, since pdftoppm adds a page suffix to the name it is given.
    test::TempDir dir;
    run("pdftoppm -r 50 -f 1 -l 1 " + quoted(pdf) + " " + quoted(dir.File("p")));
    std::string ppm;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) ppm = test::ReadAll(e.path().string());
    // P6 header: magic, width, height, maximum, then the pixels.
    std::istringstream in(ppm);
    std::string magic;
    int w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    // After the text header the single get skips the one whitespace byte that follows the maximum,
    // so tellg is where the pixel bytes start; each pixel is then read as three bytes.
    in.get();
    const std::size_t offset = std::size_t(in.tellg());
    int count = 0;
    for (std::size_t i = offset; i + 2 < ppm.size(); i += 3) {
        const int r = (unsigned char)ppm[i], g = (unsigned char)ppm[i + 1], b = (unsigned char)ppm[i + 2];
        // A pixel counts only when its channels differ by more than 60, so greys, including the
        // soft edges of black text, are not counted.
        if (std::max({r, g, b}) - std::min({r, g, b}) > 60) ++count;
    }
    return count;
}

}  // namespace

// Forty lines with numbers and comments give highlighting plenty to colour; coloured pixels must
// appear, more than 100 of them, only when both colour printing and highlighting are on.
TEST(PrintToPdf, ColoursOnlyInColourModeAndHighlighting) {
    test::TempDir dir;
    std::string code;
    for (int i = 0; i < 40; ++i) code += "int value" + std::to_string(i) + " = " + std::to_string(i) + "; // a comment\n";
    test::WriteAll(dir.File("c.cpp"), code);
    const struct {
        bool Colors, Highlight, Coloured;
    } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const auto& c : cases) {
        TPrintOptions o;
        o.SetColors(c.Colors);
        o.SetHighlight(c.Highlight);
        o.Save();
        ASSERT_EQ(printToPdf(dir.File("c.pdf"), dir.File("c.cpp")).Status, 0);
        const int coloured = colouredPixels(dir.File("c.pdf"));
        if (c.Coloured) EXPECT_GT(coloured, 100) << c.Colors << c.Highlight;
        else EXPECT_EQ(coloured, 0) << c.Colors << c.Highlight;
    }
}

// Each bad input must exit 1, name its reason on standard error and leave no PDF at the target
// path. The bytes file starts with non-text bytes followed by zeros, so it opens as binary data.
TEST(PrintToPdf, FailuresSayWhyAndLeaveNothingBehind) {
    test::TempDir dir;
    test::WriteAll(dir.File("ok.txt"), "fine\n");
    test::WriteAll(dir.File("bytes.bin"), std::string("\x7f" "ELF\0\0\0\x01\x02\x03", 10) + std::string(200, '\0'));
    test::WriteAll(dir.File("kept.pdf"), "old bytes");
    const struct {
        const char* Name;
        std::string Pdf, File, Reason;
    } cases[] = {
        {"missing file", dir.File("a.pdf"), dir.File("missing.txt"), "not a file"},
        {"a folder", dir.File("a.pdf"), dir.Path(), "not a file"},
        {"bytes", dir.File("a.pdf"), dir.File("bytes.bin"), "opens as bytes"},
        {"unwritable target", dir.File("no/such/folder/a.pdf"), dir.File("ok.txt"), "cannot"},
    };
    for (const auto& c : cases) {
        const RunResult r = printToPdf(c.Pdf, c.File);
        EXPECT_EQ(r.Status, 1) << c.Name;
        EXPECT_NE(r.Err.find(c.Reason), std::string::npos) << c.Name << ": " << r.Err;
        EXPECT_FALSE(std::filesystem::exists(c.Pdf)) << c.Name;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("missing.txt")));  // nothing is created

    // Refused margins: exit 1 with the reason, the old file kept as it was.
    TPrintOptions o;
    // 150 + 60 mm uses the whole 210 mm width, so the margins are refused before anything is
    // written and kept.pdf keeps its old bytes.
    o.SetLeft(150);
    o.SetRight(60);
    o.Save();
    const RunResult r = printToPdf(dir.File("kept.pdf"), dir.File("ok.txt"));
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Err.find("printable width"), std::string::npos) << r.Err;
    EXPECT_EQ(test::ReadAll(dir.File("kept.pdf")), "old bytes");

    // Wrong use: a usage error.
    EXPECT_EQ(run(std::string(PENWICK_EXE) + " --print-to-pdf only.pdf").Status, 2);
    // An extra argument is the same usage error, with exit status 2 rather than the 1 used for the
    // failures above.
    EXPECT_EQ(run(std::string(PENWICK_EXE) + " --print-to-pdf a.pdf b c").Status, 2);
    // Documented.
    EXPECT_NE(run(std::string(PENWICK_EXE) + " --help").Out.find("--print-to-pdf OUT.pdf FILE"), std::string::npos);
}

namespace {

// Every file of the profile with the checksum-like digest of its bytes (the names show in a failure).
// The profile is this process's (the settings store stays open on it), read from the environment.
std::map<std::string, std::size_t> profileFiles() {
    // Maps each file under each XDG root that exists to a hash of its bytes, then exports the
    // settings by running the program and hashes the export under the fixed key "settings".
    std::map<std::string, std::size_t> files;
    for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"}) {
        const char* root = std::getenv(var);
        if (!root || !std::filesystem::exists(root)) continue;
        for (const auto& e : std::filesystem::recursive_directory_iterator(root))
            // The settings store's database files change bytes on any open; its values are
            // compared through an export instead.
            if (e.is_regular_file() && e.path().filename().string().rfind("registry.db", 0) != 0)
                files[e.path().string()] = std::hash<std::string>{}(test::ReadAll(e.path().string()));
    }
    test::TempDir dir;
    run(std::string(PENWICK_EXE) + " --export-settings " + quoted(dir.File("all.reg")));
    // The fixed key lets calls compare the exported values even though each export is written to a
    // new temporary folder.
    files["settings"] = std::hash<std::string>{}(test::ReadAll(dir.File("all.reg")));
    return files;
}

// The settings, history, open-files list and recent files are as they were; the only files a run
// may add are the shipped ones a first start copies into the data folder.
void expectNoStoredStateChanged(const std::map<std::string, std::size_t>& before) {
    const auto after = profileFiles();
    // Every file known before must still exist with the same hash. A new file is allowed only
    // below XDG_DATA_HOME, and only if it is neither the open-files list nor the history.
    const std::string dataHome = std::getenv("XDG_DATA_HOME");
    for (const auto& [name, digest] : before) {
        auto it = after.find(name);
        EXPECT_TRUE(it != after.end() && it->second == digest) << name << " changed";
    }
    for (const auto& [name, digest] : after) {
        if (before.count(name)) continue;
        EXPECT_EQ(name.rfind(dataHome, 0), 0u) << name << " was added";
        for (const char* kept : {"lastopen.lst", "history.data"})
            EXPECT_EQ(name.find(kept), std::string::npos) << name << " was added";
    }
}

}  // namespace

// Filling the target with 100000 z bytes first shows that the new PDF replaces the file whole
// rather than writing over its start: no run of z may remain.
TEST(PrintToPdf, ChangesNoStoredStateAndReplacesAnExistingFileWhole) {
    test::TempDir dir;
    test::WriteAll(dir.File("a.txt"), "hello print\n");
    test::WriteAll(dir.File("a.pdf"), std::string(100000, 'z'));
    {
        TPrintOptions o;  // a store with values in it
        o.Save();
    }
    const auto before = profileFiles();
    const RunResult r = printToPdf(dir.File("a.pdf"), dir.File("a.txt"));
    ASSERT_EQ(r.Status, 0) << r.Err;
    expectNoStoredStateChanged(before);
    const std::string pdf = test::ReadAll(dir.File("a.pdf"));
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_EQ(pdf.find("zzzz"), std::string::npos);
    EXPECT_NE(pagesOf(dir.File("a.pdf")).at(0).find("hello print"), std::string::npos);
    // Nothing else is left in the folder (no temporary file).
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path())) ++entries;
    // Only a.txt and a.pdf remain, so no temporary file is left beside the target.
    EXPECT_EQ(entries, 2);
}

// The /p switch, in either case, prints the file to a printer. With no printer, a missing file or
// no file at all, it exits 1 with the reason, creates no file of that name and changes no stored
// state.
TEST(PrintSwitch, WithoutAPrinterOrAFileItExitsOneAndCreatesNothing) {
    test::TempDir dir;
    test::WriteAll(dir.File("a.txt"), "text\n");
    {
        TPrintOptions o;
        o.Save();
    }
    const auto before = profileFiles();
    const struct {
        const char* Name;
        std::string Args, Reason;
    } cases[] = {
        {"no printer", "/p " + quoted(dir.File("a.txt")), "No printer"},
        {"missing file", "/P " + quoted(dir.File("new.txt")), "not a file"},
        {"no file", "/p", "no file"},
    };
    for (const auto& c : cases) {
        // Each run starts in the temporary folder so that a relative file name resolves there.
        const RunResult r = run("cd " + quoted(dir.Path()) + " && " + PENWICK_EXE + " " + c.Args);
        EXPECT_EQ(r.Status, 1) << c.Name;
        EXPECT_NE(r.Err.find(c.Reason), std::string::npos) << c.Name << ": " << r.Err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("new.txt")));
    expectNoStoredStateChanged(before);
}
