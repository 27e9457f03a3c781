// Conversions of the installed system's material files "zai???-3.mst" in the folders
// [DIR] MASTER + "1\" and + "21\" of its settings file: the size conversion drops byte 66 of the
// records 400400/000107 and 400400/000111 that are not yet 185 bytes long, the type conversion
// turns the type letters A and B at byte 13 into Z. Each file is rewritten through "temp.mst"
// in its folder, which replaces it only once written whole; lines end in CR LF.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// One record line (without its line end) as each conversion writes it.
std::string_view ConvertSizeLine(std::string_view line, std::string& scratch);
std::string_view ConvertTypeLine(std::string_view line, std::string& scratch);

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

// The material folder root of the settings file's [DIR] MASTER (see ResolveInstalledPath).
std::filesystem::path MasterFolderOf(const std::filesystem::path& iniFile, std::string_view sub);
