/*
 * Converts between the settings store and the registry editor's .reg text. Export turns the path
 * into key names with keyNamesOf, finds the key in the store, and walks its tree depth first, with
 * exportKey writing each section; ExportRegistryKey then encodes the text as UTF-16 little-endian
 * with a byte-order mark and saves it. Import normalises the bytes to UTF-8 with decodeFile, and
 * parse turns every line into an Op, raising ERegFileError with a line number before the store is
 * touched. ImportRegistryText then applies the ops inside one store Transaction. The two command
 * functions wrap both directions, turning exceptions into a message and exit status 1.
 */
#include "config/uRegistryFile.h"

#include "base/uUtils.h"
#include "base/SynUnicode.h"

#include <unistd.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <vector>

namespace penwick {

namespace {

// Export always writes this header; import accepts either header and then reads the rest by the
// same rules.
constexpr const char* kHeader5 = "Windows Registry Editor Version 5.00";
constexpr const char* kHeader4 = "REGEDIT4";

// Puts a backslash before each backslash and each quote, so a\b"c becomes "a\\b\"c"; parseQuoted
// undoes exactly this. Control characters are not escaped, which is why exportKey sends such text
// to hex(1) instead.
std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

// "name"=hex...: bytes as lower-case pairs, wrapped the way the registry editor wraps them.
std::string hexData(const std::string& prefix, const std::string& bytes) {
    std::string out = prefix;
    static const char* digits = "0123456789abcdef";
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        std::string pair{digits[b >> 4], digits[b & 15]};
        const bool last = i + 1 == bytes.size();
        // Length of the line being built, counted from just after the last line break; on the
        // first line the prefix itself counts.
        const size_t lineLen = out.size() - (out.rfind('\n') == std::string::npos ? 0 : out.rfind('\n') + 1);
        // The 2 leaves room for the comma and the backslash that end a wrapped line. The last byte
        // is never wrapped, so the data never ends in a dangling continuation.
        if (lineLen + pair.size() + 2 > 79 && !last) {
            out += pair + ",\\\r\n  ";
        } else {
            out += pair + (last ? "" : ",");
        }
    }
    return out;
}

// Any byte below 0x20, including tab, CR and LF, counts; bytes of UTF-8 sequences are all 0x80 or
// above and never match.
bool hasControlChars(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x20) return true;
    return false;
}

// Empty parts are dropped, so leading, trailing and doubled backslashes vanish: "\Software\\X\"
// gives {Software, X}.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> names;
    std::stringstream ss(path);
    std::string part;
    while (std::getline(ss, part, '\\'))
        if (!part.empty()) names.push_back(part);
    return names;
}

bool equalsIgnoreCase(const std::string& a, const std::string& b) {
    // Uses the store's own folding, so the root name matches under the same case rule as key
    // names.
    return TRegistryStore::FoldName(a) == TRegistryStore::FoldName(b);
}

// Accepts "HKEY_CURRENT_USER\..." (or "HKCU\...") and paths from the root ("\Software\...").
std::vector<std::string> keyNamesOf(const std::string& keyPath, bool& rootOk) {
    // An empty path gives no names and falls through to rootOk false; "HKEY_CURRENT_USER" alone
    // gives no names with rootOk true, meaning the root.
    auto names = splitPath(keyPath);
    rootOk = true;
    if (!keyPath.empty() && keyPath[0] == '\\') return names;
    // "HKCU\Software\A" gives {Software, A}: the root name is dropped.
    if (!names.empty() && (equalsIgnoreCase(names[0], kRootName) || equalsIgnoreCase(names[0], "HKCU"))) {
        names.erase(names.begin());
        return names;
    }
    rootOk = false;
    return names;
}

// Writes one section: its header, each value in the store's creation order, then a blank line that
// ends the section.
void exportKey(TRegistryStore& store, std::int64_t id, const std::string& section, std::string& out) {
    out += "[" + section + "]\r\n";
    for (const auto& v : store.Values(id)) {
        // An empty name is the key's unnamed default value, which the format writes as @.
        const std::string name = v.Name.empty() ? "@" : quoted(v.Name);
        switch (v.Type) {
            case TRegDataType::rdString:
                if (hasControlChars(v.Data)) {
                    // Line breaks cannot stand inside a quoted string: the editor writes such text as
                    // its UTF-16 bytes with the terminating zero.
                    const std::string bytes = Utf8ToUtf16Bytes(v.Data, false) + std::string(2, '\0');
                    out += hexData(name + "=hex(1):", bytes) + "\r\n";
                } else {
                    out += name + "=" + quoted(v.Data) + "\r\n";
                }
                break;
            case TRegDataType::rdInteger: {
                // Rebuilds the number little-endian from at most the first 4 bytes; fewer bytes
                // leave the high bytes zero, so bytes 01 02 give dword:00000201.
                std::uint32_t u = 0;
                for (size_t i = 0; i < 4 && i < v.Data.size(); ++i)
                    u |= static_cast<std::uint32_t>(static_cast<unsigned char>(v.Data[i])) << (8 * i);
                char buf[16];
                std::snprintf(buf, sizeof buf, "%08x", u);
                out += name + "=dword:" + buf + "\r\n";
                break;
            }
            case TRegDataType::rdBinary:
            // A value of unknown type is written as plain hex:, so importing the file back turns
            // it into rdBinary.
            case TRegDataType::rdUnknown:
                out += hexData(name + "=hex:", v.Data) + "\r\n";
                break;
        }
    }
    out += "\r\n";
}

// Depth first, each key's section name made from its parent's, each key found by its id: the
// work stays proportional to the text written however deep the tree (no walk from the root per
// key, no recursion to run out of stack).
void exportTree(TRegistryStore& store, std::int64_t id, const std::string& section, std::string& out) {
    struct Pending {
        std::int64_t Id;
        std::string Section;
    };
    // Each entry carries its finished section name, so no key's path is rebuilt from the root.
    std::vector<Pending> stack{{id, section}};
    while (!stack.empty()) {
        Pending key = std::move(stack.back());
        stack.pop_back();
        exportKey(store, key.Id, key.Section, out);
        auto subs = store.SubKeys(key.Id);
        // Subkeys are pushed in reverse so the first one created is popped first: the file keeps
        // creation order and every parent comes before its children.
        for (auto it = subs.rbegin(); it != subs.rend(); ++it) stack.push_back({it->second, key.Section + "\\" + it->first});
    }
}

// ---- import ----------------------------------------------------------------------------------

std::string decodeFile(const std::string& bytes) {
    // FF FE marks UTF-16 little-endian, as ExportRegistryKey writes it; the mark is skipped and
    // the rest turned into UTF-8. UTF-16 without the mark is read as UTF-8 and then fails at the
    // header.
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE)
        return Utf16BytesToUtf8(std::string_view(bytes).substr(2), false);
    // A UTF-8 byte-order mark is dropped; anything else is taken as UTF-8 unchanged.
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return bytes.substr(3);
    return bytes;
}

// One instruction parsed from the file. Only the key operations fill `key`; value operations apply
// to the key of the most recent section.
struct Op {
    enum Kind { CreateKey, DeleteKey, SetValue, DeleteValue } kind;
    std::vector<std::string> key;
    std::string name;
    TRegDataType type = TRegDataType::rdUnknown;
    std::string data;
};

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Blank or empty text gives no bytes, as in "hex:" with nothing after it. Otherwise the text must
// be pairs separated by commas, with blanks allowed around them: " 0a, ff" gives 0x0a 0xff, while
// a single digit or a trailing comma raises.
std::string parseHexBytes(const std::string& s, int line) {
    std::string out;
    size_t i = 0;
    auto skipBlanks = [&] { while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i; };
    skipBlanks();
    if (i == s.size()) return out;
    while (true) {
        skipBlanks();
        if (i >= s.size()) throw ERegFileError(line, "hex data ends after a comma");
        const int hi = i < s.size() ? hexDigit(s[i]) : -1;
        const int lo = i + 1 < s.size() ? hexDigit(s[i + 1]) : -1;
        if (hi < 0 || lo < 0) throw ERegFileError(line, "hex data must be pairs of hexadecimal digits separated by commas");
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        skipBlanks();
        if (i == s.size()) return out;
        if (s[i] != ',') throw ERegFileError(line, "hex data must be pairs of hexadecimal digits separated by commas");
        ++i;
    }
}

// hex(1)/hex(2) text: UTF-16 little-endian, ending in a zero character that is not part of it.
std::string utf16BytesToUtf8(const std::string& bytes) {
    // An odd final byte cannot form a UTF-16 unit and is ignored.
    std::string_view units(bytes.data(), bytes.size() & ~std::size_t(1));
    // Every trailing zero unit is removed, not just the terminator, so 41 00 00 00 gives "A" and
    // 00 00 alone gives empty text.
    while (units.size() >= 2 && units[units.size() - 1] == '\0' && units[units.size() - 2] == '\0')
        units.remove_suffix(2);
    return Utf16BytesToUtf8(units, false);
}

// Reads a quoted name or text starting at s[i] == '"'; leaves i after the closing quote.
std::string parseQuoted(const std::string& s, size_t& i, int line) {
    std::string out;
    ++i;
    while (i < s.size()) {
        const char c = s[i++];
        if (c == '"') return out;
        if (c == '\\') {
            if (i >= s.size()) break;
            out += s[i++];
        } else {
            out += c;
        }
    }
    throw ERegFileError(line, "a quoted text has no closing quote");
}

// Two passes: the first joins continued physical lines into logical lines; the second reads each
// logical line into Ops.
std::vector<Op> parse(const std::string& text) {
    // Lines, with the physical line number of each logical line's start.
    std::vector<std::pair<int, std::string>> lines;
    {
        // Continuation lines are appended to the logical line in place (never copied whole again),
        // and whether it is hex data is decided once, on its first line: long runs stay linear.
        int lineNo = 0;
        size_t pos = 0;
        std::string pending;
        bool continuing = false;
        bool isHex = false;
        int pendingLine = 0;
        // The <= lets a final line without a line end still be read; the break further down stops
        // the loop after the last line.
        while (pos <= text.size()) {
            // CR, LF or CR LF each end a line.
            size_t end = text.find_first_of("\r\n", pos);
            if (end == std::string::npos) end = text.size();
            std::string_view line(text.data() + pos, end - pos);
            ++lineNo;
            // Steps over the LF of a CR LF pair, so the pair ends only one line.
            if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
            pos = end + 1;
            if (continuing) {
                size_t k = 0;
                while (k < line.size() && (line[k] == ' ' || line[k] == '\t')) ++k;
                pending.append(line.substr(k));
            } else {
                pending.assign(line);
                pendingLine = lineNo;
                // Any line containing "=hex" may continue; other lines keep a trailing backslash
                // as part of their text.
                isHex = pending.find("=hex") != std::string::npos;
            }
            // A value's hex data may continue on the next line after a trailing backslash.
            continuing = isHex && !pending.empty() && pending.back() == '\\';
            if (continuing) {
                pending.pop_back();
                continue;
            }
            // The logical line keeps the number of its first physical line, which error messages
            // use.
            lines.emplace_back(pendingLine, std::move(pending));
            pending.clear();
            if (end >= text.size()) break;
        }
        if (continuing) throw ERegFileError(pendingLine, "hex data continues past the end of the file");
    }

    std::vector<Op> ops;
    bool headerSeen = false;
    bool inKey = false;
    std::vector<std::string> current;
    for (auto& [lineNo, raw] : lines) {
        std::string line = raw;
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
        size_t k = 0;
        while (k < line.size() && (line[k] == ' ' || line[k] == '\t')) ++k;
        line = line.substr(k);
        if (line.empty() || line[0] == ';') continue;
        // The first line that is not blank and not a comment must be the header.
        if (!headerSeen) {
            if (line != kHeader5 && line != kHeader4)
                throw ERegFileError(lineNo, std::string("not a registry file: the first line must be \"") + kHeader5 + "\"");
            headerSeen = true;
            continue;
        }
        if (line[0] == '[') {
            if (line.back() != ']') throw ERegFileError(lineNo, "a key line must end with \"]\"");
            std::string path = line.substr(1, line.size() - 2);
            // A section of the form [-...] deletes the key and everything below it.
            const bool remove = !path.empty() && path[0] == '-';
            if (remove) path.erase(0, 1);
            bool rootOk = false;
            auto names = keyNamesOf(path, rootOk);
            // A path from the root ("\...") is accepted by keyNamesOf but refused here: a file's
            // sections must name the root explicitly.
            if (!rootOk || (!path.empty() && path[0] == '\\'))
                throw ERegFileError(lineNo, "only keys of HKEY_CURRENT_USER can be imported: " + path);
            if (names.empty()) throw ERegFileError(lineNo, "the root key itself cannot be imported");
            ops.push_back({remove ? Op::DeleteKey : Op::CreateKey, names, {}, {}, {}});
            current = names;
            // After a delete section there is no key to hold values, so value lines are refused
            // until the next section.
            inKey = !remove;
            continue;
        }
        if (!inKey) throw ERegFileError(lineNo, "a value stands outside a key section");
        size_t i = 0;
        std::string name;
        // @ names the default value: the name stays empty.
        if (line[0] == '@') {
            i = 1;
        } else if (line[0] == '"') {
            name = parseQuoted(line, i, lineNo);
        } else {
            throw ERegFileError(lineNo, "expected a quoted value name, @ or a [key] line");
        }
        while (i < line.size() && line[i] == ' ') ++i;
        if (i >= line.size() || line[i] != '=') throw ERegFileError(lineNo, "expected \"=\" after the value name");
        ++i;
        while (i < line.size() && line[i] == ' ') ++i;
        const std::string data = line.substr(i);
        Op op{Op::SetValue, {}, name, TRegDataType::rdUnknown, {}};  // the key is the last section's
        // "-" as the data deletes the value.
        if (data == "-") {
            op.kind = Op::DeleteValue;
        } else if (!data.empty() && data[0] == '"') {
            size_t j = 0;
            op.type = TRegDataType::rdString;
            op.data = parseQuoted(data, j, lineNo);
            // The quoted text must be the whole of the data.
            if (j != data.size()) throw ERegFileError(lineNo, "unexpected text after the quoted value");
        } else if (data.rfind("dword:", 0) == 0) {
            const std::string digits = data.substr(6);
            if (digits.empty() || digits.size() > 8) throw ERegFileError(lineNo, "dword: needs up to 8 hexadecimal digits");
            std::uint32_t u = 0;
            for (char c : digits) {
                const int d = hexDigit(c);
                if (d < 0) throw ERegFileError(lineNo, "dword: needs up to 8 hexadecimal digits");
                u = u * 16 + static_cast<std::uint32_t>(d);
            }
            op.type = TRegDataType::rdInteger;
            for (int b = 0; b < 4; ++b) op.data += static_cast<char>((u >> (8 * b)) & 0xFF);
        } else if (data.rfind("hex", 0) == 0) {
            const size_t colon = data.find(':');
            if (colon == std::string::npos) throw ERegFileError(lineNo, "hex data needs a \":\"");
            // The text between "hex" and the colon: "(1)" for hex(1):, empty for plain hex:.
            const std::string kind = data.substr(3, colon - 3);
            const std::string bytes = parseHexBytes(data.substr(colon + 1), lineNo);
            if (kind.empty() || kind == "(3)") {
                op.type = TRegDataType::rdBinary;
                op.data = bytes;
            } else if (kind == "(1)" || kind == "(2)") {
                op.type = TRegDataType::rdString;
                op.data = utf16BytesToUtf8(bytes);
            } else if (kind == "(4)") {
                if (bytes.size() != 4) throw ERegFileError(lineNo, "hex(4) needs exactly 4 bytes");
                op.type = TRegDataType::rdInteger;
                op.data = bytes;
            } else {
                throw ERegFileError(lineNo, "value type hex" + kind + " is not supported by the settings store");
            }
        } else {
            throw ERegFileError(lineNo, "unknown value data: " + data);
        }
        ops.push_back(std::move(op));
    }
    // A file with no lines, or only blanks and comments, never reached the header check above.
    if (!headerSeen) throw ERegFileError(1, std::string("not a registry file: the first line must be \"") + kHeader5 + "\"");
    return ops;
}

}  // namespace

// The section name is built from the path as written, so its spelling comes from the caller;
// subkeys below it take their spelling from the store. A key that is not found still yields a file
// holding its empty section.
std::string ExportKeyText(TRegistryStore& store, const std::string& keyPath) {
    bool rootOk = false;
    auto names = keyNamesOf(keyPath, rootOk);
    if (!rootOk) throw ERegistryException("only keys of HKEY_CURRENT_USER can be exported: " + keyPath);
    std::string out = std::string(kHeader5) + "\r\n\r\n";
    std::string section = kRootName;
    for (const auto& n : names) section += "\\" + n;
    // No names means the root: FindKey then gives 0 and the whole tree is written.
    if (auto id = store.FindKey(names)) {
        exportTree(store, *id, section, out);
    } else {
        out += "[" + section + "]\r\n\r\n";
    }
    return out;
}

void ExportRegistryKey(const std::string& fileName, const std::string& keyPath, std::shared_ptr<TRegistryStore> store) {
    // Prepends the FF FE mark that decodeFile looks for on import.
    const std::string bytes = "\xFF\xFE" + Utf8ToUtf16Bytes(ExportKeyText(*store, keyPath), false);
    try {
        SaveFileAtomically(fileName, bytes);
    } catch (const EFileError& e) {
        throw ERegistryException(e.what());
    }
}

TRegImportSummary ImportRegistryText(const std::string& bytes, TRegistryStore& store) {
    // The whole text is parsed before the store is touched, so malformed text raises ERegFileError
    // before any write.
    const auto ops = parse(decodeFile(bytes));
    TRegImportSummary summary;
    store.Transaction([&] {
        std::int64_t keyId = -1;
        // The path of the last key made, with the id of each level: a section that shares a prefix
        // with the one before (a subkey, a sibling) starts from there instead of from the root.
        std::vector<std::pair<std::string, std::int64_t>> path;
        for (const auto& op : ops) {
            switch (op.kind) {
                case Op::CreateKey: {
                    size_t common = 0;
                    while (common < path.size() && common < op.key.size() &&
                           path[common].first == TRegistryStore::FoldName(op.key[common]))
                        ++common;
                    path.resize(common);
                    // Id 0 is the root.
                    std::int64_t parent = common ? path.back().second : 0;
                    for (size_t i = common; i < op.key.size(); ++i) {
                        // CreateSubKey reuses an existing key of that name, so re-importing does
                        // not duplicate keys.
                        auto id = store.CreateSubKey(parent, op.key[i]);
                        if (!id) throw ERegistryException("cannot create a key");
                        parent = *id;
                        path.emplace_back(TRegistryStore::FoldName(op.key[i]), parent);
                    }
                    keyId = parent;
                    // Counts every section read, including keys that already existed.
                    ++summary.Keys;
                    break;
                }
                case Op::DeleteKey:
                    // A key that is not there is not an error; value lines after this section are
                    // already refused by parse.
                    if (auto id = store.FindKey(op.key)) store.DeleteKey(*id);
                    path.clear();  // ids below the deleted key are gone
                    keyId = -1;
                    ++summary.Keys;
                    break;
                case Op::SetValue:
                    // SetValue gives false for the root or for a key that no longer exists.
                    if (!store.SetValue(keyId, op.name, op.type, op.data)) throw ERegistryException("cannot write a value");
                    ++summary.Values;
                    break;
                case Op::DeleteValue:
                    // Deleting a value that is not there still counts toward the summary.
                    store.DeleteValue(keyId, op.name);
                    ++summary.Values;
                    break;
            }
        }
    });
    return summary;
}

TRegImportSummary ImportRegistryFile(const std::string& fileName, std::shared_ptr<TRegistryStore> store) {
    std::string bytes;
    try {
        bytes = ReadWholeFile(fileName);  // a FIFO or device is refused, never waited on
    } catch (const EFileError& e) {
        throw ERegistryException(e.what());
    }
    return ImportRegistryText(bytes, *store);
}

int ExportSettingsCommand(const std::string& fileName, std::ostream& out, std::ostream& err) {
    try {
        // Exports everything below the main key.
        ExportRegistryKey(fileName, std::string(kRootName) + kMainKey);
        // Written to our own standard output (/dev/stdout): the report would end up in the data.
        struct stat target {}, stdoutStat {};
        // Compares device and inode of the written file with those of descriptor 1 to tell whether
        // the file is standard output itself; if either stat fails, the message is printed.
        const bool toStdout = ::stat(fileName.c_str(), &target) == 0 && ::fstat(1, &stdoutStat) == 0 &&
                              target.st_dev == stdoutStat.st_dev && target.st_ino == stdoutStat.st_ino;
        if (!toStdout) out << "Exported the settings to " << fileName << "\n";
        return 0;
    } catch (const std::exception& e) {
        err << "penwick: " << e.what() << "\n";
        return 1;
    }
}

// Both handlers say nothing was imported; a parse error is prefixed with the file name so its line
// number can be found.
int ImportSettingsCommand(const std::string& fileName, std::ostream& out, std::ostream& err) {
    try {
        const auto summary = ImportRegistryFile(fileName);
        out << "Imported " << summary.Values << " values in " << summary.Keys << " keys from " << fileName << "\n";
        return 0;
    } catch (const ERegFileError& e) {
        err << "penwick: " << fileName << ": " << e.what() << "; nothing was imported\n";
        return 1;
    } catch (const std::exception& e) {
        err << "penwick: " << e.what() << "; nothing was imported\n";
        return 1;
    }
}

}  // namespace penwick
