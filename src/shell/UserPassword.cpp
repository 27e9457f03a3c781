/*
 * Checks entered text against the one stored registry value and moves plain values over to hashes.
 * CheckUserPassword reads that value once and gives the asker a callback, in which Matches decides
 * before UpgradeLegacy may write. The cost limits for new hashes are shared by the whole process.
 */
#include "shell/UserPassword.h"

#include <sodium.h>

#include "common/MessageService.h"
#include "platform/Cp932.h"
#include "platform/Registry.h"

namespace UserPassword {

namespace {

unsigned long long g_opsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
size_t g_memLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

bool SodiumReady()
{
    // Initialised once, on first use, and the outcome is kept. A repeated sodium_init returns 1,
    // hence the test for not negative.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

bool Write(const std::string& value)
{
    return Registry::SetValue(kRegistryKey, kRegistryValue, value);
}

}  // namespace

std::string ReadStored()
{
    std::optional<std::string> v = Registry::GetValue(kRegistryKey, kRegistryValue);
    if (!v) return {};
    if (v->size() > kMaxStoredBytes) v->resize(kMaxStoredBytes);
    return *v;
}

// Searching backwards from position 0 can match only at the start, which makes this a prefix test.
bool IsHashForm(const std::string& stored) { return stored.rfind("$argon2id$", 0) == 0; }

bool Matches(const std::string& stored, const std::string& entered)
{
    if (IsHashForm(stored)) {
        if (!SodiumReady()) return false;
        // Salt and cost limits come from the stored text, so hashes made under other limits still
        // verify.
        return crypto_pwhash_str_verify(stored.c_str(), entered.data(), entered.size()) == 0;
    }
    return stored == entered;
}

std::optional<std::string> Hash(const std::string& plain)
{
    if (!SodiumReady()) return std::nullopt;
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, plain.data(), plain.size(), g_opsLimit, g_memLimit,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return std::nullopt;
    std::string text(out);
    sodium_memzero(out, sizeof out);
    return text;
}

bool StoreNew(const std::string& plain)
{
    // Stored as an empty value, not as a hash of nothing, because CheckUserPassword takes empty to
    // mean no password.
    if (plain.empty()) return Write(std::string());
    const std::optional<std::string> hash = Hash(plain);
    return hash && Write(*hash);
}

void UpgradeLegacy(const std::string& stored, const std::string& entered)
{
    // `entered` is hashed without being compared here, so call this only after Matches returned
    // true.
    if (stored.empty() || IsHashForm(stored)) return;
    if (const std::optional<std::string> hash = Hash(entered)) Write(*hash);
}

size_t PasswordBytes(const std::string& utf8)
{
    // "あ" counts as 2 bytes in CP932, where UTF-8 would need 3.
    if (const std::optional<std::string> sjis = Utf8ToCp932(utf8)) return sjis->size();
    return utf8.size();
}

void SetHashLimits(unsigned long long opsLimit, size_t memLimit)
{
    g_opsLimit = opsLimit;
    g_memLimit = memLimit;
}

bool CheckUserPassword(const PasswordAsker& ask)
{
    const std::string stored = ReadStored();
    if (stored.empty()) return true;
    // The callback refers to locals of this function, so `ask` must not keep it after returning.
    return ask([&](const std::string& entered) {
        if (Matches(stored, entered)) {
            UpgradeLegacy(stored, entered);
            return true;
        }
        ShowMessage("パスワードが一致しません。", kProductCaption, MsgIcon::None, MsgButtons::Ok);
        return false;
    });
}

}  // namespace UserPassword
