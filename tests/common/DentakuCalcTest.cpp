#include <gtest/gtest.h>

#include "common/DentakuCalc.h"

namespace {

// Keys written as the calculator's captions: 0-9 . + - * / % = C E(CE) s(±) p(＋1) m(－1)
int KeyOf(char c)
{
    switch (c) {
    case '.': return kDentakuPoint;
    case '+': return kDentakuPlus;
    case '-': return kDentakuMinus;
    case '*': return kDentakuTimes;
    case '/': return kDentakuDivide;
    case '%': return kDentakuPercent;
    case '=': return kDentakuEquals;
    case 'C': return kDentakuClear;
    case 'E': return kDentakuClearEntry;
    case 's': return kDentakuSign;
    case 'p': return kDentakuPlusOne;
    case 'm': return kDentakuMinusOne;
    default: return kDentaku0 + (c - '0');
    }
}

DentakuCalc Keys(const std::string& keys, const char* start = "")
{
    DentakuCalc c;
    c.Start(start);
    for (char k : keys) c.Press(KeyOf(k));
    return c;
}

}  // namespace

TEST(DentakuCalcTest, KeySequencesShowTheirResults)
{
    struct Case {
        const char* keys;
        const char* display;
    } cases[] = {
        {"1234567", "1,234,567"},
        {".5", "0.5"},
        {"1234.5s", "-1,234.5"},
        {"1+2=", "3"},
        {"1+2+3=", "6"},      // chained
        {"1+*2=", "2"},       // a second operator only replaces the first
        {"200+10%", "220"},
        {"200*10%", "20"},
        {"200-10%", "180"},
        {"200/8%", "2,500"},
        {"005", "5"},         // leading zeros do not pile up
        {"1000000000000000", "1,000,000,000,000,000"},
        {"1000000000000000=", "1,000,000,000,000,000"},
        {"1/3=", "0.333333333333333"},
        {"0.001*0.001=", "0.000001"},
        {"5+C2=", "2"},       // Ｃ forgets the pending plus
        {"5+3E2=", "7"},      // CE keeps it
        {"7p", "8"},
        {"1m", "0"},
        {"3-5=", "-2"},
        {"3-5=7", "7"},       // a new number starts positive
        {"1.2.3", "1.23"},    // one point only
    };
    for (const auto& c : cases) {
        const DentakuCalc calc = Keys(c.keys);
        EXPECT_EQ(calc.ErrorState(), DentakuCalc::kNoError) << c.keys;
        EXPECT_EQ(calc.DisplayText(), c.display) << c.keys;
    }
}

TEST(DentakuCalcTest, TwentyCharactersAtMostAndOverflowAndDivisionByZeroAreShown)
{
    const DentakuCalc digits = Keys("123456789012345678901");
    EXPECT_EQ(digits.Entry(), "12345678901234567890");  // the 21st digit is not taken

    DentakuCalc big = Keys("9999999999*9999999999=");
    EXPECT_EQ(big.ErrorState(), DentakuCalc::kOverflow);
    EXPECT_EQ(big.ErrorText(), "桁溢れ");

    DentakuCalc zero = Keys("5/0=");
    EXPECT_EQ(zero.ErrorState(), DentakuCalc::kDivideByZero);
    EXPECT_EQ(zero.ErrorText(), "ゼロ除算");
    EXPECT_FALSE(zero.Press(kDentakuSet));  // "設定" does nothing while the error shows
    zero.Press(kDentaku0 + 7);                  // nor do digits
    EXPECT_EQ(zero.ErrorState(), DentakuCalc::kDivideByZero);
    zero.Press(kDentakuPlusOne);            // ±1 leave the error shown
    EXPECT_EQ(zero.ErrorState(), DentakuCalc::kDivideByZero);
    zero.Press(kDentakuClearEntry);
    EXPECT_EQ(zero.ErrorState(), DentakuCalc::kNoError);
    EXPECT_EQ(zero.DisplayText(), "0");
}

TEST(DentakuCalcTest, StartsFromTheCellTextAndHandsBackTheDisplayWithoutCommas)
{
    DentakuCalc c;
    c.Start("12,345");
    EXPECT_DOUBLE_EQ(c.Value(), 12345);
    EXPECT_EQ(c.DisplayText(), "12,345");
    c.Press(kDentakuPlus);
    c.Press(kDentaku0 + 5);
    c.Press(kDentakuEquals);
    EXPECT_TRUE(c.Press(kDentakuSet));
    EXPECT_EQ(c.ResultText(), "12350");

    // A negative cell value: its sign is shown once and "±" turns it positive.
    struct Case {
        const char* keys;
        const char* display;
        double value;
    } negatives[] = {{"", "-1,234", -1234}, {"s", "1,234", 1234}, {"ss", "-1,234", -1234}, {"p", "-1,233", -1233}};
    for (const auto& n : negatives) {
        const DentakuCalc d = Keys(n.keys, "-1,234");
        EXPECT_EQ(d.DisplayText(), n.display) << n.keys;
        EXPECT_DOUBLE_EQ(d.Value(), n.value) << n.keys;
    }

    // Full-width digits and signs of the input method count as their ASCII forms.
    const DentakuCalc wide = Keys("p", "－１，２３４．５");
    EXPECT_DOUBLE_EQ(wide.Value(), -1233.5);
    EXPECT_EQ(wide.DisplayText(), "-1,233.5");

    c.Start("");
    EXPECT_EQ(c.DisplayText(), "0");
    c.Press(kDentaku0 + 7);  // the first digit replaces the starting text
    EXPECT_EQ(c.DisplayText(), "7");
}
