/*
 * Turns the search dialogs' choices into the line-based job description the worker reads, and
 * builds the texts shown about a run. Every text value goes through textValue, which refuses CR
 * and LF, and every switch becomes "=1" or "=0". The job always has three sections in this order:
 * main settings, the numbered files with their count, then the numbered folders with their count.
 */
#include "search/uSearchJob.h"

#include <stdexcept>

#include "base/uTextRewrite.h"

namespace penwick {

namespace {

// `what` names the value for the person who typed it.
std::string textValue(const std::string& name, const std::string& value, const char* what) {
    // Either break character is refused, because one line of the job carries exactly one
    // name=value pair; `what` only shapes the message.
    if (value.find_first_of("\r\n") != std::string::npos)
        throw std::invalid_argument(std::string(what) + " cannot hold a line break: a search in files matches line by line.");
    return name + "=" + value;
}

std::string switchValue(const char* name, bool on) { return std::string(name) + (on ? "=1" : "=0"); }

}  // namespace

std::vector<std::string> WriteSearchJob(const TSearchJobChoices& c) {
    std::vector<std::string> job;
    job.push_back("[main]");
    job.push_back(textValue("findtext", c.FindText, "The search text"));
    if (c.Replace) {
        job.push_back(textValue("replacetext", c.ReplaceText, "The replacement text"));
        job.push_back("doreplace=1");
    }
    job.push_back(switchValue("matchcase", c.MatchCase));
    job.push_back(textValue("filefilter", c.FileFilter, "The file types"));
    job.push_back(switchValue("recurse", c.Recurse));
    job.push_back(switchValue("wholewords", c.WholeWords));
    job.push_back(switchValue("regexp", c.RegExp));
    job.push_back("displines=1");
    job.push_back(switchValue("skipbinary", c.SkipBinary));
    // The job holds the opposite sense of the dialog's box, so SkipBakFiles true writes
    // forcebakfiles=0.
    job.push_back(switchValue("forcebakfiles", !c.SkipBakFiles));

    job.push_back("[files]");
    // Files are numbered from 1 without gaps, so two files give "1=...", "2=..." and then
    // "count=2".
    for (std::size_t i = 0; i < c.Files.size(); ++i) job.push_back(textValue(std::to_string(i + 1), c.Files[i], "A file name"));
    job.push_back("count=" + std::to_string(c.Files.size()));

    // Folders are numbered from 2 and counted one more than there are: readers of the format
    // expect exactly this shape.
    job.push_back("[dirs]");
    if (c.InFolders) {
        for (std::size_t i = 0; i < c.Folders.size(); ++i)
            job.push_back(textValue(std::to_string(i + 2), c.Folders[i], "A folder name"));
        // For example, two folders give "2=..." and "3=..." followed by "count=3".
        job.push_back("count=" + std::to_string(c.Folders.size() + 1));
    } else {
        // With InFolders off the folder list is dropped whatever it holds.
        job.push_back("count=0");
    }
    return job;
}

std::string FoundMatchesText(const TFindCounts& counts) {
    return "Found " + std::to_string(counts.TotalMatches) + " total matches in " + std::to_string(counts.MatchedFiles) +
           " file(s)";
}

std::string SearchRunTitle(const std::string& searchLabel, const std::string& findText) {
    return StripCaptionChars(searchLabel) + ": \"" + findText + "\"";
}

std::string SearchSummaryText(const std::string& findText, const TFindCounts& counts) {
    return "Find Text is \"" + findText + "\".\n\n" + FoundMatchesText(counts) + ".\nReady, searched " +
           std::to_string(counts.SearchedFiles) + " files in " + std::to_string(counts.Seconds) + " second(s).";
}

}  // namespace penwick
