/*
 * Tests how a highlighter position in the table is chosen from a file path and the start of its
 * text. A #! line naming a known, shown language comes first, then the path: the extension, or the
 * exact file name when there is none. A name without extension may also be matched by markup at
 * the start of its text. Otherwise the choice is position 0, plain text.
 */
#include <gtest/gtest.h>

#include <string>

#include "TempProfile.h"
#include "documents/uHighlighterChoice.h"
#include "documents/uHighlighterTable.h"

using penwick::ChooseHighlighterPosition;
using penwick::THighlighterTable;

// Positions are indexes in the default table, such as 9 for ".h" and 58 for ".mk"; an unknown
// extension, a trailing dot or a dot found only in a folder name gives 0.
TEST(HighlighterChoice, ByNameWhenNoShebang) {
    const THighlighterTable t;
    struct Case {
        const char* file;
        int position;
    } cases[] = {
        {"/p/x.inc", 6}, {"/p/x.h", 9}, {"/p/x.txt", 0},
        {"/p/x.~dfm", 0},  // not found: plain text
        {"/p/x.q", 0},      {"/p/x.unknown", 0},
        {"/p/rules.mk", 58},
        {"/p/README", 0},    // no extension, plain text: plain text
        {"/p/notes.", 0},    // ends in a dot
        {"/p.d/LICENSE", 0},  // a dot in a folder name is no extension
    };
    // Every case gets the same text with no #! line, so only the path decides.
    for (const auto& c : cases) EXPECT_EQ(ChooseHighlighterPosition(t, c.file, "plain text\n"), c.position) << c.file;
}

TEST(HighlighterChoice, FilesWithoutExtension) {
    THighlighterTable t;
    // The Makefile position is asserted to be 58 so that these cases agree with the ".mk" case of
    // the test above.
    const int html = t.PositionByName("HTML Document"), make = t.PositionByName("Makefile");
    ASSERT_EQ(make, 58);
    struct Case {
        const char* file;
        const char* head;
        int position;
    } cases[] = {
        {"/p/Makefile", "all:\n\tcc x.c\n", make},
        {"/p/makefile", "all:\n", make},
        {"/p/GNUmakefile", "<not markup here", make},  // the name wins over the text
        {"/p/MAKEFILE", "all:\n", 0},                 // names compare exactly
        {"/p/Makefile.bak/README", "text", 0},
        {"/p/README", "Read me first.\n", 0},
        {"/p/LICENSE", "  Copyright <year> <holder>\n", 0},
        {"/p/index", "<!DOCTYPE html>\n<html>", html},
        {"/p/page", "\xEF\xBB\xBF\r\n  <html lang=en>", html},
        {"/p/feed", "<?xml version=\"1.0\"?>", html},
        {"/p/cmp", "<= 3 and > 2", 0},
        {"/p/run", "#!/bin/sh\n<html>", t.PositionByName("UNIX Shell Scripts")},  // the #! line first
        {"/p/Makefile", "#!/usr/bin/make -f\n", make},
        {"/p/empty", "", 0},
    };
    // Markup is found past a UTF-8 byte order mark, line breaks and leading spaces, and in DOCTYPE
    // and XML declarations; a text starting "<=" and an empty text both give 0.
    for (const auto& c : cases) EXPECT_EQ(ChooseHighlighterPosition(t, c.file, c.head), c.position) << c.file << " " << c.head;

    // hidden HTML: markup falls back to plain text; the Makefile language moves up with the list
    t.StartUp("1-", {});
    EXPECT_EQ(ChooseHighlighterPosition(t, "/p/index", "<html>"), 0);
    // The Makefile language is checked by its name because hiding an entry moves the later
    // positions.
    EXPECT_EQ(t.PositionName(ChooseHighlighterPosition(t, "/p/Makefile", "all:")), "Makefile");
}

TEST(HighlighterChoice, ShebangNamesTheLanguage) {
    const THighlighterTable t;
    struct Case {
        const char* head;
        const char* language;  // empty: decided by the name "script.txt" (Text File)
    } cases[] = {
        {"#!/bin/sh\necho", "UNIX Shell Scripts"},
        {"#!/bin/bash -e\r\n", "UNIX Shell Scripts"},
        {"#!/usr/bin/zsh", "UNIX Shell Scripts"},
        {"#!/bin/ksh", "UNIX Shell Scripts"},
        {"#!/bin/dash", "UNIX Shell Scripts"},
        {"#!/usr/bin/env python3\nimport os", "Python File"},
        {"#!/usr/bin/python3.11", "Python File"},
        {"#! /usr/bin/perl -w", "Perl File"},
        {"#!/usr/bin/env ruby", "Ruby File"},
        {"#!/usr/bin/tclsh8.6", "Tcl/Tk Files"},
        {"#!/usr/bin/wish", "Tcl/Tk Files"},
        {"#!/usr/bin/awk -f", "AWK File"},
        {"#!/usr/bin/env -S LANG=C gawk -f", "AWK File"},
        {"#!/usr/bin/env -u HOME bash", "UNIX Shell Scripts"},
        {"#!/usr/bin/node", ""},
        {"#!/usr/bin/env", ""},
        {"# !/bin/sh", ""},
        {"\n#!/bin/sh", ""},  // only the first line counts
        {"", ""},
    };
    // The #! may be followed by a space, and interpreter names with version suffixes still match;
    // env options, with their arguments where they take one, are skipped to reach the program.
    for (const auto& c : cases) {
        EXPECT_EQ(penwick::ShebangLanguage(c.head), c.language) << c.head;
        // An empty language name means the choice falls back to the name "script.txt", which gives
        // 0.
        const int expected = *c.language ? t.PositionByName(c.language) : 0;
        EXPECT_EQ(ChooseHighlighterPosition(t, "/p/script.txt", c.head), expected) << c.head;
    }
    EXPECT_EQ(ChooseHighlighterPosition(t, "/p/run", "#!/bin/sh\n"), t.PositionByName("UNIX Shell Scripts"));
}

TEST(HighlighterChoice, HiddenShebangLanguageFallsBackToTheName) {
    THighlighterTable t;
    t.StartUp("21-", {});  // hides "Python File"
    // With Python hidden, the #! line is ignored and the ".pl" extension gives Perl.
    EXPECT_EQ(ChooseHighlighterPosition(t, "/p/x.pl", "#!/usr/bin/python\n"), t.PositionByName("Perl File"));
}

TEST(HighlighterChoice, ReadsTheFileItself) {
    penwick::test::TempDir dir;
    penwick::test::WriteAll(dir.File("tool"), "#!/usr/bin/env perl\nprint 1;\n");
    penwick::test::WriteAll(dir.File("page.c"), "int x;\n");
    const THighlighterTable t;
    // The file is read for its start, so the #! line decides for a name without extension.
    EXPECT_EQ(penwick::ChooseHighlighterPositionForFile(t, dir.File("tool")), t.PositionByName("Perl File"));
    EXPECT_EQ(penwick::ChooseHighlighterPositionForFile(t, dir.File("page.c")), 9);
    // A file that cannot be read is still chosen by its name, the same as "page.c".
    EXPECT_EQ(penwick::ChooseHighlighterPositionForFile(t, dir.File("missing.c")), 9);
}
