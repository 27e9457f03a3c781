// The user password that protects the program at start-up and on the break screen. It is kept
// in the registry stand-in as an Argon2id hash text ("$argon2id$…"); a value in any other form is
// an old plain password, still accepted and replaced by the hash once it has been verified.
// Neither the password nor the stored value is ever logged or shown.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/Registry.h"

namespace UserPassword {

inline constexpr const char* kRegistryKey = Registry::kPasswordKey;
inline constexpr const char* kRegistryValue = Registry::kPasswordValue;
inline constexpr size_t kMaxStoredBytes = 256;   // values are read up to this size
inline constexpr size_t kMaxPasswordBytes = 255;  // a new password of 256 bytes is refused

// The stored value; empty when none is set or it cannot be read.
std::string ReadStored();

// True for a value in the hash form (as opposed to a plain password).
bool IsHashForm(const std::string& stored);

// Whether `entered` is the password of `stored` (hash verified, or plain compared byte for byte).
bool Matches(const std::string& stored, const std::string& entered);

// The hash text of `plain`; nothing when hashing failed (out of memory).
std::optional<std::string> Hash(const std::string& plain);

// Stores a new password (empty removes the protection). False when nothing was stored: the
// caller tells the user, and the old value stays in force.
bool StoreNew(const std::string& plain);

// After `entered` matched `stored`: a plain stored value is replaced by the hash of `entered`.
// A failure to write leaves the old value; the user is not disturbed by it.
void UpgradeLegacy(const std::string& stored, const std::string& entered);

// Length of a password as it is limited (CP932 bytes, or UTF-8 bytes for text outside CP932).
size_t PasswordBytes(const std::string& utf8);

// Work factors of the hash. The defaults are libsodium's interactive limits; tests may lower them.
void SetHashLimits(unsigned long long opsLimit, size_t memLimit);

// Asks the password through `ask` until it is given or the user cancels. `ask` shows the
// password box and calls its argument with every text entered on OK; the box closes when that
// returns true. True when no password is set or it was given; false when cancelled. A wrong
// password shows "パスワードが一致しません。".
using PasswordAsker = std::function<bool(const std::function<bool(const std::string&)>& accept)>;
bool CheckUserPassword(const PasswordAsker& ask);

}  // namespace UserPassword
