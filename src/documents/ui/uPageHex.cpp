/*
 * Shows a file as bytes in a THexEditor held by a TFormHex, and maps the editor commands onto it:
 * file load and save, clipboard, undo, and search and replace. A load records the file's size and
 * modification time at once, then starts a worker that reads the whole file for its checksum. That
 * result is recorded on the GUI thread only if the form still exists, the worker was not stopped,
 * and the file still matches the recorded stamp. Search and replacement texts become bytes either
 * as hex pairs or through the page's character table, as the static SearchHex and ReplaceHex flags
 * choose. A replacement run relies on resumeAt_ carrying the end of each replacement from one
 * FindReplace call to the next, so BeginReplaceRun must reset it before the run's first call.
 */
#include "documents/ui/uPageHex.h"

#include <QApplication>
#include <QFileInfo>
#include <QMdiArea>
#include <QPointer>
#include <QThreadPool>

#include "base/uCRC32.h"
#include "base/uUtils.h"
#include "config/uApplicationOptions.h"
#include "config/ui/uLanguageUi.h"
#include "documents/ui/frmHex.h"
#include "documents/ui/uHexEditor.h"
#include "widgets/uAppMessageBox.h"
#include "widgets/uClipboard.h"
#include "widgets/uFileNames.h"

namespace penwick {

// When no confirmation is installed, FindReplace treats every replacement as Cancel.
std::function<TPageHex::TReplaceAnswer(TPageHex*, std::int64_t)> TPageHex::ConfirmReplace;
bool TPageHex::SearchHex = false;
bool TPageHex::ReplaceHex = false;

// Each non-blank character is looked up in the digit string after upper-casing, and two digits
// make one byte. For example, "4F 0a" gives 0x4F, 0x0A. A text of only blanks gives an empty
// string, not nothing.
std::optional<std::string> ParseHexPairs(const QString& text) {
    std::string out;
    int high = -1;
    for (QChar c : text) {
        if (c.isSpace()) continue;
        const int d = QString("0123456789ABCDEF").indexOf(c.toUpper());
        if (d < 0) return std::nullopt;
        if (high < 0) {
            high = d;
        } else {
            out.push_back(static_cast<char>((high << 4) | d));
            high = -1;
        }
    }
    // An odd number of digits leaves half a byte, so "4F 0" is rejected.
    if (high >= 0) return std::nullopt;
    return out;
}

// Reserves three characters a byte. For example, bytes 0x4F, 0x0A give "4F 0A", and no bytes give
// an empty string.
QString HexPairsOf(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size() * 3));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i) out += ' ';
        const auto b = static_cast<std::uint8_t>(bytes[i]);
        out += QChar(digits[b >> 4]);
        out += QChar(digits[b & 15]);
    }
    return out;
}

// The form receives the page's unique_ptr, and the returned pointer is only a view of it. With a
// null area the form is made but not added to any MDI area.
TPageHex* TPageHex::Create(QMdiArea* area) {
    auto* form = new TFormHex();
    auto page = std::unique_ptr<TPageHex>(new TPageHex());
    TPageHex* raw = page.get();
    form->BindPage(std::move(page));
    if (area) area->addSubWindow(form);
    return raw;
}

// Raising the flag makes a running checksum worker drop its result rather than report to a page
// that is gone.
TPageHex::~TPageHex() {
    if (checksumStop_) checksumStop_->store(true);
}

TFormHex* TPageHex::Form() const { return static_cast<TFormHex*>(View()); }
// Null without a form. Several members below dereference it unchecked, so they need a bound form.
THexEditor* TPageHex::Editor() const { return Form() ? Form()->Hex() : nullptr; }

void TPageHex::FocusView() {
    if (Editor()) Editor()->setFocus();
}

bool TPageHex::GetGutterVisible() const { return Editor()->OffsetVisible(); }

void TPageHex::SetGutterVisible(bool visible) {
    Editor()->SetOffsetVisible(visible);
    // The choice also goes into the application's gutter option, not just this editor.
    ApplicationOptions().Gutter().SetShow(visible);
}

bool TPageHex::IsModified() const { return Editor() && Editor()->Modified(); }
bool TPageHex::IsReadOnly() const { return Editor() && Editor()->ReadOnly(); }
bool TPageHex::HasSelection() const { return Editor() && Editor()->SelLength() > 0; }
void TPageHex::SetReadOnly(bool readOnly) { Editor()->SetReadOnly(readOnly); }

void TPageHex::Undo() {
    if (!IsReadOnly()) Editor()->Undo();
}

bool TPageHex::CanUndo() const { return Editor() && Editor()->CanUndo() && !IsReadOnly(); }

THexTranslation TPageHex::Translation() const { return Editor()->Translation(); }
void TPageHex::SetTranslation(THexTranslation translation) { Editor()->SetTranslation(translation); }

// ---- files -------------------------------------------------------------------------------------

void TPageHex::startChecksum(const std::string& path, const TFileStamp& stamp) {
    // The whole file is read for its checksum on a worker, never before the first screen; the
    // answer counts only while the page is still there and the file still as it was when opened.
    if (checksumStop_) checksumStop_->store(true);
    // Each load gets a fresh flag; the previous worker keeps its own, already raised, so only the
    // latest result can be recorded.
    checksumStop_ = std::make_shared<std::atomic<bool>>(false);
    // The QPointer turns null if the form is destroyed before the queued call runs.
    QPointer<TFormHex> form(Form());
    auto stop = checksumStop_;
    QThreadPool::globalInstance()->start([form, stop, path, stamp] {
        std::string crc;
        try {
            crc = FileCrcOf(path, stop.get());
        } catch (const EFileError&) {
            return;
        }
        // An empty checksum or a raised flag ends the worker without queueing anything.
        if (crc.empty() || stop->load()) return;
        // Queued to the application object so the page is touched only on the GUI thread.
        QMetaObject::invokeMethod(qApp, [form, stop, path, stamp, crc] {
            if (!form || stop->load()) return;
            TPageHex* page = form->HexPage();
            // A later load or save changes the name or stamp, and then this older result is
            // ignored.
            if (!page || FileNameBytes(page->FileName) != path || page->Stamp.Size != stamp.Size ||
                page->Stamp.MTimeNs != stamp.MTimeNs)
                return;
            // The file is stamped again; a size or time that moved means the checksum may describe
            // other bytes.
            const TFileStamp now = FileStampOf(path, crc);
            if (now.Size != stamp.Size || now.MTimeNs != stamp.MTimeNs) return;  // changed while it was read
            TFileStamp done = stamp;
            done.Crc = crc;
            page->RecordDiskState(done);
        }, Qt::QueuedConnection);
    });
}

bool TPageHex::LoadFromFile(const QString& fileName, bool) {
    try {
        const std::string path = FileNameBytes(fileName);
        // Stamped before the editor reads the file, so the recorded state is what was there when
        // reading began.
        const TFileStamp before = StampBefore(path);
        Editor()->Open(path);
        SetCurrentDirectory(QFileInfo(fileName).absolutePath());
        RecordDiskState(before);  // the checksum follows from the worker
        FileName = fileName;
        UpdateCaption();
        startChecksum(path, before);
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
    const std::string path = FileNameBytes(fileName);
    TSaveOptions options;
    // Only an existing file that this user may not write is asked about. Answering No cancels the
    // save.
    if (FileExists(fileName) && !MayWriteFile(path)) {
        const QString question = DisplayFileName(QFileInfo(fileName).fileName()) + " is a read-only file.\nDo you wish to overwrite it?";
        if (AppMessageBox(question, TMsgButtons::YesNo, TMsgIcon::Question, "Warning") != mrYes) return false;
        options.OverwriteReadOnly = true;
    }
    try {
        std::uint32_t crc = 0;
        Editor()->Save(path, options, &crc);
        if (checksumStop_) checksumStop_->store(true);  // the save's own checksum is the one that counts
        // The checksum comes from the editor's own save, so no second read of the file is needed.
        RecordDiskState(FileStampOf(path, CrcText(crc)));
        FileName = fileName;
        UpdateCaption();
        return true;
    } catch (const std::exception& e) {
        // A failed save says why; the page keeps its bytes and stays modified.
        AppMessageBox(QString::fromStdString(e.what()), TMsgButtons::OK, TMsgIcon::Error, TLanguage::Text(TTextId::Error));
        return false;
    }
}

// ---- clipboard ---------------------------------------------------------------------------------

void TPageHex::CopyToClipboard() {
    if (!HasSelection()) return;
    try {
        const std::string bytes = Editor()->SelectedBytes();
        SetClipboardHexBytes(bytes, HexPairsOf(bytes));
    } catch (const std::exception& e) {
        AppMessageBox(QString::fromStdString(e.what()), TMsgButtons::OK, TMsgIcon::Error, TLanguage::Text(TTextId::Error));
    }
}

void TPageHex::CutToClipboard() {
    // Read-only pages and empty selections change neither the clipboard nor the data.
    if (IsReadOnly() || !HasSelection()) return;
    CopyToClipboard();
    DeleteSelection();
}

bool TPageHex::CanPaste() const { return !IsReadOnly() && (ClipboardHasHexBytes() || ClipboardHasText()); }

void TPageHex::PasteFromClipboard() {
    if (IsReadOnly()) return;
    std::string bytes;
    // Bytes put on the clipboard as hex bytes are pasted exactly. Plain text is encoded in the
    // page's translation, and any unencodable character cancels the whole paste.
    if (auto exact = ClipboardHexBytes()) {
        bytes = *exact;
    } else if (ClipboardHasText()) {
        const QString text = GetClipboardUnicode();
        auto encoded = THexCharTable::For(Translation()).Encode(text.toStdString());
        if (!encoded) {
            AppMessageBox(QString("The clipboard text has characters that the character set \"%1\" cannot hold; nothing was pasted.")
                              .arg(HexTranslationCaption(static_cast<int>(Translation()))),
                          TMsgButtons::OK, TMsgIcon::Warning);
            return;
        }
        bytes = *encoded;
    } else {
        return;
    }
    Editor()->ReplaceSelection(bytes);
}

void TPageHex::DeleteSelection() { Editor()->DeleteSelection(); }

void TPageHex::SelectAll() { Editor()->SetSelection(Editor()->Size(), 0); }

// ---- search ------------------------------------------------------------------------------------

std::string TPageHex::SearchBytes(const QString& text, bool hex, QString* error) const {
    // An empty text in hex mode parses to no bytes without an error, so the search stops silently.
    if (hex) {
        if (auto bytes = ParseHexPairs(text)) return *bytes;
        if (error) *error = QString("\"%1\" is not a list of hex byte pairs.").arg(text);
        return {};
    }
    if (auto bytes = THexCharTable::For(Translation()).Encode(text.toStdString())) return *bytes;
    if (error)
        *error = QString("\"%1\" has characters that the character set \"%2\" cannot hold.")
                     .arg(text, HexTranslationCaption(static_cast<int>(Translation())));
    return {};
}

bool TPageHex::FindReplace(bool replace, bool backwards, bool& replaceAll) {
    const TSearchOptions& o = ApplicationOptions().Search();
    const QString shown = QString::fromStdString(o.Text());
    QString error;
    const std::string needle = SearchBytes(shown, SearchHex, &error);
    std::string replacement;
    // The replacement is converted only when one is set. An empty replacement text stays empty,
    // and each match is then deleted.
    if (needle.empty() || (replace && !o.ReplaceText().empty() &&
                           (replacement = SearchBytes(QString::fromStdString(o.ReplaceText()), ReplaceHex, &error)).empty())) {
        // Without an error message the empty needle came from an empty search text, so nothing is
        // shown.
        if (error.isEmpty()) return false;
        AppMessageBox(error, TMsgButtons::OK, TMsgIcon::Warning);
        return false;
    }
    THexEditor* hex = Editor();
    // A null fold table means bytes must match exactly.
    const auto* fold = o.CaseSensitive() ? nullptr : &THexCharTable::For(Translation()).CaseFold();
    // Searching from the caret starts one byte past it (before it, backwards); else at the start
    // (or the end) of the data.
    std::int64_t from = backwards ? hex->Size() : 0;
    if (o.FromCaret()) from = backwards ? hex->Position() - 1 : hex->Position() + 1;
    // A replacement run goes on after the last replacement whatever the options say, so a
    // replacement that contains the search bytes is never searched again and the run ends at the
    // end of the data.
    if (replace && resumeAt_ >= 0) {
        // For example, a match at 10 replaced by 3 bytes makes the next search start at 13, always
        // forwards.
        from = resumeAt_;
        backwards = false;
    }
    std::int64_t found = -1;
    try {
        found = from < 0 ? -1 : hex->Find(needle, from, backwards, fold);
    } catch (const std::exception& e) {
        AppMessageBox(QString::fromStdString(e.what()), TMsgButtons::OK, TMsgIcon::Error, TLanguage::Text(TTextId::Error));
        return false;
    }
    if (found < 0) {
        // In a replacement run, running out of matches ends the run quietly; only a plain search
        // beeps and reports.
        if (!replace) {
            QApplication::beep();
            const QString text = TLanguage::Text(194).isEmpty() ? QStringLiteral("Search string \"%s\" not found.") : TLanguage::Text(194);
            AppMessageBox(QString(text).replace("%s", shown), TMsgButtons::OK, TMsgIcon::Information);
        }
        return false;
    }
    // The match is selected first, so the confirmation sees it and ReplaceSelection replaces
    // exactly it.
    hex->Select(found, static_cast<std::int64_t>(needle.size()));
    if (!replace) return true;
    // On a read-only page the match stays selected and the run stops.
    if (IsReadOnly()) return false;
    TReplaceAnswer answer = replaceAll ? TReplaceAnswer::All : TReplaceAnswer::Cancel;
    if (!replaceAll) answer = ConfirmReplace ? ConfirmReplace(this, found) : TReplaceAnswer::Cancel;
    // All is remembered through the caller's flag, so later calls replace without asking.
    if (answer == TReplaceAnswer::All) replaceAll = true;
    if (answer == TReplaceAnswer::Yes || answer == TReplaceAnswer::All) {
        hex->ReplaceSelection(replacement);
        resumeAt_ = found + static_cast<std::int64_t>(replacement.size());
        return true;
    }
    // No returns true so the run goes on to the next match; Cancel returns false and stops it.
    return answer == TReplaceAnswer::No;
}

}  // namespace penwick
