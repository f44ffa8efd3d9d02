/*
 * Checks the path helpers: ResolvePath joins a name onto a folder and removes dot parts,
 * ResolveShortcut reads a shell link file for its target, and NormaliseOpenPath follows shell
 * links and symbolic links to a canonical path. The test links are built byte by byte by
 * shellLink, so each test decides which optional sections a link has.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "TempProfile.h"
#include "base/uPathUtils.h"

using namespace penwick;
namespace fs = std::filesystem;

// An absolute name ignores the folder, an empty name stays empty instead of becoming the folder,
// and a $[ ] form that is not a known parameter is passed through unchanged.
TEST(PathUtils, ResolvePathJoinsAndCleans) {
    struct Case {
        const char *name, *dir, *expected;
    };
    const Case cases[] = {
        {"a.txt", "/home/u", "/home/u/a.txt"},
        {"../b/./c.txt", "/home/u/x", "/home/u/b/c.txt"},
        {"/abs/./p/../q", "/ignored", "/abs/q"},
        {"sub/", "/w", "/w/sub/"},  // a trailing separator stays
        {"", "/w", ""},
        {"$[Docs]/a.txt", "/w", "$[Docs]/a.txt"},  // an unknown parameter is left alone
    };
    for (const auto& c : cases) EXPECT_EQ(ResolvePath(c.name, c.dir), c.expected) << c.name;
}

namespace {

// Appends the low 16 bits of v as two bytes, low byte first; le32 writes 32 bits as two such
// halves, low half first.
void le16(std::string& b, unsigned v) { b += static_cast<char>(v & 0xFF); b += static_cast<char>((v >> 8) & 0xFF); }
void le32(std::string& b, unsigned v) { le16(b, v & 0xFFFF); le16(b, v >> 16); }

// A shell link with the header, an optional link info holding `base`, and an optional relative path.
std::string shellLink(const std::string& base, const std::string& relative) {
    std::string b;
    // The header size, then a fixed 16-byte block, then the flags; the resize pads the header with
    // zeros to 76 bytes, where the optional sections begin.
    le32(b, 0x4C);
    b += std::string("\x01\x14\x02\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46", 16);
    unsigned flags = 0x80;  // strings in UTF-16
    // Each optional section has its own flag bit, set only when its text is given, so a reader can
    // tell which sections follow the header.
    if (!base.empty()) flags |= 0x02;
    if (!relative.empty()) flags |= 0x08;
    le32(b, flags);
    b.resize(76, '\0');
    if (!base.empty()) {
        // Offsets in the info block count from its own start: the base path follows the 0x1C-byte
        // header, the empty suffix follows the base's terminating zero, and size ends after the
        // suffix's zero. A 20-character base gives baseAt 28, suffixAt 49 and size 50.
        const unsigned header = 0x1C;
        const unsigned baseAt = header;
        const unsigned suffixAt = baseAt + static_cast<unsigned>(base.size()) + 1;
        const unsigned size = suffixAt + 1;
        le32(b, size); le32(b, header); le32(b, 1); le32(b, 0); le32(b, baseAt); le32(b, 0); le32(b, suffixAt);
        b += base; b += '\0'; b += '\0';
    }
    if (!relative.empty()) {
        // The relative path is a 16-bit character count followed by each byte widened to one
        // 16-bit unit.
        le16(b, static_cast<unsigned>(relative.size()));
        for (char c : relative) le16(b, static_cast<unsigned char>(c));
    }
    return b;
}

}  // namespace

TEST(PathUtils, ShellLinksPointAtTheirTarget) {
    penwick::test::TempDir dir;
    fs::create_directories(dir.Path() + "/docs");
    penwick::test::WriteAll(dir.Path() + "/docs/notes.txt", "hello");
    penwick::test::WriteAll(dir.File("rel.lnk"), shellLink("C:\\Users\\x\\notes.txt", "docs\\notes.txt"));
    penwick::test::WriteAll(dir.File("base.LNK"), shellLink("\\srv\\share\\f.txt", ""));
    penwick::test::WriteAll(dir.File("junk.lnk"), "not a link at all");

    const std::string expected = fs::canonical(dir.Path() + "/docs/notes.txt").string();
    // The relative path is taken against the link's own folder with backslashes turned into
    // slashes, and it wins over the base path; a link with only a base path gives that path with
    // slashes. A file that does not parse gives an empty result, and NormaliseOpenPath then keeps
    // the file itself.
    EXPECT_EQ(ResolveShortcut(dir.File("rel.lnk")), dir.Path() + "/docs/notes.txt");
    EXPECT_EQ(NormaliseOpenPath("rel.lnk", dir.Path()), expected);
    EXPECT_EQ(ResolveShortcut(dir.File("base.LNK")), "/srv/share/f.txt");
    EXPECT_EQ(ResolveShortcut(dir.File("junk.lnk")), "");
    EXPECT_EQ(NormaliseOpenPath(dir.File("junk.lnk"), "/"), fs::canonical(dir.File("junk.lnk")).string());
    // a truncated link is no link, not a crash
    const std::string cut = shellLink("C:\\a.txt", "a.txt").substr(0, 90);
    penwick::test::WriteAll(dir.File("cut.lnk"), cut);
    EXPECT_EQ(ResolveShortcut(dir.File("cut.lnk")), "");
}

TEST(PathUtils, SymbolicLinksAreFollowed) {
    penwick::test::TempDir dir;
    penwick::test::WriteAll(dir.File("real.txt"), "x");
    fs::create_symlink(dir.File("real.txt"), dir.File("alias.txt"));
    // The canonical path of the symbolic link's target is returned, not the link's own name.
    EXPECT_EQ(NormaliseOpenPath("alias.txt", dir.Path()), fs::canonical(dir.File("real.txt")).string());
    // a file that does not exist yet keeps its cleaned name
    EXPECT_EQ(NormaliseOpenPath("./new/../new.txt", dir.Path()), dir.Path() + "/new.txt");
}
