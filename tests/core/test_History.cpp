#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TempProfile.h"
#include "documents/uHighlighterTable.h"
#include "documents/uHistory.h"

using penwick::IHistoryPage;
using penwick::THighlighterTable;
using penwick::THistory;
using penwick::test::ReadAll;
using penwick::test::TempDir;
using penwick::test::WriteAll;

namespace {

// A text page reduced to what the history reads and restores.
struct FakePage : IHistoryPage {
    const THighlighterTable* table = nullptr;
    std::string name;
    bool untitled = false;
    int column = 1, line = 1, top = 0, highlighter = 0, charset = 0, lineBreaks = 0;
    bool hasBreaks = false;  // whether the loaded text holds a line break
    std::vector<std::string> calls;  // the order in which state was restored

    FakePage(const THighlighterTable& t, std::string file) : table(&t), name(std::move(file)) {}

    bool IsUntitled() const override { return untitled; }
    std::string FileName() const override { return name; }
    int CaretColumn() const override { return column; }
    int CaretLine() const override { return line; }
    int TopLine() const override { return top; }
    std::string HighlighterName() const override { return table->PositionName(highlighter); }
    int Charset() const override { return charset; }
    int LineBreakStyle() const override { return lineBreaks; }
    bool HasLineBreak() const override { return hasBreaks; }

    void SetCaret(int c, int l) override {
        column = c;
        line = l;
        calls.push_back("caret");
    }
    void SetTopLine(int l) override {
        top = l;
        calls.push_back("top");
    }
    void SetHighlighterPosition(int p) override {
        highlighter = p;
        calls.push_back("highlighter");
    }
    void SetCharset(int c) override {
        charset = c;
        calls.push_back("charset");
    }
    void SetLineBreakStyle(int s) override {
        lineBreaks = s;
        calls.push_back("breaks");
    }
};

class History : public ::testing::Test {
protected:
    TempDir data;
    THighlighterTable table;

    THistory history(bool savePos = true) { return THistory(data.Path(), savePos, &table); }
    std::string file() const { return data.File("history.data"); }
    void store(const std::string& name, int column = 1) {
        FakePage p(table, name);
        p.column = column;
        ASSERT_TRUE(history().StoreEntry(p)) << name;
    }
    int columnOf(const std::string& name) {
        FakePage p(table, name);
        p.column = -1;
        return history().ApplyEntry(p) ? p.column : -1;
    }
    std::vector<std::string> entries() { return history().ReadEntries(); }
};

}  // namespace

TEST_F(History, RoundTripOfEveryField) {
    FakePage saved(table, "/Work/Src/Main.CPP");
    saved.column = 5;
    saved.line = 70;
    saved.top = 42;
    saved.highlighter = table.PositionByName("C++ File");
    saved.charset = 2;
    saved.lineBreaks = 1;
    ASSERT_TRUE(history().StoreEntry(saved));
    EXPECT_EQ(ReadAll(file()), "/Work/Src/Main.CPP*5*70*42*C++ File*2*1\r\n");

    FakePage reopened(table, "/Work/Src/Main.CPP");
    ASSERT_TRUE(history().ApplyEntry(reopened));
    EXPECT_EQ(reopened.column, 5);
    EXPECT_EQ(reopened.line, 70);
    EXPECT_EQ(reopened.top, 42);
    EXPECT_EQ(reopened.highlighter, 9);
    EXPECT_EQ(reopened.charset, 2);
    EXPECT_EQ(reopened.lineBreaks, 1);
    EXPECT_EQ(reopened.calls, (std::vector<std::string>{"caret", "top", "highlighter", "charset", "breaks"}));
    // nothing else is left in the folder (the file was written through a temporary one)
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data.Path()), {}), 1);
}

TEST_F(History, HistoryStoresNamesSoHidingLanguagesKeepsItValid) {
    FakePage saved(table, "/a.pas");
    saved.highlighter = table.PositionByName("Pascal File");
    ASSERT_TRUE(history().StoreEntry(saved));
    THighlighterTable shifted;
    shifted.StartUp("0-", {});
    FakePage reopened(shifted, "/a.pas");
    ASSERT_TRUE(THistory(data.Path(), true, &shifted).ApplyEntry(reopened));
    EXPECT_EQ(shifted.PositionName(reopened.highlighter), "Pascal File");
}

TEST_F(History, SavePosOffNeitherStoresNorApplies) {
    FakePage page(table, "/a.txt");
    EXPECT_FALSE(history(false).StoreEntry(page));
    EXPECT_FALSE(std::filesystem::exists(file()));
    store("/a.txt", 7);
    page.column = 1;
    EXPECT_FALSE(history(false).ApplyEntry(page));
    EXPECT_EQ(page.column, 1);
    EXPECT_TRUE(page.calls.empty());
}

TEST_F(History, UntitledPagesAndMissingFile) {
    FakePage page(table, "");
    page.untitled = true;
    EXPECT_FALSE(history().StoreEntry(page));
    EXPECT_FALSE(std::filesystem::exists(file()));
    FakePage other(table, "/b.txt");
    EXPECT_FALSE(history().ApplyEntry(other));  // no history file yet
    // an unwritable place loses the entry quietly
    EXPECT_FALSE(THistory(data.File("no/such/folder"), true, &table).StoreEntry(other));
}

TEST_F(History, KeepsTheLastThirtyAndMovesARestoredFileToTheEnd) {
    for (int i = 1; i <= 30; ++i) store("/f" + std::to_string(i) + ".txt", i);
    ASSERT_EQ(entries().size(), 30u);
    store("/f5.txt", 55);  // already present: moves to the end, nobody drops out
    auto lines = entries();
    ASSERT_EQ(lines.size(), 30u);
    EXPECT_EQ(lines.front().rfind("/f1.txt*", 0), 0u);
    EXPECT_EQ(lines.back().rfind("/f5.txt*55*", 0), 0u);
    store("/f31.txt", 31);  // the 31st file: the oldest goes
    lines = entries();
    ASSERT_EQ(lines.size(), 30u);
    EXPECT_EQ(columnOf("/f1.txt"), -1);
    EXPECT_EQ(columnOf("/f2.txt"), 2);
    EXPECT_EQ(columnOf("/f31.txt"), 31);
    EXPECT_EQ(columnOf("/f5.txt"), 55);
}

TEST_F(History, KeysCompareExactlyAndNeedTheSeparator) {
    // names that differ only in case are two files here, each with its own entry
    store("/x/NOTES", 3);
    store("/x/notes", 4);
    EXPECT_EQ(entries().size(), 2u);
    EXPECT_EQ(columnOf("/x/NOTES"), 3);
    EXPECT_EQ(columnOf("/x/notes"), 4);
    EXPECT_EQ(columnOf("/x/Notes"), -1);
    store("/x/\xC3\x84rger.txt", 6);  // "Ärger": no Unicode case folding either
    EXPECT_EQ(columnOf("/x/\xC3\xA4rger.txt"), -1);
    EXPECT_EQ(columnOf("/x/\xC3\x84rger.txt"), 6);
    store("/x/latin1-\xE9.txt", 7);  // a name that is not UTF-8 is kept byte for byte
    EXPECT_EQ(columnOf("/x/latin1-\xE9.txt"), 7);
    EXPECT_EQ(columnOf("/x/latin1-\xC9.txt"), -1);

    store("/a.txt2", 9);
    EXPECT_EQ(columnOf("/a.txt"), -1);
    store("/a.txt", 1);
    EXPECT_EQ(columnOf("/a.txt2"), 9);
    EXPECT_EQ(columnOf("/a.txt"), 1);
}

TEST_F(History, LineBreakStyleComesBackOnlyForATextWithoutBreaks) {
    FakePage closed(table, "/notes");
    closed.lineBreaks = 2;  // Mac when it was closed
    ASSERT_TRUE(history().StoreEntry(closed));

    // since converted by another program: the file's own breaks decide, the rest comes back
    FakePage converted(table, "/notes");
    converted.lineBreaks = 1;
    converted.hasBreaks = true;
    converted.charset = 0;
    ASSERT_TRUE(history().ApplyEntry(converted));
    EXPECT_EQ(converted.lineBreaks, 1);
    EXPECT_EQ(converted.calls, (std::vector<std::string>{"caret", "top", "highlighter", "charset"}));

    // one line without a break: nothing tells its style, so the stored one is used for new lines
    FakePage oneLine(table, "/notes");
    oneLine.lineBreaks = 0;
    ASSERT_TRUE(history().ApplyEntry(oneLine));
    EXPECT_EQ(oneLine.lineBreaks, 2);
}

TEST_F(History, FileNamesHoldingTheSeparator) {
    // "*" is a legal file-name character here: the entry of "/a*b" is not the entry of "/a"
    store("/a*b", 8);
    EXPECT_EQ(columnOf("/a"), -1);
    EXPECT_EQ(columnOf("/a*b"), 8);
    // a line break would split the entry: such names are not stored
    FakePage odd(table, "/x\ny");
    EXPECT_FALSE(history().StoreEntry(odd));
}

TEST_F(History, FindFieldKey) {
    const std::vector<std::string> lines = {"/a.txt2*1*1*0*Text File*0*0", "/b*1*1*0*Text File*0*0",
                                            "/a.txt*2*1*0*Text File*0*0"};
    EXPECT_EQ(THistory::FindFieldKey("/a.txt", lines), 2u);
    EXPECT_EQ(THistory::FindFieldKey("/b", lines), 1u);
    EXPECT_FALSE(THistory::FindFieldKey("", lines));
    EXPECT_FALSE(THistory::FindFieldKey("/a", lines));
    EXPECT_FALSE(THistory::FindFieldKey("/a.txt", {}));
    EXPECT_FALSE(THistory::FindFieldKey("text file", lines));  // inside a line is not the key
}

TEST_F(History, DamagedAndForeignEntries) {
    struct Case {
        const char* line;
        bool applied;
        int column, top, highlighter, charset, breaks;
    } cases[] = {
        // an unknown highlighter restores everything but the highlighter
        {"/f*2*3*4*No Such Language*5*2", true, 2, 4, 0, 5, 2},
        // an empty highlighter field stays in its place
        {"/f*2*3*4**5*2", true, 2, 4, 0, 5, 2},
        {"/f* 2 *3*4* Pascal File *5*1", true, 2, 4, 18, 5, 1},
        {"/f*x*3*y*Text File*z*1", true, 0, 0, 0, 0, 1},  // not numbers: 0
        // a missing last field: false, with the fields before it applied
        {"/f*2*3*4*Pascal File*5", false, 2, 4, 18, 5, 0},
        {"/f*2*3*4*Text File", false, 1, 0, 0, 0, 0},  // too few fields: nothing applied
    };
    for (const auto& c : cases) {
        WriteAll(file(), std::string("/other*1*1*1*Text File*0*0\r\n") + c.line + "\n");
        FakePage page(table, "/f");
        EXPECT_EQ(history().ApplyEntry(page), c.applied) << c.line;
        EXPECT_EQ(page.column, c.column) << c.line;
        EXPECT_EQ(page.top, c.top) << c.line;
        EXPECT_EQ(page.highlighter, c.highlighter) << c.line;
        EXPECT_EQ(page.charset, c.charset) << c.line;
        EXPECT_EQ(page.lineBreaks, c.breaks) << c.line;
    }
}
