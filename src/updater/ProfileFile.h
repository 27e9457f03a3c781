// Reading and writing keys of an INI settings file of the installed system, as the private
// profile functions do: "[section]" lines, "key=value" lines, section and key names matched
// without ASCII case, blanks around names and values ignored, a value in double quotes read
// without them. Texts are CP932 bytes; the file keeps its bytes and line ends, and a write
// changes only the one key's line (or adds it), through an atomic rewrite.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

// The value of `key` in `section`, or `def` when the file, the section or the key is missing;
// cut to `size` - 1 bytes at a character boundary, as a buffer of `size` bytes would hold it.
std::string GetProfileText(const std::filesystem::path& file, std::string_view section,
                           std::string_view key, std::string_view def, std::size_t size);

// Sets `key` in `section` to `value`: the key's line keeps its name as written and gets the new
// value; a missing key is added at the end of its section, a missing section at the end of the
// file (a missing file is created). False when the file cannot be read or written.
bool WriteProfileText(const std::filesystem::path& file, std::string_view section,
                      std::string_view key, std::string_view value);

// The same on a file's content, for the above and for tests.
std::string ProfileLookup(std::string_view content, std::string_view section, std::string_view key,
                          std::string_view def, std::size_t size);
std::string ProfileWithValue(std::string_view content, std::string_view section,
                             std::string_view key, std::string_view value);
