#pragma once
// Every command of the main window, declared once. A row holds what can be said without a window:
// the name the scripts and shortcut schemes use, the category, the caption and hint as numbers of
// the message table (with the built-in English caption for rows without a number), the default
// shortcut as key text, the icon name, whether the command belongs to shortcut schemes, the
// enabling rule and whether it shows a check mark. The window binds each row to an action and its
// handlers by name; a row the window gives no handler stays hidden and disabled, so a command of a
// part not built yet is never shown doing nothing.
//
// The rows of the scheme commands come first, in the order scheme files list them; the order of the
// rest is free.
#include <string>
#include <string_view>
#include <vector>

namespace penwick {

// When a command is enabled, judged whenever something it depends on may have changed. `Custom` rules are the window's own.
enum class TCommandRule {
    Always,         // no update handler
    ChildWindow,    // a child window is active
    Page,           // a page (text or bytes) is active
    TextPage,       // a text page is active
    TextSelection,  // a text page with a selection
    Custom,
};

struct TCommand {
    const char* Name;
    const char* Category;  // "File", "Edit", "Help", "Window", "Internet" or ""
    int Caption;           // message number; -1: the English caption is used in every language
    const char* English;   // the caption while no table is loaded (or for rows without a number)
    int Hint;              // message number of the hint; -1 none
    const char* Keys;      // default shortcut ("Shift+Ctrl+U"), "" none
    const char* Icon;      // icon name, "" none
    bool InSchemes;        // listed in shortcut schemes
    TCommandRule Enabled;
    bool Checkable;
    bool Dots;             // "..." follows the message text (the message lacks it)
};

// All rows: the scheme commands first (in scheme order), then the others.
const std::vector<TCommand>& CommandTable();
// The row of that name; null when there is none.
const TCommand* FindCommand(std::string_view name);

// A menu of the main window: its items are command names, "-" for a separator, or "@" + the name
// of another menu of this list (a submenu). A menu whose `Filled` is set is filled by the window
// (recent files, charsets, colour schemes, line breaks, bookmarks, the window list).
struct TMenu {
    const char* Name;     // object name, e.g. "mnuFile"
    int Caption;          // message number; -1 none
    const char* English;
    std::vector<const char*> Items;
    bool Filled = false;
};

// The menus in creation order: the main menu's seven first (File to Help, in bar order), then the
// submenus and popups.
const std::vector<TMenu>& MenuTable();
const TMenu* FindMenu(std::string_view name);
// The seven menus of the menu bar, in order.
const std::vector<const char*>& MainMenuNames();

}  // namespace penwick
