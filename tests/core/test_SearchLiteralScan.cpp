#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "search/uLiteralScan.h"
#include "search/uTextSearch.h"

using namespace penwick;

namespace {

// What Find must answer, the slow way.
std::size_t slowFind(const std::string& hay, const std::string& needle, bool fold, std::size_t from) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    for (std::size_t i = from; i + needle.size() <= hay.size(); ++i) {
        bool all = true;
        for (std::size_t k = 0; k < needle.size() && all; ++k)
            all = (fold ? lower(hay[i + k]) == lower(needle[k]) : hay[i + k] == needle[k]);
        if (all) return i;
    }
    return std::string::npos;
}

}  // namespace

TEST(SearchLiteralScan, WhatAQueryIsSureToHold) {
    struct Case {
        const char* pattern;
        bool regular, matchCase;
        const char* needle;  // empty: inactive
    };
    for (const Case& c : {
             Case{"PROT_WRITE", false, true, "PROT_WRITE"},
             Case{"Prot_Write", false, false, "prot_write"},
             Case{"caf\xc3\xa9", false, true, ""},   // not ASCII
             Case{"Kernel", false, false, ""},       // the Kelvin sign folds onto k
             Case{"Kernel", false, true, "Kernel"},  // with case it is only K
             Case{"mass", false, false, ""},         // the long s folds onto s
             Case{"a b ", false, true, "a b "},      // blanks are literal too
             Case{"mmap\\s*\\([a-z_]+,", true, true, "mmap"},
             Case{"^#\\s*define", true, true, "#"},
             Case{"^\\bfoo\\.bar(", true, false, "foo.bar"},
             Case{"colou?r", true, true, "colo"},
             Case{"ab*c", true, true, "a"},
             Case{"ab{0,3}", true, true, "a"},
             Case{"ab+c", true, true, "ab"},
             Case{"foo|bar", true, true, ""},       // an alternative need not begin with foo
             Case{"(foo)bar", true, true, ""},
             Case{"[fF]oo", true, true, ""},
             Case{".oo", true, true, ""},
             Case{"\\doo", true, true, ""},
             Case{"\\Qa.b\\E", true, true, ""},
             Case{"a\\nb", true, true, "a"},         // "\n" is any line break
             Case{"x\\x41", true, true, "x"},
             Case{"ask", true, false, ""},
             Case{"ask", true, true, "ask"},
             Case{"", false, true, ""},
         }) {
        SCOPED_TRACE(std::string(c.pattern) + (c.regular ? " regexp" : "") + (c.matchCase ? " matchcase" : ""));
        const TLiteralScan scan = RequiredLiteral(TSearchQuery{c.pattern, c.regular, c.matchCase, false});
        EXPECT_EQ(scan.Needle(), c.needle);
        EXPECT_EQ(scan.Active(), *c.needle != '\0');
        if (scan.Active()) EXPECT_EQ(scan.FoldsAscii(), !c.matchCase);
    }
}

// Every place a needle can sit, around the 16- and 32-byte steps of the wide scan and at both
// ends, found where the slow way finds it, with false candidates of the rare byte all about.
TEST(SearchLiteralScan, FindsWhatTheSlowWayFinds) {
    for (const bool fold : {false, true}) {
        // Rare bytes (looked for one at a time) and only common ones (looked for in pairs).
        for (const std::string needle : {"Wq", "PROT_WRITE", "z", "zzz", "a_Z", "mmap", "ee", "t e", "there"}) {
            const TLiteralScan scan(needle, fold);
            for (std::size_t size : {0u, 1u, 2u, 15u, 31u, 32u, 33u, 64u, 100u}) {
                std::string filler(size, 'e');
                for (std::size_t i = 3; i < size; i += 7) filler[i] = "Wzmt "[i % 5];  // candidates that fail
                for (std::size_t at = 0; at + needle.size() <= size; ++at) {
                    std::string hay = filler;
                    std::string put = needle;
                    if (fold) std::transform(put.begin(), put.end(), put.begin(), [&](char c) {
                        return (at % 2 && c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
                    });
                    hay.replace(at, put.size(), put);
                    for (std::size_t from : {std::size_t{0}, at, at + 1, size}) {
                        ASSERT_EQ(scan.Find(hay, from), slowFind(hay, needle, fold, from))
                            << needle << " fold " << fold << " size " << size << " at " << at << " from " << from;
                    }
                }
                EXPECT_EQ(scan.Find(filler), slowFind(filler, needle, fold, 0));
            }
        }
    }
    // Case matters unless folding; folding never makes other bytes equal.
    EXPECT_EQ(TLiteralScan("abc", false).Find("xABCabc"), 4u);
    EXPECT_EQ(TLiteralScan("abc", true).Find("xABCabc"), 1u);
    EXPECT_EQ(TLiteralScan("a_c", true).Find("A\x7f" "C a_C"), 4u);
    EXPECT_EQ(TLiteralScan("@", true).Find("`@"), 1u);  // "`" is not "@" in another case
    EXPECT_EQ(TLiteralScan().Find("anything"), std::string::npos);
}
