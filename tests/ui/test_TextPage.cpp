// The text page on real files and real widgets: saving and loading bytes as they were, the
// questions and failures of a save, the position history, the view's keys and gutter, the HTML
// snippets and the commands that call the page.
#include <Qsci/qsciscintilla.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <utime.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QMenu>
#include <QMimeData>
#include <QtTest>

#include "QtTestMain.h"
#include "UiTestHelpers.h"
#include "widgets/uAppMessageBox.h"
#include "base/uFileIO.h"
#include "base/uSwitches.h"
#include "config/uApplicationOptions.h"
#include "config/uLanguage.h"
#include "documents/uHighlighterTable.h"
#include "documents/ui/dmHL.h"
#include "documents/ui/frmSource.h"
#include "documents/ui/uPageCollector.h"
#include "documents/ui/uPageSource.h"
#include "documents/ui/uRuler.h"
#include "mainwindow/ui/dlgMain.h"

using namespace penwick;
using namespace penwick::test;

namespace {

mode_t modeOf(const QString& path) {
    struct stat st{};
    ::stat(path.toLocal8Bit().constData(), &st);
    return st.st_mode & 07777;
}

long caretPos(TPageSource* p) { return p->Editor()->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS); }

void typeText(QsciScintilla* ed, const QString& text) {
    for (QChar ch : text) QTest::keyClicks(ed, QString(ch));
}

}  // namespace

class TestTextPage : public QObject, PageFiles {
    Q_OBJECT

private slots:
    void init() {
        PendingCaretPosition().Clear();
        LoadBuiltInLanguage();
        TGeneralOptions& g = ApplicationOptions().General();
        g.SetAutoBak(false);
        g.SetSavePos(true);
        TEditorOptions& e = ApplicationOptions().Editor();
        e.SetAutoBrackets(false);
        e.SetAutoDown(false);
        e.SetWordWrap(false);
    }

    void unchangedFilesSaveTheirOwnBytes_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("utf8 lf") << QByteArray("plain \xc3\xa9t\xc3\xa9\nline two\n");
        QTest::newRow("utf8 bom crlf no final break") << QByteArray("\xef\xbb\xbfone\r\ntwo");
        QTest::newRow("utf16le bom cr") << QByteArray("\xff\xfe" "a\0\r\0b\0\r\0", 10);
        QTest::newRow("utf16be bom mixed") << QByteArray("\xfe\xff\0x\0\r\0\n\0y\0\n", 14);
        QTest::newRow("cp1251") << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0!\r\n\xc4\xe0\r\n");
        QTest::newRow("dos cyrillic") << QByteArray("\x8f\xe0\xa8\xa2\xa5\xe2 \xac\xa8\xe0 \xad\xa0 \xa2\xe1\xa5\xe5 \xef\xa7\xeb\xaa\xa0\xe5\r\n");
        QTest::newRow("mac breaks") << QByteArray("a\rb\rc");
        QTest::newRow("empty") << QByteArray();
    }
    void unchangedFilesSaveTheirOwnBytes() {
        QFETCH(QByteArray, bytes);
        TMainDialog w;
        // A name of its own: the position history would otherwise restore another row's style.
        TPageSource* p = open(w, QString("round-%1.txt").arg(QTest::currentDataTag()).replace(' ', '-'), bytes);
        QVERIFY(p);
        QVERIFY(!p->IsModified());
        // The editor holds the text; the document keeps no second copy of it.
        QVERIFY(p->Document().TextReleased() || bytes.isEmpty());
        QVERIFY(p->SaveToFile(p->FileName));
        QCOMPARE(readFile(p->FileName), bytes);
        // A second save, after the copy was released again, writes the same.
        QVERIFY(p->SaveToFile(p->FileName));
        QCOMPARE(readFile(p->FileName), bytes);
    }

    void anEditIsSavedInThePagesStyleAndCharset() {
        TMainDialog w;
        TPageSource* p = open(w, "edit.txt", QByteArray("\xc4\xe0\r\n"));  // cp1251
        p->ConvertLineBreaks(1);
        p->Editor()->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        typeText(p->Editor(), "x");
        QVERIFY(p->IsModified());
        QVERIFY(p->Save());
        QCOMPARE(readFile(p->FileName), QByteArray("\xc4\xe0\nx"));
        QVERIFY(!p->IsModified());
        // A charset change reads the editor's text again (its copy in the document was released),
        // and going back to the first charset gives the same text.
        const std::string before = p->EditorBytes();
        p->SetCharset(1);
        QVERIFY(p->EditorBytes() != before);
        p->SetCharset(0);
        QCOMPARE(p->EditorBytes(), before);
    }

    void historyIsKeyedExactlyAndTheFilesBreaksWin() {
        TMainDialog w;
        // NOTES (CR breaks) is closed, then notes (LF) is opened and saved without an edit.
        TPageSource* upper = open(w, "NOTES", QByteArray("a\rb\r"));
        QCOMPARE(upper->LineBreakStyle(), 2);
        upper->SetCaret(1, 2);
        upper->Form()->close();
        TPageSource* lower = open(w, "notes", QByteArray("a\nb\n"));
        QCOMPARE(lower->LineBreakStyle(), 1);
        QCOMPARE(lower->CaretLine(), 1);  // NOTES's entry is not this file's
        QVERIFY(lower->Save());
        QCOMPARE(readFile(lower->FileName), QByteArray("a\nb\n"));
        lower->Form()->close();

        // Closed with CR LF, converted to LF by another program, one keystroke: still LF.
        TPageSource* p = open(w, "converted.txt", QByteArray("one\r\ntwo\r\n"));
        p->Form()->close();
        writeFile(path("converted.txt"), QByteArray("one\ntwo\n"));
        p = static_cast<TPageSource*>(w.OpenFileCommand(path("converted.txt")));
        QCOMPARE(p->LineBreakStyle(), 1);
        p->SetCaret(1, 3);
        typeText(p->Editor(), "x");
        p->Editor()->SendScintilla(QsciScintillaBase::SCI_NEWLINE);
        QVERIFY(p->Save());
        QCOMPARE(readFile(p->FileName), QByteArray("one\ntwo\nx\n"));
        p->Form()->close();

        // A file without a break gets the stored style for the lines typed into it.
        p = open(w, "oneline.txt", QByteArray("x"));
        p->ConvertLineBreaks(2);
        QVERIFY(p->Save());
        p->Form()->close();
        p = static_cast<TPageSource*>(w.OpenFileCommand(path("oneline.txt")));
        QCOMPARE(p->LineBreakStyle(), 2);
    }

    void linesKeepTheirBreaksAndTheMenuConvertsThemAll() {
        TMainDialog w;
        TPageSource* p = open(w, "mixed.txt", QByteArray("a\r\nb\nc\rd\n"));
        QCOMPARE(p->LineBreakStyle(), 0);
        // An edit on line 2 and a new line after it: the other lines keep theirs, the new one is DOS.
        p->SetCaret(2, 2);
        typeText(p->Editor(), "!");
        p->Editor()->SendScintilla(QsciScintillaBase::SCI_NEWLINE);
        typeText(p->Editor(), "n");
        QVERIFY(p->Save());
        QCOMPARE(readFile(p->FileName), QByteArray("a\r\nb!\r\nn\nc\rd\n"));
        // The line-break menu converts every break, as one undo step.
        QMenu* menu = w.LineBreakMenu();
        QVERIFY(menu);
        menu->actions().value(1)->trigger();
        QCOMPARE(p->LineBreakStyle(), 1);
        QVERIFY(p->IsModified());
        QVERIFY(p->Save());
        QCOMPARE(readFile(p->FileName), QByteArray("a\nb!\nn\nc\nd\n"));
        p->Undo();
        QCOMPARE(QByteArray::fromStdString(p->EditorBytes()), QByteArray("a\r\nb!\r\nn\nc\rd\n"));
        // Picking the style the text already has changes nothing.
        p->Redo();
        QVERIFY(p->Save());
        menu->actions().value(1)->trigger();
        QVERIFY(!p->IsModified());
    }

    void readOnlyFileAsksAndStaysReadOnly() {
        TMainDialog w;
        TPageSource* p = open(w, "ro.txt", "old\n");
        QVERIFY(::chmod(p->FileName.toLocal8Bit().constData(), 0444) == 0);
        typeText(p->Editor(), "new ");
        {
            Answers a;
            a.replies = {mrNo};
            QVERIFY(p->Save());  // No writes nothing and is not a failure
            QCOMPARE(a.asked.size(), 1);
            QVERIFY(a.asked[0].startsWith("ro.txt is a read-only file."));
        }
        QCOMPARE(readFile(p->FileName), QByteArray("old\n"));
        QVERIFY(p->IsModified());
        {
            Answers a;
            a.replies = {mrYes};
            QVERIFY(p->Save());
        }
        QCOMPARE(readFile(p->FileName), QByteArray("new old\n"));
        QCOMPARE(modeOf(p->FileName), mode_t(0444));
        QVERIFY(!p->IsModified());
    }

    void autoBakOnlyOverThePagesOwnFile() {
        TMainDialog w;
        ApplicationOptions().General().SetAutoBak(true);
        // Backups keep the whole name: name.bak (another file) and name.h's backup are not touched.
        writeFile(path("bak/name.bak"), "unrelated\n");
        TPageSource* h = open(w, "bak/name.h", "header\n");
        typeText(h->Editor(), "2");
        QVERIFY(h->Save());
        TPageSource* p = open(w, "bak/name.txt", "first\n");
        typeText(p->Editor(), "1");
        QVERIFY(p->Save());
        QCOMPARE(readFile(path("bak/name.txt.bak")), QByteArray("first\n"));
        QCOMPARE(readFile(path("bak/name.h.bak")), QByteArray("header\n"));
        QCOMPARE(readFile(path("bak/name.bak")), QByteArray("unrelated\n"));
        QCOMPARE(readFile(path("bak/name.txt")), QByteArray("1first\n"));
        writeFile(path("bak/other.txt"), "other\n");
        QVERIFY(p->SaveToFile(path("bak/other.txt")));
        QVERIFY(!QFile::exists(path("bak/other.txt.bak")));
        QCOMPARE(readFile(path("bak/other.txt")), QByteArray("1first\n"));
    }

    void unmappableCharactersQuestionDefaultsToNo() {
        TMainDialog w;
        TPageSource* p = open(w, "latin.txt", "caf\xe9\n");  // cp1252
        QCOMPARE(p->Encoding(), 3);
        p->ReplaceSelection(QString::fromUtf8("\xd0\x96"));  // a Cyrillic letter cp1252 lacks
        // The real box: Enter presses its default button.
        QString shown;
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box) return;
            shown = box->findChild<QLabel*>("qt_msgbox_label") ? box->findChild<QLabel*>("qt_msgbox_label")->text() : "?";
            QTest::keyClick(box, Qt::Key_Return);
        });
        QVERIFY(!p->Save());
        QVERIFY(shown.contains("?"));
        QCOMPARE(readFile(p->FileName), QByteArray("caf\xe9\n"));
        QVERIFY(p->IsModified());
    }

    // Another program writes the file while it is open here: Save asks, and Enter keeps the
    // other program's content.
    void changedOnDiskAsksBeforeOverwriting() {
        TMainDialog w;
        TPageSource* p = open(w, "shared.txt", "mine\n");
        const QString f = p->FileName;
        // Unedited page, file rewritten with the same size (only the checksum tells).
        writeFile(f, "them\n");
        ::utime(f.toLocal8Bit().constData(), nullptr);
        struct utimbuf past {1000000000, 1000000000};
        ::utime(f.toLocal8Bit().constData(), &past);
        QVERIFY(p->ChangedOnDisk());
        QString shown;
        QTimer::singleShot(0, [&] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                if (auto* l = box->findChild<QLabel*>("qt_msgbox_label")) shown = l->text();
                QTest::keyClick(box, Qt::Key_Return);
            }
        });
        run(w, "actFileSave");
        QVERIFY(shown.contains("changed by another program"));
        QCOMPARE(readFile(f), QByteArray("them\n"));

        // Save As... saves elsewhere; Overwrite writes the page's text.
        QStringList asked;
        QList<int> answers{1, 0};
        SetChoiceBoxHook([&](const QString& text, const QStringList& buttons, int def) {
            asked << text;
            [&] { QCOMPARE(buttons, (QStringList{"&Overwrite", "Save &As...", "Cancel"})); QCOMPARE(def, 2); }();
            return answers.takeFirst();
        });
        w.AskSaveFileName = [&](const QString&) { return path("copy.txt"); };
        run(w, "actFileSave");
        QCOMPARE(readFile(path("copy.txt")), QByteArray("mine\n"));
        QCOMPARE(readFile(f), QByteArray("them\n"));
        QVERIFY(p->FileName.endsWith("copy.txt"));
        p->LoadFromFile(f, false);
        writeFile(f, "a longer text from them\n");
        typeText(p->Editor(), "x");
        run(w, "actFileSave");
        SetChoiceBoxHook(nullptr);
        QCOMPARE(asked.size(), 2);
        QCOMPARE(readFile(f), QByteArray("xthem\n"));
        QVERIFY(!p->ChangedOnDisk());
    }

    // Nothing to save: the file is not written at all (its time and inode stay); a file only
    // touched by another program counts as unchanged.
    void unchangedPageIsNotWritten() {
        TMainDialog w;
        TPageSource* p = open(w, "still.txt", "same\n");
        const QByteArray name = p->FileName.toLocal8Bit();
        struct utimbuf past {1000000000, 1000000000};
        ::utime(name.constData(), &past);
        QVERIFY(!p->ChangedOnDisk());  // touched, same bytes
        struct stat before {};
        ::stat(name.constData(), &before);
        Answers a;
        SetChoiceBoxHook([&](const QString& text, const QStringList&, int) {
            a.asked << text;
            return 2;
        });
        run(w, "actFileSave");
        SetChoiceBoxHook(nullptr);
        QVERIFY(a.asked.isEmpty());
        struct stat after {};
        ::stat(name.constData(), &after);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        // A charset change is a change: it is written.
        p->SetCharset(1);
        QVERIFY(p->IsModified());
        QVERIFY(p->Save());
        QVERIFY(!p->IsModified());
        ::stat(name.constData(), &after);
        QVERIFY(after.st_mtim.tv_sec != before.st_mtim.tv_sec);
        // A file that is gone is written again.
        QVERIFY(QFile::remove(p->FileName));
        QVERIFY(p->Save());
        QCOMPARE(readFile(p->FileName), QByteArray("same\n"));
    }

    // A copy that died while rewriting a hard-linked file in place left the old bytes aside: the
    // next open offers them; Cancel keeps both, Yes puts them back.
    void copyAsideIsOfferedAtTheNextOpen() {
        const QString f = writeFile(path("aside/linked.txt"), "good bytes\n");
        QVERIFY(::link(f.toLocal8Bit().constData(), path("aside/other-name.txt").toLocal8Bit().constData()) == 0);
        const pid_t child = ::fork();
        if (child == 0) {
            struct rlimit small {};
            ::getrlimit(RLIMIT_FSIZE, &small);
            small.rlim_cur = 4096;  // the write dies part-way on the size limit's signal
            ::setrlimit(RLIMIT_FSIZE, &small);
            try {
                SaveFileAtomically(f.toStdString(), std::string(10000, 'n'));
            } catch (...) {
            }
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        QVERIFY(WIFSIGNALED(status));
        QVERIFY(!CopyAsideOf(f.toStdString()).empty());

        TMainDialog w;
        {
            Answers a;
            a.replies = {mrCancel};
            auto* p = static_cast<TPageSource*>(w.OpenFileCommand(f));
            QCOMPARE(a.asked.size(), 1);
            QVERIFY(a.asked[0].contains("linked.txt"));
            QVERIFY(p->EditorBytes().rfind("nnnn", 0) == 0);  // the broken content, as it is
            run(w, "actFileClose");
        }
        QVERIFY(!CopyAsideOf(f.toStdString()).empty());
        {
            Answers a;
            a.replies = {mrYes};
            auto* p = static_cast<TPageSource*>(w.OpenFileCommand(f));
            QCOMPARE(a.asked.size(), 1);
            QCOMPARE(QByteArray::fromStdString(p->EditorBytes()), QByteArray("good bytes\n"));
        }
        QCOMPARE(readFile(path("aside/other-name.txt")), QByteArray("good bytes\n"));
        QVERIFY(CopyAsideOf(f.toStdString()).empty());
    }

    // Another user's 0644 file in this user's folder: the read-only question comes first. Run as
    // nobody (this same program, the one test), since root may write anything.
    void anotherUsersFileGetsTheReadOnlyQuestion() {
        if (const char* target = std::getenv("PENWICK_TEST_FOREIGN_FILE")) {
            TMainDialog w;
            auto* p = static_cast<TPageSource*>(w.OpenFileCommand(QString::fromLocal8Bit(target)));
            QVERIFY(p);
            typeText(p->Editor(), "x");
            Answers a;
            a.replies = {mrNo, mrYes};
            QVERIFY(p->Save());
            QCOMPARE(a.asked.size(), 1);
            QVERIFY(a.asked[0].contains("read-only"));
            QCOMPARE(readFile(p->FileName), QByteArray("root's\n"));
            QVERIFY(p->Save());  // Yes: replaced in the user's own folder
            QCOMPARE(readFile(p->FileName), QByteArray("xroot's\n"));
            return;
        }
        if (::geteuid() != 0) QSKIP("needs root to switch to nobody");
        QTemporaryDir outer;
        ::chmod(outer.path().toLocal8Bit().constData(), 0755);
        const QString mine = outer.filePath("mine");
        QDir().mkpath(mine);
        QVERIFY(::chown(mine.toLocal8Bit().constData(), 65534, 65534) == 0);
        const QString f = writeFile(mine + "/root.txt", "root's\n");
        ::chmod(f.toLocal8Bit().constData(), 0644);
        const QString self = QCoreApplication::applicationFilePath();
        const QString cmd = QString("cd / && PENWICK_TEST_FOREIGN_FILE='%1' setpriv --reuid=nobody --regid=nogroup --clear-groups "
                                    "'%2' anotherUsersFileGetsTheReadOnlyQuestion >%3/out 2>&1")
                                .arg(f, self, outer.path());
        const int status = std::system(cmd.toLocal8Bit().constData());
        QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, readFile(outer.filePath("out")).constData());
        QVERIFY(readFile(outer.filePath("out")).contains("PASS   : TestTextPage::anotherUsersFileGetsTheReadOnlyQuestion"));
        QCOMPARE(readFile(f), QByteArray("xroot's\n"));
    }

    void failingSaveKeepsThePageModified() {
        TMainDialog w;
        TPageSource* p = open(w, "gone/f.txt", "keep\n");
        typeText(p->Editor(), "x");
        // The folder is removed and a plain file takes its name: nothing can be written there.
        QVERIFY(QDir(path("gone")).removeRecursively());
        writeFile(path("gone"), "i am a file");
        Answers a;
        QVERIFY(!p->Save());
        QCOMPARE(a.asked.size(), 1);
        QVERIFY(a.asked[0].contains("f.txt"));
        QVERIFY(p->IsModified());
        QCOMPARE(readFile(path("gone")), QByteArray("i am a file"));
        // Saved elsewhere, the same text is written whole.
        QVERIFY(p->SaveToFile(path("rescued.txt")));
        QCOMPARE(readFile(path("rescued.txt")), QByteArray("xkeep\n"));
    }

    void failingSaveLeavesTheOldFileWhole() {
        TMainDialog w;
        TPageSource* p = open(w, "whole/f.txt", "old content\n");
        typeText(p->Editor(), "x");
        // A folder in the way of the temporary file's rename: the target itself is a folder.
        const QString target = path("whole/dir.txt");
        QDir().mkpath(target + "/inside");
        Answers a;
        QVERIFY(!p->SaveToFile(target));
        QVERIFY(p->IsModified());
        QVERIFY(QFileInfo(target).isDir());
        QCOMPARE(readFile(path("whole/f.txt")), QByteArray("old content\n"));
        QCOMPARE(QDir(path("whole")).entryList(QDir::Files), QStringList{"f.txt"});  // no temporary left
    }

    void reloadKeepsPositionLanguageCharsetAndStyle() {
        TMainDialog w;
        QByteArray text;
        for (int i = 1; i <= 300; ++i) text += "line " + QByteArray::number(i) + " with some words\r\n";
        TPageSource* p = open(w, "pos.txt", text);
        p->Form()->resize(600, 300);
        const int lang = TdmHighlighters::Instance().Table().Count() > 5 ? 5 : 1;
        p->SetHighlighter(lang);
        p->SetCaret(7, 150);
        p->SetTopLine(140);
        p->SetCharset(2);
        const QString name = p->HighlighterName();
        p->Reload();
        QCOMPARE(p->CaretLine(), 150);
        QCOMPARE(p->CaretColumn(), 7);
        QCOMPARE(p->TopLine(), 140);
        QCOMPARE(p->HighlighterIndex, lang);
        QCOMPARE(p->HighlighterName(), name);
        QCOMPARE(p->Charset(), 2);
        QCOMPARE(p->LineBreakStyle(), 0);
        QVERIFY(!p->IsModified());
        // Without the history a reload starts at the top.
        ApplicationOptions().General().SetSavePos(false);
        p->Reload();
        QCOMPARE(p->CaretLine(), 1);
    }

    void filesWithoutExtensionGetTheirOwnLanguage() {
        TMainDialog w;
        const THighlighterTable& t = TdmHighlighters::Instance().Table();
        QCOMPARE(open(w, "README", "hello\n")->HighlighterName(), QString("Text File"));
        QCOMPARE(open(w, "Makefile", "all:\n\tcc x.c\n")->HighlighterName(), QString("Makefile"));
        QCOMPARE(open(w, "page", "<!DOCTYPE html>\n<p>hi\n")->HighlighterIndex, t.PositionByName("HTML Document"));
        QCOMPARE(open(w, "tool", "#!/bin/sh\necho\n")->HighlighterName(), QString("UNIX Shell Scripts"));
    }

    void saveAsChoosesTheLanguageOfTheNewName() {
        TMainDialog w;
        TPageSource* p = open(w, "script.txt", "print(1)\n");
        QCOMPARE(p->HighlighterName(), QString("Text File"));
        w.AskSaveFileName = [this](const QString&) { return path("script.py"); };
        QVERIFY(w.SavePageAs(p));
        QCOMPARE(p->HighlighterName(), QString("Python File"));
        // Save under the same name keeps a language the user picked.
        p->SetHighlighter(TdmHighlighters::Instance().Table().PositionByName("Perl File"));
        QVERIFY(p->SaveToFile(p->FileName));
        QCOMPARE(p->HighlighterName(), QString("Perl File"));
        // A new untitled page saved as a Makefile.
        TPageSource* fresh = c.NewTextPage();
        fresh->SetText("all:\n");
        w.AskSaveFileName = [this](const QString&) { return path("Makefile2"); };
        QVERIFY(w.SavePageAs(fresh));
        QCOMPARE(fresh->HighlighterName(), QString("Text File"));
        w.AskSaveFileName = [this](const QString&) { return path("sub.mk"); };
        QVERIFY(w.SavePageAs(fresh));
        QCOMPARE(fresh->HighlighterName(), QString("Makefile"));
        // The history remembers the language chosen at the save.
        fresh->Form()->close();
        QCOMPARE(static_cast<TPageSource*>(w.OpenFileCommand(path("sub.mk")))->HighlighterName(), QString("Makefile"));
    }

    void autoBracketsInsertThePartner_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("caretAfter");
        QTest::newRow("round elsewhere") << "ab" << 1 << "(" << "a()b" << 2;
        QTest::newRow("round before its partner") << "f)" << 1 << "(" << "f()" << 2;
        QTest::newRow("square") << "" << 0 << "[" << "[]" << 1;
        QTest::newRow("curly before other") << "x)" << 1 << "{" << "x{})" << 2;
        QTest::newRow("angle") << "a" << 1 << "<" << "a<>" << 2;
        QTest::newRow("plain character") << "a" << 1 << "x" << "ax" << 2;
    }
    void autoBracketsInsertThePartner() {
        QFETCH(QString, before);
        QFETCH(int, caret);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        QFETCH(int, caretAfter);
        TMainDialog w;
        ApplicationOptions().Editor().SetAutoBrackets(true);
        TPageSource* p = c.NewTextPage();
        p->SetText(before);
        p->Editor()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, caret);
        typeText(p->Editor(), typed);
        QCOMPARE(QString::fromStdString(p->EditorBytes()), after);
        QCOMPARE(caretPos(p), long(caretAfter));
        // Off: just the character.
        ApplicationOptions().Editor().SetAutoBrackets(false);
        p->SetText("");
        typeText(p->Editor(), "(");
        QCOMPARE(QString::fromStdString(p->EditorBytes()), QString("("));
    }

    void keysIndentBlocksAndWrapTheCaretAcrossLineEnds() {
        TMainDialog w;
        TPageSource* p = c.NewTextPage();
        QsciScintilla* ed = p->Editor();
        p->SetText("one\r\ntwo\r\nthree");
        // Tab over a selection of two lines indents both; Shift+Tab takes it back.
        ed->SendScintilla(QsciScintillaBase::SCI_SETSEL, 0, 6L);
        QTest::keyClick(ed, Qt::Key_Tab);
        QCOMPARE(QString::fromStdString(p->EditorBytes()), QString("\tone\r\n\ttwo\r\nthree"));
        QTest::keyClick(ed, Qt::Key_Backtab);
        QCOMPARE(QString::fromStdString(p->EditorBytes()), QString("one\r\ntwo\r\nthree"));
        // On one line Tab is a character like any other.
        ed->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0L);
        QTest::keyClick(ed, Qt::Key_Tab);
        QCOMPARE(QString::fromStdString(p->EditorBytes()), QString("\tone\r\ntwo\r\nthree"));
        // With AutoDown, Right at the end of a line goes to the next line's start, Left at a line's
        // start to the previous line's end.
        ApplicationOptions().Editor().SetAutoDown(true);
        p->SetCaret(5, 1);  // after "\tone"
        QTest::keyClick(ed, Qt::Key_Right);
        QCOMPARE(p->CaretLine(), 2);
        QCOMPARE(p->CaretColumn(), 1);
        QTest::keyClick(ed, Qt::Key_Left);
        QCOMPARE(p->CaretLine(), 1);
        QCOMPARE(p->CaretColumn(), 5);
        ApplicationOptions().Editor().SetAutoDown(false);
    }

    void filesDroppedOnTheEditorOpen() {
        TMainDialog w;
        TPageSource* p = c.NewTextPage();
        const QString dropped = writeFile(path("dropped.txt"), "dropped\n");
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(dropped)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(p->Editor()->viewport(), &enter);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(p->Editor()->viewport(), &drop);
        QVERIFY(c.FindByFileName(dropped));
    }

    void sizePanelShowsTheSizeTheFileWouldHave() {
        TMainDialog w;
        TPageSource* ansi = open(w, "ansi.txt", "0123456789");
        w.UpdateActions();
        QCOMPARE(w.Panel(8)->text(), QString("  10 bytes"));
        // A UTF-8 file of 74 bytes without a mark: 74, not two bytes a character.
        QByteArray utf8 = "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 ";
        while (utf8.size() < 74) utf8 += "x";
        TPageSource* u8 = open(w, "u8.txt", utf8);
        QCOMPARE(u8->Encoding(), 0);
        w.UpdateActions();
        QCOMPARE(w.Panel(8)->text(), QString("  74 bytes"));
        TPageSource* uni = open(w, "uni.txt", QByteArray("\xff\xfe\x10\x04" "1\0" "2\0", 8));
        QVERIFY(uni != ansi);
        w.UpdateActions();
        QCOMPARE(uni->SizeInBytes(), qint64(8));  // the mark and three units
        QCOMPARE(w.Panel(8)->text(), QString("  8 bytes"));
        // Typing keeps the count without a recount: a character beyond the BMP is two units.
        uni->Editor()->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        const QByteArray typed = QString::fromUtf8("\xd0\xb6z\xf0\x9f\x98\x80").toUtf8();
        uni->Editor()->SendScintilla(QsciScintillaBase::SCI_ADDTEXT, static_cast<unsigned long>(typed.size()), typed.constData());
        QCOMPARE(uni->SizeInBytes(), qint64(16));
        uni->Editor()->SendScintilla(QsciScintillaBase::SCI_DELETEBACK);
        uni->Editor()->SendScintilla(QsciScintillaBase::SCI_DELETEBACK);
        QCOMPARE(uni->SizeInBytes(), qint64(10));
        // The size is what a save writes, in every encoding.
        for (TPageSource* p : {ansi, u8, uni}) {
            p->Editor()->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
            p->ReplaceSelection(p == ansi ? QString("x!") : QString::fromUtf8("\xc3\xa9!"));
            QVERIFY(p->Save());
            QCOMPARE(p->SizeInBytes(), qint64(readFile(p->FileName).size()));
        }
    }

    void largeTextKeepsItsSizeThroughEditsAndUndo() {
        TMainDialog w;
        QByteArray text;
        while (text.size() < 5 * 1024 * 1024) text += "ascii and \xd0\xba\xd0\xb8\xd1\x80\xd0\xb8\xd0\xbb\xd0\xbb\xd0\xb8\xd1\x86\xd0\xb0\n";
        TPageSource* p = open(w, "large.txt", text);
        QsciScintilla* ed = p->Editor();
        auto counted = [ed] { return qint64(ed->SendScintilla(QsciScintillaBase::SCI_GETLENGTH)); };
        QCOMPARE(p->SizeInBytes(), counted());  // a UTF-8 page without a mark: its bytes
        ed->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        typeText(ed, "abc");
        const QByteArray word = QString::fromUtf8("жук").toUtf8();
        ed->SendScintilla(QsciScintillaBase::SCI_ADDTEXT, static_cast<unsigned long>(word.size()), word.constData());
        QCOMPARE(p->SizeInBytes(), counted());
        ed->SendScintilla(QsciScintillaBase::SCI_SETSEL, 100L, 4000L);
        ed->SendScintilla(QsciScintillaBase::SCI_CLEAR);
        QCOMPARE(p->SizeInBytes(), counted());
        p->Undo();
        p->Undo();
        QCOMPARE(p->SizeInBytes(), counted());
        p->Redo();
        QCOMPARE(p->SizeInBytes(), counted());
        QVERIFY(p->IsModified());
        // typing in a large text is an edit like any other, and a save writes what the editor holds
        QVERIFY(p->EditedSinceLoad());
        QVERIFY(p->Save());
        QCOMPARE(readFile(p->FileName), QByteArray::fromStdString(p->EditorBytes()));
    }

    // A large text is told of an insertion only before it is made. While a search's marks show,
    // that report also refreshes the status bar, which asks for the size there and then: the
    // insertion must be counted (and kept for crash recovery) from its own bytes once it is in,
    // never from the bytes that are where it goes, or past the end of the text, before it is.
    void largeTextCountsAnInsertionOnlyOnceItIsMade() {
        TMainDialog w;
        QString s;
        while (s.size() < (9 << 19)) s += QStringLiteral("line of a large text\r\n");  // 4.5 MiB in the editor
        QByteArray wide("\xff\xfe");
        wide += QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
        TPageSource* p = open(w, "wide-large.txt", wide);
        QVERIFY(p);
        clearSearchTexts().SetText("large");
        bool all = false;
        p->FindReplace(false, false, all);
        QVERIFY(p->SearchMarksShown());
        w.UpdateActions();
        // The edits from here on are journalled, as the recovery keeper does after a snapshot.
        const TRecoverySnapshot snapshot = p->TakeSnapshot();
        const QByteArray zhe = QString::fromUtf8("\xd0\xb6").toUtf8();  // two bytes, one character
        p->Editor()->SendScintilla(QsciScintillaBase::SCI_REPLACESEL, 0UL, zhe.constData());
        TRecoveryJournal journal;
        QVERIFY(p->TakeJournal(journal));
        std::string replayed = snapshot.Text;
        for (const TRecoveryEdit& e : journal.Edits)
            replayed.replace(static_cast<std::size_t>(e.Position), static_cast<std::size_t>(e.Removed), e.Inserted);
        QVERIFY(replayed == p->EditorBytes());
        QVERIFY(p->Save());
        QCOMPARE(p->SizeInBytes(), qint64(readFile(p->FileName).size()));
        // Replace All: the rest of the text goes out and comes back in one change.
        ApplicationOptions().Search().SetReplaceText(zhe.toStdString());
        all = true;
        p->FindReplace(true, false, all);
        QVERIFY(p->LastMatchCount() > 1);
        QVERIFY(p->Save());
        QCOMPARE(p->SizeInBytes(), qint64(readFile(p->FileName).size()));
    }

    void bookmarksFromMenuAndGutterAndAcrossHighlighters() {
        TMainDialog w;
        TPageSource* p = open(w, "marks.txt", "a\nb\nc\nd\n");
        p->SetCaret(1, 2);
        run(w, "actToggleBookmark3");
        QVERIFY(p->IsBookmarkSet(3));
        w.UpdateActions();
        QVERIFY(w.GotoBookmarkMenu()->actions()[3]->isEnabled());
        QVERIFY(!w.GotoBookmarkMenu()->actions()[0]->isEnabled());
        p->SetCaret(1, 4);
        w.GotoBookmarkMenu()->actions()[3]->trigger();
        QCOMPARE(p->CaretLine(), 2);
        // The gutter: the lowest free number on a line without one, cleared on a line with one.
        emit p->Editor()->marginClicked(kMarginNumbers, 2, Qt::NoModifier);
        QVERIFY(p->IsBookmarkSet(0));
        int col = 0, line = 0;
        QVERIFY(p->GetBookmark(0, col, line));
        QCOMPARE(line, 3);
        emit p->Editor()->marginClicked(kMarginBookmarks, 2, Qt::NoModifier);
        QVERIFY(!p->IsBookmarkSet(0));
        for (int n = 0; n < 10; ++n) p->SetBookmark(n, 1, 1);
        p->SetCaret(1, 4);
        p->ToggleBookmarkAtCaret();
        QVERIFY(p->GetBookmark(0, col, line));
        QCOMPARE(line, 4);
        p->SetHighlighter(1);
        for (int n = 0; n < 10; ++n) QVERIFY(!p->IsBookmarkSet(n));
        w.UpdateActions();
        QVERIFY(!w.GotoBookmarkMenu()->actions()[3]->isEnabled());
    }

    void htmlSnippetsWrapTheSelection() {
        TMainDialog w;
        TPageSource* p = c.NewTextPage();
        p->SetText("abc");
        p->SelectAll();
        run(w, "actHTMLBold");
        QCOMPARE(QString::fromStdString(p->EditorBytes()), QString("<b>abc</b>"));
        QCOMPARE(caretPos(p), 6L);
        QVERIFY(p->IsModified());
        p->SetText("");
        run(w, "actHTMLBold");
        QCOMPARE(QString::fromStdString(p->EditorBytes()), QString("<b></b>"));
        QCOMPARE(caretPos(p), 3L);
        p->SetText("  one\r\ntwo  ");
        p->SelectAll();
        run(w, "actHTMLBullets");
        const QString bullets = "<ul>\r\n\t<li>one</li>\r\n\t<li>two</li>\r\n</ul>";
        QCOMPARE(QString::fromStdString(p->EditorBytes()), bullets);
        QCOMPARE(caretPos(p), long(bullets.size() - 5));
        p->SetText("x");
        p->Editor()->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        run(w, "actHTMLForm");
        QCOMPARE(QString::fromStdString(p->EditorBytes()), QString("x<form name=\"\" action=\"\" method=\"post\">\r\n\r\n</form>"));
    }

    void convertCommandsRewriteTheText() {
        TMainDialog w;
        TPageSource* p = c.NewTextPage();
        p->SetText("hello world");
        p->Editor()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 8);
        run(w, "actFormatUpperCase");  // the word at the caret without a selection
        QCOMPARE(QString::fromStdString(p->EditorBytes()), QString("hello WORLD"));
        p->SelectAll();
        run(w, "actFormatTitleCase");
        QCOMPARE(QString::fromStdString(p->EditorBytes()), QString("Hello World"));
        run(w, "actFormatToggleCase");
        QCOMPARE(QString::fromStdString(p->EditorBytes()), QString("hELLO wORLD"));
        p->Editor()->setTabWidth(4);
        p->SetText("\ta\r\n   \r\n\r\n        b");
        run(w, "actEditTabToSpace");
        QCOMPARE(QString::fromStdString(p->EditorBytes()), QString("    a\r\n   \r\n\r\n        b"));
        run(w, "actEditSpaceToTabs");
        QCOMPARE(QString::fromStdString(p->EditorBytes()), QString("\ta\r\n   \r\n\r\n\t\tb"));
        run(w, "actEditRemoveSpaceLines");
        QCOMPARE(QString::fromStdString(p->EditorBytes()), QString("\ta\r\n\t\tb"));
        // One undo step per command.
        p->Undo();
        QCOMPARE(QString::fromStdString(p->EditorBytes()), QString("\ta\r\n   \r\n\r\n\t\tb"));
        p->SetText("<p>Fish &amp; <b>chips</b></p><ul><li>one</li></ul>");
        run(w, "actEditHTMLText");
        QCOMPARE(QString::fromStdString(p->EditorBytes()), QString("Fish & chips\r\n\r\n* one"));
        QCOMPARE(p->HighlighterIndex, 0);
        p->SetText("<div><p>x</p></div>");
        run(w, "actEditBeautyHTML");
        QCOMPARE(QString::fromStdString(p->EditorBytes()), QString("<div>\r\n  <p>x</p>\r\n</div>\r\n"));
    }

    void exportsWriteFiles() {
        TMainDialog w;
        TPageSource* p = open(w, "src.cpp", "int main() { return 0; }\n");
        for (const char* kind : {"htm", "rtf", "tex"}) {
            const QString target = path(QString("out.") + kind);
            w.AskExportFileName = [target](const QString&) { return target; };
            run(w, kind == QString("htm") ? "actFileExportHTML" : kind == QString("rtf") ? "actFileExportRTF" : "actFileExportTEX");
            const QByteArray out = readFile(target);
            QVERIFY2(out.contains("main") && out.contains("return"), kind);
        }
        QVERIFY(readFile(path("out.htm")).contains("<title>src.cpp</title>"));
        QVERIFY(readFile(path("out.rtf")).startsWith("{\\rtf1"));
    }

    void viewCommandsSwitchAndStore() {
        TMainDialog w;
        TPageSource* p = open(w, "view.txt", "some text\n");
        TEditorOptions& e = ApplicationOptions().Editor();
        run(w, "actFormatWordWrap");
        QVERIFY(p->WordWrap());
        QVERIFY(e.WordWrap());
        run(w, "actFormatWordWrap");
        QVERIFY(!p->WordWrap());
        run(w, "actViewRuler");
        QCOMPARE(p->Form()->RulerVisible(), e.ShowRuler());
        const bool gutter = p->GetGutterVisible();
        run(w, "actFormatShowGutter");
        QCOMPARE(p->GetGutterVisible(), !gutter);
        QCOMPARE(ApplicationOptions().Gutter().Show(), !gutter);
        run(w, "actFormatShowGutter");
        run(w, "actFormatLineNum");
        QCOMPARE(p->Editor()->marginWidth(kMarginNumbers), 0);
        run(w, "actFormatLineNum");
        QVERIFY(p->Editor()->marginWidth(kMarginNumbers) > 0);
        run(w, "actFormatSpecChar");
        QVERIFY(e.ShowSpecialChars());
        QVERIFY(p->Editor()->eolVisibility());
        run(w, "actFormatSpecChar");
    }

    void wordWrapKeepsTheFirstVisibleLine() {
        TMainDialog w;
        QByteArray text;
        for (int i = 1; i <= 400; ++i) text += "line " + QByteArray::number(i) + QByteArray(150, 'x') + "\n";
        TPageSource* p = open(w, "wrap.txt", text);
        p->Form()->resize(500, 300);
        p->SetTopLine(200);
        p->SetWordWrap(true);
        QCOMPARE(p->TopLine(), 200);
        QCOMPARE(p->Editor()->SendScintilla(QsciScintillaBase::SCI_GETHSCROLLBAR), 0L);
        p->SetWordWrap(false);
        QCOMPARE(p->TopLine(), 200);
        QCOMPARE(p->Editor()->SendScintilla(QsciScintillaBase::SCI_GETHSCROLLBAR), 1L);
    }

    void optionsReadBackAsApplied() {
        TMainDialog w;
        TPageSource* p = c.NewTextPage();
        TEditorOptions in;
        in.SetTabStop(5);
        in.SetRightEghte(72);
        in.SetCaretStyle(3);
        in.SetWordWrap(true);
        in.SetTabsToSpaces(true);
        in.SetScrollHalfPage(true);
        in.SetActiveLine(0x00112233);
        in.ApplyTo(p->Form()->Control());
        TEditorOptions out;
        out.ReadFrom(p->Form()->Control());
        QCOMPARE(out.TabStop(), 5);
        QCOMPARE(out.RightEghte(), 72);
        QCOMPARE(out.CaretStyle(), 3);
        QVERIFY(out.WordWrap());
        QVERIFY(out.TabsToSpaces());
        QVERIFY(out.ScrollHalfPage());
        QCOMPARE(out.ActiveLine(), TColor(0x00112233));
        QCOMPARE(p->Editor()->tabWidth(), 5);
        QCOMPARE(p->Editor()->edgeColumn(), 72);
        QVERIFY(!p->Editor()->indentationsUseTabs());
        TGutterOptions g;
        g.SetLeadingZeros(true);
        g.SetBackground(0x00445566);
        g.ApplyTo(p->Form()->Control());
        TGutterOptions gout;
        gout.ReadFrom(p->Form()->Control());
        QVERIFY(gout.LeadingZeros());
        QCOMPARE(gout.Background(), TColor(0x00445566));
    }

    void rulerDragMovesTheRightEdgeAndStoresIt() {
        TMainDialog w;
        w.show();
        TPageSource* p = open(w, "ruler.txt", "0123456789\n");
        p->Form()->SetRulerVisible(true);
        TRuler* ruler = p->Form()->Ruler();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const int x = ruler->XOfColumn(33);
        QTest::mousePress(ruler, Qt::LeftButton, {}, QPoint(ruler->XOfColumn(10), 5));
        QTest::mouseMove(ruler, QPoint(x, 5));
        QTest::mouseRelease(ruler, Qt::LeftButton, {}, QPoint(x, 5));
        QCOMPARE(p->Editor()->edgeColumn(), 33);
        QCOMPARE(ApplicationOptions().Editor().RightEghte(), 33);
        QCOMPARE(ruler->ColumnAt(x), 33);
    }

    void markerAndPairHighlights() {
        TMainDialog w;
        w.show();
        TPageSource* p = open(w, "m.cpp", "int f(int a) { return (a); } // marker\n");
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto indicatorAt = [p](int ind, long pos) {
            return p->Editor()->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, ind, pos) != 0;
        };
        TFormSource::SetMarkerText("marker");
        const long at = std::string("int f(int a) { return (a); } // ").size();
        QVERIFY(indicatorAt(kIndicatorMarker, at));
        QVERIFY(!indicatorAt(kIndicatorMarker, 0));
        TFormSource::SetMarkerText("");
        QVERIFY(!indicatorAt(kIndicatorMarker, at));
        if (p->HighlighterName() != "C++ File") QSKIP("no C++ language in this table");
        p->Editor()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 13);  // on "{"
        p->Form()->UpdateHighlights();
        QVERIFY(indicatorAt(kIndicatorPairFound, 13));
        QVERIFY(indicatorAt(kIndicatorPairFound, 27));  // its "}"
    }

    // Brackets and keywords inside comments and strings are prose: the partner of a bracket is
    // the one in code, whatever the comments and literals between them hold.
    void pairsPassOverCommentsAndStrings_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("opening");  // the caret sits on its first byte
        QTest::addColumn<QByteArray>("partner");  // the last occurrence is the expected partner
        QTest::newRow("c++ line comment") << "a.cpp" << QByteArray("int f() {\n  // }\n  g();\n}\n") << QByteArray("{")
                                          << QByteArray("}");
        QTest::newRow("c++ block comment and string")
            << "b.cpp" << QByteArray("void g() {\n  /* } */ s = \"}\"; c = '}';\n}\n") << QByteArray("{") << QByteArray("}");
        QTest::newRow("java doc comment") << "C.java" << QByteArray("class C {\n  /** } */\n}\n") << QByteArray("{")
                                          << QByteArray("}");
        QTest::newRow("pascal comments and string")
            << "p.pas" << QByteArray("begin\n  { end }\n  (* end *)\n  s := 'end';\nend.\n") << QByteArray("begin")
            << QByteArray("end");
    }
    void pairsPassOverCommentsAndStrings() {
        QFETCH(QString, file);
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, opening);
        QFETCH(QByteArray, partner);
        TMainDialog w;
        w.show();
        TPageSource* p = open(w, file, text);
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto indicatorAt = [p](int ind, long pos) {
            return p->Editor()->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, ind, pos) != 0;
        };
        const long open = text.indexOf(opening), close = text.lastIndexOf(partner);
        p->Editor()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, open);
        p->Form()->UpdateHighlights();
        QVERIFY(indicatorAt(kIndicatorPairFound, open));
        QVERIFY2(indicatorAt(kIndicatorPairFound, close), "the partner in code is not the one found");
        for (long at = text.indexOf(partner); at >= 0 && at < close; at = text.indexOf(partner, at + 1))
            QVERIFY2(!indicatorAt(kIndicatorPairFound, at), qPrintable(QString("a partner inside prose at %1").arg(at)));
    }
};

PENWICK_QTEST_MAIN(TestTextPage)
#include "test_TextPage.moc"
