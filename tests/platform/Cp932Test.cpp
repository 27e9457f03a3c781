#include <gtest/gtest.h>

#include <cstring>

#include "platform/Cp932.h"
#include "support/TestEnv.h"

TEST(Cp932Test, LeadBytes)
{
    for (int c : {0x81, 0x9F, 0xE0, 0xFC}) EXPECT_TRUE(IsSjisLeadByte(static_cast<unsigned char>(c))) << c;
    for (int c : {0x00, 0x40, 0x7F, 0x80, 0xA0, 0xA1, 0xDF, 0xFD, 0xFF})
        EXPECT_FALSE(IsSjisLeadByte(static_cast<unsigned char>(c))) << c;
}

TEST(Cp932Test, DecodesAndEncodesTheCodePage)
{
    struct Case {
        const char* hex;
        const char* utf8;
    } cases[] = {
        {"8c a9 90 cf", "見積"},
        {"b1 b2 b3", "ｱｲｳ"},                  // half-width katakana
        {"5c 31 2c 32 33 34", "\\1,234"},      // 0x5C stays a backslash in text
        {"87 40 87 82 fa 40", "①№ⅰ"},          // NEC and IBM extensions
        {"81 7c", "－"},                        // the code page's own mapping of the minus
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cp932ToUtf8(HexToBytes(c.hex)), c.utf8) << c.hex;
        auto back = Utf8ToCp932(c.utf8);
        ASSERT_TRUE(back) << c.utf8;
        EXPECT_EQ(BytesToHex(*back), c.hex) << c.utf8;
    }
}

TEST(Cp932Test, InvalidBytesBecomeReplacementCharacters)
{
    struct Case {
        const char* hex;
        const char* utf8;
    } cases[] = {
        {"41 80 42", "A\uFFFDB"},
        {"41 ff 42", "A\uFFFDB"},
        {"8c", "\uFFFD"},                    // a lead byte at the end
        {"8c 0a 41", "\uFFFD\nA"},           // a lead byte whose next byte cannot trail: one bad byte
        {"85 40 41", "\uFFFDA"},             // a well-formed but unassigned pair counts once
        {"8c a9 a0 90 cf", "見\uFFFD積"},
    };
    for (const auto& c : cases) EXPECT_EQ(Cp932ToUtf8(HexToBytes(c.hex)), c.utf8) << c.hex;
}

TEST(Cp932Test, EncodeErrorsAreReported)
{
    std::size_t bad = 99;
    EXPECT_FALSE(Utf8ToCp932("見積😀x", &bad));
    EXPECT_EQ(bad, 6u);  // the byte offset of the emoji
    bad = 99;
    EXPECT_FALSE(Utf8ToCp932("ab\xC3", &bad));  // cut UTF-8
    EXPECT_EQ(bad, 2u);
    EXPECT_FALSE(Utf8ToCp932("\xFF"));
}

TEST(Cp932Test, FixedFieldsCutAtCharacterBoundaries)
{
    const std::string text = *Utf8ToCp932("AB見積");  // 41 42 8c a9 90 cf
    struct Case {
        std::size_t size;
        const char* hex;
    } cases[] = {
        {7, "41 42 8c a9 90 cf 00"},
        {6, "41 42 8c a9 00 00"},     // the second kanji would lose its NUL
        {5, "41 42 8c a9 00"},
        {4, "41 42 00 00"},           // never half a character
        {3, "41 42 00"},
        {1, "00"},
    };
    for (const auto& c : cases) {
        char field[8];
        std::memset(field, 'x', sizeof field);
        CopySjisField(field, c.size, text);
        EXPECT_EQ(BytesToHex(std::string_view(field, c.size)), c.hex) << c.size;
        EXPECT_EQ(field[c.size], 'x');  // nothing written past the field
    }
    char arr[4];
    CopySjisField(arr, std::string_view("ab\0cd", 5));  // the source ends at its NUL
    EXPECT_EQ(BytesToHex(std::string_view(arr, 4)), "61 62 00 00");

    EXPECT_EQ(SjisFitLength(text, 3), 2u);
    EXPECT_EQ(SjisFitLength(text, 100), 6u);
    EXPECT_EQ(SjisFitLength(HexToBytes("41 8c"), 2), 1u);  // a lone lead byte at the end
}

TEST(Cp932Test, FieldsFromOutsideAreBounded)
{
    // No NUL inside: the read stops at the field's end.
    char field[4] = {'A', 'B', 'C', 'D'};
    EXPECT_EQ(SjisFieldText(field), "ABCD");
    std::string withNul = HexToBytes("41 00 42 43");
    EXPECT_EQ(SjisFieldText(withNul.data(), withNul.size()), "A");

    // Terminating puts a NUL in the last byte and drops a lead byte left without its trail.
    std::string t = HexToBytes("41 8c a9 8c 42");
    TerminateSjisField(t.data(), t.size());
    EXPECT_EQ(BytesToHex(t), "41 8c a9 00 00");
    t = HexToBytes("41 42 8c a9");
    TerminateSjisField(t.data(), t.size());
    EXPECT_EQ(BytesToHex(t), "41 42 00 00");
    t = HexToBytes("41 00 8c 8c");
    TerminateSjisField(t.data(), t.size());
    EXPECT_EQ(BytesToHex(t), "41 00 8c 00");
}

TEST(Cp932Test, SearchesMatchAtCharacterBoundariesOnly)
{
    // 表 is 95 5c: its trail byte is a backslash and must not match one.
    const std::string hay = *Utf8ToCp932("表\\表");
    EXPECT_EQ(SjisFind(hay, "\\"), 2u);
    // ソ is 83 5c; "\\" alone inside it does not match, "ソ" does.
    const std::string so = *Utf8ToCp932("ソA");
    EXPECT_EQ(SjisFind(so, "\\"), std::string_view::npos);
    EXPECT_EQ(SjisFind(so, "A"), 2u);
    EXPECT_EQ(SjisFind(so, *Utf8ToCp932("ソ")), 0u);
    EXPECT_EQ(SjisFind(so, ""), 0u);
    EXPECT_EQ(SjisFind("", "A"), std::string_view::npos);
}

TEST(Cp932Test, ByteCountsWithoutConvertingMatchTheEncoder)
{
    // The counts decide what a cell or an edit accepts; they must agree with what is stored.
    for (const char* text : {"電気abｱ", "¥1,234", "‾x", "ｹｰﾌﾞﾙ①", "－〜", "",
                             "a\xF3\xA0\x80\x81" "b\xF3\xA0\x81\xBF"}) {  // tag marks: no byte
        auto bytes = Utf8ToCp932(text);
        ASSERT_TRUE(bytes) << text;
        EXPECT_EQ(Cp932Length(text), bytes->size()) << text;
        EXPECT_EQ(Utf8FitCp932(text, bytes->size()), std::string_view(text).size()) << text;
    }
    // A field of 4 bytes takes "¥123" whole, and cuts "¥1234" before the last digit.
    EXPECT_EQ(Utf8FitCp932("¥1234", 4), std::string_view("¥123").size());
}

TEST(Cp932Test, AsciiIsTheSameBytesBothWaysAloneAndBesideOtherText)
{
    std::string ascii;
    for (int c = 0; c < 0x80; ++c) ascii.push_back(static_cast<char>(c));
    EXPECT_EQ(Cp932ToUtf8(ascii), ascii);
    auto back = Utf8ToCp932(ascii);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, ascii);
    // One character past 0x7F anywhere makes the whole text go through the code page.
    EXPECT_EQ(Cp932ToUtf8(ascii + HexToBytes("8c a9")), ascii + "見");
    EXPECT_EQ(Cp932ToUtf8(HexToBytes("b1") + "2026.05.01"), "ｱ2026.05.01");
    EXPECT_EQ(BytesToHex(Utf8ToCp932("1,234円").value()), "31 2c 32 33 34 89 7e");
}
