#include "documents/ui/uPageEditor.h"

#include <QFileInfo>

#include "base/uCRC32.h"
#include "base/uFileIO.h"
#include "config/ui/uLanguageUi.h"
#include "widgets/uAppMessageBox.h"
#include "documents/ui/frmCustom.h"

namespace penwick {

bool TPageEditor::Save() {
    if (IsUntitled()) return false;
    return SaveToFile(FileName);
}

bool TPageEditor::ConfirmOverwriteIfChanged(const QString& fileName) {
    if (fileName != FileName || !Stamp.Known()) return true;
    const std::string path = fileName.toStdString();
    const TFileStamp now = FileStampOf(path, Stamp.Crc);
    if (now.Size == Stamp.Size && now.MTimeNs == Stamp.MTimeNs) return true;
    // Touched but the same bytes (a copy kept its content, a clock moved): no question.
    try {
        if (now.Size == Stamp.Size && FileCrcOf(path) == Stamp.Crc) return true;
    } catch (const EFileError&) {
    }
    const QString question = QFileInfo(fileName).fileName() +
                             " has been changed by another program since it was loaded.\nOverwrite it?";
    return AppMessageBox(question, TMsgButtons::YesNo, TMsgIcon::Warning, "Warning") == mrYes;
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
