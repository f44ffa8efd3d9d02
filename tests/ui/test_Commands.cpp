// The main window's commands as a person meets them: the menus and their captions and keys, the
// enabling on a text page, a byte page and no page, the keys of a shortcut scheme at the next start,
// and the Insert and tab-popup commands.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QTextBrowser>
#include <QUrlQuery>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QSystemTrayIcon>
#include <QRegularExpression>
#include <QtTest>
#include <filesystem>

#include "QtTestMain.h"
#include "UiTestHelpers.h"
#include "config/uApplicationOptions.h"
#include "config/uLanguage.h"
#include "config/uRegistryEx.h"
#include "config/ui/uLanguageUi.h"
#include "documents/ui/dmHL.h"
#include "documents/ui/frmCustom.h"
#include "config/uShortCuts.h"
#include "documents/ui/uPageCollector.h"
#include "documents/ui/uFoldApplier.h"
#include "documents/ui/uPageHex.h"
#include "documents/ui/uPageSource.h"
#include "mainwindow/uCommandTable.h"
#include "base/uPaths.h"
#include "base/uVersion.h"
#include "mainwindow/ui/dlgAbout.h"
#include "mainwindow/ui/dlgHelp.h"
#include "mainwindow/ui/dlgMain.h"
#include "mainwindow/ui/dlgTips.h"
#include "widgets/uKeySequence.h"
#include "widgets/uWindowMagnet.h"
#include "documents/ui/frmSource.h"

using namespace penwick;
using namespace penwick::test;

namespace {

// The visible entries of a menu: action names and submenu names, separators left out.
QStringList visibleItems(QMenu* menu) {
    // Submenus are listed under the submenu's object name and plain actions under their own, so
    // one list shows a menu's nesting; hidden entries are skipped, and the tests compare only what
    // a person would see.
    QStringList items;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible()) continue;
        items << (a->menu() ? a->menu()->objectName() : a->objectName());
    }
    return items;
}

// The folder the scheme .ini files are written to and read from; init deletes it, so every test
// starts with no scheme files.
std::string shortCutsFolder() { return ApplicationOptions().DataFolder() + "ShortCuts"; }

// Builds the command list TShortCuts takes from the command table, keeping only commands with
// InSchemes set, together with their Keys; a command outside the schemes, such as actFileExit,
// keeps its key whatever scheme is chosen.
std::vector<TShortCutCommand> schemeCommands() {
    std::vector<TShortCutCommand> commands;
    for (const TCommand& c : CommandTable())
        if (c.InSchemes) commands.push_back({c.Name, c.English, c.Category, "", -1, c.Keys});
    return commands;
}

// The General group is saved at once because the choice only counts for a TMainDialog created
// afterwards; an empty name is what init and cleanupTestCase use to leave no scheme chosen.
void useScheme(const std::string& name) {
    ApplicationOptions().General().SetSchemeShortCuts(name);
    ApplicationOptions().General().Save();
}

// Takes the addresses handed to the desktop instead of starting programs.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Filled in the order the addresses arrive; the tests take them from the front, so each check
    // sees one hand-over.
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls this slot by the name passed to setUrlHandler, so it must stay a slot
    // called open.
    void open(const QUrl& url) { urls << url; }
};

}  // namespace

// Qt Test runs each private slot as a test and calls init before every one; dir_ lives as long as
// the test object, and c is the page collector every window in these tests shares.
class TestCommands : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    TPageCollector& c = TPageCollector::Instance();

private slots:
    void init() {
        // A page an earlier test left edited must not greet the next window with the recovery
        // question (which would wait for an answer no test gives).
        std::filesystem::remove_all(RecoveryFolder());
        // Captions below are compared with TLanguage::Text, so each test must start on the
        // built-in table even when an earlier test loaded another language.
        LoadBuiltInLanguage();
        // Deleting the scheme files and choosing no scheme gives every test's window the same
        // starting keys.
        QDir(QString::fromStdString(shortCutsFolder())).removeRecursively();
        useScheme("");
    }

    void menusHoldTheirItemsInOrderWithCaptionsAndKeys() {
        TMainDialog w;
        // Gathers the menu behind each action of the menu bar, in bar order, so the object names
        // can be compared position by position.
        const QList<QMenu*> bar = [&] {
            QList<QMenu*> menus;
            for (QAction* a : w.menuBar()->actions()) menus << a->menu();
            return menus;
        }();
        QCOMPARE(bar.size(), 7);
        const QStringList names = {"mnuFile", "mnuEdit", "mnuSearch", "mnuView", "mnuFormat", "mnuWindow", "mnuHelp"};
        for (int i = 0; i < 7; ++i) QCOMPARE(bar[i]->objectName(), names[i]);

        // What is built today, in menu order; the rest of each menu stays out of sight.
        QCOMPARE(visibleItems(w.Menu("mnuFile")),
                 QStringList({"actFileNew", "actFileOpen", "mnuReopen", "actFileSave", "actFileSaveAs", "actFileSaveAll",
                              "actFileCloseAll", "mnuImport", "mnuExport", "actFilePrintPreview", "actPrintSetup",
                              "actFilePrint", "actFileExit"}));
        QCOMPARE(visibleItems(w.Menu("mnuEdit")),
                 QStringList({"actEditUndo", "actEditRedo", "actEditCut", "actEditCopy", "actEditCopyAsHTML", "actEditPaste",
                              "actEditDelete", "actEditSelectAll", "actFormatColumnMode", "actEditCodeCompletion", "mnuConvert",
                              "mnuInsert"}));
        // Nested menus are checked on their own by object name; the parent's list only shows them
        // as an entry such as mnuInsert.
        QCOMPARE(visibleItems(w.Menu("mnuInsert")),
                 QStringList({"actEditInsertColor", "actEditInsertCurrentFileName", "actEditDateTime", "actEditInsertFile",
                              "actEditInsertGUID"}));
        QCOMPARE(visibleItems(w.Menu("mnuSearch")),
                 QStringList({"actEditFind", "actEditFindNext", "actEditFindPrev", "actEditReplace", "actEditRegExpr",
                              "actFindSearchInFiles", "actSearchReplaceInFiles", "mnuToggleBookmarks",
                              "mnuGotoBookmarks", "actFormatBrack", "actEditGotoLine"}));
        QCOMPARE(visibleItems(w.Menu("mnuView")), QStringList({"actViewConsole", "mnuViewEditor", "actFormatAlwaysTop", "actFormatFullScreen"}));
        QCOMPARE(visibleItems(w.Menu("mnuViewEditor")),
                 QStringList({"actViewDecFont", "actViewIncFont", "actFormatWordWrap", "actHighlighter", "actFormatSpecChar",
                              "actFormatAutoDown", "actViewRuler", "actFormatShowGutter", "actFormatLineNum",
                              "mnuCodeFolding", "actViewIndentGuides"}));
        QCOMPARE(visibleItems(w.Menu("mnuCodeFolding")),
                 QStringList({"actViewCodeFolding", "actViewCollapseAll", "actViewUncollapseAll"}));
        QCOMPARE(visibleItems(w.Menu("mnuFormat")),
                 QStringList({"mnuCharset", "mnuColorScheme", "actFormatHL", "mnuLineBreak", "actFileExtAssoc", "mnuHTML"}));
        QCOMPARE(visibleItems(w.Menu("mnuWindow")),
                 QStringList({"actViewAsHexText", "actWindowTileHor", "actWindowTileVert", "actWindowCascade",
                              "actWindowArrange"}));
        // The tab popup is not in the menu bar; it reuses the window's own actions, so actFileSave
        // here is the same action as in the File menu.
        QCOMPARE(visibleItems(w.Menu("popTabs")),
                 QStringList({"actFileSave", "actFileClose", "actFileCloseAllButThis", "actCopyFullPath",
                              "actOpenContainFolder", "actViewAsHexText", "mnuRelated"}));
        // Page Setup is a command of its own, in no menu.
        QVERIFY(w.Action("actFilePageSetup")->isVisible());
        // The update handlers run before the check, so the enabled state reflects the window as it
        // is now.
        w.UpdateActions();
        QVERIFY(!w.Action("actEditFind")->isEnabled());

        // Captions and titles from the message table in use, keys from the scheme.
        QCOMPARE(w.Menu("mnuFile")->title(), TLanguage::Text(1));
        // The numbers index the message table in use; comparing with TLanguage::Text instead of
        // literal captions keeps the checks true for whatever table is loaded.
        QCOMPARE(w.Action("actFileNew")->text(), TLanguage::Text(7));
        QCOMPARE(w.Action("actFindSearchInFiles")->text(), TLanguage::Text(382) + "...");
        QCOMPARE(w.Action("actEditInsertGUID")->text(), QString("GUID"));
        QCOMPARE(w.Action("actFormatUpperCase")->shortcut(), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_U));
        // The keypad plus carries KeypadModifier, so this sequence differs from Shift+Ctrl with
        // the plus of the main keyboard.
        QCOMPARE(w.Action("actViewIncFont")->shortcut(), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::KeypadModifier | Qt::Key_Plus));
        // Complete Template comes first in the list, so the shared key is its own.
        QCOMPARE(w.Action("actEditCTemp")->shortcut(), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_J));
        QVERIFY(w.Action("actEditITemp")->shortcut().isEmpty());

        // Another language renames every command at once.
        const QString german = QString(PENWICK_TEST_DATA) + "/../../data/language/German.lng";
        QVERIFY(LoadLanguageFile(german.toStdString()));
        // The signal is sent by hand after the load; it is what makes the window read every
        // caption again.
        emit TLanguage::Instance().languageChanged();
        QCOMPARE(w.Menu("mnuFile")->title(), TLanguage::Text(1));
        QCOMPARE(w.Action("actFileSaveAll")->text(), TLanguage::Text(363));
        // Comparing with Text(363) alone would also pass if the load had left the English caption,
        // so this proves the text really changed.
        QVERIFY(w.Action("actFileSaveAll")->text() != "Save A&ll");
        // Puts the built-in table back so later checks in this process see English captions again.
        LoadBuiltInLanguage();
    }

    void enablingFollowsTheActivePage() {
        TMainDialog w;
        w.show();
        while (c.PageCount() > 0) c.PageAt(0)->View()->CloseWithoutPrompt();
        QTRY_COMPARE(c.PageCount(), 0);
        // The expected enabled state of one command with a text page active, with a byte page
        // active, and with no page at all.
        struct Row {
            const char* Action;
            bool Text, Bytes, None;
        };
        // For example actFileNew is enabled in all three states, while actEditSelectAll is enabled
        // on a text page only.
        const Row rows[] = {
            {"actFileNew", true, true, true},           {"actFileSave", true, true, false},
            {"actFileCloseAll", true, true, false},     {"actEditSelectAll", true, false, false},
            {"actFormatUpperCase", true, false, false}, {"actEditInsertGUID", true, false, false},
            {"actFileExportHTML", true, false, false},  {"actCopyFullPath", true, true, false},
            {"actFormatShowGutter", true, true, false}, {"actViewAsHexText", true, true, false},
            {"actWindowCascade", true, true, true},     {"actFormatFullScreen", true, true, true},
        };
        w.UpdateActions();
        for (const Row& r : rows) QVERIFY2(w.Action(r.Action)->isEnabled() == r.None, r.Action);
        const QString file = writeFile(dir_.filePath("e.txt"), "abc");
        QVERIFY(w.OpenFileCommand(file));
        w.UpdateActions();
        for (const Row& r : rows) QVERIFY2(w.Action(r.Action)->isEnabled() == r.Text, r.Action);
        // run fails the test if the command is disabled, then turns the open text page into a byte
        // page for the third column.
        run(w, "actViewAsHexText");
        QVERIFY(c.ActiveHexPage());
        w.UpdateActions();
        for (const Row& r : rows) QVERIFY2(w.Action(r.Action)->isEnabled() == r.Bytes, r.Action);
        w.close();
    }

    // Nothing polls: each change that matters to a command reaches it as soon as the event loop
    // turns once, with no call of UpdateActions and no timer to wait for.
    void enablingFollowsChangesAtOnce() {
        TMainDialog w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Delivers the events already queued once, without waiting; if enabling depended on a
        // timer, the checks that follow would see stale states.
        auto settle = [] { QCoreApplication::sendPostedEvents(); };
        // A shown window has an active text page of its own to edit; the test stops here if it
        // does not.
        TPageSource* p = c.ActiveTextPage();
        QVERIFY(p);
        // Paste follows the clipboard both ways: disabled when empty, enabled once text arrives,
        // disabled again after clearing.
        QApplication::clipboard()->clear();
        settle();
        QVERIFY(!w.Action("actEditPaste")->isEnabled());
        QApplication::clipboard()->setText("from elsewhere");
        settle();
        QVERIFY(w.Action("actEditPaste")->isEnabled());
        QApplication::clipboard()->clear();
        settle();
        QVERIFY(!w.Action("actEditPaste")->isEnabled());

        QVERIFY(!w.Action("actEditUndo")->isEnabled());
        // With nothing selected the text goes in at the caret, which gives the page something to
        // undo.
        p->ReplaceSelection("typed");
        settle();
        QVERIFY(w.Action("actEditUndo")->isEnabled());
        QVERIFY(!w.Action("actEditCopy")->isEnabled());
        p->SelectAll();
        settle();
        QVERIFY(w.Action("actEditCopy")->isEnabled());
        p->SetCaret(1, 1);
        settle();
        QVERIFY(!w.Action("actEditCopy")->isEnabled());
        // The single edit is undone, so the undo history is empty and Redo becomes available.
        p->Undo();
        settle();
        QVERIFY(!w.Action("actEditUndo")->isEnabled());
        QVERIFY(w.Action("actEditRedo")->isEnabled());

        // The active page changes kind, then goes.
        const QString file = writeFile(dir_.filePath("switch.txt"), "abc");
        QVERIFY(w.OpenFileCommand(file));
        settle();
        QVERIFY(w.Action("actEditSelectAll")->isEnabled());
        // Triggered directly rather than through run, which would call UpdateActions and hide
        // whether the change of page kind reached the commands by itself.
        w.Action("actViewAsHexText")->trigger();
        QVERIFY(c.ActiveHexPage());
        settle();
        QVERIFY(!w.Action("actEditSelectAll")->isEnabled());
        QVERIFY(w.Action("actFileSave")->isEnabled());
        p->Editor()->setModified(false);
        while (c.PageCount() > 0) c.PageAt(0)->View()->CloseWithoutPrompt();
        settle();
        // With every page gone nothing is left to save.
        QVERIFY(!w.Action("actFileSave")->isEnabled());
        w.close();
    }

    void caseCommandsFromTheKeyboard() {
        TMainDialog w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        TPageSource* p = c.ActiveTextPage();
        QVERIFY(p);
        struct Case {
            Qt::Key Key;
            const char* Result;
        };
        // The cases act in turn on the same text, each on the previous result: Shift+Ctrl+U gives
        // "ONE TWO", L "one two", T "One Two", and Y turns "One Two" into "oNE tWO" by swapping
        // each letter's case.
        const Case cases[] = {{Qt::Key_U, "ONE TWO"}, {Qt::Key_L, "one two"}, {Qt::Key_T, "One Two"}, {Qt::Key_Y, "oNE tWO"}};
        p->SetText("one two");
        for (const Case& k : cases) {
            p->SelectAll();
            // The editor needs the focus for the key press to reach the window's shortcuts.
            p->Editor()->setFocus();
            QTest::keyClick(p->Editor(), k.Key, Qt::ShiftModifier | Qt::ControlModifier);
            QCOMPARE(QString::fromStdString(p->EditorBytes()), QString(k.Result));
        }
        // Marked unmodified so closing the window brings no save question, which nothing here
        // would answer.
        p->Editor()->setModified(false);
        w.close();
    }

    void insertColourGuidDateAndFile() {
        TMainDialog w;
        TPageSource* p = c.NewTextPage();
        // AskColor stands in for the colour dialog; red 255, green 128 and blue 0 become the hex
        // digits FF, 80 and 00, hence "#FF8000".
        w.AskColor = [] { return QColor(255, 128, 0); };
        run(w, "actEditInsertColor");
        QCOMPARE(QString::fromStdString(p->EditorBytes()), QString("#FF8000"));
        // An invalid colour is how a cancelled dialog is seen; the text is left as it was.
        w.AskColor = [] { return QColor(); };  // cancelled: nothing
        run(w, "actEditInsertColor");
        QCOMPARE(QString::fromStdString(p->EditorBytes()), QString("#FF8000"));

        p->SetText("");
        run(w, "actEditInsertGUID");
        const QString guid = QString::fromStdString(p->EditorBytes());
        // Braces around upper-case hex digits in groups of 8, 4, 4, 4 and 12.
        QVERIFY2(QRegularExpression("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$").match(guid).hasMatch(),
                 qPrintable(guid));
        p->SetText("");
        run(w, "actEditInsertGUID");
        // A second insertion into an emptied page must bring a different GUID, so each insertion
        // makes a new one.
        QVERIFY(QString::fromStdString(p->EditorBytes()) != guid);

        // The time zone of the long time format is left out; at midnight the time is.
        const QLocale old;
        // Under the German locale the short date and the long time are joined by one space; at
        // exactly midnight only the date is given.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(InsertDateTimeText(QDateTime(QDate(2026, 12, 13), QTime(13, 5, 9))), QString("13.12.26 13:05:09"));
        QCOMPARE(InsertDateTimeText(QDateTime(QDate(2026, 12, 13), QTime(0, 0))), QString("13.12.26"));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Under the US locale the check is that the text ends without a run of three or more
        // capitals, i.e. with no zone abbreviation after the time.
        QVERIFY(!InsertDateTimeText(QDateTime(QDate(2026, 1, 2), QTime(15, 4, 5))).contains(QRegularExpression("[A-Z]{3,}$")));
        // The default locale is process-wide, so the earlier one is put back before other code
        // formats anything.
        QLocale::setDefault(old);

        // A UTF-16 file is inserted as its text, not as its bytes.
        const QString utf16 = writeFile(dir_.filePath("u16.txt"), QByteArray("\xFF\xFE" "a\0\xE9\0", 6));
        p->SetText("[]");
        // The caret goes to position 1, between the two brackets, so the file's text must land
        // inside them.
        p->Editor()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 1);
        // AskInsertFileName stands in for the file dialog and hands back the file just written.
        w.AskInsertFileName = [utf16] { return utf16; };
        run(w, "actEditInsertFile");
        QCOMPARE(QString::fromUtf8(p->EditorBytes().c_str()), QString::fromUtf8("[a\xC3\xA9]"));
        p->Editor()->setModified(false);
    }

    void tabPopupCopiesTheFullPath() {
        TMainDialog w;
        const QString file = writeFile(dir_.filePath("full path.txt"), "x");
        QVERIFY(w.OpenFileCommand(file));
        // Two more files: one shares the open file's base name with another extension, the other
        // shares nothing, so only the first may be offered as related.
        writeFile(dir_.filePath("full path.htm"), "y");
        writeFile(dir_.filePath("other.txt"), "z");
        w.UpdateActions();
        QMenu* popup = w.Menu("popTabs");
        QVERIFY(popup->actions().contains(w.Action("actCopyFullPath")));
        // aboutToShow is sent by hand so the popup prepares its entries as before appearing,
        // without opening the menu; the related list read below is filled by then.
        emit popup->aboutToShow();
        w.Action("actCopyFullPath")->trigger();
        // writeFile returned the canonical path, so the clipboard must hold exactly that, space in
        // the name included.
        QCOMPARE(QApplication::clipboard()->text(), file);
        // Related files: the same name with another extension, nothing else.
        QStringList related;
        for (QAction* a : w.Menu("mnuRelated")->actions()) related << a->text();
        QCOMPARE(related, QStringList({"full path.htm"}));
        // Choosing the one related entry opens that file as the active page, under its canonical
        // path.
        w.Menu("mnuRelated")->actions()[0]->trigger();
        QCOMPARE(c.ActiveEditorPage()->FileName, QFileInfo(dir_.filePath("full path.htm")).canonicalFilePath());
    }

    void schemeFileKeysTakeEffectAtTheNextStart() {
        {
            // A scheme of our own: Uppercase moves to Alt+U; Lowercase is given the key Titlecase
            // holds, which leaves Titlecase without one.
            TShortCuts schemes(shortCutsFolder(), schemeCommands());
            schemes.AddDefault();
            schemes.AddScheme("Mine", "default");
            QVERIFY(schemes.AssignKeys("actFormatUpperCase", "Alt+U"));
            // Shift+Ctrl+T belonged to Titlecase; giving it to Lowercase takes it away, as the
            // empty Titlecase shortcut checked below shows.
            QVERIFY(schemes.AssignKeys("actFormatLowerCase", "Shift+Ctrl+T"));
            schemes.SaveAll();
        }
        QVERIFY(QFile::exists(QString::fromStdString(shortCutsFolder() + "/Mine.ini")));
        // A scheme file stores each key as a line of the command name, an equals sign and the key
        // text.
        QVERIFY(readFile(QString::fromStdString(shortCutsFolder() + "/Mine.ini")).contains("actFormatUpperCase=Alt+U\n"));
        // The scheme is chosen only now, so only a window created after this reads Mine.
        useScheme("Mine");

        TMainDialog w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(w.Action("actFormatUpperCase")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_U));
        QCOMPARE(w.Action("actFormatLowerCase")->shortcut(), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_T));
        QVERIFY(w.Action("actFormatTitleCase")->shortcut().isEmpty());
        TPageSource* p = c.ActiveTextPage();
        QVERIFY(p);
        p->SetText("one Two");
        p->SelectAll();
        p->Editor()->setFocus();
        // The old Shift+Ctrl+U no longer belongs to Uppercase, so the text stays as it was.
        QTest::keyClick(p->Editor(), Qt::Key_U, Qt::ShiftModifier | Qt::ControlModifier);  // the old key: nothing
        QCOMPARE(QString::fromStdString(p->EditorBytes()), QString("one Two"));
        p->SelectAll();
        QTest::keyClick(p->Editor(), Qt::Key_U, Qt::AltModifier);
        QCOMPARE(QString::fromStdString(p->EditorBytes()), QString("ONE TWO"));
        p->SelectAll();
        // Shift+Ctrl+T now reaches Lowercase, which turns "ONE TWO" into "one two".
        QTest::keyClick(p->Editor(), Qt::Key_T, Qt::ShiftModifier | Qt::ControlModifier);
        QCOMPARE(QString::fromStdString(p->EditorBytes()), QString("one two"));
        p->Editor()->setModified(false);
        w.close();
    }

    void aMissingSchemeFallsBackToTheFirst() {
        QDir().mkpath(QString::fromStdString(shortCutsFolder()));
        // The two files give actFileNew different keys, F9 and F10, so the key found shows which
        // file was taken; alpha comes first by name.
        writeFile(QString::fromStdString(shortCutsFolder() + "/alpha.ini"), "[Keys]\nactFileNew=F9\n");
        writeFile(QString::fromStdString(shortCutsFolder() + "/beta.ini"), "[Keys]\nactFileNew=F10\n");
        // No file exists for this name, so the window has to fall back.
        useScheme("gone");
        TMainDialog w;
        QCOMPARE(w.Action("actFileNew")->shortcut(), QKeySequence(Qt::Key_F9));
        // A scheme command the file does not name gets no key at all.
        QVERIFY(w.Action("actFileSave")->shortcut().isEmpty());  // not in the file: no key
        QCOMPARE(w.Action("actFileExit")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F4));  // not a scheme command
    }

    void helpViewerAboutAndTips() {
        TMainDialog w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(visibleItems(w.Menu("mnuHelp")),
                 QStringList({"actHelpPenwick", "actHelpOnline", "actHelpFAQ", "actHelpWWW", "actHelpForum", "mnuMail",
                              "actHelpTips", "actHelpAbout"}));
        QCOMPARE(w.Action("actHelpPenwick")->shortcut(), QKeySequence(Qt::Key_F1));
        run(w, "actHelpPenwick");
        QVERIFY(w.HelpViewer() && w.HelpViewer()->isVisible());
        // The index topic matches the index.htm read below from the same help folder.
        QCOMPARE(w.HelpViewer()->CurrentTopic(), QString("index"));
        QVERIFY(w.HelpViewer()->Browser()->toPlainText().contains("Contents"));
        // Every topic the contents page links to exists.
        const QString folder = QString::fromStdString(ApplicationOptions().DataFolder()) + "help/";
        const QString index = QString::fromUtf8(readFile(folder + "index.htm"));
        // Each href of the contents page is taken as a path relative to the help folder, and there
        // must be at least ten of them.
        QRegularExpressionMatchIterator links = QRegularExpression("href=\"([^\"]+)\"").globalMatch(index);
        int count = 0;
        while (links.hasNext()) {
            const QString target = links.next().captured(1);
            QVERIFY2(QFile::exists(folder + target), qPrintable(target));
            ++count;
        }
        QVERIFY(count >= 10);
        // Search gives the topics containing every word of the query, whatever their case.
        QCOMPARE(w.HelpViewer()->Search("schemeshortcuts"), QStringList({"settings"}));  // any case
        QCOMPARE(w.HelpViewer()->Search("scheme Num"), QStringList({"settings", "view"}));  // every word
        QVERIFY(w.HelpViewer()->Search("bookmark").contains("search"));
        QVERIFY(w.HelpViewer()->Search("zzqqxx").isEmpty());
        // LookUp with a capitalised keyword still lands on the lower-case topic name.
        w.HelpViewer()->LookUp("Encodings");
        QCOMPARE(w.HelpViewer()->CurrentTopic(), QString("encodings"));
        {
            // Answers records each message shown; with no replies queued each box is answered
            // Cancel.
            Answers answers;
            QVERIFY(!w.ShowHelp("no-such-topic"));
            // A keyword with ../ is refused like an unknown topic, with the same message.
            QVERIFY(!w.ShowHelp("../help/index"));  // a keyword never leaves the folder
            QCOMPARE(answers.asked, QStringList({"Help not found!", "Help not found!"}));
        }
        // A control's own keyword picks its topic.
        w.Menu("mnuFile")->setProperty("HelpKeyword", "file");
        TPageSource* p = c.ActiveTextPage();
        QVERIFY(p);
        p->Editor()->setProperty("HelpKeyword", "edit");
        p->Editor()->setFocus();
        // Focus changes arrive through events, so this waits for the editor to really hold the
        // focus before F1 is run.
        QTRY_VERIFY(p->Editor()->hasFocus());
        run(w, "actHelpPenwick");
        QCOMPARE(w.HelpViewer()->CurrentTopic(), QString("edit"));

        // The About text is built from the data folder and must name the version, the libraries in
        // use and the licence text found there.
        const QString about = AboutText(QString::fromStdString(ApplicationOptions().DataFolder()));
        QVERIFY(about.contains(QString::fromStdString(Version().FileVersion)));
        QVERIFY(about.contains("QScintilla") && about.contains("Qt " + QString(qVersion())));
        QVERIFY(about.contains("Licence"));
        // The program's own licence text, shipped in the data folder, not the fallback line.
        QVERIFY(about.contains("Permission is hereby granted"));
        QVERIFY(!about.contains("No licence text"));

        TTipOfDay tips(QString::fromStdString(ApplicationOptions().DataFolder()));
        QVERIFY(tips.Tips().size() >= 5);
        // Asking for the tip one past the last wraps round to the first.
        tips.ShowTip(tips.Tips().size());  // past the end: back to the first
        QCOMPARE(tips.Current(), 0);
        // A folder holding no tips gives an empty list.
        TTipOfDay none(dir_.filePath("nowhere/"));
        QVERIFY(none.Tips().isEmpty());
        w.close();
    }

    void addressesGoToTheDesktop() {
        UrlCatcher catcher;
        // The handlers are process-wide; taking over mailto, https and file starts no program, and
        // they are removed again at the end of the test.
        QDesktopServices::setUrlHandler("mailto", &catcher, "open");
        QDesktopServices::setUrlHandler("https", &catcher, "open");
        QDesktopServices::setUrlHandler("file", &catcher, "open");
        TMainDialog w;
        run(w, "actHelpMailBug");
        QCOMPARE(catcher.urls.size(), 1);
        const QUrl mail = catcher.urls.takeFirst();
        QCOMPARE(mail.scheme(), QString("mailto"));
        const QUrlQuery query(mail);
        // FullyDecoded turns the escaped query back into plain text before the comparison.
        QCOMPARE(query.queryItemValue("subject", QUrl::FullyDecoded), QString("Vantrell Penwick - bug report"));
        QVERIFY(query.queryItemValue("body", QUrl::FullyDecoded).startsWith("Hello Developers,\r\n\r\n"));
        QVERIFY(query.queryItemValue("body", QUrl::FullyDecoded).contains("The bug description:"));
        run(w, "actHelpFAQ");
        // The FAQ address is the product site followed by faq.php with the version tag as its
        // query.
        QCOMPARE(catcher.urls.takeFirst().toString(),
                 QString::fromStdString(Version().ProductSite + "/faq.php?" + Version().VersionTag));
        const QString file = writeFile(dir_.filePath("sub/in folder.txt"), "x");
        QVERIFY(w.OpenFileCommand(file));
        run(w, "actOpenContainFolder");
        // Open Containing Folder hands over the file's folder as a local file address, not the
        // file itself.
        QCOMPARE(catcher.urls.takeFirst(), QUrl::fromLocalFile(QFileInfo(file).absolutePath()));
        // View in Browser hands over the file only after a save that succeeded.
        TPageSource* page = c.NewTextPage();
        page->SetText("<p>x</p>");
        // An empty name means Save As was cancelled, so nothing may be handed over.
        w.AskSaveFileName = [](const QString&) { return QString(); };  // Save As cancelled
        run(w, "actHTMLBrowse");
        QVERIFY(catcher.urls.isEmpty());
        const QString saved = dir_.filePath("page.htm");
        w.AskSaveFileName = [saved](const QString&) { return saved; };
        run(w, "actHTMLBrowse");
        QCOMPARE(catcher.urls.size(), 1);
        QCOMPARE(catcher.urls.takeFirst(), QUrl::fromLocalFile(saved));
        // The saved file holds exactly the page text.
        QCOMPARE(readFile(saved), QByteArray("<p>x</p>"));
        QDesktopServices::unsetUrlHandler("mailto");
        QDesktopServices::unsetUrlHandler("https");
        QDesktopServices::unsetUrlHandler("file");
    }

    void lineCommentKeyAndPopupMenu() {
        TMainDialog w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto* p = static_cast<TPageSource*>(w.OpenFileCommand(writeFile(dir_.filePath("c.cpp"), "int a;\nint b;\n")));
        QVERIFY(p);
        p->Editor()->setFocus();
        p->SelectAll();
        QTest::keyClick(p->Editor(), Qt::Key_Bar, Qt::ShiftModifier | Qt::ControlModifier);
        QCOMPARE(QString::fromStdString(p->EditorBytes()), QString("// int a;\n// int b;\n"));
        QTest::keyClick(p->Editor(), Qt::Key_Backslash, Qt::ShiftModifier | Qt::ControlModifier);
        QCOMPARE(QString::fromStdString(p->EditorBytes()), QString("int a;\nint b;\n"));
        // Alt+C reaches the rectangular selection command (one shortcut on the key, not two).
        QVERIFY(!p->ColumnMode());
        // Alt+C must switch the rectangular selection on with a single press; if two shortcuts
        // held the key, nothing would happen.
        QTest::keyClick(p->Editor(), Qt::Key_C, Qt::AltModifier);
        QVERIFY(p->ColumnMode());
        w.UpdateActions();
        QVERIFY(w.Action("actFormatColumnMode")->isChecked());
        p->Editor()->setModified(false);
        // The text view's own popup: the window's commands, not the widget's stock menu.
        QCOMPARE(p->Editor()->contextMenuPolicy(), Qt::CustomContextMenu);
        QCOMPARE(visibleItems(w.Menu("PopupMenu")),
                 QStringList({"actEditCut", "actEditCopy", "actEditPaste", "mnuInsert", "actEditFind", "actEditReplace",
                              "actEditCodeCompletion", "actFormatFullScreen"}));
        w.close();
    }

    void codeCompletionUsesTheHighlightersOwnList() {
        // The C++ highlighter's resource folder gets two files: list holds the names shown, insert
        // the text each name puts in, line for line with CRLF breaks.
        const QString folder = QString::fromStdString(ApplicationOptions().DataFolder()) + "resources/C++ File/";
        writeFile(folder + "insert", "printf(\"\");\r\nputs();\r\nmalloc()\r\n");
        writeFile(folder + "list", "printf\r\nputs\r\nmalloc\r\n");
        TMainDialog w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto* p = static_cast<TPageSource*>(w.OpenFileCommand(writeFile(dir_.filePath("k.cpp"), "int x; pu")));
        QVERIFY(p);
        p->Editor()->setFocus();
        p->Editor()->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        QTest::keyClick(p->Editor(), Qt::Key_Space, Qt::ControlModifier);
        QVERIFY(p->Editor()->isListActive());
        // Return takes "puts", the entry matching the typed "pu", and replaces the prefix with its
        // insert line "puts();".
        QTest::keyClick(p->Editor(), Qt::Key_Return);  // the entry that starts with "pu"
        QCOMPARE(QString::fromStdString(p->EditorBytes()), QString("int x; puts();"));
        // Esc closes an open list and nothing else.
        QTest::keyClick(p->Editor(), Qt::Key_Space, Qt::ControlModifier);
        QVERIFY(p->Editor()->isListActive());
        // Esc only closes the open list; the page count shows the page itself stays.
        run(w, "actEsc");
        QVERIFY(!p->Editor()->isListActive());
        QCOMPARE(c.PageCount(), 1);
        // A language without a list opens none.
        auto* t = static_cast<TPageSource*>(w.OpenFileCommand(writeFile(dir_.filePath("k.txt"), "pu")));
        // The .txt page's language has no list, so ShowCodeCompletion reports false and opens
        // nothing.
        QVERIFY(!t->ShowCodeCompletion(ApplicationOptions().DataFolder()));
        QVERIFY(!t->Editor()->isListActive());
        p->Editor()->setModified(false);
        // The data folder is shared, so the written resource files are removed to keep them out of
        // later tests.
        QDir(folder).removeRecursively();
        w.close();
    }

    void rtfImportOpensAPageAsTextOrAsHtml() {
        TMainDialog w;
        const QString rtf = QString(PENWICK_TEST_DATA) + "/rtf/table.rtf";
        w.AskRtfFileName = [rtf] { return rtf; };
        run(w, "actFileImportRtfText");
        TPageSource* text = c.ActiveTextPage();
        QVERIFY(text && text->IsUntitled());
        // Paragraphs end in CRLF, table cells are split by tabs, the picture leaves nothing and a
        // link keeps only its text.
        QCOMPARE(QString::fromStdString(text->EditorBytes()),
                 QString("Before table\r\nA1\tB1\r\nA2\tB2\r\nAfter picture\r\nlink text\r\n"));
        QCOMPARE(text->LineBreakStyle(), 0);
        QCOMPARE(text->HighlighterIndex, 0);
        run(w, "actFileImportRTF");
        TPageSource* html = c.ActiveTextPage();
        QVERIFY(html && html != text);
        QVERIFY(QString::fromStdString(html->EditorBytes()).contains("<title>table.rtf</title>"));
        QVERIFY(QString::fromStdString(html->EditorBytes()).contains("<td><b>B2</b></td>"));
        QCOMPARE(html->HighlighterIndex, 2);
        QVERIFY(html->HighlighterName().contains("HTML"));
        {
            // A file that cannot be read gives exactly one message and leaves the page count as it
            // was.
            Answers answers;  // a file that cannot be read says so and opens nothing
            const int pages = c.PageCount();
            w.AskRtfFileName = [this] { return dir_.filePath("missing.rtf"); };
            run(w, "actFileImportRTF");
            QCOMPARE(answers.asked.size(), 1);
            QCOMPARE(c.PageCount(), pages);
        }
        // Pages are closed from the last index down, so the indices still to visit stay valid as
        // pages go.
        for (int i = c.PageCount() - 1; i >= 0; --i) c.PageAt(i)->View()->CloseWithoutPrompt();
    }

    void fileAssociationForTheUserOnly() {
        TMainDialog w;
        QVERIFY(w.OpenFileCommand(writeFile(dir_.filePath("notes.zzq"), "z")));
        w.UpdateActions();
        // The caption names the open file's extension in capitals.
        QCOMPARE(w.Action("actFileExtAssoc")->text(), QString("Associate with \".ZZQ\" files"));
        run(w, "actFileExtAssoc");
        // The association is written to the per-user XDG folders, which the temporary profile has
        // pointed at its own folders, so the real profile is never touched.
        const QString mimeApps = qEnvironmentVariable("XDG_CONFIG_HOME") + "/mimeapps.list";
        QVERIFY(readFile(mimeApps).contains("application/x-penwick-zzq=penwick.desktop"));
        const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
        QVERIFY(readFile(dataHome + "/applications/penwick.desktop").contains("MimeType=application/x-penwick-zzq;"));
        QVERIFY(QFile::exists(dataHome + "/mime/packages/penwick-zzq.xml"));
        // A program's extension: named and enabled, but nothing is taken over.
        QVERIFY(w.OpenFileCommand(writeFile(dir_.filePath("tool.EXE"), "MZ")));
        w.UpdateActions();
        QVERIFY(c.ActiveTextPage());
        QCOMPARE(w.Action("actFileExtAssoc")->text(), QString("Associate with \".EXE\" files"));
        run(w, "actFileExtAssoc");
        QVERIFY(!readFile(mimeApps).contains("exe"));
        for (int i = c.PageCount() - 1; i >= 0; --i) c.PageAt(i)->View()->CloseWithoutPrompt();
        QTRY_COMPARE(c.PageCount(), 0);
        w.UpdateActions();
        // With no page open the caption names no extension and the command is disabled.
        QCOMPARE(w.Action("actFileExtAssoc")->text(), QString("Associate"));
        QVERIFY(!w.Action("actFileExtAssoc")->isEnabled());
    }

    void trayIconOnlyWhenAskedAndNeverHidingWithoutATray() {
        ApplicationOptions().General().SetToTray(false);
        ApplicationOptions().General().Save();
        {
            TMainDialog w;
            // With ToTray off the window makes no tray icon at all.
            QVERIFY(!w.TrayIcon());
        }
        ApplicationOptions().General().SetToTray(true);
        ApplicationOptions().General().Save();
        TMainDialog w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.TrayIcon());
        QCOMPARE(w.TrayIcon()->contextMenu(), w.Menu("popTray"));
        QCOMPARE(visibleItems(w.Menu("popTray")), QStringList({"actFileNew", "actFileOpen", "actFileExit"}));
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());  // the offscreen platform has none
        w.showMinimized();
        QTest::qWait(50);
        // The offscreen platform has no tray, so minimizing must not hide the window; after 50 ms
        // it is still visible.
        QVERIFY(w.isVisible());  // no tray: the window must stay reachable
        ApplicationOptions().General().SetToTray(false);
        ApplicationOptions().General().Save();
        // UpdateTrayIcon reads the option again and, with it off, removes the icon.
        w.UpdateTrayIcon();
        QVERIFY(!w.TrayIcon());
        w.close();
    }

    void openDialogFilterFromTheHighlighterList() {
        // Each pair of description and patterns becomes one Qt filter: the pipes turn into ";;",
        // the patterns' comma and semicolon into spaces, and "Broken" without patterns is dropped.
        QCOMPARE(QtFileDialogFilter("All Files (*.*)|*.*|INI Files (*.ini,*.reg)|*.ini;*.reg|Broken|"),
                 QString("All Files (*.*);;INI Files (*.ini *.reg)"));
        // The highlighter table's filter must come out in Qt form: All Files first, at least ten
        // filters after it, no pipe left.
        const QString all = QtFileDialogFilter(TdmHighlighters::Instance().Table().OpenDialogFilter());
        QVERIFY(all.startsWith("All Files (*.*);;"));
        QVERIFY(all.count(";;") >= 10);
        QVERIFY(!all.contains('|'));
    }

    void fullScreenAndBackRestoresTheBounds() {
        TMainDialog w;
        w.setGeometry(40, 50, 700, 500);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The bounds are taken once the window is exposed, so they are the ones the platform
        // actually gave.
        const QRect before = w.geometry();
        run(w, "actFormatFullScreen");
        w.UpdateActions();
        QVERIFY(w.Action("actFormatFullScreen")->isChecked());
        QVERIFY(w.windowState() & Qt::WindowFullScreen);
        QVERIFY(!w.statusBar()->isVisible());
        run(w, "actFormatFullScreen");
        w.UpdateActions();
        QVERIFY(!w.Action("actFormatFullScreen")->isChecked());
        QVERIFY(!(w.windowState() & Qt::WindowFullScreen));
        QVERIFY(w.statusBar()->isVisible());
        // Leaving full screen restores the bounds asynchronously, so the comparison is polled.
        QTRY_COMPARE(w.geometry(), before);
        w.close();
    }

    void escapeClosesThePageThenTheProgram() {
        // With Esc off, actEsc is still run but closes nothing.
        ApplicationOptions().General().SetESC(false);
        ApplicationOptions().General().Save();
        {
            TMainDialog off;
            c.NewTextPage();
            c.NewTextPage();
            const int pages = c.PageCount();
            QVERIFY(pages >= 2);
            run(off, "actEsc");  // Esc not set: nothing closes
            QCOMPARE(c.PageCount(), pages);
            // The pages are closed before the block ends, so the next window starts without them.
            for (int i = c.PageCount() - 1; i >= 0; --i) c.PageAt(i)->View()->CloseWithoutPrompt();
        }
        ApplicationOptions().General().SetESC(true);
        ApplicationOptions().General().Save();
        TMainDialog w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.Action("actEsc")->shortcut(), QKeySequence(Qt::Key_Escape));
        c.NewTextPage();
        // The window's own page plus the new one make two, since every earlier page was closed.
        QTRY_COMPARE(c.PageCount(), 2);
        run(w, "actEsc");
        QTRY_COMPARE(c.PageCount(), 1);  // only the active page
        QVERIFY(w.isVisible());
        run(w, "actEsc");
        // With a single page left, Esc closes the window itself.
        QTRY_VERIFY(!w.isVisible());  // the last one: the program
    }

    // Code Folding shows the fold margin and stores the option; Collapse All and Uncollapse All
    // act on every block, also when asked before the levels are all in; hiding the margin expands
    // everything first.
    void codeFoldingCollapseAndUncollapse() {
        // Folding starts off and stored, so the new window shows no fold margin.
        ApplicationOptions().Editor().SetCodeFolding(false);
        ApplicationOptions().Editor().Save();
        TMainDialog w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        std::string text;
        for (int k = 0; k < 2000; ++k) text += "void f" + std::to_string(k) + "() {\n  if (x) {\n    y();\n  }\n}\n";
        const QString file = writeFile(dir_.filePath("fold.cpp"), QByteArray::fromStdString(text));
        QVERIFY(w.OpenFileCommand(file));
        TPageSource* page = c.ActiveTextPage();
        QVERIFY(page);
        QsciScintilla* ed = page->Editor();
        // SCI_GETLINEVISIBLE takes a 0-based line and is non-zero when the line is shown.
        auto shown = [ed](long line) { return ed->SendScintilla(QsciScintillaBase::SCI_GETLINEVISIBLE, static_cast<unsigned long>(line)) != 0; };
        // Margin 2 is the fold margin here; a width of 0 means it is hidden.
        auto marginWidth = [ed] { return ed->SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, 2UL); };
        w.UpdateActions();
        QVERIFY(w.Action("actViewCodeFolding")->isEnabled());
        QVERIFY(!w.Action("actViewCodeFolding")->isChecked());
        QVERIFY(!w.Action("actViewCollapseAll")->isEnabled());
        QVERIFY(!w.Action("actViewUncollapseAll")->isEnabled());
        QCOMPARE(marginWidth(), 0L);

        run(w, "actViewCodeFolding");
        w.UpdateActions();
        QVERIFY(w.Action("actViewCodeFolding")->isChecked());
        QVERIFY(w.Action("actViewCollapseAll")->isEnabled());
        QVERIFY(marginWidth() > 0);
        QVERIFY(ApplicationOptions().Editor().CodeFolding());
        // Collapsed right away, before the rescan the toggle asked for is in: once it is, every
        // block is collapsed, those at the end too.
        QVERIFY(!TFoldApplier::Instance().LevelsReady(ed));
        run(w, "actViewCollapseAll");
        QTRY_VERIFY(TFoldApplier::Instance().LevelsReady(ed));
        QVERIFY(shown(0));
        QVERIFY(!shown(1));
        QVERIFY(!shown(4 * 1999 + 5 - 3));
        QVERIFY(shown(5 * 1999));  // the last function's header
        run(w, "actViewUncollapseAll");
        QVERIFY(shown(1) && shown(5 * 1999 + 2));

        // Typing in a function above keeps the collapsed ones below as they are.
        run(w, "actViewCollapseAll");
        QVERIFY(!shown(7));
        ed->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, 0UL, "int x;\n");
        QTRY_VERIFY(TFoldApplier::Instance().LevelsReady(ed));
        QVERIFY(shown(6) && !shown(8));
        // Uncollapse All asked while levels are arriving is not undone by the collapse pending.
        page->Reload();
        QVERIFY(!TFoldApplier::Instance().LevelsReady(ed));
        run(w, "actViewCollapseAll");
        run(w, "actViewUncollapseAll");
        QTRY_VERIFY(TFoldApplier::Instance().LevelsReady(ed));
        QVERIFY(shown(1) && shown(7));

        // Folding off: every block comes back into sight and the option is stored.
        run(w, "actViewCollapseAll");
        QVERIFY(!shown(1));
        // Switching folding off expands every block, hides the margin and stores the option.
        run(w, "actViewCodeFolding");
        w.UpdateActions();
        QVERIFY(!w.Action("actViewCodeFolding")->isChecked());
        QVERIFY(!w.Action("actViewCollapseAll")->isEnabled());
        QVERIFY(shown(1) && shown(7));
        QCOMPARE(marginWidth(), 0L);
        QVERIFY(!ApplicationOptions().Editor().CodeFolding());
        page->View()->CloseWithoutPrompt();
    }

    // Qt Test calls cleanupTestCase after the last test wherever it stands among the slots; it
    // leaves the stored options with no scheme chosen.
    void cleanupTestCase() { useScheme(""); }

    // Go to line: the caret's line proposed, the dialog at the lower left above the status bar,
    // Enter going to column 1 of the line typed (the last line when past it; the current line
    // when the box holds no number), the selection gone and the line in the middle of the view.
    void gotoLine() {
        TMainDialog w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QByteArray text;
        // 300 lines, each ending in a newline, so the page has an empty 301st line.
        for (int i = 1; i <= 300; ++i) text += "line " + QByteArray::number(i) + "\n";
        auto* p = static_cast<TPageSource*>(w.OpenFileCommand(writeFile(dir_.filePath("lines.txt"), text)));
        p->SetCaret(3, 7);
        struct Case {
            QString typed;
            int line;
        } cases[] = {{"150", 150}, {"abc", 150}, {"9999", 301}, {" 20 ", 20}};
        for (const Case& k : cases) {
            // A selection on the caret's line, which going there clears.
            const long lineStart = p->Editor()->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                                              static_cast<unsigned long>(p->CaretLine() - 1));
            // Selects two characters on the caret's line, so the check below proves that going to
            // a line drops a selection.
            p->Editor()->SendScintilla(QsciScintillaBase::SCI_SETSEL, lineStart + 1, lineStart + 3);
            const int before = p->CaretLine();
            QString proposed;
            QPoint placed;
            w.DialogShown = [&](QDialog* d) {
                // Queued with the dialog as context so it runs once the dialog is up while the
                // command is still running; reject makes sure a case that does not close the
                // dialog cannot stall the test.
                QTimer::singleShot(0, d, [&, d] {
                    auto* box = d->findChild<QLineEdit*>("eNewLine");
                    proposed = box->selectedText();
                    placed = d->frameGeometry().bottomLeft();
                    QTest::keyClicks(box, k.typed);  // replaces the selected number
                    QTest::keyClick(box, Qt::Key_Return);
                    if (d->isVisible()) d->reject();
                });
            };
            run(w, "actEditGotoLine");
            QCOMPARE(proposed, QString::number(before));
            QCOMPARE(placed.x(), w.frameGeometry().left() + 5);
            // QRect::bottomLeft gives the last row, one above top plus height, hence the +1: the
            // dialog's bottom edge sits 5 pixels above the status bar and its left edge 5 pixels
            // in from the window's.
            QCOMPARE(placed.y() + 1, w.statusBar()->mapToGlobal(QPoint(0, 0)).y() - 5);
            QCOMPARE(p->CaretLine(), k.line);
            QCOMPARE(p->CaretColumn(), 1);
            QVERIFY(!p->HasSelection());
            const int lines = static_cast<int>(p->Editor()->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN));
            if (k.line > lines && k.line < 300 - lines) QCOMPARE(p->TopLine(), k.line - lines / 2);
        }
        // Escape stays where the caret was.
        p->SetCaret(1, 5);
        w.DialogShown = [](QDialog* d) {
            // Escape in the box closes the dialog without moving the caret.
            QTimer::singleShot(0, d, [d] { QTest::keyClick(d->findChild<QLineEdit*>("eNewLine"), Qt::Key_Escape); });
        };
        run(w, "actEditGotoLine");
        // The hook is cleared so later dialogs are not driven by this test.
        w.DialogShown = nullptr;
        QCOMPARE(p->CaretLine(), 5);
        w.close();
    }

    // Scroll Past EOL changes the active view only and is not stored; the check mark shows the
    // caret stopping at line ends.
    void scrollPastEolIsTheViewsOwn() {
        TMainDialog w;
        TPageSource* a = c.NewTextPage();
        TPageSource* b = c.NewTextPage();
        const bool stored = ApplicationOptions().Editor().ScrollPastEOL();
        // Reads ScrollPastEol from the page's own editor control, not from the stored options.
        auto past = [](TPageSource* p) { return p->Form()->Control().Options().Has(TEditorOption::ScrollPastEol); };
        const bool before = past(b);
        QVERIFY(w.Action("actFormatAutoDown")->isVisible());
        // The command acts on b, the active page because it was created last, and must leave a
        // unchanged.
        run(w, "actFormatAutoDown");
        QCOMPARE(past(b), !before);
        QCOMPARE(past(a), before);
        w.UpdateActions();
        // The check mark shows the caret stopping at line ends, so after the toggle it is set
        // exactly when the option was on before.
        QCOMPARE(w.Action("actFormatAutoDown")->isChecked(), before);
        // Past the end of a line the caret goes on into empty space only with the option on.
        b->SetText("ab\n");
        b->SetCaret(3, 1);
        QsciScintilla* ed = b->Editor();
        ed->setFocus();
        QTest::keyClick(ed, Qt::Key_End);
        QTest::keyClick(ed, Qt::Key_Right);
        const long virtualSpace = ed->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONNCARETVIRTUALSPACE, 0UL);
        QCOMPARE(virtualSpace > 0, past(b));
        // Toggling changed no stored option.
        QCOMPARE(ApplicationOptions().Editor().ScrollPastEOL(), stored);
        run(w, "actFormatAutoDown");
        QCOMPARE(past(b), before);
        Answers answers;
        // Two No replies answer the questions closing the window may ask about the unsaved pages.
        answers.replies << mrNo << mrNo;
        w.close();
    }

    // The Open button carries the recent files beside it, only once there are some.
    void openButtonOffersRecentFiles() {
        {
            TRegistryEx reg;
            if (reg.OpenKey(std::string(kMainKey) + "Files\\", true))
                for (const std::string& name : reg.GetValueNames()) reg.DeleteValue(name);
        }
        {
            // With no recent files the Open button carries no menu and keeps the delayed popup
            // mode.
            TMainDialog empty;
            auto* emptyBar = empty.findChild<QToolBar*>("Toolbar");
            auto* emptyButton = qobject_cast<QToolButton*>(emptyBar->widgetForAction(empty.Action("actFileOpen")));
            QVERIFY(!emptyButton->menu());
            QCOMPARE(emptyButton->popupMode(), QToolButton::DelayedPopup);
        }
        TMainDialog w;
        w.show();
        auto* bar = w.findChild<QToolBar*>("Toolbar");
        QVERIFY(bar);
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(w.Action("actFileOpen")));
        QVERIFY(button);
        const QString file = writeFile(dir_.filePath("recent/one.txt"), "1\n");
        // Opening a file and closing its page puts the file on the recent list.
        TPageEditor* p = w.OpenFileCommand(file);
        p->View()->close();
        auto entries = [button] {
            QStringList texts;
            if (button->menu())
                for (QAction* a : button->menu()->actions()) texts << a->text();
            return texts.join('|');
        };
        // The button's menu is refilled through events, so the check is polled.
        QTRY_VERIFY(entries().contains("one.txt"));
        QCOMPARE(button->popupMode(), QToolButton::MenuButtonPopup);
        w.close();
    }

    // Save As offers a new page's name with its language's extension.
    void saveAsProposesTheLanguagesExtension() {
        TMainDialog w;
        TPageSource* p = c.NewTextPage();
        const int python = TdmHighlighters::Instance().Table().PositionByName("Python File");
        QVERIFY(python > 0);
        p->SetHighlighter(python);
        QString proposed;
        // The hook only records the suggested name and returns an empty string, so Save As is
        // cancelled and nothing is written.
        w.AskSaveFileName = [&](const QString& suggested) {
            proposed = suggested;
            return QString();
        };
        run(w, "actFileSaveAs");
        QCOMPARE(QFileInfo(proposed).suffix(), QString("py"));
        w.close();
    }

    // A click on a web address in plain text opens it; in another language, or anything that is
    // not a web or mail address, it does not.
    void linksOpenWithAClick() {
        TMainDialog w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler("https", &catcher, "open");
        QDesktopServices::setUrlHandler("file", &catcher, "open");
        TPageSource* p = c.NewTextPage();
        // Position 12 lies inside the https address, which spans positions 6 to 27 with its
        // closing period; position 40 lies inside the file address and position 1 inside "go".
        p->SetText("go to https://example.org/x. or file:///etc/passwd\n");
        QsciScintilla* ed = p->Editor();
        // The offsets of 2 and 4 pixels put the click inside the character rather than on its
        // edge.
        auto pointAt = [ed](long pos) {
            return QPoint(static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, pos)) + 2,
                          static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, pos)) + 4);
        };
        QTest::mouseClick(ed->viewport(), Qt::LeftButton, Qt::NoModifier, pointAt(12));
        // The address handed over leaves out the period that ends the sentence.
        QCOMPARE(catcher.urls, QList<QUrl>{QUrl("https://example.org/x")});
        catcher.urls.clear();
        QTest::mouseClick(ed->viewport(), Qt::LeftButton, Qt::NoModifier, pointAt(40));  // the file address
        QTest::mouseClick(ed->viewport(), Qt::LeftButton, Qt::NoModifier, pointAt(1));   // plain words
        QCOMPARE(catcher.urls, QList<QUrl>());
        // Under the Python language the same click on the address opens nothing.
        p->SetHighlighter(TdmHighlighters::Instance().Table().PositionByName("Python File"));
        QTest::mouseClick(ed->viewport(), Qt::LeftButton, Qt::NoModifier, pointAt(12));
        QVERIFY(catcher.urls.isEmpty());
        QDesktopServices::unsetUrlHandler("https");
        QDesktopServices::unsetUrlHandler("file");
        // A No answers the save question that closing the edited page may ask.
        Answers answers;
        answers.replies << mrNo;
        w.close();
    }

    // The window magnet: within ten pixels of an edge the window goes onto it; further away, or
    // with the magnet off, it stays where it was put.
    void windowMagnet() {
        const QRect screen(0, 0, 1000, 800);
        struct Case {
            QRect frame;
            QPoint expected;
        } cases[] = {
            {{7, 300, 400, 300}, {0, 300}},      // near the left edge
            {{11, 300, 400, 300}, {11, 300}},    // just too far
            {{595, -9, 400, 300}, {600, 0}},     // near the right and the top edges
            {{-10, 505, 400, 300}, {0, 500}},    // a little beyond the left, near the bottom
            {{300, 200, 400, 300}, {300, 200}},  // in the middle
        };
        for (const Case& k : cases) QCOMPARE(MagnetPosition(k.frame, screen), k.expected);

        TMainDialog w;
        w.showNormal();
        const QRect avail = w.screen()->availableGeometry();
        ApplicationOptions().General().SetGlue(true);
        // Six pixels from the left of the available area, with the magnet on, the window's frame
        // goes onto the edge.
        w.move(avail.left() + 6, avail.top() + 100);
        QTRY_COMPARE(w.frameGeometry().left(), avail.left());
        ApplicationOptions().General().SetGlue(false);
        w.move(avail.left() + 6, avail.top() + 100);
        // With the magnet off, a short wait shows the window staying where it was put.
        QTest::qWait(50);
        QCOMPARE(w.frameGeometry().left(), avail.left() + 6);
        w.close();
    }
};

// Creates the temporary profile, selects the offscreen platform unless one is set, then runs every
// slot of TestCommands.
PENWICK_QTEST_MAIN(TestCommands)
#include "test_Commands.moc"
