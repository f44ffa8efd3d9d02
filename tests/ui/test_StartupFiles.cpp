// Files named on the command line and in hand-overs: each argument its own file, names kept as
// the file system's bytes, and entries that are not regular files refused without waiting.
#include <Qsci/qsciscintilla.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>

#include "QtTestMain.h"
#include "UiTestHelpers.h"
#include "base/uFileIO.h"
#include "base/uPaths.h"
#include "base/uSwitches.h"
#include "config/uApplicationOptions.h"
#include "config/uLanguage.h"
#include "config/uRegistryEx.h"
#include "documents/ui/uPageCollector.h"
#include "documents/ui/uPageSource.h"
#include "mainwindow/ui/dlgMain.h"
#include "widgets/uFileNames.h"

using namespace penwick;
using namespace penwick::test;

namespace {

// Ends the test program when a step blocks (a FIFO opened the plain way waits for a writer).
struct Watchdog {
    // alarm() delivers SIGALRM after the given seconds, and its default action ends the process,
    // so a blocked open fails the run instead of hanging it; the destructor cancels the pending
    // alarm with alarm(0).
    explicit Watchdog(unsigned seconds) { alarm(seconds); }
    ~Watchdog() { alarm(0); }
};

// Writes through POSIX open/write so the path is used as raw bytes and never passes through a
// QString conversion; a failed QVERIFY or QCOMPARE returns only from this helper.
void writeBytes(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

void setMainKeyBool(const char* name, bool value) {
    TRegistryEx reg;
    QVERIFY(reg.OpenKey(kMainKey, true));
    reg.WriteBool(name, value);
}

// Returns an empty string both when the subkey cannot be opened and when the value is absent.
std::string mainKeyText(const std::string& sub, const char* name) {
    TRegistryEx reg;
    if (!reg.OpenKeyReadOnly(std::string(kMainKey) + sub)) return {};
    return reg.ReadTextDef(name, "");
}

}  // namespace

class TestStartupFiles : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    TPageCollector& c = TPageCollector::Instance();

    // Keeps the name as bytes: "latin1-\xe9.txt" stays a single 0xE9 byte, which is not valid
    // UTF-8 on its own.
    std::string bytesPath(const std::string& name) const { return dir_.path().toStdString() + "/" + name; }

private slots:
    // Runs before each test; clearing the pending caret position keeps a /x or /y switch from an
    // earlier test from applying here.
    void init() {
        PendingCaretPosition().Clear();
        LoadBuiltInLanguage();
    }

    void aNameThatIsNotUtf8IsOpenedSavedAndRememberedAsItsBytes() {
        // The option must be loaded again after the registry write, or the argument-less dialog
        // below would not reopen the file.
        setMainKeyBool("OpenLastFile", true);
        ApplicationOptions().General().Load();
        const std::string name = bytesPath("latin1-\xe9.txt");
        writeBytes(name, "hello\n");
        {
            // The name is turned into the dialog's QString form from its bytes, so FileNameBytes
            // must give the same bytes back.
            TMainDialog w(QStringList{"penwick", FileNameFromBytes(name)});
            w.show();
            TPageSource* page = c.ActiveTextPage();
            QVERIFY(page);
            QCOMPARE(FileNameBytes(page->FileName), name);
            QCOMPARE(page->EditorBytes(), std::string("hello\n"));
            // Shown with the replacement character, never a stray surrogate.
            QCOMPARE(DisplayFileName(page->FileName), dir_.path() + QString::fromUtf8("/latin1-\xef\xbf\xbd.txt"));
            QVERIFY2(page->Caption.contains(QChar(QChar::ReplacementCharacter)), qPrintable(page->Caption));

            // Appends after the loaded text, so the saved file must read "hello\n" followed by
            // "again\n".
            page->Editor()->append("again\n");  // an edit as typing makes it
            run(w, "actFileSave");
            QCOMPARE(ReadWholeFile(name), std::string("hello\nagain\n"));
            int entries = 0;
            // A single entry means the save wrote to the original byte name and not to a lossy
            // conversion of it.
            for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_.path().toStdString())) ++entries;
            QCOMPARE(entries, 1);  // no second file under a mangled name
            w.close();
        }
        // lastopen.lst holds the bytes; the recent files keep them percent-escaped.
        const std::string list = ReadWholeFile(ApplicationOptions().DataFolder() + "lastopen.lst");
        QVERIFY2(list.find(name + "\n") != std::string::npos, list.c_str());
        // The recent-files entry escapes the 0xE9 byte as %E9, while lastopen.lst above holds the
        // raw bytes.
        QCOMPARE(mainKeyText("Files", "MRU1"), dir_.path().toStdString() + "/latin1-%E9.txt");
        const std::string history = ReadWholeFile(ApplicationOptions().DataFolder() + "history.data");
        QVERIFY2(history.find("latin1-\xe9.txt*") != std::string::npos, history.c_str());

        // The next start reopens the very same file.
        {
            // With no file arguments and OpenLastFile on, the dialog opens what lastopen.lst
            // lists.
            TMainDialog w;
            w.show();
            TPageSource* page = c.ActiveTextPage();
            QVERIFY(page);
            QCOMPARE(FileNameBytes(page->FileName), name);
            QCOMPARE(page->EditorBytes(), std::string("hello\nagain\n"));
            w.close();
        }
        // Restores the option and reloads it so later tests do not start by reopening this file.
        setMainKeyBool("OpenLastFile", false);
        ApplicationOptions().General().Load();
        ::unlink(name.c_str());  // QTemporaryDir could not remove it by its name
    }

    void eachArgumentIsAFileAndSwitchesGoToTheLastOne() {
        const QString a = writeFile(dir_.filePath("a.txt"), "aaaa\n");
        const QString b = writeFile(dir_.filePath("b b.txt"), "bbbbbbbb\n");
        const QString absent = dir_.filePath("absent.txt");
        // The switch sits between files and one name does not exist yet; the expected three pages
        // show that "b b.txt" stays one argument despite its space.
        TMainDialog w(QStringList{"penwick", a, "/x:4", absent, b});
        w.show();
        QCOMPARE(c.PageCount(), 3);
        QVERIFY(QFileInfo::exists(absent));  // created empty, as a single name would be
        QVERIFY(!QFileInfo::exists(dir_.filePath("a.txt b b.txt")));
        TPageSource* page = c.ActiveTextPage();
        QCOMPARE(page->FileName, b);
        // b is opened last and gets column 4 from "/x:4", while a, opened before the switch was
        // applied, keeps column 1.
        QCOMPARE(page->CaretColumn(), 4);  // the switch went to the file opened last
        auto* first = dynamic_cast<TPageSource*>(c.FindByFileName(a));
        QVERIFY(first);
        QCOMPARE(first->CaretColumn(), 1);
        w.close();
    }

    void aFifoOrFolderIsRefusedWithItsNameAndReasonAndTheRestOpens() {
        const std::string fifo = bytesPath("pipe");
        QCOMPARE(::mkfifo(fifo.c_str(), 0600), 0);
        const QString text = writeFile(dir_.filePath("after.txt"), "after\n");
        // A plain open of the FIFO would wait for a writer; the watchdog ends the process after 60
        // seconds if that happens.
        Watchdog watchdog(60);
        Answers answers;
        {
            TMainDialog w(QStringList{"penwick", QString::fromStdString(fifo), dir_.path(), text});
            w.show();
            // Only the text file opens; the two refusals come in argument order, FIFO first and
            // then the folder.
            QCOMPARE(c.PageCount(), 1);
            QCOMPARE(c.ActiveTextPage()->FileName, text);
            QCOMPARE(answers.asked.size(), 2);
            QVERIFY2(answers.asked[0].startsWith("Cannot open file."), qPrintable(answers.asked[0]));
            QVERIFY2(answers.asked[0].contains(QString::fromStdString(fifo)), qPrintable(answers.asked[0]));
            QVERIFY2(answers.asked[0].contains("FIFO"), qPrintable(answers.asked[0]));
            QVERIFY2(answers.asked[1].contains("folder"), qPrintable(answers.asked[1]));

            // The same through a hand-over, and by the open command.
            answers.asked.clear();
            const std::string block = BuildArgumentBlock({"penwick", fifo});
            // A hand-over carries the arguments as one block built from the list; the FIFO in it
            // is refused with a single message.
            w.HandleCopyData(CopyDataArguments, QByteArray::fromStdString(block));
            QCOMPARE(answers.asked.size(), 1);
            QVERIFY(answers.asked[0].contains("FIFO"));
            // The open command returns no page for the FIFO, and the page count stays at the one
            // text file.
            QVERIFY(w.OpenFileCommand(QString::fromStdString(fifo)) == nullptr);
            QCOMPARE(c.PageCount(), 1);
            w.close();
        }
    }

    void aHandOverOpensEveryFileInItsSendersFolder() {
        writeFile(dir_.filePath("h1.txt"), "one\n");
        writeFile(dir_.filePath("h 2.txt"), "two\n");
        TMainDialog w;
        w.show();
        // The process's current folder is moved to the root, so the relative names below can
        // resolve only against the folder sent in the hand-over.
        QDir::setCurrent(QDir::rootPath());
        // The sender's folder is handed over before its arguments, so the relative names that
        // follow resolve against it.
        w.HandleCopyData(CopyDataCurrentDir, dir_.path().toUtf8());
        w.HandleCopyData(CopyDataArguments,
                         QByteArray::fromStdString(BuildArgumentBlock({"penwick", "h1.txt", "h 2.txt", "/y:1"})));
        // The last name opened becomes the active page, and "/y:1" applies to it.
        QCOMPARE(c.ActiveTextPage()->FileName, dir_.filePath("h 2.txt"));
        QVERIFY(c.FindByFileName(dir_.filePath("h1.txt")));
        w.close();
    }
};

PENWICK_QTEST_MAIN(TestStartupFiles)
#include "test_StartupFiles.moc"
