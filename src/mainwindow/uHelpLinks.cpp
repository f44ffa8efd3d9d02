/*
 * Builds the Help menu's addresses: product-site pages from a base address and a version tag, and
 * a mailto address whose subject and body come from a per-topic template. MailAddress composes
 * MailSubject and MailBody, then percent-encodes both, so the body's CR LF breaks survive as
 * %0D%0A.
 */
#include "mainwindow/uHelpLinks.h"

#include <cstdio>

namespace penwick {

namespace {

struct Topic {
    const char* Subject;
    const char* Body;
};

// The subject phrase and the topic's middle text of the mail body; a value outside the enum gives
// empty strings.
Topic topicOf(TMailTopic topic) {
    switch (topic) {
    case TMailTopic::Bug:
        return {"bug report", "and would like to report a bug\r\n\r\nThe bug description:\r\n\r\nSteps to reproduce the bug:\r\n"};
    case TMailTopic::Info:
        return {"information request", "and would like to obtain some more information about your program\r\n\r\n"};
    case TMailTopic::Features:
        return {"suggestions", "and there are some features I would like to see in your program:\r\n\r\n"};
    case TMailTopic::Tip:
        return {"suggestion of a new Tip of The Day", "\r\nI would like to suggest a new Tip of The Day:\r\n\r\n"};
    }
    return {"", ""};
}

// Keeps only the RFC 3986 unreserved characters and writes every other byte as %XX in upper-case
// hex. A UTF-8 character thus becomes one escape per byte, and a space becomes "%20".
std::string percentEncoded(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            // "%", two hex digits and the terminator fill the four bytes exactly.
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

}  // namespace

std::string HelpPageAddress(THelpPage page, const std::string& site, const std::string& versionTag) {
    // Trailing slashes are trimmed next, so "site/" and "site" give the same address; the forum
    // page takes no tag.
    if (site.empty()) return {};
    std::string base = site;
    while (!base.empty() && base.back() == '/') base.pop_back();
    switch (page) {
    case THelpPage::Online: return base + "/can.php?" + versionTag;
    case THelpPage::FAQ: return base + "/faq.php?" + versionTag;
    case THelpPage::Home: return base + "/?" + versionTag;
    case THelpPage::Forum: return base + "/forum/";
    }
    return {};
}

std::string MailSubject(TMailTopic topic, const std::string& product) {
    return product + " - " + topicOf(topic).Subject;
}

std::string MailBody(TMailTopic topic, const TMailContext& c) {
    const std::string nl = "\r\n";
    // The topic text follows the system line's break directly; each template supplies its own
    // blank lines before "--".
    return "Hello Developers," + nl + nl + "I am using " + c.Product + " " + c.Version + nl + "under " + c.System + nl +
           topicOf(topic).Body + "--" + nl + "Regards," + nl + c.UserName;
}

std::string MailAddress(TMailTopic topic, const TMailContext& c) {
    return "mailto:" + c.Address + "?subject=" + percentEncoded(MailSubject(topic, c.Product)) +
           "&body=" + percentEncoded(MailBody(topic, c));
}

}  // namespace penwick
