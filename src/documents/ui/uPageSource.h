#pragma once
// A text page: a document shown in the editor control, read and written through the codec.
//
// The editor holds the text as UTF-8 bytes. The document (`TTextDocument`) knows how the file is
// written back; it keeps no second copy of the text while the page shows it: the editor's bytes go
// back to it only for a save or a charset change.
#include <QPoint>
#include <QRect>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "documents/ui/uPageEditor.h"
#include "documents/uRecovery.h"
#include "documents/uCompletionLists.h"
#include "documents/uTextDocument.h"
#include "editing/uExport.h"
#include "editing/uTextEdit.h"

class QMdiArea;
class QsciScintilla;

namespace penwick {

class TFormSource;
class TOpenProgress;
class TTextSearcher;
class TSearchMarks;

// How a replacement run goes on after the user saw a match.
enum class TReplaceAction { Cancel, Skip, Replace, ReplaceAll };
// What the confirmation is asked with: the matched text, where the view's client area and the match
// lie on the screen, and the height of a line.
struct TReplaceQuestion {
    QString Matched;
    QRect View;
    QPoint Match;
    int LineHeight = 0;
};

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
    // The break (0 DOS, 1 Unix, 2 Mac) that new lines get; the lines there are keep theirs.
    void SetLineBreakStyle(int style);
    // The line-break menu: the style becomes the page's and every line break of the text is
    // rewritten in it, as one undo step (an edit only when a break changed).
    void ConvertLineBreaks(int style);
    // Whether the text holds any line break.
    bool HasLineBreak() const;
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
    // Comments the selected lines out with the language's line comment, or back in when all are.
    void ToggleLineComment();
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
    // Opens the highlighter's own completion list (the data folder's resources/<language>/ lists)
    // at the caret; choosing an entry replaces the word typed so far with its insert text. False
    // when the language has no list.
    bool ShowCodeCompletion(const std::string& dataFolder);
    static constexpr int kCompletionListId = 7;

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
    // The caret to the start of that 1-based line (clamped to the text), the selection cleared and
    // the line scrolled into the middle of the view.
    void GotoLineCentred(int line);
    int TopLine() const;      // 1-based first visible line of the text
    void SetTopLine(int line);
    bool WordWrap() const;
    void SetWordWrap(bool on);
    bool ColumnMode() const;
    void SetColumnMode(bool on);
    // Bytes the file would take if saved now in the page's encoding, its mark included; kept
    // current from each edit's inserted and deleted text, never by encoding the whole text again.
    qint64 SizeInBytes() const;
    // Writes and reads the page's entry in the edit-position history.
    void StorePosition();
    bool ApplyPosition();

    // ---- find and replace -------------------------------------------------------------------
    // FindReplace works with the search options. It selects the match found; a replacement run is
    // one undo step and asks `ConfirmReplace` for each match unless "all" was chosen (replaceAll
    // in). A match that already reads as its replacement is skipped without a question. Nothing
    // found: a beep, the "not found" message, and the selection collapsed in the search's
    // direction. An unusable expression is reported with the engine's message and changes nothing.
    // Without a confirmation handler every match is replaced.
    static std::function<TReplaceAction(const TReplaceQuestion&)> ConfirmReplace;
    // The matches the last FindReplace of this page handled (0 when it found nothing or failed).
    std::size_t LastMatchCount() const { return lastMatchCount_; }
    // The marks of the last search (made on first use); FindReplace shows them for its query.
    TSearchMarks* SearchMarks();
    bool SearchMarksShown() const;
    // "line : column", then "n of m" while the selection is the match the last search selected.
    QString CaretStatusText() const;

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
    // The same bytes where the editor keeps them, without a copy: valid until the next edit.
    std::string_view EditorView() const { return textView(); }
    void SetEditorBytes(const std::string& utf8);
    // The document behind the page (encoding, charset, line-break style). Its text is released
    // while the editor holds it.
    const TTextDocument& Document() const { return doc_; }

    // Set while the text differs from what was loaded or last saved.
    bool EditedSinceLoad() const { return edited_; }
    // (A large text reports its edits only here: they count as changes for the crash snapshots.)
    void NoteEdited() {
        edited_ = true;
        ++changeCount_;
    }
    // The view reports every insertion and deletion (at byte `position`) so the size stays known
    // without a recount, and the crash snapshot's journal gets the edit.
    void NoteTextChange(long position, const char* text, int length, bool inserted);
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
    // buffer in two pieces around its gap, so taking it never moves the buffer's contents; into
    // `buffer`'s memory when one is given (see TRecoveryWriter::TakeSpare).
    // A snapshot of a large text also starts a journal of the edits after it (TakeJournal).
    TRecoverySnapshot TakeSnapshot(std::string buffer = {});
    // The snapshot's fields without the text.
    TRecoverySnapshot SnapshotFields() const;
    // The edits since the last snapshot or journal taken, handed over and forgotten. False (and
    // nothing handed over) when they cannot continue it: no journal was started, it grew past
    // its limits, or the text changed in a way it could not follow (a load): a whole snapshot
    // is due then.
    bool TakeJournal(TRecoveryJournal& journal);
    // Texts from this size on are kept by journals; the journal of one is given up when it holds
    // more than an eighth of the text (a whole snapshot is cheaper to read back then), or more
    // edits than a replay goes through quickly.
    static constexpr long kJournalFrom = 1 << 20;
    static constexpr std::size_t kJournalEditLimit = 16384;
    // A large page edited since its load, whose file is still as it was loaded, needs no copy of
    // its text: the snapshot names the file and the journal holds every edit since the load.
    // False (nothing handed over) when that cannot be: the text was replaced or reinterpreted
    // since the load, the journal was given up, a snapshot was taken since, or the file changed.
    bool TakeFileBasedSnapshot(TRecoverySnapshot& snapshot, TRecoveryJournal& journal);
    // Whether the file still serves as the base of the snapshot TakeFileBasedSnapshot gave: false
    // once it changed on disk (looked at here, by its size, times and inode), a save began, or the
    // text was replaced. A whole snapshot is due at once then.
    bool FileBaseHolds();
    // Shows a snapshot's text as an edited page of that file (the file is not read): modified,
    // with the file name, encoding, charset, line-break style and file stamp recorded in it.
    void RestoreSnapshot(const TRecoverySnapshot& snapshot);

private:
    void completionChosen(int id, const QString& item);
    TCompletionLists completion_;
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
    // The language's lexer and the page's look over it, on whatever document the editor has.
    void applyLexer();
    // Whether the page's language draws with style bytes: any language but plain text, while
    // highlighting is on.
    bool needsStyles(int position) const;
    // Moves the text onto a document that keeps styles when the language needs them (a large plain
    // text is read into one that keeps none). True when it moved: the lexer must be applied again.
    bool keepStylesIfNeeded();
    // Gives an empty page the kind of document a text of that size in that language is held in.
    void prepareDocumentFor(std::uint64_t textBytes, int position);
    // Streams the file into the editor; false when cancelled. Raises on a read error.
    // position: the language the file is expected to get.
    bool readFileIntoEditor(const std::string& path, TTextDocument& doc, std::string& crc, TOpenProgress& progress,
                            int position);
    void dropFileBase() { streamed_ = fileBase_ = false; }
    // The language a first open of that file would get, from its name and the text's start.
    void chooseHighlighterFor(const std::string& path);
    void recountCharacters();
    std::string lineBreak() const;
    void htmlRewrite(bool toText);
    void noteFormatChanged();
    std::size_t findOnce(TTextSearcher& searcher, bool backwards);
    std::size_t replaceRun(TTextSearcher& searcher, bool backwards, bool& replaceAll);
    void selectMatch(std::size_t start, std::size_t end, bool caretAtStart);
    // The range searched: the selection with "selected only", else the whole text; and where a
    // search starts in it.
    void searchScope(std::size_t& scopeStart, std::size_t& scopeEnd, std::size_t& from, bool backwards) const;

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
    std::size_t lastMatchCount_ = 0;
    TSearchMarks* marks_ = nullptr;  // owned by the editor
    std::uint64_t changeCount_ = 0;
    TTextCounts counts_;  // kept current from every insertion and deletion
    // The edits since the last snapshot of a large text, while they can continue it.
    bool journalOpen_ = false;
    long journalLength_ = 0;  // the text's length the journal comes to
    std::size_t journalBytes_ = 0, journalEdits_ = 0;  // since the snapshot
    std::vector<TRecoveryEdit> journal_;
    // The file as loaded serves as the journal's base: the text is as the load streamed it in
    // (streamed_) and the journal has followed every edit since (fileBase_), until a file-based
    // snapshot was handed out (fileBaseTaken_: the edits before the next journal are gone).
    bool streamed_ = false, fileBase_ = false, fileBaseTaken_ = false;
    std::uint32_t streamedCrc_ = 0;  // CRC-32C of the text as streamed in
    TFileStamp fileBaseStamp_;       // the file as loaded (the page's Stamp may move on)
    std::array<int, kBookmarkCount> bookmarkHandle_{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::array<int, kBookmarkCount> bookmarkColumn_{};
};

}  // namespace penwick
