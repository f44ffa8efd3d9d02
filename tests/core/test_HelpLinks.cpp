/*
 * Checks how help page addresses and support mail links are built from a site base, a version tag
 * and a mail context, with the mail subject and body chosen by topic and percent-encoded into one
 * mailto address.
 */
#include <gtest/gtest.h>

#include "mainwindow/uHelpLinks.h"

using namespace penwick;

TEST(HelpLinks, SitePagesCarryTheVersionTag) {
    // A trailing slash on the base and its absence both give one slash before the page name; the
    // forum page carries no version tag.
    EXPECT_EQ(HelpPageAddress(THelpPage::Online, "https://x.example/", "pwk330"), "https://x.example/can.php?pwk330");
    EXPECT_EQ(HelpPageAddress(THelpPage::FAQ, "https://x.example", "pwk330"), "https://x.example/faq.php?pwk330");
    EXPECT_EQ(HelpPageAddress(THelpPage::Home, "https://x.example", "pwk330"), "https://x.example/?pwk330");
    EXPECT_EQ(HelpPageAddress(THelpPage::Forum, "https://x.example", "pwk330"), "https://x.example/forum/");
    // An empty site base gives no address at all, even when a tag is given.
    EXPECT_EQ(HelpPageAddress(THelpPage::Home, "", "pwk330"), "");
}

TEST(HelpLinks, MailHasTheTopicSubjectAndBodyEncoded) {
    const TMailContext c{"help@x.example", "Vantrell Penwick", "3.3.0", "Debian GNU/Linux 12", "ann"};
    EXPECT_EQ(MailSubject(TMailTopic::Bug, c.Product), "Vantrell Penwick - bug report");
    EXPECT_EQ(MailSubject(TMailTopic::Tip, c.Product), "Vantrell Penwick - suggestion of a new Tip of The Day");
    EXPECT_EQ(MailBody(TMailTopic::Info, c),
              "Hello Developers,\r\n\r\nI am using Vantrell Penwick 3.3.0\r\nunder Debian GNU/Linux 12\r\n"
              "and would like to obtain some more information about your program\r\n\r\n--\r\nRegards,\r\nann");
    const std::string url = MailAddress(TMailTopic::Features, c);
    // Body lines end in CR LF, which the address carries as %0D%0A; spaces become %20 and the
    // comma %2C.
    EXPECT_EQ(url.rfind("mailto:help@x.example?subject=Vantrell%20Penwick%20-%20suggestions&body=Hello%20Developers%2C%0D%0A", 0), 0u)
        << url;
    // Nothing in the query may end it early or start another field.
    EXPECT_EQ(url.find('&', url.find("&body=") + 1), std::string::npos);
    EXPECT_EQ(url.find(' '), std::string::npos);
    // A slash in the system name is encoded as %2F, so the body text cannot be read as part of the
    // address.
    EXPECT_NE(url.find("GNU%2FLinux"), std::string::npos);
}
