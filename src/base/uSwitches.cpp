/*
 * Sorts command-line arguments into switches and file names, and packs an argument list into a
 * flat byte block and reads it back. ClassifyArgument is the one test that both FileArguments and
 * WalkStartSwitches rely on, so an argument is a file name exactly when it is not a switch.
 * PendingCaretPosition holds a single process-wide caret position that callers read and change
 * through the returned reference.
 */
#include "base/uSwitches.h"

#include <charconv>
#include <stdexcept>

namespace penwick {

namespace {

bool isSwitchLead(char c) { return c == '/' || c == '-'; }

// Returns -1 for an empty, non-numeric, partly numeric ("/x:12a") or out-of-range value;
// from_chars accepts a leading minus for a signed type, so "/x:-5" gives -5.
std::int32_t numberAfterColon(const std::string& arg) {
    // The characters from the fourth on ("/x:" is three long).
    const std::string digits = arg.substr(3);
    std::int32_t v = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty()) return -1;
    return v;
}

}  // namespace

TCaretPosition& PendingCaretPosition() {
    // A function-local static: it is built on the first call and shared by every caller for the
    // life of the process.
    static TCaretPosition position;
    return position;
}

TSwitch ClassifyArgument(const std::string& arg) {
    if (arg.size() < 2 || !isSwitchLead(arg[0])) return {};
    const std::string body = arg.substr(1);
    // /p, /pp and /i: all lower or all upper case only (/Pp is a file name word).
    if (body == "pp" || body == "PP") return {TSwitchKind::PrintPreview, -1};
    if (body == "p" || body == "P") return {TSwitchKind::Print, -1};
    if (body == "i" || body == "I") return {TSwitchKind::Themes, -1};
    // arg[1] | 0x20 lowers an ASCII capital, so "/X:3" and "-x:3" both give a column of 3.
    if (arg.size() >= 3 && arg[2] == ':') {
        const char c = static_cast<char>(arg[1] | 0x20);
        if (c == 'x') return {TSwitchKind::CaretColumn, numberAfterColon(arg)};
        if (c == 'y') return {TSwitchKind::CaretLine, numberAfterColon(arg)};
    }
    return {};
}

std::vector<std::string> FileArguments(const std::vector<std::string>& args) {
    std::vector<std::string> files;
    for (const auto& a : args)
        if (!a.empty() && ClassifyArgument(a).Kind == TSwitchKind::None) files.push_back(a);
    return files;
}

TStartSwitches WalkStartSwitches(const std::vector<std::string>& args) {
    TStartSwitches s;
    for (const auto& a : args) {
        const TSwitch sw = ClassifyArgument(a);
        switch (sw.Kind) {
            // The first /pp, /p or /i returns at once, so caret switches after it are never
            // collected.
            case TSwitchKind::PrintPreview: s.PrintPreview = true; return s;
            case TSwitchKind::Print: s.Print = true; return s;
            case TSwitchKind::Themes: s.Themes = true; return s;
            case TSwitchKind::CaretColumn:
            case TSwitchKind::CaretLine: s.Caret.push_back(sw); break;
            case TSwitchKind::None: break;
        }
    }
    return s;
}

std::string BuildArgumentBlock(const std::vector<std::string>& argv) {
    const auto n = static_cast<std::uint32_t>(argv.size());
    std::string block;
    // Four count bytes, lowest first: three arguments give the bytes 03 00 00 00.
    for (int i = 0; i < 4; ++i) block += static_cast<char>((n >> (8 * i)) & 0xFF);
    for (const auto& a : argv) {
        block += a;
        block += '\0';
    }
    return block;
}

std::vector<std::string> ParseArgumentBlock(const std::string& block) {
    if (block.size() < 4) throw std::invalid_argument("argument block shorter than its count");
    std::uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n |= static_cast<std::uint32_t>(static_cast<unsigned char>(block[static_cast<size_t>(i)])) << (8 * i);
    std::vector<std::string> out;
    size_t pos = 4;
    for (std::uint32_t i = 0; i < n; ++i) {
        // Each string ends at its first zero byte; any bytes after the Nth string are ignored.
        const size_t end = block.find('\0', pos);
        if (end == std::string::npos) throw std::invalid_argument("argument block ends inside a string");
        out.push_back(block.substr(pos, end - pos));
        pos = end + 1;
    }
    return out;
}

}  // namespace penwick
