/*
 * Converts file names between the file system's bytes and QString through base/uFileNameBytes. It
 * also does the process-level file work (existence, current directory, dropped URLs, absolute
 * names) on those bytes, so a name keeps its exact bytes on the way through.
 */
#include "widgets/uFileNames.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QUrl>
#include <cerrno>
#include <climits>

#include "base/uFileNameBytes.h"

namespace penwick {

QString FileNameFromBytes(const std::string& bytes) {
    const std::u16string wide = FileNameBytesToUtf16(bytes);
    return QString(reinterpret_cast<const QChar*>(wide.data()), static_cast<qsizetype>(wide.size()));
}

std::string FileNameBytes(const QString& name) {
    return Utf16ToFileNameBytes(std::u16string_view(reinterpret_cast<const char16_t*>(name.utf16()),
                                                    static_cast<std::size_t>(name.size())));
}

QString DisplayFileName(const QString& name) {
    QString shown = name;
    for (QChar& c : shown)
        if (c.isSurrogate()) c = QChar(QChar::ReplacementCharacter);
    // A well-formed pair was replaced too: build it again from the original where one stood.
    for (qsizetype i = 0; i + 1 < name.size(); ++i)
        if (name[i].isHighSurrogate() && name[i + 1].isLowSurrogate()) {
            shown[i] = name[i];
            shown[i + 1] = name[i + 1];
            // Skipping the low half keeps it from being read as the start of another pair.
            // Example: high, low, low: the pair at 0 and 1 is rebuilt, and the lone low at 2 stays
            // U+FFFD.
            ++i;
        }
    return shown;
}

bool FileExists(const QString& name) {
    struct stat st {};
    // An empty name is false without asking the file system.
    return !name.isEmpty() && ::stat(FileNameBytes(name).c_str(), &st) == 0;
}

QString CurrentDirectory() {
    std::string buf(PATH_MAX, '\0');
    // Starts at PATH_MAX and doubles the buffer on ERANGE, so a deeper path still fits. Any other
    // error falls back to Qt's own current path.
    while (!::getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE) return QDir::currentPath();
        buf.resize(buf.size() * 2);
    }
    // Cuts the buffer back to the NUL that getcwd wrote, so the padding does not become part of
    // the name.
    buf.resize(std::char_traits<char>::length(buf.c_str()));
    return FileNameFromBytes(buf);
}

bool SetCurrentDirectory(const QString& path) { return !path.isEmpty() && ::chdir(FileNameBytes(path).c_str()) == 0; }

QString FileNameFromUrl(const QUrl& url) {
    if (!url.isLocalFile()) return {};
    // The path still percent-encoded carries the exact bytes; QUrl::toLocalFile would decode them
    // as UTF-8 and lose a name that is not.
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    return FileNameFromBytes(bytes.toStdString());
}

QString AbsoluteFileName(const QString& name) {
    if (name.isEmpty()) return name;
    // Example: "../x/./y" with current directory /home/u becomes /home/x/y.
    const QString joined = name.startsWith('/') ? name : CurrentDirectory() + '/' + name;
    return QDir::cleanPath(joined);
}

}  // namespace penwick
