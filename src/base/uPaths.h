#pragma once
#include <string>

namespace penwick {

// Where the program keeps its files. Every function reads the environment when called, so a test
// that points XDG_CONFIG_HOME / XDG_DATA_HOME / XDG_STATE_HOME at a temporary folder never touches the real profile.

// $XDG_CONFIG_HOME (or ~/.config) + "/vantrell/penwick3/", with a trailing "/".
std::string ConfigFolder();
// The settings database inside ConfigFolder().
std::string RegistryFilePath();
// $XDG_DATA_HOME (or ~/.local/share) + "/vantrell/penwick3/", with a trailing "/": the data folder
// used when the `location` setting is empty.
std::string DefaultDataFolder();
// $XDG_STATE_HOME (or ~/.local/state) + "/vantrell/penwick3/", with a trailing "/": what the program
// keeps between runs that is neither a setting nor data the user edits.
std::string StateFolder();
// StateFolder() + "recovery/": snapshots of unsaved pages, one sub-folder per running copy.
std::string RecoveryFolder();
// The folder of the running executable, with a trailing "/".
std::string ExecutableFolder();
// The folder holding the files shipped in data/ (the source tree's data/ for a build tree, or the
// installed share folder); empty when none is found.
std::string ShippedDataFolder();
// Adds a trailing "/" unless the text already ends with one.
std::string WithTrailingSeparator(const std::string& path);
// Creates the folder and its parents; true when it exists afterwards.
bool EnsureFolder(const std::string& path);
// Copies every shipped file that the data folder lacks into it, keeping the sub-folders; files the
// user already has are never overwritten. Errors on single files are skipped.
void SeedDataFolder(const std::string& dataFolder, const std::string& shippedFolder = ShippedDataFolder());

}  // namespace penwick
