#include <gtest/gtest.h>

#include <string>

#include "documents/uLinks.h"

using namespace penwick;

TEST(Links, WhatAClickAtAPlaceOpens) {
    struct Case {
        const char* line;
        std::size_t at;
        const char* url;  // "" when the place holds no link
        std::size_t start, end;
    };
    const Case cases[] = {
        {"see http://example.org/a?b=1 now", 10, "http://example.org/a?b=1", 4, 28},
        {"see http://example.org/a?b=1 now", 4, "http://example.org/a?b=1", 4, 28},
        {"see http://example.org/a?b=1 now", 28, "", 0, 0},  // the space after it
        {"see http://example.org/a?b=1 now", 2, "", 0, 0},
        {"HTTPS://Example.org.", 5, "HTTPS://Example.org", 0, 19},      // the full stop is the sentence's
        {"(see https://x.org/wiki/A_(b))", 8, "https://x.org/wiki/A_(b)", 5, 29},  // own brackets kept
        {"(https://x.org/a)", 3, "https://x.org/a", 1, 16},            // the closing bracket is the text's
        {"www.example.org/x, then", 2, "http://www.example.org/x", 0, 17},
        {"mail mailto:me@example.org!", 9, "mailto:me@example.org", 5, 26},
        {"ftp://host/file", 0, "ftp://host/file", 0, 15},
        {"<http://a.b/c>", 3, "http://a.b/c", 1, 13},
        {"\"http://a.b/\"", 5, "http://a.b/", 1, 12},
        // Only the web and mail: no local files or programs.
        {"file:///etc/passwd", 3, "", 0, 0},
        {"javascript:alert(1)", 3, "", 0, 0},
        {"notahttp://x.org", 6, "", 0, 0},  // a prefix inside a word is not one
        {"http://", 2, "", 0, 0},           // a scheme alone is no address
        {"", 0, "", 0, 0},
        {"ünïcode http://ä.example/ö", 12, "http://ä.example/ö", 10, 30},
    };
    for (const Case& c : cases) {
        const auto link = LinkAt(c.line, c.at);
        if (!*c.url) {
            EXPECT_FALSE(link) << c.line << " @" << c.at;
            continue;
        }
        ASSERT_TRUE(link) << c.line << " @" << c.at;
        EXPECT_EQ(link->Url, c.url) << c.line;
        EXPECT_EQ(link->Start, c.start) << c.line;
        EXPECT_EQ(link->End, c.end) << c.line;
    }
}
