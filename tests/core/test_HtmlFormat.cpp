/*
 * Checks the two HTML conversions: HtmlToText turns markup into plain text joined by the line
 * break it is given, and HtmlReformat rewrites markup with each block element on its own line,
 * indented two spaces per level, while inline elements stay within the text flow.
 */
#include <gtest/gtest.h>

#include "editing/uHtmlFormat.h"

using namespace penwick;

TEST(HtmlFormat, TextOfBlocksListsAndEntities) {
    EXPECT_EQ(HtmlToText("<p>Hello &amp; <b>bold</b>   world</p><p>Second</p>", "\n"), "Hello & bold world\n\nSecond");
    EXPECT_EQ(HtmlToText("<ul><li>one</li><li>two</li></ul>", "\n"), "* one\n* two");
    // Script and style bodies and the comment are dropped entirely, so only a and b remain, joined
    // by the CR LF passed in.
    EXPECT_EQ(HtmlToText("a<br>b<script>x=1</script><style>p{}</style><!-- c -->", "\r\n"), "a\r\nb");
    // The head and its title give no text, and two div blocks are separated by one break, while
    // the paragraphs in the first case get a blank line between them.
    EXPECT_EQ(HtmlToText("<html><head><title>T</title></head><body><div>x</div><div>y</div></body></html>", "\n"), "x\ny");
    EXPECT_EQ(HtmlToText("<pre>a  b\n c</pre>", "\n"), "a  b\n c");
    EXPECT_EQ(HtmlToText("Привет &mdash; мир", "\n"), "Привет — мир");
    EXPECT_EQ(HtmlToText("", "\n"), "");
}

TEST(HtmlFormat, ReformatIndentsBlocksAndKeepsInlineFlow) {
    // The missing closing li tags are supplied, and the break plus indent inside the paragraph
    // collapse into one space.
    EXPECT_EQ(HtmlReformat("<div><p>Hello <b>big</b>\n  world</p><ul><li>a<li>b</ul></div>", "\n"),
              "<div>\n"
              "  <p>Hello <b>big</b> world</p>\n"
              "  <ul>\n"
              "    <li>a</li>\n"
              "    <li>b</li>\n"
              "  </ul>\n"
              "</div>\n");
    // Attributes keep their values and quotes; void elements have no closing tag.
    EXPECT_EQ(HtmlReformat("<p align=center>x<br><img src='a.png' alt='say \"hi\"'></p>", "\n"),
              "<p align=\"center\">x<br><img src=\"a.png\" alt=\"say &quot;hi&quot;\"></p>\n");
    // A whole document keeps its html element; scripts keep their text.
    EXPECT_EQ(HtmlReformat("<html><body><script>if (a < b) x();</script></body></html>", "\n"),
              "<html>\n  <body>\n    <script>if (a < b) x();</script>\n  </body>\n</html>\n");
    // Comments survive and entities stay escaped, and every line, including the last, ends with
    // the break passed in.
    EXPECT_EQ(HtmlReformat("<!-- note --><p>&lt;x&gt;</p>", "\r\n"), "<!-- note -->\r\n<p>&lt;x&gt;</p>\r\n");
}
