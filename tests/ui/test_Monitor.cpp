// The change monitor in a shown main window, on real files that the test changes the way another
// program would: the reload question, what Yes and No do, which changes are never asked about, and
// that an unchanged file costs no read.
#include <Qsci/qsciscintilla.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QtTest>
#include <atomic>
#include <thread>
#include <utility>

#include "QtTestMain.h"
#include "UiTestHelpers.h"
#include "base/uCRC32.h"
#include "config/uLanguage.h"
#include "documents/ui/uCRC32Thread.h"
#include "documents/ui/uPageCollector.h"
#include "documents/ui/uPageSource.h"
#include "mainwindow/ui/dlgMain.h"

using namespace penwick;
using namespace penwick::test;

namespace {

// Time enough for a look (every 3 s), its second look and the question on a busy machine.
constexpr int kAsked = 10000;

// Answers the reload questions in order (No when out of answers), remembering each question and
// its default button; a save's question about overwriting another program's change is answered
// Overwrite and remembered apart. `during` runs once, inside the next reload question.
struct Questions {
    QStringList asked, overwrite;
    QList<int> defaults;
    QList<int> answers;
    std::function<void()> during;
    Questions() {
        SetChoiceBoxHook([this](const QString& text, const QStringList& buttons, int def) {
            if (buttons.value(0) == "&Overwrite") {
                overwrite << text;
                return 0;
            }
            [&] { QCOMPARE(buttons, (QStringList{"&Yes", "&No"})); }();
            asked << text;
            defaults << def;
            if (auto run = std::exchange(during, nullptr)) run();
            return answers.isEmpty() ? 1 : answers.takeFirst();
        });
    }
    ~Questions() { SetChoiceBoxHook(nullptr); }
};

QString text(TPageSource* p) { return QString::fromStdString(p->EditorBytes()); }

// A shown main window (the monitor runs from the first show) that closes normally at the end,
// letting go of unsaved pages, so the next test's window has no crash snapshots to offer.
struct Shown {
    TMainDialog w;
    Shown() { w.show(); }
    ~Shown() {
        Answers no;
        no.replies = QList<int>(20, mrNo);
        w.close();
    }
};

}  // namespace

class TestMonitor : public QObject, PageFiles {
    Q_OBJECT
    // Lets the monitor look at the active page `n` more times.
    static void waitLooks(TMainDialog& w, int n) {
        const std::uint64_t until = w.Monitor()->Looks() + n;
        QTRY_VERIFY_WITH_TIMEOUT(w.Monitor()->Looks() >= until, 4000 * n);
    }

private slots:
    void init() { LoadBuiltInLanguage(); }

    // A change brings the question; No keeps the page and is not asked again for the same change,
    // the next change is asked about again, and Yes reloads.
    void changeBringsTheQuestion() {
        Shown shown;
        TMainDialog& w = shown.w;
        TPageSource* p = open(w, "watched.txt", "one\n");
        Questions q;
        writeFile(p->FileName, "two two\n");
        QTRY_COMPARE_WITH_TIMEOUT(q.asked.size(), 1, kAsked);
        QCOMPARE(q.asked[0], QString("File watched.txt was changed.  Reload now?"));
        QCOMPARE(q.defaults[0], 0);
        QCOMPARE(text(p), QString("one\n"));
        QCOMPARE(p->FileCrc, QString::fromStdString(CrcOf("two two\n")));
        waitLooks(w, 2);
        QCOMPARE(q.asked.size(), 1);

        q.answers = {0};
        writeFile(p->FileName, "three\n");
        QTRY_COMPARE_WITH_TIMEOUT(q.asked.size(), 2, kAsked);
        QCOMPARE(text(p), QString("three\n"));
        QVERIFY(!p->IsModified());
        waitLooks(w, 2);
        QCOMPARE(q.asked.size(), 2);
    }

    // Unsaved edits: the question says they would go and No is the default; No keeps them, Yes
    // reloads the file's text.
    void unsavedEditsMakeNoTheDefault() {
        Shown shown;
        TMainDialog& w = shown.w;
        TPageSource* p = open(w, "edited.txt", "base\n");
        p->Editor()->setFocus();
        QTest::keyClicks(p->Editor(), "mine ");
        QVERIFY(p->IsModified());
        Questions q;
        writeFile(p->FileName, "theirs\n");
        QTRY_COMPARE_WITH_TIMEOUT(q.asked.size(), 1, kAsked);
        QVERIFY2(q.asked[0].contains("unsaved changes"), qPrintable(q.asked[0]));
        QCOMPARE(q.defaults[0], 1);
        QCOMPARE(text(p), QString("mine base\n"));
        QVERIFY(p->IsModified());

        q.answers = {0};
        writeFile(p->FileName, "theirs again\n");
        QTRY_COMPARE_WITH_TIMEOUT(q.asked.size(), 2, kAsked);
        QCOMPARE(q.defaults[1], 1);
        QCOMPARE(text(p), QString("theirs again\n"));
        QVERIFY(!p->IsModified());
    }

    // A page in the background is not looked at; it is asked about once it comes to the front.
    void backgroundPageAsksWhenActivated() {
        Shown shown;
        TMainDialog& w = shown.w;
        TPageSource* a = open(w, "back.txt", "a\n");
        TPageSource* b = open(w, "front.txt", "b\n");
        QCOMPARE(c.ActiveTextPage(), b);
        Questions q;
        writeFile(a->FileName, "changed behind\n");
        waitLooks(w, 2);
        QVERIFY(q.asked.isEmpty());
        q.answers = {0};
        a->Activate();
        QTRY_COMPARE_WITH_TIMEOUT(q.asked.size(), 1, kAsked);
        QVERIFY(q.asked[0].contains("back.txt"));
        QCOMPARE(text(a), QString("changed behind\n"));
    }

    // Gone, or saved by the program itself: nothing to ask.
    void deletedOrOwnSaveAsksNothing() {
        Shown shown;
        TMainDialog& w = shown.w;
        TPageSource* p = open(w, "gone.txt", "soon gone\n");
        Questions q;
        QVERIFY(QFile::remove(p->FileName));
        waitLooks(w, 2);
        QVERIFY(q.asked.isEmpty());
        QCOMPARE(text(p), QString("soon gone\n"));

        TPageSource* s = open(w, "saved.txt", "first\n");
        s->Editor()->setFocus();
        for (int i = 0; i < 3; ++i) {
            QTest::keyClicks(s->Editor(), "more ");
            run(w, "actFileSave");
            QCOMPARE(readFile(s->FileName), text(s).toUtf8());
            waitLooks(w, 1);
        }
        waitLooks(w, 1);
        QVERIFY(q.asked.isEmpty());
    }

    // A file written slowly over 10 s is asked about once, after the writer has finished, with
    // the whole of it.
    void slowWriterIsAskedAboutOnce() {
        Shown shown;
        TMainDialog& w = shown.w;
        TPageSource* p = open(w, "growing.log", "start\n");
        Questions q;
        q.answers = {0};
        std::atomic<bool> writing{true};
        bool askedWhileWriting = false;
        q.during = [&] { askedWhileWriting = askedWhileWriting || writing; };
        QByteArray whole = "start\n";
        for (int i = 0; i < 100; ++i) whole += "line " + QByteArray::number(i) + "\n";
        const QByteArray path = p->FileName.toLocal8Bit();
        std::thread writer([&] {
            const int fd = ::open(path.constData(), O_WRONLY | O_APPEND);
            for (int i = 0; i < 100; ++i) {
                const QByteArray line = "line " + QByteArray::number(i) + "\n";
                if (::write(fd, line.constData(), line.size()) != line.size()) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            ::close(fd);
            writing = false;
        });
        QTRY_VERIFY_WITH_TIMEOUT(!writing, 30000);
        writer.join();
        QTRY_COMPARE_WITH_TIMEOUT(q.asked.size(), 1, kAsked);
        QVERIFY(!askedWhileWriting);
        QCOMPARE(text(p).toUtf8(), whole);
        waitLooks(w, 2);
        QCOMPARE(q.asked.size(), 1);
    }

    // The answer applies only to the page as it was asked about: saved meanwhile (here while the
    // question is open, then changed again by the other program), Yes reloads nothing and the page
    // keeps its text; the newer change is asked about on its own.
    void anAnswerForAPageSavedMeanwhileIsDropped() {
        Shown shown;
        TMainDialog& w = shown.w;
        TPageSource* p = open(w, "raced.txt", "old\n");
        Questions q;
        q.answers = {0};
        q.during = [&] {
            p->Editor()->setFocus();
            QTest::keyClicks(p->Editor(), "kept ");
            w.SavePage(p);
            writeFile(p->FileName, "later\n");
        };
        writeFile(p->FileName, "from elsewhere\n");
        QTRY_COMPARE_WITH_TIMEOUT(q.asked.size(), 1, kAsked);
        QCOMPARE(q.overwrite.size(), 1);
        QCOMPARE(text(p), QString("kept old\n"));
        QVERIFY(!p->IsModified());
        QTRY_COMPARE_WITH_TIMEOUT(q.asked.size(), 2, kAsked);
        QCOMPARE(text(p), QString("kept old\n"));
        QCOMPARE(readFile(p->FileName), QByteArray("later\n"));
    }

    // An unchanged file costs the monitor no read; a touch costs one read, then none again.
    void anUnchangedFileCostsNoRead() {
        Shown shown;
        TMainDialog& w = shown.w;
        QByteArray bytes(4 << 20, 'x');
        TPageSource* p = open(w, "quiet.txt", bytes);
        Questions q;
        const std::uint64_t before = w.Monitor()->BytesRead();
        waitLooks(w, 2);
        QCOMPARE(w.Monitor()->BytesRead(), before);
        QVERIFY(::utimensat(AT_FDCWD, p->FileName.toLocal8Bit().constData(), nullptr, 0) == 0);
        QTRY_COMPARE_WITH_TIMEOUT(w.Monitor()->BytesRead(), before + bytes.size(), kAsked);
        waitLooks(w, 2);
        QCOMPARE(w.Monitor()->BytesRead(), before + bytes.size());
        QVERIFY(q.asked.isEmpty());
    }
};

PENWICK_QTEST_MAIN(TestMonitor)
#include "test_Monitor.moc"
