#include "search/uSearchJob.h"

#include <stdexcept>

#include "base/uTextRewrite.h"

namespace penwick {

namespace {

std::string textValue(const char* name, const std::string& value) {
    if (value.find_first_of("\r\n") != std::string::npos)
        throw std::invalid_argument(std::string("A search job cannot carry a line break in ") + name + ".");
    return std::string(name) + "=" + value;
}

std::string switchValue(const char* name, bool on) { return std::string(name) + (on ? "=1" : "=0"); }

}  // namespace

std::vector<std::string> WriteSearchJob(const TSearchJobChoices& c) {
    std::vector<std::string> job;
    job.push_back("[main]");
    job.push_back(textValue("findtext", c.FindText));
    if (c.Replace) {
        job.push_back(textValue("replacetext", c.ReplaceText));
        job.push_back("doreplace=1");
    }
    job.push_back(switchValue("matchcase", c.MatchCase));
    job.push_back(textValue("filefilter", c.FileFilter));
    job.push_back(switchValue("recurse", c.Recurse));
    job.push_back(switchValue("wholewords", c.WholeWords));
    job.push_back(switchValue("regexp", c.RegExp));
    job.push_back("displines=1");
    job.push_back(switchValue("skipbinary", c.SkipBinary));
    job.push_back(switchValue("forcebakfiles", !c.SkipBakFiles));

    job.push_back("[files]");
    for (std::size_t i = 0; i < c.Files.size(); ++i) job.push_back(textValue(std::to_string(i + 1).c_str(), c.Files[i]));
    job.push_back("count=" + std::to_string(c.Files.size()));

    // Folders are numbered from 2 and counted one more than there are: readers of the format
    // expect exactly this shape.
    job.push_back("[dirs]");
    if (c.InFolders) {
        for (std::size_t i = 0; i < c.Folders.size(); ++i)
            job.push_back(textValue(std::to_string(i + 2).c_str(), c.Folders[i]));
        job.push_back("count=" + std::to_string(c.Folders.size() + 1));
    } else {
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
