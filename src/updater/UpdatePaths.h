// Folder texts of the updater, as the user types them and the installed system's settings
// file holds them, mapped onto this machine's folders.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Names of the installed system (files, INI sections and keys) compare without ASCII case.
bool EqualsNoCase(std::string_view a, std::string_view b);

// A folder text: "/..." is a folder of this machine; "C:", "C:\APP\" a drive-letter path
// through the drive table; anything else (settings values such as "MASTER\") is relative to
// `base`. Nothing for an unknown drive or a text with a "..", empty or drive part where it
// does not belong.
std::optional<std::filesystem::path> ResolveInstalledPath(const std::string& utf8,
                                                          const std::filesystem::path& base);

// Whether a folder text has a ".." part ('/' and '\\' both separate): such a setting is refused,
// with a word, rather than followed.
bool HasDotDotPart(std::string_view utf8);

// Whether `path`, with the links on its way followed, is one of `folders` or lies below one:
// what the installed settings file names is used only inside the install and data folders.
bool LiesWithin(const std::filesystem::path& path, const std::vector<std::filesystem::path>& folders);

// A script path (CP932, relative) joined below `folder`, or nothing when it would leave it.
std::optional<std::filesystem::path> JoinScriptPath(const std::filesystem::path& folder,
                                                    const std::string& cp932);

// True when the first folder of a script sub-path names a folder of the data folder (DATA,
// MASTER, TANPATU, WORK, 図面): such records go into the data folder, not the install folder.
bool IsDataSubPath(const std::string& cp932SubPath);

// The entry of `folder` whose name equals `name` (UTF-8) without regard to ASCII case, the exact
// name first, or nothing: the installed system's files were named on a system that ignores case.
std::optional<std::filesystem::path> FindNoCase(const std::filesystem::path& folder, const std::string& name);
