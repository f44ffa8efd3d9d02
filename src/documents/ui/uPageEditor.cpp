#include "documents/ui/uPageEditor.h"

#include <QFileInfo>

#include "config/ui/uLanguageUi.h"
#include "documents/ui/frmCustom.h"

namespace penwick {

bool TPageEditor::Save() {
    if (IsUntitled()) return false;
    return SaveToFile(FileName);
}

void TPageEditor::UpdateCaption() {
    QString name = IsUntitled() ? TLanguage::Text(192) : QFileInfo(FileName).fileName();
    if (name.isEmpty()) name = "Untitled";
    Caption = (IsModified() ? "*" : "") + name;
    if (View()) {
        View()->SetCaption(Caption);
        emit View()->captionChanged(View());
    }
}

void TPageEditor::Reload() {
    if (IsUntitled()) return;
    LoadFromFile(FileName, true);
}

QString TPageEditor::FileExtension() const {
    const QString name = QFileInfo(FileName).fileName();
    const int dot = name.lastIndexOf('.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}

void TPageEditor::ShowMaximized() {
    if (!View()) return;
    View()->setUpdatesEnabled(false);
    View()->showMaximized();
    View()->setUpdatesEnabled(true);
}

}  // namespace penwick
