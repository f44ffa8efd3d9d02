/*
 * Derives the program's version facts from a list of "Name=Value" entries. The constructor picks
 * out the named values and builds a tag, a number and a mail subject from the file version. It
 * finds the release date and site inside free-form lines. The default constructor reads the
 * entries compiled into the build, and Version() keeps one instance for the whole process.
 */
#include "base/uVersion.h"

#include <charconv>

#include "uVersionInfo.h"

namespace penwick {

namespace {

// The first entry that starts with the name and "=" wins, so of two "Comments" entries only the
// first can be found by name; empty when none matches.
std::string entryValue(const std::vector<std::string>& entries, const std::string& name) {
    const std::string prefix = name + "=";
    for (const auto& e : entries)
        if (e.compare(0, prefix.size(), prefix) == 0) return e.substr(prefix.size());
    return {};
}

// Free-form entries carry a line such as "Final Release=2026-12-13" as their value: the answer is the
// text after the first "=" of the first such line that contains the marker.
std::string valueOfLineContaining(const std::vector<std::string>& entries, const std::string& marker) {
    for (const auto& e : entries) {
        const auto nameEnd = e.find('=');
        // An entry without any "=" is searched whole.
        const std::string line = nameEnd == std::string::npos ? e : e.substr(nameEnd + 1);
        if (line.find(marker) == std::string::npos) continue;
        const auto eq = line.find('=');
        return eq == std::string::npos ? std::string() : line.substr(eq + 1);
    }
    return {};
}

}  // namespace

std::vector<std::string> TVersion::BuiltInEntries() {
    return {
        std::string("ProductName=") + PENWICK_PRODUCT_NAME,
        std::string("ProductVersion=") + PENWICK_PRODUCT_VERSION,
        std::string("FileVersion=") + PENWICK_FILE_VERSION,
        std::string("SupportAddress=") + PENWICK_SUPPORT_ADDRESS,
        std::string("Comments=") + PENWICK_RELEASE_DATE,
        std::string("Comments=") + PENWICK_OFFICIAL_SITE,
    };
}

TVersion::TVersion() : TVersion(BuiltInEntries()) {}

TVersion::TVersion(const std::vector<std::string>& entries) {
    ProductTitle = entryValue(entries, "ProductName");
    ProductVersion = entryValue(entries, "ProductVersion");
    FileVersion = entryValue(entries, "FileVersion");

    std::string digits;
    for (char c : FileVersion)
        if (c != '.') digits += c;
    VersionTag = "pwk" + digits;
    // A digit string that does not form a 32-bit number leaves 0 rather than a wrapped value.
    std::int32_t n = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    VersionNumber = (ec == std::errc() && end == digits.data() + digits.size()) ? n : 0;

    std::string subject = ProductTitle + " v" + FileVersion;
    std::string escaped;
    for (char c : subject) {
        if (c == ' ') escaped += "%20";
        else escaped += c;
    }
    SupportMailLink = "mailto:" + entryValue(entries, "SupportAddress") + "?subject=" + escaped;
    ReleaseDate = valueOfLineContaining(entries, "Final Release=");
    ProductSite = valueOfLineContaining(entries, "Official Site=");
}

const TVersion& Version() {
    // A function-local static, built from the built-in entries on the first call and only once,
    // even with concurrent callers.
    static const TVersion instance;
    return instance;
}

}  // namespace penwick
