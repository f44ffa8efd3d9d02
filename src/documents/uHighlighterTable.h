#pragma once
// The ordered list of languages a text page can be shown in ("positions"), each with its name and
// file-type filter, as the program starts with it and after the user hid some of them.
//
// A position is an index into the list as it stands after hiding; the name is the stable identity
// (it keys the stored colours and the edit-position history), and TableIndex() tells the UI which
// built-in language a position is, whatever was hidden before it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace penwick {

class TFoldRegions;

// A language embedded in a composite position between two expressions (ECMAScript-style regular
// expressions, matched without regard to case).
struct TEmbeddedScheme {
    std::string Language;  // the name of the language used between Start and End
    std::string Start;
    std::string End;
};

// How a composite position (HTML, ASP, PHP) is made up: Base is the language outside every embedded
// part; the position's name, filter and colours are those of its first scheme, which carries the
// position's own name.
struct TCompositeScheme {
    std::string Base;
    std::vector<TEmbeddedScheme> Embedded;
};

struct THighlighterPosition {
    std::string Name;
    std::string Filter;  // "Description (masks)|masks"
    int TableIndex = 0;  // index in the full built-in list (0..58)
};

class THighlighterTable {
public:
    // The full built-in list, nothing hidden, starting filters.
    THighlighterTable();

    // Number of languages in the built-in list.
    static int BuiltInCount();
    // The position of the plain-text language; it can never be hidden.
    static constexpr int TextPosition = 0;

    int Count() const { return static_cast<int>(positions_.size()); }
    bool IsValid(int position) const { return position >= 0 && position < Count(); }
    const THighlighterPosition& At(int position) const { return positions_.at(position); }

    // First position whose filter contains pattern + ")", pattern + ";" or pattern + ","; -1 when
    // none does. pattern is "*" + the lower-case extension with its dot ("*.txt").
    int FindByExtension(const std::string& pattern) const;
    // First position whose masks (the filter after "|") name the file name's last component
    // exactly, as "Makefile" does; -1 when none does. Masks with wildcards never match here.
    int FindByFileName(const std::string& fileName) const;
    // First position whose name equals name exactly; -1 when none.
    int PositionByName(const std::string& name) const;
    // The position's name; empty for an invalid position.
    std::string PositionName(int position) const;
    std::string Filter(int position) const;
    void SetFilter(int position, const std::string& filter);
    // The part of the filter after its first "|"; empty when it has none.
    std::string FilterMasks(int position) const;
    // Replaces the masks and keeps the description: description + " (" + masks + ")|" + masks.
    void SetFilterMasks(int position, const std::string& masks);

    // Composite positions: the make-up of the position, or nullptr for a simple one.
    const TCompositeScheme* Composite(int position) const;
    bool IsComposite(int position) const { return Composite(position) != nullptr; }

    // --- start-up ---------------------------------------------------------------------------------
    // The hidden-languages text ("3-5-"): the numbers in ascending order, each once; parts that are
    // not numbers are skipped.
    static std::vector<int> ParseHiddenLanguages(const std::string& text);
    static std::string FormatHiddenLanguages(const std::vector<int>& numbers);
    // Removes position number + 1 for every number, from the last to the first, each number naming a
    // position of the list as it stands before the call; numbers that name no position are skipped.
    // Returns the numbers that were applied.
    std::vector<int> HideLanguages(const std::string& notUsedHL);
    // Reads the stored filter of each position through read (given the position's name; nullopt or
    // an empty text keeps the current filter).
    void ApplyDefaultFilters(const std::function<std::optional<std::string>(const std::string& name)>& read);
    // The whole start-up in its order: remembers the names of positions 1 onward (the hidden-languages
    // dialog lists them), hides, then applies the stored filters.
    void StartUp(const std::string& notUsedHL,
                 const std::function<std::optional<std::string>(const std::string& name)>& readFilter);
    // Names of positions 1 onward as they were before hiding (the whole list before StartUp).
    const std::vector<std::string>& StartupNames() const { return startupNames_; }
    // The numbers hidden at start-up (checked off in the hidden-languages dialog).
    const std::vector<int>& HiddenNumbers() const { return hidden_; }
    // Names of the current positions 1 onward.
    std::vector<std::string> NamesFromOne() const;
    // The open dialog's filter: "All Files (*.*)|*.*" followed by "|" + every position's filter.
    std::string OpenDialogFilter() const;

    // Fills regions with the code-folding regions of the position's language (cleared first).
    void LoadFoldRegions(TFoldRegions& regions, int position) const;

    // "*" + the lower-case extension of the file name's last component ("*.txt"); empty when the
    // name has no extension or ends in a dot.
    static std::string ExtensionPattern(const std::string& fileName);

private:
    std::vector<THighlighterPosition> positions_;
    std::vector<std::string> startupNames_;
    std::vector<int> hidden_;
};

}  // namespace penwick
