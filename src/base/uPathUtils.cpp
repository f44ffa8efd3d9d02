/*
 * Turns a given name into the path that is opened. Relative names are joined to a folder and
 * normalised, "~/" is expanded, ".lnk" shell links are resolved by parsing their binary layout,
 * and symbolic links are followed. Reader does bounds-checked little-endian reads over the link's
 * bytes. A read past the end clears `ok` and returns zero or empty instead of failing. Parsing
 * therefore carries on with those values, and ResolveShortcut checks `ok` once at the end and
 * discards the whole result if any read ran out of bounds.
 */
#include "base/uPathUtils.h"

#include "base/SynUnicode.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

namespace penwick {

namespace {

std::string toSlashes(std::string s) {
    for (auto& c : s)
        if (c == '\\') c = '/';
    return s;
}

std::string lower(std::string s) {
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Little-endian readers that report running past the end instead of reading it.
struct Reader {
    const std::string& b;
    bool ok = true;
    std::uint32_t u32(size_t at) {
        if (at + 4 > b.size()) { ok = false; return 0; }
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + static_cast<size_t>(i)])) << (8 * i);
        return v;
    }
    std::uint16_t u16(size_t at) {
        if (at + 2 > b.size()) { ok = false; return 0; }
        return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
    }
    std::string cstr(size_t at) {
        if (at >= b.size()) { ok = false; return {}; }
        const size_t end = b.find('\0', at);
        if (end == std::string::npos) { ok = false; return {}; }
        return b.substr(at, end - at);
    }
    // Reads 16-bit units until a zero unit, appending each as UTF-8; without a terminator before
    // the end, it clears `ok`.
    std::string wstr(size_t at) {  // zero-terminated UTF-16LE, to UTF-8
        std::string out;
        for (size_t i = at; i + 1 < b.size(); i += 2) {
            const std::uint16_t c = u16(i);
            if (c == 0) return out;
            AppendUtf8(out, c);
        }
        ok = false;
        return {};
    }
};

}  // namespace

std::string ResolvePath(const std::string& name, const std::string& currentDir) {
    if (name.empty() || name.find("$[") != std::string::npos) return name;
    // lexically_normal keeps or adds a trailing "/" (for example "docs/." becomes "docs/"), so the
    // input's own trailing "/" decides what the result ends with.
    const bool trailing = name.back() == '/';
    fs::path p(name);
    if (p.is_relative()) p = fs::path(currentDir) / p;
    std::string out = p.lexically_normal().string();
    if (out.size() > 1 && out.back() == '/' && !trailing) out.pop_back();
    if (trailing && out.back() != '/') out += '/';
    return out;
}

std::string ResolveShortcut(const std::string& linkFile) {
    std::ifstream in(linkFile, std::ios::binary);
    if (!in) return {};
    const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Reader r{b};
    static const unsigned char kClsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                             0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
    // The first field must equal 0x4C, which is 76, the same length skipped as the header below;
    // the 16 bytes after it must equal the fixed table.
    if (b.size() < 76 || r.u32(0) != 0x4C || b.compare(4, 16, reinterpret_cast<const char*>(kClsid), 16) != 0) return {};
    const std::uint32_t flags = r.u32(20);
    const bool unicode = flags & 0x80;
    size_t pos = 76;
    // The ID list's 16-bit length does not include its own two bytes, hence the extra 2.
    if (flags & 0x01) pos += 2 + r.u16(pos);  // target ID list: shell namespace items, not a path here

    std::string basePath;
    if (flags & 0x02) {
        const size_t info = pos;
        const std::uint32_t infoSize = r.u32(info);
        const std::uint32_t headerSize = r.u32(info + 4);
        const std::uint32_t infoFlags = r.u32(info + 8);
        if (infoFlags & 0x01) {
            // The offset at +28 is used only when the info header is at least 0x24 bytes long and
            // the offset is non-zero; otherwise the 8-bit text at the +16 offset is used.
            if (headerSize >= 0x24 && r.u32(info + 28) != 0)
                basePath = r.wstr(info + r.u32(info + 28));
            else
                basePath = r.cstr(info + r.u32(info + 16));
            const std::uint32_t suffixAt = r.u32(info + 24);
            // A non-zero offset at +24 points to a further 8-bit text that is appended to the base
            // path.
            if (suffixAt) basePath += r.cstr(info + suffixAt);
        }
        // The info block's own size, read at its start, moves pos past the whole block, whatever
        // parts were read.
        pos += infoSize;
    }
    // String data, in this order as far as each is present: name, relative path, ...
    std::string relative;
    // Both strings are walked so that pos stays right, but only the relative path (0x08) is kept.
    for (std::uint32_t bit : {0x04u, 0x08u}) {
        if (!(flags & bit)) continue;
        // The count is in characters: two bytes each when the Unicode flag is set, one byte each
        // otherwise.
        const std::uint16_t count = r.u16(pos);
        pos += 2;
        std::string s;
        for (std::uint16_t i = 0; i < count; ++i) {
            if (unicode) {
                AppendUtf8(s, r.u16(pos));
                pos += 2;
            } else {
                if (pos < b.size()) s += b[pos];
                ++pos;
            }
        }
        if (bit == 0x08) relative = s;
    }
    if (!r.ok) return {};
    if (!relative.empty()) {
        const fs::path folder = fs::path(linkFile).parent_path();
        // A relative path is taken against the link's own folder and is preferred over the base
        // path.
        return (folder / toSlashes(relative)).lexically_normal().string();
    }
    return toSlashes(basePath);
}

std::string NormaliseOpenPath(const std::string& name, const std::string& currentDir) {
    std::string n = name;
    // The home folder is expanded before ResolvePath, which would otherwise join "~" to currentDir
    // as an ordinary folder name.
    if (n.rfind("~/", 0) == 0) {
        if (const char* home = std::getenv("HOME")) n = std::string(home) + n.substr(1);
    }
    n = ResolvePath(n, currentDir);
    // Example: "Notes.LNK" matches because only the last four characters are compared after
    // lower-casing.
    if (n.size() > 4 && lower(n.substr(n.size() - 4)) == ".lnk") {
        const std::string target = ResolveShortcut(n);
        if (!target.empty()) n = target;
    }
    std::error_code ec;
    // canonical is only tried for an existing file; on error the resolved name is kept.
    if (fs::exists(n, ec)) {
        const fs::path real = fs::canonical(n, ec);
        if (!ec) n = real.string();
    }
    return n;
}

}  // namespace penwick
