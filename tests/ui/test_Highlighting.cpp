// The editor's colouring and folding per language: every language colours the kinds of token of a
// real sample differently, fold levels follow the region table, colours go to the store and come
// back in a new editor.
#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QtTest>
#include <set>

#include "QtTestMain.h"
#include "TempProfile.h"
#include "config/uApplicationOptions.h"
#include "config/uRegistryEx.h"
#include "documents/ui/dmHL.h"
#include "documents/ui/uFoldApplier.h"
#include "documents/uFoldRegions.h"
#include "documents/uFoldScanner.h"
#include "mainwindow/ui/dlgHighlighters.h"
#include "widgets/uAppMessageBox.h"
#include "base/uVersion.h"
#include <QListWidget>

using namespace penwick;

namespace {

// Reads one file from the highlight folder of the test data; everyLanguageColoursItsTokens fails
// at once on an empty result.
std::string sample(const char* name) { return test::ReadAll(std::string(PENWICK_TEST_DATA) + "/highlight/" + name); }

// Replaces the whole text: after clearing, the caret is at 0, so the added bytes become the entire
// document. The length is passed explicitly, so the text goes in byte for byte and the positions
// std::string::find reports are editor positions too.
void load(QsciScintilla& ed, const std::string& text) {
    ed.SendScintilla(QsciScintillaBase::SCI_CLEARALL);
    ed.SendScintilla(QsciScintillaBase::SCI_ADDTEXT, static_cast<unsigned long>(text.size()), text.data());
}

// Gives the lexer style number of one byte. It only holds the lexer's answer for bytes already
// styled, so callers first colourise the whole range (SCI_COLOURISE from 0 to -1, the end of the
// document).
int styleAt(QsciScintilla& ed, long pos) {
    return static_cast<int>(ed.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(pos)));
}

// A probe into a sample: the first occurrence of Text is found, the style of its first non-space
// byte is read, and that style's attribute name must equal Attribute.
struct Token {
    const char* Text;       // first occurrence in the sample (its first byte is looked at)
    const char* Attribute;  // the attribute that must paint it
};

// One sample file per language: File is looked up in the highlight folder, Language must be a name
// the highlighter table knows, and Tokens lists the probes, whose styles must also be distinct
// unless the test exempts the sample.
struct Sample {
    const char* File;
    const char* Language;
    std::vector<Token> Tokens;
};

// Built once, on the first call, as a function-local static. The test requires the list to be
// exactly as long as the built-in table, so a language added to the table without an entry here
// fails the count check.
const std::vector<Sample>& samples() {
    static const std::vector<Sample> all = {
        {"sample.txt", "Text File", {{"http://", "Link"}}},
        {"sample.bat", "MS-DOS Batch File", {{"rem ", "Comment"}, {"\"out", "String"}, {"10", "Number"}, {"echo", "Keyword"}}},
        {"sample.html", "HTML Document", {{"<!--", "Comment"}, {"body bgcolor", "Keyword"}, {"\"white\"", "String"},
                                          {"var", "Keyword"}, {"42", "Number"}, {"// note", "Comment"}, {"\"hello\"", "String"}}},
        {"sample.asp", "ASP File", {{"' greet", "Comment"}, {"Dim", "Keyword"}, {"5", "Number"}, {"\"hello\"", "String"}}},
        {"sample.msg", "Msg file", {{"{ token", "Comment"}, {"TOKENTYPES", "Keyword"}, {"'sample'", "String"}}},
        {"sample.cln", "Baan 4GL File", {{"| print", "Comment"}, {"function", "Keyword"}, {"100", "Number"}, {"\"done\"", "String"}}},
        {"sample.prg", "CA-Clipper File", {{"// show", "Comment"}, {"FUNCTION", "Keyword"}, {"10", "Number"}, {"\"hello\"", "String"}}},
        {"sample.mac", "Cache File", {{"; routine", "Comment"}, {"set", "Keyword"}, {"42", "Number"}, {"\"hello\"", "String"}}},
        {"sample.rdf", "CPM report", {{"// report", "Comment"}, {"report Sales", "Keyword"}, {"100", "Number"}, {"\"done\"", "String"}}},
        {"sample.cpp", "C++ File", {{"// entry", "Comment"}, {"int main", "Keyword"}, {"42", "Number"}, {"\"hi", "String"}, {"#include", "Directive"}}},
        {"sample.css", "Cascading Stylesheet", {{"/* page", "Comment"}, {"color", "Keyword"}, {"12px", "Value"}, {"\"Arial\"", "String"}}},
        {"sample.for", "Fortran File", {{"C     compute", "Comment"}, {"PROGRAM", "Keyword"}, {"42", "Number"}, {"'done'", "String"}}},
        {"sample.dfm", "Borland Form File", {{"{ designer", "Comment"}, {"object", "Keyword"}, {"320", "Number"}, {"'Hello'", "String"}}},
        {"sample.fxp", "Foxpro File", {{"* main", "Comment"}, {"LOCAL", "Keyword"}, {"10", "Number"}, {"\"big\"", "String"}}},
        {"sample.idl", "CORBA IDL file", {{"// interface", "Comment"}, {"interface Account", "Keyword"}, {"100", "Number"}}},
        {"sample.ini", "INI File", {{"; settings", "Comment"}, {"[General]", "Section"}, {"Name", "Key"}}},
        {"sample.java", "Java File", {{"// entry", "Comment"}, {"public", "Keyword"}, {"42", "Number"}, {"\"hi\"", "String"}}},
        {"sample.js", "Javascript File", {{"// greet", "Comment"}, {"function", "Keyword"}, {"42", "Number"}, {"\"hi", "String"}}},
        {"sample.pas", "Pascal File", {{"{ greet", "Comment"}, {"begin", "Keyword"}, {"42", "Number"}, {"'hi'", "String"}}},
        {"sample.m3", "Modula-3 File", {{"(* hello", "Comment"}, {"MODULE", "Keyword"}, {"42", "Number"}, {"\"hi\"", "String"}}},
        {"sample.pl", "Perl File", {{"# greet", "Comment"}, {"my", "Keyword"}, {"42", "Number"}, {"\"hi\"", "String"}, {"$n", "Variable"}}},
        {"sample.php", "PHP File", {{"// greet", "Comment"}, {"echo", "Keyword"}, {"42", "Number"}, {"\"hi\"", "String"}, {"$n", "Variable"}}},
        {"sample.py", "Python File", {{"# greet", "Comment"}, {"def", "Keyword"}, {"42", "Number"}, {"\"hi", "String"}}},
        {"sample.sql", "SQL File", {{"-- all", "Comment"}, {"SELECT", "Keyword"}, {"42", "Number"}, {"'bob'", "String"}}},
        {"sample.bas", "Visual Basic File", {{"' greet", "Comment"}, {"Dim", "Keyword"}, {"42", "Number"}, {"\"hi\"", "String"}}},
        {"sample.vbs", "VBScript File", {{"' greet", "Comment"}, {"Dim", "Keyword"}, {"42", "Number"}, {"\"hi\"", "String"}}},
        {"sample.asm", "x86 Assembly File", {{"; entry", "Comment"}, {"mov", "Keyword"}, {"42", "Number"}, {"\"hi\"", "String"}}},
        {"sample.xml", "XML Document", {{"<!-- config", "Comment"}, {"root", "Element Name"}, {"\"main\"", "String"}}},
        {"sample.sh", "UNIX Shell Scripts", {{"# greet", "Comment"}, {"if", "Keyword"}, {"42", "Number"}, {"\"hi\"", "String"}}},
        {"sample.p", "Progress Files", {{"/* greet", "Comment"}, {"DEFINE", "Keyword"}, {"42", "Number"}, {"\"hi\"", "String"}}},
        {"sample.sml", "Standard ML Files", {{"(* greet", "Comment"}, {"val", "Keyword"}, {"42", "Number"}, {"\"hi", "String"}}},
        {"sample.mo", "Modelica Files", {{"// model", "Comment"}, {"model Ball", "Keyword"}, {"42", "Number"}, {"\"hi\"", "String"}}},
        {"sample.dml", "Gembase Files", {{"* procedure", "Comment"}, {"procedure_form", "Keyword"}, {"42", "Number"}, {"\"hi\"", "String"}}},
        {"sample.sdd", "Semanta DD Files", {{"// dictionary", "Comment"}, {"table", "Keyword"}, {"42", "Number"}, {"\"hi\"", "String"}}},
        {"sample.tcl", "Tcl/Tk Files", {{"# greet", "Comment"}, {"set", "Keyword"}, {"42", "Number"}, {"\"hi", "String"}}},
        {"sample.dsp", "DSP Files", {{"{ filter", "Comment"}, {"ax0", "Keyword"}, {"42", "Number"}}},
        {"sample.kix", "Kix Scripts", {{"; greet", "Comment"}, {"IF", "Keyword"}, {"42", "Number"}, {"\"hi\"", "String"}}},
        {"sample.gws", "GW-TEL Script Files", {{"// dial", "Comment"}, {"var", "Keyword"}, {"42", "Number"}, {"\"hi\"", "String"}}},
        {"sample.cs", "C# File", {{"// entry", "Comment"}, {"class", "Keyword"}, {"42", "Number"}, {"\"hi\"", "String"}}},
        {"sample.tex", "TeX File", {{"% preamble", "Comment"}, {"\\documentclass", "Command"}, {"x^2", "Math"}}},
        {"sample.rb", "Ruby File", {{"# greet", "Comment"}, {"def", "Keyword"}, {"42", "Number"}, {"\"hi", "String"}}},
        {"sample.awk", "AWK File", {{"# sum", "Comment"}, {"BEGIN", "Keyword"}, {"42", "Number"}, {"\"hi\"", "String"}}},
        {"sample.cbl", "Cobol File", {{"* hello", "Comment"}, {"DISPLAY", "Keyword"}, {"42", "Number"}, {"\"hi\"", "String"}}},
        {"sample.hs", "Haskell C++", {{"-- greet", "Comment"}, {"module", "Keyword"}, {"42", "Number"}, {"\"hi\"", "String"}}},
        {"sample.hc11", "68HC11 Assembler", {{"* entry", "Comment"}, {"ldaa", "Keyword"}, {"42", "Number"}, {"\"hi\"", "String"}}},
        {"sample.s", "HP48", {{"@ double", "Comment"}, {"DUP", "Keyword"}, {"42", "Number"}, {"\"hi\"", "String"}}},
        {"sample.wrl", "Vrml97/X3D World", {{"# scene", "Comment"}, {"Shape", "Keyword"}, {"42", "Number"}, {"\"hi\"", "String"}}},
        {"sample.dot", "DOT Graph Drawing Description", {{"// graph", "Comment"}, {"digraph", "Keyword"}, {"42", "Number"}, {"\"hi\"", "String"}}},
        {"sample.e", "Eiffel", {{"-- greet", "Comment"}, {"class", "Keyword"}, {"42", "Number"}, {"\"hi\"", "String"}}},
        {"sample.sce", "Scilab Files", {{"// sum", "Comment"}, {"if", "Keyword"}, {"42", "Number"}, {"\"hi\"", "String"}}},
        {"sample.nsi", "NSIS Script", {{"; installer", "Comment"}, {"Section \"Main", "Section"}, {"\"hi\"", "String"}}},
        {"sample.iss", "Inno Setup Scripts", {{"; setup", "Comment"}, {"[Setup]", "Section"}, {"AppName", "Keyword"}}},
        {"sample.gtv", "Galaxy File", {{"; orders", "Comment"}, {"#GALAXY", "Keyword"}, {"42", "Number"}, {"\"hi\"", "String"}}},
        {"sample.rc", "Resource File", {{"// resources", "Comment"}, {"DIALOG", "Keyword"}, {"42", "Number"}, {"\"hi\"", "String"}}},
        {"sample.ldr", "LEGO LDraw File", {{"0 // brick", "Comment"}, {"STEP", "Keyword 2"}, {"42", "Number"}, {"\"3001", "String"}}},
        {"sample.r", "R files", {{"# greet", "Comment"}, {"if", "Keyword"}, {"42", "Number"}, {"\"hi\"", "String"}}},
        {"sample.as", "ActionScript File", {{"// greet", "Comment"}, {"var", "Keyword"}, {"trace", "Function"}, {"42", "Number"}, {"\"hi\"", "String"}}},
        {"sample.rsl", "RSL File", {{"// greet", "Comment"}, {"macro", "Keyword"}, {"42", "Number"}, {"\"hi\"", "String"}}},
        {"Makefile", "Makefile", {{"# build", "Comment"}, {"all:", "Target"}, {"$(CC)", "Variable"}}},
    };
    return all;
}

}  // namespace

// Each slot works on the shared TdmHighlighters instance and builds its own editors, which are
// never shown on screen; a language is applied by its position in the table, looked up by name.
class TestHighlighting : public QObject {
    Q_OBJECT
private slots:
    // Failures are collected rather than asserted one by one, so a single run lists every sample
    // and token that goes wrong. Only an unknown language name or an empty sample stops the test
    // at once.
    void everyLanguageColoursItsTokens() {
        TdmHighlighters& hl = TdmHighlighters::Instance();
        QCOMPARE(static_cast<int>(samples().size()), THighlighterTable::BuiltInCount());
        QStringList failures;
        for (const Sample& s : samples()) {
            const int position = hl.Table().PositionByName(s.Language);
            QVERIFY2(position >= 0, s.Language);
            QsciScintilla ed;
            ed.setUtf8(true);
            const std::string text = sample(s.File);
            QVERIFY2(!text.empty(), s.File);
            load(ed, text);
            // Apply installs the language's colouring on the editor. Because the widget is never
            // painted or scrolled, the explicit colourise call on the next line makes sure the
            // whole text is styled before any position is probed.
            hl.Apply(&ed, position);
            ed.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1L);
            std::set<int> kinds;
            for (const Token& t : s.Tokens) {
                // Only the first occurrence counts, so a token text must first appear where the
                // expected attribute paints it. For example, "10" in the batch sample must not
                // occur earlier inside a comment or a string.
                const auto at = text.find(t.Text);
                if (at == std::string::npos) {
                    failures << QString("%1: no \"%2\" in the sample").arg(s.File, t.Text);
                    continue;
                }
                // Skip leading blanks of the token text ("      * hello").
                auto pos = at + (std::string(t.Text).find_first_not_of(' ') == std::string::npos ? 0 : std::string(t.Text).find_first_not_of(' '));
                const int style = styleAt(ed, static_cast<long>(pos));
                // The style number is turned back into an attribute name for this language's
                // position. The comparison therefore works on names such as "Comment", not on
                // lexer style numbers.
                const std::string attr = hl.StyleAttributeName(position, style);
                if (attr != t.Attribute)
                    failures << QString("%1: \"%2\" has style %3 (%4), expected %5")
                                    .arg(s.File, t.Text)
                                    .arg(style)
                                    .arg(QString::fromStdString(attr), t.Attribute);
                // The style is recorded even after a mismatch, so the distinct-style check below
                // counts what the lexer actually produced.
                kinds.insert(style);
            }
            // Every probe must land on its own style number: four tokens where Number and Keyword
            // share one style give a set of three and a failure. A sample with a single token has
            // nothing to compare. The HTML sample is left out, since its probes repeat the
            // Keyword, String and Comment attributes.
            if (kinds.size() != s.Tokens.size() && s.Tokens.size() > 1 && std::string(s.File) != "sample.html")
                failures << QString("%1: only %2 distinct styles").arg(s.File).arg(kinds.size());
        }
        // All failures go into one message, one per line.
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join("\n")));
    }

    // The document lexer leaves style sheets plain; ours lays the style sheet colours over them.
    void styleSheetsInsideHtmlAreColoured() {
        // Only Apply runs here, with no colourise call. The style-sheet colours show up as
        // indicators 20 to 23 laid over the text, not as styles.
        TdmHighlighters& hl = TdmHighlighters::Instance();
        const int position = hl.Table().PositionByName("HTML Document");
        QsciScintilla ed;
        ed.setUtf8(true);
        const std::string text = sample("sample.html");
        load(ed, text);
        hl.Apply(&ed, position);
        // Returns the offset from 20 of the first of those indicators set at the token's first
        // byte, or -1 if none is set. Going by the tokens probed below, 0 marks the comment, 1 a
        // string, 2 a value and 3 a keyword.
        auto indicatorAt = [&](const char* token) {
            const auto pos = static_cast<unsigned long>(text.find(token));
            for (int i = 20; i < 24; ++i)
                if (ed.SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, static_cast<unsigned long>(i), static_cast<long>(pos)))
                    return i - 20;
            return -1;
        };
        QCOMPARE(indicatorAt("/* page"), 0);
        QCOMPARE(indicatorAt("\"Arial"), 1);
        QCOMPARE(indicatorAt("12px"), 2);
        QCOMPARE(indicatorAt("color"), 3);
        QCOMPARE(indicatorAt("body {"), -1);
        QCOMPARE(indicatorAt("\"white"), -1);  // outside the style sheet
        // Plain text: no colours laid over it either.
        hl.ApplyHighlighting(&ed, false);
        QCOMPARE(indicatorAt("/* page"), -1);
        hl.ApplyHighlighting(&ed, true);
        QCOMPARE(indicatorAt("/* page"), 0);
    }

    // Levels as the editor holds them: 0x400 + depth, 0x2000 on a header line.
    void foldLevelsFollowTheRegionTable_data() {
        // Each row gives a language, a text, and the level the editor must hold for each of its
        // lines, including the empty line after the final "\n".
        QTest::addColumn<QString>("language");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QList<int>>("levels");
        const int H = QsciScintillaBase::SC_FOLDLEVELHEADERFLAG, L = QsciScintillaBase::SC_FOLDLEVELBASE;
        // The Pascal row, worked through: "begin" opens at depth 0 (L|H). The line holding '{'
        // inside a string stays at L+1 without opening. "repeat" opens at depth 1. "until z;"
        // closes and already shows the outer depth, L+1. "end." is L, and the empty last line is
        // L: seven levels for six line breaks.
        QTest::newRow("pascal") << "Pascal File" << QByteArray("begin\n  x := '{';\n  repeat\n    y;\n  until z;\nend.\n")
                                << QList<int>{L | H, L + 1, (L + 1) | H, L + 2, L + 1, L, L};
        // The C++ row has the same shape: a "}" inside a line comment does not close, and a "{"
        // inside a string does not open.
        QTest::newRow("cpp") << "C++ File" << QByteArray("int f() {\n  // }\n  if (x) {\n    g(\"{\");\n  }\n}\n")
                             << QList<int>{L | H, L + 1, (L + 1) | H, L + 2, L + 1, L, L};
        // The document lexer of TeX folds whatever the "fold" property says.
        QTest::newRow("tex") << "TeX File" << QByteArray("\\begin{document}\nHello $x$\n\\end{document}\n")
                             << QList<int>{L | H, L + 1, L, L};
        // Markup and script nest in one fold: html, body, script and the if block each open one
        // level deeper, and the closing lines step back down one level at a time.
        QTest::newRow("html") << "HTML Document"
                              << QByteArray("<html>\n<body>\n<script>\nif (a) {\n  b();\n}\n</script>\n</body>\n</html>\n")
                              << QList<int>{L | H, (L + 1) | H, (L + 2) | H, (L + 3) | H, L + 4, L + 3, L + 2, L + 1, L, L};
    }
    // Rescan hands the scan to the background. The QTRY macro keeps processing events while it
    // polls for up to five seconds, which lets the result reach the editor on the main thread.
    void foldLevelsFollowTheRegionTable() {
        QFETCH(QString, language);
        QFETCH(QByteArray, text);
        QFETCH(QList<int>, levels);
        TdmHighlighters& hl = TdmHighlighters::Instance();
        const int position = hl.Table().PositionByName(language.toStdString());
        QsciScintilla ed;
        ed.setUtf8(true);
        load(ed, text.toStdString());
        hl.Apply(&ed, position);
        TFoldApplier::Instance().Rescan(&ed, position);
        // The levels are worked out in the background and land on the main thread.
        auto levelsNow = [&ed, n = levels.size()] {
            QList<int> got;
            for (int line = 0; line < n; ++line)
                got << static_cast<int>(ed.SendScintilla(QsciScintillaBase::SCI_GETFOLDLEVEL, static_cast<unsigned long>(line)));
            return got;
        };
        QTRY_COMPARE_WITH_TIMEOUT(levelsNow(), levels, 5000);
        ed.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1L);  // the lexer's folder must not overwrite them
        QCOMPARE(levelsNow(), levels);

        // A change is rescanned in the background and lands on the main thread.
        ed.SendScintilla(QsciScintillaBase::SCI_SETSEL, 0L, 0L);
        ed.SendScintilla(QsciScintillaBase::SCI_REPLACESEL, 0UL, "\n");
        QTRY_COMPARE_WITH_TIMEOUT(static_cast<int>(ed.SendScintilla(QsciScintillaBase::SCI_GETFOLDLEVEL, 1UL)), levels[0], 5000);
    }

    // Edits after the levels are in are rescanned from the changed line, whether the editor tells
    // about changes after they happen or (a large text) only before: the levels then equal those
    // of a whole scan of the new text, through edits that open and close blocks, deletions and undo.
    void editsKeepTheLevelsOfAWholeScan_data() {
        QTest::addColumn<bool>("beforeOnly");
        QTest::newRow("told after the change") << false;
        QTest::newRow("told only before") << true;
    }
    void editsKeepTheLevelsOfAWholeScan() {
        QFETCH(bool, beforeOnly);
        TdmHighlighters& hl = TdmHighlighters::Instance();
        const int position = hl.Table().PositionByName("C++ File");
        // The text is 400 copies of a seven-line function: 2,800 lines plus the empty last one.
        // Each copy has a "{" inside a block comment that must not open a region. A copy with a
        // one-digit number is 51 bytes, so "int f3(" starts at 153.
        std::string text;
        for (int k = 0; k < 400; ++k)
            text += "int f" + std::to_string(k) + "() {\n  /* c\n  { */\n  if (x) {\n    g();\n  }\n}\n";
        QsciScintilla ed;
        ed.setUtf8(true);
        load(ed, text);
        // The mask drops the after-change insert and delete notices and keeps the before-insert,
        // before-delete and fold-change ones. The applier then learns of each edit only before it
        // happens.
        if (beforeOnly)
            ed.SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK,
                             QsciScintillaBase::SC_MOD_BEFOREINSERT | QsciScintillaBase::SC_MOD_BEFOREDELETE |
                                 QsciScintillaBase::SC_MOD_CHANGEFOLD);
        hl.Apply(&ed, position);
        TFoldApplier& applier = TFoldApplier::Instance();
        applier.Rescan(&ed, position);
        // The expected levels come from a separate TFoldScanner built on the same region table,
        // which scans the whole current text directly. The editor's updated levels must equal that
        // scan line for line, including the line count and the header flags.
        TFoldRegions regions;
        hl.Table().LoadFoldRegions(regions, position);
        const TFoldScanner scanner(regions);
        auto matchesWholeScan = [&] {
            const long length = ed.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
            const char* p = reinterpret_cast<const char*>(ed.SendScintilla(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
            const TFoldResult whole = scanner.Scan(std::string_view(p, static_cast<std::size_t>(length)));
            if (whole.LineCount != ed.SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT)) return false;
            for (int line = 0; line < whole.LineCount; ++line) {
                // Scanner levels are depths counted from 0; the editor keeps them offset by
                // SC_FOLDLEVELBASE, with the header flag ORed in.
                int level = QsciScintillaBase::SC_FOLDLEVELBASE + whole.Levels[static_cast<std::size_t>(line)];
                if (whole.Headers[static_cast<std::size_t>(line)]) level |= QsciScintillaBase::SC_FOLDLEVELHEADERFLAG;
                if (ed.SendScintilla(QsciScintillaBase::SCI_GETFOLDLEVEL, static_cast<unsigned long>(line)) != level)
                    return false;
            }
            return true;
        };
        // LevelsReady is polled before every comparison; comparing right after an edit could see
        // the levels of the text as it was before.
        QTRY_VERIFY_WITH_TIMEOUT(applier.LevelsReady(&ed), 5000);
        QVERIFY(matchesWholeScan());
        auto insertAt = [&](long at, const char* what) {
            ed.SendScintilla(QsciScintillaBase::SCI_SETSEL, at, at);
            ed.SendScintilla(QsciScintillaBase::SCI_REPLACESEL, 0UL, what);
        };
        const long f3 = static_cast<long>(text.find("int f3("));
        insertAt(f3, "namespace n {\n");  // opens a block that never closes: every level below moves
        QTRY_VERIFY_WITH_TIMEOUT(applier.LevelsReady(&ed), 5000);
        QVERIFY(matchesWholeScan());
        // After the 14-byte namespace line, f3 + 40 falls 26 bytes into the f3 copy, between the
        // two leading spaces of "  if (x) {". The insertion leaves a line " }" in front of " if
        // (x) {".
        insertAt(f3 + 40, "}\n");  // closes one early
        insertAt(0, "x");          // and another edit before the rescan
        QTRY_VERIFY_WITH_TIMEOUT(applier.LevelsReady(&ed), 5000);
        QVERIFY(matchesWholeScan());
        // After the "x", the namespace line sits at 154 and the early brace at 194. The 300 bytes
        // from 76 cut through copies 1 and 2 and remove both of those edits.
        ed.SendScintilla(QsciScintillaBase::SCI_DELETERANGE, static_cast<unsigned long>(f3 / 2), 300L);
        QTRY_VERIFY_WITH_TIMEOUT(applier.LevelsReady(&ed), 5000);
        QVERIFY(matchesWholeScan());
        // Undo takes back recent edits one step at a time; whatever text results, the levels must
        // again match a whole scan of it.
        for (int k = 0; k < 4; ++k) ed.SendScintilla(QsciScintillaBase::SCI_UNDO);
        QTRY_VERIFY_WITH_TIMEOUT(applier.LevelsReady(&ed), 5000);
        QVERIFY(matchesWholeScan());
        // Breaks made or joined without a "\n" in the text typed: a "\r" before a "\n" makes one
        // break of two bytes, a letter between them two breaks, and deleting the letter one again.
        const long lineEnd = ed.SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, 20UL);
        insertAt(lineEnd, "\r");
        // The "{" goes between "\r" and "\n", so it starts a new line of its own and opens a
        // region there.
        insertAt(lineEnd + 1, "{");
        QTRY_VERIFY_WITH_TIMEOUT(applier.LevelsReady(&ed), 5000);
        QVERIFY(matchesWholeScan());
        ed.SendScintilla(QsciScintillaBase::SCI_DELETERANGE, static_cast<unsigned long>(lineEnd + 1), 1L);
        QTRY_VERIFY_WITH_TIMEOUT(applier.LevelsReady(&ed), 5000);
        QVERIFY(matchesWholeScan());
    }

    // A large text whose fold margin is hidden is not scanned at all; showing the margin brings
    // its levels. A small text keeps its levels either way (the test above).
    void aLargeTextIsScannedOnlyOnceItsMarginShows() {
        TdmHighlighters& hl = TdmHighlighters::Instance();
        const int position = hl.Table().PositionByName("C++ File");
        // Folding is switched off in the options before either editor is set up. The large text is
        // built to exceed kScanHiddenBelow by at least 1000 bytes, while the small editor gets
        // only its first 4000 bytes.
        ApplicationOptions().Editor().SetCodeFolding(false);
        std::string text;
        while (text.size() < static_cast<std::size_t>(TFoldApplier::kScanHiddenBelow) + 1000)
            text += "int f() {\n  if (x) {\n    g();\n  }\n}\n";
        QsciScintilla big, small;
        for (QsciScintilla* ed : {&big, &small}) ed->setUtf8(true);
        load(big, text);
        load(small, text.substr(0, 4000));
        TFoldApplier& applier = TFoldApplier::Instance();
        applier.Rescan(&big, position);
        applier.Rescan(&small, position);
        // The scans run one after another on one thread: once the small text's levels are in, the
        // large one's would have been too.
        QTRY_VERIFY_WITH_TIMEOUT(applier.LevelsReady(&small), 5000);
        // A header at depth 0 is SC_FOLDLEVELBASE with the header flag, which is the level the
        // first line "int f() {" must have.
        const long header = QsciScintillaBase::SC_FOLDLEVELBASE | QsciScintillaBase::SC_FOLDLEVELHEADERFLAG;
        QCOMPARE(small.SendScintilla(QsciScintillaBase::SCI_GETFOLDLEVEL, 0UL), header);
        QVERIFY(!applier.LevelsReady(&big));
        // The large text's first line still has the plain base level, with no header flag.
        QCOMPARE(big.SendScintilla(QsciScintillaBase::SCI_GETFOLDLEVEL, 0UL), long(QsciScintillaBase::SC_FOLDLEVELBASE));
        // An edit meanwhile asks for nothing either.
        big.SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, 0UL, "int y;\n");
        // Requesting and waiting for the small editor again gives the background thread time to
        // act on the edit to the large text, had that edit asked for a scan.
        applier.Request(&small);
        QTRY_VERIFY_WITH_TIMEOUT(applier.LevelsReady(&small), 5000);
        QVERIFY(!applier.LevelsReady(&big));

        TFoldApplier::ShowFoldMargin(&big, true);
        QTRY_VERIFY_WITH_TIMEOUT(applier.LevelsReady(&big), 30000);
        QCOMPARE(big.SendScintilla(QsciScintillaBase::SCI_GETFOLDLEVEL, 0UL), long(QsciScintillaBase::SC_FOLDLEVELBASE));
        QCOMPARE(big.SendScintilla(QsciScintillaBase::SCI_GETFOLDLEVEL, 1UL), header);
        QCOMPARE(big.SendScintilla(QsciScintillaBase::SCI_GETFOLDLEVEL, 2UL), header + 1);
    }

    void coloursAreStoredAndComeBackInANewEditor() {
        TdmHighlighters& hl = TdmHighlighters::Instance();
        TColorOptions& colors = ApplicationOptions().Colors();
        const int position = hl.Table().PositionByName("C++ File");
        // ResolveScheme gives the in-memory scheme for the language. Its Comment attribute is
        // found by name, and if several attributes share that name the last one wins.
        IHighlighterScheme* scheme = colors.ResolveScheme(position);
        QVERIFY(scheme && scheme->AttributeCount() > 0);
        IHighlighterAttribute* comment = nullptr;
        for (int i = 0; i < scheme->AttributeCount(); ++i)
            if (scheme->Attribute(i)->Name() == "Comment") comment = scheme->Attribute(i);
        QVERIFY(comment);
        // The foreground value and the bold bit are changed in memory. SaveScheme then writes the
        // scheme to the store, where the value is read back under the language's and the
        // attribute's names below kMainKey.
        comment->SetForeground(0x0000FF);
        comment->SetStyleBits(fsBoldBit);
        colors.SaveScheme(position);
        {
            TRegistryEx reg;
            QVERIFY(reg.OpenKey(std::string(kMainKey) + "Color\\C++ File\\Comment", false));
            QCOMPARE(reg.ReadIntegerDef("Foreground", 0), 0x0000FF);
        }
        // Something else in memory; the new editor gets what the store holds.
        comment->SetForeground(0x00FF00);
        comment->SetStyleBits(0);
        QsciScintilla ed;
        ed.setUtf8(true);
        load(ed, "// note\nint x;\n");
        hl.Apply(&ed, position);
        ed.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1L);
        // Position 0 is the start of "// note", so this is the comment's style. Position 9, used
        // below, falls on "int x;" on the second line, because "// note\n" is 8 bytes.
        const int style = styleAt(ed, 0);
        // The foreground is compared raw against the stored value, and the style must be bold as
        // saved, even though memory now holds another colour and no bold.
        QCOMPARE(static_cast<int>(ed.SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, static_cast<unsigned long>(style))), 0x0000FF);
        QVERIFY(ed.lexer()->font(style).bold());

        // The styles follow the editor's font, each keeping its own font style.
        hl.SetEditorLook(&ed, QFont("DejaVu Sans Mono", 14), Qt::black, Qt::white);
        QCOMPARE(static_cast<int>(ed.SendScintilla(QsciScintillaBase::SCI_STYLEGETSIZE, static_cast<unsigned long>(style))), 14);
        QCOMPARE(static_cast<int>(ed.SendScintilla(QsciScintillaBase::SCI_STYLEGETSIZE, static_cast<unsigned long>(styleAt(ed, 9)))), 14);
        QVERIFY(ed.lexer()->font(style).bold());
        QCOMPARE(static_cast<int>(ed.SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, static_cast<unsigned long>(style))), 0x0000FF);

        // Switched off the editor shows plain text; back on, the colours return.
        hl.ApplyHighlighting(&ed, false);
        QVERIFY(!ed.lexer());
        hl.ApplyHighlighting(&ed, true);
        QVERIFY(ed.lexer());
    }

    // Unchecking "MS-DOS Batch File" (position 1) stores "0-"; from the next start every later
    // language moves up by one.
    void hidingALanguageStoresItForTheNextStart() {
        QStringList messages;
        // The hook answers every message box with OK and records its caption and text, so the
        // dialog's notice can be checked without a box appearing.
        SetMessageBoxHook([&](const QString& text, const QString& caption, TMsgButtons) {
            messages << caption + ": " + text;
            return int(mrOK);
        });
        {
            TDialogHighlighters dialog;
            QCOMPARE(dialog.windowTitle(), QString::fromStdString(Version().ProductTitle) + " - Color Scheme");
            QListWidget* list = dialog.List();
            // The list holds one item fewer than the built-in table, and its first item is MS-DOS
            // Batch File, so list index 0 stands for table position 1.
            QCOMPARE(list->count(), THighlighterTable::BuiltInCount() - 1);
            QCOMPARE(list->item(0)->text(), QString("MS-DOS Batch File"));
            for (int i = 0; i < list->count(); ++i) QCOMPARE(list->item(i)->checkState(), Qt::Checked);
            list->item(0)->setCheckState(Qt::Unchecked);
            // Accepting with a change shows exactly one information notice. It stores the hidden
            // list as "0-" both in the store and in the general options.
            dialog.accept();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        QCOMPARE(messages, QStringList{"Information: Restart for apply changes."});
        TRegistryEx reg;
        QVERIFY(reg.OpenKey(kMainKey, false));
        QCOMPARE(reg.ReadTextDef("notUsedHL", ""), std::string("0-"));
        QCOMPARE(ApplicationOptions().General().NotUsedHL(), std::string("0-"));

        // A fresh table started from the stored string stands for the next start, with a callback
        // that finds nothing for any name. The hidden language drops out and the entries behind it
        // move up: HTML Document is read at 1, and C++ File at 8, one below its place in the
        // samples list.
        THighlighterTable next;
        next.StartUp(reg.ReadTextDef("notUsedHL", ""), [](const std::string&) { return std::optional<std::string>(); });
        QCOMPARE(next.PositionName(1), std::string("HTML Document"));
        QCOMPARE(next.PositionName(8), std::string("C++ File"));

        // Opened again in this run it shows the choice made; OK without a change asks for nothing.
        messages.clear();
        {
            // Reopened in the same run, the dialog reads back the choice made, and accepting
            // without a change shows no message.
            TDialogHighlighters dialog;
            QCOMPARE(dialog.List()->item(0)->checkState(), Qt::Unchecked);
            QCOMPARE(dialog.List()->item(1)->checkState(), Qt::Checked);
            dialog.accept();
        }
        QVERIFY(messages.isEmpty());
        // The hook is cleared at the end, so later message boxes are no longer answered by this
        // lambda.
        SetMessageBoxHook(nullptr);
    }
};

PENWICK_QTEST_MAIN(TestHighlighting)
#include "test_Highlighting.moc"
