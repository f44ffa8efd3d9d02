/*
 * Checks the dialog frame that the program's OK/Cancel and Close dialogs build on. It covers which
 * key or button ends a modal run and with what result, how titles are derived from command and
 * menu texts, that open dialogs relabel themselves when the language changes, and the frame's
 * fixed pixel layout. Each modal check goes through execWith, which queues its action to run once
 * the dialog is up and then ends a still-open dialog with -1. An expected result of -1 therefore
 * means the action itself ended nothing. TSampleDialog counts its ApplyTexts calls, so the
 * language test can see how often the frame asked for new texts.
 */
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "QtTestMain.h"
#include "base/uPaths.h"
#include "config/uLanguage.h"
#include "config/ui/uLanguageUi.h"
#include "mainwindow/ui/dlgClose.h"
#include "mainwindow/ui/dlgOkCancel.h"

using namespace penwick;

namespace {

// Runs the dialog modally and, once it is up, does `act` to it; returns the modal result.
int execWith(QDialog& dialog, const std::function<void()>& act) {
    // A zero-delay single shot fires only after exec has started its own event loop, so act runs
    // against the modal dialog and not before it opens. Because the timer is parented to the
    // dialog, it is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, &dialog, [&] {
        // Waits until the window system has actually shown the dialog, so that the key clicks in
        // act reach a mapped window.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        act();
        // A dialog the action did not close is closed here, so the test cannot hang.
        if (dialog.isVisible()) dialog.done(-1);
    });
    // exec blocks until done, accept or reject is called and returns that code, e.g. mrCancel
    // after Escape or -1 from the fallback above.
    return dialog.exec();
}

// A dialog as the program's own dialogs are written: its texts come from the table and are set
// again after a language change.
class TSampleDialog : public TDialogOkCancel {
public:
    // Fills the header from two table entries and puts one label and one line edit into the main
    // panel. It calls ApplyTexts once at the end so the label has a text before any language
    // change happens.
    explicit TSampleDialog(QWidget* parent = nullptr) : TDialogOkCancel(parent) {
        setObjectName("TSampleDialog");
        SetHeaderTexts(44, 295);
        // The tests find this label by its object name through findChild, not through the member.
        cbOption = new QLabel(pMain);
        cbOption->setObjectName("cbOption");
        cbOption->setGeometry(16, 16, 300, 20);
        edText = new QLineEdit(pMain);
        edText->setObjectName("edText");
        edText->setGeometry(16, 44, 300, 22);
        ApplyTexts();
    }
    // The frame calls this override when the language changes; languageChangeRelabelsOpenDialogs
    // checks that one successful load adds exactly one call. The base call comes first so the
    // header and the buttons are relabelled as well as the label.
    void ApplyTexts() override {
        TDialogOkCancel::ApplyTexts();
        ++applied;
        cbOption->setText(TLanguage::Text(281));
    }
    QLabel* cbOption;
    QLineEdit* edText;
    // Already 1 right after construction, because the constructor makes the first ApplyTexts call
    // itself.
    int applied = 0;
};

// Builds the path of a language file under the shipped data folder's language folder, e.g.
// ".../language/German.lng".
QString shippedLanguage(const char* file) {
    return QString::fromStdString(ShippedDataFolder()) + "language/" + file;
}

}  // namespace

class TestDialogFrame : public QObject {
    Q_OBJECT
private slots:
    // Every test starts from the built-in language, so a language that an earlier test loaded
    // (German, below) cannot change the English texts the next test expects.
    void init() { QVERIFY(LoadBuiltInLanguage()); }

    // Three rows, each putting a different focusable text box into the main panel. None of them
    // may swallow the Escape key.
    void escapeWhileTypingCancels_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("line edit") << "line";
        QTest::newRow("editable combo box") << "combo";
        QTest::newRow("read-only multi-line box") << "log";
    }
    // Types half a word and then Escape. The dialog must end with mrCancel and Cancel's clicked
    // signal must fire exactly once, which shows that Escape went through the button and not
    // through a bare reject.
    void escapeWhileTypingCancels() {
        QFETCH(QString, kind);
        TDialogOkCancel dialog;
        QWidget* box = nullptr;
        if (kind == "line") {
            box = new QLineEdit(dialog.MainPanel());
        } else if (kind == "combo") {
            auto* combo = new QComboBox(dialog.MainPanel());
            combo->setEditable(true);
            box = combo;
        } else {
            // Even a read-only box takes focus and receives the keys, so it is a case of its own
            // for Escape.
            auto* log = new QPlainTextEdit(dialog.MainPanel());
            log->setReadOnly(true);
            log->setPlainText("line one\nline two");
            box = log;
        }
        box->setGeometry(16, 16, 300, 60);
        auto* cancel = dialog.findChild<QPushButton*>("btnCancel");
        QVERIFY(cancel);
        QSignalSpy clicked(cancel, &QPushButton::clicked);
        const int result = execWith(dialog, [&] {
            box->setFocus();
            QTest::keyClicks(box, "half a wor");
            QTest::keyClick(box, Qt::Key_Escape);
        });
        QCOMPARE(result, int(mrCancel));
        QCOMPARE(clicked.count(), 1);
    }

    // The first Escape must only close the open list and leave the dialog up with no Cancel click.
    // Only the second Escape, sent to the combo itself, cancels the dialog.
    void escapeClosesAnOpenDropDownFirst() {
        TDialogOkCancel dialog;
        auto* combo = new QComboBox(dialog.MainPanel());
        combo->addItems({"one", "two"});
        combo->setGeometry(16, 16, 200, 24);
        QSignalSpy clicked(dialog.findChild<QPushButton*>("btnCancel"), &QPushButton::clicked);
        const int result = execWith(dialog, [&] {
            combo->setFocus();
            combo->showPopup();
            // The drop-down list lives in its own top-level window, and that window's visibility
            // is what tells whether the list is open.
            QWidget* popup = combo->view()->window();
            // QTRY_VERIFY keeps processing events while it polls, because the popup opens and
            // closes asynchronously.
            QTRY_VERIFY(popup->isVisible());
            QTest::keyClick(combo->view(), Qt::Key_Escape);
            QTRY_VERIFY(!popup->isVisible());
            QCOMPARE(clicked.count(), 0);
            QVERIFY(dialog.isVisible());
            QTest::keyClick(combo, Qt::Key_Escape);
        });
        QCOMPARE(result, int(mrCancel));
        QCOMPARE(clicked.count(), 1);
    }

    // Runs one dialog three times. Return in a line edit gives mrOk because OK is the default
    // button, closing the window gives mrCancel, and clicking OK gives mrOk.
    void enterConfirmsAndWindowCloseCancels() {
        TDialogOkCancel dialog;
        auto* edit = new QLineEdit(dialog.MainPanel());
        QCOMPARE(execWith(dialog, [&] {
                     edit->setFocus();
                     QTest::keyClicks(edit, "text");
                     QTest::keyClick(edit, Qt::Key_Return);
                 }),
                 int(mrOk));
        QCOMPARE(execWith(dialog, [&] { dialog.close(); }), int(mrCancel));
        QCOMPARE(execWith(dialog, [&] { dialog.findChild<QPushButton*>("btnOK")->click(); }), int(mrOk));
    }

    // The Close dialog has a single default button labelled Close. Escape, Return and a click on
    // it all end the run with mrCancel, never with mrOk.
    void escapeAndCloseButtonCloseTheCloseDialog() {
        TDialogClose dialog;
        auto* close = dialog.findChild<QPushButton*>("btnClose");
        QVERIFY(close);
        QCOMPARE(close->text(), QString("Close"));
        QVERIFY(close->isDefault());
        QCOMPARE(execWith(dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); }), int(mrCancel));
        QCOMPARE(execWith(dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Return); }), int(mrCancel));
        QCOMPARE(execWith(dialog, [&] { close->click(); }), int(mrCancel));
    }

    void escapeInAnotherWindowIsNotOurs() {
        // A second window (a message box over the dialog, say) keeps its own Escape.
        TDialogOkCancel dialog;
        // A separate top-level window, not a child of the dialog, so its key events are not the
        // dialog's.
        QLineEdit other;
        QSignalSpy clicked(dialog.findChild<QPushButton*>("btnCancel"), &QPushButton::clicked);
        const int result = execWith(dialog, [&] {
            other.show();
            QTest::keyClick(&other, Qt::Key_Escape);
            QCOMPARE(clicked.count(), 0);
            QVERIFY(dialog.isVisible());
            other.hide();
        });
        // Only execWith's fallback done(-1) ended the run, which shows that the Escape in the
        // other window neither cancelled nor closed the dialog.
        QCOMPARE(result, -1);
    }

    // Checks the header texts set in TSampleDialog's constructor and the static title rules. A
    // command text loses its trailing "...", a menu caption loses its "&" marker, and
    // WindowCaption puts the program name and " - " before the title.
    void captionRule() {
        TSampleDialog dialog;
        QCOMPARE(dialog.windowTitle(), QString("Vantrell Penwick - Sort Selection"));
        QCOMPARE(dialog.findChild<QLabel*>("lCaption")->text(), QString("Sort Selection"));
        QCOMPARE(dialog.findChild<QLabel*>("lInfo")->text(), QString("Sorts the selected lines alphabetically."));

        struct Case {
            const char* text;
            TTitleSource source;
            const char* title;
        } cases[] = {
            {"Sort Selection...", TTitleSource::Command, "Sort Selection"},
            {"Go to Line Number...", TTitleSource::Command, "Go to Line Number"},
            {"&Window", TTitleSource::MenuCaption, "Window"},
            {"Tile &Horizontal", TTitleSource::MenuCaption, "Tile Horizontal"},
        };
        for (const auto& c : cases)
            QCOMPARE(TDialogSimple::TitleFromText(c.text, c.source), QString(c.title));
        QCOMPARE(TDialogSimple::WindowCaption("Statistics"), QString("Vantrell Penwick - Statistics"));
    }

    // Two open dialogs of different kinds. One German load must relabel both in place: the window
    // title, the header, the sample's label and the Close button.
    void languageChangeRelabelsOpenDialogs() {
        TSampleDialog okCancel;
        TDialogClose close;
        // Gives the Close dialog two other table entries; in German its caption is then expected
        // to read "Statistik".
        close.SetHeaderTexts(354, 283);
        okCancel.show();
        close.show();
        QVERIFY(QTest::qWaitForWindowExposed(&okCancel));
        QCOMPARE(okCancel.findChild<QLabel*>("cbOption")->text(), QString("&Ascending"));
        const int before = okCancel.applied;

        QVERIFY(LoadLanguageFile(shippedLanguage("German.lng").toStdString()));
        QCOMPARE(okCancel.applied, before + 1);
        QCOMPARE(okCancel.windowTitle(), QString("Vantrell Penwick - Auswahl sortieren"));
        QCOMPARE(okCancel.findChild<QLabel*>("lCaption")->text(), QString("Auswahl sortieren"));
        QCOMPARE(okCancel.findChild<QLabel*>("cbOption")->text(), QString("&Aufsteigend"));
        QCOMPARE(close.findChild<QPushButton*>("btnClose")->text(), QString::fromUtf8("Schließen"));
        QCOMPARE(close.findChild<QLabel*>("lCaption")->text(), QString("Statistik"));

        // Through the settings' path, by the upper-case name of the list.
        const QString english = TLanguage::Instance().ChangeLanguage(
            QString::fromStdString(ShippedDataFolder()), "ENGLISH");
        // ChangeLanguage takes the list name in upper case and returns the path of the file it
        // loaded, here the lower-case english.lng in the language folder.
        QVERIFY(english.endsWith("language/english.lng"));
        QCOMPARE(okCancel.findChild<QLabel*>("lCaption")->text(), QString("Sort Selection"));
        QCOMPARE(close.findChild<QPushButton*>("btnClose")->text(), QString("Close"));

        // A rejected file changes nothing and tells nobody.
        const int now = okCancel.applied;
        // No file matches the name NONE, so the return is empty. The unchanged applied count shows
        // that no relabel went out to open dialogs.
        QVERIFY(TLanguage::Instance().ChangeLanguage(QString::fromStdString(ShippedDataFolder()), "NONE").isEmpty());
        QCOMPARE(okCancel.applied, now);
    }

    // Shows the sample dialog over a 900x640 main window and checks the frame's pixel layout. The
    // dialog is 423x300, the header 67 pixels high and the footer 39, with the main panel filling
    // the 194 pixels between them.
    void frameLayout() {
        QMainWindow main;
        main.setGeometry(100, 80, 900, 640);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        TSampleDialog dialog(&main);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        for (const char* name : {"pHeader", "Image1", "lCaption", "lInfo", "pMain", "bvlBottom", "pFooter",
                                 "btnOK", "btnCancel"})
            QVERIFY2(dialog.findChild<QWidget*>(name), name);
        auto* header = dialog.findChild<QWidget*>("pHeader");
        auto* footer = dialog.findChild<QWidget*>("pFooter");
        auto* mainPanel = dialog.findChild<QWidget*>("pMain");
        auto* ok = dialog.findChild<QPushButton*>("btnOK");
        auto* cancel = dialog.findChild<QPushButton*>("btnCancel");

        QCOMPARE(dialog.size(), QSize(423, 300));
        // Equal minimum and maximum sizes mean the frame is fixed-size by default.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        QCOMPARE(header->geometry(), QRect(0, 0, 423, 67));
        QCOMPARE(footer->geometry(), QRect(0, 300 - 39, 423, 39));
        QCOMPARE(mainPanel->geometry(), QRect(0, 67, 423, 300 - 67 - 39));
        QCOMPARE(dialog.findChild<QWidget*>("Image1")->geometry(), QRect(15, 8, 48, 48));
        QCOMPARE(dialog.findChild<QWidget*>("lCaption")->pos(), QPoint(74, 9));
        QVERIFY(dialog.findChild<QWidget*>("lCaption")->font().bold());
        QVERIFY(dialog.findChild<QWidget*>("lInfo")->y() >= 24);
        QVERIFY(!dialog.findChild<QLabel*>("Image1")->pixmap().isNull());
        // The bevel is a 2-pixel line along the bottom of the main panel, inset 10 pixels on each
        // side, so its width is 403.
        QCOMPARE(dialog.findChild<QWidget*>("bvlBottom")->geometry(),
                 QRect(10, mainPanel->height() - 2, 423 - 20, 2));

        QCOMPARE(ok->size(), QSize(74, 23));
        QCOMPARE(cancel->size(), QSize(74, 23));
        QCOMPARE(ok->y(), 8);
        QCOMPARE(cancel->y(), 8);
        // right() is the button's last pixel column, so right()+1 is the first column after it.
        // Worked numbers: Cancel ends at 413 and starts at 339, and OK, 6 pixels to its left,
        // spans 259 to 332.
        QCOMPARE(ok->geometry().right() + 1 + 6, cancel->x());
        QCOMPARE(cancel->geometry().right() + 1, 423 - 10);
        QVERIFY(ok->isDefault());

        // Centred on the main window.
        const QPoint offset = dialog.geometry().center() - main.geometry().center();
        // Allows up to 2 pixels of combined error, for halving odd sizes to whole pixels.
        QVERIFY2(offset.manhattanLength() <= 2, qPrintable(QString("off by %1,%2").arg(offset.x()).arg(offset.y())));

        // SetResizable(true) lifts the maximum size, and false fixes it again. SetClientSize then
        // makes 500x360 both the size and the fixed limits.
        dialog.SetResizable(true);
        QVERIFY(dialog.maximumWidth() > dialog.minimumWidth());
        dialog.SetResizable(false);
        dialog.SetClientSize(500, 360);
        QCOMPARE(dialog.size(), QSize(500, 360));
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    }

    // A long Cancel caption must widen the button past its 74 pixels once the dialog is shown,
    // while its height stays 23.
    void wideTranslationsWidenButtonsOnly() {
        TDialogOkCancel dialog;
        auto* cancel = dialog.findChild<QPushButton*>("btnCancel");
        cancel->setText("A much longer caption than fits");
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(cancel->width() > 74);
        QCOMPARE(cancel->height(), 23);
    }

    // With PENWICK_SHOT_DIR set, saves pictures of the frames for a person to look at.
    void pictures() {
        const QString dir = qEnvironmentVariable("PENWICK_SHOT_DIR");
        if (dir.isEmpty()) QSKIP("PENWICK_SHOT_DIR is not set");
        // For each shipped language, shows both dialog kinds in turn and saves a grab named
        // objectName-language.png, e.g. TSampleDialog-German.png. section('.', 0, 0) cuts the
        // language file name at its first dot.
        for (const char* lang : {"english.lng", "German.lng"}) {
            QVERIFY(LoadLanguageFile(shippedLanguage(lang).toStdString()));
            TSampleDialog okCancel;
            okCancel.edText->setText("some text");
            TDialogClose close;
            close.SetHeaderTexts(20, 283);
            for (QDialog* d : {static_cast<QDialog*>(&okCancel), static_cast<QDialog*>(&close)}) {
                d->show();
                QVERIFY(QTest::qWaitForWindowExposed(d));
                const QString file = QString("%1/%2-%3.png").arg(dir, d->objectName(), QString(lang).section('.', 0, 0));
                QVERIFY(d->grab().save(file));
                d->hide();
            }
        }
    }
};

PENWICK_QTEST_MAIN(TestDialogFrame)
#include "test_DialogFrame.moc"
