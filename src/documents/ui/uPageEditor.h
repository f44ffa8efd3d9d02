#pragma once
// The page interface every command works through: a page with a file (or untitled) that can be
// saved, loaded, edited and queried, whether it shows text or bytes.
#include <QString>

#include "base/uFileStamp.h"
#include "documents/ui/uPageCustom.h"

namespace penwick {

// "Cannot open file." with the file's name and the reason, in an error box.
void ReportCannotOpen(const QString& fileName, const QString& reason);

class TPageEditor : public TPageCustom {
public:
    QString FileName;  // full path; empty for an untitled page
    QString FileCrc;   // checksum text of the file as last loaded or saved; empty when it did not exist
    // Size, time and checksum of the file as last loaded or saved (or as a recovered page's
    // snapshot recorded them); unknown for an untitled page.
    TFileStamp Stamp;

    virtual bool GetGutterVisible() const = 0;
    virtual void SetGutterVisible(bool visible) = 0;
    // Find or replace with the search options; `replaceAll` in: replace everything, out: the user
    // chose "all" at a confirmation.
    virtual bool FindReplace(bool replace, bool backwards, bool& replaceAll) = 0;
    // False for an untitled page. True without writing anything when the page is not modified
    // (text, encoding, charset, line breaks: each change marks it) and its file is still what the
    // page loaded or saved. Else SaveToFile(FileName).
    virtual bool Save();
    virtual bool SaveToFile(const QString& fileName) = 0;
    virtual bool LoadFromFile(const QString& fileName, bool keepPosition) = 0;
    virtual bool IsUntitled() const { return FileName.isEmpty(); }
    virtual bool IsModified() const = 0;
    virtual bool IsReadOnly() const = 0;
    virtual bool HasSelection() const = 0;
    virtual void SetReadOnly(bool readOnly) = 0;
    virtual void Undo() = 0;
    virtual bool CanUndo() const = 0;
    virtual QString GetSelectedText() const = 0;
    virtual QString GetAllText() const = 0;
    virtual void Redo() = 0;
    virtual bool CanRedo() const = 0;
    virtual void CutToClipboard() = 0;
    virtual bool CanCut() const { return HasSelection() && !IsReadOnly(); }
    virtual void PasteFromClipboard() = 0;
    virtual bool CanPaste() const = 0;
    virtual void CopyToClipboard() = 0;
    virtual void DeleteSelection() = 0;
    virtual void SelectAll() = 0;

    // "*" when modified, then the file name without folder, or "Untitled" for an untitled page;
    // given to the view.
    void UpdateCaption();
    // Reads the file again keeping the position; nothing for an untitled page.
    void Reload();
    // The extension of FileName without its dot; empty when there is none.
    QString FileExtension() const;
    void ShowMaximized();

    // Whether another program has written the page's file since the page loaded or saved it.
    // Cheap while size, times and inode match; reads the file only when one of them differs. A file that is gone
    // is not "changed" (a save writes it again); an untitled page never is.
    bool ChangedOnDisk() const;
    // Records the file's state after a load (size and time taken before reading) or a save, with
    // the checksum of the bytes read or written (see WithBytes); sets Stamp and FileCrc. The change
    // monitor records what it found when the user keeps the page as it is.
    void RecordDiskState(const TFileStamp& stamp);
};

}  // namespace penwick
