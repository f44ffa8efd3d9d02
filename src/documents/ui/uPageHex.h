#pragma once
// A byte page: any file shown as bytes. For now the bytes are shown read-only; saving writes them
// back unchanged.
#include "documents/ui/uPageEditor.h"

class QMdiArea;

namespace penwick {

class TFormHex;
class THexGrid;

class TPageHex : public TPageEditor {
public:
    static TPageHex* Create(QMdiArea* area);
    TFormHex* Form() const;
    THexGrid* Grid() const;

    void FocusView() override;
    bool GetGutterVisible() const override;
    void SetGutterVisible(bool visible) override;
    bool FindReplace(bool replace, bool backwards, bool& replaceAll) override;
    bool SaveToFile(const QString& fileName) override;
    bool LoadFromFile(const QString& fileName, bool keepPosition) override;
    bool IsUntitled() const override { return false; }
    bool IsModified() const override { return false; }
    bool IsReadOnly() const override { return true; }
    bool HasSelection() const override { return false; }
    void SetReadOnly(bool) override {}
    void Undo() override {}
    bool CanUndo() const override { return false; }
    QString GetSelectedText() const override { return {}; }
    QString GetAllText() const override { return {}; }
    void Redo() override {}
    bool CanRedo() const override { return false; }
    void CutToClipboard() override {}
    void PasteFromClipboard() override {}
    bool CanPaste() const override { return false; }
    void CopyToClipboard() override {}
    void DeleteSelection() override {}
    void SelectAll() override {}

private:
    TPageHex() = default;
};

}  // namespace penwick
