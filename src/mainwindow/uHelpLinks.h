#pragma once
// The addresses the Help menu hands to the desktop: the product site's pages and the mail to the
// maker, built from the version information.
#include <string>

namespace penwick {

enum class THelpPage { Online, FAQ, Home, Forum };
enum class TMailTopic { Bug, Info, Features, Tip };

// The page's address: site + "/can.php?" + tag (online documentation), "/faq.php?" + tag,
// "/?" + tag (home), "/forum/" (forum). Empty when the site is empty.
std::string HelpPageAddress(THelpPage page, const std::string& site, const std::string& versionTag);

// The fields of a mail to the maker.
struct TMailContext {
    std::string Address;   // the support mailbox
    std::string Product;   // "Vantrell Penwick"
    std::string Version;   // "3.3.0"
    std::string System;    // the operating system's name
    std::string UserName;
};

// The subject: product, " - ", the topic ("bug report", ...).
std::string MailSubject(TMailTopic topic, const std::string& product);
// The body: greeting, empty line, product and version, "under " + system, the topic's text,
// "--", "Regards," and the user name; lines end in CR LF.
std::string MailBody(TMailTopic topic, const TMailContext& context);
// A "mailto:" address with subject and body, percent-encoded as RFC 6068 asks.
std::string MailAddress(TMailTopic topic, const TMailContext& context);

}  // namespace penwick
