// Search and replace in files as a person meets them: the dialogs and the job their choices write,
// the folder list's moves and keys, the progress dialog with its cancel question, the results panel
// opening a file at its line and column, and a replacement that leaves unsaved work alone.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QVBoxLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolBar>
#include <QtTest>
#include <functional>
#include <QPointer>
#include <sys/stat.h>
#include <cstdio>
#include <unistd.h>

#include "QtTestMain.h"
#include "UiTestHelpers.h"
#include "config/uApplicationOptions.h"
#include "config/uLanguage.h"
#include "documents/ui/uPageCollector.h"
#include "documents/ui/uPageSource.h"
#include "mainwindow/ui/dlgMain.h"
#include "mainwindow/ui/dlgProgressSearch.h"
#include "mainwindow/ui/dlgReplaceInFiles.h"
#include "mainwindow/ui/dlgSearchText.h"
#include "search/ui/frFolders.h"
#include "search/ui/uSearchResults.h"
#include "widgets/uFileNames.h"

using namespace penwick;
using namespace penwick::test;

namespace {

// Runs Search in Files (or Replace in Files) with `fill` acting on the dialog once it shows.
void filesDialog(TMainDialog& w, const char* action, std::function<void(TDialogSearchInFiles*)> fill) {
    w.SearchInFilesDialogShown = [fill](QDialog* d) {
        QTimer::singleShot(0, d, [d, fill] {
            d->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(d));
            fill(static_cast<TDialogSearchInFiles*>(d));
            // A failed check returns early: the dialog must not be left waiting.
            if (d->isVisible()) d->reject();
        });
    };
    run(w, action);
    w.SearchInFilesDialogShown = nullptr;
}

void typeInto(QComboBox* box, const QString& text) {
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), text);
}

QString jobText(const std::vector<std::string>& job) {
    QString out;
    for (const std::string& l : job) out += QString::fromStdString(l) + "\n";
    return out;
}

QStringList rows(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

QStringList selectedRows(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected()) out << list->item(i)->text();
    return out;
}

// A double click as the list sees it: the first click selects, the second opens.
void doubleClick(QListWidget* list, int row) {
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

void rightClick(QListWidget* list, int row, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(list->viewport(), Qt::RightButton, modifiers, list->visualItemRect(list->item(row)).center());
    // The popup opens on every right click; close it so the next click reaches the list.
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

}  // namespace

class TestSearchInFiles : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    TPageCollector& c = TPageCollector::Instance();

    QString path(const QString& name) const { return dir_.filePath(name); }
    TPageSource* open(TMainDialog& w, const QString& name, const QByteArray& bytes) {
        return static_cast<TPageSource*>(w.OpenFileCommand(writeFile(path(name), bytes)));
    }

private slots:
    void init() {
        LoadBuiltInLanguage();
        TSearchOptions& o = ApplicationOptions().Search();
        o.SetText("");
        o.SetTextHistory("");
        o.SetReplaceText("");
        o.SetReplaceTextHistory("");
        o.SetRegular(false);
        o.SetCaseSensitive(false);
        o.SetWholeWords(false);
        o.SetInFolders(true);
        o.SetRecurse(true);
        o.SetSkipBin(true);
        o.SetOpenedFiles(false);
        o.SetSkipbakFiles(true);
        o.Save();
        ApplicationOptions().General().SetAutoBak(false);
    }

    // The dialog as it opens over a page: captions, the file types with the page's selected, the
    // page's folder, the options from the group; the folder box switching the folder controls.
    void dialogOpensFromThePageAndTheOptions() {
        TMainDialog w;
        w.show();
        TPageSource* page = open(w, "sub/code.cpp", "int x;\r\n");
        QVERIFY(page);
        QVERIFY(page->HighlighterIndex > 0);
        ApplicationOptions().Search().SetTextHistory("older\r\nold");
        ApplicationOptions().Search().SetText("needle");
        ApplicationOptions().Search().SetInFolders(false);
        bool seen = false;
        filesDialog(w, "actFindSearchInFiles", [&](TDialogSearchInFiles* d) {
            seen = true;
            QCOMPARE(d->windowTitle(), TDialogSimple::WindowCaption("Search in Files"));
            QCOMPARE(d->HeaderTitle(), QStringLiteral("Search in Files"));
            QCOMPARE(d->HeaderInfo(), QStringLiteral("Find the specified text in the files."));
            QCOMPARE(d->cboFileTypes->itemText(0), QStringLiteral("*.*"));
            QCOMPARE(d->cboFileTypes->currentIndex(), page->HighlighterIndex + 1);
            QVERIFY(d->cboFileTypes->currentText().contains("*.cpp"));
            QCOMPARE(d->FrameFolders->Items(), QStringList{QFileInfo(page->FileName).absolutePath()});
            QCOMPARE(d->cboFindText->currentText(), QStringLiteral("needle"));
            QCOMPARE(ComboEntries(d->cboFindText), (QStringList{"older", "old"}));
            // Folder box cleared (from the options): list, its commands and sub-folders off.
            QVERIFY(!d->chkInFolder->isChecked());
            QVERIFY(!d->FrameFolders->lstItems->isEnabled());
            QVERIFY(!d->FrameFolders->tbiAdd->isEnabled());
            QVERIFY(!d->chkRecurse->isEnabled());
            d->chkInFolder->setChecked(true);
            QVERIFY(d->FrameFolders->lstItems->isEnabled());
            QVERIFY(d->FrameFolders->tbiAdd->isEnabled());
            QVERIFY(d->chkRecurse->isEnabled());
            QTest::keyClick(d, Qt::Key_Escape);
        });
        QVERIFY(seen);
        // Cancel changed nothing.
        QVERIFY(!ApplicationOptions().Search().InFolders());
        QCOMPARE(ApplicationOptions().Search().Text(), std::string("needle"));

        // With no page, "*.*" and the current folder.
        run(w, "actFileCloseAll");
        filesDialog(w, "actFindSearchInFiles", [&](TDialogSearchInFiles* d) {
            QCOMPARE(d->cboFileTypes->currentIndex(), 0);
            QCOMPARE(d->FrameFolders->Items(), QStringList{CurrentDirectory()});
            QTest::keyClick(d, Qt::Key_Escape);
        });
        w.close();
    }

    // The job a set of choices writes, with the open pages' files, and the choices stored (the
    // new text not put into the history).
    void jobFromTheChoicesAndStoredOptions() {
        TMainDialog w;
        w.show();
        open(w, "j/one.txt", "x\r\n");
        open(w, "j/two.txt", "x\r\n");
        run(w, "actFileNew");  // untitled: never in the job
        std::vector<std::string> opened{FileNameBytes(QFileInfo(path("j/two.txt")).canonicalFilePath()),
                                        FileNameBytes(QFileInfo(path("j/one.txt")).canonicalFilePath())};
        ApplicationOptions().Search().SetReplaceTextHistory("r1");
        Answers answers;  // the summary of the empty run
        filesDialog(w, "actSearchReplaceInFiles", [&](TDialogSearchInFiles* d) {
            auto* r = qobject_cast<TDialogReplaceInFiles*>(d);
            QVERIFY(r);
            QCOMPARE(r->windowTitle(), TDialogSimple::WindowCaption("Replace In Files"));
            typeInto(r->cboFindText, "foo ");
            typeInto(r->cbReplaceText, "bar");
            r->cboFileTypes->setEditText("*.txt;*.md");
            r->cbSearchCaseSensitive->setChecked(true);
            r->chkRegExpr->setChecked(true);
            r->chkSkipBinary->setChecked(false);
            r->chkSkipbakFiles->setChecked(false);
            r->ckkAddOpenedFiles->setChecked(true);
            r->FrameFolders->SetItems({"/f/a", "/f/b", "/f/c"});
            QCOMPARE(jobText(r->Job(opened)),
                     QStringLiteral("[main]\nfindtext=foo \nreplacetext=bar\ndoreplace=1\nmatchcase=1\n"
                                    "filefilter=*.txt;*.md\nrecurse=1\nwholewords=0\nregexp=1\ndisplines=1\n"
                                    "skipbinary=0\nforcebakfiles=1\n[files]\n1=%1\n2=%2\ncount=2\n"
                                    "[dirs]\n2=/f/a\n3=/f/b\n4=/f/c\ncount=4\n")
                         .arg(QString::fromStdString(opened[0]), QString::fromStdString(opened[1])));
            // Folder box and open files cleared: nothing at all is searched.
            r->chkInFolder->setChecked(false);
            r->ckkAddOpenedFiles->setChecked(false);
            const QString none = jobText(r->Job(opened));
            QVERIFY(none.endsWith("[files]\ncount=0\n[dirs]\ncount=0\n"));
            // The pattern popup is the find dialog's: it inserts into the search box and ticks
            // the expression box.
            r->chkRegExpr->setChecked(false);
            r->cboFindText->lineEdit()->selectAll();
            r->popRegExp->actions().first()->trigger();
            QCOMPARE(r->cboFindText->currentText(), QStringLiteral("."));
            QVERIFY(r->chkRegExpr->isChecked());
            typeInto(r->cboFindText, "foo ");
            r->cbSearchWholeWords->setChecked(true);
            // Nothing to search: the run ends at once with its summary.
            r->chkRegExpr->setChecked(false);
            QTest::keyClick(r->cboFindText->lineEdit(), Qt::Key_Return);
        });
        const TSearchOptions& o = ApplicationOptions().Search();
        QCOMPARE(o.Text(), std::string("foo "));
        QCOMPARE(o.TextHistory(), std::string(""));  // this dialog never adds to it
        QCOMPARE(o.ReplaceText(), std::string("bar"));
        QCOMPARE(o.ReplaceTextHistory(), std::string("r1"));
        QVERIFY(o.CaseSensitive());
        QVERIFY(o.WholeWords());
        QVERIFY(!o.Regular());
        QVERIFY(!o.InFolders());
        QVERIFY(!o.SkipBin());
        QVERIFY(o.Recurse());
        QVERIFY(!o.OpenedFiles());
        QVERIFY(!o.SkipbakFiles());
        // Stored in the registry, not only in memory.
        TSearchOptions fresh;
        fresh.Load();
        QCOMPARE(fresh.ReplaceText(), std::string("bar"));
        QVERIFY(!fresh.SkipbakFiles());
        w.close();
    }

    // Up and Down move every selected item but the one at the end, keeping the block's order and
    // the selection; Delete removes, Insert adds; right button with Ctrl and Shift; the commands'
    // states follow the selection; each change is reported.
    void orderedListMovesKeysAndRightButton() {
        QWidget host;
        auto* frame = new TFrameFolders(&host);
        auto* layout = new QVBoxLayout(&host);
        layout->addWidget(frame);
        host.resize(300, 300);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QListWidget* list = frame->lstItems;
        QSignalSpy changed(frame, &TFrameOrderedList::Changed);
        frame->SetItems({"a", "b", "c", "d", "e"});
        QVERIFY(!frame->tbiRemove->isEnabled());
        QVERIFY(!frame->tbiMoveUp->isEnabled());
        QVERIFY(!frame->tbiMoveDown->isEnabled());

        list->item(1)->setSelected(true);
        list->item(2)->setSelected(true);
        list->item(4)->setSelected(true);
        QVERIFY(frame->tbiMoveUp->isEnabled());
        QVERIFY(!frame->tbiMoveDown->isEnabled());  // the last item is selected
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(rows(list), (QStringList{"b", "c", "a", "e", "d"}));
        QCOMPARE(selectedRows(list), (QStringList{"b", "c", "e"}));
        QCOMPARE(changed.count(), 1);
        QVERIFY(!frame->tbiMoveUp->isEnabled());  // the first item is selected now
        QVERIFY(frame->tbiMoveDown->isEnabled());
        QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(rows(list), (QStringList{"a", "b", "c", "d", "e"}));
        QCOMPARE(selectedRows(list), (QStringList{"b", "c", "e"}));
        QCOMPARE(changed.count(), 2);

        // Right button: alone, Ctrl toggles, Shift selects from the current item.
        rightClick(list, 3);
        QCOMPARE(selectedRows(list), QStringList{"d"});
        rightClick(list, 0, Qt::ControlModifier);
        QCOMPARE(selectedRows(list), (QStringList{"a", "d"}));
        rightClick(list, 0, Qt::ControlModifier);
        QCOMPARE(selectedRows(list), QStringList{"d"});
        rightClick(list, 1, Qt::ShiftModifier);
        QCOMPARE(selectedRows(list), (QStringList{"b", "c", "d"}));
        QVERIFY(frame->tbiMoveUp->isEnabled() && frame->tbiMoveDown->isEnabled() && frame->tbiRemove->isEnabled());

        list->setFocus();
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(rows(list), (QStringList{"a", "e"}));
        QCOMPARE(changed.count(), 3);
        QVERIFY(!frame->tbiRemove->isEnabled());

        // Add asks for a folder starting at the current item's; cancelling adds nothing.
        QStringList starts;
        QString answer;
        frame->AskFolder = [&](const QString& start) {
            starts << start;
            return answer;
        };
        list->setCurrentRow(1);
        QTest::keyClick(list, Qt::Key_Insert);
        QCOMPARE(rows(list).size(), 2);
        QCOMPARE(changed.count(), 3);
        answer = "/new/folder";
        QTest::keyClick(list, Qt::Key_Insert);
        QCOMPARE(starts, (QStringList{"e", "e"}));
        QCOMPARE(rows(list), (QStringList{"a", "e", "/new/folder"}));
        QCOMPARE(list->currentRow(), 2);
        QCOMPARE(changed.count(), 4);

        // Disabled with its owner: no key acts.
        frame->setEnabled(false);
        QVERIFY(!frame->tbiAdd->isEnabled() && !frame->tbiRemove->isEnabled());
        list->selectAll();
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(rows(list).size(), 3);
    }

    // Enter and double click open the item's file at its line and column (columns count
    // characters, so letters beyond ASCII before the match do not shift it); a path holding " ["
    // still opens; a line naming no file (an error, the blank separator) opens nothing.
    void resultsOpenTheFileAtLineAndColumn() {
        TMainDialog w;
        w.show();
        const QString odd = writeFile(path("odd [1, 2] \"x\"/caf\u00e9 [3].txt"), "first\r\n\u00e9\u00e9\u00e9 needle\r\n");
        const QString plain = writeFile(path("plain.txt"), "a\nb\nc needle\n");
        QVERIFY(!odd.isEmpty() && !plain.isEmpty());
        std::vector<TFindResult> results;
        results.push_back({TFindResultKind::Occurrence, (odd + " [2, 5] \": \u00e9\u00e9\u00e9 needle\"").toStdString(),
                           FileNameBytes(odd), 2, 5});
        results.push_back({TFindResultKind::Separator, "", "", 0, 0});
        results.push_back({TFindResultKind::Occurrence, (plain + " [3, 3] \": c needle\"").toStdString(),
                           FileNameBytes(plain), 3, 3});
        results.push_back({TFindResultKind::Error, "Can't open file /x: denied", "", 0, 0});
        TSearchResultsPanel* panel = w.SearchResults();
        QVERIFY(panel);
        QVERIFY(panel->isHidden());
        QCOMPARE(panel->objectName(), QStringLiteral("winSearch"));
        panel->SetResults(results, "Search for: \"needle\"");
        panel->show();
        QCOMPARE(panel->windowTitle(), QStringLiteral("Search for: \"needle\""));
        QListWidget* log = panel->lbLog;
        QCOMPARE(log->count(), 4);
        QCOMPARE(log->item(0)->text(), QString::fromStdString(results[0].Text));

        log->setFocus();
        log->setCurrentRow(0);
        QTest::keyClick(log, Qt::Key_Return);
        TPageSource* page = c.ActiveTextPage();
        QVERIFY(page);
        QCOMPARE(page->FileName, odd);
        QCOMPARE(page->CaretLine(), 2);
        QCOMPARE(page->CaretColumn(), 5);
        QCOMPARE(page->Editor()->text(1).mid(page->CaretColumn() - 1, 6), QStringLiteral("needle"));

        // Separator and error lines: nothing opens, the active page stays.
        const int pages = c.PageCount();
        for (int row : {1, 3}) {
            log->setCurrentRow(row);
            QTest::keyClick(log, Qt::Key_Enter);
            doubleClick(log, row);
            QCOMPARE(c.PageCount(), pages);
            QCOMPARE(c.ActiveTextPage(), page);
        }

        // Double click.
        doubleClick(log, 2);
        page = c.ActiveTextPage();
        QCOMPARE(page->FileName, plain);
        QCOMPARE(page->CaretLine(), 3);
        QCOMPARE(page->CaretColumn(), 3);

        // A result whose file no longer opens as text (here a FIFO made since) leaves the caret of
        // the page that stays active where it was.
        const QString fifo = path("since.txt");
        QVERIFY(mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        panel->SetResults({{TFindResultKind::Occurrence, (fifo + " [1, 1] \": x\"").toStdString(), FileNameBytes(fifo), 1, 1}},
                          "again");
        Answers answers;
        answers.replies << mrOK;
        log->setCurrentRow(0);
        QTest::keyClick(log, Qt::Key_Return);
        QCOMPARE(answers.asked.size(), 1);  // the collector's "cannot open"
        QCOMPARE(c.ActiveTextPage(), page);
        QCOMPARE(page->CaretLine(), 3);
        QCOMPARE(page->CaretColumn(), 3);
        w.close();
    }

    // A search through the dialog: the progress dialog runs the job, the results panel lists every
    // line in walk order under the run's title, the summary follows, Enter opens a result.
    void searchThroughTheDialogListsAndOpens() {
        TMainDialog w;
        w.show();
        const QString a = writeFile(path("tree/a.txt"), "one needle\nNEEDLE two needle\n");
        const QString b = writeFile(path("tree/sub/b.cpp"), "x\r\n  needle\r\n");
        writeFile(path("tree/bin.dat"), QByteArray("needle\0", 7));
        writeFile(path("tree/none.txt"), "nothing\n");
        QVERIFY(w.OpenFileCommand(a));
        Answers answers;
        answers.replies << mrOK;
        QPointer<QDialog> progress;
        QString progressTitle;
        w.ProgressDialogShown = [&](QDialog* d) {
            progress = d;
            progressTitle = d->windowTitle();
        };
        filesDialog(w, "actFindSearchInFiles", [&](TDialogSearchInFiles* d) {
            QCOMPARE(d->FrameFolders->Items(), QStringList{QFileInfo(a).absolutePath()});
            typeInto(d->cboFindText, "needle");
            d->cboFileTypes->setEditText("*.*");
            d->chkInFolder->setChecked(true);
            d->chkRecurse->setChecked(true);
            d->chkSkipBinary->setChecked(true);
            d->ckkAddOpenedFiles->setChecked(true);  // a.txt is also walked: searched once
            QTest::keyClick(d->cboFindText->lineEdit(), Qt::Key_Return);
        });
        QVERIFY(progress.isNull());  // destroyed after the run
        QCOMPARE(progressTitle, TDialogSimple::WindowCaption("Search in Files"));
        QCOMPARE(answers.asked,
                 QStringList{"Find Text is \"needle\".\n\nFound 4 total matches in 2 file(s).\n"
                             "Ready, searched 4 files in 0 second(s)."});
        TSearchResultsPanel* panel = w.SearchResults();
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->windowTitle(), QStringLiteral("Search for: \"needle\""));
        QCOMPARE(rows(panel->lbLog),
                 (QStringList{a + " [1, 5] \": one needle\"", a + " [2, 1] \": NEEDLE two needle\"",
                              a + " [2, 12] \": NEEDLE two needle\"", "", b + " [2, 3] \":   needle\"", ""}));

        panel->lbLog->setFocus();
        panel->lbLog->setCurrentRow(4);
        QTest::keyClick(panel->lbLog, Qt::Key_Return);
        TPageSource* page = c.ActiveTextPage();
        QCOMPARE(page->FileName, b);
        QCOMPARE(page->CaretLine(), 2);
        QCOMPARE(page->CaretColumn(), 3);
        w.ProgressDialogShown = nullptr;
        w.close();
    }

    // A file whose name is not UTF-8 is found and opens from its result: the item keeps the
    // name's bytes, whatever its text shows.
    void resultOfANameThatIsNotUtf8Opens() {
        TMainDialog w;
        w.show();
        const std::string folder = FileNameBytes(path("bytes"));
        QVERIFY(QDir().mkpath(path("bytes")));
        const std::string name = folder + "/caf\xe9.txt";  // Latin-1, not UTF-8
        // Qt cannot remove a name it cannot decode: the temporary folder would stay behind.
        struct Remove {
            std::string name;
            ~Remove() { ::unlink(name.c_str()); }
        } remove{name};
        {
            FILE* f = std::fopen(name.c_str(), "wb");
            QVERIFY(f);
            std::fputs("one\ntwo needle\n", f);
            std::fclose(f);
        }
        Answers answers;
        answers.replies << mrOK;
        filesDialog(w, "actFindSearchInFiles", [&](TDialogSearchInFiles* d) {
            typeInto(d->cboFindText, "needle");
            d->cboFileTypes->setEditText("*.txt");
            d->chkInFolder->setChecked(true);
            d->FrameFolders->SetItems({FileNameFromBytes(folder)});
            QTest::keyClick(d->cboFindText->lineEdit(), Qt::Key_Return);
        });
        QListWidget* log = w.SearchResults()->lbLog;
        QCOMPARE(log->count(), 2);
        log->setFocus();
        log->setCurrentRow(0);
        QTest::keyClick(log, Qt::Key_Return);
        TPageSource* page = c.ActiveTextPage();
        QVERIFY(page);
        QCOMPARE(FileNameBytes(page->FileName), name);
        QCOMPARE(page->CaretLine(), 2);
        QCOMPARE(page->CaretColumn(), 5);
        w.close();
    }

    // A replacement never writes over unsaved work: the file open with unsaved edits is skipped
    // with its line and keeps its bytes and the page its edits; the unmodified page of a
    // rewritten file shows the new text; a file open under another name (a link) counts too.
    void replaceSkipsUnsavedPagesAndReloadsUnmodifiedOnes() {
        TMainDialog w;
        w.show();
        const QString edited = writeFile(path("rep/edited.txt"), "old one\n");
        const QString linked = writeFile(path("rep/linked.txt"), "old two\n");
        const QString clean = writeFile(path("rep/clean.txt"), "old three\n");
        const QString closed = writeFile(path("rep/closed.txt"), "old four\n");
        const QString other = path("elsewhere");
        QVERIFY(QDir().mkpath(other));
        QVERIFY(QFile::link(linked, other + "/link.txt"));

        auto* editedPage = static_cast<TPageSource*>(w.OpenFileCommand(edited));
        editedPage->Editor()->insertAt("mine ", 0, 0);
        QVERIFY(editedPage->IsModified());
        auto* linkPage = static_cast<TPageSource*>(w.OpenFileCommand(other + "/link.txt"));
        linkPage->Editor()->insertAt("also mine ", 0, 0);
        auto* cleanPage = static_cast<TPageSource*>(w.OpenFileCommand(clean));
        QVERIFY(!cleanPage->IsModified());

        Answers answers;
        answers.replies << mrOK;
        filesDialog(w, "actSearchReplaceInFiles", [&](TDialogSearchInFiles* d) {
            auto* r = static_cast<TDialogReplaceInFiles*>(d);
            typeInto(r->cboFindText, "old");
            typeInto(r->cbReplaceText, "new");
            r->cboFileTypes->setEditText("*.txt");
            r->chkInFolder->setChecked(true);
            r->FrameFolders->SetItems({QFileInfo(edited).absolutePath()});
            r->ckkAddOpenedFiles->setChecked(false);
            QTest::keyClick(r->cboFindText->lineEdit(), Qt::Key_Return);
        });
        QCOMPARE(readFile(edited), QByteArray("old one\n"));
        QCOMPARE(readFile(linked), QByteArray("old two\n"));
        QCOMPARE(readFile(clean), QByteArray("new three\n"));
        QCOMPARE(readFile(closed), QByteArray("new four\n"));
        QCOMPARE(readFile(clean + ".bak"), QByteArray("old three\n"));
        QVERIFY(!QFile::exists(edited + ".bak"));
        QCOMPARE(editedPage->Editor()->text(), QStringLiteral("mine old one\n"));
        QVERIFY(editedPage->IsModified());
        QCOMPARE(linkPage->Editor()->text(), QStringLiteral("also mine old two\n"));
        QCOMPARE(cleanPage->Editor()->text(), QStringLiteral("new three\n"));
        QVERIFY(!cleanPage->IsModified());
        const QStringList lines = rows(w.SearchResults()->lbLog);
        QVERIFY2(lines.contains(edited + ": skipped: open with unsaved changes"), qPrintable(lines.join('\n')));
        QVERIFY2(lines.contains(linked + ": skipped: open with unsaved changes"), qPrintable(lines.join('\n')));
        w.close();
    }

    // An expression that does not compile ends the run with its error, never with a summary of
    // zero matches; the results list is left as it was.
    void invalidExpressionIsShownAsAnError() {
        TMainDialog w;
        w.show();
        writeFile(path("bad/x.txt"), "(\n");
        w.SearchResults()->SetResults({{TFindResultKind::Error, "earlier", "", 0, 0}}, "earlier run");
        Answers answers;
        answers.replies << mrOK;
        filesDialog(w, "actFindSearchInFiles", [&](TDialogSearchInFiles* d) {
            typeInto(d->cboFindText, "(");
            d->chkRegExpr->setChecked(true);
            d->chkInFolder->setChecked(true);
            d->FrameFolders->SetItems({path("bad")});
            QTest::keyClick(d->cboFindText->lineEdit(), Qt::Key_Return);
        });
        QCOMPARE(answers.asked.size(), 1);
        QVERIFY2(answers.asked[0].startsWith("Regular Expression Error"), qPrintable(answers.asked[0]));
        QCOMPARE(rows(w.SearchResults()->lbLog), QStringList{"earlier"});
        // An invalid mask the same way.
        answers.asked.clear();
        answers.replies << mrOK;
        filesDialog(w, "actFindSearchInFiles", [&](TDialogSearchInFiles* d) {
            typeInto(d->cboFindText, "x");
            d->chkRegExpr->setChecked(false);
            d->cboFileTypes->setEditText("[*.txt");
            QTest::keyClick(d->cboFindText->lineEdit(), Qt::Key_Return);
        });
        QCOMPARE(answers.asked.size(), 1);
        QVERIFY2(!answers.asked[0].startsWith("Find Text is"), qPrintable(answers.asked[0]));
        QCOMPARE(rows(w.SearchResults()->lbLog), QStringList{"earlier"});
        w.close();
    }

    // A text with a line break cannot travel in a line-based job: it is refused with a message
    // instead of running another search.
    void lineBreakInTheTextIsRefused() {
        TMainDialog w;
        w.show();
        Answers answers;
        answers.replies << mrOK;
        bool progressShown = false;
        w.ProgressDialogShown = [&](QDialog*) { progressShown = true; };
        filesDialog(w, "actFindSearchInFiles", [&](TDialogSearchInFiles* d) {
            d->cboFindText->setEditText("two\nlines");
            QTest::keyClick(d->cboFindText->lineEdit(), Qt::Key_Return);
        });
        QVERIFY(!progressShown);
        QCOMPARE(answers.asked, QStringList{"The search text cannot hold a line break: a search in files matches line by line."});
        w.ProgressDialogShown = nullptr;
        w.close();
    }

    // Cancel asks first, the worker held still meanwhile; No goes on to the end, Yes stops the run
    // between files and the dialog closes once the worker has ended.
    void cancelAsksWithTheWorkerHeldStill() {
        for (int i = 0; i < 6; ++i) writeFile(path(QString("slow/f%1.txt").arg(i)), "hit\n");
        const std::vector<std::string> job{"[main]", "findtext=hit", "idle=150", "[files]", "count=0", "[dirs]",
                                           "2=" + FileNameBytes(path("slow")), "count=2"};
        for (const bool yes : {false, true}) {
            TDialogProgressSearch dialog;
            dialog.SetJob(job);
            std::int64_t before = -1, after = -2;
            int asked = 0;
            SetMessageBoxHook([&](const QString& text, const QString&, TMsgButtons buttons) {
                ++asked;
                [&] {
                    QCOMPARE(text, QStringLiteral("Do you really want to cancel?"));
                    QCOMPARE(buttons, TMsgButtons::YesNo);
                }();
                // What the dialog shows of the run so far.
                [&] {
                    QVERIFY2(dialog.lFile->text().startsWith('f'), qPrintable(dialog.lFile->text()));
                    QCOMPARE(dialog.lDir->text(), path("slow"));
                    QCOMPARE(dialog.findChild<QLabel*>("lCaption")->text(), QStringLiteral("Search for: \"hit\""));
                    QVERIFY(dialog.findChild<QLabel*>("lInfo")->text().startsWith("Found "));
                }();
                before = dialog.Counts().SearchedFiles;
                QTest::qWait(400);  // more than two files' idle time
                after = dialog.Counts().SearchedFiles;
                return yes ? int(mrYes) : int(mrNo);
            });
            // Cancel once the first file is shown, however slowly a loaded machine starts the worker.
            QTimer cancel;
            cancel.setInterval(10);
            QObject::connect(&cancel, &QTimer::timeout, &dialog, [&] {
                if (!dialog.lFile->text().startsWith('f')) return;
                cancel.stop();
                QTest::keyClick(&dialog, Qt::Key_Escape);
            });
            cancel.start();
            dialog.exec();
            SetMessageBoxHook(nullptr);
            QCOMPARE(asked, 1);
            QCOMPARE(after, before);
            QCOMPARE(dialog.Completed(), !yes);
            if (yes) QVERIFY(dialog.Counts().SearchedFiles < 6);
            else QCOMPARE(dialog.Counts().TotalMatches, std::int64_t(6));
        }
    }
};

PENWICK_QTEST_MAIN(TestSearchInFiles)
#include "test_SearchInFiles.moc"
