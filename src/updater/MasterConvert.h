// Conversions of the installed system's material files "zai???-3.mst" in the folders
// [DIR] MASTER + "1\" and + "21\" of its settings file: the size conversion drops byte 66 of the
// records 400400/000107 and 400400/000111 that are not yet 185 bytes long, the type conversion
// turns the type letters A and B at byte 13 into Z. Each file is rewritten through a temporary
// under a fresh name in its folder, which replaces it only once written whole; lines end in CR LF.
// The material folders are taken only below the install folder or the data folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One record line (without its line end) as each conversion writes it.
std::string_view ConvertSizeLine(std::string_view line, std::string& scratch);
std::string_view ConvertTypeLine(std::string_view line, std::string& scratch);

// The names of the material files, and whether a name matches a mask ('?' one character, '*' any
// run, ASCII letters without case).
inline constexpr const char* kMaterialFileMask = "zai??" "?-3.mst";
bool MaskMatches(std::string_view mask, std::string_view name);

// The names of the plain files of `folder` that match `mask` ('?' one character, '*' any run,
// ASCII letters without case), sorted, at most 1000.
std::vector<std::string> ListFiles(const std::filesystem::path& folder, std::string_view mask);

// Every material file of the folder; false when one cannot be opened or rewritten (that file
// keeps its content; later ones are not touched).
bool ConvertSizeFiles(const std::filesystem::path& folder);
bool ConvertTypeFiles(const std::filesystem::path& folder);

// Both material folders named by the settings file, the second only when the first succeeded.
bool ConvertMasterSizes(const std::filesystem::path& iniFile);
bool ConvertMasterTypes(const std::filesystem::path& iniFile);

// The material folder `sub` below the settings file's [DIR] MASTER (see ResolveInstalledPath):
// empty when the value names no folder of this machine (nothing is converted there), nothing
// when it has a ".." part or names one outside the install folder (the settings file's) and the
// data folder.
std::optional<std::filesystem::path> MasterFolderOf(const std::filesystem::path& iniFile, std::string_view sub);

// Why the settings file's material folders are refused (UTF-8, for the user), or empty when
// they may be converted.
std::string MasterFolderRefusal(const std::filesystem::path& iniFile);
