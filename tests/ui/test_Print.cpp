// Printing through the window: the page setup dialog (its frames stored and read back, margins
// that leave no room refused), the print preview (page commands, keys, zoom, status line and
// caption, rebuilt after a setup), /pp opening it, Print through the print dialog into a PDF,
// and Printer Setup keeping the paper that print, preview and PDF output then use.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QCheckBox>
#include <QRadioButton>
#include <QPushButton>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include "QtTestMain.h"
#include "UiTestHelpers.h"
#include "config/uApplicationOptions.h"
#include "app/ui/uSingleInstance.h"
#include "documents/ui/uPageSource.h"
#include "mainwindow/ui/dlgMain.h"
#include "mainwindow/ui/dlgPageSetup.h"
#include "printing/ui/dlgPrintPrev.h"
#include "printing/ui/frPrintHeaderFooterSettings.h"
#include "printing/ui/frPrintSettings.h"
#include "printing/ui/uPrintJob.h"

using namespace penwick;
using namespace penwick::test;

namespace {

QByteArray numberedLines(int count) {
    QByteArray text;
    for (int i = 1; i <= count; ++i) text += "line " + QByteArray::number(i) + "\n";
    return text;
}

// findChild searches recursively, so fields inside the settings tabs and inside the header and
// footer frames are found by object name alone. It returns nullptr if no child of that name and
// type exists.
QLineEdit* field(QWidget* frame, const char* name) { return frame->findChild<QLineEdit*>(name); }
QCheckBox* tick(QWidget* frame, const char* name) { return frame->findChild<QCheckBox*>(name); }

// Copies a default-constructed group into the shared print options and saves it, so both the
// in-memory group and the stored one start at the defaults. The checks that the left and top
// margins read 25 depend on this.
void resetPrintOptions() {
    TPrintOptions fresh;
    ApplicationOptions().Print().AssignValues(fresh);
    ApplicationOptions().Print().Save();
}

// The preview the next Print Preview opens, driven by `drive` once it runs; it is closed after.
void withPreview(TMainDialog& w, const std::function<void(TFPrint*)>& drive, bool* reached) {
    // Dialogs other than the preview are let through untouched. The drive is posted with a zero
    // timer so it runs once the preview's own event loop is going. Because the timer is bound to
    // d, it is dropped if the dialog is destroyed first.
    w.PrintDialogShown = [drive, reached](QDialog* d) {
        auto* preview = qobject_cast<TFPrint*>(d);
        if (!preview) return;
        QTimer::singleShot(0, d, [d, preview, drive, reached] {
            d->activateWindow();
            // A failed QVERIFY returns from this lambda before reached is set, so the caller's
            // QVERIFY(reached) reports it. A failure inside drive returns only from drive, and
            // reject still runs.
            QVERIFY(QTest::qWaitForWindowActive(d));
            *reached = true;
            drive(preview);
            d->reject();
        });
    };
}

// Runs the external pdfinfo tool and returns its standard output. If the tool cannot start or
// prints nothing, the result is empty and the regular-expression checks that follow fail.
QString pdfInfo(const QString& pdf) {
    QProcess p;
    p.start("pdfinfo", {pdf});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

// dir_ lives for the whole run and holds the text and PDF files the tests write. Each test writes
// under its own file name.
class TestPrint : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    // Runs before every test, so changes a test stores do not leak into the next one.
    void init() { resetPrintOptions(); }
    // Drops any hook a test installed. A leftover hook that accepts or rejects could otherwise
    // answer the dialogs of the next test.
    void cleanup() { SetPrintDialogHook(nullptr); }

    void pageSetupStoresEveryFieldAndReadsItBack() {
        TPrintOptions& options = ApplicationOptions().Print();
        {
            TDialogPageSetup d(options);
            TFramePrintSettings* f = d.Frame();
            // The default left margin is 25 in the default unit.
            QCOMPARE(field(f, "eLeft")->text(), QString("25"));
            // A change of unit shows the same margins in the new unit.
            f->findChild<QComboBox*>("cbUnits")->setCurrentIndex(1);
            // Unit index 1 divides the shown values by ten: 25 becomes 2.5 and the internal margin
            // becomes 0.05.
            QCOMPARE(field(f, "eLeft")->text(), QString("2.5"));
            QCOMPARE(field(f, "eInternalMargin")->text(), QString("0.05"));
            field(f, "eTop")->setText("3");
            field(f, "eGutter")->setText("not a number");  // counts as 0
            // The surrounding spaces are trimmed; the stored right margin is checked below as 1.5.
            field(f, "eRight")->setText(" 1.5 ");
            tick(f, "chkLineNumbers")->setChecked(true);
            tick(f, "chkUseColors")->setChecked(true);
            tick(f, "chkWrapLines")->setChecked(false);
            tick(f->FooterFrame(), "chkBox")->setChecked(true);
            tick(f->HeaderFrame(), "chkLine")->setChecked(false);
            // AskColor is replaced so no colour dialog opens. Clicking the footer's line-colour
            // button takes the red returned here.
            f->FooterFrame()->AskColor = [](const QColor&) { return QColor(255, 0, 0); };
            f->FooterFrame()->findChild<QPushButton*>("btnLineColor")->click();
            f->HeaderFrame()->AskColor = [](const QColor&) { return QColor(); };  // cancelled: unchanged
            f->HeaderFrame()->findChild<QPushButton*>("btnShadedColor")->click();
            // Each line reads as text, bold, italic, underline, size. Part(1) of the header is
            // what is stored as its Center, as the check below shows.
            TFramePrintHeaderFooterSettings::SetLines(
                f->HeaderFrame()->Part(1), {{"$TITLE$", true, false, false, 14}, {"second line", false, true, false, 10}});
            TFramePrintHeaderFooterSettings::SetLines(f->FooterFrame()->Part(2), {{"$PAGENUM$ / $PAGECOUNT$", false, false, true, 8}});
            // The dialog is destroyed at the end of this block. The checks after it load a fresh
            // group from the store, not from the in-memory options.
            d.accept();
            QCOMPARE(d.result(), int(QDialog::Accepted));
        }
        // What was stored is what the store gives back.
        TPrintOptions stored;
        stored.Load();
        // Margins are stored in the chosen unit, not converted back: the left margin reads 2.5,
        // not 25.
        QCOMPARE(int(stored.UnitSystem()), 1);
        QCOMPARE(stored.Left(), 2.5);
        QCOMPARE(stored.Top(), 3.0);
        QCOMPARE(stored.Gutter(), 0.0);
        QCOMPARE(stored.Right(), 1.5);
        QVERIFY(stored.LineNumbers() && stored.Colors() && !stored.Wrap());
        QVERIFY(stored.FooterFrame().Box && !stored.HeaderFrame().Line);
        // QColor(255, 0, 0) is stored as 0x0000FF, so TColor keeps red in its lowest byte.
        QCOMPARE(stored.FooterFrame().LineColor, TColor(0x0000FF));
        // The header's cancelled colour choice left the shaded colour at 0xC0C0C0.
        QCOMPARE(stored.HeaderFrame().ShadedColor, TColor(0xC0C0C0));
        QVERIFY(stored.HeaderFrame().Left.empty());
        // HeaderFooterLines splits the stored Center back into lines with their own styles,
        // matching the two lines set above.
        const auto header = HeaderFooterLines(stored.HeaderFrame().Center);
        QCOMPARE(header.size(), std::size_t(2));
        QCOMPARE(header[0].Text, std::string("$TITLE$"));
        QVERIFY(header[0].Bold && !header[0].Italic);
        QCOMPARE(header[0].Size, 14);
        QVERIFY(header[1].Italic && !header[1].Bold);

        // Opened again, the dialog shows the stored page as it was left.
        TDialogPageSetup again(options);
        TFramePrintSettings* f = again.Frame();
        QCOMPARE(f->findChild<QComboBox*>("cbUnits")->currentIndex(), 1);
        QCOMPARE(field(f, "eLeft")->text(), QString("2.5"));
        const auto lines = TFramePrintHeaderFooterSettings::LinesOf(f->HeaderFrame()->Part(1));
        QCOMPARE(lines.size(), std::size_t(2));
        QVERIFY(lines[0].Bold);
        QCOMPARE(lines[0].Size, 14);
        QCOMPARE(f->FooterFrame()->Part(2)->toPlainText(), QString("$PAGENUM$ / $PAGECOUNT$"));
        QVERIFY(TFramePrintHeaderFooterSettings::LinesOf(f->FooterFrame()->Part(2))[0].Underline);
    }

    // Each case changes one field from the defaults. The reason text names why the page is
    // refused.
    void marginsThatLeaveNoRoomAreRefused() {
        const struct {
            const char* Field;
            const char* Value;
            const char* Reason;
        } cases[] = {
            {"eLeft", "-1", "negative"},
            {"eBottom", "-0.5", "negative"},
            {"eLeft", "190", "printable width"},  // A4: 210 - 190 - 15 leaves 5 mm
            {"eGutter", "170", "printable width"},
            {"eTop", "265", "printable height"},
        };
        // Every case gets its own Answers and dialog. The dialog is shown because a refused accept
        // is detected by the dialog staying visible.
        for (const auto& c : cases) {
            Answers answers;
            TDialogPageSetup d(ApplicationOptions().Print());
            d.show();
            field(d.Frame(), c.Field)->setText(c.Value);
            d.accept();
            QVERIFY2(d.isVisible(), c.Field);  // still open: nothing stored
            QCOMPARE(answers.asked.size(), 1);
            QVERIFY2(answers.asked[0].contains(c.Reason), qPrintable(answers.asked[0]));
            TPrintOptions stored;
            stored.Load();
            // The left and top margins still hold their defaults of 25 in every case, including
            // those that changed another field, so a refusal stores nothing at all.
            QCOMPARE(stored.Left(), 25.0);
            QCOMPARE(stored.Top(), 25.0);
            d.reject();
        }
        // The same check in inches: 8 inches of left margin on A4 leave no room.
        Answers answers;
        TDialogPageSetup d(ApplicationOptions().Print());
        d.show();
        d.Frame()->findChild<QComboBox*>("cbUnits")->setCurrentIndex(2);
        field(d.Frame(), "eLeft")->setText("8");
        d.accept();
        QCOMPARE(answers.asked.size(), 1);
        // After the refusal the same dialog still works: a correct value is accepted and stored in
        // inches, with unit index 2.
        field(d.Frame(), "eLeft")->setText("1");
        d.accept();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        TPrintOptions stored;
        stored.Load();
        QCOMPARE(stored.Left(), 1.0);
        QCOMPARE(int(stored.UnitSystem()), 2);
    }

    void headerFooterToolbarActsOnTheFocusedLine() {
        TDialogPageSetup d(ApplicationOptions().Print());
        d.show();
        // The window is made active and focused because the toolbar commands follow which text
        // part has focus.
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d.Frame()->Tabs()->setCurrentIndex(1);
        TFramePrintHeaderFooterSettings* h = d.Frame()->HeaderFrame();
        // Without a focused part the commands are off.
        QVERIFY(!h->Command("actBold")->isEnabled());
        // Part(1) is the header's centre part; the typing and the commands below act on it.
        QTextEdit* center = h->Part(1);
        center->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return center->hasFocus(); }));
        QVERIFY(h->Command("actBold")->isEnabled());
        QTest::keyClicks(center, "Page ");
        h->Command("actPageNum")->trigger();
        QTest::keyClick(center, Qt::Key_Return);
        QTest::keyClicks(center, "by ");
        h->Command("actTitle")->trigger();
        // The placeholder commands insert at the caret, between the typed words.
        QCOMPARE(center->toPlainText(), QString("Page $PAGENUM$\nby $TITLE$"));
        // Bold on the second line only, the caret stays where it was, with no selection.
        QTextCursor c = center->textCursor();
        // "Page $PAGENUM$" is 14 characters and its newline is at 14, so the second line starts at
        // 15. Position 18 lies inside "$TITLE$".
        c.setPosition(18);
        center->setTextCursor(c);
        // With no selection, Bold applies to the caret's whole line; the first line stays plain.
        h->Command("actBold")->trigger();
        QCOMPARE(center->textCursor().position(), 18);
        QVERIFY(!center->textCursor().hasSelection());
        h->Command("actUnderline")->trigger();
        h->Command("actUnderline")->trigger();  // twice: off again
        auto lines = TFramePrintHeaderFooterSettings::LinesOf(center);
        QCOMPARE(lines.size(), std::size_t(2));
        QVERIFY(!lines[0].Bold);
        QVERIFY(lines[1].Bold && !lines[1].Underline);
        // AskFont is stubbed and returns true, as if the font dialog were accepted. The new font
        // applies only to the caret's line: bold stays, size becomes 16 and italic is added, while
        // the first line keeps size 10.
        h->AskFont = [](QFont& f) {
            f.setPointSize(16);
            f.setItalic(true);
            return true;
        };
        h->Command("actFont")->trigger();
        lines = TFramePrintHeaderFooterSettings::LinesOf(center);
        QCOMPARE(lines[1].Size, 16);
        QVERIFY(lines[1].Italic && lines[1].Bold);
        QCOMPARE(lines[0].Size, 10);
        // Focus elsewhere: the commands are off again.
        field(d.Frame(), "eLeft")->setFocus();
        // Focus changes arrive as events, so this waits until the commands go off.
        QVERIFY(QTest::qWaitFor([&] { return !h->Command("actBold")->isEnabled(); }));
        d.reject();
    }

    void previewPagesKeysZoomAndStatus() {
        TMainDialog w;
        w.show();
        // 400 lines at the default margins on A4: several pages.
        w.OpenFileCommand(writeFile(dir_.filePath("long.txt"), numberedLines(400)));
        bool reached = false;
        // The status line and the caption both show the current page and the count, in the forms
        // "Page : n ( count )" and "Print Preview - n ( count )".
        withPreview(w, [](TFPrint* p) {
            const int count = p->PageCount();
            QVERIFY(count >= 4);
            QCOMPARE(p->CurrentPage(), 1);
            QCOMPARE(p->StatusPanel()->text(), QString("Page : 1 ( %1 )").arg(count));
            QCOMPARE(p->windowTitle(), QString("Print Preview - 1 ( %1 )").arg(count));
            // Down and Up step one page, End and Home jump to the ends, and each stops at the
            // first or last page.
            QTest::keyClick(p, Qt::Key_Down);
            QCOMPARE(p->CurrentPage(), 2);
            QCOMPARE(p->StatusPanel()->text(), QString("Page : 2 ( %1 )").arg(count));
            QTest::keyClick(p, Qt::Key_End);
            QCOMPARE(p->CurrentPage(), count);
            QTest::keyClick(p, Qt::Key_Down);  // past the last page: stays
            QCOMPARE(p->CurrentPage(), count);
            QCOMPARE(p->windowTitle(), QString("Print Preview - %1 ( %1 )").arg(count));
            QTest::keyClick(p, Qt::Key_Up);
            QCOMPARE(p->CurrentPage(), count - 1);
            QTest::keyClick(p, Qt::Key_Home);
            QCOMPARE(p->CurrentPage(), 1);
            QTest::keyClick(p, Qt::Key_Up);
            QCOMPARE(p->CurrentPage(), 1);
            // NextCmd followed by LastCmd still ends on the last page.
            p->Command("NextCmd")->trigger();
            p->Command("LastCmd")->trigger();
            QCOMPARE(p->CurrentPage(), count);
            p->Command("FirstCmd")->trigger();
            QCOMPARE(p->CurrentPage(), 1);

            // Zoom: the choices, then "+" and "-" by ten points within 25 and 400.
            p->Command("Zoom100")->trigger();
            QCOMPARE(p->ZoomPercent(), 100);
            QVERIFY(p->Command("Zoom100")->isChecked());
            // From 100, "+" gives 110. From 400, "+" stays at 400. From 50, "-" gives 40, then 30,
            // then stops at 25.
            QTest::keyClick(p, Qt::Key_Plus);
            QCOMPARE(p->ZoomPercent(), 110);
            p->Command("Zoom400")->trigger();
            QTest::keyClick(p, Qt::Key_Plus);
            QCOMPARE(p->ZoomPercent(), 400);
            p->Command("Zoom50")->trigger();
            QTest::keyClick(p, Qt::Key_Minus);
            QCOMPARE(p->ZoomPercent(), 40);
            QTest::keyClick(p, Qt::Key_Minus);  // 40 >= 35: 30
            QCOMPARE(p->ZoomPercent(), 30);
            QTest::keyClick(p, Qt::Key_Minus);  // at 30: 25
            QCOMPARE(p->ZoomPercent(), 25);
            QTest::keyClick(p, Qt::Key_Minus);
            QCOMPARE(p->ZoomPercent(), 25);
            // The keypad asterisk fits the whole page and checks the matching zoom command.
            QTest::keyClick(p, Qt::Key_Asterisk, Qt::KeypadModifier);
            QCOMPARE(p->Preview()->zoomMode(), QPrintPreviewWidget::FitInView);
            QVERIFY(p->Command("ZoomWholePage")->isChecked());
            p->Command("ZoomPageWidth")->trigger();
            QCOMPARE(p->Preview()->zoomMode(), QPrintPreviewWidget::FitToWidth);
            // The same zoom choices in the context menu.
            QStringList context;
            // The context menu must list exactly these zoom commands, in this order.
            for (QAction* a : p->ContextMenu()->actions()) context << a->objectName();
            QCOMPARE(context, QStringList({"ZoomWholePage", "ZoomPageWidth", "Zoom25", "Zoom50", "Zoom100", "Zoom200", "Zoom400"}));
        }, &reached);
        // run returns only after the preview was driven and rejected.
        run(w, "actFilePrintPreview");
        QVERIFY(reached);
        // The hook reads reached through a pointer to this local, so it is cleared before the
        // local goes away.
        w.PrintDialogShown = nullptr;
    }

    void previewIsRebuiltAfterPageSetup() {
        TMainDialog w;
        w.show();
        w.OpenFileCommand(writeFile(dir_.filePath("setup.txt"), numberedLines(200)));
        bool reached = false;
        int before = 0, after = 0;
        // before and after are captured by reference and checked after run returns, outside the
        // preview.
        withPreview(w, [&](TFPrint* p) {
            before = p->PageCount();
            // The Page Setup of the preview: the top margin grows, so fewer lines fit a page.
            w.PrintDialogShown = [](QDialog* d) {
                QTimer::singleShot(0, d, [d] {
                    auto* setup = qobject_cast<TDialogPageSetup*>(d);
                    QVERIFY(setup);
                    field(setup->Frame(), "eTop")->setText("150");
                    setup->accept();
                });
            };
            p->Command("actFilepageSetup")->trigger();
            after = p->PageCount();
            // After the rebuild the preview is back on page 1 and shows the new count.
            QCOMPARE(p->StatusPanel()->text(), QString("Page : 1 ( %1 )").arg(after));
            // Printer Setup: a landscape page holds fewer lines again.
            SetPrintDialogHook([](QDialog& d) {
                d.findChild<QRadioButton*>("rbLandscape")->setChecked(true);
                return int(QDialog::Accepted);
            });
            p->Command("ActPrintSetup")->trigger();
            QVERIFY2(p->PageCount() > after, qPrintable(QString("%1 -> %2").arg(after).arg(p->PageCount())));
        }, &reached);
        run(w, "actFilePrintPreview");
        QVERIFY(reached);
        QVERIFY2(after > before, qPrintable(QString("%1 -> %2").arg(before).arg(after)));
        w.PrintDialogShown = nullptr;
    }

    void ppSwitchOpensThePreviewOfTheFile() {
        const QString file = writeFile(dir_.filePath("switch.txt"), numberedLines(120));
        // The preview hook must be in place before show, since the /pp start opens the preview on
        // its own.
        TMainDialog w({"penwick", file, "/pp"});
        bool reached = false;
        QString caption;
        withPreview(w, [&](TFPrint* p) {
            caption = p->windowTitle();
            QVERIFY(p->PageCount() >= 2);
        }, &reached);
        w.show();
        // The preview opens some time after show, so this waits up to five seconds.
        QVERIFY(QTest::qWaitFor([&] { return reached; }, 5000));
        QVERIFY(caption.startsWith("Print Preview - 1 ("));
        w.PrintDialogShown = nullptr;
    }

    void ppSwitchOnAFileOfBytesSaysSo() {
        QByteArray bytes;
        // The bytes 0 to 7 repeat; the file opens as bytes, and the preview is refused with a
        // message.
        for (int i = 0; i < 200; ++i) bytes += char(i % 8);  // control bytes: opens as bytes
        const QString file = writeFile(dir_.filePath("bytes.bin"), bytes);
        Answers answers;
        TMainDialog w({"penwick", file, "/pp"});
        bool previewShown = false;
        // If a preview did open, it is rejected at once so the test cannot hang on it.
        w.PrintDialogShown = [&](QDialog* d) {
            previewShown = true;
            QTimer::singleShot(0, d, [d] { d->reject(); });
        };
        w.show();
        QVERIFY(QTest::qWaitFor([&] { return !answers.asked.isEmpty(); }, 5000));
        QVERIFY2(answers.asked[0].contains("bytes"), qPrintable(answers.asked[0]));
        QVERIFY(!previewShown);
        w.PrintDialogShown = nullptr;
    }

    void ppSwitchIsNotHandedToARunningCopy() {
        // This process is the running copy; a /pp start shows its own preview instead.
        TSingleInstance& instance = TSingleInstance::Instance();
        // This test process takes the single-instance role before any other copy starts.
        QVERIFY(instance.CheckSingleInstance({"penwick"}));
        QVERIFY(instance.IsRunningInstance());
        int handed = 0;
        // Each file handed over by another copy raises handed; the handler is connected before
        // StartDelivery.
        connect(&instance, &TSingleInstance::copyDataReceived, this, [&handed] { ++handed; });
        instance.StartDelivery();
        const QString file = writeFile(dir_.filePath("own.txt"), numberedLines(10));
        QProcess p;
        p.start(PENWICK_EXE, {"/pp", file});
        QVERIFY(p.waitForStarted());
        // A /pp copy that is still running after three seconds is showing its own preview, and
        // nothing has been handed over.
        QVERIFY(!p.waitForFinished(3000));  // still showing its preview
        QCOMPARE(handed, 0);
        p.kill();
        p.waitForFinished();
        // A plain start with a file is handed over, as before.
        QProcess plain;
        // A plain start hands the file to this process and then exits with code 0.
        plain.start(PENWICK_EXE, {file});
        QVERIFY(plain.waitForFinished(15000));
        QCOMPARE(plain.exitCode(), 0);
        QVERIFY(QTest::qWaitFor([&] { return handed > 0; }, 5000));
        // Gives up the role so later starts do not find this process as the running copy.
        instance.ReleaseSingleInstance();
    }

    // A left margin of 300 leaves no printable width on the page.
    void storedMarginsThatLeaveNoRoomStopPreviewAndPrint() {
        ApplicationOptions().Print().SetLeft(300);
        ApplicationOptions().Print().Save();  // the window reads the stored group
        TMainDialog w;
        w.show();
        w.OpenFileCommand(writeFile(dir_.filePath("narrow.txt"), "text\n"));
        bool previewShown = false;
        w.PrintDialogShown = [&](QDialog* d) {
            previewShown = true;
            QTimer::singleShot(0, d, [d] { d->reject(); });
        };
        int dialogs = 0;
        // Counts every print dialog. Zero means both commands stopped before opening one.
        SetPrintDialogHook([&](QDialog&) { ++dialogs; return int(QDialog::Rejected); });
        Answers answers;
        run(w, "actFilePrintPreview");
        run(w, "actFilePrint");
        QVERIFY(!previewShown);
        QCOMPARE(dialogs, 0);
        // One message each, from Print Preview and from Print.
        QCOMPARE(answers.asked.size(), 2);
        for (const QString& a : answers.asked) QVERIFY2(a.contains("printable width"), qPrintable(a));
        w.PrintDialogShown = nullptr;
    }

    void printThroughTheDialogWritesThePdfOrSaysWhy() {
        TMainDialog w;
        w.show();
        w.OpenFileCommand(writeFile(dir_.filePath("job.txt"), numberedLines(150)));
        const QString pdf = dir_.filePath("job.pdf");
        QString proposed;
        // Dialogs that are not a QPrintDialog are rejected. The proposed output name is recorded
        // before it is redirected into dir_.
        SetPrintDialogHook([&](QDialog& d) {
            auto* dialog = qobject_cast<QPrintDialog*>(&d);
            if (!dialog) return int(QDialog::Rejected);
            proposed = dialog->printer()->outputFileName();
            dialog->printer()->setOutputFileName(pdf);
            return int(QDialog::Accepted);
        });
        Answers answers;
        run(w, "actFilePrint");
        QVERIFY(answers.asked.isEmpty());
        // No printer here: the dialog comes with PDF output named after the page.
        QVERIFY2(proposed.endsWith("/job.pdf"), qPrintable(proposed));
        const QString info = pdfInfo(pdf);
        // 150 numbered lines at the default margins fill exactly three pages.
        QVERIFY2(info.contains(QRegularExpression("Pages:\\s+3\\b")), qPrintable(info));

        // An output that cannot be written is reported with its reason; nothing is left behind.
        const QString bad = dir_.filePath("no-such-folder/out.pdf");
        SetPrintDialogHook([&](QDialog& d) {
            qobject_cast<QPrintDialog*>(&d)->printer()->setOutputFileName(bad);
            return int(QDialog::Accepted);
        });
        run(w, "actFilePrint");
        // One message, naming the folder that does not exist, and no file is created.
        QCOMPARE(answers.asked.size(), 1);
        QVERIFY2(answers.asked[0].contains("no-such-folder"), qPrintable(answers.asked[0]));
        QVERIFY(!QFile::exists(bad));

        // Cancelled: nothing printed, nothing said.
        SetPrintDialogHook([](QDialog&) { return int(QDialog::Rejected); });
        run(w, "actFilePrint");
        // The count stays at one: a cancelled print shows no message.
        QCOMPARE(answers.asked.size(), 1);
    }

    void printerSetupKeepsThePaperForPdfOutput() {
        TMainDialog w;
        w.show();
        // No printer here: the paper dialog is the program's own.
        SetPrintDialogHook([](QDialog& d) {
            // Dialogs without the paper and orientation widgets are rejected, which leaves Letter
            // unstored and fails the checks below.
            auto* paper = d.findChild<QComboBox*>("cbPaper");
            auto* landscape = d.findChild<QRadioButton*>("rbLandscape");
            if (!paper || !landscape) return int(QDialog::Rejected);
            // The stored paper is shown first: none stored, the locale's (A4 or Letter).
            const QString shown = paper->currentText();
            // Any paper other than A4 or Letter shown first makes the hook reject, so the test
            // fails.
            if (shown != "A4" && shown != "Letter") return int(QDialog::Rejected);
            paper->setCurrentText("Letter");
            landscape->setChecked(true);
            return int(QDialog::Accepted);
        });
        run(w, "actPrintSetup");
        TPrintOptions stored;
        stored.Load();
        QCOMPARE(QString::fromStdString(stored.PaperSize()), QString("Letter"));
        // Orientation 1 is the landscape choice made in the hook.
        QCOMPARE(stored.Orientation(), 1);

        // The command-line PDF takes the same paper: Letter turned, 792 x 612 points.
        const QString file = writeFile(dir_.filePath("paper.txt"), "text\n");
        const QString pdf = dir_.filePath("paper.pdf");
        QProcess p;
        // A separate process started with --print-to-pdf reads the stored paper and orientation,
        // so it must find Letter turned.
        p.start(PENWICK_EXE, {"--print-to-pdf", pdf, file});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        const QString info = pdfInfo(pdf);
        QVERIFY2(info.contains(QRegularExpression("Page size:\\s+792 x 612")), qPrintable(info));

        // Cancelled: the stored paper stays.
        SetPrintDialogHook([](QDialog&) { return int(QDialog::Rejected); });
        run(w, "actPrintSetup");
        // The group is reloaded from the store, so the check sees what is stored after the cancel.
        stored.Load();
        QCOMPARE(QString::fromStdString(stored.PaperSize()), QString("Letter"));
    }
};

PENWICK_QTEST_MAIN(TestPrint)
#include "test_Print.moc"
