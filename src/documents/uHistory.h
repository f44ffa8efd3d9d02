#pragma once
// The edit-position history: for the last files stored, where the caret and the view were and how
// the file was shown. One line per file in "history.data" in the data folder, oldest first:
//   file name * caret column * caret line * first visible line * highlighter name * charset *
//   line-break style
// File names compare exactly, as the file system does: "NOTES" and "notes" are two files.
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
    // Whether the loaded text holds any line break: then its own breaks decide its style.
    virtual bool HasLineBreak() const = 0;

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
    // an unknown name leaves the highlighter alone. The line-break style is restored only for a text
    // without any line break: a file's own bytes say how its lines end, whatever was stored when it
    // was last closed (another program may have converted it since).
    bool ApplyEntry(IHistoryPage& page);

    // Index of the entry of key (a file name): the first line that begins with key
    // followed by "*" and has at most six fields after it (a longer file name that holds key and "*"
    // is another file's entry); nullopt when none (or key is empty).
    static std::optional<std::size_t> FindFieldKey(const std::string& key, const std::vector<std::string>& lines);
    // The key of a file name: the name itself, byte for byte.
    static std::string KeyOf(const std::string& fileName) { return fileName; }

    const std::string& Path() const { return path_; }
    // The lines of the file (empty when it is missing or unreadable).
    std::vector<std::string> ReadEntries() const;

private:
    std::string path_;
    bool savePos_;
    const THighlighterTable* highlighters_;
};

}  // namespace penwick
