// Find and replace as a person meets them: the dialogs and their keys, the questions of a
// replacement run, undo, the histories and proposals, errors, and the expression workbench.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "QtTestMain.h"
#include "UiTestHelpers.h"
#include "config/uApplicationOptions.h"
#include "config/uLanguage.h"
#include "documents/ui/uOpenProgress.h"
#include "documents/ui/uPageCollector.h"
#include "documents/ui/uPageSource.h"
#include "documents/ui/uSearchMarks.h"
#include "config/uRegistryEx.h"
#include "mainwindow/ui/dlgMain.h"
#include "mainwindow/ui/dlgReplaceText.h"
#include "mainwindow/ui/dlgSearchRegular.h"

using namespace penwick;
using namespace penwick::test;

namespace {

QString selected(TPageSource* p) { return p->GetSelectedText(); }

// The button of the dialog whose caption carries that Alt+letter; null unless exactly one does.
QAbstractButton* mnemonicButton(QWidget* dialog, Qt::Key letter) {
    QAbstractButton* found = nullptr;
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || QKeySequence::mnemonic(b->text()) != QKeySequence(Qt::ALT | letter)) continue;
        if (found) return nullptr;
        found = b;
    }
    return found;
}

// Answers each confirmation of a replacement run with the next key (Alt+Y, Alt+N, Alt+A or Escape),
// remembering the question's text.
struct ConfirmAnswers {
    QList<QKeyCombination> keys;
    QStringList asked;
    QTimer timer;
    ConfirmAnswers() {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto* d = qobject_cast<TDialogConfirmReplace*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible()) return;
            asked << d->lblConfirmation->text();
            d->activateWindow();
            QTest::qWaitForWindowActive(d);
            const QKeyCombination k = keys.isEmpty() ? QKeyCombination(Qt::Key_Escape) : keys.takeFirst();
            // The offscreen platform does not dispatch mnemonics reliably: the button that owns the
            // letter is pressed instead, so a caption losing its letter still fails.
            if (k.key() == Qt::Key_Escape) d->reject();
            else if (QAbstractButton* b = mnemonicButton(d, k.key())) b->click();
            else d->reject();
        });
        timer.start();
    }
};

// Runs Find or Replace with `fill` acting on the dialog once it shows.
void searchDialog(TMainDialog& w, const char* action, std::function<void(TDialogSearchText*)> fill) {
    w.SearchDialogShown = [fill](QDialog* d) {
        QTimer::singleShot(0, d, [d, fill] {
            // Accelerators reach the active window only.
            d->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(d));
            fill(static_cast<TDialogSearchText*>(d));
        });
    };
    run(w, action);
    w.SearchDialogShown = nullptr;
}

// The workbench's result list as one text, a row a line.
QString listed(const TDialogSearchRegular& d) {
    QStringList rows;
    const QAbstractItemModel* m = d.mRes->model();
    for (int i = 0; i < m->rowCount(); ++i) rows << m->index(i, 0).data().toString();
    return rows.join('\n');
}

void typeInto(QComboBox* box, const QString& text) {
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), text);
}

}  // namespace

class TestSearch : public QObject, PageFiles {
    Q_OBJECT

private slots:
    void init() {
        LoadBuiltInLanguage();
        TSearchOptions& o = clearSearchTexts();
        TOpenProgress::ShowAfterMs = TOpenProgress::kShowAfterMs;
        o.SetSelectionOnly(false);
        o.SetFromCaret(false);
        o.SetBackwards(false);
        o.SetTextAtCaret(false);
        o.Save();  // a new window reads the stored group
        ApplicationOptions().General().SetAutoBak(false);
    }

    void findEnterFindNextPreviousAndNotFound() {
        TMainDialog w;
        w.show();
        TPageSource* p = open(w, "a.txt", "one two\r\nTwo three\r\ntwo\r\n");
        p->SetCaret(1, 1);
        searchDialog(w, "actEditFind", [](TDialogSearchText* d) {
            typeInto(d->cbSearchText, "two");
            QTest::keyClick(d->cbSearchText->lineEdit(), Qt::Key_Return);  // Enter is OK
        });
        QCOMPARE(selected(p), QString("two"));
        QCOMPARE(p->CaretLine(), 1);
        QCOMPARE(ApplicationOptions().Search().Text(), std::string("two"));
        QVERIFY(ApplicationOptions().Search().FromCaret());
        // Find Next takes the selection ("two") and goes on from the caret, case ignored.
        run(w, "actEditFindNext");
        QCOMPARE(selected(p), QString("Two"));
        QCOMPARE(p->CaretLine(), 2);
        run(w, "actEditFindNext");
        QCOMPARE(p->CaretLine(), 3);
        run(w, "actEditFindPrev");
        QCOMPARE(selected(p), QString("Two"));
        QCOMPARE(p->CaretLine(), 2);
        // Nothing further back but the first; then not found, the selection collapsed to its start.
        run(w, "actEditFindPrev");
        QCOMPARE(p->CaretLine(), 1);
        {
            Answers answers;
            answers.replies << mrOK;
            run(w, "actEditFindPrev");
            QCOMPARE(answers.asked, QStringList{"Search string \"Two\" not found."});
        }
        QVERIFY(!p->HasSelection());
        QCOMPARE(p->CaretColumn(), 5);
        // Cancel runs nothing and keeps the options.
        searchDialog(w, "actEditFind", [](TDialogSearchText* d) {
            typeInto(d->cbSearchText, "three");
            QTest::keyClick(d, Qt::Key_Escape);
        });
        QCOMPARE(ApplicationOptions().Search().Text(), std::string("Two"));
        QVERIFY(!p->HasSelection());
        w.close();
    }

    void replaceAsksForEachMatchAndUndoesAtOnce() {
        TMainDialog w;
        w.show();
        TPageSource* p = open(w, "r.txt", "cat Cat cat cat cat\r\n");
        const std::string before = p->EditorBytes();
        // A match that already reads as its replacement is passed over without a question.
        ConfirmAnswers confirm;
        confirm.keys = {QKeyCombination(Qt::ALT | Qt::Key_N), QKeyCombination(Qt::ALT | Qt::Key_Y),
                        QKeyCombination(Qt::ALT | Qt::Key_A)};
        searchDialog(w, "actEditReplace", [](TDialogSearchText* d) {
            auto* r = static_cast<TDialogReplaceText*>(d);
            typeInto(r->cbSearchText, "cat");
            QTest::keyClick(r, Qt::Key_R, Qt::AltModifier);
            QVERIFY(r->cbReplaceText->hasFocus());
            QTest::keyClicks(r->cbReplaceText->lineEdit(), "Cat");
            QTest::keyClick(r->cbReplaceText->lineEdit(), Qt::Key_Return);
        });
        QCOMPARE(confirm.asked.size(), 3);
        QCOMPARE(confirm.asked[0], QString("Replace this occurence of \"cat\"?"));
        QCOMPARE(p->EditorBytes(), std::string("cat Cat Cat Cat Cat\r\n"));
        QVERIFY(p->IsModified());
        run(w, "actEditUndo");
        QCOMPARE(p->EditorBytes(), before);

        // Cancel stops the run; what was replaced stays.
        confirm.asked.clear();
        confirm.keys = {QKeyCombination(Qt::ALT | Qt::Key_Y), QKeyCombination(Qt::Key_Escape)};
        p->SetCaret(1, 1);
        ApplicationOptions().Search().SetFromCaret(false);
        bool all = false;
        p->FindReplace(true, false, all);
        QCOMPARE(confirm.asked.size(), 2);
        QCOMPARE(p->EditorBytes(), std::string("Cat Cat cat cat cat\r\n"));
        run(w, "actEditUndo");

        // Backwards from the caret: the matches before it, last first.
        confirm.asked.clear();
        confirm.keys = {QKeyCombination(Qt::ALT | Qt::Key_Y), QKeyCombination(Qt::ALT | Qt::Key_N),
                        QKeyCombination(Qt::ALT | Qt::Key_A)};
        ApplicationOptions().Search().SetReplaceText("dog");
        ApplicationOptions().Search().SetFromCaret(true);
        p->SetCaret(16, 1);  // before the last "cat"
        p->FindReplace(true, true, all);
        QCOMPARE(p->EditorBytes(), std::string("dog dog cat dog cat\r\n"));
        p->Editor()->setModified(false);
        w.close();
    }

    void replaceAllAsksNothingAndKeepsTheHistories() {
        TMainDialog w;
        w.show();
        TPageSource* p = open(w, "all.txt", "a1 b22 c333\nx4\n");
        ApplicationOptions().Search().SetTextHistory("older");
        ConfirmAnswers confirm;
        searchDialog(w, "actEditReplace", [](TDialogSearchText* d) {
            auto* r = static_cast<TDialogReplaceText*>(d);
            typeInto(r->cbSearchText, "([a-z])(\\d+)");
            QVERIFY(mnemonicButton(r, Qt::Key_E) == r->cbSearchRegular);
            r->cbSearchRegular->click();
            QVERIFY(r->cbSearchRegular->isChecked());
            typeInto(r->cbReplaceText, "$2\\n${1}");
            QCOMPARE(QKeySequence::mnemonic(r->btnReplaceAll->text()), QKeySequence(Qt::ALT | Qt::Key_A));
            r->btnReplaceAll->click();
        });
        QVERIFY(confirm.asked.isEmpty());
        QCOMPARE(p->EditorBytes(), std::string("1\na 22\nb 333\nc\n4\nx\n"));
        const TSearchOptions& o = ApplicationOptions().Search();
        QCOMPARE(o.TextHistory(), std::string("older"));
        QCOMPARE(o.ReplaceText(), std::string("$2\\n${1}"));
        run(w, "actEditUndo");
        QCOMPARE(p->EditorBytes(), std::string("a1 b22 c333\nx4\n"));
        p->Editor()->setModified(false);
        w.close();
    }

    // A long Replace All shows the status-bar progress bar; Escape stops it and leaves the text as
    // it was; a run let finish is one undo step that gives back the original bytes exactly. The bar
    // shows at once here, so no run has to be slow.
    void longReplaceAllShowsProgressAndStops() {
        TMainDialog w;
        w.show();
        std::string original, replaced;
        for (int i = 0; i < 20000; ++i) {
            original += "abc \xC3\xA9 " + std::to_string(i) + "\r\n";
            replaced += "xy \xC3\xA9 " + std::to_string(i) + "\r\n";
        }
        TPageSource* p = open(w, "long.txt", QByteArray::fromStdString(original));
        QCOMPARE(p->EditorBytes(), original);
        TSearchOptions& o = ApplicationOptions().Search();
        o.SetText("abc");
        o.SetReplaceText("xy");
        o.SetRegular(false);
        TOpenProgress::ShowAfterMs = 0;
        struct Run {
            bool escape;
            std::string expected;
        };
        for (const Run& r : {Run{true, original}, Run{false, replaced}}) {
            bool barSeen = false;
            QTimer::singleShot(0, &w, [&] {
                barSeen = w.findChild<QProgressBar*>("OpenProgress") != nullptr;
                if (!r.escape) return;
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(p->Editor(), &esc);
            });
            bool all = true;
            p->FindReplace(true, false, all);
            QVERIFY(barSeen);
            QVERIFY(!w.findChild<QProgressBar*>("OpenProgress"));
            QVERIFY(p->EditorBytes() == r.expected);
        }
        TOpenProgress::ShowAfterMs = TOpenProgress::kShowAfterMs;
        run(w, "actEditUndo");
        QVERIFY(p->EditorBytes() == original);
        p->Editor()->setModified(false);
        w.close();
    }

    void historyRulesAndProposals() {
        TMainDialog w;
        w.show();
        TPageSource* p = open(w, "h.txt", "Foo foo\nbar\n");
        auto confirmWith = [&](const QString& text) {
            searchDialog(w, "actEditFind", [text](TDialogSearchText* d) {
                typeInto(d->cbSearchText, text);
                d->accept();
            });
        };
        // The first proposal is the clipboard's one line (not searched from the caret).
        QApplication::clipboard()->setText("clip");
        QString shown;
        bool fromCaret = true;
        searchDialog(w, "actEditFind", [&](TDialogSearchText* d) {
            shown = d->cbSearchText->currentText();
            fromCaret = d->cbSearchFromCursor->isChecked();
            d->reject();
        });
        QCOMPARE(shown, QString("clip"));
        QVERIFY(!fromCaret);
        QVERIFY(w.ClipboardPrefill());
        // A key typed into the editor ends it.
        p->Editor()->setFocus();
        QTest::keyClick(p->Editor(), Qt::Key_Z);
        QVERIFY(!w.ClipboardPrefill());
        run(w, "actEditUndo");

        Answers answers;  // "not found" boxes
        for (const char* t : {"foo", "bar", "FOO"}) confirmWith(t);
        QCOMPARE(QString::fromStdString(ApplicationOptions().Search().TextHistory()), QString("FOO\r\nbar"));
        // The eleventh distinct text pushes the oldest out.
        for (int i = 1; i <= 9; ++i) confirmWith(QString("t%1").arg(i));
        const QString h = QString::fromStdString(ApplicationOptions().Search().TextHistory());
        QCOMPARE(h.split("\r\n").size(), 10);
        QVERIFY(h.startsWith("t9\r\n") && h.endsWith("\r\nFOO") && !h.contains("bar"));

        // A one-line selection is proposed and searched from the caret; one over lines makes the
        // search "selected only".
        p->Editor()->setSelection(1, 0, 1, 3);
        bool selOnly = true;
        searchDialog(w, "actEditFind", [&](TDialogSearchText* d) {
            shown = d->cbSearchText->currentText();
            fromCaret = d->cbSearchFromCursor->isChecked();
            selOnly = d->cbSearchSelectedOnly->isChecked();
            d->reject();
        });
        QCOMPARE(shown, QString("bar"));
        QVERIFY(fromCaret);
        p->Editor()->setSelection(0, 2, 1, 2);
        searchDialog(w, "actEditFind", [&](TDialogSearchText* d) {
            fromCaret = d->cbSearchFromCursor->isChecked();
            selOnly = d->cbSearchSelectedOnly->isChecked();
            d->reject();
        });
        QVERIFY(!fromCaret);
        QVERIFY(selOnly);
        p->Editor()->setModified(false);
        w.close();
    }

    void patternPopupAndInvalidExpressions() {
        TMainDialog w;
        w.show();
        TPageSource* p = open(w, "e.txt", "aaa(b\n");
        QString boxText;
        int cursor = -1;
        Answers answers;
        answers.replies << mrOK << mrOK;
        searchDialog(w, "actEditFind", [&](TDialogSearchText* d) {
            typeInto(d->cbSearchText, "x");
            for (QAction* a : d->popRegExp->actions())
                if (a->data().toInt() == 23) a->trigger();  // "{,}", the cursor after the brace
            boxText = d->cbSearchText->currentText();
            cursor = d->cbSearchText->lineEdit()->cursorPosition();
            QVERIFY(d->cbSearchRegular->isChecked());
            typeInto(d->cbSearchText, "a(");
            d->accept();
        });
        QCOMPARE(boxText, QString("x{,}"));
        QCOMPARE(cursor, 2);
        run(w, "actEditFindPrev");  // the bad expression again, without the dialog
        QCOMPARE(answers.asked.size(), 2);
        for (const QString& a : answers.asked) QVERIFY2(a.contains("at character 3"), qPrintable(a));
        QCOMPARE(p->EditorBytes(), std::string("aaa(b\n"));
        w.close();
    }

    void confirmationSitsBesideTheMatch() {
        struct Case {
            QRect view;
            QPoint match;
            QSize dialog;
            QPoint expected;
        } cases[] = {
            {{100, 100, 600, 300}, {150, 120}, {200, 80}, {150, 120 + 16 + 4}},   // below
            {{100, 100, 600, 300}, {150, 290}, {200, 80}, {150, 290 - 80 - 4}},   // lower third: above
            {{100, 100, 600, 300}, {650, 120}, {200, 80}, {500, 140}},            // pulled back inside
            {{100, 100, 150, 300}, {150, 120}, {200, 80}, {75, 140}},             // narrow view: centred
        };
        for (const Case& c : cases) QCOMPARE(TDialogConfirmReplace::Placement(c.view, c.match, 16, c.dialog), c.expected);
    }

    // The rows the workbench lists: characters of any width before and inside the matches, matches
    // across each line-break style, empty matches. The list keeps its rows when the page changes.
    void workbenchRows() {
        struct Case {
            const char* name;
            QByteArray text;
            QString pattern;
            int count;
            QString listed;
        };
        const QList<Case> cases = {
            {"wide characters before", "\xC3\xA4\xE2\x82\xAC\xF0\x9D\x84\x9E x12y \xE2\x82\xAC" "7", "\\d+", 2, "12\n7"},
            {"wide characters matched", "a \xC3\xA4\xF0\x9D\x84\x9E\xC3\xA4 b", "\\S{3}", 1,
             QString::fromUtf8("\xC3\xA4\xF0\x9D\x84\x9E\xC3\xA4")},
            {"across CR, LF and CR LF", "a1\rb2\nc3\r\nd", "\\d\\n.", 3, "1\nb\n2\nc\n3\nd"},
            {"a match of several lines", "x{\n\n}y", "\\{[^}]*\\}", 1, "{\n\n}"},
            {"empty at each line start", "ab\r\ncd\ref", "^", 3, "\n\n"},
            {"empty and not", "abxxc", "x*", 4, "\n\nxx\n"},
            {"none", "abc", "\\d", 0, ""},
        };
        TMainDialog w;
        w.show();
        Answers answers;
        for (const Case& c : cases) {
            TPageSource* p = open(w, QString("rows-%1.txt").arg(&c - cases.data()), c.text);
            answers.replies << mrOK;
            TDialogSearchRegular d(&w);
            d.cbSearchText->setEditText(c.pattern);
            QVERIFY2(d.Find() == c.count, c.name);
            QVERIFY2(listed(d) == c.listed, qPrintable(QString("%1: %2").arg(c.name, listed(d))));
            p->SetEditorBytes("changed");
            QVERIFY2(listed(d) == c.listed, c.name);
        }
        w.close();
    }

    void workbenchListsEveryMatchAndSharesTheHistory() {
        TMainDialog w;
        w.show();
        open(w, "w.txt", "id=1\r\nid=22\r\nname=x\r\n");
        ApplicationOptions().Search().SetTextHistory("first\r\nsecond");
        Answers answers;
        answers.replies << mrOK << mrOK << mrOK;
        {
            TDialogSearchRegular d(&w);
            QCOMPARE(ComboEntries(d.cbSearchText), QStringList({"first", "second"}));
            d.cbSearchText->setEditText("id=\\d+\\n");
            QCOMPARE(d.Find(), 2);
            // A match's line break starts a new row.
            QCOMPARE(listed(d), QString("id=1\n\nid=22\n"));
            QCOMPARE(d.mRes->model()->rowCount(), 4);
            // Home and End go to the first and the last row, as in any list box.
            d.mRes->setCurrentIndex(d.mRes->model()->index(1, 0));
            QTest::keyClick(d.mRes, Qt::Key_End);
            QCOMPARE(d.mRes->currentIndex().row(), 3);
            QTest::keyClick(d.mRes, Qt::Key_Home);
            QCOMPARE(d.mRes->currentIndex().row(), 0);
            d.mRes->selectAll();
            QCOMPARE(d.mRes->actions().size(), 1);
            QCOMPARE(d.mRes->actions()[0]->shortcut(), QKeySequence(QKeySequence::Copy));
            d.mRes->actions()[0]->trigger();
            QCOMPARE(QApplication::clipboard()->text(), QString("id=1\n\nid=22\n"));
            d.cbSearchText->setEditText("(");
            QCOMPARE(d.Find(), 0);
            QCOMPARE(d.mRes->model()->rowCount(), 0);
        }
        QCOMPARE(answers.asked.size(), 2);
        QCOMPARE(answers.asked[0], QString("Found 2 matches"));
        QVERIFY(answers.asked[1].contains("at character 2"));
        QCOMPARE(ApplicationOptions().Search().TextHistory(), std::string("first\r\nsecond"));
        w.close();
    }

    // While the Find dialog is open the view marks what the box finds as it is typed; after the
    // search the marks stay, panel 0 tells "n of m" until the caret moves, and Escape takes the
    // marks away before it closes anything.
    void marksCountAndEscape() {
        TMainDialog w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        ApplicationOptions().General().SetESC(true);
        open(w, "other.txt", "x\n");
        TPageSource* p = open(w, "m.txt", "cat dog cat\r\nCAT\r\ncatalog\r\n");
        p->SetCaret(1, 1);
        auto marked = [p] {
            QList<long> at;
            QsciScintilla* ed = p->Editor();
            const long len = ed->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
            for (long i = 0; i < len; ++i)
                if (ed->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, TSearchMarks::kIndicator, i) &&
                    (i == 0 || !ed->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, TSearchMarks::kIndicator, i - 1)))
                    at << i;
            return at;
        };
        QList<long> whileTyping;
        searchDialog(w, "actEditFind", [&](TDialogSearchText* d) {
            typeInto(d->cbSearchText, "dog");
            p->SearchMarks()->Finish();
            QCOMPARE(marked(), QList<long>{4});
            typeInto(d->cbSearchText, "cat");
            d->cbSearchWholeWords->setChecked(true);
            p->SearchMarks()->Finish();
            whileTyping = marked();
            QTest::keyClick(d->cbSearchText->lineEdit(), Qt::Key_Return);
        });
        QCOMPARE(whileTyping, (QList<long>{0, 8, 13}));
        QCOMPARE(selected(p), QString("cat"));
        p->SearchMarks()->Finish();
        QCOMPARE(marked(), (QList<long>{0, 8, 13}));
        w.UpdateActions();
        QCOMPARE(w.Panel(0)->text(), QString("1 : 4   1 of 3"));
        run(w, "actEditFindNext");
        p->SearchMarks()->Finish();
        w.UpdateActions();
        QCOMPARE(w.Panel(0)->text(), QString("1 : 12   2 of 3"));
        // The caret moves on: the number goes, the marks stay.
        p->SetCaret(1, 2);
        w.UpdateActions();
        QCOMPARE(w.Panel(0)->text(), QString("2 : 1"));
        QVERIFY(p->SearchMarksShown());
        // Escape in the editor: first the marks, then (ESC set, two pages) the page.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        p->Editor()->setFocus();
        const int pages = c.PageCount();
        QTest::keyClick(p->Editor(), Qt::Key_Escape);
        QVERIFY(!p->SearchMarksShown());
        QVERIFY(marked().isEmpty());
        QCOMPARE(c.PageCount(), pages);
        // Cancelling the dialog takes away the marks it showed.
        searchDialog(w, "actEditFind", [&](TDialogSearchText* d) {
            typeInto(d->cbSearchText, "dog");
            QTest::keyClick(d, Qt::Key_Escape);
        });
        QVERIFY(!p->SearchMarksShown());
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        p->Editor()->setFocus();
        QTest::keyClick(p->Editor(), Qt::Key_Escape);
        QCOMPARE(c.PageCount(), pages - 1);
        ApplicationOptions().General().SetESC(false);
        w.close();
    }

    // An edit starts the count over: the marks then show the text as it is now.
    void marksFollowEdits() {
        TMainDialog w;
        w.show();
        TPageSource* p = open(w, "e.txt", "ab ab ab\n");
        ApplicationOptions().Search().SetText("ab");
        run(w, "actEditFindNext");
        p->SearchMarks()->Finish();
        QCOMPARE(p->SearchMarks()->Count(), std::size_t(3));
        p->SetCaret(1, 1);
        p->ReplaceSelection("ab ");
        QTRY_COMPARE(p->SearchMarks()->Count(), std::size_t(4));
        QVERIFY(!p->SearchMarks()->Counting());
        Answers answers;
        answers.replies << mrNo;  // the edit is let go
        w.close();
    }

    // The find and replace dialogs and the workbench come back where they were left.
    void dialogsKeepTheirPlace() {
        TMainDialog w;
        w.show();
        open(w, "p.txt", "text\n");
        searchDialog(w, "actEditFind", [](TDialogSearchText* d) {
            d->move(123, 87);
            d->reject();
        });
        TRegistryEx reg;
        QVERIFY(reg.OpenKeyReadOnly(std::string(kMainKey) + "DialogSearchText"));
        QVERIFY(!reg.ReadTextDef("NormPos", "").empty());
        QPoint seen;
        searchDialog(w, "actEditFind", [&](TDialogSearchText* d) {
            seen = d->pos();
            d->reject();
        });
        QCOMPARE(seen, QPoint(123, 87));
        // The Replace dialog has a place of its own.
        searchDialog(w, "actEditReplace", [&](TDialogSearchText* d) {
            seen = d->pos();
            d->reject();
        });
        QVERIFY(seen != QPoint(123, 87));
        // The workbench keeps its size as well; a place off every screen comes back onto one.
        {
            TDialogSearchRegular d(&w);
            d.show();
            d.resize(600, 420);
            d.move(40, 30);
            d.hide();
        }
        {
            TDialogSearchRegular d(&w);
            d.show();
            QCOMPARE(d.size(), QSize(600, 420));
            QCOMPARE(d.pos(), QPoint(40, 30));
            d.move(50000, 50000);
            d.hide();
        }
        {
            TDialogSearchRegular d(&w);
            d.show();
            QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().intersects(d.frameGeometry()));
            d.hide();
        }
        w.close();
    }

    // The whole path by keys inside the dialogs: the texts, Alt+R, Enter, "Yes to all", then Save.
    void replaceByKeysAndSave() {
        TMainDialog w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const QString file = writeFile(dir_.filePath("keys.txt"), "red green red\nred\n");
        TPageSource* p = static_cast<TPageSource*>(w.OpenFileCommand(file));
        p->SetCaret(1, 1);
        ConfirmAnswers confirm;
        confirm.keys = {QKeyCombination(Qt::ALT | Qt::Key_A)};
        w.SearchDialogShown = [](QDialog* d) {
            QTimer::singleShot(0, d, [d] {
                d->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(d));
                auto* r = static_cast<TDialogReplaceText*>(d);
                QTest::keyClicks(r->cbSearchText->lineEdit(), "red");
                QTest::keyClick(r, Qt::Key_R, Qt::AltModifier);
                QTest::keyClicks(r->cbReplaceText->lineEdit(), "blue");
                QTest::keyClick(r->cbReplaceText->lineEdit(), Qt::Key_Return);
                if (r->isVisible()) r->reject();  // fails below instead of hanging
            });
        };
        QCOMPARE(w.Action("actEditReplace")->shortcut(), QKeySequence("Ctrl+R"));
        run(w, "actEditReplace");
        w.SearchDialogShown = nullptr;
        QCOMPARE(confirm.asked.size(), 1);
        run(w, "actFileSave");
        QCOMPARE(readFile(file), QByteArray("blue green blue\nblue\n"));
        w.close();
    }
};

PENWICK_QTEST_MAIN(TestSearch)
#include "test_Search.moc"
