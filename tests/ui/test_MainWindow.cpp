#include <QtTest>

#include "QtTestMain.h"
#include <Qsci/qsciscintilla.h>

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
};

PENWICK_QTEST_MAIN(TestMainWindow)
#include "test_MainWindow.moc"
