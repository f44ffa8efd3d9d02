/*
 * Holds the find, replace and search-in-files choices as plain fields with getters and setters.
 * The setters only assign, with no checks or notifications, and Exchange ties each field to its
 * stored name. A new object starts from the defaults given with the fields.
 */
#pragma once
// The search options ("Search\"): the choices and texts of find, replace and search in files.
#include <string>

#include "config/uCustomOptions.h"

namespace penwick {

// Getters of the texts return const references, so a caller holding one sees later setter changes
// and must not keep it past the object's life.
class TSearchOptions : public TCustomOptions {
public:
    TSearchOptions();

    void Save() override;
    void Load() override;

    bool Backwards() const { return backwards_; }
    void SetBackwards(bool on) { backwards_ = on; }
    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool on) { caseSensitive_ = on; }
    bool WholeWords() const { return wholeWords_; }
    void SetWholeWords(bool on) { wholeWords_ = on; }
    bool FromCaret() const { return fromCaret_; }
    void SetFromCaret(bool on) { fromCaret_ = on; }
    bool SelectionOnly() const { return selectionOnly_; }
    void SetSelectionOnly(bool on) { selectionOnly_ = on; }
    bool TextAtCaret() const { return textAtCaret_; }
    void SetTextAtCaret(bool on) { textAtCaret_ = on; }
    bool Regular() const { return regular_; }
    void SetRegular(bool on) { regular_ = on; }
    // Text and ReplaceText are the current entries; their histories are separate strings that
    // these setters never update.
    const std::string& Text() const { return text_; }
    void SetText(const std::string& text) { text_ = text; }
    // Up to ten texts, most recent first, joined by CR LF.
    const std::string& TextHistory() const { return textHistory_; }
    void SetTextHistory(const std::string& history) { textHistory_ = history; }
    const std::string& ReplaceText() const { return replaceText_; }
    void SetReplaceText(const std::string& text) { replaceText_ = text; }
    const std::string& ReplaceTextHistory() const { return replaceTextHistory_; }
    void SetReplaceTextHistory(const std::string& history) { replaceTextHistory_ = history; }
    bool InFolders() const { return inFolders_; }
    void SetInFolders(bool on) { inFolders_ = on; }
    bool SkipBin() const { return skipBin_; }
    void SetSkipBin(bool on) { skipBin_ = on; }
    bool Recurse() const { return recurse_; }
    void SetRecurse(bool on) { recurse_ = on; }
    bool OpenedFiles() const { return openedFiles_; }
    void SetOpenedFiles(bool on) { openedFiles_ = on; }
    bool SkipbakFiles() const { return skipbakFiles_; }
    void SetSkipbakFiles(bool on) { skipbakFiles_ = on; }

protected:
    void Exchange(TExchange& io) override;

private:
    // All switches start off except openedFiles_; the texts and both histories start empty.
    bool backwards_ = false;
    bool caseSensitive_ = false;
    bool wholeWords_ = false;
    bool fromCaret_ = false;
    bool selectionOnly_ = false;
    bool textAtCaret_ = false;
    bool regular_ = false;
    std::string text_;
    // Kept as one string; the class neither splits, trims nor limits it.
    std::string textHistory_;
    std::string replaceText_;
    std::string replaceTextHistory_;
    bool inFolders_ = false;
    bool skipBin_ = false;
    bool recurse_ = false;
    bool openedFiles_ = true;
    bool skipbakFiles_ = false;
};

}  // namespace penwick
