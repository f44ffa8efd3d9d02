/*
 * Holds a page's text as UTF-8 together with how its file was encoded, and turns it back into file
 * bytes on save. Loading goes through AdoptLoaded, which resets the edit, release and
 * charset-switch state, while RestoreEdited brings back a recovered text already marked as edited.
 * snapshot_ keeps the bytes as they were before the first charset switch, so later switches decode
 * those bytes again instead of re-encoding text that an earlier switch may have already altered.
 */
#include "documents/uTextDocument.h"

#include "base/uUtils.h"
#include "base/uCodepages.h"
#include "documents/uTextStream.h"

namespace penwick {

void TTextDocument::LoadFromBytes(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    // The decoder hands over UTF-8 pieces through this callback; returning true lets decoding go
    // on.
    TTextDecoder decoder([&text](std::string_view utf8) {
        text.append(utf8);
        return true;
    });
    decoder.Feed(bytes);
    // Finishing may hand on a last character: it must come before the text is taken.
    const TTextFacts& facts = decoder.Finish();
    AdoptLoaded(facts, std::move(text));
}

void TTextDocument::AdoptLoaded(const TTextFacts& facts, std::string text) {
    text_ = std::move(text);
    oddTail_ = facts.OddTail;
    encoding_ = loadedEncoding_ = facts.Encoding;
    loadedMark_ = facts.HasMark;
    charset_ = facts.Charset;
    style_ = facts.LineBreak;
    edited_ = false;
    released_ = false;
    looksDos_ = facts.LooksDos;
    snapshot_.reset();
}

// Only the facts are adopted; the text is left empty and marked released, to be handed over later
// through AdoptText.
void TTextDocument::AdoptLoadedElsewhere(const TTextFacts& facts) {
    AdoptLoaded(facts, {});
    released_ = true;
}

void TTextDocument::RestoreEdited(std::string text, TEncoding encoding, int charset, TLineBreakStyle style,
                                  bool mark, std::string oddTail) {
    text_ = std::move(text);
    encoding_ = loadedEncoding_ = encoding;
    loadedMark_ = mark;
    charset_ = charset;
    style_ = style;
    oddTail_ = std::move(oddTail);
    edited_ = true;
    released_ = false;
    // A restored text has no first open ahead of it, so ApplyFirstOpenCharset must not switch it
    // to the DOS charset.
    looksDos_ = false;
    snapshot_.reset();
}

void TTextDocument::LoadFromFile(const std::string& fileName) { LoadFromBytes(ReadWholeFile(fileName)); }

bool TTextDocument::WritesMark() const {
    if (encoding_ == TEncoding::Ansi) return false;
    if (loadedMark_) return true;
    // Without a mark UTF-16 would not be recognised again; UTF-8 would, and a mark in front of it
    // breaks scripts ("#!" must be the first two bytes) and many tools.
    const bool utf16 = encoding_ == TEncoding::Utf16LE || encoding_ == TEncoding::Utf16BE;
    // For example, a file loaded as UTF-8 without a mark and then saved as UTF-16 LE gets a mark,
    // while one loaded as UTF-16 LE without a mark stays unmarked.
    return utf16 && encoding_ != loadedEncoding_;
}

std::string TTextDocument::SaveToBytes(std::size_t* unmappable) const {
    const std::string* text = &text_;
    std::string bytes;
    switch (encoding_) {
    case TEncoding::Utf8: bytes = *text; break;
    case TEncoding::Utf16LE:
    case TEncoding::Utf16BE:
        bytes = Utf8ToUtf16Bytes(*text, encoding_ == TEncoding::Utf16BE, unmappable);
        // The odd last byte of a UTF-16 file goes back after the encoded text, so the saved file
        // keeps its length.
        bytes += oddTail_;
        break;
    case TEncoding::Ansi: bytes = EncodeByCharset(*text, charset_, false, unmappable); break;
    }
    if (WritesMark()) bytes.insert(0, ByteOrderMark(encoding_));
    return bytes;
}

std::size_t TTextDocument::SaveToFile(const std::string& fileName) const {
    std::size_t unmappable = 0;
    SaveFileAtomically(fileName, SaveToBytes(&unmappable));
    return unmappable;
}

void TTextDocument::ReleaseText() {
    std::string().swap(text_);
    released_ = true;
}

void TTextDocument::AdoptText(std::string text) {
    text_ = std::move(text);
    released_ = false;
}

void TTextDocument::SetText(std::string text) {
    released_ = false;
    // The text is taken back even when it is unchanged, but only a real change marks the page
    // edited and drops the bytes that charset switches decode from.
    if (text == text_) return;
    text_ = std::move(text);
    edited_ = true;
    snapshot_.reset();
}

void TTextDocument::SetCharset(int charset) {
    // Values out of range are ignored, and so is any change to the encoding.
    if (charset < 0 || charset >= kCharsetCount) return;
    const TEncoding before = encoding_;
    if (charset == kCharsetWindows) encoding_ = TEncoding::Ansi;
    else if (charset == kCharsetUtf8) encoding_ = TEncoding::Utf8;
    else if (charset == kCharsetUtf16) {
        // When the bytes were taken as UTF-16, picking UTF-16 again restores their byte order
        // rather than defaulting to LE.
        if (snapshot_ && snapshot_->Charset == kCharsetUtf16) encoding_ = snapshot_->Encoding;
        else if (encoding_ != TEncoding::Utf16BE) encoding_ = TEncoding::Utf16LE;
    }
    // The encoding above is updated even when the charset stays the same, so picking UTF-8 while
    // the charset is already UTF-8 still sets the encoding.
    if (charset == charset_) return;
    if (!text_.empty() || snapshot_) {
        // A converter that cannot be had leaves the text as it is; the charset is recorded anyway.
        try {
            if (!snapshot_) {
                std::string bytes = EncodeByCharset(text_, charset_, before == TEncoding::Utf16BE);
                if (charset_ == kCharsetUtf16) bytes += oddTail_;
                snapshot_ = Snapshot{std::move(bytes), charset_, before};
            }
            std::string tail;
            std::string text = DecodeByCharset(snapshot_->Bytes, charset, encoding_ == TEncoding::Utf16BE, &tail);
            text_ = std::move(text);
            // Read as UTF-16 an odd last byte is kept aside; read as anything else it is text.
            oddTail_ = std::move(tail);
        } catch (const std::exception&) {
        }
    }
    charset_ = charset;
}

void TTextDocument::SetLineBreakStyle(TLineBreakStyle style) { style_ = style; }

void TTextDocument::ConvertLineBreaks(TLineBreakStyle style) {
    style_ = style;
    // When the breaks are already in that style, the text is left alone, so the page does not
    // become edited.
    if (LineBreaksAre(text_, LineBreakText(style))) return;
    SetText(NormaliseLineBreaks(text_, LineBreakText(style)));
}

bool TTextDocument::ApplyFirstOpenCharset() {
    // This applies only to a text read as Windows ANSI that the decoder judged to look like DOS
    // text.
    if (!looksDos_ || encoding_ != TEncoding::Ansi || charset_ != kCharsetWindows) return false;
    SetCharset(kCharsetDos);
    return true;
}

}  // namespace penwick
