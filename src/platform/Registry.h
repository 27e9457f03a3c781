// The program's small key/value store, standing in for the system registry: the user password,
// the programs that open pictures, documents and drawings. Keys are backslash paths including
// the hive ("HKEY_CLASSES_ROOT\Hobarumitse\PassWord"); each key holds string values by name, the
// empty name being the key's default value. Keys and names match without regard to ASCII case,
// as the registry's do. Values are UTF-8 text.
//
// The store is one file, `registry` in $XDG_CONFIG_HOME/hobarumitse/ (else
// ~/.config/hobarumitse/), readable by the user alone (0600). Every change rewrites it whole
// through a temporary file; a damaged or unreadable file reads as an empty store.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Registry {

// Keys of the program's own entries.
inline constexpr const char* kPasswordKey = "HKEY_CLASSES_ROOT\\Hobarumitse\\PassWord";
inline constexpr const char* kPasswordValue = "PassWord";

std::filesystem::path FilePath();

// The value, or nothing when the key or the value is missing.
std::optional<std::string> GetValue(std::string_view key, std::string_view name);
// Creates the key (and its parents) when missing and stores the value. False when the store
// cannot be written.
bool SetValue(std::string_view key, std::string_view name, std::string_view value);
// True when the value is gone afterwards (also when it was never there); false when the store
// cannot be written.
bool DeleteValue(std::string_view key, std::string_view name);
// Creates the key when missing. False when the store cannot be written.
bool CreateKey(std::string_view key);
// Removes the key with its values and every key below it.
bool DeleteKey(std::string_view key);
bool KeyExists(std::string_view key);

}  // namespace Registry
