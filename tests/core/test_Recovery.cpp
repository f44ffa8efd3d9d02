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
#include "base/uFileStamp.h"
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

namespace {

TRecoveryJournal journalOf(std::vector<TRecoveryEdit> edits, int caretLine) {
    TRecoveryJournal j;
    j.Edits = std::move(edits);
    j.CaretLine = caretLine;
    j.CaretColumn = 2;
    j.SavedAtMs = 1700000001000 + caretLine;
    return j;
}

}  // namespace

// Edits appended after a snapshot come back applied in order; a batch cut off or altered is
// dropped with those after it, and the snapshot still comes back as of the batch before.
TEST(Recovery, AJournalAfterASnapshotIsReplayedAndItsDamageOnlyCostsItsEdits) {
    penwick::test::TempDir dir;
    const std::string path = dir.File("page-1.snap");
    TRecoverySnapshot base = sample();
    base.Text = "0123456789";
    WriteSnapshotFile(path, base);
    const std::string baseOnly = penwick::test::ReadAll(path);
    // Inserts at the start, middle and end, a deletion across an earlier insertion, a replacement,
    // and bytes that look like a batch's own lines.
    AppendJournalToSnapshotFile(path, journalOf({{0, 0, "ab"}, {12, 0, "Z"}, {5, 0, "\nedit 1 2 3\n"}}, 4));
    const std::string oneBatch = penwick::test::ReadAll(path);
    AppendJournalToSnapshotFile(path, journalOf({{1, 3, ""}, {0, 1, "xy\0"s}}, 9));
    const std::string both = penwick::test::ReadAll(path);

    std::string want = "0123456789";
    want.insert(0, "ab");
    want.insert(12, "Z");
    want.insert(5, "\nedit 1 2 3\n");
    const std::string afterOne = want;
    want.erase(1, 3);
    want.replace(0, 1, "xy\0"s);
    TRecoverySnapshot out = ReadSnapshotFile(path);
    EXPECT_EQ(out.Text, want);
    EXPECT_EQ(out.CaretLine, 9);
    EXPECT_EQ(out.SavedAtMs, 1700000001009);
    EXPECT_EQ(out.FileName, base.FileName);
    EXPECT_EQ(out.JournalProblem, "");

    struct Case {
        const char* Name;
        std::string Bytes;
        std::string Text;
    };
    std::string flipped = both;
    flipped[flipped.size() - 20] ^= 1;
    TRecoveryJournal outside = journalOf({{0, 0, "q"}, {500, 0, "far"}}, 3);
    AppendJournalToSnapshotFile(path, outside);
    const std::string withOutside = penwick::test::ReadAll(path);
    const Case cases[] = {
        {"second batch cut", both.substr(0, both.size() - 4), afterOne},
        {"second batch altered", flipped, afterOne},
        {"first batch cut in its first line", baseOnly + "jour", "0123456789"},
        {"first batch cut after its first line", oneBatch.substr(0, baseOnly.size() + 30), "0123456789"},
        {"an edit beyond the text", withOutside, want},
    };
    for (const Case& c : cases) {
        penwick::test::WriteAll(path, c.Bytes);
        const TRecoverySnapshot s = ReadSnapshotFile(path);
        EXPECT_EQ(s.Text, c.Text) << c.Name;
        EXPECT_NE(s.JournalProblem, "") << c.Name;
    }
    // A batch cannot be appended to a snapshot that is not there.
    EXPECT_THROW(AppendJournalToSnapshotFile(dir.File("missing.snap"), journalOf({{0, 0, "a"}}, 1)), EFileError);
}

// Journals waiting for a file are joined, a whole snapshot drops the ones waiting before it, and a
// journal never lands on a file whose newest snapshot failed.
TEST(Recovery, TheWriterAppendsJournalsOnlyToTheSnapshotTheyFollow) {
    penwick::test::TempDir dir;
    const std::string p = dir.File("page-1.snap");
    TRecoveryWriter writer;
    auto base = std::make_shared<TRecoverySnapshot>();
    base->Text = std::string(2u << 20, 'a');
    writer.Write(p, base);
    for (int i = 0; i < 50; ++i)
        writer.Append(p, std::make_shared<TRecoveryJournal>(journalOf({{i, 0, "b"}}, i + 1)));
    writer.Flush();
    TRecoverySnapshot out = ReadSnapshotFile(p);
    EXPECT_EQ(out.Text, std::string(50, 'b') + std::string(2u << 20, 'a'));
    EXPECT_EQ(out.CaretLine, 50);

    // Journals asked for before a new snapshot belong to the old one.
    writer.Append(p, std::make_shared<TRecoveryJournal>(journalOf({{0, 0, "old"}}, 1)));
    auto next = std::make_shared<TRecoverySnapshot>();
    next->Text = "fresh";
    writer.Write(p, next);
    writer.Append(p, std::make_shared<TRecoveryJournal>(journalOf({{5, 0, "!"}}, 2)));
    writer.Flush();
    EXPECT_EQ(ReadSnapshotFile(p).Text, "fresh!");

    // A snapshot that could not be written takes its journals with it.
    const std::string gone = dir.File("gone/page-2.snap");
    writer.Write(gone, std::make_shared<TRecoverySnapshot>());
    writer.Flush();
    fs::create_directory(dir.File("gone"));
    penwick::test::WriteAll(gone, "");
    writer.Append(gone, std::make_shared<TRecoveryJournal>(journalOf({{0, 0, "x"}}, 1)));
    writer.Flush();
    EXPECT_TRUE(writer.Failed(gone));
    EXPECT_EQ(penwick::test::ReadAll(gone), "");
}

// A snapshot that names its file as the journal's base: read back, the file is decoded again and
// the edits replayed on it; a file changed or gone since is refused as damaged, never replayed.
TEST(Recovery, AFileBasedSnapshotReplaysItsJournalOnTheFileAsLoaded) {
    penwick::test::TempDir dir;
    const std::string file = dir.Path() + "/based.txt";
    const std::string content = "caf\xC3\xA9 first line\nsecond line\n";
    SaveFileAtomically(file, content);
    TRecoverySnapshot s;
    s.FileName = file;
    s.Stamp = WithBytes(StampBefore(file), content);
    s.FileBase = true;
    s.BaseCrc = Crc32c(0, content);
    const std::string snap = dir.Path() + "/page-1.snap";
    WriteSnapshotFile(snap, s);
    TRecoveryJournal j;
    j.Edits = {{0, 0, "EDIT "}, {11, 5, "1st"}};
    AppendJournalToSnapshotFile(snap, j);
    EXPECT_LT(fs::file_size(snap), 1024u);
    const TRecoverySnapshot back = ReadSnapshotFile(snap);
    EXPECT_TRUE(back.FileBase);
    EXPECT_EQ(back.Text, "EDIT caf\xC3\xA9 1st line\nsecond line\n");
    EXPECT_EQ(back.JournalProblem, "");

    struct Case {
        const char* What;
        std::string Content;  // empty: the file is removed
    };
    const Case cases[] = {
        {"same size, other bytes", "CAF\xC3\xA9 first line\nsecond line\n"},
        {"longer", content + "more\n"},
        {"gone", ""},
        {"a pipe in its place (never opened: it would wait for a writer)", "fifo"},
    };
    for (const Case& k : cases) {
        fs::remove(file);
        if (k.Content == "fifo") ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        else if (!k.Content.empty()) SaveFileAtomically(file, k.Content);
        try {
            ReadSnapshotFile(snap);
            ADD_FAILURE() << k.What << ": read back";
        } catch (const ERecoveryDamaged& e) {
            EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << k.What << ": " << e.what();
        }
    }
    // A file that decodes to other text under the same checksum of its bytes cannot come about;
    // a recorded text checksum that does not match is refused all the same.
    fs::remove(file);
    SaveFileAtomically(file, content);
    s.BaseCrc ^= 1;
    WriteSnapshotFile(snap, s);
    EXPECT_THROW(ReadSnapshotFile(snap), ERecoveryDamaged);
}
