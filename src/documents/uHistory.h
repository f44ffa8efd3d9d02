#pragma once
// The edit-position history: for the last files stored, where the caret and the view were and how
// the file was shown. One line per file in "history.data" in the data folder, oldest first:
//   file name in lower case * caret column * caret line * first visible line * highlighter name *
//   charset * line-break style
#include <optional>
#include <string>
#include <vector>

namespace penwick {

class THighlighterTable;

// What the history reads from and restores into a text page.
class IHistoryPage {
public:
    virtual ~IHistoryPage() = default;
    virtual bool IsUntitled() const = 0;
    virtual std::string FileName() const = 0;
    virtual int CaretColumn() const = 0;  // 1-based
    virtual int CaretLine() const = 0;    // 1-based
    virtual int TopLine() const = 0;      // first visible line
    virtual std::string HighlighterName() const = 0;
    virtual int Charset() const = 0;         // 0..10
    virtual int LineBreakStyle() const = 0;  // 0 DOS, 1 Unix, 2 Mac

    virtual void SetCaret(int column, int line) = 0;
    virtual void SetTopLine(int line) = 0;
    virtual void SetHighlighterPosition(int position) = 0;
    virtual void SetCharset(int charset) = 0;
    virtual void SetLineBreakStyle(int style) = 0;
};

class THistory {
public:
    static constexpr int MaxEntries = 30;
    static constexpr const char* FileNameOnDisk = "history.data";

    // savePos is the general option "SavePos"; highlighters resolves stored highlighter names (without
    // it, entries restore everything but the highlighter).
    THistory(const std::string& dataFolder, bool savePos, const THighlighterTable* highlighters);

    // Records the page's state as the newest entry, replacing its older one and dropping the oldest
    // entry beyond MaxEntries. Best effort: false when nothing was stored, never throws.
    bool StoreEntry(const IHistoryPage& page);
    // Restores the page's state from its entry, field by field in the stored order; true when an entry
    // was applied to the end. A field that is not a number counts as 0; an empty highlighter field or
    // an unknown name leaves the highlighter alone.
    bool ApplyEntry(IHistoryPage& page);

    // Index of the entry of key (a lower-cased file name): the first line that begins with key
    // followed by "*" and has at most six fields after it (a longer file name that holds key and "*"
    // is another file's entry); nullopt when none (or key is empty).
    static std::optional<std::size_t> FindFieldKey(const std::string& key, const std::vector<std::string>& lines);
    // The key of a file name: lower case (Unicode-aware for UTF-8 names, ASCII otherwise).
    static std::string KeyOf(const std::string& fileName);

    const std::string& Path() const { return path_; }
    // The lines of the file (empty when it is missing or unreadable).
    std::vector<std::string> ReadEntries() const;

private:
    std::string path_;
    bool savePos_;
    const THighlighterTable* highlighters_;
};

}  // namespace penwick
