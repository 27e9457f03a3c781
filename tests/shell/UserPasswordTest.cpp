/*
 * Exercises the password check against the registry value it reads and rewrites. A scripted asker
 * stands in for the dialog and feeds entries to the accept callback, so the tests see the result,
 * the mismatch messages and what is stored afterwards.
 */
#include <gtest/gtest.h>
#include <sodium.h>

#include "platform/Registry.h"
#include "shell/UserPassword.h"
#include "support/TestEnv.h"

namespace {

using namespace UserPassword;

class UserPasswordTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // Argon2 is slow by design; the minimum limits keep the many hashes here quick. TearDown
        // puts the interactive limits back, as the setting is not held by the fixture.
        SetHashLimits(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
    }
    void TearDown() override
    {
        SetHashLimits(crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE);
        DataFolderTest::TearDown();
    }
    // A missing value and an empty one both read as "" here.
    static std::string Stored() { return Registry::GetValue(kRegistryKey, kRegistryValue).value_or(""); }

    // A scripted password box: offers each text in turn, then cancels.
    PasswordAsker Script(std::vector<std::string> entries, int* shown = nullptr)
    {
        // Entries are captured by value, but shown is a raw pointer and must outlive the asker. It
        // counts openings of the box, not tries: three entries in one call add 1.
        return [entries, shown](const std::function<bool(const std::string&)>& accept) {
            if (shown) ++*shown;
            for (const std::string& e : entries)
                if (accept(e)) return true;
            return false;
        };
    }
};

TEST_F(UserPasswordTest, NoPasswordAsksNothing)
{
    int shown = 0;
    // An empty script returns false when called, so true here means the asker was not consulted.
    EXPECT_TRUE(CheckUserPassword(Script({}, &shown)));
    EXPECT_EQ(shown, 0);
    ASSERT_TRUE(Registry::SetValue(kRegistryKey, kRegistryValue, ""));
    EXPECT_TRUE(CheckUserPassword(Script({}, &shown)));
    EXPECT_EQ(shown, 0);
}

TEST_F(UserPasswordTest, StoredAsHashAndAskedUntilRightOrCancelled)
{
    ASSERT_TRUE(StoreNew("秘密pass"));
    const std::string stored = Stored();
    EXPECT_TRUE(IsHashForm(stored));
    EXPECT_EQ(stored.find("秘密pass"), std::string::npos);

    // Wrong, wrong (case matters), then right: two mismatch messages, confirmed.
    EXPECT_TRUE(CheckUserPassword(Script({"x", "秘密PASS", "秘密pass"})));
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages()[0].text, "パスワードが一致しません。");
    EXPECT_EQ(messages.Messages()[0].caption, "ミトセ");
    EXPECT_EQ(messages.Messages()[0].buttons, MsgButtons::Ok);
    for (const MessageRequest& m : messages.Messages())
        EXPECT_EQ(m.text.find("秘密"), std::string::npos);  // never shown

    // Cancelled after a wrong try: not confirmed.
    EXPECT_FALSE(CheckUserPassword(Script({"nope"})));
    // Each hash gets a fresh random salt, so an equal string shows that nothing was hashed again.
    EXPECT_EQ(Stored(), stored);  // a verified hash is left as it is
}

TEST_F(UserPasswordTest, LegacyPlainValueAcceptedAndReplacedAtOnce)
{
    ASSERT_TRUE(Registry::SetValue(kRegistryKey, kRegistryValue, "plain123"));
    EXPECT_FALSE(IsHashForm(Stored()));
    // A prefix of the stored text must not match; the longer "plain1234" below checks the other
    // direction against the hash.
    EXPECT_FALSE(CheckUserPassword(Script({"plain12"})));
    EXPECT_EQ(Stored(), "plain123");  // not verified: untouched

    EXPECT_TRUE(CheckUserPassword(Script({"plain123"})));
    const std::string now = Stored();
    EXPECT_TRUE(IsHashForm(now));
    EXPECT_TRUE(Matches(now, "plain123"));
    EXPECT_FALSE(Matches(now, "plain1234"));
}

TEST_F(UserPasswordTest, EmptyNewPasswordRemovesProtection)
{
    ASSERT_TRUE(StoreNew("abc"));
    ASSERT_TRUE(StoreNew(""));
    EXPECT_EQ(Stored(), "");
    int shown = 0;
    EXPECT_TRUE(CheckUserPassword(Script({}, &shown)));
    EXPECT_EQ(shown, 0);
}

TEST_F(UserPasswordTest, HashFormIsToldApartFromPlainValues)
{
    EXPECT_TRUE(IsHashForm(*Hash("a")));
    EXPECT_FALSE(IsHashForm("argon2id"));
    EXPECT_FALSE(IsHashForm("$argon2i$v=19$m=4096"));
    // A plain value that merely looks like a hash prefix is compared as a hash, and fails.
    EXPECT_FALSE(Matches("$argon2id$garbage", "$argon2id$garbage"));
    // Three kana take 9 bytes in UTF-8 but 2 each in CP932, hence 6.
    EXPECT_EQ(PasswordBytes("あいう"), 6u);  // CP932 bytes
}

}  // namespace
