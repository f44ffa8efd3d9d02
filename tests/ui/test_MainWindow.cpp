#include <QtTest>

#include "QtTestMain.h"
#include <Qsci/qsciscintilla.h>

#include <QMdiArea>
#include <QRubberBand>
#include <QTabBar>
#include <QTemporaryDir>

#include "UiTestHelpers.h"
#include "config/uLanguage.h"
#include "documents/ui/frmCustom.h"
#include "documents/ui/uPageCollector.h"
#include "documents/ui/uPageSource.h"
#include "mainwindow/ui/dlgMain.h"

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    // The window title follows the active page: its caption, then the product title.
    void titleFollowsTheActivePage() {
        penwick::TMainDialog w;
        QCOMPARE(w.windowTitle(), QString("Vantrell Penwick"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto& c = penwick::TPageCollector::Instance();
        QCOMPARE(c.PageCount(), 1);  // a fresh start shows one untitled page
        w.UpdateActions();
        QCOMPARE(w.windowTitle(), QString("Untitled - Vantrell Penwick"));
        c.ActiveTextPage()->Editor()->insert("x");
        w.UpdateActions();
        QCOMPARE(w.windowTitle(), QString("*Untitled - Vantrell Penwick"));
        c.ActiveTextPage()->Editor()->setModified(false);
        c.ActiveTextPage()->View()->CloseWithoutPrompt();
        QTRY_COMPARE(c.PageCount(), 0);
        w.UpdateActions();
        QCOMPARE(w.windowTitle(), QString("Vantrell Penwick"));
        w.close();
    }

    // Delete follows the selection on a page that can be edited; the byte page is read-only.
    void deleteIsEnabledByASelectionOnAnEditablePage() {
        penwick::TMainDialog w;
        QTemporaryDir dir;
        auto& c = penwick::TPageCollector::Instance();
        auto* p = static_cast<penwick::TPageSource*>(
            w.OpenFileCommand(penwick::test::writeFile(dir.filePath("a.txt"), "hello world")));
        QVERIFY(p);
        QAction* del = w.Action("actEditDelete");
        w.UpdateActions();
        QVERIFY(!del->isEnabled());
        p->Editor()->SendScintilla(QsciScintillaBase::SCI_SETSEL, 0, 6);
        w.UpdateActions();
        QVERIFY(del->isEnabled());
        penwick::test::run(w, "actEditDelete");
        QCOMPARE(QString::fromStdString(p->EditorBytes()), QString("world"));
        // Run again before the enabled state caught up: Del still deletes at the caret.
        del->trigger();
        QCOMPARE(QString::fromStdString(p->EditorBytes()), QString("orld"));
        w.UpdateActions();
        QVERIFY(!del->isEnabled());
        // The byte view of the same file never deletes.
        QVERIFY(p->Save());
        w.Action("actViewAsHexText")->trigger();
        QVERIFY(c.ActiveHexPage());
        w.UpdateActions();
        QVERIFY(!del->isEnabled());
    }

    // Ctrl+W closes the page; Ctrl+PgDn/PgUp walk the tabs in their order, Ctrl+Tab the pages in
    // order of use while Ctrl is held, without the area's highlight frame.
    void keysCloseAndSwitchPages() {
        penwick::TMainDialog w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTemporaryDir dir;
        auto& c = penwick::TPageCollector::Instance();
        auto open = [&](const char* name) {
            return static_cast<penwick::TPageSource*>(
                w.OpenFileCommand(penwick::test::writeFile(dir.filePath(name), name)));
        };
        penwick::TPageSource* a = open("a");
        penwick::TPageSource* b = open("b");
        penwick::TPageSource* d = open("d");
        QCOMPARE(c.ActivePage(), static_cast<penwick::TPageCustom*>(d));
        auto* tabs = w.findChild<QTabBar*>("MDITab");
        QVERIFY(tabs);
        auto focused = [] { return QApplication::focusWidget(); };
        auto key = [&](int k, Qt::KeyboardModifiers m) {
            QWidget* target = focused() ? focused() : static_cast<QWidget*>(&w);
            QTest::keyClick(target, static_cast<Qt::Key>(k), m);
        };
        // A key pressed and released while the modifiers stay down (keyClick releases them too).
        auto held = [&](int k, Qt::KeyboardModifiers m) {
            QWidget* target = focused() ? focused() : static_cast<QWidget*>(&w);
            QKeyEvent press(QEvent::KeyPress, k, m);
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, k, m);
            QApplication::sendEvent(target, &release);
        };
        auto releaseCtrl = [&] {
            QWidget* target = focused() ? focused() : static_cast<QWidget*>(&w);
            QTest::keyRelease(target, Qt::Key_Control);
        };
        a->Activate();  // order of use now: a, d, b
        QCOMPARE(c.ActivePage(), static_cast<penwick::TPageCustom*>(a));
        const QString before = QString::fromStdString(a->EditorBytes());

        held(Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(c.ActivePage(), static_cast<penwick::TPageCustom*>(d));
        QCOMPARE(focused(), static_cast<QWidget*>(d->Editor()));
        held(Qt::Key_Tab, Qt::ControlModifier);  // Ctrl still held: one further back
        QCOMPARE(c.ActivePage(), static_cast<penwick::TPageCustom*>(b));
        QVERIFY(!w.findChild<QRubberBand*>() || !w.findChild<QRubberBand*>()->isVisible());
        releaseCtrl();
        key(Qt::Key_Tab, Qt::ControlModifier);  // a new walk: back to the page used before
        QCOMPARE(c.ActivePage(), static_cast<penwick::TPageCustom*>(d));
        // order of use: d, b, a; Ctrl+Shift+Tab walks the other way round
        held(Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(c.ActivePage(), static_cast<penwick::TPageCustom*>(b));
        held(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(c.ActivePage(), static_cast<penwick::TPageCustom*>(d));
        held(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(c.ActivePage(), static_cast<penwick::TPageCustom*>(a));
        releaseCtrl();
        QCOMPARE(QString::fromStdString(a->EditorBytes()), before);  // no tab typed into a text
        QCOMPARE(QString::fromStdString(b->EditorBytes()), QString("b"));

        // Tab order: a, b, d, whatever the order of use.
        a->Activate();
        key(Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(c.ActivePage(), static_cast<penwick::TPageCustom*>(b));
        key(Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(c.ActivePage(), static_cast<penwick::TPageCustom*>(d));
        key(Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(c.ActivePage(), static_cast<penwick::TPageCustom*>(a));
        key(Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(c.ActivePage(), static_cast<penwick::TPageCustom*>(d));
        QCOMPARE(tabs->currentIndex(), 2);

        // Ctrl+F4 is not Close here; Ctrl+W is, once.
        QCOMPARE(w.Action("actFileClose")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));
        key(Qt::Key_F4, Qt::ControlModifier);
        QCOMPARE(c.PageCount(), 3);
        const QString closed = d->FileName;
        key(Qt::Key_W, Qt::ControlModifier);
        QTRY_COMPARE(c.PageCount(), 2);
        QVERIFY(!c.FindByFileName(closed));
        w.close();
    }
};

PENWICK_QTEST_MAIN(TestMainWindow)
#include "test_MainWindow.moc"
