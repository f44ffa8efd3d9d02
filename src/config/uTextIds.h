#pragma once
// Names for the entries of the message table that code shows directly (captions of commands come
// from the command table's rows). The numbers are the table's line numbers and never change: a
// language file is a list of lines in this order.
namespace penwick {

enum class TTextId : int {
    SaveAs = 14,                // "S&ave As..."
    Associate = 21,             // "Associate"
    AssociateWith = 22,         // "Associate with \"%s\" files"
    ToggleBookmark = 85,        // "Toggle Bookmark %d"
    GotoBookmark = 86,          // "Goto Bookmark %d"
    ConsoleOutput = 89,         // "Console Output"
    ColorScheme = 109,          // "&Color Scheme"
    Error = 150,                // "Error"
    Untitled = 192,             // "Untitled"
    SaveChangesQuestion = 193,  // "Do you wish save changes in file %s ?"
    CannotOpenFile = 195,       // "Cannot open file."
};

}  // namespace penwick
