/*
 * Tests registering this program for a file extension under the freedesktop conventions. Some
 * extensions are refused. For the others, MimeTypeOfExtension looks for an existing type in the
 * MIME globs of the folders listed in XDG_DATA_DIRS; when none is found, a type of the program's
 * own is created as a package file. The program's desktop entry under XDG_DATA_HOME is then
 * written or updated, and mimeapps.list under XDG_CONFIG_HOME gets its defaults and added
 * associations. SystemMime points XDG_DATA_DIRS at a temporary folder holding known globs and
 * restores the variable when it goes out of scope.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "TempProfile.h"
#include "base/uIniFile.h"
#include "mainwindow/uFileAssociation.h"

using namespace penwick;
using penwick::test::ReadAll;
using penwick::test::TempDir;
using penwick::test::WriteAll;

namespace fs = std::filesystem;

namespace {

// The system's MIME folders replaced by one of the test's own.
struct SystemMime {
    // Declared first, so the folder exists before the constructor body writes into it and sets the
    // variable to its path.
    TempDir dir;
    std::string old;
    bool had = false;
    SystemMime() {
        if (const char* v = std::getenv("XDG_DATA_DIRS")) {
            old = v;
            had = true;
        }
        fs::create_directories(dir.File("mime"));
        // globs2 lines read weight:type:pattern, with an optional flag; cs makes the pattern
        // case-sensitive.
        WriteAll(dir.File("mime/globs2"), "# comment\n50:text/x-foo:*.foo\n50:text/x-foobak:*.foo.bak\n"
                                          "50:text/x-upper:*.UPX:cs\n");
        setenv("XDG_DATA_DIRS", dir.Path().c_str(), 1);
    }
    // Puts back the previous value, or unsets the variable when there was none before.
    ~SystemMime() {
        if (had) setenv("XDG_DATA_DIRS", old.c_str(), 1);
        else unsetenv("XDG_DATA_DIRS");
    }
};

}  // namespace

TEST(FileAssociation, RefusedExtensions) {
    // Refused: empty text, a lone dot, executable extensions in any case with or without the dot,
    // and names with a slash, space, quote or double dot. Accepted extensions may be written with
    // or without the leading dot.
    for (const char* bad : {"", ".", ".exe", "EXE", ".msi", ".com", ".cmd", ".BAT", "a/b", "a b", "x\"y", "..x"})
        EXPECT_FALSE(CanAssociateExtension(bad)) << bad;
    for (const char* good : {".txt", "TXT", "c++", "tar-gz", "x_1"}) EXPECT_TRUE(CanAssociateExtension(good)) << good;
    // A refused extension makes AssociateExtension throw instead of writing anything.
    EXPECT_THROW(AssociateExtension(".exe", "/usr/bin/penwick", ""), std::invalid_argument);
}

TEST(FileAssociation, KnownTypeGetsThisProgramAsItsDefault) {
    SystemMime mime;
    // The lookup ignores case and the leading dot. "bak" gives nothing because "*.foo.bak" is not
    // exactly "*.bak".
    EXPECT_EQ(MimeTypeOfExtension(".FOO", MimeFolders()), "text/x-foo");
    EXPECT_EQ(MimeTypeOfExtension("bak", MimeFolders()), "");  // only exactly "*.ext"
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    ASSERT_TRUE(configHome && dataHome);
    // A default belonging to another program, written first so the test can see it survive.
    WriteAll(std::string(configHome) + "/mimeapps.list", "[Default Applications]\ntext/plain=other.desktop\n");

    // A path with a space and double quotes: Exec quotes the whole path, backslash-escapes the
    // inner quotes and appends %F.
    const TAssociation a = AssociateExtension(".Foo", "/opt/my \"apps\"/penwick", "C File");
    EXPECT_EQ(a.MimeType, "text/x-foo");
    EXPECT_FALSE(a.NewMimeType);
    // The type was already known, so no package folder is created.
    EXPECT_FALSE(fs::exists(std::string(dataHome) + "/mime/packages"));
    const TIniValues defaults = ReadIniSection(std::string(configHome) + "/mimeapps.list", "Default Applications");
    EXPECT_EQ(IniValue(defaults, "text/x-foo"), "penwick.desktop");
    EXPECT_EQ(IniValue(defaults, "text/plain"), "other.desktop");  // others' defaults stay
    const TIniValues entry = ReadIniSection(a.DesktopEntry, "Desktop Entry");
    EXPECT_EQ(IniValue(entry, "Exec"), "\"/opt/my \\\"apps\\\"/penwick\" %F");
    EXPECT_EQ(IniValue(entry, "MimeType"), "text/x-foo;");
    EXPECT_EQ(a.DesktopEntry, std::string(dataHome) + "/applications/penwick.desktop");

    // A second call with another spelling of the same extension leaves MimeType and Added
    // Associations with a single entry each.
    AssociateExtension("foo", "/opt/penwick", "");  // again: listed once
    EXPECT_EQ(IniValue(ReadIniSection(a.DesktopEntry, "Desktop Entry"), "MimeType"), "text/x-foo;");
    EXPECT_EQ(IniValue(ReadIniSection(std::string(configHome) + "/mimeapps.list", "Added Associations"), "text/x-foo"),
              "penwick.desktop;");
}

TEST(FileAssociation, UnknownExtensionGetsItsOwnType) {
    SystemMime mime;
    // An unknown extension gets application/x-penwick- plus the extension, and a package file
    // under a.MimeFolder with its glob. The description is XML-escaped, and the new type also
    // becomes this program's default.
    const TAssociation a = AssociateExtension("zzq", "/opt/penwick", "Zed <files>");
    EXPECT_EQ(a.MimeType, "application/x-penwick-zzq");
    EXPECT_TRUE(a.NewMimeType);
    const std::string package = ReadAll(a.MimeFolder + "/packages/penwick-zzq.xml");
    EXPECT_NE(package.find("<mime-type type=\"application/x-penwick-zzq\">"), std::string::npos);
    EXPECT_NE(package.find("<glob pattern=\"*.zzq\"/>"), std::string::npos);
    EXPECT_NE(package.find("<comment>Zed &lt;files&gt;</comment>"), std::string::npos);
    EXPECT_EQ(IniValue(ReadIniSection(std::string(std::getenv("XDG_CONFIG_HOME")) + "/mimeapps.list",
                                      "Default Applications"),
                       "application/x-penwick-zzq"),
              "penwick.desktop");
}
