#pragma once
// The editor's own command line: the words that name the file to open and the switches that
// place the caret, print or show the theme choice; and the argument block a second copy of the
// program hands to the running one.
//
// Absolute paths begin with "/" here, so an argument is a switch only in one of the exact forms
// /x:N, /y:N (any case), /p, /P, /pp, /PP, /i, /I - or the same with "-" for "/". Everything else,
// absolute paths included, is a word of the file name.
#include <cstdint>
#include <string>
#include <vector>

namespace penwick {

// A caret position from /x: and /y: (1-based column and line); -1 means "not given".
struct TCaretPosition {
    std::int32_t Column = -1;
    std::int32_t Line = -1;
    void Clear() { Column = Line = -1; }
    bool operator==(const TCaretPosition&) const = default;
};

// The position given on the command line, consumed by the next file opened.
TCaretPosition& PendingCaretPosition();

enum class TSwitchKind { None, Print, PrintPreview, Themes, CaretColumn, CaretLine };

struct TSwitch {
    TSwitchKind Kind = TSwitchKind::None;
    std::int32_t Value = -1;  // the column or line; -1 when the text after ":" is not a number
};

// What one argument is: a switch (with its value) or TSwitchKind::None for a word of the file name.
TSwitch ClassifyArgument(const std::string& arg);

// The files to open: every argument that is not a switch is one file name, as it stands (the
// shell has already kept a name with blanks together), in command-line order. Empty ones are skipped.
std::vector<std::string> FileArguments(const std::vector<std::string>& args);

// The switches walked at start-up: /p, /pp and /i end the walk; /x: and /y: are collected in order.
struct TStartSwitches {
    bool Print = false;
    bool PrintPreview = false;
    bool Themes = false;
    std::vector<TSwitch> Caret;  // CaretColumn / CaretLine switches, in order
};
TStartSwitches WalkStartSwitches(const std::vector<std::string>& args);

// The argument block: N (argument count plus one, little-endian 32 bits), then N zero-terminated
// strings, argument 0 (the program's path) first.
std::string BuildArgumentBlock(const std::vector<std::string>& argv);
// Reads a block back into its N strings; raises std::invalid_argument when it is malformed.
std::vector<std::string> ParseArgumentBlock(const std::string& block);

// Message kinds of a hand-over.
inline constexpr std::uint32_t CopyDataCurrentDir = 1547;
inline constexpr std::uint32_t CopyDataArguments = 1546;

}  // namespace penwick
