#pragma once
// Turning the name a user or a caller gave into the file that is opened: relative names resolved
// against a folder, "." and ".." removed, links followed.
#include <string>

namespace penwick {

// Joins a relative `name` to `currentDir` and removes "." and ".." segments. An absolute name is
// only cleaned. A name that is empty or still holds a "$[" parameter reference (none are defined)
// is returned as it is. A trailing "/" of the input stays.
std::string ResolvePath(const std::string& name, const std::string& currentDir);

// The target a shell-link file (the documented binary ".lnk" format) points to, as a path of this
// system: its relative path is taken against the link's own folder, else its local base path, with
// "\" turned into "/". Empty when the file is not a readable shell link or names no target.
std::string ResolveShortcut(const std::string& linkFile);

// The full name OpenFile works with: ResolvePath against `currentDir`, a leading "~/" expanded to
// the home folder, a ".lnk" file (any case) replaced by its target, and symbolic links followed
// when the file exists.
std::string NormaliseOpenPath(const std::string& name, const std::string& currentDir);

}  // namespace penwick
