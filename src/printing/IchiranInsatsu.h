// What the list printing dialog hands its owner: range, copies, paper and orientation, and the
// masks that say which of its radios an owner offers.
#pragma once

#include <cstdint>

// The request a list print sends to its owner.
struct IchiranInsatsuRequest {
    std::int32_t range = 0;        // 1: the selected part, 0: the whole list
    std::int32_t copies = 1;
    std::int16_t paper = 0;        // PaperCode: kPaperB4 or kPaperA4; 0 when no paper was chosen
    std::int16_t orientation = 0;  // 0 横, 1 縦
};

// Paper choices, in the order of the dialog's radios.
enum IchiranPaperChoice { kIchiranB4Yoko = 0, kIchiranA4Yoko = 1, kIchiranB4Tate = 2, kIchiranA4Tate = 3 };

// The range mask bit of a range choice (0 全項目を印刷 bit 1, 1 選択部分を印刷 bit 2); 0 for any
// other value.
int IchiranRangeBit(int which);
// The paper mask bit of a paper choice: 0 bit 1, 1 bit 2, 2 bit 4, any other value bit 8.
int IchiranPaperBit(int choice);
// The request for the dialog's values. A paper choice outside 0 to 3 leaves paper and
// orientation 0.
IchiranInsatsuRequest MakeIchiranInsatsuRequest(int rangeChoice, int copies, int paperChoice);
