// Byte pages through the window: typing nibbles and characters, insert and overwrite, undo back to
// the file, saving exactly the bytes shown, read-only pages, the clipboard, the status panels, the
// hex find and replace, and files that change or cannot be written.
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

#include "QtTestMain.h"
#include "UiTestHelpers.h"
#include "base/uCRC32.h"
#include "config/uApplicationOptions.h"
#include "config/uLanguage.h"
#include "documents/ui/frmHex.h"
#include "documents/ui/uEditorControlQsci.h"
#include "documents/ui/uHexEditor.h"
#include "documents/ui/uPageCollector.h"
#include "documents/ui/uPageHex.h"
#include "mainwindow/ui/dlgHexSearch.h"
#include "mainwindow/ui/dlgMain.h"
#include "widgets/uClipboard.h"

using namespace penwick;
using namespace penwick::test;

namespace {

// A file the binary guess takes for bytes: control bytes from the start.
QByteArray binary(const QByteArray& tail) { return QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8) + tail; }
// A longer one: the guess looks at 100 bytes, and more than 10 of them must be control bytes.
QByteArray bigBinary(int size, char fill) { return QByteArray(20, '\x01') + QByteArray(size, fill); }

// Sends each character as one key click by its Latin-1 code, so only Latin-1 text is meaningful
// here.
void keys(THexEditor* hex, const QString& text) {
    for (QChar ch : text) QTest::keyClick(hex, ch.toLatin1());
}

// Runs Find or Replace with `fill` acting on the dialog once it shows, then OK (or Replace All).
void hexDialog(TMainDialog& w, const char* action, std::function<void(TDialogSearchText*)> fill, bool all = false) {
    // The main window calls this hook with the search dialog once the dialog appears. The queued
    // lambda runs after the dialog's own show handling, fills the fields, and then accepts or,
    // with all set, clicks Replace All. That branch assumes the dialog is a TDialogReplaceText.
    w.SearchDialogShown = [fill, all](QDialog* d) {
        QTimer::singleShot(0, d, [d, fill, all] {
            auto* s = static_cast<TDialogSearchText*>(d);
            fill(s);
            if (all) static_cast<TDialogReplaceText*>(s)->btnReplaceAll->click();
            else s->accept();
        });
    };
    run(w, action);
    // Cleared after the command, so later commands in the same test open the dialog without the
    // scripted answers.
    w.SearchDialogShown = nullptr;
}

}  // namespace

class TestHexPage : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // A reference to the process-wide page collector, shared by every test. ActiveHexPage reports
    // the byte page of the current view, or null.
    TPageCollector& c = TPageCollector::Instance();

    // Opens the file and, where the binary guess took it for text, switches it to bytes.
    TPageHex* open(TMainDialog& w, const QString& name, const QByteArray& bytes) {
        // Writes the bytes into the temporary folder and opens the file.
        w.OpenFileCommand(writeFile(dir_.filePath(name), bytes));
        // No active byte page means the binary guess took the file for text, so the view switch
        // turns that page into bytes. The caller checks the result for null.
        if (!c.ActiveHexPage()) w.Action("actViewAsHexText")->trigger();
        return c.ActiveHexPage();
    }

private slots:
    void init() { LoadBuiltInLanguage(); }

    // The cases run in order on one buffer, and each expected value builds on the one before.
    // Typing "fe" at 0 turns 0x01 into 0xFE and moves on, and "9" then gives byte 1 the high
    // nibble 9, so 0x02 becomes 0x92. Insert mode adds 0x0A before 0x03 (16 bytes become 17), and
    // Tab switches to the character column to append "xy". The test then undoes everything back to
    // the file's content.
    void nibblesInsertOverwriteAndUndoToTheFile() {
        TMainDialog w;
        const QByteArray original = binary("ABCDEFGH");
        TPageHex* p = open(w, "n.bin", original);
        QVERIFY(p);
        THexEditor* hex = p->Editor();
        struct Case {
            const char* Name;
            std::function<void()> Act;
            QByteArray Expected;
        };
        const Case cases[] = {
            {"two digits overwrite one byte", [&] { keys(hex, "fe"); }, QByteArray("\xFE\x02\x03\x04\x05\x06\x07\x08" "ABCDEFGH", 16)},
            {"one digit sets the high nibble only", [&] { keys(hex, "9"); }, QByteArray("\xFE\x92\x03\x04\x05\x06\x07\x08" "ABCDEFGH", 16)},
            {"insert mode adds a byte per two digits",
             [&] {
                 QTest::keyClick(hex, Qt::Key_Right);
                 QTest::keyClick(hex, Qt::Key_Insert);
                 keys(hex, "0a");
                 QTest::keyClick(hex, Qt::Key_Insert);
             },
             QByteArray("\xFE\x92\x0A\x03\x04\x05\x06\x07\x08" "ABCDEFGH", 17)},
            {"the character column types through the translation",
             [&] {
                 QTest::keyClick(hex, Qt::Key_End, Qt::ControlModifier);
                 QTest::keyClick(hex, Qt::Key_Tab);
                 keys(hex, "xy");
                 QTest::keyClick(hex, Qt::Key_Tab);
             },
             QByteArray("\xFE\x92\x0A\x03\x04\x05\x06\x07\x08" "ABCDEFGHxy", 19)},
            {"backspace removes the byte before the caret",
             [&] { QTest::keyClick(hex, Qt::Key_Backspace); }, QByteArray("\xFE\x92\x0A\x03\x04\x05\x06\x07\x08" "ABCDEFGHx", 18)},
            {"a non-digit in the hex column changes nothing", [&] { keys(hex, "g"); },
             QByteArray("\xFE\x92\x0A\x03\x04\x05\x06\x07\x08" "ABCDEFGHx", 18)},
        };
        hex->setFocus();
        for (const Case& k : cases) {
            k.Act();
            QCOMPARE(QByteArray::fromStdString(hex->Buffer().Read(0, hex->Size())), k.Expected);
        }
        QVERIFY(p->IsModified());
        // While the page is modified, its caption starts with '*'.
        QVERIFY(p->Caption.startsWith('*'));
        while (p->CanUndo()) run(w, "actEditUndo");
        QCOMPARE(QByteArray::fromStdString(hex->Buffer().Read(0, hex->Size())), original);
        QVERIFY(!p->IsModified());
        QVERIFY(!p->Caption.startsWith('*'));
    }

    // The file is 100,020 bytes. Replacing 3 bytes at 50000 with 5 bytes that include NULs grows
    // it by 2, and the saved file must match byte for byte. A successful save also fills FileCrc.
    void saveWritesExactlyTheBytesShownAndAFailedSaveKeepsThePageModified() {
        TMainDialog w;
        TPageHex* p = open(w, "s.bin", bigBinary(100000, 'z'));
        QVERIFY(p);
        THexEditor* hex = p->Editor();
        hex->Select(50000, 3);
        hex->ReplaceSelection(std::string("\0new\0", 5));
        QVERIFY(p->IsModified());
        QByteArray expected = bigBinary(100000, 'z');
        expected.replace(50000, 3, QByteArray("\0new\0", 5));
        run(w, "actFileSave");
        QCOMPARE(readFile(p->FileName), expected);
        QVERIFY(!p->IsModified());
        QVERIFY(!p->FileCrc.isEmpty());

        // A folder the user may not write to and a file that cannot be replaced there: the save
        // says so and the page keeps its edit.
        hex->Select(0, 1);
        hex->ReplaceSelection("Q");
        const QString locked = dir_.filePath("locked");
        QDir().mkpath(locked);
        const QString target = locked + "/t.bin";
        writeFile(target, "old");
        ::chmod(locked.toLocal8Bit().constData(), 0500);
        ::chmod(target.toLocal8Bit().constData(), 0400);
        // root ignores permission bits, so this branch uses a name inside a folder that does not
        // exist. The save fails there and puts up exactly one message.
        if (::geteuid() == 0) {
            // root writes anywhere: a name inside a missing folder fails the same way.
            Answers answers;
            QVERIFY(!p->SaveToFile(dir_.filePath("missing/folder/t.bin")));
            QCOMPARE(answers.asked.size(), 1);
        } else {
            Answers answers;
            answers.replies << mrYes;  // overwrite the read-only file: still impossible here
            QVERIFY(!p->SaveToFile(target));
            // The read-only target keeps its old content after the refused save.
            QCOMPARE(readFile(target), QByteArray("old"));
        }
        ::chmod(locked.toLocal8Bit().constData(), 0700);
        QVERIFY(p->IsModified());
        QCOMPARE(hex->Buffer().Read(0, 1), std::string("Q"));
    }

    // After SetReadOnly(true), typing, Delete, Backspace, deleting or cutting a selection and
    // pasting must all leave the bytes and the modified flag as they were. Replace and Undo must
    // also be disabled.
    void aReadOnlyPageNeverChangesAByte() {
        TMainDialog w;
        const QByteArray original = binary("readonly");
        TPageHex* p = open(w, "ro.bin", original);
        THexEditor* hex = p->Editor();
        p->SetReadOnly(true);
        hex->setFocus();
        keys(hex, "ab");
        QTest::keyClick(hex, Qt::Key_Delete);
        QTest::keyClick(hex, Qt::Key_Backspace);
        hex->Select(0, 4);
        p->DeleteSelection();
        p->CutToClipboard();
        // Puts bytes in the hex clipboard format, so without read-only the paste would be allowed.
        SetClipboardHexBytes("xyz", "78 79 7A");
        QVERIFY(!p->CanPaste());
        p->PasteFromClipboard();
        w.UpdateActions();
        QVERIFY(!w.Action("actEditReplace")->isEnabled());
        QVERIFY(!w.Action("actEditUndo")->isEnabled());
        QVERIFY(!p->CanUndo());
        QCOMPARE(QByteArray::fromStdString(hex->Buffer().Read(0, hex->Size())), original);
        QVERIFY(!p->IsModified());
    }

    // Copy stores the raw bytes under kHexClipboardFormat and spaced hex digits as text. The paste
    // uses the raw bytes, so the NULs survive. In b, offset 9 lies after "1" (8 control bytes plus
    // "1"), which gives "1x\0\0234".
    void clipboardBytesWithNulSurviveCopyAndPasteIntoAnotherPage() {
        TMainDialog w;
        w.show();
        TPageHex* a = open(w, "a.bin", binary(QByteArray("x\0\0y", 4)));
        QVERIFY(a);
        a->Editor()->Select(8, 3);  // "x", NUL, NUL
        run(w, "actEditCopy");
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data->hasFormat(kHexClipboardFormat));
        QCOMPARE(data->data(kHexClipboardFormat), QByteArray("x\0\0", 3));
        QCOMPARE(data->text(), QString("78 00 00"));
        TPageHex* b = open(w, "b.bin", binary("1234"));
        QVERIFY(b && b != a);
        b->Editor()->Select(9, 0);
        run(w, "actEditPaste");
        QCOMPARE(QByteArray::fromStdString(b->Editor()->Buffer().Read(0, 100)), binary(QByteArray("1x\0\0" "234", 7)));

        // Text from another program: encoded in the page's translation, refused when it does not fit.
        QGuiApplication::clipboard()->setText("AB");
        b->Editor()->Select(0, 0);
        run(w, "actEditPaste");
        // Plain text from the clipboard is inserted as its bytes in the page's translation, here
        // at offset 0.
        QCOMPARE(b->Editor()->Buffer().Read(0, 2), std::string("AB"));
        b->SetTranslation(THexTranslation::Ascii);
        // é has no ASCII byte, so after the switch to ASCII the paste is refused with one message
        // and the size stays unchanged.
        QGuiApplication::clipboard()->setText("caf\u00e9");
        const std::int64_t size = b->Editor()->Size();
        Answers answers;
        run(w, "actEditPaste");
        QCOMPARE(answers.asked.size(), 1);
        QCOMPARE(b->Editor()->Size(), size);
    }

    void statusPanelsFollowTheCaretTranslationAndSize() {
        TMainDialog w;
        w.show();
        w.OpenFileCommand(writeFile(dir_.filePath("empty.bin"), ""));
        // An empty file opens as text; the switch shows it as bytes.
        run(w, "actViewAsHexText");
        TPageHex* p = c.ActiveHexPage();
        QVERIFY(p);
        // Panel 0 shows the caret as a hex offset and the selection length in parentheses; an
        // empty file gives "0x0 (0)".
        QCOMPARE(w.Panel(0)->text(), QString("0x0 (0)"));
        TPageHex* q = open(w, "st.bin", binary(QByteArray(40, 'a')));
        q->Editor()->Select(0x1F, 3);
        QCOMPARE(w.Panel(0)->text(), QString("0x1F (3)"));
        QCOMPARE(w.Panel(5)->text(), QString("Binary"));
        QCOMPARE(w.Panel(6)->text(), QString("Ansi"));
        QVERIFY(w.Panel(7)->text().isEmpty());
        // The file is 48 bytes: 8 control bytes plus 40 'a'.
        QCOMPARE(w.Panel(8)->text(), QString("  48 bytes"));
        QMenu* menu = w.HexCharMenu();
        QVERIFY(menu->menuAction()->isVisible());
        // Five translation entries; the test relies on their order.
        QCOMPARE(menu->actions().size(), 5);
        menu->actions()[4]->trigger();  // EBCDIC
        QCOMPARE(q->Translation(), THexTranslation::Ebcdic);
        QCOMPARE(w.Panel(6)->text(), QString("EBCDIC"));
        QVERIFY(menu->actions()[4]->isChecked());
        // The view's popup offers the clipboard, the charset entries and the search commands.
        QVERIFY(TFormHex::PopupMenuProvider);
        QMenu* popup = TFormHex::PopupMenuProvider();
        QVERIFY(popup->actions().contains(menu->menuAction()));
        for (const char* name : {"actEditCut", "actEditCopy", "actEditPaste", "actEditFind", "actEditReplace"})
            QVERIFY2(popup->actions().contains(w.Action(name)), name);
        // Ctrl+A selects every byte, the caret at the first.
        QTest::keyClick(q->Editor(), Qt::Key_A, Qt::ControlModifier);
        // Ctrl+A puts the caret at 0 and selects all 48 bytes.
        QCOMPARE(w.Panel(0)->text(), QString("0x0 (48)"));
    }

    // With the 8 prefix bytes, "key" is at 10, "KEY" at 15 and "key" at 20. Searching from the
    // start finds 10 each time. From the caret, Find Next moves to 15 because case is ignored, and
    // Find Previous goes back to 10.
    void findNextFromTheStartFindsTheFirstMatchEveryTimeAndFromTheCaretMovesOn() {
        TMainDialog w;
        TPageHex* p = open(w, "f.bin", binary("..key..KEY..key"));
        hexDialog(w, "actEditFind", [](TDialogSearchText* d) {
            d->cbSearchText->setEditText("key");
            d->cbSearchCaseSensitive->setChecked(false);
            d->cbSearchFromCursor->setChecked(false);
        });
        QCOMPARE(p->Editor()->Position(), 10);
        QCOMPARE(p->Editor()->SelLength(), 3);
        ApplicationOptions().Search().SetFromCaret(false);
        run(w, "actEditFindNext");
        QCOMPARE(p->Editor()->Position(), 10);
        QCOMPARE(ApplicationOptions().Search().Text(), std::string("key"));  // the selection did not replace it
        ApplicationOptions().Search().SetFromCaret(true);
        run(w, "actEditFindNext");
        QCOMPARE(p->Editor()->Position(), 15);  // "KEY": case ignored
        run(w, "actEditFindPrev");
        QCOMPARE(p->Editor()->Position(), 10);
        // Hex pairs: "2E 6B" is ".k".
        hexDialog(w, "actEditFind", [](TDialogSearchText* d) {
            d->cbSearchText->setEditText("2e 6B");
            d->cbSearchFromCursor->setChecked(false);
            static_cast<TDialogHexTextSearch*>(d)->cbHexBytes->setChecked(true);
        });
        // Hex pairs are read in either case: "2e 6B" is 0x2E 0x6B, first found at 9, the dot just
        // before "key".
        QCOMPARE(p->Editor()->Position(), 9);
        // The hex checkbox leaves this static flag set, so it is cleared for later searches.
        TPageHex::SearchHex = false;
    }

    void replaceResumesAfterEachReplacementAndEndsAtTheEnd() {
        TMainDialog w;
        TPageHex* p = open(w, "r.bin", binary("aXbXc"));
        int asked = 0;
        // Counts the confirmations and answers Yes to each.
        TPageHex::ConfirmReplace = [&](TPageHex*, std::int64_t) {
            ++asked;
            return TPageHex::TReplaceAnswer::Yes;
        };
        // The replacement holds the search text: the run must not find it again.
        hexDialog(w, "actEditReplace", [](TDialogSearchText* d) {
            d->cbSearchText->setEditText("X");
            static_cast<TDialogReplaceText*>(d)->cbReplaceText->setEditText("XX");
            d->cbSearchFromCursor->setChecked(false);
        });
        // "aXbXc" has X at offsets 9 and 11, so there are two confirmations. The search resumes
        // after each inserted "XX", so it never finds the new X, which gives "aXXbXXc".
        QCOMPARE(asked, 2);
        QCOMPARE(QByteArray::fromStdString(p->Editor()->Buffer().Read(8, 100)), QByteArray("aXXbXXc"));
        // Replace All asks nothing.
        hexDialog(w, "actEditReplace", [](TDialogSearchText* d) {
            d->cbSearchText->setEditText("XX");
            static_cast<TDialogReplaceText*>(d)->cbReplaceText->setEditText("-");
            d->cbSearchFromCursor->setChecked(false);
        }, true);
        QCOMPARE(asked, 2);
        // Replace All turns each "XX" into "-" without calling ConfirmReplace.
        QCOMPARE(QByteArray::fromStdString(p->Editor()->Buffer().Read(8, 100)), QByteArray("a-b-c"));
        // Clears the static hook so later replaces use their normal confirmation.
        TPageHex::ConfirmReplace = nullptr;
    }

    void textTheTranslationCannotHoldIsRefusedNotTurnedIntoQuestionMarks() {
        TMainDialog w;
        TPageHex* p = open(w, "t.bin", binary("caf?"));
        p->SetTranslation(THexTranslation::Ascii);
        Answers answers;
        hexDialog(w, "actEditReplace", [](TDialogSearchText* d) {
            d->cbSearchText->setEditText("caf");
            static_cast<TDialogReplaceText*>(d)->cbReplaceText->setEditText("caf\u00e9");
        }, true);
        // é does not fit the ASCII translation, so the replacement is refused with one message
        // naming ASCII and the bytes stay as they were.
        QCOMPARE(answers.asked.size(), 1);
        QVERIFY(answers.asked[0].contains("ASCII"));
        QCOMPARE(QByteArray::fromStdString(p->Editor()->Buffer().Read(8, 100)), QByteArray("caf?"));
        hexDialog(w, "actEditFind", [](TDialogSearchText* d) {
            d->cbSearchText->setEditText("zz 1");  // an odd number of digits
            static_cast<TDialogHexTextSearch*>(d)->cbHexBytes->setChecked(true);
        });
        // Hex text that holds non-digits and an odd digit count gives a second message instead of
        // a search.
        QCOMPARE(answers.asked.size(), 2);
        TPageHex::SearchHex = false;
    }

    // The file is cut to 100 bytes while 300,020 are shown. Moving to 200000 makes the view read
    // bytes that no longer exist, which raises readFailed once with a ReadError that says
    // "shorter". A later edit marks the page modified, but the save is refused and the file keeps
    // its 100 bytes.
    void aFileTruncatedWhileShownSaysSoInsteadOfCrashing() {
        TMainDialog w;
        w.resize(800, 600);
        w.show();
        const QString file = dir_.filePath("shrink.bin");
        TPageHex* p = open(w, "shrink.bin", bigBinary(300000, 'q'));
        QVERIFY(p);
        QSignalSpy failed(p->Editor(), &THexEditor::readFailed);
        QVERIFY(::truncate(file.toLocal8Bit().constData(), 100) == 0);
        p->Editor()->Select(200000, 0);  // scrolls to bytes no longer there
        QTRY_COMPARE(failed.count(), 1);
        QVERIFY(p->Editor()->ReadError().contains("shorter"));
        Answers answers;
        QVERIFY(!p->Editor()->Buffer().Modified());
        p->Editor()->ReplaceSelection("x");
        QVERIFY(!p->SaveToFile(file));  // the bytes to save are gone: refused, the file as it is
        QCOMPARE(QFileInfo(file).size(), 100);
        QVERIFY(p->IsModified());
    }

    void theChecksumArrivesFromTheWorkerAndEscapeRunsExit() {
        TMainDialog w;
        w.show();
        // 3 << 20 is 3,145,728 fill bytes plus 20 control bytes, large enough for the checksum to
        // arrive after the page is shown.
        const QByteArray bytes = bigBinary(3 << 20, 'c');
        TPageHex* p = open(w, "crc.bin", bytes);
        QVERIFY(p);
        // Shown before the file was read whole: the checksum comes later, from another thread.
        QTRY_COMPARE(p->FileCrc, QString::fromStdString(CrcOf(std::string_view(bytes.constData(), bytes.size()))));
        QVERIFY(!p->ChangedOnDisk());
        // With two pages open, Escape in a byte view closes the window, not just the view.
        open(w, "second.bin", binary("2"));
        QVERIFY(c.PageCount() > 1);
        // Turns on the option that makes Escape exit, then turns it off again because the options
        // are shared by later tests.
        ApplicationOptions().General().SetESC(true);
        run(w, "actEsc");
        QTRY_VERIFY(!w.isVisible());
        ApplicationOptions().General().SetESC(false);
    }

    // At the default 16 bytes per row, byte 18 is row 1, column 2, and byte 37 is row 2, column 5.
    // A drag from one to the other selects 18 through 37, which is 20 bytes.
    void theMouseSelectsBytesInEitherColumn() {
        THexEditor hex;
        hex.resize(900, 400);
        hex.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hex));
        hex.SetBytes(std::string(100, 'm'));
        auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = Qt::NoModifier) {
            // The event's button is Left except for moves, which carry none; buttons holds the
            // buttons still held down.
            QMouseEvent e(type, at, hex.viewport()->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          buttons, mods);
            QApplication::sendEvent(hex.viewport(), &e);
        };
        const QPoint from = hex.ByteRect(18).center();  // row 1, byte 2
        const QPoint to = hex.ByteRect(37).center();    // row 2, byte 5
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        QCOMPARE(hex.Position(), 18);
        send(QEvent::MouseMove, to, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
        QCOMPARE(hex.SelStart(), 18);
        QCOMPARE(hex.SelLength(), 20);  // both ends included
        // Shift and a click in the character column extends the selection back from the anchor.
        bool inChars = false;
        // 45 digit widths to the right of byte 0's left edge lands in the character column, which
        // inChars confirms, on byte 2's row. Shift-click then moves the caret to the hit byte and
        // selects back to the anchor at 18.
        const QPoint charCell(hex.ByteRect(0).left() + 45 * QFontMetrics(QFontOf(hex.Font())).horizontalAdvance('0'), hex.ByteRect(2).center().y());
        const std::int64_t hit = hex.ByteAt(charCell, &inChars);
        QVERIFY(inChars);
        send(QEvent::MouseButtonPress, charCell, Qt::LeftButton, Qt::ShiftModifier);
        QCOMPARE(hex.Position(), hit);
        QCOMPARE(hex.SelLength(), std::abs(18 - hit));
        // Keyboard: Shift+Right from a fresh caret selects one byte per press.
        QTest::keyClick(&hex, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(&hex, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(&hex, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(hex.SelStart(), 0);
        QCOMPARE(hex.SelLength(), 2);
    }

    // 0 bytes per line and 5000 per column are out of range, so a new view falls back to 16 and 2.
    // The options are set back afterwards.
    void optionsOutOfRangeKeepTheDefaults() {
        THexEditorOptions& o = ApplicationOptions().HexEditor();
        const int line = o.BytesPerLine();
        o.SetBytesPerLine(0);
        o.SetBytesPerColumn(5000);
        TMainDialog w;
        TPageHex* p = open(w, "o.bin", binary("opts"));
        QCOMPARE(p->Editor()->BytesPerLine(), 16);
        QCOMPARE(p->Editor()->BytesPerColumn(), 2);
        o.SetBytesPerLine(line);
        o.SetBytesPerColumn(2);
        // The font keys act on this view only, within 7..50 points.
        const int points = p->Editor()->FontPointSize();
        run(w, "actViewIncFont");
        QCOMPARE(p->Editor()->FontPointSize(), points + 1);
        run(w, "actViewDecFont");
        QCOMPARE(p->Editor()->FontPointSize(), points);
        // After one step up and one step down, the stored font size equals the view's starting
        // size.
        QCOMPARE(o.Font().Size, points);
    }

    // 5 GiB plus 7 bytes at one byte per row is 5,368,709,127 rows, more than an int's
    // 2,147,483,647. The int scroll bar must therefore map rows proportionally: its maximum for
    // the end and 0 for the top row.
    void aHugeFileMapsItsRowsOntoTheScrollBar() {
        THexEditor hex;
        hex.resize(600, 400);
        hex.SetBytesPerLine(1);
        const QString file = dir_.filePath("huge.bin");
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize((5LL << 30) + 7));  // sparse: more rows than an int holds
        }
        hex.Open(file.toStdString());
        // A caret past the last byte scrolls the view to the bottom.
        hex.SetSelection(hex.Size(), hex.Size());
        QVERIFY(hex.TopRow() > std::numeric_limits<int>::max());
        QCOMPARE(hex.verticalScrollBar()->value(), hex.verticalScrollBar()->maximum());
        hex.verticalScrollBar()->setValue(0);
        QCOMPARE(hex.TopRow(), 0);
        // Deletes the large file right away instead of waiting for the temporary folder's cleanup.
        QFile::remove(file);
    }
};

PENWICK_QTEST_MAIN(TestHexPage)
#include "test_HexPage.moc"
