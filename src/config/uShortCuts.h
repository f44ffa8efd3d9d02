#pragma once
// Shortcut schemes: named sets of key texts for the main window's commands, one INI file each
// ("<name>.ini", section [Keys], one line per command) in the ShortCuts/ folder of the data folder.
//
// The manager knows the commands only as descriptors handed to it, in their list order; a scheme
// holds one key text per descriptor (empty = none). Schemes are read on first use and written only
// by SaveAll. Applying a scheme gives each key to the first command (in list order) that holds it;
// later holders get none, since one key on two commands would trigger neither.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/uShortCutText.h"

namespace penwick {

// A command as the schemes see it.
struct TShortCutCommand {
    std::string Name;         // e.g. "actFileNew", the key of the scheme file
    std::string Caption;
    std::string Category;
    std::string Hint;
    int ImageIndex = -1;
    std::string DefaultKeys;  // the command's own shortcut text, used by AddDefault
};

struct TShortCutScheme {
    std::string Name;
    std::vector<std::string> Keys;  // one per command descriptor, in order
};

// A scheme name that cannot become a file name, or a scheme that already exists.
class EShortCutScheme : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TShortCuts {
public:
    // Lists the "*.ini" files of `folder` (names starting with "." are skipped), sorted by name
    // without regard to case. The folder need not exist.
    TShortCuts(std::string folder, std::vector<TShortCutCommand> commands);

    // Scheme files found (or schemes added) so far.
    bool HasSchemes() const { return !available_.empty(); }
    std::vector<std::string> SchemeNames() const;
    const std::vector<std::string>& Categories() const { return categories_; }
    const std::vector<TShortCutCommand>& Commands() const { return commands_; }
    const std::string& CurrentName() const { return current_; }
    std::string FileNameOf(const std::string& name) const;

    // Makes `name` current (empty means "default", compared without regard to case); a name that
    // is not available falls back to the first available scheme; with none nothing changes.
    void Select(const std::string& name);
    // Hands each command of the current scheme ("default" when none is current) its shortcut; a key
    // already given to an earlier command gives 0. Nothing is called when the scheme cannot be had.
    void Apply(const std::function<void(const TShortCutCommand&, TShortCut)>& assign);
    // The scheme of that name (without regard to case), read from its file on first use (commands
    // missing from the file get no key); null when it is neither loaded nor available. Raises
    // EFileError when the file exists but cannot be read.
    TShortCutScheme* SchemeByName(const std::string& name);
    // The scheme "default" made of the commands' own shortcuts, made current; not written.
    void AddDefault();
    // A new scheme with the keys of `from` (all empty when `from` is empty), made current. Raises
    // EShortCutScheme for an empty name, a name starting with "." or holding "/", and a name that
    // already exists (compared without regard to case).
    void AddScheme(const std::string& name, const std::string& from);
    // Deletes the scheme's file now and forgets the scheme; the current scheme becomes the first
    // one left. Raises EFileError when an existing file cannot be removed.
    void DeleteScheme(const std::string& name);
    // Writes the [Keys] section of every loaded scheme with every command, creating the folder when
    // missing. Raises EFileError on the first write that fails.
    void SaveAll();
    // Gives `command` the key text in the current scheme; the first other command holding the same
    // key loses it. An empty text removes the command's key. False when there is no current scheme
    // or no such command.
    bool AssignKeys(const std::string& command, const std::string& keys);

    // Empty names, names starting with "." and names holding "/" cannot be file names here.
    static bool IsSafeSchemeName(const std::string& name);

private:
    struct Available {
        std::string Name, File;
    };
    const Available* findAvailable(const std::string& name) const;
    void sortAvailable();
    int commandIndex(const std::string& name) const;

    std::string folder_;
    std::vector<Available> available_;
    std::vector<std::string> categories_;
    std::vector<std::unique_ptr<TShortCutScheme>> loaded_;
    std::vector<TShortCutCommand> commands_;
    std::string current_;
};

}  // namespace penwick
