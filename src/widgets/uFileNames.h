#pragma once
// File names between the file system (bytes) and Qt (UTF-16). Every name the program opens, saves,
// lists or hands over goes through these, never through QString::toStdString or QFile's own
// conversion, which would turn a name that is not UTF-8 into another name.
#include <QString>
#include <QUrl>
#include <string>

namespace penwick {

// The file system's bytes as a QString that gives the same bytes back (see base/uFileNameBytes.h).
QString FileNameFromBytes(const std::string& bytes);
// The bytes of a name made by FileNameFromBytes (or typed: then its UTF-8).
std::string FileNameBytes(const QString& name);
// The name as shown to a person: bytes that were not UTF-8 appear as U+FFFD.
QString DisplayFileName(const QString& name);

// True when the name exists on disk (any kind of entry); checked on its bytes.
bool FileExists(const QString& name);
// The process's current directory, and changing it, on bytes.
QString CurrentDirectory();
bool SetCurrentDirectory(const QString& path);
// The local file a dropped URL names, its bytes kept; empty for other URLs.
QString FileNameFromUrl(const QUrl& url);
// The name made absolute against the current directory (string work only, "." and ".." resolved).
QString AbsoluteFileName(const QString& name);

}  // namespace penwick
