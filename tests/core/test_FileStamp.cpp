// The stamp a page keeps of its file and the look at the disk that the save question and the
// change monitor share: which changes of size, times, inode and content count, and which of them
// cost a read of the file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "TempProfile.h"
#include "base/uCRC32.h"
#include "base/uFileStamp.h"

using namespace penwick;
using penwick::test::TempDir;
using penwick::test::WriteAll;

namespace {

// Puts the file's modification time back to what the stamp recorded (the status change time
// moves on regardless, as it does for any program that does this).
void restoreMTime(const std::string& path, const TFileStamp& stamp) {
    struct timespec times[2];
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = stamp.MTimeNs / 1000000000;
    times[1].tv_nsec = stamp.MTimeNs % 1000000000;
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

struct Case {
    const char* Name;
    std::function<void(const std::string& path, const TFileStamp& stamp, const TempDir& dir)> Act;
    TDiskChange Expected;
    bool Reads;  // whether the look reads the file
};

}  // namespace

TEST(FileStamp, WhatCountsAsAChangeAndWhatCostsARead) {
    const Case cases[] = {
        {"untouched", [](auto&, auto&, auto&) {}, TDiskChange::Same, false},
        {"only touched: a later time, same bytes",
         [](const std::string& p, auto&, auto&) { ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), nullptr, 0), 0); },
         TDiskChange::Same, true},
        {"only its mode changed: the status change time moves",
         [](const std::string& p, auto&, auto&) { ASSERT_EQ(::chmod(p.c_str(), 0600), 0); }, TDiskChange::Same, true},
        {"same size rewritten and the old time put back",
         [](const std::string& p, const TFileStamp& s, auto&) {
             WriteAll(p, "HELLO\n");
             restoreMTime(p, s);
         },
         TDiskChange::Changed, true},
        {"another file renamed over it with the old time",
         [](const std::string& p, const TFileStamp& s, const TempDir& d) {
             const std::string other = d.File("other");
             WriteAll(other, "HELLO\n");
             restoreMTime(other, s);
             ASSERT_EQ(std::rename(other.c_str(), p.c_str()), 0);
         },
         TDiskChange::Changed, true},
        {"the same bytes renamed over it",
         [](const std::string& p, auto&, const TempDir& d) {
             WriteAll(d.File("other"), "hello\n");
             ASSERT_EQ(std::rename(d.File("other").c_str(), p.c_str()), 0);
         },
         TDiskChange::Same, true},
        {"another size", [](const std::string& p, auto&, auto&) { WriteAll(p, "hello, world\n"); }, TDiskChange::Changed,
         false},
        {"deleted", [](const std::string& p, auto&, auto&) { ASSERT_EQ(::unlink(p.c_str()), 0); }, TDiskChange::Missing,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TempDir dir;
        const std::string path = dir.File("file.txt");
        WriteAll(path, "hello\n");
        const TFileStamp stamp = FileStampOf(path, FileCrcOf(path));
        ASSERT_TRUE(stamp.Known());
        ASSERT_NE(stamp.Inode, 0u);
        c.Act(path, stamp, dir);
        std::uint64_t read = 0;
        const TDiskState state = ExamineDisk(stamp, path, false, &read);
        EXPECT_EQ(state.Change, c.Expected);
        EXPECT_EQ(read != 0, c.Reads) << read << " bytes read";
        EXPECT_EQ(CompareWithDisk(stamp, path), c.Expected);
        if (c.Expected == TDiskChange::Same) {
            // What the look saw is a stamp for the same content: the next look costs nothing.
            EXPECT_EQ(state.Now.Crc, stamp.Crc);
            std::uint64_t again = 0;
            EXPECT_EQ(ExamineDisk(state.Now, path, false, &again).Change, TDiskChange::Same);
            EXPECT_EQ(again, 0u);
        }
    }
}

TEST(FileStamp, TheMonitorsLookGivesTheNewChecksum) {
    TempDir dir;
    const std::string path = dir.File("file.txt");
    WriteAll(path, "hello\n");
    const TFileStamp stamp = FileStampOf(path, FileCrcOf(path));
    WriteAll(path, "a longer text\n");
    std::uint64_t read = 0;
    const TDiskState state = ExamineDisk(stamp, path, true, &read);
    EXPECT_EQ(state.Change, TDiskChange::Changed);
    EXPECT_EQ(state.Now.Crc, CrcOf("a longer text\n"));
    EXPECT_EQ(read, 14u);
    EXPECT_TRUE(SameMetadata(state.Now, FileStampOf(path, {})));

    // A page that recorded no file (it did not exist then) sees the one that appeared.
    EXPECT_EQ(ExamineDisk(TFileStamp{}, path, true).Change, TDiskChange::Changed);
    EXPECT_EQ(ExamineDisk(TFileStamp{}, path, true).Now.Crc, CrcOf("a longer text\n"));
    EXPECT_EQ(ExamineDisk(TFileStamp{}, dir.File("absent")).Change, TDiskChange::Same);

    // Replaced by a FIFO with no writer: the look neither waits for one nor reads; no checksum
    // means nothing to ask about.
    ASSERT_EQ(::unlink(path.c_str()), 0);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    read = 0;
    const TDiskState fifo = ExamineDisk(stamp, path, true, &read);
    EXPECT_EQ(fifo.Change, TDiskChange::Changed);
    EXPECT_EQ(fifo.Now.Crc, "");
    EXPECT_EQ(read, 0u);
}

// A stamp from a snapshot written before the status change time and inode were kept cannot be
// trusted on metadata: the checksum decides, once.
TEST(FileStamp, AStampWithoutInodeOrStatusTimeIsCheckedByContent) {
    TempDir dir;
    const std::string path = dir.File("file.txt");
    WriteAll(path, "hello\n");
    TFileStamp old = FileStampOf(path, FileCrcOf(path));
    old.CTimeNs = 0;
    old.Inode = 0;
    std::uint64_t read = 0;
    EXPECT_EQ(ExamineDisk(old, path, false, &read).Change, TDiskChange::Same);
    EXPECT_EQ(read, 6u);
    old.Crc = "$00000000";
    EXPECT_EQ(ExamineDisk(old, path).Change, TDiskChange::Changed);
}

// The change monitor looks at the active page's file every few seconds: an unchanged file of 1 GB
// must cost no read at all (sparse, so the fixture costs no disk).
TEST(FileStamp, AnUnchangedLargeFileCostsNoRead) {
    TempDir dir;
    const std::string path = dir.File("large.bin");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, std::int64_t(1) << 30), 0);
    ::close(fd);
    TFileStamp stamp = FileStampOf(path, "$DEADBEEF");  // never read for it
    for (int i = 0; i < 5; ++i) {
        std::uint64_t read = 0;
        EXPECT_EQ(ExamineDisk(stamp, path, true, &read).Change, TDiskChange::Same);
        EXPECT_EQ(read, 0u);
    }
}

// What the monitor counts as its cost: every byte a checksum read.
TEST(FileStamp, AChecksumCountsTheBytesItRead) {
    TempDir dir;
    std::string bytes(1 << 20, 'x');
    bytes += "tail";
    WriteAll(dir.File("big"), bytes);
    std::uint64_t read = 0;
    EXPECT_EQ(FileCrcOf(dir.File("big"), nullptr, &read), CrcOf(bytes));
    EXPECT_EQ(read, bytes.size());
}
