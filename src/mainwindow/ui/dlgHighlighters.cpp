/*
 * Shows a check list of the highlighter languages by their start-up names, where an item's row
 * number is the language's number. On OK, the unchecked row numbers are saved as the hidden
 * languages, both in the general options and directly in the registry. A function-local list holds
 * the hidden numbers for the rest of the run, so reopening the dialog shows the last choice.
 */
#include "mainwindow/ui/dlgHighlighters.h"

#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "widgets/uAppMessageBox.h"
#include "config/uApplicationOptions.h"
#include "config/ui/uLanguageUi.h"
#include "config/uRegistryEx.h"
#include "documents/ui/dmHL.h"

namespace penwick {

namespace {

std::vector<int>& remembered() {
    // This is filled from the highlighter table only on the first call. After that, only accept
    // changes it.
    static std::vector<int> numbers = TdmHighlighters::Instance().Table().HiddenNumbers();
    return numbers;
}

}  // namespace

const std::vector<int>& TDialogHighlighters::HiddenNumbers() { return remembered(); }

TDialogHighlighters::TDialogHighlighters(QWidget* parent) : TDialogOkCancel(parent) {
    setObjectName("TDialogHighlighters");
    clbHighlighters = new QListWidget(pMain);
    clbHighlighters->setObjectName("clbHighlighters");
    auto* layout = new QVBoxLayout(pMain);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(clbHighlighters);
    const std::vector<int>& hidden = remembered();
    const auto& names = TdmHighlighters::Instance().Table().StartupNames();
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
        auto* item = new QListWidgetItem(QString::fromStdString(names[static_cast<std::size_t>(i)]), clbHighlighters);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // A row is unchecked when its number is in the remembered hidden list.
        item->setCheckState(std::count(hidden.begin(), hidden.end(), i) ? Qt::Unchecked : Qt::Checked);
    }
    SetHeaderTexts(112, 285, TTitleSource::Command);
    ApplyTexts();
}

void TDialogHighlighters::ApplyTexts() {
    TDialogOkCancel::ApplyTexts();
    // The window names the menu the command lives in, the header the command itself.
    const QString menu = TLanguage::Text(TTextId::ColorScheme);
    setWindowTitle(WindowCaption(TitleFromText(menu, TTitleSource::MenuCaption)));
}

void TDialogHighlighters::accept() {
    // The rows are visited in order, so the numbers come out ascending. For example, unchecking
    // rows 3 and 5 gives {3, 5}.
    std::vector<int> numbers;
    for (int i = 0; i < clbHighlighters->count(); ++i)
        if (clbHighlighters->item(i)->checkState() != Qt::Checked) numbers.push_back(i);
    // The comparison is made before the remembered list is replaced, so it compares against what
    // the dialog opened with.
    const bool changed = numbers != remembered();
    const std::string text = THighlighterTable::FormatHiddenLanguages(numbers);
    // Kept in the general group too, which writes the value again when the program closes.
    ApplicationOptions().General().SetNotUsedHL(text);
    TRegistryEx reg;
    // The registry copy is written only when the key opens. The options copy is set either way.
    if (reg.OpenKey(kMainKey, true)) {
        reg.WriteText("notUsedHL", text);
        reg.CloseKey();
    }
    remembered() = numbers;
    // Hidden languages take effect only at the next start, so the message appears only when the
    // set has actually changed.
    if (changed) AppMessageBox("Restart for apply changes.", TMsgButtons::OK, TMsgIcon::Information, "Information");
    TDialogOkCancel::accept();
}

}  // namespace penwick
