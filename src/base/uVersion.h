#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace penwick {

// What the program knows of its own version. The values come from a list of "Name=Value" string
// entries compiled in from the build (our stand-in for a version resource), so the derivation rules
// can be exercised with any entries.
class TVersion {
public:
    // Reads the entries compiled into this build.
    TVersion();
    // Reads the given entries, each "Name=Value"; free-form entries such as "Final Release=..." may
    // stand anywhere.
    explicit TVersion(const std::vector<std::string>& entries);

    std::string ProductTitle;   // ProductName
    std::string ProductVersion;
    std::string FileVersion;    // e.g. "3.3.0.0"
    std::string VersionTag;     // "pwk" + FileVersion without dots
    std::int32_t VersionNumber = 0;  // the same digits as a number (0 when they do not fit)
    std::string SupportMailLink;
    std::string ReleaseDate;
    std::string ProductSite;

    // The entries compiled into this build.
    static std::vector<std::string> BuiltInEntries();
};

// The process-wide instance, created on first use.
const TVersion& Version();

}  // namespace penwick
