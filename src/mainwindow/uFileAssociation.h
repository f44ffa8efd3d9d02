#pragma once
// Opening files of one extension with this program, for the current user only, the freedesktop
// way: a desktop entry in $XDG_DATA_HOME/applications, and this program as the default of the
// extension's MIME type in $XDG_CONFIG_HOME/mimeapps.list. When no known MIME type has exactly
// "*.ext" as a glob, the type application/x-penwick-<ext> is registered in
// $XDG_DATA_HOME/mime/packages. Nothing outside the user's own folders is written.
#include <string>
#include <vector>

namespace penwick {

// The desktop entry's file name.
inline constexpr const char* kDesktopEntryName = "penwick.desktop";

// Extensions never taken over: none, programs and installers. Also refused: anything but letters,
// digits, "_", "-" and "+", so the extension is safe in a file name and a MIME type.
bool CanAssociateExtension(const std::string& extension);  // with or without the leading "."

// The first MIME type whose glob is exactly "*.<ext>" (compared without regard to case) in the
// globs2 files of `mimeFolders` (each a ".../mime" folder, searched in order); empty for none.
std::string MimeTypeOfExtension(const std::string& extension, const std::vector<std::string>& mimeFolders);

// The ".../mime" folders to search: $XDG_DATA_HOME/mime, then each of $XDG_DATA_DIRS (by default
// /usr/local/share and /usr/share).
std::vector<std::string> MimeFolders();

struct TAssociation {
    std::string MimeType;
    bool NewMimeType = false;  // a package file was written: the MIME database needs rebuilding
    std::string MimeFolder;    // $XDG_DATA_HOME/mime
    std::string DesktopEntry;  // the desktop entry's path
};

// Makes this program the user's default for the extension. `program` is the executable's path,
// `description` names the type in a new MIME package. Raises std::invalid_argument for an
// extension CanAssociateExtension refuses and EFileError when a file cannot be written.
TAssociation AssociateExtension(const std::string& extension, const std::string& program,
                                const std::string& description);

}  // namespace penwick
