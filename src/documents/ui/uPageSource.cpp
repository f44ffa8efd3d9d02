#include "documents/ui/uPageSource.h"
#include "documents/ui/uSearchMarks.h"

#include "documents/uLanguageStyles.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>
#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <algorithm>

#include "widgets/uAppMessageBox.h"
#include "widgets/uClipboard.h"
#include "widgets/uFileNames.h"
#include "base/uUtils.h"
#include "config/uApplicationOptions.h"
#include "config/ui/uLanguageUi.h"
#include "documents/ui/dmHL.h"
#include "documents/ui/frmSource.h"
#include "documents/ui/uFoldApplier.h"
#include "base/uCRC32.h"
#include "base/uCodepages.h"
#include "documents/uHighlighterChoice.h"
#include "documents/uHistory.h"
#include "editing/uHtmlFormat.h"
#include "documents/ui/uOpenProgress.h"
#include "documents/ui/uStyleOnDemand.h"
#include "documents/uTextStream.h"
#include "search/uTextSearch.h"

namespace penwick {

using Sci = QsciScintillaBase;

namespace {

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Begins an undo group that its destructor ends, so no early return leaves a group open.
class TUndoGroup {
public:
    explicit TUndoGroup(QsciScintilla* editor) : ed_(editor) { ed_->SendScintilla(Sci::SCI_BEGINUNDOACTION); }
    ~TUndoGroup() { ed_->SendScintilla(Sci::SCI_ENDUNDOACTION); }
    TUndoGroup(const TUndoGroup&) = delete;
    TUndoGroup& operator=(const TUndoGroup&) = delete;

private:
    QsciScintilla* ed_;
};

// Read-only for this user: the file's mode gives no one write permission (which the superuser,
// who may write anything, is asked about as well), or the kernel says this user may not write it
// (another user's 0644 file in the user's own folder).
bool isReadOnlyFile(const std::string& path) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || !MayWriteFile(path);
}

// "dir/name.ext" -> "dir/name.ext.bak": the whole name stays, so report.txt and report.bak, or
// a.c and a.h, never share or overwrite a backup.
std::string backupName(const std::string& path) { return path + ".bak"; }

}  // namespace

// What the edit-position history reads from and restores into the page.
class TPageSource::HistoryAdapter : public IHistoryPage {
public:
    explicit HistoryAdapter(TPageSource& page) : p_(page) {}
    bool IsUntitled() const override { return p_.IsUntitled(); }
    std::string FileName() const override { return FileNameBytes(p_.FileName); }
    int CaretColumn() const override { return p_.CaretColumn(); }
    int CaretLine() const override { return p_.CaretLine(); }
    int TopLine() const override { return p_.TopLine(); }
    std::string HighlighterName() const override { return p_.HighlighterName().toStdString(); }
    int Charset() const override { return p_.Charset(); }
    int LineBreakStyle() const override { return p_.LineBreakStyle(); }
    bool HasLineBreak() const override { return p_.HasLineBreak(); }
    void SetCaret(int column, int line) override { p_.SetCaret(column, line); }
    void SetTopLine(int line) override { p_.SetTopLine(line); }
    void SetHighlighterPosition(int position) override { p_.SetHighlighter(position); }
    void SetCharset(int charset) override { p_.SetCharset(charset); }
    void SetLineBreakStyle(int style) override { p_.SetLineBreakStyle(style); }

private:
    TPageSource& p_;
};

namespace {

THistory history() {
    return THistory(ApplicationOptions().DataFolder(), ApplicationOptions().General().SavePos(),
                    &TdmHighlighters::Instance().Table());
}

}  // namespace

TPageSource* TPageSource::Create(QMdiArea* area) {
    auto* form = new TFormSource();
    auto page = std::unique_ptr<TPageSource>(new TPageSource());
    static int serials = 0;
    page->serial_ = ++serials;
    TPageSource* raw = page.get();
    form->BindPage(std::move(page));
    if (area) area->addSubWindow(form);
    QObject::connect(form->Editor(), &QsciScintilla::textChanged, form, [raw] {
        ++raw->changeCount_;
        if (!raw->loading_) raw->edited_ = true;
    });
    QObject::connect(form->Editor(), &QsciScintilla::userListActivated, form,
                     [raw](int id, const QString& item) { raw->completionChosen(id, item); });
    return raw;
}

TPageSource::~TPageSource() = default;

TFormSource* TPageSource::Form() const { return static_cast<TFormSource*>(View()); }

QsciScintilla* TPageSource::Editor() const { return Form() ? Form()->Editor() : nullptr; }

// ---- the text and the document ---------------------------------------------------------------

namespace {

// Room the editor's buffer keeps beyond a text put in whole. Without it the first key typed into a
// large text makes the widget copy the text and its styles into buffers a sixth larger; with it,
// the first key only moves the buffers' gap, and up to a megabyte is typed before they grow. A small
// text gets little: growing its buffers costs nothing worth the memory.
unsigned long typingRoom(std::uint64_t textBytes) {
    return static_cast<unsigned long>(std::min<std::uint64_t>(1u << 20, textBytes / 16 + 4096));
}

// From this size a file read as plain text goes into a document without style bytes.
constexpr std::uint64_t kStylelessFrom = 16u << 20;

}  // namespace

std::string TPageSource::EditorBytes() const { return bytesOf(0, Editor()->SendScintilla(Sci::SCI_GETLENGTH)); }

std::string TPageSource::bytesOf(long start, long end) const {
    if (end <= start) return {};
    QsciScintilla* ed = Editor();
    // The gap of the editor's buffer is moved out of the way once and the bytes copied in one go.
    const char* p = reinterpret_cast<const char*>(ed->SendScintilla(Sci::SCI_GETRANGEPOINTER, start, end - start));
    return std::string(p, static_cast<std::size_t>(end - start));
}

void TPageSource::SetEditorBytes(const std::string& utf8) {
    dropFileBase();
    const bool wasLoading = loading_;
    loading_ = true;
    // By length, not as a C string: a zero byte in a text file must not cut the text off. Replacing
    // the whole text is not an edit to undo, and keeping no undo copy of a large file saves memory.
    QsciScintilla* ed = Editor();
    ed->SendScintilla(Sci::SCI_SETUNDOCOLLECTION, 0);
    ed->SendScintilla(Sci::SCI_CLEARALL);
    // Room for the whole text at once rather than growing the buffer step by step.
    ed->SendScintilla(Sci::SCI_ALLOCATE, static_cast<unsigned long>(utf8.size() + 1) + typingRoom(utf8.size()));
    ed->SendScintilla(Sci::SCI_ADDTEXT, static_cast<unsigned long>(utf8.size()), utf8.data());
    ed->SendScintilla(Sci::SCI_SETUNDOCOLLECTION, 1);
    ed->SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
    ed->SendScintilla(Sci::SCI_GOTOPOS, 0);
    counts_ = CountUtf8(utf8);
    loading_ = wasLoading;
    if (Form()) Form()->TextReplaced();
}

void TPageSource::NoteTextChange(long position, const char* text, int length, bool inserted) {
    if (!text || length <= 0) return;
    if (loading_) {
        // The whole text is replaced: no journal follows that.
        journalOpen_ = false;
        journal_.clear();
        return;
    }
    // An insertion that alone outgrows the journal (a paste of half the text) closes it before
    // its bytes are copied.
    if (journalOpen_ && inserted &&
        journalBytes_ + static_cast<std::size_t>(length) > static_cast<std::size_t>((journalLength_ + length) / 8) + 4096) {
        journalOpen_ = false;
        journal_ = {};
    }
    if (journalOpen_) {
        const std::string_view bytes(text, static_cast<std::size_t>(length));
        TRecoveryEdit* last = journal_.empty() ? nullptr : &journal_.back();
        if (inserted && last && last->Position + static_cast<std::int64_t>(last->Inserted.size()) == position) {
            last->Inserted += bytes;  // typing on
        } else if (inserted) {
            journal_.push_back({position, 0, std::string(bytes)});
        } else if (last && last->Removed == 0 && !last->Inserted.empty() &&
                   position + length == last->Position + static_cast<std::int64_t>(last->Inserted.size()) &&
                   position >= last->Position) {
            last->Inserted.resize(static_cast<std::size_t>(position - last->Position));  // typed, then erased
        } else {
            journal_.push_back({position, length, {}});
        }
        ++journalEdits_;
        journalLength_ += inserted ? length : -length;
        journalBytes_ += 48 + (inserted ? static_cast<std::size_t>(length) : 0);
        if (journalEdits_ > kJournalEditLimit || journalBytes_ > static_cast<std::size_t>(journalLength_ / 8) + 4096) {
            journalOpen_ = false;
            journal_ = {};
        }
    }
    const TTextCounts n = CountUtf8(std::string_view(text, static_cast<std::size_t>(length)));
    const int sign = inserted ? 1 : -1;
    counts_.Characters += sign * n.Characters;
    counts_.Utf16Units += sign * n.Utf16Units;
}

void TPageSource::recountCharacters() {
    const long len = Editor()->SendScintilla(Sci::SCI_GETLENGTH);
    const char* p = reinterpret_cast<const char*>(Editor()->SendScintilla(Sci::SCI_GETRANGEPOINTER, 0, len));
    counts_ = CountUtf8(std::string_view(p, static_cast<std::size_t>(len)));
}

void TPageSource::syncDocumentFromEditor() {
    if (edited_) doc_.SetText(EditorBytes());
    else if (doc_.TextReleased()) doc_.AdoptText(EditorBytes());
}

void TPageSource::releaseDocumentText() {
    // Only while the editor holds exactly the document's text: otherwise the document's copy is
    // what a save must write (and it would be rebuilt from the editor anyway).
    if (!edited_) doc_.ReleaseText();
}

std::string TPageSource::lineBreak() const { return std::string(LineBreakText(doc_.LineBreakStyle())); }

void TPageSource::Initialize() {
    doc_ = TTextDocument();
    markedModified_ = false;
    Stamp = TFileStamp();
    SetEditorBytes("");
    Editor()->setModified(false);
    formatChanged_ = false;
    edited_ = false;
    SetCharset(0);
    SetHighlighter(0);
    SetLineBreakStyle(0);
    ShowMaximized();
    UpdateCaption();
    if (Form()) emit Form()->statusChanged(Form());
}

// ---- language --------------------------------------------------------------------------------

void TPageSource::SetHighlighter(int index) {
    if (index < 0 || !TdmHighlighters::Instance().Table().IsValid(index)) index = 0;
    ClearBookmarks();
    HighlighterIndex = index;
    applyHighlighter();
    TFoldApplier::Instance().Rescan(Editor(), index);
    if (Form()) {
        Form()->HighlighterChanged();
        emit Form()->statusChanged(Form());
    }
}

void TPageSource::applyHighlighter() {
    keepStylesIfNeeded();
    applyLexer();
}

bool TPageSource::needsStyles(int position) const {
    return highlighting_ && !TdmHighlighters::Instance().DrawsWithoutStyles(position);
}

bool TPageSource::keepStylesIfNeeded() {
    TFormSource* form = Form();
    if (!form || form->KeepsStyles() || !needsStyles(HighlighterIndex)) return false;
    QsciScintilla* ed = Editor();
    // The text moves over whole, with the caret, the selection and the view; its modified state is
    // kept by the page. The undo history cannot move with it.
    const long caret = ed->SendScintilla(Sci::SCI_GETCURRENTPOS), anchor = ed->SendScintilla(Sci::SCI_GETANCHOR);
    const long top = ed->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE), left = ed->SendScintilla(Sci::SCI_GETXOFFSET);
    const bool modified = ed->isModified();
    std::string text = EditorBytes();
    form->NewDocument(true);
    // Put back as a whole text: a crash snapshot taken after this holds the text, not edits to a file.
    SetEditorBytes(text);
    std::string().swap(text);
    if (modified) markedModified_ = true;
    ed->SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(anchor), caret);
    ed->SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(top));
    ed->SendScintilla(Sci::SCI_SETXOFFSET, static_cast<unsigned long>(left));
    return true;
}

void TPageSource::prepareDocumentFor(std::uint64_t textBytes, int position) {
    const bool keepStyles = textBytes < kStylelessFrom || needsStyles(position);
    if (!Form() || Form()->KeepsStyles() == keepStyles) return;
    Form()->NewDocument(keepStyles);
    applyLexer();
}

void TPageSource::applyLexer() {
    QsciScintilla* ed = Editor();
    if (highlighting_) {
        TdmHighlighters::Instance().Apply(ed, HighlighterIndex);
    } else {
        TdmHighlighters::Instance().ApplyHighlighting(ed, false);
        ed->SendScintilla(Sci::SCI_SETLEXER, Sci::SCLEX_NULL);
    }
    // The page's look (font, colours) goes back over whatever the language set.
    if (Form()) {
        Form()->ApplyEditorLook();
        // Styled as the lines are shown, not all at once.
        Form()->Styler().Reset();
    }
}

void TPageSource::RefreshHighlighter() {
    const bool was = highlighting_;
    highlighting_ = !was;
    applyHighlighter();
    highlighting_ = was;
    applyHighlighter();
}

void TPageSource::SetHighlighting(bool on) {
    highlighting_ = on;
    applyHighlighter();
}

QString TPageSource::HighlighterName() const {
    return QString::fromStdString(TdmHighlighters::Instance().Table().PositionName(HighlighterIndex));
}

void TPageSource::SetCharset(int charset) {
    if (charset < 0 || charset > 10 || charset == doc_.Charset()) return;
    const int line = CaretLine(), column = CaretColumn(), top = TopLine();
    ++changeCount_;
    syncDocumentFromEditor();
    const bool wasEdited = edited_;
    doc_.SetCharset(charset);
    SetEditorBytes(doc_.Text());
    edited_ = wasEdited;
    releaseDocumentText();
    SetCaret(column, line);
    SetTopLine(top);
    // Restoring the page's charset while it loads is part of reading the file, not an edit.
    if (loading_) Editor()->setModified(false);
    else noteFormatChanged();
    if (Form()) emit Form()->statusChanged(Form());
}

namespace {

constexpr int kEolModeOfStyle[] = {Sci::SC_EOL_CRLF, Sci::SC_EOL_LF, Sci::SC_EOL_CR};

}  // namespace

void TPageSource::SetLineBreakStyle(int style) {
    if (style < 0 || style > 2) return;
    // The editor holds every line's own break; its mode only says what Enter and paste insert, so
    // a new style alone changes no byte of the file (ConvertLineBreaks does).
    Editor()->SendScintilla(Sci::SCI_SETEOLMODE, kEolModeOfStyle[style]);
    if (static_cast<int>(doc_.LineBreakStyle()) == style) return;
    ++changeCount_;
    doc_.SetLineBreakStyle(static_cast<TLineBreakStyle>(style));
}

void TPageSource::ConvertLineBreaks(int style) {
    if (style < 0 || style > 2) return;
    SetLineBreakStyle(style);
    // The editor's own conversion is one undoable step and reports its changes like typing.
    Editor()->SendScintilla(Sci::SCI_CONVERTEOLS, kEolModeOfStyle[style]);
    if (Form()) emit Form()->statusChanged(Form());
}

bool TPageSource::HasLineBreak() const { return Editor()->SendScintilla(Sci::SCI_GETLINECOUNT) > 1; }

void TPageSource::ApplyOptions() {
    if (Form()) Form()->ApplyOptions();
}

// ---- positions -------------------------------------------------------------------------------

void TPageSource::SetCaret(int column, int line) {
    QsciScintilla* ed = Editor();
    int l = 0, c = 0;
    ed->getCursorPosition(&l, &c);
    if (column != -1) c = std::max(0, column - 1);
    if (line != -1) l = std::max(0, line - 1);
    ed->setCursorPosition(l, c);
    ed->ensureCursorVisible();
}

void TPageSource::GotoLineCentred(int line) {
    QsciScintilla* ed = Editor();
    const long lines = ed->SendScintilla(Sci::SCI_GETLINECOUNT);
    const long l = std::clamp<long>(line - 1, 0, std::max(0L, lines - 1));
    ed->SendScintilla(Sci::SCI_ENSUREVISIBLEENFORCEPOLICY, static_cast<unsigned long>(l));
    ed->SendScintilla(Sci::SCI_GOTOLINE, static_cast<unsigned long>(l));
    const long visible = ed->SendScintilla(Sci::SCI_VISIBLEFROMDOCLINE, static_cast<unsigned long>(l));
    const long onScreen = ed->SendScintilla(Sci::SCI_LINESONSCREEN);
    ed->SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(std::max(0L, visible - onScreen / 2)));
}

int TPageSource::CaretLine() const {
    int l = 0, c = 0;
    Editor()->getCursorPosition(&l, &c);
    return l + 1;
}

int TPageSource::CaretColumn() const {
    int l = 0, c = 0;
    Editor()->getCursorPosition(&l, &c);
    return c + 1;
}

int TPageSource::TopLine() const {
    QsciScintilla* ed = Editor();
    return static_cast<int>(ed->SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE, ed->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE))) + 1;
}

void TPageSource::SetTopLine(int line) {
    QsciScintilla* ed = Editor();
    ed->SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, ed->SendScintilla(Sci::SCI_VISIBLEFROMDOCLINE, std::max(0, line - 1)));
}

bool TPageSource::WordWrap() const { return Editor()->wrapMode() != QsciScintilla::WrapNone; }

void TPageSource::SetWordWrap(bool on) {
    if (Form()) Form()->SetWordWrap(on);
}

bool TPageSource::ColumnMode() const {
    return Editor()->SendScintilla(Sci::SCI_GETSELECTIONMODE) == Sci::SC_SEL_RECTANGLE;
}

void TPageSource::SetColumnMode(bool on) {
    Editor()->SendScintilla(Sci::SCI_SETSELECTIONMODE, on ? Sci::SC_SEL_RECTANGLE : Sci::SC_SEL_STREAM);
}

qint64 TPageSource::SizeInBytes() const {
    if (Form()) Form()->FlushPendingInserts();
    // What the file would hold if saved now: the editor's bytes as they are for UTF-8, two bytes
    // a unit for UTF-16, a byte a character in a code page; and the mark when one is written.
    const qint64 mark = doc_.WritesMark() ? static_cast<qint64>(ByteOrderMark(doc_.Encoding()).size()) : 0;
    switch (doc_.Encoding()) {
    case TEncoding::Utf8: return mark + Editor()->SendScintilla(Sci::SCI_GETLENGTH);
    case TEncoding::Utf16LE:
    case TEncoding::Utf16BE: return mark + counts_.Utf16Units * 2;
    default: return counts_.Characters;
    }
}

void TPageSource::StorePosition() {
    HistoryAdapter adapter(*this);
    history().StoreEntry(adapter);
}

bool TPageSource::ApplyPosition() {
    HistoryAdapter adapter(*this);
    return history().ApplyEntry(adapter);
}

// ---- page interface --------------------------------------------------------------------------

void TPageSource::FocusView() {
    if (Editor()) Editor()->setFocus();
}

bool TPageSource::GetGutterVisible() const { return Form() && Form()->Control().GutterVisible(); }

void TPageSource::SetGutterVisible(bool visible) {
    if (!Form()) return;
    Form()->Control().SetGutterVisible(visible);
    ApplicationOptions().Gutter().SetShow(visible);
    Form()->RefreshRuler();
}

std::function<TReplaceAction(const TReplaceQuestion&)> TPageSource::ConfirmReplace;

TSearchMarks* TPageSource::SearchMarks() {
    if (!marks_ && Editor()) {
        marks_ = new TSearchMarks(Editor(), [this] { return changeCount_; });
        TFormSource* form = Form();
        QObject::connect(marks_, &TSearchMarks::changed, form, [form] { emit form->statusChanged(form); });
    }
    return marks_;
}

bool TPageSource::SearchMarksShown() const { return marks_ && marks_->Shown(); }

QString TPageSource::CaretStatusText() const {
    QString s = QString("%1 : %2").arg(CaretLine()).arg(CaretColumn());
    if (marks_ && marks_->Shown()) {
        const TTextSelection sel = selection();
        const QString n = marks_->CurrentText(sel.Start(), sel.End());
        if (!n.isEmpty()) s += "   " + n;
    }
    return s;
}

bool TPageSource::FindReplace(bool replace, bool backwards, bool& replaceAll) {
    lastMatchCount_ = 0;
    const TSearchOptions& o = ApplicationOptions().Search();
    if (o.Text().empty()) return true;
    const QString shown = QString::fromStdString(o.Text());
    std::size_t found = 0;
    const TSearchQuery query{o.Text(), o.Regular(), o.CaseSensitive(), o.WholeWords()};
    try {
        TTextSearcher searcher(query);
        found = replace ? replaceRun(searcher, backwards, replaceAll) : findOnce(searcher, backwards);
    } catch (const ESearchError& e) {
        AppMessageBox(QString::fromStdString(SearchErrorText(e)), TMsgButtons::OK, TMsgIcon::Error);
        return true;
    }
    lastMatchCount_ = found;
    if (TSearchMarks* marks = SearchMarks()) {
        marks->Show(query);
        const TTextSelection sel = selection();
        if (!replace && found) marks->SetCurrent(sel.Start(), sel.End());
    }
    if (found == 0) {
        QApplication::beep();
        const QString text = TLanguage::Text(194).isEmpty() ? QStringLiteral("Search string \"%s\" not found.")
                                                            : TLanguage::Text(194);
        AppMessageBox(QString(text).replace("%s", shown), TMsgButtons::OK, TMsgIcon::Information);
        const TTextSelection sel = selection();
        const long at = static_cast<long>(backwards ? sel.Start() : sel.End());
        Editor()->SendScintilla(Sci::SCI_SETSEL, at, at);
    }
    return true;
}

void TPageSource::searchScope(std::size_t& scopeStart, std::size_t& scopeEnd, std::size_t& from, bool backwards) const {
    const TSearchOptions& o = ApplicationOptions().Search();
    const TTextSelection sel = selection();
    scopeStart = 0;
    scopeEnd = static_cast<std::size_t>(Editor()->SendScintilla(Sci::SCI_GETLENGTH));
    if (o.SelectionOnly() && !sel.Empty()) {
        scopeStart = sel.Start();
        scopeEnd = sel.End();
        from = backwards ? scopeEnd : scopeStart;
        return;
    }
    if (o.FromCaret()) from = backwards ? sel.Start() : sel.End();
    else from = backwards ? scopeEnd : scopeStart;
}

void TPageSource::selectMatch(std::size_t start, std::size_t end, bool caretAtStart) {
    QsciScintilla* ed = Editor();
    const long a = static_cast<long>(caretAtStart ? end : start), c = static_cast<long>(caretAtStart ? start : end);
    const long line = ed->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start));
    ed->SendScintilla(Sci::SCI_ENSUREVISIBLEENFORCEPOLICY, static_cast<unsigned long>(line));
    ed->SendScintilla(Sci::SCI_SETSEL, a, c);
    ed->SendScintilla(Sci::SCI_SCROLLCARET);
}

std::size_t TPageSource::findOnce(TTextSearcher& searcher, bool backwards) {
    std::size_t scopeStart = 0, scopeEnd = 0, from = 0;
    searchScope(scopeStart, scopeEnd, from, backwards);
    const std::string_view text = textView();
    std::optional<TMatchRange> m;
    if (backwards) {
        m = FindLastBefore(searcher, text, scopeStart, from);
    } else {
        // An empty match where the last search left the caret would be found again and again.
        const TTextSelection sel = selection();
        m = searcher.Find(text, from, scopeEnd, sel.Empty() && from == sel.Caret);
    }
    if (!m) return 0;
    selectMatch(m->Start, m->End, backwards);
    return 1;
}

std::size_t TPageSource::replaceRun(TTextSearcher& searcher, bool backwards, bool& replaceAll) {
    std::size_t scopeStart = 0, scopeEnd = 0, from = 0;
    searchScope(scopeStart, scopeEnd, from, backwards);
    const std::string replacement = ApplicationOptions().Search().ReplaceText();
    const std::string lb = lineBreak();
    // Matches and replacements come from the text as the run found it, so what a replacement
    // inserts is never searched and every offset stays meaningful.
    const std::string text(textView());
    QsciScintilla* ed = Editor();
    TUndoGroup group(ed);
    long delta = 0;  // how far the editor's text has moved against `text` before the current match
    std::size_t count = 0;
    std::size_t caret = from;
    bool all = replaceAll || !ConfirmReplace;
    auto apply = [&](std::size_t start, std::size_t end, const std::string& with) {
        replaceRange(static_cast<long>(start) + delta, static_cast<long>(end) + delta, with);
        delta += static_cast<long>(with.size()) - static_cast<long>(end - start);
        caret = static_cast<std::size_t>(static_cast<long>(end) + delta);
        edited_ = true;
    };
    // Shows the match and asks; Replace, Skip or Cancel (ReplaceAll turns `all` on and answers Replace).
    auto ask = [&](const TMatchRange& m) {
        const long start = static_cast<long>(m.Start) + delta;
        selectMatch(static_cast<std::size_t>(start), static_cast<std::size_t>(static_cast<long>(m.End) + delta), backwards);
        TReplaceQuestion q;
        q.Matched = QString::fromStdString(text.substr(m.Start, m.End - m.Start));
        QWidget* vp = ed->viewport();
        q.View = QRect(vp->mapToGlobal(QPoint(0, 0)), vp->size());
        const int x = static_cast<int>(ed->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, start));
        const int y = static_cast<int>(ed->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, start));
        q.Match = vp->mapToGlobal(QPoint(x, y));
        q.LineHeight = static_cast<int>(ed->SendScintilla(Sci::SCI_TEXTHEIGHT, 0UL));
        const TReplaceAction a = ConfirmReplace(q);
        if (a == TReplaceAction::ReplaceAll) {
            all = true;
            replaceAll = true;
            return TReplaceAction::Replace;
        }
        return a;
    };
    // The replacements of the rest of the scope, computed while the window stays alive: a long run
    // shows the progress bar and Escape stops it. A stopped run changes nothing of what it
    // computed: a half-replaced text is not what anyone pressing Escape asks for, and the
    // replacements answered one by one before it stay, in the same undo step.
    auto replaceAllShown = [&](std::size_t start, std::size_t end) {
        TOpenProgress progress(Form(), true);
        return ReplaceAllIn(searcher, text, start, end, replacement, lb,
                            [&](std::size_t at) { return progress.Step(at - start, end - start); });
    };
    std::string piece;
    if (!backwards) {
        ForEachMatch(searcher, text, from, scopeEnd, [&](const TMatchRange& m) {
            ++count;
            piece.clear();
            searcher.AppendReplacement(text, replacement, lb, piece);
            if (piece == std::string_view(text).substr(m.Start, m.End - m.Start)) return true;
            if (!all) {
                const TReplaceAction a = ask(m);
                if (a == TReplaceAction::Cancel) return false;
                if (a == TReplaceAction::Skip) return true;
            }
            if (!all) {
                apply(m.Start, m.End, piece);
                return true;
            }
            // Everything from here on at once: one change of the editor's text.
            const TReplaceAllResult rest = replaceAllShown(m.Start, scopeEnd);
            if (rest.Matches && !rest.Stopped) {
                count += rest.Matches - 1;
                apply(rest.Start, rest.End, rest.Text);
            }
            return false;
        });
    } else {
        std::vector<TMatchRange> matches;
        ForEachMatch(searcher, text, scopeStart, from, [&](const TMatchRange& m) {
            matches.push_back(m);
            return true;
        });
        count = matches.size();
        // From the last match back: a replacement never moves the matches still to come.
        for (std::size_t i = matches.size(); i-- > 0;) {
            const TMatchRange m = matches[i];
            if (!all) {
                searcher.Find(text, m.Start, from);  // the match's groups, for its replacement
                piece.clear();
                searcher.AppendReplacement(text, replacement, lb, piece);
                if (piece == std::string_view(text).substr(m.Start, m.End - m.Start)) continue;
                const TReplaceAction a = ask(m);
                if (a == TReplaceAction::Cancel) break;
                if (a == TReplaceAction::Skip) continue;
                if (!all) {
                    apply(m.Start, m.End, piece);
                    caret = m.Start;
                    continue;
                }
            }
            // This match and every one before it at once.
            const TReplaceAllResult rest = replaceAllShown(scopeStart, m.End);
            if (rest.Stopped) break;
            if (rest.Matches) apply(rest.Start, rest.End, rest.Text);
            caret = rest.Start;
            break;
        }
    }
    if (count) ed->SendScintilla(Sci::SCI_SETSEL, static_cast<long>(caret), static_cast<long>(caret));
    return count;
}

bool TPageSource::readFileIntoEditor(const std::string& path, TTextDocument& doc, std::string& crc,
                                     TOpenProgress& progress, int position) {
    QsciScintilla* ed = Editor();
    // While the text streams in, the widget reports nothing: an append that tells every listener
    // costs far more than the append itself.
    const long eventMask = ed->SendScintilla(Sci::SCI_GETMODEVENTMASK);
    ed->SendScintilla(Sci::SCI_SETMODEVENTMASK, 0);
    ed->SendScintilla(Sci::SCI_SETUNDOCOLLECTION, 0);
    ed->SendScintilla(Sci::SCI_CLEARALL);
    const std::uint64_t fileSize = RegularFileSize(path);
    prepareDocumentFor(fileSize, position);
    TTextCounts counts;
    bool sized = false;
    std::uint32_t textCrc = 0;
    dropFileBase();
    TTextDecoder decoder([&](std::string_view utf8) {
        // The buffer (and the widget's style bytes beside it) is sized once, when the first piece
        // tells how many bytes of text a byte of the file makes: UTF-8 and ASCII one, a code page's
        // letters two or three, UTF-16 less. Sizing it for the file first and again for the text
        // would hold both sizes at once while the text is moved over.
        if (!sized) {
            sized = true;
            const TTextFacts& facts = decoder.Facts();
            if (fileSize > 0 && facts.FileBytes > 0) {
                const double ratio = double(facts.TextBytes) / double(facts.FileBytes);
                const bool same = facts.Encoding == TEncoding::Utf8 || facts.TextBytes == facts.FileBytes;
                const double text = same ? double(fileSize) + 1 : double(fileSize) * ratio * 1.02 + 4096;
                ed->SendScintilla(Sci::SCI_ALLOCATE,
                                  static_cast<unsigned long>(text) + typingRoom(static_cast<std::uint64_t>(text)));
            }
        }
        ed->SendScintilla(Sci::SCI_APPENDTEXT, static_cast<unsigned long>(utf8.size()), utf8.data());
        textCrc = Crc32c(textCrc, utf8);
        const TTextCounts piece = CountUtf8(utf8);
        counts.Characters += piece.Characters;
        counts.Utf16Units += piece.Utf16Units;
        return true;
    });
    bool done = false;
    try {
        done = StreamTextFile(path, decoder, [&](std::uint64_t read, std::uint64_t total) {
            return progress.Step(read, total);
        });
    } catch (...) {
        ed->SendScintilla(Sci::SCI_SETMODEVENTMASK, eventMask);
        ed->SendScintilla(Sci::SCI_SETUNDOCOLLECTION, 1);
        throw;
    }
    ed->SendScintilla(Sci::SCI_SETMODEVENTMASK, eventMask);
    ed->SendScintilla(Sci::SCI_SETUNDOCOLLECTION, 1);
    ed->SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
    if (!done) return false;
    ed->SendScintilla(Sci::SCI_GOTOPOS, 0);
    doc.AdoptLoadedElsewhere(decoder.Facts());
    crc = CrcText(decoder.Facts().Crc);
    counts_ = counts;
    streamed_ = true;
    streamedCrc_ = textCrc;
    return true;
}

bool TPageSource::LoadFromFile(const QString& fileName, bool keepPosition) {
    cancelled_ = false;
    if (fileName.isEmpty()) return false;
    WaitCursor wait;
    if (keepPosition) StorePosition();
    const bool wrapped = WordWrap();
    if (wrapped) Editor()->setWrapMode(QsciScintilla::WrapNone);
    bool ok = true;
    loading_ = true;
    // The file streams straight into the editor, so what the page held must be kept aside to come
    // back when the read fails or is cancelled; an empty page has nothing to keep.
    std::string previous;
    const bool hadText = Editor()->SendScintilla(Sci::SCI_GETLENGTH) > 0;
    if (hadText) previous = EditorBytes();
    const TTextCounts previousCounts = counts_;
    auto restore = [&] {
        // On the kind of document the text had before, not the one the file was read into.
        prepareDocumentFor(previous.size(), HighlighterIndex);
        SetEditorBytes(previous);
        counts_ = previousCounts;
        std::string().swap(previous);
    };
    {
        // Only an open that makes or fills an empty page can be cancelled: a reload replaces text
        // the user chose to drop, and cancelling it half way would leave neither.
        TOpenProgress progress(Form(), !hadText);
        try {
            const std::string path = FileNameBytes(fileName);
            TTextDocument doc;
            TFileStamp stamp = StampBefore(path);
            std::string crc;
            // The language the file will most likely get, for the kind of document it is read into.
            const int position =
                keepPosition ? HighlighterIndex
                             : ChooseHighlighterPositionForFile(TdmHighlighters::Instance().Table(), path);
            if (!readFileIntoEditor(path, doc, crc, progress, position)) {
                cancelled_ = true;
                ok = false;
                restore();
            } else {
                std::string().swap(previous);
                stamp.Crc = crc;
                doc_ = std::move(doc);
                Editor()->setModified(false);
                edited_ = false;
                if (Form()) Form()->TextReplaced();
                ClearBookmarks();
                SetLineBreakStyle(static_cast<int>(doc_.LineBreakStyle()));
                RecordDiskState(stamp);
                markedModified_ = false;
                FileName = fileName;
                UpdateCaption();
                SetCurrentDirectory(QFileInfo(fileName).absolutePath());
            }
        } catch (const EFileError& e) {
            ok = false;
            restore();
            ReportCannotOpen(fileName, QString::fromStdString(e.Reason()));
        } catch (const std::exception& e) {
            ok = false;
            restore();
            ReportCannotOpen(fileName, QString::fromStdString(e.what()));
        }
    }
    if (wrapped) SetWordWrap(true);
    if (ok && !ApplyPosition() && !keepPosition) {
        // A file seen for the first time: DOS-encoded Cyrillic is shown as such, and the language
        // follows the extension (or the first line of a script).
        if (doc_.WantsDosCharset()) SetCharset(kCharsetDos);
        chooseHighlighterFor(FileNameBytes(fileName));
    }
    // The language the text got (from the history, its first line) may not be the one it was read for.
    if (ok && keepStylesIfNeeded()) applyLexer();
    loading_ = false;
    if (ok) {
        Editor()->setModified(false);
        formatChanged_ = false;
        // A large text still as streamed in is journalled from here on, its file the base.
        const long length = Editor()->SendScintilla(Sci::SCI_GETLENGTH);
        // Only a regular file can be read again for a recovery (a pipe's bytes are gone once read).
        struct stat st {};
        fileBase_ = streamed_ && length >= kJournalFrom && ::stat(FileNameBytes(fileName).c_str(), &st) == 0 &&
                    S_ISREG(st.st_mode);
        fileBaseTaken_ = false;
        if (fileBase_) {
            fileBaseStamp_ = Stamp;
            journal_.clear();
            journalBytes_ = journalEdits_ = 0;
            journalLength_ = length;
            journalOpen_ = true;
        }
    }
    if (Form()) emit Form()->statusChanged(Form());
    return ok;
}

bool TPageSource::SaveToFile(const QString& fileName) {
    // Whatever comes of it, the file may no longer hold the text the journal follows.
    dropFileBase();
    const std::string path = FileNameBytes(fileName);
    const QFileInfo info(fileName);
    TSaveOptions options;
    if (isReadOnlyFile(path)) {
        const QString question = DisplayFileName(info.fileName()) + " is a read-only file.\nDo you wish to overwrite it?";
        if (AppMessageBox(question, TMsgButtons::YesNo, TMsgIcon::Question, "Warning") != mrYes) return true;
        options.OverwriteReadOnly = true;
    }
    bool ok = true;
    try {
        syncDocumentFromEditor();
        std::size_t unmappable = 0;
        const std::string bytes = doc_.SaveToBytes(&unmappable);
        // Characters the page's code page cannot hold would be written as "?": say so first.
        if (unmappable > 0) {
            const QString question = QString("%1 character(s) of %2 cannot be written in the charset \"%3\" and would be "
                                             "saved as \"?\".\nSave anyway?")
                                         .arg(unmappable)
                                         .arg(DisplayFileName(info.fileName()))
                                         .arg(QString::fromStdString(CharsetCaption(doc_.Charset())));
            // No is the default: Enter must not lose characters.
            if (AppMessageBox(question, TMsgButtons::YesNo, TMsgIcon::Warning, "Warning", mrNo) != mrYes) {
                releaseDocumentText();
                return false;
            }
        }
        // The backup copies the file as it is now, over the page's own file only (not Save As).
        if (ApplicationOptions().General().AutoBak() && fileName == FileName && FileExists(fileName)) {
            try {
                SaveFileAtomically(backupName(path), ReadWholeFile(path));
            } catch (const EFileError&) {
            }
        }
        // The old file stays whole if this fails, and a read-only file keeps its permissions.
        SaveFileAtomically(path, bytes, options);
        Editor()->setModified(false);
        formatChanged_ = false;
        edited_ = false;
        markedModified_ = false;
        // Under a new name the language follows that name, as when the file is first opened.
        if (fileName != FileName) chooseHighlighterFor(path);
        FileName = fileName;
        RecordDiskState(WithBytes(StampBefore(path), bytes));
        StorePosition();
    } catch (const std::exception& e) {
        ok = false;
        AppMessageBox(QString::fromStdString(e.what()), TMsgButtons::OK, TMsgIcon::Error, TLanguage::Text(TTextId::Error));
    }
    // The editor holds what the document would write again: its copy can go.
    if (!edited_ && doc_.Text().size() == static_cast<std::size_t>(Editor()->SendScintilla(Sci::SCI_GETLENGTH)))
        releaseDocumentText();
    UpdateCaption();
    return ok;
}

void TPageSource::chooseHighlighterFor(const std::string& path) {
    constexpr long kHeadBytes = 512;  // enough for a "#!" line or an opening tag
    const long head = std::min<long>(kHeadBytes, Editor()->SendScintilla(Sci::SCI_GETLENGTH));
    const int position = ChooseHighlighterPosition(TdmHighlighters::Instance().Table(), path, bytesOf(0, head));
    if (position != HighlighterIndex) SetHighlighter(position);
}

bool TPageSource::IsModified() const { return Editor() && (markedModified_ || formatChanged_ || Editor()->isModified()); }

// The editor only knows text changes (its modified flag cannot be set, only cleared): a new
// charset or line-break style is remembered here until the next load or save.
void TPageSource::noteFormatChanged() {
    if (formatChanged_) return;
    formatChanged_ = true;
    UpdateCaption();
}

// ---- crash snapshots -------------------------------------------------------------------------

TRecoverySnapshot TPageSource::SnapshotFields() const {
    TRecoverySnapshot s;
    s.FileName = FileNameBytes(FileName);
    s.Encoding = Encoding();
    s.Charset = Charset();
    s.LineBreakStyle = LineBreakStyle();
    s.Mark = doc_.WritesMark();
    s.OddTail = doc_.OddTail();
    s.Stamp = Stamp;
    s.Highlighter = HighlighterName().toStdString();
    s.CaretLine = CaretLine();
    s.CaretColumn = CaretColumn();
    return s;
}

TRecoverySnapshot TPageSource::TakeSnapshot(std::string buffer) {
    TRecoverySnapshot s = SnapshotFields();
    s.Text = std::move(buffer);
    s.Text.clear();
    QsciScintilla* ed = Editor();
    if (Form()) Form()->FlushPendingInserts();
    const long length = ed->SendScintilla(Sci::SCI_GETLENGTH);
    // The journal follows this copy from now on.
    dropFileBase();
    journal_.clear();
    journalBytes_ = journalEdits_ = 0;
    journalLength_ = length;
    journalOpen_ = length >= kJournalFrom;
    const long gap = std::clamp<long>(ed->SendScintilla(Sci::SCI_GETGAPPOSITION), 0, length);
    s.Text.reserve(static_cast<std::size_t>(length));
    // A range on one side of the gap is handed out where it lies; one across it would be moved.
    if (gap > 0) s.Text.append(reinterpret_cast<const char*>(ed->SendScintilla(Sci::SCI_GETRANGEPOINTER, 0, gap)),
                               static_cast<std::size_t>(gap));
    if (length > gap)
        s.Text.append(reinterpret_cast<const char*>(ed->SendScintilla(Sci::SCI_GETRANGEPOINTER, gap, length - gap)),
                      static_cast<std::size_t>(length - gap));
    return s;
}

bool TPageSource::TakeJournal(TRecoveryJournal& journal) {
    if (!journalOpen_ || !Editor()) return false;
    if (Form()) Form()->FlushPendingInserts();
    // A change the journal did not see (one made with the editor's reports masked) shows here.
    if (Editor()->SendScintilla(Sci::SCI_GETLENGTH) != journalLength_) {
        journalOpen_ = false;
        journal_ = {};
        return false;
    }
    journal.Edits = std::move(journal_);
    journal_.clear();
    journal.CaretLine = CaretLine();
    journal.CaretColumn = CaretColumn();
    return true;
}

bool TPageSource::TakeFileBasedSnapshot(TRecoverySnapshot& snapshot, TRecoveryJournal& journal) {
    if (!fileBase_ || fileBaseTaken_ || !journalOpen_ || !FileBaseHolds()) return false;
    TRecoverySnapshot s = SnapshotFields();
    if (!TakeJournal(journal)) return false;
    s.FileBase = true;
    s.BaseCrc = streamedCrc_;
    s.Stamp = fileBaseStamp_;
    snapshot = std::move(s);
    fileBaseTaken_ = true;
    return true;
}

bool TPageSource::FileBaseHolds() {
    if (!fileBase_) return false;
    // The times and inode say whether another program wrote or replaced the file, without a read.
    if (!SameMetadata(StampBefore(FileNameBytes(FileName)), fileBaseStamp_)) dropFileBase();
    return fileBase_;
}

void TPageSource::RestoreSnapshot(const TRecoverySnapshot& s) {
    loading_ = true;
    doc_.RestoreEdited(s.Text, static_cast<TEncoding>(s.Encoding), s.Charset,
                       static_cast<TLineBreakStyle>(s.LineBreakStyle), s.Mark, s.OddTail);
    const auto& table = TdmHighlighters::Instance().Table();
    int position = -1;
    for (int i = 0; i < table.Count() && position < 0; ++i)
        if (table.IsValid(i) && table.PositionName(i) == s.Highlighter) position = i;
    if (position < 0)
        position = s.FileName.empty() ? 0 : ChooseHighlighterPositionForFile(table, s.FileName);
    // A large plain text comes back as it opens: without style bytes.
    prepareDocumentFor(doc_.Text().size(), position);
    SetEditorBytes(doc_.Text());
    // The editor holds the text now; the document gets it back from there for a save.
    doc_.ReleaseText();
    ClearBookmarks();
    static const int eol[] = {Sci::SC_EOL_CRLF, Sci::SC_EOL_LF, Sci::SC_EOL_CR};
    Editor()->SendScintilla(Sci::SCI_SETEOLMODE, eol[s.LineBreakStyle]);
    FileName = FileNameFromBytes(s.FileName);
    FileCrc = QString::fromStdString(s.Stamp.Crc);
    Stamp = s.Stamp;
    SetHighlighter(position);
    loading_ = false;
    edited_ = true;
    markedModified_ = true;
    ++changeCount_;
    SetCaret(s.CaretColumn, s.CaretLine);
    UpdateCaption();
    if (Form()) emit Form()->statusChanged(Form());
}

// Asked of the widget itself: the widget's own flag follows the selection only after a repaint.
bool TPageSource::HasSelection() const { return Editor()->SendScintilla(Sci::SCI_GETSELECTIONEMPTY) == 0; }

void TPageSource::SetReadOnly(bool readOnly) { Editor()->setReadOnly(readOnly); }

void TPageSource::Undo() {
    if (!Editor()->isReadOnly()) Editor()->undo();
}

bool TPageSource::CanUndo() const { return !Editor()->isReadOnly() && Editor()->isUndoAvailable(); }

QString TPageSource::GetSelectedText() const { return Editor()->selectedText(); }

QString TPageSource::GetAllText() const {
    QString all;
    const int lines = Editor()->lines();
    for (int i = 0; i < lines; ++i) {
        QString line = Editor()->text(i);
        while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
        all += line + "\r\n";
    }
    return all;
}

void TPageSource::Redo() {
    if (!Editor()->isReadOnly()) Editor()->redo();
}

bool TPageSource::CanRedo() const { return !Editor()->isReadOnly() && Editor()->isRedoAvailable(); }

void TPageSource::CutToClipboard() {
    const QString taken = Editor()->selectedText();
    Editor()->removeSelectedText();
    SetClipboardUnicode(taken);
}

void TPageSource::PasteFromClipboard() {
    if (Editor()->isReadOnly()) return;
    Editor()->replaceSelectedText(GetClipboardUnicode());
}

bool TPageSource::CanPaste() const { return ClipboardHasText() && !Editor()->isReadOnly(); }

void TPageSource::CopyToClipboard() {
    if (HasSelection()) SetClipboardUnicode(Editor()->selectedText());
}

void TPageSource::DeleteSelection() { Editor()->removeSelectedText(); }

void TPageSource::SelectAll() { Editor()->selectAll(true); }

// ---- text operations -------------------------------------------------------------------------

void TPageSource::replaceRange(long start, long end, const std::string& utf8) {
    QsciScintilla* ed = Editor();
    ed->SendScintilla(Sci::SCI_SETTARGETSTART, start);
    ed->SendScintilla(Sci::SCI_SETTARGETEND, end);
    ed->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<unsigned long>(utf8.size()), utf8.data());
}

std::string_view TPageSource::textView() const {
    const long len = Editor()->SendScintilla(Sci::SCI_GETLENGTH);
    const char* p = reinterpret_cast<const char*>(Editor()->SendScintilla(Sci::SCI_GETRANGEPOINTER, 0, len));
    return {p, static_cast<std::size_t>(len)};
}

TTextSelection TPageSource::selection() const {
    QsciScintilla* ed = Editor();
    return {static_cast<std::size_t>(ed->SendScintilla(Sci::SCI_GETANCHOR)),
            static_cast<std::size_t>(ed->SendScintilla(Sci::SCI_GETCURRENTPOS))};
}

void TPageSource::applyEdit(const TTextEdit& edit) {
    QsciScintilla* ed = Editor();
    {
        TUndoGroup group(ed);
        replaceRange(static_cast<long>(edit.Start), static_cast<long>(edit.End), edit.Text);
    }
    ed->SendScintilla(Sci::SCI_SETSEL, static_cast<long>(edit.Selection.Anchor), static_cast<long>(edit.Selection.Caret));
    edited_ = true;
}

void TPageSource::applyWholeText(std::string rewritten) {
    const auto edit = EditWholeText(textView(), selection(), std::move(rewritten));
    if (!edit) return;
    const int top = TopLine();
    applyEdit(*edit);
    SetTopLine(top);
}

TIndentStyle TPageSource::indentStyle() const {
    QsciScintilla* ed = Editor();
    return {ed->tabWidth(), ed->indentationWidth(), ed->indentationsUseTabs()};
}

void TPageSource::SetText(const QString& text) {
    ClearBookmarks();
    const QByteArray utf8 = text.toUtf8();
    const long length = Editor()->SendScintilla(Sci::SCI_GETLENGTH);
    applyEdit({0, static_cast<std::size_t>(length), std::string(utf8.constData(), static_cast<std::size_t>(utf8.size())), {0, 0}});
}

void TPageSource::ReplaceSelection(const QString& text) {
    Editor()->replaceSelectedText(text);
    edited_ = true;
}

void TPageSource::InsertTag(const QString& snippet, const QString& prefix, const QString& suffix) {
    if (auto edit = EditInsertTag(textView(), selection(), snippet.toStdString(), prefix.toStdString(), suffix.toStdString(),
                                  lineBreak()))
        applyEdit(*edit);
}

void TPageSource::InsertWithCaretMark(const QString& snippet) {
    if (auto edit = EditInsertWithCaretMark(textView(), selection(), snippet.toStdString(), lineBreak())) applyEdit(*edit);
}

void TPageSource::WrapSelectedLines(const QString& prefix, const QString& suffix) {
    if (auto edit = EditWrapSelectedLines(textView(), selection(), prefix.toStdString(), suffix.toStdString(), lineBreak()))
        applyEdit(*edit);
}

void TPageSource::InsertFileName() { ReplaceSelection(FileName); }

void TPageSource::TabsToSpaces() { applyWholeText(penwick::TabsToSpaces(textView(), Editor()->tabWidth())); }

void TPageSource::SpacesToTabs() { applyWholeText(penwick::SpacesToTabs(textView(), Editor()->tabWidth())); }

void TPageSource::RemoveEmptyLines() { applyWholeText(penwick::RemoveEmptyLines(textView())); }

void TPageSource::Indent() {
    if (auto edit = EditIndent(textView(), selection(), indentStyle(), false)) applyEdit(*edit);
}

void TPageSource::ToggleLineComment() {
    const std::string prefix = LineCommentOf(HighlighterName().toStdString());
    if (auto edit = EditToggleLineComment(textView(), selection(), prefix)) applyEdit(*edit);
}

void TPageSource::Unindent() {
    if (auto edit = EditIndent(textView(), selection(), indentStyle(), true)) applyEdit(*edit);
}

void TPageSource::ChangeCase(TCaseChange mode) {
    if (auto edit = EditChangeCase(textView(), selection(), mode)) applyEdit(*edit);
}

bool TPageSource::TypeBracket(char typed) {
    if (Editor()->isReadOnly()) return false;
    const auto edit = EditTypeBracket(textView(), selection(), typed);
    if (!edit) return false;
    applyEdit(*edit);
    return true;
}

bool TPageSource::MoveCaretAcrossLineEnd(bool right) {
    QsciScintilla* ed = Editor();
    const bool virtualSpace = ed->SendScintilla(Sci::SCI_GETSELECTIONNCARETVIRTUALSPACE, 0) > 0;
    const auto to = CaretAcrossLineEnd(textView(), selection().Caret, right ? TCaretMove::Right : TCaretMove::Left,
                                       virtualSpace);
    if (!to) return false;
    ed->SendScintilla(Sci::SCI_GOTOPOS, static_cast<long>(*to));
    return true;
}

void TPageSource::htmlRewrite(bool toText) {
    if (!HasSelection()) Editor()->selectAll(true);
    const TTextSelection sel = selection();
    const std::string html = bytesOf(static_cast<long>(sel.Start()), static_cast<long>(sel.End()));
    const std::string result = toText ? penwick::HtmlToText(html, lineBreak()) : penwick::HtmlReformat(html, lineBreak());
    if (result.empty()) return;
    applyEdit({sel.Start(), sel.End(), result, {sel.Start(), sel.Start() + result.size()}});
    SetHighlighter(0);
}

void TPageSource::HtmlToText() { htmlRewrite(true); }
void TPageSource::HtmlReformat() { htmlRewrite(false); }

TExportInput TPageSource::ExportInput(bool selectionOnly) const {
    QsciScintilla* ed = Editor();
    TExportInput in;
    in.Title = DisplayFileName(QFileInfo(FileName).fileName()).toStdString();
    long a = 0, b = ed->SendScintilla(Sci::SCI_GETLENGTH);
    if (selectionOnly && HasSelection()) {
        a = ed->SendScintilla(Sci::SCI_GETSELECTIONSTART);
        b = ed->SendScintilla(Sci::SCI_GETSELECTIONEND);
        in.Fragment = true;
    }
    ed->SendScintilla(Sci::SCI_COLOURISE, 0, b);
    const TFontRec font = Form() ? Form()->Control().Font() : TFontRec{};
    in.FontName = font.Name;
    in.FontSize = font.Size;
    in.Background = static_cast<TColor>(ed->SendScintilla(Sci::SCI_STYLEGETBACK, Sci::STYLE_DEFAULT));
    auto styleAt = [ed](int s) {
        TExportStyle st;
        st.Fore = static_cast<TColor>(ed->SendScintilla(Sci::SCI_STYLEGETFORE, s));
        st.Back = static_cast<TColor>(ed->SendScintilla(Sci::SCI_STYLEGETBACK, s));
        st.Bold = ed->SendScintilla(Sci::SCI_STYLEGETBOLD, s) != 0;
        st.Italic = ed->SendScintilla(Sci::SCI_STYLEGETITALIC, s) != 0;
        st.Underline = ed->SendScintilla(Sci::SCI_STYLEGETUNDERLINE, s) != 0;
        return st;
    };
    // Styles by number as the editor has them; style 0 of the export is the editor's default.
    in.Styles.push_back(styleAt(Sci::STYLE_DEFAULT));
    std::vector<int> exportIndex(256, -1);
    const std::string text = bytesOf(a, b);
    TExportRun run;
    int current = -1;
    for (long i = a; i < b; ++i) {
        const int s = static_cast<int>(ed->SendScintilla(Sci::SCI_GETSTYLEAT, i)) & 0xFF;
        if (exportIndex[static_cast<std::size_t>(s)] < 0) {
            exportIndex[static_cast<std::size_t>(s)] = static_cast<int>(in.Styles.size());
            in.Styles.push_back(styleAt(s));
        }
        const int e = exportIndex[static_cast<std::size_t>(s)];
        if (e != current && !run.Text.empty()) {
            in.Runs.push_back(std::move(run));
            run = TExportRun{};
        }
        current = e;
        run.Style = e;
        run.Text += text[static_cast<std::size_t>(i - a)];
    }
    if (!run.Text.empty()) in.Runs.push_back(std::move(run));
    return in;
}

void TPageSource::ExportToFile(const QString& kind, const QString& fileName) const {
    TExportInput in = ExportInput(false);
    in.Title = DisplayFileName(QFileInfo(FileName.isEmpty() ? fileName : FileName).fileName()).toStdString();
    const std::string out = kind == "rtf" ? ExportRtf(in) : kind == "tex" ? ExportTex(in) : ExportHtml(in);
    SaveFileAtomically(FileNameBytes(fileName), out);
}

std::string TPageSource::ExportSelectionHtml() const {
    TExportInput in = ExportInput(true);
    in.Fragment = true;
    return ExportHtml(in);
}

QString TPageSource::DefaultExtension() const {
    const std::string masks = TdmHighlighters::Instance().Table().FilterMasks(HighlighterIndex);
    std::string first = masks.substr(0, masks.find(';'));
    if (first.rfind("*.", 0) != 0) return {};
    return QString::fromStdString(first.substr(2));
}

bool TPageSource::ShowCodeCompletion(const std::string& dataFolder) {
    completion_.LoadLanguageResources(dataFolder, HighlighterName().toStdString());
    if (!completion_.HasCompletion()) return false;
    QsciScintilla* ed = Editor();
    std::string items;
    for (const std::string& item : completion_.ItemList) {
        if (!items.empty()) items += '\n';
        items += item;
    }
    ed->SendScintilla(Sci::SCI_AUTOCSETSEPARATOR, static_cast<long>('\n'));
    ed->SendScintilla(Sci::SCI_AUTOCSETIGNORECASE, 1L);
    // The files list entries in any order; selecting by the typed prefix needs them sorted.
    ed->SendScintilla(Sci::SCI_AUTOCSETORDER, static_cast<long>(Sci::SC_ORDER_PERFORMSORT));
    ed->SendScintilla(Sci::SCI_USERLISTSHOW, static_cast<uintptr_t>(kCompletionListId), items.c_str());
    // The entry that starts with the word typed so far is the one chosen first.
    const long pos = ed->SendScintilla(Sci::SCI_GETCURRENTPOS);
    const long start = ed->SendScintilla(Sci::SCI_WORDSTARTPOSITION, pos, 1);
    const std::string typed = bytesOf(start, pos);
    if (!typed.empty()) ed->SendScintilla(Sci::SCI_AUTOCSELECT, static_cast<uintptr_t>(0), typed.c_str());
    return true;
}

void TPageSource::completionChosen(int id, const QString& item) {
    if (id != kCompletionListId) return;
    const std::string chosen = item.toStdString();
    for (std::size_t i = 0; i < completion_.ItemList.size(); ++i) {
        if (completion_.ItemList[i] != chosen) continue;
        // The entry's insert text (the shown text when the lists differ in length) takes the place
        // of the word typed so far.
        const std::string& insert = i < completion_.InsertList.size() ? completion_.InsertList[i] : chosen;
        QsciScintilla* ed = Editor();
        const long pos = ed->SendScintilla(Sci::SCI_GETCURRENTPOS);
        const long start = ed->SendScintilla(Sci::SCI_WORDSTARTPOSITION, pos, 1);
        applyEdit({static_cast<std::size_t>(start), static_cast<std::size_t>(pos), insert,
                   {start + insert.size(), start + insert.size()}});
        return;
    }
}

QString TPageSource::WordAtCaret() const {
    QsciScintilla* ed = Editor();
    const long pos = ed->SendScintilla(Sci::SCI_GETCURRENTPOS);
    const long a = ed->SendScintilla(Sci::SCI_WORDSTARTPOSITION, pos, 1);
    const long b = ed->SendScintilla(Sci::SCI_WORDENDPOSITION, pos, 1);
    return QString::fromStdString(bytesOf(a, b));
}

// ---- bookmarks -------------------------------------------------------------------------------

void TPageSource::SetBookmark(int n, int column, int line) {
    if (n < 0 || n >= kBookmarkCount) return;
    ClearBookmark(n);
    bookmarkHandle_[static_cast<std::size_t>(n)] = Editor()->markerAdd(std::max(0, line - 1), n);
    bookmarkColumn_[static_cast<std::size_t>(n)] = column;
    if (Form()) Form()->BookmarksChanged();
}

void TPageSource::ClearBookmark(int n) {
    if (n < 0 || n >= kBookmarkCount) return;
    int& handle = bookmarkHandle_[static_cast<std::size_t>(n)];
    if (handle >= 0) Editor()->markerDeleteHandle(handle);
    handle = -1;
    if (Form()) Form()->BookmarksChanged();
}

void TPageSource::ClearBookmarks() {
    for (int n = 0; n < kBookmarkCount; ++n) bookmarkHandle_[static_cast<std::size_t>(n)] = -1;
    // Deleting a marker walks every line even when none is set: ask once whether any is.
    if (Editor()->SendScintilla(Sci::SCI_MARKERNEXT, 0L, static_cast<long>((1 << kBookmarkCount) - 1)) >= 0)
        for (int n = 0; n < kBookmarkCount; ++n) Editor()->markerDeleteAll(n);
    if (Form()) Form()->BookmarksChanged();
}

bool TPageSource::GetBookmark(int n, int& column, int& line) const {
    if (n < 0 || n >= kBookmarkCount) return false;
    const int handle = bookmarkHandle_[static_cast<std::size_t>(n)];
    if (handle < 0) return false;
    const int l = Editor()->markerLine(handle);
    if (l < 0) return false;
    line = l + 1;
    column = bookmarkColumn_[static_cast<std::size_t>(n)];
    return true;
}

bool TPageSource::IsBookmarkSet(int n) const {
    int c = 0, l = 0;
    return GetBookmark(n, c, l);
}

void TPageSource::GotoBookmark(int n) {
    int c = 0, l = 0;
    if (GetBookmark(n, c, l)) SetCaret(c, l);
}

void TPageSource::ToggleBookmark(int n) {
    if (IsBookmarkSet(n)) ClearBookmark(n);
    else SetBookmark(n, CaretColumn(), CaretLine());
}

void TPageSource::ToggleBookmarkAtCaret() {
    const int line = CaretLine();
    for (int n = 0; n < kBookmarkCount; ++n) {
        int c = 0, l = 0;
        if (GetBookmark(n, c, l) && l == line) {
            ClearBookmark(n);
            return;
        }
    }
    for (int n = 0; n < kBookmarkCount; ++n) {
        if (!IsBookmarkSet(n)) {
            SetBookmark(n, CaretColumn(), line);
            return;
        }
    }
    SetBookmark(0, CaretColumn(), line);
}

}  // namespace penwick
