#include <QtTest>

#include "QtTestMain.h"
#include "mainwindow/dlgMain.h"

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void titledWithTheProduct() {
        penwick::TMainDialog w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), QString("Vantrell Penwick"));
    }
};

PENWICK_QTEST_MAIN(TestMainWindow)
#include "test_MainWindow.moc"
