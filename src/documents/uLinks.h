#pragma once
// Links in plain text: web and mail addresses a click on a plain-text page opens. Only addresses
// that name the web or mail are links (http, https, ftp, mailto, and "www." taken as http): a
// click never hands a local program or file to the desktop.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace penwick {

struct TLink {
    std::size_t Start = 0, End = 0;  // bytes of the line the link covers
    std::string Url;                 // what is opened ("www." gains "http://")
};

// The link that covers byte `at` of the line (UTF-8), if any. A link ends at white space, a
// quote or an angle bracket; trailing punctuation (".,;:!?") and a closing bracket without its
// opening one inside the link are not part of it.
std::optional<TLink> LinkAt(std::string_view line, std::size_t at);

}  // namespace penwick
