// The main window's search commands: Find, Replace, Find Next, Find Previous and the expression
// workbench, and the confirmation a replacement run asks for each match.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <memory>

#include "config/uApplicationOptions.h"
#include "documents/ui/uPageCollector.h"
#include "documents/ui/uHexEditor.h"
#include "documents/ui/uPageHex.h"
#include "documents/ui/uPageSource.h"
#include "documents/ui/uSearchMarks.h"
#include "mainwindow/ui/dlgMain.h"
#include "mainwindow/ui/dlgHexSearch.h"
#include "mainwindow/ui/dlgReplaceText.h"
#include "mainwindow/ui/dlgSearchRegular.h"
#include "widgets/uClipboard.h"

namespace penwick {

namespace {

// The first character typed into any text editor ends the clipboard proposal for good.
class TTypedKeyWatch : public QObject {
public:
    // The flag is owned by the caller; this watcher only ever clears it.
    TTypedKeyWatch(QObject* parent, bool* flag) : QObject(parent), flag_(flag) {}

protected:
    // Only printable key presses aimed at a QsciScintilla count. Keys with no text, or whose text
    // starts with a control character, leave the flag alone. It always returns false, so the key
    // still reaches the editor.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && *flag_ && qobject_cast<QsciScintilla*>(watched)) {
            const QString text = static_cast<QKeyEvent*>(event)->text();
            if (!text.isEmpty() && text.at(0).isPrint()) *flag_ = false;
        }
        return false;
    }

private:
    bool* flag_;
};

}  // namespace

void TMainDialog::bindSearchCommands() {
    auto& c = TPageCollector::Instance();
    // Parented to this window and installed on the whole application, so it sees key presses meant
    // for every editor and is deleted with the window.
    qApp->installEventFilter(new TTypedKeyWatch(this, &clipboardPrefill_));

    // Text pages call this for each match during a replacement run. The dialog shows the matched
    // text and is placed from the view, the match point and the line height. Yes, No and Yes to
    // All map to Replace, Skip and ReplaceAll; any other result, such as closing the dialog,
    // cancels the run.
    TPageSource::ConfirmReplace = [this](const TReplaceQuestion& q) {
        TDialogConfirmReplace dialog(q.Matched, this);
        // adjustSize runs first so that the frame size passed to Placement is the dialog's final
        // size.
        dialog.adjustSize();
        dialog.move(TDialogConfirmReplace::Placement(q.View, q.Match, q.LineHeight, dialog.frameGeometry().size()));
        switch (dialog.exec()) {
        case TDialogConfirmReplace::mrYes: return TReplaceAction::Replace;
        case TDialogConfirmReplace::mrNo: return TReplaceAction::Skip;
        case TDialogConfirmReplace::mrYesToAll: return TReplaceAction::ReplaceAll;
        default: return TReplaceAction::Cancel;
        }
    };

    // For byte pages the dialog shows the stored search text, not the matched bytes. The byte at
    // the match offset gives a cell rectangle, and the cell and the viewport are mapped to global
    // coordinates, so Placement gets the same kind of input as it does for text pages.
    TPageHex::ConfirmReplace = [this](TPageHex* page, std::int64_t at) {
        TDialogConfirmReplace dialog(QString::fromStdString(ApplicationOptions().Search().Text()), this);
        dialog.adjustSize();
        THexEditor* hex = page->Editor();
        const QRect cell = hex->ByteRect(at);
        const QRect view(hex->viewport()->mapToGlobal(QPoint(0, 0)), hex->viewport()->size());
        dialog.move(TDialogConfirmReplace::Placement(view, hex->viewport()->mapToGlobal(cell.topLeft()), cell.height(),
                                                     dialog.frameGeometry().size()));
        switch (dialog.exec()) {
        case TDialogConfirmReplace::mrYes: return TPageHex::TReplaceAnswer::Yes;
        case TDialogConfirmReplace::mrNo: return TPageHex::TReplaceAnswer::No;
        case TDialogConfirmReplace::mrYesToAll: return TPageHex::TReplaceAnswer::All;
        default: return TPageHex::TReplaceAnswer::Cancel;
        }
    };

    // Find works on text and byte pages. Replace on a byte page also needs the page to be
    // writable.
    bind("actEditFind", [this] { RunSearchDialog(false); }, [&c] { return c.ActiveTextPage() || c.ActiveHexPage(); });
    bind("actEditReplace", [this] { RunSearchDialog(true); }, [&c] {
        return c.ActiveTextPage() || (c.ActiveHexPage() && !c.ActiveHexPage()->IsReadOnly());
    });
    bind(
        "actEditFindNext",
        [&c, this] {
            // A byte page keeps the search text: its selection is bytes, not the text searched.
            if (TPageHex* hex = c.ActiveHexPage()) {
                // Byte pages never carry a remembered Replace All into Find Next.
                bool all = false;
                hex->FindReplace(false, false, all);
                return;
            }
            TPageSource* page = c.ActiveTextPage();
            if (!page) return;
            TSearchOptions& o = ApplicationOptions().Search();
            // A selection overwrites the stored search text before the search. That is why the
            // enabler below also accepts an empty search text while something is selected.
            if (page->HasSelection()) o.SetText(page->GetSelectedText().toStdString());
            // Starts from the last dialog's Replace All choice. FindReplace gets a local copy by
            // reference, so any change it makes is not kept.
            bool all = replaceAllChosen_;
            page->FindReplace(false, false, all);
        },
        [&c] {
            if (c.ActiveHexPage()) return !ApplicationOptions().Search().Text().empty();
            TPageSource* page = c.ActiveTextPage();
            return page && (!ApplicationOptions().Search().Text().empty() || page->HasSelection());
        });
    bind(
        "actEditFindPrev",
        [&c, this] {
            // Find Previous never takes the selection as its search text, so it needs stored
            // search text on every kind of page.
            bool all = replaceAllChosen_;
            if (TPageHex* hex = c.ActiveHexPage()) {
                all = false;
                hex->FindReplace(false, true, all);
                return;
            }
            TPageSource* page = c.ActiveTextPage();
            if (!page) return;
            page->FindReplace(false, true, all);
        },
        [&c] { return (c.ActiveTextPage() || c.ActiveHexPage()) && !ApplicationOptions().Search().Text().empty(); });
    bind("actEditRegExpr", [this] {
        TDialogSearchRegular dialog(this);
        dialog.exec();
    });
}

// Works on the active byte page and stops when there is none or Replace is asked on a read-only
// page. Only OK, or Replace All in the replace dialog, stores the dialog into the options and
// searches. Find searches once in the stored direction. Replace starts a run and calls FindReplace
// forward until it returns false.
void TMainDialog::runHexSearchDialog(bool replace) {
    TPageHex* page = TPageCollector::Instance().ActiveHexPage();
    if (!page || (replace && page->IsReadOnly())) return;
    TSearchOptions& o = ApplicationOptions().Search();
    std::unique_ptr<TDialogSearchText> dialog;
    // Taken from the concrete dialog before it is held through the base pointer.
    QCheckBox* hexBox = nullptr;
    if (replace) {
        auto* d = new TDialogHexTextReplace(this);
        hexBox = d->cbHexBytes;
        dialog.reset(d);
    } else {
        auto* d = new TDialogHexTextSearch(this);
        hexBox = d->cbHexBytes;
        dialog.reset(d);
    }
    dialog->LoadFrom(o);
    hexBox->setChecked(TPageHex::SearchHex);
    // When the loaded options leave the search box empty, the first history entry is shown
    // instead.
    if (dialog->cbSearchText->currentText().isEmpty() && dialog->cbSearchText->count() > 0)
        dialog->cbSearchText->setEditText(dialog->cbSearchText->itemText(0));
    // Optional callback that gets the dialog just before it runs modally.
    if (SearchDialogShown) SearchDialogShown(dialog.get());
    const int result = dialog->exec();
    if (result == mrOk || (replace && result == mrReplaceAll)) {
        dialog->StoreTo(o);
        // Search and replace share the one hex-bytes choice taken from the checkbox.
        TPageHex::SearchHex = TPageHex::ReplaceHex = hexBox->isChecked();
        dialog.reset();
        if (!o.Text().empty()) {
            // True only when the dialog ended with Replace All. Every loop call gets the same
            // variable, so each match sees whatever value the previous call left.
            bool all = replace && result == mrReplaceAll;
            if (!replace) {
                page->FindReplace(false, o.Backwards(), all);
            } else {
                page->BeginReplaceRun();
                while (page->FindReplace(true, false, all)) {
                }
            }
        }
    }
    // Runs on every path that reached the dialog. On cancel nothing was stored, so the options are
    // saved as they were loaded.
    o.Save();
}

// A byte page goes to the byte dialog. Otherwise the page is the active text page, and nothing
// happens without one.
void TMainDialog::RunSearchDialog(bool replace) {
    if (TPageCollector::Instance().ActiveHexPage()) {
        runHexSearchDialog(replace);
        return;
    }
    TPageSource* page = TPageCollector::Instance().ActiveTextPage();
    if (!page) return;
    TSearchOptions& o = ApplicationOptions().Search();
    std::unique_ptr<TDialogSearchText> dialog(replace ? new TDialogReplaceText(this) : new TDialogSearchText(this));
    dialog->LoadFrom(o);
    const QString selected = page->HasSelection() ? page->GetSelectedText() : QString();
    // With TextAtCaret, the search text is taken before the dialog opens. It is the selection when
    // that fits on one line, otherwise the word at the caret. For example, a selection "a\nb"
    // falls back to the caret word.
    if (o.TextAtCaret()) {
        // Kept for Find Next even when the dialog is cancelled; the box shows what it showed.
        const bool oneLine = page->HasSelection() && !selected.contains('\r') && !selected.contains('\n');
        o.SetText((oneLine ? selected : page->WordAtCaret()).toStdString());
    }
    // The clipboard is read only while the proposal is still on and nothing is selected; otherwise
    // an empty string is passed.
    dialog->Prefill(clipboardPrefill_, page->HasSelection(), selected,
                    clipboardPrefill_ && !page->HasSelection() ? GetClipboardUnicode() : QString());
    // While the dialog is open the view marks what its search text finds, as it is typed.
    TSearchMarks* marks = page->SearchMarks();
    TDialogSearchText* d = dialog.get();
    // Without a marks object the view gets no live marks. The connections use the dialog as their
    // context, so they end when the dialog is destroyed.
    auto markTyped = [marks, d] {
        if (!marks) return;
        marks->Show({d->cbSearchText->currentText().toStdString(), d->cbSearchRegular->isChecked(),
                     d->cbSearchCaseSensitive->isChecked(), d->cbSearchWholeWords->isChecked()});
    };
    connect(d->cbSearchText, &QComboBox::editTextChanged, d, markTyped);
    for (QCheckBox* box : {d->cbSearchRegular, d->cbSearchCaseSensitive, d->cbSearchWholeWords})
        connect(box, &QCheckBox::toggled, d, markTyped);
    // Marks the prefilled text once before any typing.
    markTyped();
    if (SearchDialogShown) SearchDialogShown(dialog.get());
    const int result = dialog->exec();
    // The typed-text marks stay only when the dialog ended with OK or Replace All.
    if (marks && result != mrOk && result != mrReplaceAll) marks->Clear();
    if (result == mrOk || (replace && result == mrReplaceAll)) {
        // Kept for later Find Next and Find Previous. Any accepted dialog also ends the clipboard
        // proposal.
        replaceAllChosen_ = result == mrReplaceAll;
        clipboardPrefill_ = false;
        dialog->StoreTo(o);
        dialog.reset();
        if (!o.Text().empty()) {
            bool all = replaceAllChosen_;
            page->FindReplace(replace, o.Backwards(), all);
            // Once the first search has run, later searches are marked to start from the caret.
            o.SetFromCaret(true);
        }
    }
    o.Save();
}

}  // namespace penwick
