#pragma once
// What the search-in-files dialogs hand to the worker: their choices written out as a job
// description, and the texts the progress dialog and the results panel show about a run.
#include <string>
#include <vector>

#include "search/uThreadFindReplace.h"

namespace penwick {

// The dialogs' choices, already reduced to what goes into the job: `MatchCase` is the case box
// checked and enabled, `Files` the open pages' files that exist (empty unless "all open files" is
// checked and enabled), `Folders` the folder list (ignored unless `InFolders`).
struct TSearchJobChoices {
    std::string FindText;
    bool Replace = false;
    std::string ReplaceText;
    bool MatchCase = false;
    std::string FileFilter;
    bool Recurse = false;
    bool WholeWords = false;
    bool RegExp = false;
    bool SkipBinary = false;
    bool SkipBakFiles = true;
    std::vector<std::string> Files;
    bool InFolders = false;
    std::vector<std::string> Folders;
};

// The job description's lines. Texts are written as they stand (the reader takes a text value as
// everything after the first "=", blanks included). A job is line based, so a text holding a line
// break cannot travel in it: such a text throws std::invalid_argument instead of becoming a
// different search.
std::vector<std::string> WriteSearchJob(const TSearchJobChoices& choices);

// "Found %d total matches in %d file(s)".
std::string FoundMatchesText(const TFindCounts& counts);
// The header title of a run and the caption of its results: the search label stripped of its
// caption characters ("&Search for:" gives "Search for"), ": " and the find text in double quotes.
std::string SearchRunTitle(const std::string& searchLabel, const std::string& findText);
// The summary shown when a run ends: the find text, the counts and the elapsed seconds.
std::string SearchSummaryText(const std::string& findText, const TFindCounts& counts);

}  // namespace penwick
