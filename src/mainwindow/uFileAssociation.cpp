/*
 * Registers this program as the current user's handler for one file extension by writing
 * freedesktop files. AssociateExtension checks the extension with CanAssociateExtension and looks
 * for an existing MIME type through MimeTypeOfExtension over MimeFolders. When none is found, it
 * writes a MIME package. It then rewrites the desktop entry and finally the two mimeapps.list
 * sections. The local helpers normalise extensions, resolve XDG folders with a $HOME fallback, and
 * merge semicolon lists and INI keys so that earlier associations are kept.
 */
#include "mainwindow/uFileAssociation.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "base/uFileIO.h"
#include "base/uIniFile.h"
#include "base/uPaths.h"
#include "base/uTextRewrite.h"

namespace fs = std::filesystem;

namespace penwick {

namespace {

// Strips one leading dot and lowers ASCII letters: ".TXT" becomes "txt", while "..md" keeps one
// dot.
std::string bare(std::string ext) {
    if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// The variable's value when it is set and non-empty; otherwise $HOME followed by the fallback, or
// the fallback alone when HOME is unset.
std::string home(const char* variable, const char* fallback) {
    const char* v = std::getenv(variable);
    if (v && *v) return v;
    const char* h = std::getenv("HOME");
    return std::string(h ? h : "") + fallback;
}

// Escapes the characters that would break the package's element text and its double-quoted
// attributes.
std::string xmlEscaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// A list value of a desktop entry or mimeapps.list ("a;b;") with `item` added once.
std::string withItem(const std::string& list, const std::string& item) {
    std::stringstream in(list);
    std::string part, out;
    bool present = false;
    // Empty parts are dropped and a ";" always ends the result: "a;;b" with item "c" gives
    // "a;b;c;", and with item "a" gives "a;b;".
    while (std::getline(in, part, ';')) {
        if (part.empty()) continue;
        present = present || part == item;
        out += part + ";";
    }
    return present ? out : out + item + ";";
}

// Sets one key of an INI section while keeping the section's other keys and their order. Every key
// that SameTextAscii matches takes the value, and an absent key is appended. The whole section is
// then written back.
void setIniValue(const std::string& file, const std::string& section, const std::string& key,
                 const std::string& value) {
    TIniValues values = ReadIniSection(file, section);
    bool found = false;
    for (auto& [k, v] : values)
        if (SameTextAscii(k, key)) {
            v = value;
            found = true;
        }
    if (!found) values.emplace_back(key, value);
    WriteIniSection(file, section, values);
}

}  // namespace

bool CanAssociateExtension(const std::string& extension) {
    const std::string ext = bare(extension);
    if (ext.empty()) return false;
    // Checked after bare, so ".EXE" is refused as well.
    for (const char* refused : {"msi", "exe", "com", "cmd", "bat"})
        if (ext == refused) return false;
    // Example: "c++" passes, while "tar.gz" fails on the dot.
    for (char c : ext)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '+') return false;
    return true;
}

std::string MimeTypeOfExtension(const std::string& extension, const std::vector<std::string>& mimeFolders) {
    const std::string glob = "*." + bare(extension);
    for (const std::string& folder : mimeFolders) {
        std::string text;
        try {
            const std::string file = WithTrailingSeparator(folder) + "globs2";
            std::error_code ec;
            // A folder without globs2, or one whose check fails, is skipped, as is a file that
            // fails to read.
            if (!fs::exists(file, ec)) continue;
            text = ReadWholeFile(file);
        } catch (const EFileError&) {
            continue;
        }
        std::stringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            // weight:type:glob[:flags]
            const size_t a = line.find(':'), b = a == std::string::npos ? a : line.find(':', a + 1);
            if (b == std::string::npos) continue;
            // c is npos when no flags follow, so the pattern then runs to the line's end.
            const size_t c = line.find(':', b + 1);
            std::string pattern = line.substr(b + 1, c == std::string::npos ? std::string::npos : c - b - 1);
            if (!pattern.empty() && pattern.back() == '\r') pattern.pop_back();
            // Example: "50:text/x-csrc:*.c" gives a = 2 and b = 14, the pattern "*.c" and the type
            // substr(3, 11) = "text/x-csrc". A trailing CR from a CR LF file has already been
            // dropped.
            if (SameTextAscii(pattern, glob)) return line.substr(a + 1, b - a - 1);
        }
    }
    // No folder had the exact glob; AssociateExtension then registers its own type.
    return {};
}

std::vector<std::string> MimeFolders() {
    // The user's own folder comes first, so a user-level glob wins over system ones.
    std::vector<std::string> folders{home("XDG_DATA_HOME", "/.local/share") + "/mime"};
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::stringstream in(dirs && *dirs ? dirs : "/usr/local/share:/usr/share");
    std::string dir;
    // Empty entries, as in "a::b", are skipped.
    while (std::getline(in, dir, ':'))
        if (!dir.empty()) folders.push_back(WithTrailingSeparator(dir) + "mime");
    return folders;
}

TAssociation AssociateExtension(const std::string& extension, const std::string& program,
                                const std::string& description) {
    if (!CanAssociateExtension(extension)) throw std::invalid_argument("cannot associate \"" + extension + "\"");
    const std::string ext = bare(extension);
    const std::string dataHome = home("XDG_DATA_HOME", "/.local/share");
    const std::string configHome = home("XDG_CONFIG_HOME", "/.config");
    TAssociation result;
    result.MimeFolder = dataHome + "/mime";
    result.MimeType = MimeTypeOfExtension(ext, MimeFolders());
    if (result.MimeType.empty()) {
        // The package is written only for this new type; NewMimeType tells the caller that the
        // MIME database needs rebuilding before the glob is known.
        result.MimeType = "application/x-penwick-" + ext;
        result.NewMimeType = true;
        const std::string packages = result.MimeFolder + "/packages";
        if (!EnsureFolder(packages)) throw EFileError("create", packages, "no access");
        SaveFileAtomically(packages + "/penwick-" + ext + ".xml",
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                           "  <mime-type type=\"" + result.MimeType + "\">\n"
                           "    <comment>" + xmlEscaped(description.empty() ? "." + ext + " file" : description) +
                           "</comment>\n"
                           "    <glob pattern=\"*." + ext + "\"/>\n"
                           "  </mime-type>\n"
                           "</mime-info>\n");
    }

    const std::string applications = dataHome + "/applications";
    if (!EnsureFolder(applications)) throw EFileError("create", applications, "no access");
    result.DesktopEntry = applications + "/" + kDesktopEntryName;
    // The old entry's MimeType list is read before the section is rewritten, so types associated
    // earlier stay listed while every other key is replaced.
    const TIniValues old = ReadIniSection(result.DesktopEntry, "Desktop Entry");
    // Exec quoting: the path in double quotes, with ", `, $ and \ escaped, as desktop entries require.
    std::string quoted = "\"";
    // Example: /opt/a$b becomes "/opt/a\$b"; the " %F" added below passes the opened files' paths.
    for (char c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += "\"";
    WriteIniSection(result.DesktopEntry, "Desktop Entry",
                    {{"Type", "Application"},
                     {"Name", "Penwick"},
                     {"GenericName", "Text Editor"},
                     {"Exec", quoted + " %F"},
                     {"Icon", "accessories-text-editor"},
                     {"Terminal", "false"},
                     {"Categories", "Utility;TextEditor;"},
                     {"MimeType", withItem(IniValue(old, "MimeType"), result.MimeType)}});

    const std::string mimeApps = configHome + "/mimeapps.list";
    // configHome must exist before mimeapps.list can be written into it.
    if (!EnsureFolder(configHome)) throw EFileError("create", configHome, "no access");
    // Default Applications maps the type to this entry, replacing any earlier default; Added
    // Associations keeps its existing list for the type and adds this entry once.
    setIniValue(mimeApps, "Default Applications", result.MimeType, kDesktopEntryName);
    setIniValue(mimeApps, "Added Associations", result.MimeType,
                withItem(IniValue(ReadIniSection(mimeApps, "Added Associations"), result.MimeType), kDesktopEntryName));
    return result;
}

}  // namespace penwick
