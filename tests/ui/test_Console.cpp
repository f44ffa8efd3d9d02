// The console panel with a real shell: output in order with standard error, text decoded right,
// hostile folder names, Stop ending the whole run, a run not cut short by what it prints, a large
// output, the history across a restart, and the panel's states and refusals.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

#include "QtTestMain.h"
#include "UiTestHelpers.h"
#include "config/uApplicationOptions.h"
#include "console/ui/uConsole.h"
#include "documents/ui/frmCustom.h"
#include "documents/ui/uPageCollector.h"
#include "documents/ui/uPageSource.h"
#include "mainwindow/ui/dlgMain.h"

using namespace penwick;
using namespace penwick::test;

namespace {

// The command box has the keyboard (the box itself or its line).
bool inCommandBox(TConsolePanel* p) {
    QWidget* f = QApplication::focusWidget();
    return f && (f == p->CommandBox() || f == p->CommandBox()->lineEdit());
}

constexpr int kRunTimeout = 30000;

// Processes of the group that still run (zombies waiting for a parent do not count).
QStringList liveInGroup(pid_t group) {
    QStringList live;
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        pid.toInt(&number);
        if (!number) continue;
        QFile stat("/proc/" + pid + "/stat");
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray line = stat.readAll();
        // pid (comm) state ppid pgrp ...: the name may hold blanks, so count from its closing ')'.
        const QList<QByteArray> f = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (f.size() > 2 && f[2].toLongLong() == group && f[0] != "Z") live << pid;
    }
    return live;
}

QStringList lines(TConsolePanel* p) { return p->Text().split('\n'); }

}  // namespace

class TestConsole : public QObject {
    Q_OBJECT
    QTemporaryDir work_;
    TPageCollector& c = TPageCollector::Instance();

    // Runs a typed command and waits for its end.
    void runAndWait(TConsolePanel* p, const QString& command) {
        p->CommandBox()->setEditText(command);
        p->CommandBox()->lineEdit()->setFocus();
        QTest::keyClick(p->CommandBox()->lineEdit(), Qt::Key_Return);
        QVERIFY(p->Running() || p->Text().contains(command));
        QTRY_VERIFY_WITH_TIMEOUT(!p->Running(), kRunTimeout);
    }

private slots:
    void initTestCase() {
        QVERIFY(work_.isValid());
        QDir::setCurrent(work_.path());
        qputenv("SHELL", "/bin/sh");
    }

    void runsShowOutputAndErrorsInOrderUnderAHeader() {
        TMainDialog w;
        w.show();
        TConsolePanel* p = w.Console();
        QVERIFY(p->isHidden());
        run(w, "actViewConsole");
        QVERIFY(!p->isHidden());
        QVERIFY(w.Action("actViewConsole")->isChecked());
        QTRY_VERIFY_WITH_TIMEOUT(!p->Running(), kRunTimeout);

        runAndWait(p, "printf 'a\\nb\\n'; echo err >&2; echo c");
        const QStringList l = lines(p);
        QCOMPARE(l.value(0), QDir::currentPath() + "$ printf 'a\\nb\\n'; echo err >&2; echo c");
        QCOMPARE(l.mid(1, 4), QStringList({"a", "b", "err", "c"}));

        // Non-ASCII output comes back as written; a program printing "exit" does not end the run.
        runAndWait(p, "printf 'Привет\\n世界\\n'; echo exit; sleep 0.3; echo after");
        QCOMPARE(lines(p).mid(1, 4), QStringList({"Привет", "世界", "exit", "after"}));
        // Colours are taken out.
        runAndWait(p, "printf '\\033[1;31mred\\033[0m\\n'");
        QCOMPARE(lines(p).value(1), QString("red"));
        // Every run starts in the program's folder: a cd does not carry over.
        runAndWait(p, "cd /");
        runAndWait(p, "pwd");
        QCOMPARE(lines(p).value(1), QDir::currentPath());
    }

    void theFolderIsDataNeverCode() {
        const QString folder = work_.filePath("a b$(touch x);c");
        const QString file = writeFile(folder + "/note.txt", "text\n");
        TMainDialog w;
        w.show();
        TConsolePanel* p = w.Console();
        run(w, "actViewConsole");
        QTRY_VERIFY_WITH_TIMEOUT(!p->Running(), kRunTimeout);
        QVERIFY(w.OpenFileCommand(file));
        QVERIFY(p->Text().contains("cd '" + QFileInfo(file).absolutePath() + "' && pwd"));
        QTRY_VERIFY_WITH_TIMEOUT(!p->Running(), kRunTimeout);
        QCOMPARE(lines(p).value(1), QFileInfo(file).absolutePath());
        // Nothing of the name ran: no file "x" anywhere under the work folder or in the folder itself.
        QDirIterator it(work_.path(), {"x"}, QDir::Files, QDirIterator::Subdirectories);
        QVERIFY2(!it.hasNext(), qPrintable(it.hasNext() ? it.next() : QString()));
    }

    void showingFollowsTheActivePage() {
        TMainDialog w;
        w.show();
        TConsolePanel* p = w.Console();
        // An untitled page: pwd alone.
        QVERIFY(c.NewTextPage());
        run(w, "actViewConsole");
        QCOMPARE(lines(p).value(0), QDir::currentPath() + "$ pwd");
        QTRY_VERIFY_WITH_TIMEOUT(!p->Running(), kRunTimeout);
        QCOMPARE(lines(p).value(1), QDir::currentPath());
        run(w, "actViewConsole");
        QVERIFY(p->isHidden());
        // No page: only the header.
        while (c.PageCount() > 0) c.PageAt(0)->View()->CloseWithoutPrompt();
        QTRY_COMPARE(c.PageCount(), 0);
        run(w, "actViewConsole");
        QTRY_VERIFY_WITH_TIMEOUT(!p->Running(), kRunTimeout);
        QCOMPARE(p->Text().trimmed(), QDir::currentPath() + "$");
    }

    void stopEndsTheWholeRun_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("sleep") << "sleep 100; echo done";
        QTest::newRow("pipeline") << "sleep 100 | cat; echo done";
        QTest::newRow("background job") << "sleep 100 & sleep 100; echo done";
        QTest::newRow("ignores SIGTERM") << "trap '' TERM; sh -c 'trap \"\" TERM; sleep 100'; echo done";
    }

    void stopEndsTheWholeRun() {
        QFETCH(QString, command);
        TMainDialog w;
        w.show();
        TConsolePanel* p = w.Console();
        p->show();
        p->StartRun(command);
        QVERIFY(p->Running());
        w.UpdateActions();
        QVERIFY(w.Action("actFormatStopConsole")->isEnabled());
        QVERIFY(!w.Action("actFormatRunConsole")->isEnabled());
        QVERIFY(!p->CommandBox()->isEnabled());
        const pid_t group = p->RunGroup();
        QVERIFY(group > 0);
        QTRY_VERIFY_WITH_TIMEOUT(liveInGroup(group).size() >= 2, kRunTimeout);  // the shell and its sleep

        // Running: the panel does not close.
        QVERIFY(!p->close());
        QVERIFY(!p->isHidden());
        run(w, "actViewConsole");
        QVERIFY(!p->isHidden());

        run(w, "actFormatStopConsole");
        QVERIFY(!p->Running());
        QVERIFY(p->CommandBox()->isEnabled());
        QVERIFY(p->Text().endsWith("\n----->BREAK\n"));
        QTRY_VERIFY_WITH_TIMEOUT(liveInGroup(group).isEmpty(), kRunTimeout);
        QTest::qWait(300);
        QVERIFY(p->Text().endsWith("\n----->BREAK\n"));
        QVERIFY(!lines(p).contains("done"));
        QVERIFY(p->close());
    }

    void backgroundJobsEndWithTheRun() {
        TMainDialog w;
        w.show();
        TConsolePanel* p = w.Console();
        p->show();
        p->StartRun("sleep 100 & echo started");
        const pid_t group = p->RunGroup();
        QTRY_VERIFY_WITH_TIMEOUT(!p->Running(), kRunTimeout);
        QVERIFY(p->Text().contains("started"));
        QTRY_VERIFY_WITH_TIMEOUT(liveInGroup(group).isEmpty(), kRunTimeout);
    }

    void openingAFileWhileRunningLeavesTheCommandAlone() {
        const QString file = writeFile(work_.filePath("open/while.txt"), "x\n");
        TMainDialog w;
        w.show();
        TConsolePanel* p = w.Console();
        p->show();
        p->StartRun("sleep 100");
        const pid_t group = p->RunGroup();
        QVERIFY(w.OpenFileCommand(file));
        QVERIFY(p->Running());
        QCOMPARE(p->RunGroup(), group);
        QVERIFY(!p->Text().contains("cd '"));
        p->Stop();
        QTRY_VERIFY_WITH_TIMEOUT(liveInGroup(group).isEmpty(), kRunTimeout);
    }

    void aMillionLinesKeepTheLastTenThousand() {
        TMainDialog w;
        w.show();
        TConsolePanel* p = w.Console();
        p->show();
        p->StartRun("seq 1000000");
        QTRY_VERIFY_WITH_TIMEOUT(!p->Running(), 120000);
        const QStringList l = lines(p);
        // The note, the last 10,000 finished lines (the header dropped with the rest), the open line.
        QCOMPARE(l.size(), 10002);
        QCOMPARE(l.first(), QString("[990001 earlier lines are not shown]"));
        QCOMPARE(l.value(1), QString("990001"));
        QCOMPARE(l.value(10000), QString("1000000"));
        QCOMPARE(l.last(), QString());
        // Every line in order, none lost between reads.
        for (int i = 1; i <= 10000; ++i) QCOMPARE(l[i].toInt(), 990000 + i);
        // The end is in view.
        QCOMPARE(p->OutputArea()->textCursor().position(), p->OutputArea()->document()->characterCount() - 1);
    }

    void historyKeepsOrderAndLengthAcrossARestart() {
        {
            TMainDialog w;
            w.show();
            TConsolePanel* p = w.Console();
            p->show();
            for (int i = 0; i < 24; ++i) runAndWait(p, QString("echo %1").arg(i));
            runAndWait(p, "echo 23");  // the newest again: not twice
            QCOMPARE(p->CommandBox()->count(), 24);
            QCOMPARE(p->CommandBox()->itemText(0), QString("echo 23"));
            QVERIFY(w.close());
        }
        TMainDialog again;
        QComboBox* box = again.Console()->CommandBox();
        QCOMPARE(box->count(), 21);
        for (int i = 0; i < 21; ++i) QCOMPARE(box->itemText(i), QString("echo %1").arg(23 - i));
    }

    void aShellThatCannotStartIsReported() {
        qputenv("SHELL", work_.filePath("no/such/shell").toUtf8());
        TMainDialog w;
        w.show();
        TConsolePanel* p = w.Console();
        p->show();
        p->StartRun("echo hi");
        QTRY_VERIFY_WITH_TIMEOUT(!p->Running(), kRunTimeout);
        qputenv("SHELL", "/bin/sh");
        QVERIFY2(p->Text().contains("could not be started"), qPrintable(p->Text()));
        QVERIFY(p->CommandBox()->isEnabled());
        w.UpdateActions();
        QVERIFY(w.Action("actFormatRunConsole")->isEnabled());
    }

    void autoShowOnlyForNonEmptyCommands() {
        TMainDialog w;
        ApplicationOptions().Console().SetAutoShow(true);
        w.show();
        TConsolePanel* p = w.Console();
        p->StartRun("   ");
        QVERIFY(p->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(!p->Running(), kRunTimeout);
        p->StartRun("true");
        QVERIFY(!p->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(!p->Running(), kRunTimeout);
        ApplicationOptions().Console().SetAutoShow(false);
        p->close();
        p->StartRun("true");
        QVERIFY(p->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(!p->Running(), kRunTimeout);
    }

    void focusMovesBetweenCommandBoxAndPage() {
        TMainDialog w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        TPageSource* page = c.NewTextPage();
        QVERIFY(page);
        TConsolePanel* p = w.Console();
        // F12 from the page shows the panel.
        page->Editor()->setFocus();
        QTest::keyClick(page->Editor(), Qt::Key_F12);
        QVERIFY(!p->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(!p->Running(), kRunTimeout);
        QVERIFY(!p->FocusAfterRun());
        // Ctrl+` puts the keyboard in the command box; Ctrl+Tab there goes back to the page.
        page->Editor()->setFocus();
        QTest::keyClick(page->Editor(), Qt::Key_QuoteLeft, Qt::ControlModifier);
        QTRY_VERIFY(inCommandBox(p));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(page->Editor()));
        // After Enter, the end of the run brings the keyboard back to the command box.
        runAndWait(p, "true");
        QVERIFY(p->FocusAfterRun());
        page->Editor()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(page->Editor()));
        p->StartRun("sleep 0.2");
        QTRY_VERIFY_WITH_TIMEOUT(!p->Running(), kRunTimeout);
        QTRY_VERIFY(inCommandBox(p));
        // Hiding gives the keyboard back to the page, which stays the active one.
        run(w, "actViewConsole");
        QVERIFY(p->isHidden());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(page->Editor()));
        QTest::qWait(100);
        QCOMPARE(c.ActiveTextPage(), page);
    }

    void theOptionsGiveTheLook() {
        TMainDialog w;
        QPlainTextEdit* out = w.Console()->OutputArea();
        QCOMPARE(out->palette().color(QPalette::Base), QColor(Qt::black));
        QCOMPARE(out->palette().color(QPalette::Text), QColor(0xC0, 0xC0, 0xC0));
        QVERIFY(out->font().bold());
        QCOMPARE(w.Action("actViewConsole")->shortcut(), QKeySequence(Qt::Key_F12));
    }
};

PENWICK_QTEST_MAIN(TestConsole)
#include "test_Console.moc"
