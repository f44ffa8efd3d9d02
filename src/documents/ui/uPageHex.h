#pragma once
// A byte page: any file shown and edited as bytes.
#include <QString>
#include <atomic>
#include <functional>
#include <optional>
#include <memory>

#include "documents/ui/uPageEditor.h"
#include "documents/uHexTranslation.h"

class QMdiArea;

namespace penwick {

class TFormHex;
class THexEditor;

class TPageHex : public TPageEditor {
public:
    static TPageHex* Create(QMdiArea* area);
    ~TPageHex() override;
    TFormHex* Form() const;
    THexEditor* Editor() const;

    void FocusView() override;
    bool GetGutterVisible() const override;
    void SetGutterVisible(bool visible) override;
    bool FindReplace(bool replace, bool backwards, bool& replaceAll) override;
    bool SaveToFile(const QString& fileName) override;
    bool LoadFromFile(const QString& fileName, bool keepPosition) override;
    bool IsUntitled() const override { return false; }
    bool IsModified() const override;
    bool IsReadOnly() const override;
    bool HasSelection() const override;
    void SetReadOnly(bool readOnly) override;
    void Undo() override;
    bool CanUndo() const override;
    QString GetSelectedText() const override { return {}; }
    QString GetAllText() const override { return {}; }
    void Redo() override {}
    bool CanRedo() const override { return false; }
    void CutToClipboard() override;
    void PasteFromClipboard() override;
    bool CanPaste() const override;
    void CopyToClipboard() override;
    void DeleteSelection() override;
    void SelectAll() override;

    THexTranslation Translation() const;
    void SetTranslation(THexTranslation translation);
    // Text of the search box as bytes in the page's translation, or the hex pairs when `hex` is
    // set; an empty result with `error` set when the text cannot be turned into bytes.
    std::string SearchBytes(const QString& text, bool hex, QString* error) const;

    // Starts a replacement run: the first search follows the options, each later one begins after
    // the previous replacement.
    void BeginReplaceRun() { resumeAt_ = -1; }

    // The confirmation of one replacement; the main window installs it. Its answer as in the
    // text page's replace: Yes, No, All or anything else to stop.
    enum class TReplaceAnswer { Yes, No, All, Cancel };
    static std::function<TReplaceAnswer(TPageHex* page, std::int64_t at)> ConfirmReplace;
    // Whether the search and replacement texts of the search options are hex pairs.
    static bool SearchHex;
    static bool ReplaceHex;

private:
    TPageHex() = default;
    void startChecksum(const std::string& path, const TFileStamp& stamp);
    std::shared_ptr<std::atomic<bool>> checksumStop_;
    std::int64_t resumeAt_ = -1;
};

// Hex pairs ("4F 0a1B", blanks ignored) as bytes; nothing when a character is not a hex digit or
// a pair is incomplete.
std::optional<std::string> ParseHexPairs(const QString& text);
// Bytes as upper-case hex pairs separated by blanks.
QString HexPairsOf(const std::string& bytes);

}  // namespace penwick
