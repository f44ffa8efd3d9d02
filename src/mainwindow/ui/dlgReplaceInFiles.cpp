/*
 * Extends the Search in Files dialog with a replacement combo box in grid row 1, which the base
 * leaves free. It carries that text and its history through loading, storing and the job choices.
 */
#include "mainwindow/ui/dlgReplaceInFiles.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include "config/uSearchOptions.h"
#include "config/ui/uLanguageUi.h"
#include "mainwindow/ui/dlgSearchText.h"
#include "search/uTextSearch.h"

namespace penwick {

TDialogReplaceInFiles::TDialogReplaceInFiles(QWidget* parent) : TDialogSearchInFiles(parent) {
    setObjectName("DialogReplaceInFiles");
    lblReplaceText = new QLabel("&Replace with:", pMain);
    cbReplaceText = CreateHistoryBox(pMain, "cbReplaceText");
    lblReplaceText->setBuddy(cbReplaceText);
    grid_->addWidget(lblReplaceText, 1, 0);
    grid_->addWidget(cbReplaceText, 1, 1, 1, 2);
    // Tab order goes from the find box straight to the replacement box, although the replacement
    // box is created after the base's later widgets.
    setTabOrder(cboFindText, cbReplaceText);
    SetClientSize(460, 500);
    SetHeaderTexts(397, 398);  // "Replace In Files", "Replace the specified text in the files."
    TDialogReplaceInFiles::ApplyTexts();
}

void TDialogReplaceInFiles::ApplyTexts() {
    TDialogSearchInFiles::ApplyTexts();
    // With no language loaded, the built-in English label stays.
    if (TLanguage::IsEmpty()) return;
    lblReplaceText->setText(TLanguage::Text(239));
}

void TDialogReplaceInFiles::LoadFrom(const TSearchOptions& o) {
    TDialogSearchInFiles::LoadFrom(o);
    SetHistoryEntries(cbReplaceText, o.ReplaceTextHistory());
    cbReplaceText->setEditText(QString::fromStdString(o.ReplaceText()));
}

void TDialogReplaceInFiles::StoreTo(TSearchOptions& o) const {
    TDialogSearchInFiles::StoreTo(o);
    o.SetReplaceText(cbReplaceText->currentText().toStdString());
    o.SetReplaceTextHistory(HistoryEntries(cbReplaceText));
}

TSearchJobChoices TDialogReplaceInFiles::choices() const {
    TSearchJobChoices c = TDialogSearchInFiles::choices();
    // Setting Replace turns the written job into one that rewrites files; the base choices fill in
    // everything else.
    c.Replace = true;
    c.ReplaceText = cbReplaceText->currentText().toStdString();
    return c;
}

}  // namespace penwick
