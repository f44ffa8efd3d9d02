/*
 * Connects a text document to a Scintilla editor inside an MDI child form. Loading decodes a file
 * into a document and pushes its UTF-8 bytes into the editor. Saving copies the editor's bytes
 * back into the document only when the text was edited, then encodes and writes them. Two flags
 * hold the shared state: edited_ is set by the editor's textChanged signal, and loading_
 * suppresses that while the page itself replaces the text. Charset, line-break and highlighter
 * changes go through the document or the highlighter tables, then refresh the editor and the
 * form's status.
 */
#include "documents/uPageSource.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>

#include "app/uAppMessageBox.h"
#include "app/uClipboard.h"
#include "app/uUtils.h"
#include "config/uLanguageUi.h"
#include "documents/dmHL.h"
#include "documents/frmSource.h"
#include "documents/uFoldApplier.h"
#include "documents/uHighlighterChoice.h"
#include "documents/uCRC32.h"
#include "documents/uCodepages.h"

namespace penwick {

namespace {

// Shows the busy cursor for as long as the object lives; the destructor restores it on every
// return, including after LoadFromFile's catch.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// The page's ownership moves to the form through BindPage, so the raw pointer that is returned and
// captured lives with the form. The connection's context object is the form, so Qt drops the
// lambda together with it.
TPageSource* TPageSource::Create(QMdiArea* area) {
    auto* form = new TFormSource();
    auto page = std::unique_ptr<TPageSource>(new TPageSource());
    TPageSource* raw = page.get();
    form->BindPage(std::move(page));
    if (area) area->addSubWindow(form);
    // Any editor change marks the page edited, except while the page is replacing its own text in
    // SetEditorBytes.
    QObject::connect(form->Editor(), &QsciScintilla::textChanged, form, [raw] {
        if (!raw->loading_) raw->edited_ = true;
    });
    return raw;
}

TFormSource* TPageSource::Form() const { return static_cast<TFormSource*>(View()); }

QsciScintilla* TPageSource::Editor() const { return Form() ? Form()->Editor() : nullptr; }

// SCI_GETTEXT takes a buffer size that counts the terminating zero, so the string is sized len + 1
// for the call and then cut back. For example, a 10-byte text needs an 11-byte buffer and returns
// 10 bytes.
std::string TPageSource::EditorBytes() const {
    QsciScintilla* ed = Editor();
    const auto len = static_cast<size_t>(ed->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    std::string bytes(len + 1, '\0');
    ed->SendScintilla(QsciScintillaBase::SCI_GETTEXT, static_cast<unsigned long>(len + 1), bytes.data());
    bytes.resize(len);
    return bytes;
}

// The old loading_ is saved and restored rather than cleared, so a call nested inside another load
// keeps the outer load's suppression of textChanged.
void TPageSource::SetEditorBytes(const std::string& utf8) {
    const bool wasLoading = loading_;
    loading_ = true;
    // By length, not as a C string: a zero byte in a text file must not cut the text off. Replacing
    // the whole text is not an edit to undo, and keeping no undo copy of a large file saves memory.
    QsciScintilla* ed = Editor();
    ed->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0);
    ed->SendScintilla(QsciScintillaBase::SCI_CLEARALL);
    ed->SendScintilla(QsciScintillaBase::SCI_ADDTEXT, static_cast<unsigned long>(utf8.size()), utf8.data());
    ed->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1);
    ed->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    // Puts the caret at the start; a caller that wants another position sets it afterwards, as
    // LoadFromFile does with keepPosition.
    ed->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0);
    loading_ = wasLoading;
}

// Only an edited page copies the editor back; an unedited page leaves the document's text exactly
// as it was loaded.
void TPageSource::syncDocumentFromEditor() {
    if (edited_) doc_.SetText(EditorBytes());
}

// The flags are reset after the text is emptied, so the empty text counts neither as modified nor
// as edited.
void TPageSource::Initialize() {
    doc_ = TTextDocument();
    SetEditorBytes("");
    Editor()->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    Editor()->setModified(false);
    edited_ = false;
    HighlighterIndex = 0;
    ShowMaximized();
    UpdateCaption();
}

void TPageSource::SetHighlighter(int index) {
    // A negative index, or one the highlighter table rejects, falls back to position 0. Bookmarks
    // are cleared, then the lexer is applied and folding is rescanned for the new language.
    if (index < 0 || !TdmHighlighters::Instance().Table().IsValid(index)) index = 0;
    Editor()->markerDeleteAll();
    HighlighterIndex = index;
    TdmHighlighters::Instance().Apply(Editor(), index);
    TFoldApplier::Instance().Rescan(Editor(), index);
    if (Form()) emit Form()->statusChanged(Form());
}

QString TPageSource::HighlighterName() const {
    return QString::fromStdString(TdmHighlighters::Instance().Table().PositionName(HighlighterIndex));
}

void TPageSource::SetCharset(int charset) {
    // Charsets outside 0..10 are ignored. Pending edits reach the document first, so it re-decodes
    // the current text. edited_ keeps its earlier value across the reload, while the modified flag
    // is set.
    if (charset < 0 || charset > 10) return;
    syncDocumentFromEditor();
    const bool wasEdited = edited_;
    doc_.SetCharset(charset);
    SetEditorBytes(doc_.Text());
    edited_ = wasEdited;
    Editor()->setModified(true);
}

void TPageSource::SetLineBreakStyle(int style) {
    // Values outside 0..2 and the current style are ignored. Only the document's style changes;
    // the editor text is left untouched and the page is marked modified.
    if (style < 0 || style > 2) return;
    if (static_cast<int>(doc_.LineBreakStyle()) == style) return;
    doc_.SetLineBreakStyle(static_cast<TLineBreakStyle>(style));
    Editor()->setModified(true);
}

void TPageSource::SetText(const QString& text) {
    // edited_ is set directly, so the change counts even when loading_ is set at the time.
    Editor()->markerDeleteAll();
    Editor()->setText(text);
    edited_ = true;
}

void TPageSource::SetCaret(int column, int line) {
    QsciScintilla* ed = Editor();
    int l = 0, c = 0;
    ed->getCursorPosition(&l, &c);
    // Turns 1-based arguments into the editor's 0-based coordinates, clamped at 0. For example,
    // SetCaret(-1, 5) keeps the column and moves the caret to line index 4.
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

qint64 TPageSource::SizeInBytes() const {
    // Characters of the text, as the file would hold them in its encoding's units.
    const qint64 chars = Editor()->SendScintilla(QsciScintillaBase::SCI_COUNTCHARACTERS, 0,
                                                 Editor()->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    // For example, "aé" has 3 UTF-8 bytes but counts as 2 characters: 2 for an 8-bit page, 4 for
    // UTF-16.
    const auto enc = doc_.Encoding();
    return (enc == TEncoding::Utf16LE || enc == TEncoding::Utf16BE) ? chars * 2 : chars;
}

void TPageSource::FocusView() {
    if (Editor()) Editor()->setFocus();
}

bool TPageSource::GetGutterVisible() const { return Editor()->marginWidth(0) > 0; }

// Margin 0 is made as wide as the sample "00000", five digits. An empty string gives it width 0,
// which is what GetGutterVisible tests.
void TPageSource::SetGutterVisible(bool visible) { Editor()->setMarginWidth(0, visible ? QString("00000") : QString()); }

bool TPageSource::FindReplace(bool, bool, bool&) {
    // Searching arrives with the find and replace dialogs.
    return false;
}

bool TPageSource::LoadFromFile(const QString& fileName, bool keepPosition) {
    if (fileName.isEmpty()) return false;
    // Wrapping is off during the load and comes back as WrapWord. Caret line and column are read
    // first, so keepPosition can return to them.
    WaitCursor wait;
    const int line = CaretLine(), column = CaretColumn();
    const bool wrapped = Editor()->wrapMode() != QsciScintilla::WrapNone;
    if (wrapped) Editor()->setWrapMode(QsciScintilla::WrapNone);
    bool ok = true;
    try {
        const std::string path = fileName.toStdString();
        // The file is read and its checksum taken before anything on the page changes. A failing
        // read therefore leaves the old text, name and checksum in place.
        TTextDocument doc;
        doc.LoadFromFile(path);
        const std::string crc = FileCrcOf(path);
        doc_ = std::move(doc);
        SetEditorBytes(doc_.Text());
        Editor()->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        Editor()->setModified(false);
        edited_ = false;
        FileCrc = QString::fromStdString(crc);
        FileName = fileName;
        UpdateCaption();
        // The process's working folder follows the folder of the file just loaded.
        QDir::setCurrent(QFileInfo(fileName).absolutePath());
    } catch (const std::exception&) {
        ok = false;
        AppMessageBox(TLanguage::Text(195), TMsgButtons::OK, TMsgIcon::Error, TLanguage::Text(150));
    }
    if (wrapped) Editor()->setWrapMode(QsciScintilla::WrapWord);
    if (ok && keepPosition) SetCaret(column, line);
    if (ok && !keepPosition) {
        // A file seen for the first time: DOS-encoded Cyrillic is shown as such, and the language
        // follows the extension (or the first line of a script).
        if (doc_.ApplyFirstOpenCharset()) {
            // Part of reading the file, not an edit: nothing to undo, nothing to save.
            SetEditorBytes(doc_.Text());
            Editor()->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
            Editor()->setModified(false);
        }
        SetHighlighter(ChooseHighlighterPositionForFile(TdmHighlighters::Instance().Table(), fileName.toStdString()));
    }
    if (Form()) emit Form()->statusChanged(Form());
    return ok;
}

bool TPageSource::SaveToFile(const QString& fileName) {
    const std::string path = fileName.toStdString();
    const QFileInfo info(fileName);
    // An existing file that cannot be written asks first; declining returns true without writing.
    if (info.exists() && !info.isWritable()) {
        const QString question = info.fileName() + " is a read-only file.\nDo you wish to overwrite it?";
        if (AppMessageBox(question, TMsgButtons::YesNo, TMsgIcon::Question, "Warning") != mrYes) return true;
    }
    bool ok = true;
    try {
        syncDocumentFromEditor();
        std::size_t unmappable = 0;
        // unmappable receives the number of characters the charset cannot encode; declining the
        // warning returns false.
        const std::string bytes = doc_.SaveToBytes(&unmappable);
        // Characters the page's code page cannot hold would be written as "?": say so first.
        if (unmappable > 0) {
            const QString question = QString("%1 character(s) of %2 cannot be written in the charset \"%3\" and would be "
                                             "saved as \"?\".\nSave anyway?")
                                         .arg(unmappable)
                                         .arg(info.fileName())
                                         .arg(QString::fromStdString(CharsetCaption(doc_.Charset())));
            if (AppMessageBox(question, TMsgButtons::YesNo, TMsgIcon::Warning, "Warning") != mrYes) return false;
        }
        // Written through a temporary file and a rename: the old file stays whole if this fails,
        // and a read-only file keeps its permissions.
        SaveFileAtomically(path, bytes);
        Editor()->setModified(false);
        edited_ = false;
        FileName = fileName;
        // The checksum comes from the file as written, so later comparisons start from what is now
        // on disk.
        FileCrc = QString::fromStdString(FileCrcOf(path));
    } catch (const std::exception& e) {
        ok = false;
        AppMessageBox(QString::fromStdString(e.what()), TMsgButtons::OK, TMsgIcon::Error, TLanguage::Text(150));
    }
    UpdateCaption();
    return ok;
}

// False when the form has no editor.
bool TPageSource::IsModified() const { return Editor() && Editor()->isModified(); }

bool TPageSource::HasSelection() const { return Editor()->hasSelectedText(); }

void TPageSource::SetReadOnly(bool readOnly) { Editor()->setReadOnly(readOnly); }

void TPageSource::Undo() {
    if (!Editor()->isReadOnly()) Editor()->undo();
}

bool TPageSource::CanUndo() const { return !Editor()->isReadOnly() && Editor()->isUndoAvailable(); }

QString TPageSource::GetSelectedText() const { return Editor()->selectedText(); }

// Every line ends in CR LF, whatever the page's style: trailing CR and LF are chopped and "\r\n"
// is added, the last line included. For example, "a\nb" gives "a\r\nb\r\n".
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
    // The selection is read before removal, because removing it empties the selection.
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
    if (Editor()->hasSelectedText()) SetClipboardUnicode(Editor()->selectedText());
}

void TPageSource::DeleteSelection() { Editor()->removeSelectedText(); }

void TPageSource::SelectAll() { Editor()->selectAll(true); }

}  // namespace penwick
