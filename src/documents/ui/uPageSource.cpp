#include "documents/ui/uPageSource.h"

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

qint64 countCharacters(const char* p, std::size_t n) {
    qint64 count = 0;
    for (std::size_t i = 0; i < n; ++i) count += (static_cast<unsigned char>(p[i]) & 0xC0) != 0x80;
    return count;
}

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
    return raw;
}

TPageSource::~TPageSource() = default;

TFormSource* TPageSource::Form() const { return static_cast<TFormSource*>(View()); }

QsciScintilla* TPageSource::Editor() const { return Form() ? Form()->Editor() : nullptr; }

// ---- the text and the document ---------------------------------------------------------------

std::string TPageSource::EditorBytes() const { return bytesOf(0, Editor()->SendScintilla(Sci::SCI_GETLENGTH)); }

std::string TPageSource::bytesOf(long start, long end) const {
    if (end <= start) return {};
    QsciScintilla* ed = Editor();
    // The gap of the editor's buffer is moved out of the way once and the bytes copied in one go.
    const char* p = reinterpret_cast<const char*>(ed->SendScintilla(Sci::SCI_GETRANGEPOINTER, start, end - start));
    return std::string(p, static_cast<std::size_t>(end - start));
}

void TPageSource::SetEditorBytes(const std::string& utf8) {
    const bool wasLoading = loading_;
    loading_ = true;
    // By length, not as a C string: a zero byte in a text file must not cut the text off. Replacing
    // the whole text is not an edit to undo, and keeping no undo copy of a large file saves memory.
    QsciScintilla* ed = Editor();
    ed->SendScintilla(Sci::SCI_SETUNDOCOLLECTION, 0);
    ed->SendScintilla(Sci::SCI_CLEARALL);
    // Room for the whole text at once rather than growing the buffer step by step.
    ed->SendScintilla(Sci::SCI_ALLOCATE, static_cast<unsigned long>(utf8.size() + 1));
    ed->SendScintilla(Sci::SCI_ADDTEXT, static_cast<unsigned long>(utf8.size()), utf8.data());
    ed->SendScintilla(Sci::SCI_SETUNDOCOLLECTION, 1);
    ed->SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
    ed->SendScintilla(Sci::SCI_GOTOPOS, 0);
    characters_ = countCharacters(utf8.data(), utf8.size());
    loading_ = wasLoading;
    if (Form()) Form()->TextReplaced();
}

void TPageSource::NoteTextChange(const char* text, int length, bool inserted) {
    if (loading_ || !text || length <= 0) return;
    const qint64 n = countCharacters(text, static_cast<std::size_t>(length));
    characters_ += inserted ? n : -n;
}

void TPageSource::recountCharacters() {
    const long len = Editor()->SendScintilla(Sci::SCI_GETLENGTH);
    const char* p = reinterpret_cast<const char*>(Editor()->SendScintilla(Sci::SCI_GETRANGEPOINTER, 0, len));
    characters_ = countCharacters(p, static_cast<std::size_t>(len));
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

void TPageSource::SetLineBreakStyle(int style) {
    if (style < 0 || style > 2) return;
    static const int eol[] = {Sci::SC_EOL_CRLF, Sci::SC_EOL_LF, Sci::SC_EOL_CR};
    Editor()->SendScintilla(Sci::SCI_SETEOLMODE, eol[style]);
    if (static_cast<int>(doc_.LineBreakStyle()) == style) return;
    ++changeCount_;
    doc_.SetLineBreakStyle(static_cast<TLineBreakStyle>(style));
    if (!loading_) noteFormatChanged();
}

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
    // As the file would hold the characters: one byte each in a code page, two in Unicode.
    return doc_.Encoding() == TEncoding::Ansi ? characters_ : characters_ * 2;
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

bool TPageSource::FindReplace(bool, bool, bool&) {
    // Searching arrives with the find and replace dialogs.
    return false;
}

bool TPageSource::readFileIntoEditor(const std::string& path, TTextDocument& doc, std::string& crc,
                                     TOpenProgress& progress) {
    QsciScintilla* ed = Editor();
    // While the text streams in, the widget reports nothing: an append that tells every listener
    // costs far more than the append itself.
    const long eventMask = ed->SendScintilla(Sci::SCI_GETMODEVENTMASK);
    ed->SendScintilla(Sci::SCI_SETMODEVENTMASK, 0);
    ed->SendScintilla(Sci::SCI_SETUNDOCOLLECTION, 0);
    ed->SendScintilla(Sci::SCI_CLEARALL);
    const std::uint64_t fileSize = RegularFileSize(path);
    // UTF-8 text takes as many bytes as its file; a code page's text may take more, which the first
    // block tells, and the buffer is sized once more then.
    if (fileSize > 0) ed->SendScintilla(Sci::SCI_ALLOCATE, static_cast<unsigned long>(fileSize + 1));
    qint64 characters = 0;
    bool sized = false;
    TTextDecoder decoder([&](std::string_view utf8) {
        if (!sized) {
            sized = true;
            const TTextFacts& facts = decoder.Facts();
            if (fileSize > 0 && facts.FileBytes > 0 && facts.TextBytes > facts.FileBytes) {
                const double ratio = double(facts.TextBytes) / double(facts.FileBytes);
                ed->SendScintilla(Sci::SCI_ALLOCATE, static_cast<unsigned long>(double(fileSize) * ratio * 1.02) + 4096);
            }
        }
        ed->SendScintilla(Sci::SCI_APPENDTEXT, static_cast<unsigned long>(utf8.size()), utf8.data());
        characters += countCharacters(utf8.data(), utf8.size());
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
    characters_ = characters;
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
    const qint64 previousCharacters = characters_;
    auto restore = [&] {
        SetEditorBytes(previous);
        characters_ = previousCharacters;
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
            if (!readFileIntoEditor(path, doc, crc, progress)) {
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
        SetHighlighter(ChooseHighlighterPositionForFile(TdmHighlighters::Instance().Table(), FileNameBytes(fileName)));
    }
    loading_ = false;
    if (ok) {
        Editor()->setModified(false);
        formatChanged_ = false;
    }
    if (Form()) emit Form()->statusChanged(Form());
    return ok;
}

bool TPageSource::SaveToFile(const QString& fileName) {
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
        FileName = fileName;
        RecordDiskState(WithBytes(StampBefore(path), bytes));
        StorePosition();
    } catch (const std::exception& e) {
        ok = false;
        AppMessageBox(QString::fromStdString(e.what()), TMsgButtons::OK, TMsgIcon::Error, TLanguage::Text(150));
    }
    // The editor holds what the document would write again: its copy can go.
    if (!edited_ && doc_.Text().size() == static_cast<std::size_t>(Editor()->SendScintilla(Sci::SCI_GETLENGTH)))
        releaseDocumentText();
    UpdateCaption();
    return ok;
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

TRecoverySnapshot TPageSource::TakeSnapshot() const {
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
    QsciScintilla* ed = Editor();
    const long length = ed->SendScintilla(Sci::SCI_GETLENGTH);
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

void TPageSource::RestoreSnapshot(const TRecoverySnapshot& s) {
    loading_ = true;
    doc_.RestoreEdited(s.Text, static_cast<TEncoding>(s.Encoding), s.Charset,
                       static_cast<TLineBreakStyle>(s.LineBreakStyle), s.Mark, s.OddTail);
    SetEditorBytes(doc_.Text());
    // The editor holds the text now; the document gets it back from there for a save.
    doc_.ReleaseText();
    ClearBookmarks();
    static const int eol[] = {Sci::SC_EOL_CRLF, Sci::SC_EOL_LF, Sci::SC_EOL_CR};
    Editor()->SendScintilla(Sci::SCI_SETEOLMODE, eol[s.LineBreakStyle]);
    FileName = FileNameFromBytes(s.FileName);
    FileCrc = QString::fromStdString(s.Stamp.Crc);
    Stamp = s.Stamp;
    const auto& table = TdmHighlighters::Instance().Table();
    int position = -1;
    for (int i = 0; i < table.Count() && position < 0; ++i)
        if (table.IsValid(i) && table.PositionName(i) == s.Highlighter) position = i;
    if (position < 0)
        position = s.FileName.empty() ? 0 : ChooseHighlighterPositionForFile(table, s.FileName);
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
