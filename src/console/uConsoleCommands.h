#pragma once
// The console's commands as text: the history of the command box, and the command that moves a run
// into a page's folder.
#include <string>
#include <vector>

namespace penwick {

// The command box's history, newest first. Stored under the main key as the text values
// "CommandHistory0", "CommandHistory1", ...
class TConsoleHistory {
public:
    static constexpr int kSavedItems = 21;

    // Puts the command first unless it is blank or the newest entry already is that command (blanks
    // at either end not counting).
    void Add(const std::string& command);
    const std::vector<std::string>& Items() const { return items_; }

    // Reads from "CommandHistory0" on, up to the first missing value.
    void LoadFromRegistry();
    // Writes the first `kSavedItems` entries and deletes the stored values past them, so a shorter
    // history does not come back longer at the next start.
    void SaveToRegistry() const;

private:
    std::vector<std::string> items_;
};

// The text as one word of a POSIX shell: in single quotes, each quote inside written as '\''. Every
// byte is data; nothing in the result is expanded or run by the shell.
std::string ShellQuote(const std::string& text);

// What a run executes to show that it follows a page: "cd 'FOLDER' && pwd", or "pwd" when the page
// has no folder (untitled).
std::string FollowFolderCommand(const std::string& folder);

}  // namespace penwick
