#pragma once
// File-name masks and the folder walker of search in files.
//
// A mask is matched byte by byte; only ASCII letters compare without regard to case, so a name in
// any encoding matches as the bytes the file system holds. The walker lists each folder sorted by
// the bytes of the names, so a search reports its files in the same order every time, whatever
// order the file system keeps.
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace penwick {

// A mask that does not compile; the message names the entry and the 1-based position.
class EMaskError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The most states a mask may hold after a "*" (and so the most resume points a match keeps).
inline constexpr int kMaxMaskSkips = 30;

class TMask {
public:
    // Compiles the mask; raises EMaskError.
    explicit TMask(std::string_view mask);
    bool MatchesFileName(std::string_view name) const;

private:
    enum class Kind : std::uint8_t { Literal, Any, Set, End };
    struct State {
        bool Skip = false;
        Kind What = Kind::Literal;
        unsigned char Literal = 0;
        bool Negate = false;
        std::bitset<256> Members;
        bool Accepts(unsigned char c) const;
    };
    static State makeState(Kind what, unsigned char literal = 0);
    std::vector<State> states_;
};

class TMultiMask {
public:
    explicit TMultiMask(std::string_view mask) : Mask(mask) {}
    TMask Mask;
};

// An ordered list of masks; a name matches when one of them does, so an empty list matches nothing.
class TMaskList {
public:
    bool Matches(std::string_view name) const;
    bool Empty() const { return items_.empty(); }
    std::size_t Count() const { return items_.size(); }
    std::vector<std::unique_ptr<TMultiMask>>& Items() { return items_; }

private:
    std::vector<std::unique_ptr<TMultiMask>> items_;
};

// Splits the text at commas and appends one mask per entry, in order: blanks before an entry are
// dropped, blanks inside it stay, blanks after it go. An entry that is empty after that (a leading
// comma, ",," or ", ,") is skipped rather than compiled. Raises EMaskError for the first entry
// that does not compile.
void AddMaskList(TMaskList& list, std::string_view text);
// The search's file filter as a mask list text: every ";" becomes ", ", so both separators work.
std::string FilterToMaskText(std::string_view filter);

enum class TScanOptions { soAllDisks, soSpecifiedDisk, soSpecifiedDir };

// One matching file.
struct TFilePack {
    std::string FileName;   // the name, as the file system holds it
    std::string FilePath;   // the folder, ending in "/"
    std::int64_t FileSize = 0;
    std::uint32_t FileAttr = 0;   // st_mode
    std::int64_t FileTime = 0;    // modification time, seconds since the epoch
    std::uint64_t Dev = 0, Ino = 0;  // which file it is, whatever name reached it
};

// Walks a folder tree depth first. Entries of each folder are visited sorted bytewise by name,
// files and sub-folders interleaved. Only regular files (or links to them) are offered to the
// masks: a FIFO, device or socket in the tree is passed over, never opened. A link to a folder is
// followed unless it leads to a folder the walk is already inside, so a link loop ends. A folder
// that cannot be listed is reported through OnError and the walk goes on.
class TSearchFolders {
public:
    std::string FileMask = "*";
    bool UpdateList = true;
    TScanOptions ScanOptions = TScanOptions::soSpecifiedDir;
    std::string ScanDir = "/";
    bool Messages = true;
    bool DoRecursive = true;
    // False: a file its folder's listing shows as a plain file is offered without a look at its
    // status (its TFilePack's size, attributes, time, device and inode stay 0), as a caller that
    // opens every file anyway learns them from the descriptor. Links are still looked at.
    bool StatFiles = true;

    std::function<void(const std::string& dir, std::int64_t countFiles, std::int64_t sizeOfFiles)> OnProcess;
    std::function<void(std::int64_t countFiles, std::int64_t sizeOfFiles)> OnChanged;
    // Raised for every matching file with its full path.
    std::function<void(const std::string& fileName)> OnUpdateProc;
    // A folder that could not be listed: its path and the reason.
    std::function<void(const std::string& dir, const std::string& reason)> OnError;
    // Asked between entries; true ends the walk (the file being reported is finished first).
    std::function<bool()> StopRequested;

    std::vector<TFilePack> Files;
    std::int64_t FoundCount = 0;
    std::int64_t FoundSize = 0;
    bool Stopped = false;

    void ClearFiles();
    // Runs one walk; raises EMaskError before walking when FileMask does not compile.
    void ScanFolders();

private:
    struct FolderId {
        std::uint64_t Dev, Ino;
        bool operator==(const FolderId&) const = default;
    };
    void walk(const std::string& dir, std::vector<FolderId>& inside);
    TMaskList masks_;
};

}  // namespace penwick
