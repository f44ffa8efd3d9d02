// Styling on demand in a text page: lines are styled as they are shown and the rest on idle, and
// the result is what styling the whole text at once gives; edits restyle as far as they reach.
// Also what a cancelled open leaves behind.
#include <Qsci/qsciscintilla.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProgressBar>
#include <QtTest>
#include <atomic>
#include <csignal>
#include <string>
#include <thread>

#include "QtTestMain.h"
#include "base/uCRC32.h"
#include "base/uFileStamp.h"
#include "UiTestHelpers.h"
#include "config/uApplicationOptions.h"
#include "config/uLanguage.h"
#include "documents/ui/dmHL.h"
#include "documents/ui/frmSource.h"
#include "documents/ui/uOpenProgress.h"
#include "documents/ui/uPageCollector.h"
#include "documents/ui/uPageSource.h"
#include "documents/ui/uStyleOnDemand.h"
#include "documents/ui/uHighlighterLexer.h"
#include "documents/uHighlighterChoice.h"
#include "mainwindow/ui/dlgMain.h"

using namespace penwick;
using namespace penwick::test;
using Sci = QsciScintillaBase;

namespace {

// A C++ text with block comments, strings and directives, many screens long.
QByteArray cppText(int blocks) {
    QByteArray text;
    for (int i = 0; i < blocks; ++i) {
        text += "#include <cstdio>\n/* block comment\n   over lines */\nint f" + QByteArray::number(i) +
                "() {\n    const char* s = \"text /* not a comment */\"; // note\n    return 42;\n}\n";
    }
    return text;
}

QByteArray vrmlText(int blocks) {
    QByteArray text;
    for (int i = 0; i < blocks; ++i)
        text += "#VRML V2.0 utf8\n<!-- a comment\nover lines -->\nShape { geometry Sphere { radius 42 } }\n"
                "Text { string \"hi <!-- -->\" }\n";
    return text;
}

// The styles a full pass from the top gives for this text and language.
QByteArray fullPassStyles(const std::string& text, int position) {
    QsciScintilla ref;
    ref.setUtf8(true);
    ref.SendScintilla(Sci::SCI_ADDTEXT, static_cast<unsigned long>(text.size()), text.data());
    TdmHighlighters::Instance().Apply(&ref, position);
    ref.SendScintilla(Sci::SCI_COLOURISE, 0, -1L);
    QByteArray styles;
    for (std::size_t i = 0; i < text.size(); ++i)
        styles += char(ref.SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(i)));
    return styles;
}

QByteArray stylesOf(QsciScintilla* ed) {
    QByteArray styles;
    const long n = ed->SendScintilla(Sci::SCI_GETLENGTH);
    for (long i = 0; i < n; ++i) styles += char(ed->SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(i)));
    return styles;
}

long lineCount(QsciScintilla* ed) { return ed->SendScintilla(Sci::SCI_GETLINECOUNT); }

void scrollTo(QsciScintilla* ed, long line) { ed->SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(line)); }

}  // namespace

class TestStyleOnDemand : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    TPageSource* open(TMainDialog& w, const QString& name, const QByteArray& bytes) {
        auto* p = static_cast<TPageSource*>(w.OpenFileCommand(writeFile(dir_.filePath(name), bytes)));
        if (p) p->ShowMaximized();
        return p;
    }

private slots:
    void init() {
        LoadBuiltInLanguage();
        ApplicationOptions().Editor().SetWordWrap(false);
    }

    void scrollingThroughGivesTheFullPass_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("editor's own lexer") << "big.cpp" << cppText(600);
        QTest::newRow("our tokenizer") << "big.wrl" << vrmlText(800);
    }
    void scrollingThroughGivesTheFullPass() {
        QFETCH(QString, name);
        QFETCH(QByteArray, text);
        TMainDialog w;
        w.resize(800, 600);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        TPageSource* p = open(w, name, text);
        QVERIFY(p);
        QsciScintilla* ed = p->Editor();
        TStyleOnDemand& styler = p->Form()->Styler();
        const QByteArray expected = fullPassStyles(text.toStdString(), p->HighlighterIndex);
        QVERIFY(expected.count(char(0)) < expected.size());  // the language styles something

        // Start again with nothing styled, and jump to the end before anything above is styled.
        ed->SendScintilla(Sci::SCI_CLEARDOCUMENTSTYLE);
        styler.Reset();
        const long lines = lineCount(ed);
        scrollTo(ed, lines - 10);
        styler.StyleVisible();
        QCOMPARE(styler.ExactTo(), 0L);  // the text above was not styled to show the end
        const QByteArray atEnd = stylesOf(ed);
        QVERIFY(atEnd.right(200).count(char(0)) < 200);  // but the end was
        QVERIFY(atEnd.left(200).count(char(0)) == 200);

        // Scrolling through from the top, a screen at a time, styles everything as a full pass does,
        // the provisional end included.
        for (long line = 0; line < lines; line += 30) {
            scrollTo(ed, line);
            styler.StyleVisible();
        }
        QCOMPARE(styler.ExactTo(), lines);
        QCOMPARE(stylesOf(ed), expected);

        // The idle pass alone reaches the same.
        styler.Reset();
        scrollTo(ed, lines - 10);
        styler.StyleVisible();
        styler.StyleAll();
        QCOMPARE(stylesOf(ed), expected);
    }

    // Plain text styles each line on its own (its links end with their line): it has no idle pass,
    // and lines never shown are never styled, while a language whose comments span lines is styled
    // to its end on idle. What is shown is what a full pass gives.
    void linesThatStandAloneAreStyledOnlyWhereShown() {
        TMainDialog w;
        w.resize(800, 600);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QByteArray plain;
        for (int i = 0; i < 3000; ++i) plain += "line " + QByteArray::number(i) + " at http://example.com/" + QByteArray::number(i) + " here\n";
        TPageSource* stateful = open(w, "spans.wrl", vrmlText(800));
        TPageSource* p = open(w, "links.txt", plain);
        QVERIFY(stateful && p);
        QsciScintilla* ed = p->Editor();
        TStyleOnDemand& styler = p->Form()->Styler();
        const long lines = lineCount(ed);
        QTRY_COMPARE(stateful->Form()->Styler().ExactTo(), lineCount(stateful->Editor()));
        QApplication::processEvents();
        QVERIFY(styler.ExactTo() < lines / 2);
        const QByteArray expected = fullPassStyles(plain.toStdString(), p->HighlighterIndex);
        QVERIFY(expected.right(2000).count(char(0)) < 2000);  // the links there have a style of their own
        QCOMPARE(stylesOf(ed).right(2000).count(char(0)), 2000);
        scrollTo(ed, lines - 10);
        styler.StyleVisible();
        QCOMPARE(stylesOf(ed).right(2000), expected.right(2000));
        // An edit far down restyles its line when shown, from no state above it.
        const long at = ed->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(lines - 5));
        ed->SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(at), "www.example.org ");
        styler.StyleVisible();
        QCOMPARE(stylesOf(ed).right(2000), fullPassStyles(p->EditorBytes(), p->HighlighterIndex).right(2000));
        styler.StyleAll();
        QCOMPARE(stylesOf(ed), fullPassStyles(p->EditorBytes(), p->HighlighterIndex));
    }

    // A large plain text is held without style bytes: its numbers and links are drawn with
    // indicators where lines are shown, in the colours a styled pass gives them, edits redraw them,
    // and picking a language that needs styles moves the text onto a document that keeps them,
    // keeping the text, the selection and the modified state.
    void aLargePlainTextIsDrawnWithoutStyleBytes() {
        TMainDialog w;
        w.resize(800, 600);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QByteArray block;
        for (int i = 0; i < 1000; ++i)
            block += "line " + QByteArray::number(i) + " at http://example.com/" + QByteArray::number(i) + " here\n";
        QByteArray big;
        while (big.size() < 17 * 1024 * 1024) big += block;
        TPageSource* small = open(w, "small.txt", block);
        TPageSource* p = open(w, "large.txt", big);
        QVERIFY(small && p);
        QVERIFY(small->Form()->KeepsStyles());
        QVERIFY(!p->Form()->KeepsStyles());
        QsciScintilla* ed = p->Editor();
        TStyleOnDemand& styler = p->Form()->Styler();

        // What a styled pass paints, as the colour each byte of the shown lines gets.
        QsciScintilla ref;
        ref.setUtf8(true);
        ref.SendScintilla(Sci::SCI_ADDTEXT, static_cast<unsigned long>(block.size()), block.constData());
        TdmHighlighters::Instance().Apply(&ref, p->HighlighterIndex);
        ref.SendScintilla(Sci::SCI_COLOURISE, 0, -1L);
        const long plain = ref.SendScintilla(Sci::SCI_STYLEGETFORE, 0);
        auto checkShown = [&](long firstLine) {
            scrollTo(ed, firstLine);
            styler.StyleVisible();
            const long from = ed->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(firstLine));
            const long refFrom = ref.SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(firstLine % 1000));
            int links = 0;
            for (long i = 0; i < 400; ++i) {
                const long style = ref.SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(refFrom + i));
                const long fore = ref.SendScintilla(Sci::SCI_STYLEGETFORE, static_cast<unsigned long>(style));
                const long drawn = ed->SendScintilla(Sci::SCI_INDICATORVALUEAT, kIndicatorLookColor, from + i);
                QCOMPARE(drawn, fore == plain ? 0L : (Sci::SC_INDICVALUEBIT | fore));
                const bool underlined = ref.SendScintilla(Sci::SCI_STYLEGETUNDERLINE, static_cast<unsigned long>(style));
                QCOMPARE(ed->SendScintilla(Sci::SCI_INDICATORVALUEAT, kIndicatorLookUnderline, from + i) != 0, underlined);
                links += underlined;
            }
            QVERIFY(links > 0);
        };
        checkShown(0);
        checkShown(lineCount(ed) - 1000);  // shown before anything above it

        // Typing a link into a shown line draws it.
        const long at = ed->SendScintilla(Sci::SCI_POSITIONFROMLINE, 3UL);
        ed->SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(at));
        QTest::keyClicks(ed, "www.example.org ");
        styler.StyleVisible();
        QVERIFY(ed->SendScintilla(Sci::SCI_INDICATORVALUEAT, kIndicatorLookUnderline, at + 2) != 0);
        QVERIFY(p->IsModified());

        // Without highlighting nothing is drawn.
        p->SetHighlighting(false);
        QCOMPARE(ed->SendScintilla(Sci::SCI_INDICATOREND, kIndicatorLookColor, 0L), 0L);
        p->SetHighlighting(true);

        // A language with styles of its own.
        const std::string text = p->EditorBytes();
        ed->SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(at + 1), at + 9);
        scrollTo(ed, 20);
        const int cpp = ChooseHighlighterPositionForFile(TdmHighlighters::Instance().Table(), "x.cpp");
        QVERIFY(cpp > 0 && !TdmHighlighters::Instance().DrawsWithoutStyles(cpp));
        p->SetHighlighter(cpp);
        QVERIFY(p->Form()->KeepsStyles());
        QVERIFY(p->EditorBytes() == text);
        QCOMPARE(ed->SendScintilla(Sci::SCI_GETANCHOR), at + 1);
        QCOMPARE(ed->SendScintilla(Sci::SCI_GETCURRENTPOS), at + 9);
        QCOMPARE(ed->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE), 20L);
        QVERIFY(p->IsModified());
        QCOMPARE(ed->SendScintilla(Sci::SCI_GETCODEPAGE), long(Sci::SC_CP_UTF8));
        styler.StyleVisible();
        QVERIFY(stylesOf(ed).left(4000).count(char(0)) < 4000);
        p->View()->CloseWithoutPrompt();
    }

    void editsRestyleAsFarAsTheyReach_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("opener");
        // Plain lines first, so a comment opened near the top runs far past the screen.
        QTest::newRow("editor's own lexer") << "edit.cpp" << QByteArray("int x = 1;\n").repeated(400) + cppText(300)
                                            << QByteArray("/*");
        QTest::newRow("our tokenizer") << "edit.wrl" << QByteArray("Shape { }\n").repeated(400) + vrmlText(400)
                                       << QByteArray("<!--");
    }
    void editsRestyleAsFarAsTheyReach() {
        QFETCH(QString, name);
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, opener);
        TMainDialog w;
        w.resize(800, 600);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        TPageSource* p = open(w, name, text);
        QVERIFY(p);
        QsciScintilla* ed = p->Editor();
        TStyleOnDemand& styler = p->Form()->Styler();
        styler.StyleAll();
        const long lines = lineCount(ed);
        QCOMPARE(styler.ExactTo(), lines);
        scrollTo(ed, 0);

        // A letter typed in a line changes nothing below it: restyling stops right there.
        ed->SendScintilla(Sci::SCI_INSERTTEXT, 20, "x");
        QVERIFY(styler.ExactTo() < lines);
        styler.StyleVisible();
        QCOMPARE(styler.ExactTo(), lines);
        QCOMPARE(stylesOf(ed), fullPassStyles(p->EditorBytes(), p->HighlighterIndex));

        // A comment opened near the top reaches the lines below, shown or not.
        const long at = ed->SendScintilla(Sci::SCI_POSITIONFROMLINE, 9);
        ed->SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(at), opener.constData());
        styler.StyleVisible();
        QVERIFY(styler.ExactTo() < lines);
        styler.StyleAll();
        QCOMPARE(stylesOf(ed), fullPassStyles(p->EditorBytes(), p->HighlighterIndex));
        // Taking it out again restores the styles below.
        ed->SendScintilla(Sci::SCI_DELETERANGE, static_cast<unsigned long>(at), static_cast<long>(opener.size()));
        styler.StyleVisible();
        styler.StyleAll();
        QCOMPARE(stylesOf(ed), fullPassStyles(p->EditorBytes(), p->HighlighterIndex));
        QCOMPARE(stylesOf(ed), fullPassStyles(text.left(20).toStdString() + "x" + text.mid(20).toStdString(),
                                              p->HighlighterIndex));

        // Undo goes through the same notices.
        ed->SendScintilla(Sci::SCI_UNDO);
        ed->SendScintilla(Sci::SCI_UNDO);
        styler.StyleVisible();
        styler.StyleAll();
        QCOMPARE(stylesOf(ed), fullPassStyles(p->EditorBytes(), p->HighlighterIndex));
    }

    // Escape during a long open cancels it: a page made for the file goes, and an empty untitled
    // page that would have been reused stays as it was. The file is large, so the open runs long
    // enough to show its progress.
    // A file read in blocks records the checksum of all its bytes and its size and time, as the
    // change monitor and the crash snapshots compare against them; a reload records them again.
    void aStreamedOpenRecordsTheFileOnDisk() {
        TMainDialog w;
        QByteArray bytes;
        for (int i = 0; bytes.size() < 3 * 1024 * 1024 + 17; ++i) bytes += "line " + QByteArray::number(i) + " \xD0\x96\n";
        const QString file = writeFile(dir_.filePath("stamped.txt"), bytes);
        auto* p = static_cast<TPageSource*>(w.OpenFileCommand(file));
        QVERIFY(p);
        const std::string path = file.toStdString();
        QCOMPARE(p->Stamp.Crc, FileCrcOf(path));
        QCOMPARE(p->FileCrc.toStdString(), FileCrcOf(path));
        QCOMPARE(p->Stamp.Size, static_cast<std::int64_t>(bytes.size()));
        QCOMPARE(CompareWithDisk(p->Stamp, path), TDiskChange::Same);
        writeFile(file, bytes + "more\n");
        QCOMPARE(CompareWithDisk(p->Stamp, path), TDiskChange::Changed);
        p->Reload();
        QCOMPARE(p->Stamp.Crc, FileCrcOf(path));
        QCOMPARE(CompareWithDisk(p->Stamp, path), TDiskChange::Same);
        p->View()->CloseWithoutPrompt();
    }

    void aCancelledOpenLeavesThePagesAsTheyWere_data() {
        QTest::addColumn<bool>("reuse");
        QTest::newRow("new page") << false;
        QTest::newRow("empty untitled page") << true;
    }
    void aCancelledOpenLeavesThePagesAsTheyWere() {
        QFETCH(bool, reuse);
        TMainDialog w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        TPageCollector& c = TPageCollector::Instance();
        if (reuse) c.NewTextPage()->Activate();
        else w.OpenFileCommand(writeFile(dir_.filePath("keep.txt"), "kept text\n"));
        TPageSource* active = c.ActiveTextPage();
        QVERIFY(active);
        const std::string activeText = active->EditorBytes();
        const int before = c.PageCount();

        const QString big = dir_.filePath(reuse ? "big1.txt" : "big2.txt");
        {
            QFile f(big);
            QVERIFY(f.open(QIODevice::WriteOnly));
            const QByteArray block = QByteArray("a line of text to open slowly\n").repeated(32 * 1024);
            for (int i = 0; i < 400; ++i) QVERIFY(f.write(block) == block.size());
        }
        // As soon as the progress shows, a click (held back) and Escape (cancels).
        bool barShown = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, &w, [&] {
            if (barShown || !w.findChild<QProgressBar*>("OpenProgress")) return;
            barShown = true;
            QTest::mouseClick(&w, Qt::LeftButton);
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_Escape);
        });
        poll.start();
        TPageEditor* opened = w.OpenFileCommand(big);
        poll.stop();
        QFile::remove(big);
        QVERIFY(barShown);
        QVERIFY(!w.findChild<QProgressBar*>("OpenProgress"));
        QCOMPARE(c.PageCount(), before);
        QVERIFY(!c.FindByFileName(big));
        if (reuse) {
            QCOMPARE(opened, static_cast<TPageEditor*>(active));
            QVERIFY(active->IsUntitled());
        } else {
            QVERIFY(!opened);
        }
        QCOMPARE(active->EditorBytes(), activeText);
        QVERIFY(!active->IsModified());
        // Read as plain text too large for style bytes, the file went into a document without them:
        // the page is back on one with them.
        QVERIFY(active->Form()->KeepsStyles());
    }
};

PENWICK_QTEST_MAIN(TestStyleOnDemand)
#include "test_StyleOnDemand.moc"
