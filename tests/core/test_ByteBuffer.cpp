// The byte page's buffer: edits against a plain string doing the same, undo back to the file's
// bytes, saves compared byte for byte with a file edited by a script, search across pieces, a file
// another program truncates, and a 4 GB file that is never read whole.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "TempProfile.h"
#include "base/uCRC32.h"
#include "documents/uByteBuffer.h"

using namespace penwick;

namespace {

enum class Op { Insert, Overwrite, Erase, Replace };
struct Edit {
    Op Kind;
    std::int64_t At;
    std::string Bytes;
    std::int64_t Count = 0;  // Erase and Replace
};

// The same edit on a plain string: what the buffer must hold afterwards.
void applyTo(std::string& s, const Edit& e) {
    const auto size = static_cast<std::int64_t>(s.size());
    const std::int64_t at = std::clamp<std::int64_t>(e.At, 0, size);
    switch (e.Kind) {
    case Op::Insert: s.insert(static_cast<std::size_t>(at), e.Bytes); break;
    case Op::Overwrite: s.replace(static_cast<std::size_t>(at), std::min<std::size_t>(e.Bytes.size(), s.size() - at), e.Bytes); break;
    case Op::Erase: s.erase(static_cast<std::size_t>(at), static_cast<std::size_t>(std::clamp<std::int64_t>(e.Count, 0, size - at))); break;
    case Op::Replace: s.replace(static_cast<std::size_t>(at), static_cast<std::size_t>(std::clamp<std::int64_t>(e.Count, 0, size - at)), e.Bytes); break;
    }
}

void applyTo(TByteBuffer& b, const Edit& e) {
    switch (e.Kind) {
    case Op::Insert: b.Insert(e.At, e.Bytes); break;
    case Op::Overwrite: b.Overwrite(e.At, e.Bytes); break;
    case Op::Erase: b.Erase(e.At, e.Count); break;
    case Op::Replace: b.Replace(e.At, e.Count, e.Bytes); break;
    }
}

std::string all(const TByteBuffer& b) { return b.Read(0, b.Size()); }

std::string patterned(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return s;
}

struct EditCase {
    const char* Name;
    std::vector<Edit> Edits;
};

const std::vector<EditCase> kEditCases = {
    {"insert at start, middle and end", {{Op::Insert, 0, "AB"}, {Op::Insert, 50, "mid"}, {Op::Insert, 1 << 20, "end"}}},
    {"overwrite inside and past the end grows the data", {{Op::Overwrite, 10, "xyz"}, {Op::Overwrite, 298, "tail!"}}},
    {"erase across earlier edits", {{Op::Insert, 20, "12345"}, {Op::Overwrite, 22, "QQ"}, {Op::Erase, 15, "", 20}}},
    {"erase more than there is stops at the end", {{Op::Erase, 290, "", 1000}}},
    {"erase everything then type", {{Op::Erase, 0, "", 300}, {Op::Insert, 0, "new"}, {Op::Overwrite, 1, "E"}}},
    {"nibble-like overwrites of one byte, byte after byte",
     {{Op::Overwrite, 5, "\x10"}, {Op::Overwrite, 5, "\x1F"}, {Op::Overwrite, 6, "\x20"}, {Op::Overwrite, 6, "\x2E"}}},
    {"NUL bytes are bytes", {{Op::Insert, 3, std::string("\0\0x\0", 4)}, {Op::Replace, 100, std::string("\0", 1), 4}}},
    {"replace with longer and shorter", {{Op::Replace, 0, "longer text here", 3}, {Op::Replace, 40, "s", 30}}},
    {"negative offsets clamp to the start", {{Op::Insert, -5, "neg"}, {Op::Overwrite, -1, "O"}}},
};

class ByteBufferEdits : public ::testing::TestWithParam<EditCase> {};

}  // namespace

TEST_P(ByteBufferEdits, MatchTheStringUndoToTheFileAndRedoAgain) {
    test::TempDir dir;
    const std::string f = dir.File("data.bin");
    const std::string original = patterned(300);
    test::WriteAll(f, original);
    TByteBuffer b;
    b.Open(f);
    std::vector<std::string> states{original};
    std::string model = original;
    for (const Edit& e : GetParam().Edits) {
        applyTo(model, e);
        applyTo(b, e);
        ASSERT_EQ(all(b), model);
        ASSERT_EQ(b.Size(), static_cast<std::int64_t>(model.size()));
        states.push_back(model);
    }
    EXPECT_TRUE(b.Modified());
    for (std::size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_TRUE(b.CanUndo());
        b.Undo();
        ASSERT_EQ(all(b), states[i - 1]);
    }
    EXPECT_FALSE(b.CanUndo());
    EXPECT_FALSE(b.Modified());
    for (std::int64_t i = 0; i < b.Size(); ++i) ASSERT_FALSE(b.IsChanged(i));  // all read from the file again
    while (b.CanRedo()) b.Redo();
    EXPECT_EQ(all(b), model);
    // A save writes exactly those bytes, and the buffer then reads them from the saved file.
    std::uint32_t crc = 0;
    b.Save(f, {}, &crc);
    EXPECT_EQ(test::ReadAll(f), model);
    EXPECT_EQ(CrcText(crc), CrcOf(model));
    EXPECT_FALSE(b.Modified());
    EXPECT_EQ(all(b), model);
}

INSTANTIATE_TEST_SUITE_P(Cases, ByteBufferEdits, ::testing::ValuesIn(kEditCases),
                         [](const auto& info) {
                             std::string n = info.param.Name;
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

TEST(ByteBuffer, ChangedBytesAreThoseTypedNotThoseMoved) {
    TByteBuffer b;
    test::TempDir dir;
    test::WriteAll(dir.File("f"), "0123456789");
    b.Open(dir.File("f"));
    b.Insert(2, "ab");
    b.Overwrite(8, "Z");
    std::vector<bool> changed;
    EXPECT_EQ(b.Read(0, 100, &changed), "01ab2345Z789");
    const std::vector<bool> expected{false, false, true, true, false, false, false, false, true, false, false, false};
    EXPECT_EQ(changed, expected);
    EXPECT_TRUE(b.IsChanged(3));
    EXPECT_FALSE(b.IsChanged(4));
    EXPECT_FALSE(b.IsChanged(12));  // past the end
}

TEST(ByteBuffer, AnEditAfterUndoDropsRedoAndTheSavedStateIsNoLongerReachable) {
    TByteBuffer b;
    b.SetBytes("abc");
    b.Insert(3, "d");
    b.SetUnmodified();  // as after a save that kept the history
    b.Undo();
    EXPECT_TRUE(b.Modified());
    b.Insert(0, "x");
    EXPECT_FALSE(b.CanRedo());
    EXPECT_TRUE(b.Modified());
    b.Undo();
    EXPECT_TRUE(b.Modified());  // "abc" is not what was saved ("abcd")
    EXPECT_EQ(all(b), "abc");
}

TEST(ByteBuffer, SaveMatchesTheFileEditedByAScript) {
    test::TempDir dir;
    const std::string f = dir.File("page.bin");
    const std::string g = dir.File("script.bin");
    const std::string original = patterned(200000);  // several cache blocks
    test::WriteAll(f, original);
    test::WriteAll(g, original);
    TByteBuffer b;
    b.Open(f);
    b.Overwrite(70000, "\xDE\xAD");
    b.Insert(150000, "inserted");
    b.Erase(10, 5);
    b.Save(f);
    // The same three edits done by another program.
    const std::string script =
        "import sys\n"
        "p = sys.argv[1]\n"
        "d = bytearray(open(p, 'rb').read())\n"
        "d[70000:70002] = b'\\xde\\xad'\n"
        "d[150000:150000] = b'inserted'\n"
        "del d[10:15]\n"
        "open(p, 'wb').write(d)\n";
    test::WriteAll(dir.File("edit.py"), script);
    ASSERT_EQ(std::system(("python3 " + dir.File("edit.py") + " " + g).c_str()), 0);
    EXPECT_EQ(std::system(("cmp -s " + f + " " + g).c_str()), 0);
}

TEST(ByteBuffer, SearchFindsMatchesAcrossPiecesBothWaysAndFoldsOnlyAsciiCase) {
    TByteBuffer b;
    b.SetBytes("xxxxHEyyyyyyyyhello");
    b.Insert(6, "LLO");      // "xxxxHELLOyyyyyyyyhello": the first match spans three pieces
    b.Overwrite(5, "e");     // "xxxxHeLLO..."
    struct Case {
        const char* Needle;
        std::int64_t From;
        bool IgnoreCase, Backwards;
        std::int64_t Expected;
    };
    const Case cases[] = {
        {"HeLLO", 0, false, false, 4},    // across the typed byte and the inserted piece
        {"hello", 0, false, false, 17},   // exact case skips the first
        {"hello", 0, true, false, 4},
        {"hello", 5, true, false, 17},    // from just after the first match
        {"hello", 21, true, true, 17},    // backwards from the end
        {"hello", 16, true, true, 4},
        {"hello", 3, true, true, -1},
        {"zzz", 0, true, false, -1},
        {"", 0, false, false, -1},
        {"o", 21, false, false, 21},      // the last byte
    };
    for (const Case& c : cases)
        EXPECT_EQ(b.Find(c.Needle, c.From, c.Backwards, c.IgnoreCase ? &AsciiCaseFold() : nullptr), c.Expected)
            << c.Needle << " from " << c.From;
    // Non-ASCII bytes have no case here.
    TByteBuffer u;
    u.SetBytes("\xE9\xC9");
    EXPECT_EQ(u.Find("\xC9", 0, false, &AsciiCaseFold()), 1);
}

TEST(ByteBuffer, SearchSeesAMatchAcrossItsReadWindows) {
    // Larger than one search window (4 MB), with the match straddling the window's edge.
    std::string data(5 << 20, 'a');
    const std::int64_t at = (4 << 20) - 3;
    data.replace(static_cast<std::size_t>(at), 6, "needle");
    test::TempDir dir;
    test::WriteAll(dir.File("big"), data);
    TByteBuffer b;
    b.Open(dir.File("big"));
    EXPECT_EQ(b.Find("needle", 0), at);
    EXPECT_EQ(b.Find("needle", b.Size() - 1, true), at);
}

TEST(ByteBuffer, AFileTruncatedByAnotherProgramGivesAnErrorNotACrash) {
    test::TempDir dir;
    const std::string f = dir.File("shrinks");
    test::WriteAll(f, patterned(300000));
    TByteBuffer b;
    b.Open(f);
    b.Overwrite(0, "edit");
    ASSERT_EQ(std::system(("truncate -s 1000 " + f).c_str()), 0);
    EXPECT_EQ(b.Size(), 300000);
    EXPECT_EQ(b.Read(0, 4), "edit");
    EXPECT_NO_THROW(b.Read(100, 10));       // still there
    EXPECT_THROW(b.Read(200000, 10), EFileError);
    EXPECT_THROW(b.Find("never", 0), EFileError);
    // Saving cannot produce the bytes: it fails and leaves the file and the edit as they are.
    EXPECT_THROW(b.Save(f), EFileError);
    EXPECT_EQ(test::ReadAll(f).size(), 1000u);
    EXPECT_TRUE(b.Modified());
    EXPECT_EQ(b.Read(0, 4), "edit");
    // Saving elsewhere fails the same way and leaves nothing behind.
    EXPECT_THROW(b.Save(dir.File("copy")), EFileError);
    EXPECT_NE(::access(dir.File("copy").c_str(), F_OK), 0);
}

TEST(ByteBuffer, InPlaceSaveOfItsOwnFileReadsTheCopyAside) {
    // A second hard link makes the save rewrite the file's own inode: the pieces that read from
    // that inode must not read the bytes just written.
    test::TempDir dir;
    const std::string f = dir.File("linked");
    const std::string original = patterned(500000);
    test::WriteAll(f, original);
    ASSERT_EQ(::link(f.c_str(), dir.File("other").c_str()), 0);
    TByteBuffer b;
    b.Open(f);
    b.Insert(0, "prefix that shifts every later byte");
    b.Erase(400000, 1);
    std::string expected = original;
    expected.insert(0, "prefix that shifts every later byte");
    expected.erase(400000, 1);
    EXPECT_EQ(b.Save(dir.File("other")), TSaveWay::InPlace);  // through the other name
    EXPECT_EQ(test::ReadAll(f), expected);
    EXPECT_EQ(test::ReadAll(dir.File("other")), expected);
    EXPECT_EQ(all(b), expected);
    EXPECT_TRUE(CopyAsideOf(f).empty());  // the copy is gone once the save is done
}

TEST(ByteBuffer, SaveToAPipeKeepsThePiecesAndStaysReadable) {
    test::TempDir dir;
    test::WriteAll(dir.File("src"), "0123456789");
    TByteBuffer b;
    b.Open(dir.File("src"));
    b.Overwrite(0, "X");
    EXPECT_EQ(b.Save("/dev/null"), TSaveWay::InPlace);
    EXPECT_FALSE(b.Modified());
    EXPECT_EQ(all(b), "X123456789");
    EXPECT_TRUE(b.CanUndo());
}

TEST(ByteBuffer, OpeningRefusesWhatIsNoRegularFile) {
    test::TempDir dir;
    TByteBuffer b;
    EXPECT_THROW(b.Open(dir.Path()), EFileError);
    EXPECT_THROW(b.Open(dir.File("missing")), EFileError);
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    EXPECT_THROW(b.Open(dir.File("fifo")), EFileError);  // and does not wait for a writer
    EXPECT_EQ(b.Size(), 0);
}

TEST(ByteBuffer, HolesOfASparseFileStayHolesAndTheChecksumCountsTheirZeros) {
    test::TempDir dir;
    const std::string f = dir.File("holes.bin");
    const int fd = ::open(f.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, "head", 4, 0), 4);
    ASSERT_EQ(::pwrite(fd, "tail", 4, (8 << 20) - 4), 4);
    ::close(fd);
    TByteBuffer b;
    b.Open(f);
    b.Overwrite(5 << 20, "mid");
    std::uint32_t crc = 0;
    b.Save(f, {}, &crc);
    std::string expected(8 << 20, '\0');
    expected.replace(0, 4, "head");
    expected.replace(5 << 20, 3, "mid");
    expected.replace((8 << 20) - 4, 4, "tail");
    EXPECT_EQ(test::ReadAll(f), expected);
    EXPECT_EQ(CrcText(crc), CrcOf(expected));
    struct stat st {};
    ASSERT_EQ(::stat(f.c_str(), &st), 0);
    EXPECT_LT(st.st_blocks * 512, 2 << 20) << "the saved file should keep most of its holes";
}

TEST(ByteBuffer, FourGigabyteFileRoundTripChangesOneByte) {
    test::TempDir dir;
    const std::int64_t size = (4LL << 30) + 4097;  // past 32-bit offsets
    struct statvfs vfs {};
    ASSERT_EQ(::statvfs(dir.Path().c_str(), &vfs), 0);
    const auto freeBytes = static_cast<std::int64_t>(vfs.f_bavail) * static_cast<std::int64_t>(vfs.f_frsize);
    if (freeBytes < size + (1LL << 30))
        GTEST_SKIP() << "the temporary folder's file system has " << (freeBytes >> 20) << " MB free, the saved file needs 4 GB";
    const std::string f = dir.File("sparse.bin");
    const std::string ref = dir.File("reference.bin");
    for (const std::string& path : {f, ref}) {
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, size), 0) << "the file system cannot hold a sparse 4 GB file";
        ASSERT_EQ(::pwrite(fd, "end", 3, size - 3), 3);
        ::close(fd);
    }
    TByteBuffer b;
    b.Open(f);
    ASSERT_EQ(b.Size(), size);
    const std::int64_t middle = size / 2 + 1;
    EXPECT_EQ(b.Read(size - 3, 3), "end");
    b.Overwrite(middle, "\x5A");
    EXPECT_EQ(b.Find("end", middle), size - 3);
    b.Save(f);
    EXPECT_EQ(FileSizeOf(f), size);
    // cmp -l lists each differing byte: exactly one, at the middle (1-based), 0 -> 0132 (0x5A).
    const std::string out = dir.File("cmp.txt");
    std::system(("cmp -l " + ref + " " + f + " > " + out).c_str());
    EXPECT_EQ(test::ReadAll(out), std::to_string(middle + 1) + "   0 132\n");
}
