/*
 * Keeps a running calculation in two forms: entry_, the unsigned text typed or computed, and
 * value_, the number the arithmetic uses, with the sign apart in negative_. Press sends digits and
 * the point to Digit and the four operators to Operator, and handles the other keys itself. An
 * operator stores the left side in operand_ and waits in pending_ until a later key works it out,
 * so keys act from left to right without precedence: 2 + 3 × 4 = gives 20. ShowResult then turns
 * value_ back into text.
 */
#include "common/DentakuCalc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/NumberText.h"

namespace {

bool IsDigitOrPoint(int key) { return key >= kDentaku0 && key <= kDentakuPoint; }
bool IsOperator(int key) { return key >= kDentakuPlus && key <= kDentakuDivide; }

// The first n characters of UTF-8 text.
std::string FirstChars(std::string_view s, std::size_t n)
{
    std::size_t i = 0, count = 0;
    while (i < s.size() && count < n) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the character's length; a stray byte counts as one character, so the
        // loop moves on whatever the text holds.
        i += c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
        ++count;
    }
    return std::string(s.substr(0, std::min(i, s.size())));
}

}  // namespace

// entryLength_ stays 0 even with a text, so the first digit typed replaces the cell's number,
// while an operator takes it as the left side. "-1,234" leaves entry_ "1234", negative_ set and
// value_ -1234.
void DentakuCalc::Start(std::string_view startText)
{
    value_ = operand_ = 0;
    display_ = entry_ = "0";
    entryLength_ = 0;
    negative_ = false;
    lastKey_ = 0;
    pending_ = kNone;
    error_ = kNoError;
    result_.clear();
    if (startText.empty()) return;
    display_ = FirstChars(startText, 40);
    std::string noCommas;
    for (char c : NarrowNumberText(startText))
        if (c != ',') noCommas += c;
    // A negative cell value keeps its sign in the flag, not in the entry, so that "±" and the
    // display built from the entry do not show it twice.
    if (!noCommas.empty() && noCommas[0] == '-') {
        negative_ = true;
        noCommas.erase(0, 1);
    }
    entry_ = FirstChars(noCommas, 20);
    EntryToValue();
}

std::string DentakuCalc::ErrorText() const
{
    if (error_ == kOverflow) return "桁溢れ";
    if (error_ == kDivideByZero) return "ゼロ除算";
    return {};
}

std::string DentakuCalc::OperatorText() const
{
    switch (pending_) {
    case kPlus: return "＋";
    case kMinus: return "－";
    case kTimes: return "×";
    case kDivide: return "÷";
    default: return " ";
    }
}

void DentakuCalc::EntryToValue()
{
    value_ = ReadCNumber(entry_);
    if (negative_) value_ = -value_;
}

void DentakuCalc::RebuildDisplay()
{
    if (entry_.size() >= 21) {
        error_ = kOverflow;
        return;
    }
    display_ = (negative_ ? "-" : "") + GroupThousands(entry_);
}

void DentakuCalc::Digit(int key)
{
    if (error_ != kNoError) return;
    if (entryLength_ < 20) {
        // A new number starts positive even after a negative result. "0", "±", "5" still gives -5,
        // because the sign key leaves lastKey_ at the digit.
        if (entryLength_ == 0 && !IsDigitOrPoint(lastKey_)) negative_ = false;
        if (key == kDentaku0) {
            if (entryLength_ == 0) {
                entry_ = "0";  // leading zeros do not pile up
            } else {
                entry_ += '0';
                ++entryLength_;
            }
        } else if (key == kDentakuPoint) {
            if (entryLength_ == 0) {
                entry_ = "0.";
                entryLength_ = 2;
            } else if (entry_.find('.') == std::string::npos) {
                entry_ += '.';
                ++entryLength_;
            }
        } else {
            const char d = static_cast<char>('0' + (key - kDentaku0));
            if (entryLength_ == 0) entry_ = std::string(1, d);
            else entry_ += d;
            ++entryLength_;
        }
        RebuildDisplay();
        EntryToValue();
    }
    lastKey_ = key;
}

// operand_ is the left side, value_ the right side and then the result; a zero divisor leaves
// value_ as it was. pending_ stays set until ShowResult clears it, so ShowResult has to come
// second.
void DentakuCalc::ApplyPending()
{
    if (pending_ == kNone) return;
    error_ = kNoError;
    switch (pending_) {
    case kPlus: value_ = operand_ + value_; break;
    case kMinus: value_ = operand_ - value_; break;
    case kTimes: value_ = operand_ * value_; break;
    case kDivide:
        if (value_ == 0) error_ = kDivideByZero;
        else value_ = operand_ / value_;
        break;
    default: break;
    }
}

// Only the text is rounded; value_ keeps its full precision for the next step. While an error
// stands the text is left alone, but the pending operator is dropped all the same.
void DentakuCalc::ShowResult()
{
    if (error_ == kNoError) {
        // 15 significant digits and the position of the decimal point.
        char buf[64];
        // 1234.5 prints as 1.23450000000000e+03: the digits shrink to "12345", point is 4 and
        // entry_ becomes "1234.5". For 0.05 point is -1, which puts one zero between "0." and "5".
        std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value_));
        std::string digits;
        const char* p = buf;
        for (; *p && *p != 'e'; ++p)
            if (*p >= '0' && *p <= '9') digits += *p;
        const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
        const int point = exponent + 1;
        while (!digits.empty() && digits.back() == '0') digits.pop_back();
        const int s = static_cast<int>(digits.size());
        if (s == 0) {
            entry_ = "0";
        } else if (point <= 0) {
            // Counts "0.", the zeros and the digits: 1 ÷ 3000 just fits with 20, while 1 ÷ 30000
            // needs 21 and sets the overflow.
            if (s - point + 2 > 20) error_ = kOverflow;
            else entry_ = "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
        } else {
            const int n = std::max(s, point);
            if (n + 1 > 20) {
                error_ = kOverflow;
            } else {
                std::string e = digits + std::string(static_cast<std::size_t>(n - s), '0');
                if (s > point) e.insert(static_cast<std::size_t>(point), ".");
                entry_ = e;
            }
        }
        if (error_ == kNoError) {
            negative_ = value_ < 0;
            RebuildDisplay();
        }
    }
    pending_ = kNone;
    entryLength_ = 0;
}

void DentakuCalc::Operator(int key)
{
    // A second operator in a row only replaces the first: 5, "+", "×", 3, "=" gives 15.
    if (!IsOperator(lastKey_)) {
        ApplyPending();
        ShowResult();
    }
    // Works only while the keys and Op list the four operators in the same order: "×" is 2118, so
    // 1 + 2 gives kTimes.
    pending_ = kPlus + (key - kDentakuPlus);
    operand_ = value_;
    entryLength_ = 0;
    lastKey_ = key;
}

bool DentakuCalc::Press(int key)
{
    if (IsDigitOrPoint(key)) {
        Digit(key);
        return false;
    }
    if (IsOperator(key)) {
        Operator(key);
        return false;
    }
    switch (key) {
    case kDentakuEquals:
        // ApplyPending leaves error_ alone when nothing is pending, and ShowResult would then not
        // redraw.
        error_ = kNoError;
        ApplyPending();
        ShowResult();
        lastKey_ = kDentakuEquals;
        break;
    case kDentakuPercent:
        if (pending_ == kNone) break;
        // 200, an operator, 10 and "%" gives 220 for plus, 180 for minus, 20 for times and 2000
        // for divide.
        switch (pending_) {
        case kPlus: value_ = operand_ * (value_ * 0.01 + 1); break;
        case kMinus: value_ = operand_ - operand_ * value_ * 0.01; break;
        case kTimes: value_ = operand_ * value_ * 0.01; break;
        case kDivide:
            if (value_ == 0) error_ = kDivideByZero;
            else value_ = operand_ / value_ * 100;
            break;
        default: break;
        }
        ShowResult();
        break;
    case kDentakuSign:
        negative_ = !negative_;
        RebuildDisplay();
        EntryToValue();
        break;
    case kDentakuClear:
        value_ = operand_ = 0;
        entry_.clear();
        entryLength_ = 0;
        negative_ = false;
        pending_ = kNone;
        error_ = kNoError;
        display_ = "0";
        lastKey_ = kDentakuClear;
        break;
    case kDentakuClearEntry:
        // operand_ and pending_ survive here, unlike in the full clear: 5 + 3, clear entry, 4 =
        // gives 9.
        value_ = 0;
        entry_.clear();
        entryLength_ = 0;
        negative_ = false;
        error_ = kNoError;
        display_ = "0";
        lastKey_ = kDentakuClearEntry;
        break;
    case kDentakuPlusOne:
    case kDentakuMinusOne:
        value_ += key == kDentakuPlusOne ? 1 : -1;
        ShowResult();
        lastKey_ = kDentakuEquals;
        break;
    case kDentakuSet: {
        if (error_ != kNoError) return false;
        std::string r;
        // Taken from the display, not from entry_, so a starting text that was never changed goes
        // back as shown, less its commas.
        for (char c : display_)
            if (c != ',') r += c;
        result_ = FirstChars(r, 40);
        return true;
    }
    default:
        break;
    }
    return false;
}
