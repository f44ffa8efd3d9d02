// The main window with real pages: opening, reusing, closing and saving, driven headless.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QTabBar>
#include <QtTest>

#include "QtTestMain.h"
#include "UiTestHelpers.h"
#include "widgets/uAppMessageBox.h"
#include "base/uSwitches.h"
#include "config/uLanguage.h"
#include "config/uRegistryEx.h"
#include "documents/ui/frmCustom.h"
#include "documents/ui/uPageCollector.h"
#include "documents/ui/uPageHex.h"
#include "documents/ui/uPageSource.h"
#include "mainwindow/ui/dlgMain.h"

using namespace penwick;
using namespace penwick::test;

class TestPages : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // The collector is reached through its process-wide instance, which is the same object that
    // every test's window registers its pages with.
    TPageCollector& c = TPageCollector::Instance();

    // Every file in these tests is created in the one temporary folder, which belongs to the test
    // object and is removed together with it.
    QString path(const QString& name) const { return dir_.filePath(name); }

private slots:
    // Runs before each test: it clears any caret position still pending from an earlier command
    // line, and reloads the built-in language so that question texts compare as English.
    void init() {
        PendingCaretPosition().Clear();
        LoadBuiltInLanguage();
    }

    void openAnOpenFileActivatesItWithoutReading() {
        TMainDialog w;
        const QString a = writeFile(path("a.txt"), "first\n");
        const QString b = writeFile(path("b.txt"), "other\n");
        w.OpenFileCommand(a);
        w.OpenFileCommand(b);
        QCOMPARE(c.PageCount(), 2);
        writeFile(a, "changed on disk\n");
        QDir::setCurrent(dir_.path());
        // This relative spelling goes through a subfolder and back. The page count staying at 2
        // and the text still being `first` show that the existing page was activated and the
        // changed file was not read again.
        TPageEditor* again = w.OpenFileCommand("./sub/../a.txt");  // another spelling of the same file
        QCOMPARE(c.PageCount(), 2);
        QCOMPARE(again->FileName, a);
        QCOMPARE(c.ActiveEditorPage(), again);
        QCOMPARE(static_cast<TPageSource*>(again)->EditorBytes(), std::string("first\n"));
        // file names tell case apart here: A.TXT is another file
        writeFile(path("A.TXT"), "upper\n");
        w.OpenFileCommand(path("A.TXT"));
        QCOMPARE(c.PageCount(), 3);
    }

    void anEmptyUntitledPageIsReusedAModifiedOneIsNot() {
        TMainDialog w;
        // A new untitled page with no edits is taken over by the next open. The count stays at 1,
        // the same page becomes active and its tab shows the file's name.
        TPageSource* untitled = c.NewTextPage();
        QVERIFY(untitled->IsUntitled());
        w.OpenFileCommand(writeFile(path("r1.txt"), "one\n"));
        QCOMPARE(c.PageCount(), 1);
        QCOMPARE(c.ActiveTextPage(), untitled);
        // The page stores the canonical path, which is why the expected value goes through
        // `QFileInfo` rather than the path as written.
        QCOMPARE(untitled->FileName, QFileInfo(path("r1.txt")).canonicalFilePath());
        QCOMPARE(w.Tabs()->count(), 1);
        QCOMPARE(w.Tabs()->tabText(0), QString("r1.txt"));

        TPageSource* typed = c.NewTextPage();
        // One typed character makes the untitled page modified. The next open therefore adds a
        // page, giving three pages (r1, the typed one and r2), and the typed page stays untitled.
        typed->Editor()->insert("x");
        w.OpenFileCommand(writeFile(path("r2.txt"), "two\n"));
        QCOMPARE(c.PageCount(), 3);
        QVERIFY(typed->IsUntitled());
    }

    void binaryFilesOpenAsBytes() {
        TMainDialog w;
        QByteArray fifty(50, 'a');
        // Fifty bytes with three bytes of value 1 open as a hex page, while the same file with two
        // such bytes opens as text. The threshold lies between those two counts.
        fifty[3] = fifty[10] = fifty[20] = 1;
        QByteArray fiftyTwo = QByteArray(50, 'a');
        fiftyTwo[3] = fiftyTwo[10] = 1;
        w.OpenFileCommand(writeFile(path("three.dat"), fifty));
        QVERIFY(c.ActiveHexPage());
        w.OpenFileCommand(writeFile(path("two.dat"), fiftyTwo));
        QVERIFY(c.ActiveTextPage());
    }

    void closeAllWithCancelKeepsThatPage() {
        TMainDialog w;
        Answers answers;
        for (const char* n : {"c1.txt", "c2.txt", "c3.txt"}) {
            auto* p = static_cast<TPageSource*>(w.OpenFileCommand(writeFile(path(n), "text\n")));
            // Each page gets an unsaved append, so Close All has to ask about every one of them.
            p->Editor()->append("more");
        }
        answers.replies = {mrNo, mrCancel, mrNo};  // last to first: c1, c2 (cancel), c3
        run(w, "actFileCloseAll");
        // Cancel stops only the close of c2: c1 and c3 go after No, c2 remains as the active page,
        // and all three pages were still asked about.
        QTRY_COMPARE(c.PageCount(), 1);
        QCOMPARE(QFileInfo(c.ActiveEditorPage()->FileName).fileName(), QString("c2.txt"));
        QCOMPARE(answers.asked.size(), 3);
        QVERIFY(answers.asked[0].contains("c1.txt"));
        QCOMPARE(answers.asked[0], QString("Do you wish save changes in file c1.txt ?"));
    }

    void yesToTheSavePromptWithAFailingSaveKeepsThePage() {
        TMainDialog w;
        Answers answers;
        // The file sits in a subfolder that is deleted after opening, so the save started by Yes
        // has to fail.
        const QString gone = path("gone/f.txt");
        auto* page = static_cast<TPageSource*>(w.OpenFileCommand(writeFile(gone, "keep me\n")));
        page->Editor()->append("edited");
        QVERIFY(QDir(path("gone")).removeRecursively());  // the folder disappears under the page
        answers.replies = {mrYes, mrOK};                   // Yes to save; OK to the failure message
        run(w, "actFileClose");
        // The failed save keeps the page open and modified with its text intact. The second
        // question is the failure message, which names the file.
        QCOMPARE(c.PageCount(), 1);
        QVERIFY(page->IsModified());
        QCOMPARE(page->EditorBytes(), std::string("keep me\nedited"));
        QCOMPARE(answers.asked.size(), 2);
        QVERIFY2(answers.asked[1].contains("f.txt"), qPrintable(answers.asked[1]));
    }

    void saveWritesThroughAndKeepsTheBytesOfAnUneditedFile() {
        TMainDialog w;
        const QByteArray bytes = "\xEF\xBB\xBFline one\nline two";  // UTF-8 with a mark, Unix, no final break
        auto* page = static_cast<TPageSource*>(w.OpenFileCommand(writeFile(path("u.txt"), bytes)));
        // Saving the page unedited writes back exactly the bytes that were read: the mark, the
        // Unix breaks and the missing final break.
        QVERIFY(page->SaveToFile(page->FileName));
        QCOMPARE(readFile(page->FileName), bytes);
        page->Editor()->append("\nline three");
        run(w, "actFileSave");
        QVERIFY(!page->IsModified());
        QCOMPARE(readFile(page->FileName), QByteArray("\xEF\xBB\xBFline one\nline two\nline three"));
        // After the save clears the modified state, the caption is the bare file name.
        QCOMPARE(page->Caption, QString("u.txt"));
    }

    void aZeroByteInATextFileSurvivesLoadAndSave() {
        TMainDialog w;
        // The explicit length of 17 keeps the zero byte and everything after it; the constructor
        // without a length would stop at the zero.
        const QByteArray bytes("ab\0cd\r\nline two\r\n", 17);
        auto* page = static_cast<TPageSource*>(w.OpenFileCommand(writeFile(path("nul.txt"), bytes)));
        QVERIFY(page);
        // All 17 bytes reach the editor, and loading them leaves the page unmodified.
        QCOMPARE(page->EditorBytes().size(), size_t(17));
        QVERIFY(!page->IsModified());
        page->Editor()->append("!");
        QVERIFY(page->Save());
        // After one appended character the file is 18 bytes long, with the zero byte and the CR LF
        // breaks unchanged.
        QCOMPARE(readFile(page->FileName), QByteArray("ab\0cd\r\nline two\r\n!", 18));
    }

    void caretSwitchesAtStartStayPendingForTheNextOpen() {
        const QString a = writeFile(path("s1.txt"), "0123456789\n0123456789\n");
        const QString b = writeFile(path("s2.txt"), "0123456789\n");
        const QString d = writeFile(path("s3.txt"), "0123456789\n");
        // The `/x:5` switch comes before the file name and sets column 5 for s1. It stays pending,
        // so s2 also opens at column 5, which uses it up (-1). s3 then opens at column 1.
        TMainDialog w({"penwick", "/x:5", a});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(c.ActiveTextPage()->FileName, a);
        QCOMPARE(c.ActiveTextPage()->CaretColumn(), 5);
        QCOMPARE(PendingCaretPosition().Column, 5);
        w.OpenFileCommand(b);
        QCOMPARE(c.ActiveTextPage()->CaretColumn(), 5);
        QCOMPARE(PendingCaretPosition().Column, -1);
        w.OpenFileCommand(d);
        QCOMPARE(c.ActiveTextPage()->CaretColumn(), 1);
        w.close();
    }

    void aSwitchAfterTheFileNameGoesToThatFile() {
        const QString a = writeFile(path("late.txt"), "x\n");
        // A switch placed after the file name still applies to that file: the caret is at column
        // 2, and the switch does not open a page of its own.
        TMainDialog w({"penwick", a, "/x:2"});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(c.PageCount(), 1);
        QCOMPARE(c.ActiveTextPage()->FileName, a);
        QCOMPARE(c.ActiveTextPage()->CaretColumn(), 2);
        w.close();
    }

    void thirteenFilesLeaveTwelveInTheRecentList() {
        {
            TMainDialog w;
            // Each of the 13 files is opened and closed at once, so each one passes into the
            // recent list in turn.
            for (int i = 1; i <= 13; ++i) {
                w.OpenFileCommand(writeFile(path(QString("m%1.txt").arg(i)), "m\n"));
                run(w, "actFileClose");
            }
            QCOMPARE(c.PageCount(), 0);
            w.close();
        }
        // The list is read from the registry only after the window's scope has ended. It holds
        // twelve names: MRU1 is m13, the last one closed, MRU12 is m2, and m1 is gone.
        TRegistryEx reg;
        QVERIFY(reg.OpenKey(std::string(kMainKey) + "Files", false));
        QCOMPARE(reg.GetValueNames().size(), size_t(12));
        QCOMPARE(QString::fromStdString(reg.ReadString("MRU1")), QFileInfo(path("m13.txt")).canonicalFilePath());
        QCOMPARE(QString::fromStdString(reg.ReadString("MRU12")), QFileInfo(path("m2.txt")).canonicalFilePath());
    }

    void tabsFollowPagesAndAMiddleClickCloses() {
        TMainDialog w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        for (const char* n : {"t1.txt", "t2.txt", "t3.txt"}) w.OpenFileCommand(writeFile(path(n), "t\n"));
        QCOMPARE(w.Tabs()->count(), 3);
        QCOMPARE(w.Tabs()->tabText(w.Tabs()->currentIndex()), QString("t3.txt"));
        // Index 0 in the collector is the active page, here t3 in the last tab. After tab 0 is
        // selected, index 0 is t1, so this order follows use and not the tabs.
        QCOMPARE(c.PageAt(0), c.ActivePage());
        w.Tabs()->setCurrentIndex(0);  // selecting a tab activates its page
        QCOMPARE(QFileInfo(c.ActiveEditorPage()->FileName).fileName(), QString("t1.txt"));
        QCOMPARE(QFileInfo(c.EditorPageAt(0)->FileName).fileName(), QString("t1.txt"));
        // A middle click on the second tab closes that page. The line-break panel then shows Unix
        // for the page that remains active.
        const QPoint middle = w.Tabs()->tabRect(1).center();
        QTest::mouseClick(w.Tabs(), Qt::MiddleButton, {}, middle);
        QTRY_COMPARE(c.PageCount(), 2);
        QCOMPARE(w.Tabs()->count(), 2);
        QCOMPARE(w.Panel(7)->text(), QString("Unix"));
        // a tiled (not maximised) view carries its own title: the tab bar steps aside
        c.ActiveView()->showNormal();
        w.UpdateActions();
        QVERIFY(w.Tabs()->isHidden());
        c.ActiveView()->showMaximized();
        w.UpdateActions();
        QVERIFY(!w.Tabs()->isHidden());
        w.close();
    }

    void aHandOverOpensItsFileOrANewPage() {
        TMainDialog w;
        writeFile(path("h/handed.txt"), "0123456789\n0123456789\n");
        // The process folder is moved to the root, so only the folder sent in the first message
        // can resolve the relative name `handed.txt`.
        QDir::setCurrent(QDir::rootPath());
        w.HandleCopyData(CopyDataCurrentDir, QFile::encodeName(path("h")));
        const std::string block = BuildArgumentBlock({"penwick", "/y:2", "handed.txt", "/x:4"});
        w.HandleCopyData(CopyDataArguments, QByteArray::fromStdString(block));
        TPageSource* page = c.ActiveTextPage();
        QVERIFY(page);
        QCOMPARE(QFileInfo(page->FileName).fileName(), QString("handed.txt"));
        QCOMPARE(page->CaretLine(), 2);
        QCOMPARE(page->CaretColumn(), 4);

        const int before = c.PageCount();
        // An argument block with no file name opens a new untitled page, whose line-break style is
        // 0.
        w.HandleCopyData(CopyDataArguments, QByteArray::fromStdString(BuildArgumentBlock({"penwick"})));
        QCOMPARE(c.PageCount(), before + 1);
        QVERIFY(c.ActiveTextPage()->IsUntitled());
        QCOMPARE(c.ActiveTextPage()->LineBreakStyle(), 0);
        w.HandleCopyData(4242, "ignored");  // another kind of message changes nothing
        QCOMPARE(c.PageCount(), before + 1);
    }

    void textAndHexSwitchShowsTheSameFileTheOtherWay() {
        TMainDialog w;
        const QString file = writeFile(path("switch.txt"), "switch me\n");
        w.OpenFileCommand(file);
        // Each switch replaces the page rather than adding one. The count stays at 1 both ways,
        // and the text returns unchanged.
        run(w, "actViewAsHexText");
        QTRY_COMPARE(c.PageCount(), 1);
        QVERIFY(c.ActiveHexPage());
        QCOMPARE(c.ActiveHexPage()->FileName, file);
        run(w, "actViewAsHexText");
        QTRY_COMPARE(c.PageCount(), 1);
        QVERIFY(c.ActiveTextPage());
        QCOMPARE(c.ActiveTextPage()->EditorBytes(), std::string("switch me\n"));
        QCOMPARE(w.Tabs()->count(), 1);
    }

    void lineBreakAndCharsetMenusActOnThePage() {
        TMainDialog w;
        auto* page = static_cast<TPageSource*>(w.OpenFileCommand(writeFile(path("lb.txt"), "a\r\nb\r\n")));
        // The CR LF file reports style 0. The second menu entry sets style 1, which panel 7 shows
        // as Unix.
        QCOMPARE(page->LineBreakStyle(), 0);
        w.LineBreakMenu()->actions()[1]->trigger();  // Unix
        QCOMPARE(page->LineBreakStyle(), 1);
        QCOMPARE(w.Panel(7)->text(), QString("Unix"));
        int checked = 0;
        // Counts the checked entries to show that the menu keeps exactly one line-break entry
        // checked after the change.
        for (QAction* a : w.LineBreakMenu()->actions()) checked += a->isChecked();
        QCOMPARE(checked, 1);
        QVERIFY(page->Save());
        // The save rewrites every break as LF.
        QCOMPARE(readFile(page->FileName), QByteArray("a\nb\n"));
    }
};

PENWICK_QTEST_MAIN(TestPages)
#include "test_Pages.moc"
