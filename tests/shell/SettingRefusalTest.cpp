/*
 * Gives company names and picture paths to their checks and compares the whole refusal text, where
 * an empty result means the text is accepted.
 */
#include <gtest/gtest.h>

#include "shell/SettingRefusal.h"

namespace {

TEST(SettingRefusal, SaysWhichCharacterOrHowLong)
{
    const std::string noName = "この文字は会社名に使用できません。\n";
    const std::string noPath = "このファイル名は背景に使用できません。\n";
    // An unstorable character is quoted in the message, and a long path is told its length in
    // Shift-JIS bytes, which is what the field holds.
    const struct {
        bool company;
        std::string text, expected;
    } cases[] = {
        {true, "株式会社ミトセ電設①㈱ｱｲｳ", ""},
        {true, "ミトセ電設🙂工業", noName + "「🙂」は保存できない文字です。"},
        {true, "Müller電気", noName + "「ü」は保存できない文字です。"},
        {false, "/home/user/写真/背景.bmp", ""},
        {false, "/home/jürgen/a.bmp", noPath + "「ü」は保存できない文字です。"},
        {false, "/" + std::string(79, 'a'), ""},  // 80 bytes: the field is full
        {false, "/" + std::string(80, 'a'),
         noPath + "ファイルの場所が長すぎます（80バイトまで。今は81バイト）。短い場所のフォルダーに置いてから選んでください。"},
        {false, "/写真/" + std::string(75, 'a'),  // 6 + 75 bytes in Shift-JIS, though more in UTF-8
         noPath + "ファイルの場所が長すぎます（80バイトまで。今は81バイト）。短い場所のフォルダーに置いてから選んでください。"},
    };
    // The flag picks the check, since the two differ in the opening sentence of the refusal.
    for (const auto& c : cases)
        EXPECT_EQ(c.company ? CompanyNameRefusal(c.text) : PicturePathRefusal(c.text), c.expected) << c.text;
}

}  // namespace
