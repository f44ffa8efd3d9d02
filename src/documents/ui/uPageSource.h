#pragma once
// A text page: a document shown in the editor control, read and written through the codec.
//
// The editor holds the text as UTF-8 bytes. The document (`TTextDocument`) knows how the file is
// written back; it keeps no second copy of the text while the page shows it: the editor's bytes go
// back to it only for a save or a charset change.
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "documents/ui/uPageEditor.h"
#include "documents/uRecovery.h"
#include "documents/uTextDocument.h"
#include "editing/uExport.h"
#include "editing/uTextEdit.h"

class QMdiArea;
class QsciScintilla;

namespace penwick {

class TFormSource;
class TOpenProgress;

class TPageSource : public TPageEditor {
public:
    static constexpr int kBookmarkCount = 10;

    // Creates the page with its view as a child window of `area` (hidden until shown).
    static TPageSource* Create(QMdiArea* area);
    ~TPageSource() override;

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
    // Repaints the highlighting (the language off and on again).
    void RefreshHighlighter();
    // Highlighting on (the page's language) or off (plain text); the language stays the page's.
    void SetHighlighting(bool on);
    bool Highlighting() const { return highlighting_; }
    // The name of the page's language position.
    QString HighlighterName() const;
    // Reinterprets the text in another charset (0 to 10); caret and first visible line stay.
    void SetCharset(int charset);
    void SetLineBreakStyle(int style);
    // Applies the editor and gutter options again (after the settings dialogs).
    void ApplyOptions();

    // ---- text operations -------------------------------------------------------------------
    // Replaces the whole text (an edit); clears the bookmarks and the charset snapshot.
    void SetText(const QString& text);
    // Replaces the selection (inserts at the caret without one); the page is modified.
    void ReplaceSelection(const QString& text);
    // Inserts text with a "|" caret mark: the selection goes at the mark, the caret after it.
    void InsertWithCaretMark(const QString& snippet);
    // Every line of the selection, trimmed, becomes prefix + line + suffix.
    void WrapSelectedLines(const QString& prefix, const QString& suffix);
    // As InsertWithCaretMark, with the selected lines wrapped in prefix and suffix first.
    void InsertTag(const QString& snippet, const QString& prefix, const QString& suffix);
    void InsertFileName();
    void TabsToSpaces();
    void SpacesToTabs();
    void RemoveEmptyLines();
    // One indent step more or less for every line of a selection over several lines.
    void Indent();
    void Unindent();
    // Typing an opening bracket with automatic brackets on: the pair goes in, the caret between;
    // false when the character should be typed as usual.
    bool TypeBracket(char typed);
    // Right at a line's end to the next line's start, Left at a line's start to the previous
    // line's end; false when the editor's own move applies.
    bool MoveCaretAcrossLineEnd(bool right);
    // Upper, lower, title or toggle case of the selection, or of the word at the caret.
    void ChangeCase(TCaseChange mode);
    // The selection (all the text without one) read as HTML and written back as plain text or as
    // re-indented HTML; the page then shows plain text. An empty result changes nothing.
    void HtmlToText();
    void HtmlReformat();
    // The file name without folder for an exporter's title, the text (or the selection) with its
    // styles and colours.
    TExportInput ExportInput(bool selectionOnly) const;
    // Writes the whole text through the exporter ("htm", "rtf" or "tex"); raises EFileError.
    void ExportToFile(const QString& kind, const QString& fileName) const;
    // The selection (or all) as an HTML fragment.
    std::string ExportSelectionHtml() const;
    // The first pattern of the language's filter without "*." ("cpp"); empty when none.
    QString DefaultExtension() const;
    QString WordAtCaret() const;

    // ---- bookmarks ---------------------------------------------------------------------------
    // Sets bookmark n (0..9) at a 1-based column and line, moving it when set elsewhere.
    void SetBookmark(int n, int column, int line);
    void ClearBookmark(int n);
    void ClearBookmarks();
    bool IsBookmarkSet(int n) const;
    // The bookmark's 1-based line (follows edits) and column; false when not set.
    bool GetBookmark(int n, int& column, int& line) const;
    void GotoBookmark(int n);
    // Clears bookmark n when set, else sets it at the caret.
    void ToggleBookmark(int n);
    // The gutter's toggle: a bookmark on the caret line is cleared; else the lowest free number is
    // set at the caret (bookmark 0 moves there when all are in use).
    void ToggleBookmarkAtCaret();

    // ---- positions ---------------------------------------------------------------------------
    // 1-based caret column and line; a value of -1 leaves that coordinate as it is.
    void SetCaret(int column, int line);
    int CaretLine() const;    // 1-based
    int CaretColumn() const;  // 1-based
    int TopLine() const;      // 1-based first visible line of the text
    void SetTopLine(int line);
    bool WordWrap() const;
    void SetWordWrap(bool on);
    bool ColumnMode() const;
    void SetColumnMode(bool on);
    // Bytes the file would take: the character count, twice that for a UTF-16 page.
    qint64 SizeInBytes() const;
    // Writes and reads the page's entry in the edit-position history.
    void StorePosition();
    bool ApplyPosition();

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
    // The document behind the page (encoding, charset, line-break style). Its text is released
    // while the editor holds it.
    const TTextDocument& Document() const { return doc_; }

    // Set while the text differs from what was loaded or last saved (a save writes line breaks in
    // the page's style only then).
    bool EditedSinceLoad() const { return edited_; }
    void NoteEdited() { edited_ = true; }
    // The view reports every insertion and deletion so the size stays known without a recount.
    void NoteTextChange(const char* text, int length, bool inserted);
    // While the page replaces its whole text (load, charset change) changes are not counted.
    bool IsLoading() const { return loading_; }
    // Whether the last LoadFromFile was cancelled by the user (the page then holds what it held).
    bool LoadCancelled() const { return cancelled_; }

    // ---- crash snapshots ---------------------------------------------------------------------
    // A number no other page of this run has; names the page's snapshot file.
    int Serial() const { return serial_; }
    // Grows with every change of text, charset or line-break style, so a watcher can tell
    // whether its last snapshot is still current without looking at the text.
    std::uint64_t ChangeCount() const { return changeCount_; }
    // Everything needed to bring the page back after a crash. The text is copied from the editor's
    // buffer in two pieces around its gap, so taking it never moves the buffer's contents.
    TRecoverySnapshot TakeSnapshot() const;
    // Shows a snapshot's text as an edited page of that file (the file is not read): modified,
    // with the file name, encoding, charset, line-break style and file stamp recorded in it.
    void RestoreSnapshot(const TRecoverySnapshot& snapshot);

private:
    TPageSource() = default;
    // The editor's bytes back into the document before it reads its text.
    void syncDocumentFromEditor();
    void releaseDocumentText();
    // The editor's bytes of a range, and all of them without a copy (valid until the next edit).
    std::string bytesOf(long start, long end) const;
    std::string_view textView() const;
    TTextSelection selection() const;
    // The one way a page operation changes the text: the range replaced, then the selection set,
    // all inside one undo group; the page is edited afterwards.
    void applyEdit(const TTextEdit& edit);
    void replaceRange(long start, long end, const std::string& utf8);
    // A whole-text rewrite that keeps the caret's line and column and the first visible line.
    void applyWholeText(std::string rewritten);
    TIndentStyle indentStyle() const;
    void applyHighlighter();
    // Streams the file into the editor; false when cancelled. Raises on a read error.
    bool readFileIntoEditor(const std::string& path, TTextDocument& doc, std::string& crc, TOpenProgress& progress);
    void recountCharacters();
    std::string lineBreak() const;
    void htmlRewrite(bool toText);
    void noteFormatChanged();

    class HistoryAdapter;
    TTextDocument doc_;
    bool edited_ = false;
    bool formatChanged_ = false;  // charset or line-break style changed since load or save
    bool loading_ = false;
    bool cancelled_ = false;
    bool highlighting_ = true;
    // Modified although the editor's own flag says otherwise (a recovered text never saved).
    bool markedModified_ = false;
    int serial_ = 0;
    std::uint64_t changeCount_ = 0;
    qint64 characters_ = 0;
    std::array<int, kBookmarkCount> bookmarkHandle_{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::array<int, kBookmarkCount> bookmarkColumn_{};
};

}  // namespace penwick
