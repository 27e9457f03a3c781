// The arithmetic and key rules of the on-screen calculator, apart from its window: a four-
// function calculator of at most 20 entry characters that starts from a cell's text and
// hands back its display without commas.
#pragma once

#include <string>
#include <string_view>

// Command ids of the calculator's keys.
enum DentakuKey {
    kDentaku0 = 2105,  // "０" … "９" are 2105 … 2114
    kDentaku9 = 2114,
    kDentakuPoint = 2115,
    kDentakuPlus = 2116,
    kDentakuMinus = 2117,
    kDentakuTimes = 2118,
    kDentakuDivide = 2119,
    kDentakuPercent = 2120,
    kDentakuSign = 2121,
    kDentakuEquals = 2122,
    kDentakuClear = 2123,
    kDentakuClearEntry = 2124,
    kDentakuSet = 2125,
    kDentakuPlusOne = 2127,
    kDentakuMinusOne = 2128,
};

class DentakuCalc {
public:
    enum Error { kNoError = 0, kOverflow = 1, kDivideByZero = 2 };
    enum Op { kNone = 0, kPlus = 1, kMinus = 2, kTimes = 3, kDivide = 4 };

    // Starts from 0, or from a cell's text (commas and full-width digits allowed; its first 40
    // characters shown as they stand).
    void Start(std::string_view startText = {});

    // Applies one key. Returns true for "設定" when it hands a result over (no error shown);
    // the result text is then ready.
    bool Press(int key);

    const std::string& DisplayText() const { return display_; }
    // "桁溢れ" or "ゼロ除算" while an error is shown, else empty.
    std::string ErrorText() const;
    // The pending operator's sign, or a blank.
    std::string OperatorText() const;
    const std::string& ResultText() const { return result_; }

    double Value() const { return value_; }
    int ErrorState() const { return error_; }
    int PendingOp() const { return pending_; }
    const std::string& Entry() const { return entry_; }

private:
    void Digit(int key);
    void Operator(int key);
    void ApplyPending();
    void ShowResult();
    void RebuildDisplay();
    void EntryToValue();

    std::string entry_ = "0";
    int entryLength_ = 0;
    std::string display_ = "0";
    bool negative_ = false;
    double value_ = 0;
    double operand_ = 0;
    int lastKey_ = 0;
    int error_ = kNoError;
    int pending_ = kNone;
    std::string result_;
};
