// Crash snapshots on disk: what goes in comes back, damage is recognised, the folder is private,
// and the writer keeps only the newest request per file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "TempProfile.h"
#include "base/uCRC32.h"
#include "base/uFileIO.h"
#include "base/uPaths.h"
#include "documents/uRecovery.h"

using namespace penwick;
using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

TRecoverySnapshot sample() {
    TRecoverySnapshot s;
    s.FileName = "/tmp/odd name\nwith break-\xE9%41.txt"s;  // not UTF-8, a "%" and a line break
    s.Encoding = 2;
    s.Charset = 10;
    s.LineBreakStyle = 2;
    s.Mark = true;
    s.OddTail = "\x00"s;
    s.Stamp = TFileStamp{12345, 1700000000123456789, "$0A1B2C3D", 1700000000223456789, 4242424242};
    s.Highlighter = "C++ File";
    s.CaretLine = 7;
    s.CaretColumn = 3;
    s.SavedAtMs = 1700000000999;
    s.Text = "first line\r\nzero \0 byte\nend text\n"s + "\nend $00000000\n";  // looks like a trailer
    return s;
}

mode_t modeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

}  // namespace

TEST(Recovery, ASnapshotComesBackAsItWasWritten) {
    penwick::test::TempDir dir;
    const std::string path = dir.File("page-1.snap");
    const TRecoverySnapshot in = sample();
    WriteSnapshotFile(path, in);
    const TRecoverySnapshot out = ReadSnapshotFile(path);
    EXPECT_EQ(out.FileName, in.FileName);
    EXPECT_EQ(out.Encoding, 2);
    EXPECT_EQ(out.Charset, 10);
    EXPECT_EQ(out.LineBreakStyle, 2);
    EXPECT_TRUE(out.Mark);
    EXPECT_EQ(out.OddTail, in.OddTail);
    EXPECT_EQ(out.Stamp, in.Stamp);
    EXPECT_EQ(out.Highlighter, "C++ File");
    EXPECT_EQ(out.CaretLine, 7);
    EXPECT_EQ(out.CaretColumn, 3);
    EXPECT_EQ(out.SavedAtMs, in.SavedAtMs);
    EXPECT_EQ(out.Text, in.Text);
    EXPECT_EQ(modeOf(path), 0600u);

    // An untitled page: no name, no stamp, an empty text.
    TRecoverySnapshot empty;
    WriteSnapshotFile(path, empty);
    const TRecoverySnapshot back = ReadSnapshotFile(path);
    EXPECT_EQ(back.FileName, "");
    EXPECT_FALSE(back.Stamp.Known());
    EXPECT_EQ(back.Text, "");
}

TEST(Recovery, DamagedSnapshotsAreRecognised) {
    penwick::test::TempDir dir;
    const std::string path = dir.File("page-1.snap");
    WriteSnapshotFile(path, sample());
    const std::string whole = penwick::test::ReadAll(path);
    const std::size_t textAt = whole.find("first line");
    struct Case {
        const char* Name;
        std::string Bytes;
    };
    std::string flipped = whole;
    flipped[textAt + 2] ^= 1;
    std::string longer = whole + "x";
    std::string badSize = whole;
    badSize.replace(badSize.find("\ntext ") + 6, 2, "99");
    const Case cases[] = {
        {"empty", ""},
        {"foreign", "hello world\n"},
        {"header cut", whole.substr(0, 40)},
        {"text cut", whole.substr(0, textAt + 5)},
        {"trailer cut", whole.substr(0, whole.size() - 3)},
        {"one bit of the text", flipped},
        {"a byte too many", longer},
        {"wrong text size", badSize},
    };
    for (const Case& c : cases) {
        penwick::test::WriteAll(path, c.Bytes);
        EXPECT_THROW(ReadSnapshotFile(path), ERecoveryDamaged) << c.Name;
    }
    EXPECT_THROW(ReadSnapshotFile(dir.File("missing.snap")), EFileError);
}

TEST(Recovery, SnapshotsOfTheFirstVersionStillRead) {
    // The first version checked itself with the zlib checksum; the same bytes under the new
    // header's checksum, or the other way round, are damage.
    penwick::test::TempDir dir;
    const std::string path = dir.File("page-1.snap");
    WriteSnapshotFile(path, sample());
    const std::string whole = penwick::test::ReadAll(path);
    ASSERT_EQ(whole.rfind("penwick-snapshot 2\n", 0), 0u);
    const std::string trailerOf = "end $00000000\n";
    std::string body = whole.substr(0, whole.size() - trailerOf.size());
    body.replace(0, 19, "penwick-snapshot 1\n");
    penwick::test::WriteAll(path, body + "end " + CrcOf(body) + "\n");
    EXPECT_EQ(ReadSnapshotFile(path).Text, sample().Text);
    penwick::test::WriteAll(path, body + "end " + CrcText(Crc32c(0, body)) + "\n");
    EXPECT_THROW(ReadSnapshotFile(path), ERecoveryDamaged);
    std::string second = body;
    second.replace(0, 19, "penwick-snapshot 2\n");
    penwick::test::WriteAll(path, second + "end " + CrcOf(second) + "\n");
    EXPECT_THROW(ReadSnapshotFile(path), ERecoveryDamaged);
}

// Snapshots written before the file's status change time and inode were kept read with both
// unknown (0), which leaves the checksum to decide whether the file changed.
TEST(Recovery, SnapshotsWithoutStatusTimeAndInodeStillRead) {
    penwick::test::TempDir dir;
    const std::string path = dir.File("page-1.snap");
    WriteSnapshotFile(path, sample());
    const std::string whole = penwick::test::ReadAll(path);
    std::string body = whole.substr(0, whole.size() - std::string("end $00000000\n").size());
    for (const char* key : {"filectime ", "fileinode "}) {
        const std::size_t at = body.find(std::string("\n") + key);
        ASSERT_NE(at, std::string::npos) << key;
        body.erase(at + 1, body.find('\n', at + 1) - at);
    }
    penwick::test::WriteAll(path, body + "end " + CrcText(Crc32c(0, body)) + "\n");
    const TRecoverySnapshot back = ReadSnapshotFile(path);
    EXPECT_EQ(back.Stamp.Size, 12345);
    EXPECT_EQ(back.Stamp.Crc, "$0A1B2C3D");
    EXPECT_EQ(back.Stamp.CTimeNs, 0);
    EXPECT_EQ(back.Stamp.Inode, 0u);
    EXPECT_EQ(back.Text, sample().Text);
}

TEST(Recovery, FoldersAndFiles) {
    const std::string recovery = RecoveryFolder();
    EXPECT_EQ(recovery.rfind(std::getenv("XDG_STATE_HOME"), 0), 0u) << recovery;
    ::umask(022);
    const std::string a = CreateCopyFolder(recovery, NewCopyId());
    const std::string b = CreateCopyFolder(recovery, NewCopyId());
    ASSERT_NE(a, "");
    ASSERT_NE(b, "");
    EXPECT_NE(a, b);
    EXPECT_EQ(modeOf(a), 0700u);
    EXPECT_EQ(modeOf(recovery), 0700u);
    WriteSnapshotFile(a + "page-2.snap", sample());
    WriteSnapshotFile(a + "page-1.snap", sample());
    penwick::test::WriteAll(a + "page-3.snap.1234abcd.tmp", "half written");
    penwick::test::WriteAll(a + "notes.txt", "not ours");
    EXPECT_EQ(SnapshotFilesIn(a), (std::vector<std::string>{a + "page-1.snap", a + "page-2.snap"}));

    // A damaged snapshot goes aside, out of the copy folders, and keeps its bytes.
    const std::string aside = SetAsideDamaged(recovery, a + "page-2.snap");
    EXPECT_NE(aside, a + "page-2.snap");
    EXPECT_TRUE(fs::exists(aside));
    EXPECT_EQ(SnapshotFilesIn(a), (std::vector<std::string>{a + "page-1.snap"}));
    auto folders = CopyFoldersIn(recovery);
    std::vector<std::string> want{a, b};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(folders, want);

    // Removing a copy folder takes snapshots and leftovers, never a file it does not know.
    RemoveCopyFolder(a);
    EXPECT_TRUE(SnapshotFilesIn(a).empty());
    EXPECT_FALSE(fs::exists(a + "page-3.snap.1234abcd.tmp"));
    EXPECT_TRUE(fs::exists(a + "notes.txt"));
    fs::remove(a + "notes.txt");
    RemoveCopyFolder(a);
    RemoveCopyFolder(b);
    EXPECT_FALSE(fs::exists(a));
    EXPECT_FALSE(fs::exists(b));
}

TEST(Recovery, TheWriterKeepsOrderAndOnlyTheNewestWaitingText) {
    penwick::test::TempDir dir;
    const std::string p = dir.File("page-1.snap");
    TRecoveryWriter writer;
    for (int i = 0; i < 200; ++i) {
        auto s = std::make_shared<TRecoverySnapshot>();
        s->Text = std::string(100000, 'a') + std::to_string(i);
        writer.Write(p, s);
    }
    writer.Flush();
    EXPECT_EQ(ReadSnapshotFile(p).Text, std::string(100000, 'a') + "199");
    EXPECT_LT(writer.WritesDone(), 200u);  // waiting requests were replaced, not all written
    EXPECT_GE(writer.WritesDone(), 1u);
    EXPECT_EQ(writer.LastError(), "");

    // A removal after a write removes; a write after a removal writes.
    writer.Remove(p);
    writer.Flush();
    EXPECT_FALSE(fs::exists(p));
    writer.Remove(p);
    writer.Write(p, std::make_shared<TRecoverySnapshot>());
    writer.Flush();
    EXPECT_TRUE(fs::exists(p));

    // A folder that is gone is reported, not fatal, and stays reported while that file's newest
    // write has failed: a good write of another file does not clear it, a good write of the same
    // file or its removal does.
    const std::string gone = dir.File("gone/page-9.snap");
    writer.Write(gone, std::make_shared<TRecoverySnapshot>());
    writer.Flush();
    EXPECT_NE(writer.LastError().find("page-9.snap"), std::string::npos) << writer.LastError();
    EXPECT_EQ(writer.LastErrorReason(), std::strerror(ENOENT));
    EXPECT_TRUE(writer.Failed(gone));
    EXPECT_FALSE(writer.Failed(p));
    writer.Write(p, std::make_shared<TRecoverySnapshot>());
    writer.Flush();
    EXPECT_NE(writer.LastError(), "");
    EXPECT_TRUE(writer.Failed(gone));
    fs::create_directory(dir.File("gone"));
    writer.Write(gone, std::make_shared<TRecoverySnapshot>());
    writer.Flush();
    EXPECT_EQ(writer.LastError(), "");
    EXPECT_EQ(writer.LastErrorReason(), "");
    EXPECT_FALSE(writer.Failed(gone));
    fs::remove(dir.File("gone/page-9.snap"));
    fs::remove(dir.File("gone"));
    writer.Write(gone, std::make_shared<TRecoverySnapshot>());
    writer.Flush();
    EXPECT_TRUE(writer.Failed(gone));
    writer.Remove(gone);
    writer.Flush();
    EXPECT_EQ(writer.LastError(), "");
    EXPECT_FALSE(writer.Failed(gone));
}

// The buffer of a large snapshot comes back for the next one once written, unless someone else
// still holds the snapshot; it is let go when no write comes for a while.
TEST(Recovery, TheWriterKeepsTheBufferOfALargeSnapshot) {
    penwick::test::TempDir dir;
    const std::string p = dir.File("page-1.snap");
    TRecoveryWriter writer(std::chrono::milliseconds(300));
    const std::string big(3u << 20, 'b');
    auto s = std::make_shared<TRecoverySnapshot>();
    s->Text = big;
    writer.Write(p, std::move(s));
    writer.Flush();
    std::string spare = writer.TakeSpare();
    EXPECT_EQ(spare, "");
    EXPECT_GE(spare.capacity(), big.size());
    EXPECT_EQ(writer.TakeSpare().capacity() >= big.size(), false);  // handed out once
    EXPECT_EQ(ReadSnapshotFile(p).Text, big);

    // Held by the caller too: its text is never taken from under it.
    auto held = std::make_shared<TRecoverySnapshot>();
    held->Text = big;
    writer.Write(p, held);
    writer.Flush();
    EXPECT_EQ(held->Text, big);
    EXPECT_LT(writer.TakeSpare().capacity(), big.size());

    // Small texts are not kept; a kept buffer goes after the idle time.
    auto small = std::make_shared<TRecoverySnapshot>();
    small->Text = "short";
    writer.Write(p, std::move(small));
    writer.Flush();
    EXPECT_LT(writer.TakeSpare().capacity(), TRecoveryWriter::kSpareMin);
    auto again = std::make_shared<TRecoverySnapshot>();
    again->Text = big;
    writer.Write(p, std::move(again));
    writer.Flush();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_LT(writer.TakeSpare().capacity(), big.size());
}
