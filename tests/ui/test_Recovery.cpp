// Unsaved work survives a crash: a real process edits pages and is killed with SIGKILL, and the
// next start (this process, on the same private profile) offers the pages back.
//
// The process that crashes is this test program started again in a helper role (see main below):
// it opens the real main window, types with real key events, and waits to be killed.
#include <Qsci/qsciscintilla.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDateTime>
#include <QLockFile>
#include <QProcess>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "TempProfile.h"
#include "UiTestHelpers.h"
#include "base/uPaths.h"
#include "config/uLanguage.h"
#include "documents/ui/frmSource.h"
#include "documents/ui/frmCustom.h"
#include "documents/ui/uPageCollector.h"
#include "documents/ui/uPageSource.h"
#include "documents/ui/uRecoveryKeeper.h"
#include "documents/uRecovery.h"
#include "mainwindow/ui/dlgMain.h"
#include "mainwindow/ui/dlgRecover.h"
#include "widgets/uFileNames.h"

using namespace penwick;
using namespace penwick::test;
namespace fs = std::filesystem;

namespace {

// ---- the helper role: a copy of the editor that edits and then waits to be killed ----------------

int runHelper(int argc, char** argv) {
    QApplication app(argc, argv);
    LoadBuiltInLanguage();
    const QStringList files = qEnvironmentVariable("RECOVERY_HELPER_FILES").split('\n', Qt::SkipEmptyParts);
    TMainDialog w;
    w.show();
    if (!QTest::qWaitForWindowExposed(&w)) return 2;
    auto& c = TPageCollector::Instance();
    for (const QString& f : files) {
        auto* page = static_cast<TPageSource*>(w.OpenFileCommand(f));
        page->Editor()->setFocus();
        QTest::keyClicks(page->Editor(), "EDIT ");
    }
    if (qEnvironmentVariableIsSet("RECOVERY_HELPER_LATER_EDITS") && !files.isEmpty()) {
        // Edits after the first snapshot of a large text, which its journal keeps: at the end,
        // then at the start over what was typed before.
        QTest::qWait(TRecoveryKeeper::kMinIntervalMs + 2 * TRecoveryKeeper::kPollMs);
        auto* page = static_cast<TPageSource*>(c.PageAt(0));
        QTest::keyClick(page->Editor(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(page->Editor(), "TAIL");
        QTest::qWait(TRecoveryKeeper::kMinIntervalMs + 2 * TRecoveryKeeper::kPollMs);
        QTest::keyClick(page->Editor(), Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < 3; ++i) QTest::keyClick(page->Editor(), Qt::Key_Delete);
        QTest::keyClicks(page->Editor(), "Z");
    }
    TPageSource* untitled = c.NewTextPage();
    untitled->Editor()->setFocus();
    QTest::keyClicks(untitled->Editor(), "untitled text");
    const QString log = qEnvironmentVariable("RECOVERY_HELPER_TYPING_LOG");
    if (!log.isEmpty()) {
        // Types one character every 20 ms for as long as it lives, and notes the time of each.
        auto* out = new std::ofstream(log.toStdString(), std::ios::app);
        auto* timer = new QTimer(&w);
        auto* count = new int(0);
        QObject::connect(timer, &QTimer::timeout, &w, [=] {
            QTest::keyClick(untitled->Editor(), char('a' + (*count % 26)));
            ++*count;
            *out << *count << ' ' << QDateTime::currentMSecsSinceEpoch() << std::endl;
        });
        timer->start(20);
    }
    std::printf("ready %s\n", w.Recovery() ? w.Recovery()->Folder().c_str() : "-");
    std::fflush(stdout);
    return app.exec();
}

// ---- the test's side ---------------------------------------------------------------------------

struct Helper {
    QProcess process;
    std::string folder;  // its recovery folder

    bool start(const QStringList& files, const QString& typingLog = {}, bool laterEdits = false) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (laterEdits) env.insert("RECOVERY_HELPER_LATER_EDITS", "1");
        env.insert("RECOVERY_HELPER", "1");
        env.insert("RECOVERY_HELPER_FILES", files.join('\n'));
        if (!typingLog.isEmpty()) env.insert("RECOVERY_HELPER_TYPING_LOG", typingLog);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationFilePath(), {});
        if (!process.waitForStarted(10000)) return false;
        QByteArray line;
        QDeadlineTimer deadline(60000);
        while (!line.contains('\n') && !deadline.hasExpired()) {
            process.waitForReadyRead(200);
            line += process.readAll();
        }
        if (!line.startsWith("ready ")) return false;
        folder = line.mid(6).trimmed().toStdString();
        return folder != "-";
    }
    void kill9() {
        ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
        process.waitForFinished(10000);
    }
    ~Helper() {
        if (process.state() != QProcess::NotRunning) kill9();
    }
};

// Runs `answer` on the recovery dialog as soon as it is shown (the test fails if it never is).
struct DialogAnswer {
    bool seen = false;
    int rows = -1;
    QStringList names;
    QTimer timer;
    explicit DialogAnswer(std::function<void(TDialogRecover*)> answer) {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this, answer] {
            auto* d = qobject_cast<TDialogRecover*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible()) return;
            timer.stop();
            seen = true;
            rows = d->List()->topLevelItemCount();
            for (int i = 0; i < rows; ++i) names << d->List()->topLevelItem(i)->text(0);
            answer(d);
        });
        timer.start();
    }
};

void pressReturn(TDialogRecover* d) { QTest::keyClick(d, Qt::Key_Return); }

TPageSource* pageNamed(const QString& fileName) {
    auto& c = TPageCollector::Instance();
    for (int i = 0; i < c.PageCount(); ++i)
        if (auto* p = dynamic_cast<TPageSource*>(c.PageAt(i)); p && p->FileName == fileName) return p;
    return nullptr;
}

std::size_t folderCount() { return CopyFoldersIn(RecoveryFolder()).size(); }

QByteArray utf16le(const QString& s) {
    QByteArray b("\xFF\xFE");
    for (QChar ch : s) {
        b += char(ch.unicode() & 0xFF);
        b += char(ch.unicode() >> 8);
    }
    return b;
}

// Closes the window saying No to every question about unsaved pages.
void closeDiscarding(TMainDialog& w) {
    Answers no;
    no.replies = QList<int>(20, mrNo);
    w.close();
}

}  // namespace

class TestRecovery : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    TPageCollector& c = TPageCollector::Instance();

private slots:
    void init() { LoadBuiltInLanguage(); }

    void cleanup() {
        // Each case starts with no snapshots left by another.
        fs::remove_all(RecoveryFolder());
    }

    void crashedPagesComeBackAndSaveInTheirOwnEncoding() {
        const QString wide = writeFile(dir_.filePath("wide.txt"), utf16le("h\u00e9llo\r\n"));
        const QString other = writeFile(dir_.filePath("other.txt"), "plain\n");
        Helper h;
        QVERIFY(h.start({wide, other}));
        QTest::qWait(3000);
        h.kill9();
        QCOMPARE(SnapshotFilesIn(h.folder).size(), std::size_t(3));
        // Another program rewrites one file after the crash.
        writeFile(other, "rewritten by another program\n");

        DialogAnswer answer(pressReturn);
        TMainDialog w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(answer.seen);
        QCOMPARE(answer.rows, 3);
        QVERIFY(answer.names.contains("wide.txt"));
        QVERIFY(answer.names.contains("Untitled"));

        TPageSource* p = pageNamed(wide);
        QVERIFY(p);
        QVERIFY(p->IsModified());
        QCOMPARE(QString::fromStdString(p->EditorBytes()), QString("EDIT h\u00e9llo\r\n"));
        QCOMPARE(p->Encoding(), 1);
        QCOMPARE(w.Tabs()->tabText(w.Tabs()->currentIndex()).isEmpty(), false);
        TPageSource* untitled = pageNamed("");
        QVERIFY(untitled);
        QVERIFY(untitled->IsModified());
        QCOMPARE(untitled->EditorBytes(), std::string("untitled text"));
        QVERIFY(pageNamed(other)->IsModified());

        // The old copy's folder has gone; the restored pages are snapshotted in this copy's own.
        QCOMPARE(folderCount(), std::size_t(1));
        QVERIFY(!fs::exists(h.folder));
        QCOMPARE(SnapshotFilesIn(w.Recovery()->Folder()).size(), std::size_t(3));

        // Saving writes the edit in the file's own encoding, with its mark and line breaks.
        QVERIFY(w.SavePage(p));
        QCOMPARE(readFile(wide), utf16le("EDIT h\u00e9llo\r\n"));
        QVERIFY(!p->IsModified());

        // The file changed after the crash: saving asks first, and Cancel writes nothing.
        {
            Answers cancel;
            QVERIFY(!w.SavePage(pageNamed(other)));
            QCOMPARE(cancel.asked.size(), 1);
            QVERIFY2(cancel.asked[0].contains("changed by another program"), qPrintable(cancel.asked[0]));
        }
        QCOMPARE(readFile(other), QByteArray("rewritten by another program\n"));
        QVERIFY(pageNamed(other)->IsModified());

        w.Recovery()->Flush();
        QCOMPARE(SnapshotFilesIn(w.Recovery()->Folder()).size(), std::size_t(2));  // the saved page's went
        closeDiscarding(w);
        QCOMPARE(folderCount(), std::size_t(0));
    }

    void declineDeletesAndARunningCopyKeepsItsWork() {
        Helper running;
        QVERIFY(running.start({}));
        Helper crashed;
        QVERIFY(crashed.start({}));
        QTest::qWait(3000);
        crashed.kill9();
        QCOMPARE(SnapshotFilesIn(running.folder).size(), std::size_t(1));
        QCOMPARE(SnapshotFilesIn(crashed.folder).size(), std::size_t(1));

        DialogAnswer answer([](TDialogRecover* d) { QTest::mouseClick(d->DiscardButton(), Qt::LeftButton); });
        TMainDialog w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(answer.seen);
        QCOMPARE(answer.rows, 1);  // only the crashed copy's page
        QCOMPARE(c.PageCount(), 1);
        QVERIFY(!c.ActiveTextPage()->IsModified());
        QVERIFY(!fs::exists(crashed.folder));
        QCOMPARE(SnapshotFilesIn(running.folder).size(), std::size_t(1));
        closeDiscarding(w);

        // Nothing is offered again once discarded; the running copy's folder is still its own.
        bool asked = false;
        DialogAnswer none([&](TDialogRecover* d) { asked = true; d->reject(); });
        {
            TMainDialog again;
            again.show();
            QVERIFY(QTest::qWaitForWindowExposed(&again));
            QTest::qWait(200);
            QVERIFY(!asked);
            closeDiscarding(again);
        }
        QCOMPARE(SnapshotFilesIn(running.folder).size(), std::size_t(1));
        running.kill9();
    }

    void escapeDecidesNothing() {
        Helper crashed;
        QVERIFY(crashed.start({}));
        QTest::qWait(2500);
        crashed.kill9();
        {
            DialogAnswer answer([](TDialogRecover* d) { QTest::keyClick(d->List(), Qt::Key_Escape); });
            TMainDialog w;
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QVERIFY(answer.seen);
            QVERIFY(!c.ActiveTextPage()->IsModified());
            closeDiscarding(w);
        }
        QCOMPARE(SnapshotFilesIn(crashed.folder).size(), std::size_t(1));  // offered again next time
    }

    void continuousTypingLeavesAFreshSnapshot() {
        const QString log = dir_.filePath("typing.log");
        QFile::remove(log);
        Helper h;
        QVERIFY(h.start({}, log));
        QTest::qWait(10000);
        const qint64 killedAt = QDateTime::currentMSecsSinceEpoch();
        h.kill9();
        const auto files = SnapshotFilesIn(h.folder);
        QCOMPARE(files.size(), std::size_t(1));
        const TRecoverySnapshot s = ReadSnapshotFile(files[0]);
        const std::string prefix = "untitled text";
        QVERIFY(s.Text.rfind(prefix, 0) == 0);
        const long typed = static_cast<long>(s.Text.size() - prefix.size());
        // When was the first character typed that the snapshot lacks?
        std::ifstream in(log.toStdString());
        long n = 0;
        qint64 at = 0, firstMissing = killedAt;
        long last = 0;
        while (in >> n >> at) {
            last = n;
            if (n == typed + 1) firstMissing = at;
        }
        QVERIFY2(last > 200, "the helper did not keep typing");
        QVERIFY2(typed > 0, "nothing typed reached the snapshot");
        // Everything typed more than 2 s before the kill is in the snapshot.
        QVERIFY2(killedAt - firstMissing <= 2000,
                 qPrintable(QString("snapshot lags by %1 ms (%2 of %3 typed)").arg(killedAt - firstMissing).arg(typed).arg(last)));
    }

    // A large page's edits after its first snapshot go into a journal appended to it: killed
    // after those, the snapshot read back holds every edit.
    void aLargePageKeptByAJournalSurvivesAKill() {
        QByteArray body;
        for (int i = 0; body.size() < (5 << 20); ++i) body += "line " + QByteArray::number(i) + " of a large text\n";
        const QString large = writeFile(dir_.filePath("journal.txt"), body);
        Helper h;
        QVERIFY(h.start({large}, {}, true));
        QTest::qWait(3000);
        h.kill9();
        std::string page;
        for (const std::string& f : SnapshotFilesIn(h.folder))
            if (ReadSnapshotFile(f).FileName == FileNameBytes(large)) page = f;
        QVERIFY(!page.empty());
        const TRecoverySnapshot s = ReadSnapshotFile(page);
        // The edits are in the journal, not in a whole new snapshot, and the text is the file's.
        QVERIFY(penwick::test::ReadAll(page).find("\njournal ") != std::string::npos);
        QVERIFY(s.FileBase);
        QVERIFY(fs::file_size(page) < 4096);
        QCOMPARE(s.JournalProblem, std::string());
        const std::string want = "ZT " + body.toStdString() + "TAIL";
        QCOMPARE(s.Text.size(), want.size());
        QVERIFY(s.Text == want);
    }

    // A large page edited since its load keeps no copy of its text: its snapshot names the file,
    // and the journal holds the edits. The file as it was comes back with the edits; a file
    // changed after the crash is refused with a message, and nothing wrong comes back. A plain text
    // large enough to be held without style bytes comes back held so. Each size has a file of its
    // own: the history would reopen a file where its last page left the caret.
    void aLargePageFollowsItsFileAcrossACrash_data() {
        QTest::addColumn<int>("size");
        QTest::newRow("2 MiB") << (2 << 20);
        QTest::newRow("17 MiB") << (17 << 20);
    }
    void aLargePageFollowsItsFileAcrossACrash() {
        QFETCH(int, size);
        QByteArray body;
        for (int i = 0; body.size() < size; ++i) body += "line " + QByteArray::number(i) + " of a file\n";
        const QString name = QStringLiteral("based%1.txt").arg(size);
        const QString large = writeFile(dir_.filePath(name), body);
        for (const bool changedAfter : {false, true}) {
            Helper h;
            QVERIFY(h.start({large}));
            QTest::qWait(3000);
            h.kill9();
            std::string page;
            for (const std::string& f : SnapshotFilesIn(h.folder))
                if (penwick::test::ReadAll(f).find(name.toStdString()) != std::string::npos) page = f;
            QVERIFY(!page.empty());
            // No copy of the text: a header and a journal of a few bytes.
            QVERIFY2(fs::file_size(page) < 4096, qPrintable(QString::number(fs::file_size(page))));
            if (changedAfter) writeFile(large, "line 0 of a file, rewritten after the crash\n" + body.mid(20));

            Answers messages;
            messages.replies = {mrOK};
            DialogAnswer answer(pressReturn);
            TMainDialog w;
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QVERIFY(answer.seen);
            TPageSource* p = pageNamed(large);
            if (!changedAfter) {
                QCOMPARE(answer.rows, 2);
                QCOMPARE(messages.asked.size(), 0);
                QVERIFY(p);
                QVERIFY(p->IsModified());
                QVERIFY(p->EditorBytes() == "EDIT " + body.toStdString());
                QCOMPARE(p->Form()->KeepsStyles(), size < (16 << 20));
            } else {
                // The untitled page still comes back; the file's page is told of, not restored.
                QCOMPARE(answer.rows, 1);
                QVERIFY(!p);
                QCOMPARE(messages.asked.size(), 1);
                QVERIFY2(messages.asked[0].contains(name) && messages.asked[0].contains("changed"),
                         qPrintable(messages.asked[0]));
            }
            QVERIFY(pageNamed(""));
            closeDiscarding(w);
            fs::remove_all(RecoveryFolder());
        }
    }

    // Another program rewrites the file of a large modified page: the edits no longer follow that
    // file, so the text is copied whole at once, and a crash after it loses nothing.
    void aFileChangedUnderAModifiedPageTakesAWholeSnapshot() {
        QByteArray body;
        for (int i = 0; body.size() < (2 << 20); ++i) body += "line " + QByteArray::number(i) + " of a file\n";
        const QString large = writeFile(dir_.filePath("moved.txt"), body);
        Helper h;
        QVERIFY(h.start({large}));
        QTest::qWait(2000);
        const auto pageFile = [&] {
            for (const std::string& f : SnapshotFilesIn(h.folder))
                if (penwick::test::ReadAll(f).find("moved.txt") != std::string::npos) return f;
            return std::string();
        };
        QVERIFY(!pageFile().empty());
        QVERIFY(fs::file_size(pageFile()) < 4096);
        writeFile(large, "rewritten by another program\n");
        QTRY_VERIFY_WITH_TIMEOUT(!pageFile().empty() && fs::file_size(pageFile()) > std::uintmax_t(body.size()), 5000);
        h.kill9();

        DialogAnswer answer(pressReturn);
        TMainDialog w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(answer.seen);
        QCOMPARE(answer.rows, 2);
        TPageSource* p = pageNamed(large);
        QVERIFY(p);
        QVERIFY(p->EditorBytes() == "EDIT " + body.toStdString());
        closeDiscarding(w);
    }

    // A large text reports its edits differently from a small one (see the text view): every
    // edit of it still reaches a snapshot, not only the first.
    void everyEditOfALargePageIsSnapshotted() {
        TMainDialog w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        TRecoveryKeeper* k = w.Recovery();
        QVERIFY(k && k->Active());
        const QByteArray body(5 << 20, 'x');
        auto* p = static_cast<TPageSource*>(w.OpenFileCommand(writeFile(dir_.filePath("large.txt"), body)));
        p->Editor()->setFocus();
        const auto snapshotText = [&] {
            k->Flush();
            const auto files = SnapshotFilesIn(k->Folder());
            return files.size() == 1 ? ReadSnapshotFile(files[0]).Text : std::string("no single snapshot");
        };
        QTest::keyClicks(p->Editor(), "A");
        QCOMPARE(snapshotText().substr(0, 3), std::string("Axx"));
        QTest::keyClicks(p->Editor(), "B");
        QCOMPARE(snapshotText().substr(0, 3), std::string("ABx"));
        QTest::keyClick(p->Editor(), Qt::Key_Backspace);
        const std::string last = snapshotText();
        QCOMPARE(last.substr(0, 3), std::string("Axx"));
        QCOMPARE(last.size(), std::size_t(body.size() + 1));
        QVERIFY(penwick::test::ReadAll(SnapshotFilesIn(k->Folder())[0]).find("\njournal ") != std::string::npos);
        // An edit too large for the journal (a paste of a fifth of the text) takes a whole snapshot.
        const std::string paste(1 << 20, 'p');
        p->Editor()->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, 1, paste.c_str());
        const std::string pasted = snapshotText();
        QCOMPARE(pasted.size(), std::size_t(body.size() + 1 + paste.size()));
        QVERIFY(pasted.compare(0, paste.size() + 3, "A" + paste + "xx") == 0);
        QVERIFY(penwick::test::ReadAll(SnapshotFilesIn(k->Folder())[0]).find("\njournal ") == std::string::npos);
        closeDiscarding(w);
    }

    void aDamagedSnapshotIsSkippedWithAMessage() {
        // A folder left by a copy that died before even holding a lock, one snapshot whole and one
        // cut short.
        const std::string folder = CreateCopyFolder(RecoveryFolder(), "4242-deadbeef");
        TRecoverySnapshot good;
        good.Text = "kept text";
        good.SavedAtMs = QDateTime::currentMSecsSinceEpoch();
        WriteSnapshotFile(folder + "page-1.snap", good);
        TRecoverySnapshot cut;
        cut.Text = std::string(1000, 'x');
        WriteSnapshotFile(folder + "page-2.snap", cut);
        fs::resize_file(folder + "page-2.snap", 500);

        Answers messages;
        messages.replies = {mrOK};
        DialogAnswer answer(pressReturn);
        TMainDialog w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(messages.asked.size(), 1);
        QVERIFY2(messages.asked[0].contains("damaged"), qPrintable(messages.asked[0]));
        QVERIFY(answer.seen);
        QCOMPARE(answer.rows, 1);
        QCOMPARE(c.ActiveTextPage()->EditorBytes(), std::string("kept text"));
        QVERIFY(c.ActiveTextPage()->IsModified());
        // The damaged one is kept aside, out of the way of the next start.
        const std::string aside = RecoveryFolder() + "damaged/4242-deadbeef-page-2.snap";
        QVERIFY(fs::exists(aside));
        QVERIFY(messages.asked[0].contains(QString::fromStdString(aside)));
        closeDiscarding(w);
    }

    void aFailingSnapshotIsToldOnceAndClearsWhenAWriteWorks() {
        TMainDialog w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        TRecoveryKeeper* k = w.Recovery();
        QVERIFY(k && k->Active());
        QSignalSpy told(k, &TRecoveryKeeper::problemChanged);
        QLabel* note = w.RecoveryNote();
        const QString file = writeFile(dir_.filePath("failing.txt"), "one\n");
        auto* p = static_cast<TPageSource*>(w.OpenFileCommand(file));
        p->Editor()->setFocus();
        QTest::keyClicks(p->Editor(), "x");
        k->Flush();
        QCOMPARE(SnapshotFilesIn(k->Folder()).size(), std::size_t(1));
        QVERIFY(!note->isVisible());
        QCOMPARE(told.count(), 0);

        // The folder becomes a plain file: every write fails, even as root.
        std::string folder = k->Folder();
        folder.pop_back();
        fs::remove_all(folder);
        writeFile(QString::fromStdString(folder), "in the way");
        QTest::keyClicks(p->Editor(), "y");
        k->Flush();
        QCOMPARE(told.count(), 1);
        const QString problem = told.at(0).at(0).toString();
        QVERIFY2(problem.contains(QString::fromLocal8Bit(std::strerror(ENOTDIR))), qPrintable(problem));
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), problem);
        QVERIFY(note->toolTip().contains("page-"));
        QVERIFY(w.statusBar()->isAncestorOf(note));

        // Typing on, and the timer's looks, fail again without saying so again.
        QTest::keyClicks(p->Editor(), "z");
        k->Flush();
        QTest::qWait(3 * TRecoveryKeeper::kPollMs);
        QCOMPARE(told.count(), 1);
        QVERIFY(note->isVisible());

        // The folder comes back; with no more typing the page's snapshot is tried again by itself,
        // and the note goes.
        fs::remove(folder);
        QVERIFY(EnsurePrivateFolder(folder));
        QTRY_COMPARE_WITH_TIMEOUT(told.count(), 2, TRecoveryKeeper::kRetryMs + 3000);
        QCOMPARE(told.at(1).at(0).toString(), QString());
        QVERIFY(!note->isVisible());
        const auto files = SnapshotFilesIn(k->Folder());
        QCOMPARE(files.size(), std::size_t(1));
        QCOMPARE(ReadSnapshotFile(files[0]).Text, std::string("xyzone\n"));
        closeDiscarding(w);
    }

    void snapshotsFollowThePage() {
        TMainDialog w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        TRecoveryKeeper* k = w.Recovery();
        QVERIFY(k && k->Active());
        QFileInfo folder(QString::fromStdString(k->Folder()));
        QCOMPARE(int(folder.permissions() & 0x7777), int(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                           QFile::ReadUser | QFile::WriteUser | QFile::ExeUser));
        const QString file = writeFile(dir_.filePath("follow.txt"), "one\n");
        auto* p = static_cast<TPageSource*>(w.OpenFileCommand(file));
        k->Flush();
        QVERIFY(SnapshotFilesIn(k->Folder()).empty());  // an unedited page has none
        p->Editor()->setFocus();
        QTest::keyClicks(p->Editor(), "x");
        k->Flush();
        auto files = SnapshotFilesIn(k->Folder());
        QCOMPARE(files.size(), std::size_t(1));
        QCOMPARE(QFileInfo(QString::fromStdString(files[0])).permissions(), QFile::ReadOwner | QFile::WriteOwner |
                                                                               QFile::ReadUser | QFile::WriteUser);
        TRecoverySnapshot s = ReadSnapshotFile(files[0]);
        QCOMPARE(s.Text, std::string("xone\n"));
        QCOMPARE(QString::fromStdString(s.FileName), file);
        QCOMPARE(s.Stamp.Size, 4);
        // Undo back to the saved text: nothing to keep.
        p->Undo();
        k->Flush();
        QVERIFY(SnapshotFilesIn(k->Folder()).empty());
        QTest::keyClicks(p->Editor(), "y");
        k->Flush();
        QCOMPARE(SnapshotFilesIn(k->Folder()).size(), std::size_t(1));
        QVERIFY(w.SavePage(p));
        k->Flush();
        QVERIFY(SnapshotFilesIn(k->Folder()).empty());
        // Closed without saving: its snapshot goes with it.
        QTest::keyClicks(p->Editor(), "z");
        k->Flush();
        QCOMPARE(SnapshotFilesIn(k->Folder()).size(), std::size_t(1));
        {
            Answers no;
            no.replies = {mrNo};
            p->View()->close();
        }
        QTest::qWait(50);
        k->Flush();
        QVERIFY(SnapshotFilesIn(k->Folder()).empty());
        const std::string own = k->Folder();
        closeDiscarding(w);
        QVERIFY(!fs::exists(own));
    }
};

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet("RECOVERY_HELPER")) return runHelper(argc, argv);
    TempProfile profile;
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    TestRecovery tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "test_Recovery.moc"
