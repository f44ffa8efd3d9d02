#pragma once
// The highlighter a file gets when it is opened for the first time (no history entry): the
// interpreter named by a "#!" first line when it is one we know, else the file's extension.
#include <string>
#include <string_view>

namespace penwick {

class THighlighterTable;

// The position name of the language of a "#!" line's interpreter ("#!/bin/bash",
// "#!/usr/bin/env python3"); empty when the line is no "#!" line or names no language we know.
std::string ShebangLanguage(std::string_view firstLine);

// The position for a file name and the start of its content: the shebang language when it names
// one that is not hidden; else, for a name without extension (or ending in a dot), the language
// whose masks name the file itself ("Makefile"), then "HTML Document" when the text starts with
// markup, else plain text; for any other name the extension lookup, and plain text when that
// finds none. Save As under a new name chooses the same way.
int ChooseHighlighterPosition(const THighlighterTable& table, const std::string& fileName, std::string_view head);

// The same, reading the head of the file itself (a file that cannot be read decides by its name).
int ChooseHighlighterPositionForFile(const THighlighterTable& table, const std::string& fileName);

}  // namespace penwick
