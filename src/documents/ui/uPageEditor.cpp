/*
 * Gives editor pages their shared behaviour on top of each kind's own load and save. Save skips
 * writing an unmodified page whose file still matches its recorded stamp, and ChangedOnDisk
 * compares that stamp with the file. The caption is built from the modified flag and the file
 * name, then pushed to the view, and open errors go to a message box.
 */
#include "documents/ui/uPageEditor.h"

#include <QFileInfo>

#include "base/uCRC32.h"
#include "base/uFileIO.h"
#include "config/ui/uLanguageUi.h"
#include "widgets/uAppMessageBox.h"
#include "documents/ui/frmCustom.h"
#include "widgets/uAppMessageBox.h"
#include "widgets/uFileNames.h"

namespace penwick {

bool TPageEditor::Save() {
    if (IsUntitled()) return false;
    // Writing the same bytes again would only change the file's time (and overwrite what another
    // program may have written meanwhile, which the window asks about before calling this).
    if (!IsModified() && CompareWithDisk(Stamp, FileNameBytes(FileName)) == TDiskChange::Same) return true;
    return SaveToFile(FileName);
}

bool TPageEditor::ChangedOnDisk() const {
    if (IsUntitled()) return false;
    return CompareWithDisk(Stamp, FileNameBytes(FileName)) == TDiskChange::Changed;
}

void TPageEditor::RecordDiskState(const TFileStamp& stamp) {
    Stamp = stamp;
    FileCrc = QString::fromStdString(Stamp.Crc);
}

void TPageEditor::UpdateCaption() {
    QString name = IsUntitled() ? TLanguage::Text(TTextId::Untitled) : DisplayFileName(QFileInfo(FileName).fileName());
    // The literal is used when the translation is empty or the file name part is empty.
    if (name.isEmpty()) name = "Untitled";
    // For example, a modified "/tmp/a.txt" gives "*a.txt"; the view takes the caption first, then
    // emits captionChanged carrying itself.
    Caption = (IsModified() ? "*" : "") + name;
    if (View()) {
        View()->SetCaption(Caption);
        emit View()->captionChanged(View());
    }
}

void ReportCannotOpen(const QString& fileName, const QString& reason) {
    QString text = TLanguage::Text(TTextId::CannotOpenFile);
    if (text.isEmpty()) text = "Cannot open file.";
    text += "\n\n" + DisplayFileName(fileName);
    if (!reason.isEmpty()) text += "\n" + reason;
    AppMessageBox(text, TMsgButtons::OK, TMsgIcon::Error, TLanguage::Text(TTextId::Error));
}

void TPageEditor::Reload() {
    if (IsUntitled()) return;
    LoadFromFile(FileName, true);
}

QString TPageEditor::FileExtension() const {
    const QString name = QFileInfo(FileName).fileName();
    const int dot = name.lastIndexOf('.');
    // The last dot counts: "a.tar.gz" gives "gz", ".bashrc" gives "bashrc", and "Makefile" gives
    // an empty string.
    return dot < 0 ? QString() : name.mid(dot + 1);
}

void TPageEditor::ShowMaximized() {
    if (!View()) return;
    // Updates are off while the view maximises, so it is not painted partway through the change of
    // geometry.
    View()->setUpdatesEnabled(false);
    View()->showMaximized();
    View()->setUpdatesEnabled(true);
}

}  // namespace penwick
