#include "documents/ui/uPageHex.h"

#include <QDir>
#include <QFileInfo>
#include <QMdiArea>

#include "widgets/uAppMessageBox.h"
#include "widgets/uFileNames.h"
#include "base/uUtils.h"
#include "config/ui/uLanguageUi.h"
#include "documents/ui/frmHex.h"
#include "base/uCRC32.h"

namespace penwick {

TPageHex* TPageHex::Create(QMdiArea* area) {
    auto* form = new TFormHex();
    auto page = std::unique_ptr<TPageHex>(new TPageHex());
    TPageHex* raw = page.get();
    form->BindPage(std::move(page));
    if (area) area->addSubWindow(form);
    return raw;
}

TFormHex* TPageHex::Form() const { return static_cast<TFormHex*>(View()); }
THexGrid* TPageHex::Grid() const { return Form() ? Form()->Grid() : nullptr; }

void TPageHex::FocusView() {
    if (Grid()) Grid()->setFocus();
}

bool TPageHex::GetGutterVisible() const { return Grid()->offsetVisible(); }
void TPageHex::SetGutterVisible(bool visible) { Grid()->setOffsetVisible(visible); }

bool TPageHex::FindReplace(bool, bool, bool&) { return false; }

bool TPageHex::LoadFromFile(const QString& fileName, bool) {
    try {
        const std::string path = FileNameBytes(fileName);
        const TFileStamp before = StampBefore(path);
        const std::string bytes = ReadWholeFile(path);
        Grid()->setData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
        SetCurrentDirectory(QFileInfo(fileName).absolutePath());
        RecordDiskState(WithBytes(before, bytes));
        FileName = fileName;
        UpdateCaption();
        return true;
    } catch (const EFileError& e) {
        ReportCannotOpen(fileName, QString::fromStdString(e.Reason()));
        return false;
    } catch (const std::exception& e) {
        ReportCannotOpen(fileName, QString::fromStdString(e.what()));
        return false;
    }
}

bool TPageHex::SaveToFile(const QString& fileName) {
    try {
        const std::string path = FileNameBytes(fileName);
        const QByteArray& data = Grid()->data();
        const std::string_view bytes(data.constData(), static_cast<size_t>(data.size()));
        SaveFileAtomically(path, bytes);
        RecordDiskState(WithBytes(StampBefore(path), bytes));
        FileName = fileName;
        UpdateCaption();
        return true;
    } catch (const std::exception& e) {
        // A failed save says why; the page keeps its bytes and stays modified.
        AppMessageBox(QString::fromStdString(e.what()), TMsgButtons::OK, TMsgIcon::Error, TLanguage::Text(TTextId::Error));
        return false;
    }
}

}  // namespace penwick
