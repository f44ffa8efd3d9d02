/*
 * Checks the command table and the menu table together. Command names are unique, and the commands
 * marked InSchemes form one leading block in a fixed order. Every default key survives the trip
 * from text to shortcut and back, and categories come from a fixed set. Menu items name either a
 * known command or, through a leading '@', another menu.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "config/uShortCutText.h"
#include "mainwindow/uCommandTable.h"

using namespace penwick;

TEST(CommandTable, RowsAreUniqueAndTheSchemeCommandsComeFirstInTheirOrder) {
    std::set<std::string> names;
    std::vector<std::string> scheme;
    // Starts true and turns false at the first command outside the schemes, so any scheme command
    // after that point fails the check; the scheme commands must therefore be a prefix of the
    // table.
    bool schemePart = true;
    for (const TCommand& c : CommandTable()) {
        EXPECT_TRUE(names.insert(c.Name).second) << "twice: " << c.Name;
        if (c.InSchemes) {
            EXPECT_TRUE(schemePart) << c.Name << " comes after a command outside the schemes";
            scheme.push_back(c.Name);
        } else {
            schemePart = false;
        }
        // Every default key is one the scheme files can spell.
        if (*c.Keys) EXPECT_NE(TextToShortCut(c.Keys), 0) << c.Name << " " << c.Keys;
        // The round trip must give back the exact text, so the table has to spell each key the way
        // ShortCutToText writes it, as in "Shift+Ctrl+U".
        if (*c.Keys) EXPECT_EQ(ShortCutToText(TextToShortCut(c.Keys)), c.Keys) << c.Name;
        const std::string category = c.Category;
        EXPECT_TRUE(category.empty() || category == "File" || category == "Edit" || category == "Help" ||
                    category == "Window" || category == "Internet")
            << c.Name;
    }
    // An ASSERT rather than an EXPECT, because the index checks below would read past the end of a
    // shorter list.
    ASSERT_EQ(scheme.size(), 121u);
    EXPECT_EQ(scheme.front(), "actFileNew");
    EXPECT_EQ(scheme[16], "actFileSync");
    EXPECT_EQ(scheme[52], "actFormatUpperCase");
    EXPECT_EQ(scheme.back(), "actViewWindow");
    EXPECT_EQ(CommandTable().size(), 121u + 21u);
    EXPECT_EQ(FindCommand("actFormatUpperCase")->Keys, std::string("Shift+Ctrl+U"));
    EXPECT_EQ(FindCommand("actNothing"), nullptr);
}

TEST(CommandTable, EveryMenuItemNamesACommandOrAMenu) {
    std::set<std::string> used;
    for (const TMenu& m : MenuTable()) {
        for (const char* item : m.Items) {
            const std::string s = item;
            if (s == "-") continue;
            // A leading '@' names a submenu by the rest of the string, and a menu may not list
            // itself directly.
            if (s[0] == '@') {
                EXPECT_NE(FindMenu(s.substr(1)), nullptr) << m.Name << " -> " << s;
                EXPECT_NE(s.substr(1), m.Name);
            } else {
                EXPECT_NE(FindCommand(s), nullptr) << m.Name << " -> " << s;
            }
        }
        // A menu marked Filled must list no items of its own.
        if (m.Filled) EXPECT_TRUE(m.Items.empty()) << m.Name;
    }
    ASSERT_EQ(MainMenuNames().size(), 7u);
    for (const char* name : MainMenuNames()) EXPECT_NE(FindMenu(name), nullptr) << name;
}
