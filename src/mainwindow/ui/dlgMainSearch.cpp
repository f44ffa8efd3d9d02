// The main window's search commands: Find, Replace, Find Next, Find Previous and the expression
// workbench, and the confirmation a replacement run asks for each match.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <memory>

#include "config/uApplicationOptions.h"
#include "documents/ui/uPageCollector.h"
#include "documents/ui/uPageSource.h"
#include "documents/ui/uSearchMarks.h"
#include "mainwindow/ui/dlgMain.h"
#include "mainwindow/ui/dlgReplaceText.h"
#include "mainwindow/ui/dlgSearchRegular.h"
#include "widgets/uClipboard.h"

namespace penwick {

namespace {

// The first character typed into any text editor ends the clipboard proposal for good.
class TTypedKeyWatch : public QObject {
public:
    TTypedKeyWatch(QObject* parent, bool* flag) : QObject(parent), flag_(flag) {}

protected:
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
    qApp->installEventFilter(new TTypedKeyWatch(this, &clipboardPrefill_));

    TPageSource::ConfirmReplace = [this](const TReplaceQuestion& q) {
        TDialogConfirmReplace dialog(q.Matched, this);
        dialog.adjustSize();
        dialog.move(TDialogConfirmReplace::Placement(q.View, q.Match, q.LineHeight, dialog.frameGeometry().size()));
        switch (dialog.exec()) {
        case TDialogConfirmReplace::mrYes: return TReplaceAction::Replace;
        case TDialogConfirmReplace::mrNo: return TReplaceAction::Skip;
        case TDialogConfirmReplace::mrYesToAll: return TReplaceAction::ReplaceAll;
        default: return TReplaceAction::Cancel;
        }
    };

    // Byte pages get their own search dialogs; until then the commands are off there.
    bind("actEditFind", [this] { RunSearchDialog(false); }, [&c] { return c.ActiveTextPage() != nullptr; });
    bind("actEditReplace", [this] { RunSearchDialog(true); }, [&c] { return c.ActiveTextPage() != nullptr; });
    bind(
        "actEditFindNext",
        [&c, this] {
            TPageSource* page = c.ActiveTextPage();
            if (!page) return;
            TSearchOptions& o = ApplicationOptions().Search();
            if (page->HasSelection()) o.SetText(page->GetSelectedText().toStdString());
            bool all = replaceAllChosen_;
            page->FindReplace(false, false, all);
        },
        [&c] {
            TPageSource* page = c.ActiveTextPage();
            return page && (!ApplicationOptions().Search().Text().empty() || page->HasSelection());
        });
    bind(
        "actEditFindPrev",
        [&c, this] {
            TPageSource* page = c.ActiveTextPage();
            if (!page) return;
            bool all = replaceAllChosen_;
            page->FindReplace(false, true, all);
        },
        [&c] { return c.ActiveTextPage() && !ApplicationOptions().Search().Text().empty(); });
    bind("actEditRegExpr", [this] {
        TDialogSearchRegular dialog(this);
        dialog.exec();
    });
}

void TMainDialog::RunSearchDialog(bool replace) {
    TPageSource* page = TPageCollector::Instance().ActiveTextPage();
    if (!page) return;
    TSearchOptions& o = ApplicationOptions().Search();
    std::unique_ptr<TDialogSearchText> dialog(replace ? new TDialogReplaceText(this) : new TDialogSearchText(this));
    dialog->LoadFrom(o);
    const QString selected = page->HasSelection() ? page->GetSelectedText() : QString();
    if (o.TextAtCaret()) {
        // Kept for Find Next even when the dialog is cancelled; the box shows what it showed.
        const bool oneLine = page->HasSelection() && !selected.contains('\r') && !selected.contains('\n');
        o.SetText((oneLine ? selected : page->WordAtCaret()).toStdString());
    }
    dialog->Prefill(clipboardPrefill_, page->HasSelection(), selected,
                    clipboardPrefill_ && !page->HasSelection() ? GetClipboardUnicode() : QString());
    // While the dialog is open the view marks what its search text finds, as it is typed.
    TSearchMarks* marks = page->SearchMarks();
    TDialogSearchText* d = dialog.get();
    auto markTyped = [marks, d] {
        if (!marks) return;
        marks->Show({d->cbSearchText->currentText().toStdString(), d->cbSearchRegular->isChecked(),
                     d->cbSearchCaseSensitive->isChecked(), d->cbSearchWholeWords->isChecked()});
    };
    connect(d->cbSearchText, &QComboBox::editTextChanged, d, markTyped);
    for (QCheckBox* box : {d->cbSearchRegular, d->cbSearchCaseSensitive, d->cbSearchWholeWords})
        connect(box, &QCheckBox::toggled, d, markTyped);
    markTyped();
    if (SearchDialogShown) SearchDialogShown(dialog.get());
    const int result = dialog->exec();
    if (marks && result != mrOk && result != mrReplaceAll) marks->Clear();
    if (result == mrOk || (replace && result == mrReplaceAll)) {
        replaceAllChosen_ = result == mrReplaceAll;
        clipboardPrefill_ = false;
        dialog->StoreTo(o);
        dialog.reset();
        if (!o.Text().empty()) {
            bool all = replaceAllChosen_;
            page->FindReplace(replace, o.Backwards(), all);
            o.SetFromCaret(true);
        }
    }
    o.Save();
}

}  // namespace penwick
