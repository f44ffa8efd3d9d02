/*
 * Checks the version record derived from key=value entries (title, tag, number, support mail link,
 * release date, site), the version built into the program, and the command-line entry. The
 * executable is run in a child process for --version and --help with no display, while
 * RunCommandLineTool is called directly to check an unknown switch. runPenwick merges standard
 * error into the output it collects and returns that with the exit status.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "app/uCommandLine.h"
#include "base/uVersion.h"

using penwick::TVersion;

TEST(Version, DerivesTagNumberAndLinksFromEntries) {
    const TVersion v({"ProductName=Vantrell Penwick", "FileVersion=3.2.3.0", "SupportAddress=help@x.example",
                      "Comments=Final Release=2009-05-01", "Comments=Official Site=http://site.example/a=b"});
    EXPECT_EQ(v.ProductTitle, "Vantrell Penwick");
    // The tag is the prefix plus the version digits without dots, and the number is the same
    // digits read as an integer.
    EXPECT_EQ(v.VersionTag, "pwk3230");
    EXPECT_EQ(v.VersionNumber, 3230);
    EXPECT_EQ(v.SupportMailLink, "mailto:help@x.example?subject=Vantrell%20Penwick%20v3.2.3.0");
    EXPECT_EQ(v.ReleaseDate, "2009-05-01");
    // only the first "=" of the line separates: the address keeps its own "="
    EXPECT_EQ(v.ProductSite, "http://site.example/a=b");
}

TEST(Version, DigitsTooLongForANumberGiveZero) {
    const TVersion v({"FileVersion=99999.99999.1.0"});
    EXPECT_EQ(v.VersionTag, "pwk999999999910");
    // Ten digits overflow the number, so it falls back to 0 while the tag keeps every digit.
    EXPECT_EQ(v.VersionNumber, 0);
}

TEST(Version, BuiltInMatchesTheBuild) {
    const auto& v = penwick::Version();
    EXPECT_EQ(v.ProductTitle, "Vantrell Penwick");
    EXPECT_EQ(v.FileVersion, "3.3.0.0");
    EXPECT_EQ(v.VersionTag, "pwk3300");
    EXPECT_EQ(v.VersionNumber, 3300);
}

namespace {

std::pair<int, std::string> runPenwick(const std::string& args) {
    std::string cmd = std::string(PENWICK_EXE) + " " + args + " 2>&1";
    // The deleter closes the pipe if reading ends early.
    std::unique_ptr<FILE, int (*)(FILE*)> p(popen(cmd.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p.get())) > 0) out.append(buf.data(), n);
    // The pointer is released first so pclose runs once, and its wait status is turned into an
    // exit code.
    int status = pclose(p.release());
    return {WEXITSTATUS(status), out};
}

}  // namespace

TEST(CommandLine, VersionAndHelpRunWithoutADisplay) {
    // With no DISPLAY, any attempt to open a window would fail, so both switches must finish
    // before the editor starts.
    unsetenv("DISPLAY");
    auto [rc, out] = runPenwick("--version");
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(out, "Vantrell Penwick 3.3.0.0\n");

    std::tie(rc, out) = runPenwick("--help");
    EXPECT_EQ(rc, 0);
    for (const char* sw : {"/x:N", "/y:N", "/p ", "/pp ", "--version", "--help", "--info", "--print-to-pdf"})
        EXPECT_NE(out.find(sw), std::string::npos) << sw;
    // Switches whose windows are not built yet are accepted but not offered.
    for (const char* sw : {"/i "}) EXPECT_EQ(out.find(sw), std::string::npos) << sw;
}

TEST(CommandLine, UnknownDoubleDashOptionIsAnError) {
    std::ostringstream out, err;
    // Handled with exit code 2 means the tool took the switch, rejected it and named it on the
    // error stream.
    auto r = penwick::RunCommandLineTool({"--frobnicate"}, out, err);
    EXPECT_TRUE(r.Handled);
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_NE(err.str().find("--frobnicate"), std::string::npos);
    // a file name is not a tool switch: the editor starts with it
    EXPECT_FALSE(penwick::RunCommandLineTool({"notes.txt"}, out, err).Handled);
}
