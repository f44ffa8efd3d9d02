#pragma once
// A text page: a document shown in the editor control, read and written through the codec.
#include <QString>
#include <memory>

#include "documents/uPageEditor.h"
#include "documents/uTextDocument.h"

class QMdiArea;
class QsciScintilla;

namespace penwick {

class TFormSource;

class TPageSource : public TPageEditor {
public:
    // Creates the page with its view as a child window of `area` (hidden until shown).
    static TPageSource* Create(QMdiArea* area);

    TFormSource* Form() const;
    QsciScintilla* Editor() const;

    int HighlighterIndex = 0;
    int Encoding() const { return static_cast<int>(doc_.Encoding()); }
    int Charset() const { return doc_.Charset(); }
    int LineBreakStyle() const { return static_cast<int>(doc_.LineBreakStyle()); }

    // A new untitled page: charset 0, the first highlighter, DOS line breaks, shown maximised.
    void Initialize();
    // Gives the page the language at that position (below 0 counts as 0); clears the bookmarks.
    void SetHighlighter(int index);
    // The name of the page's language position.
    QString HighlighterName() const;
    // Reinterprets the text in another charset (0 to 10).
    void SetCharset(int charset);
    void SetLineBreakStyle(int style);
    // Replaces the whole text; it counts as an edit.
    void SetText(const QString& text);

    // 1-based caret column and line; a value of -1 leaves that coordinate as it is.
    void SetCaret(int column, int line);
    int CaretLine() const;    // 1-based
    int CaretColumn() const;  // 1-based
    // Bytes the file would take: the text length, twice that for a UTF-16 page.
    qint64 SizeInBytes() const;

    // The page interface.
    void FocusView() override;
    bool GetGutterVisible() const override;
    void SetGutterVisible(bool visible) override;
    bool FindReplace(bool replace, bool backwards, bool& replaceAll) override;
    bool SaveToFile(const QString& fileName) override;
    bool LoadFromFile(const QString& fileName, bool keepPosition) override;
    bool IsModified() const override;
    bool IsReadOnly() const override { return false; }
    bool HasSelection() const override;
    void SetReadOnly(bool readOnly) override;
    void Undo() override;
    bool CanUndo() const override;
    QString GetSelectedText() const override;
    QString GetAllText() const override;
    void Redo() override;
    bool CanRedo() const override;
    void CutToClipboard() override;
    void PasteFromClipboard() override;
    bool CanPaste() const override;
    void CopyToClipboard() override;
    void DeleteSelection() override;
    void SelectAll() override;

    // The editor's text as UTF-8 bytes (without a copy through QString).
    std::string EditorBytes() const;
    void SetEditorBytes(const std::string& utf8);
    // The document behind the page (encoding, charset, line-break style).
    const TTextDocument& Document() const { return doc_; }

    // Set while the text differs from what was loaded or last saved (a save writes line breaks in
    // the page's style only then).
    bool EditedSinceLoad() const { return edited_; }
    void NoteEdited() { edited_ = true; }

private:
    TPageSource() = default;
    void syncDocumentFromEditor();
    TTextDocument doc_;
    bool edited_ = false;
    bool loading_ = false;
};

}  // namespace penwick
