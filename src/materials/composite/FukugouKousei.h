// The composition of one composite as its editors change it: which cells of a composition row
// take an edit, what an entered text or number does to the row, the rows built from a picked
// material, trade or prepared item, the first free row, the row commands over the fifteen rows,
// and the material-table choice of the pickers. Shared by the composition pane, the
// registration dialog and the composite-detail dialogs of the estimate sheets.
#pragma once

#include <cstdint>
#include <string_view>

#include "materials/bugake/ZairyouDb.h"
#include "materials/composite/FukugouDb.h"
#include "materials/composite/FukugouSetteiFiles.h"
#include "settings/KouchinDb.h"

// Columns of the composition grid.
enum FukugouKouseiColumn {
    kKouseiColName = 1,     // 名称
    kKouseiColSpec = 2,     // 概要・規格
    kKouseiColUnit = 3,     // 単位
    kKouseiColQuantity = 4, // 数量
    kKouseiColPrice = 5,    // 単価
    kKouseiColQuote = 6,    // 見積金額
    kKouseiColCost = 7,     // 原価
    kKouseiColActual = 8,   // 実行金額
    kKouseiColRemark = 9,   // 備考
};

// Stores a number entered for a grid column into the row and nothing else (no recomputation):
// column 4 the quantity (rate rows also their rate; never a 合計 row), columns 5 and 7 the unit
// price and cost of a material or the two labour rates of a trade. Any other column or type
// leaves the row as it is.
void SetKouseiRowValue(FukugouKouseiRec* row, const std::int64_t* value, int column);

// Whether a cell of the row takes an edit: an empty row only its name; a 合計 row its name and
// remark; columns 5 and 7 only on material and trade rows; never the two amounts.
bool CanEditKouseiCell(const FukugouKouseiRec& row, int column);

// A text edit of column 1, 2, 3 or 9 (CP932): an empty row first becomes a free 主要材料 row; the
// text is cut at a character boundary to the field (the remark to its 20 bytes). Columns 2 and 3
// are not stored on a 合計 row. False when nothing was stored.
bool SetKouseiRowText(FukugouKouseiRec& row, int column, std::string_view cp932);

// A number typed into column 4, 5 or 7 (UTF-8): an empty row first becomes a free 主要材料 row,
// then the value goes in by SetKouseiRowValue. False, with the row unchanged, when the text is
// not money.
bool SetKouseiRowNumberText(FukugouKouseiRec& row, int column, std::string_view utf8);

// The lowest empty row 1..15; 0 when the composite is full.
int FirstEmptyKouseiRow(const FukugouKouseiRec rows[kFukugouKouseiRows]);

// "%d行目の単価×率" for the designated row of a 指定行単価×率 item (CP932, cut to the remark).
void SetShiteiGyouRemark(FukugouKouseiRec& row, int designated);

// The rows a picked entry becomes (the row is cleared first). `rowNumber` is the row the entry
// goes into, 1..15.
void BuildZairyouKouseiRow(FukugouKouseiRec& row, const ZairyouShousaiRec& material, int tableKind);
void BuildRoumuKouseiRow(FukugouKouseiRec& row, const KouchinRec& trade);
void BuildFuzokuKouseiRow(FukugouKouseiRec& row, const FuzokuZatsuzaiRec& item, int rowNumber);
void BuildSonotaKouseiRow(FukugouKouseiRec& row, const FukugouSonotaRec& item);
void BuildGoukeiKouseiRow(FukugouKouseiRec& row, const FukugouGoukeiRec& item);

// The row commands over the fifteen rows; rows are 1-based.
namespace fukugou_kousei {
bool IsEmpty(const FukugouKouseiRec& row);
bool AnyHeld(const FukugouKouseiRec rows[kFukugouKouseiRows], int first, int last);
// Whether an empty row lies below `row`.
bool CanInsert(const FukugouKouseiRec rows[kFukugouKouseiRows], int row);
// Rows `row` to the last empty row − 1 move down one; `row` becomes empty.
bool Insert(FukugouKouseiRec rows[kFukugouKouseiRows], int row);
// Rows first..last go, the rows below move up, the freed rows at the end are empty.
void Delete(FukugouKouseiRec rows[kFukugouKouseiRows], int first, int last);
void Erase(FukugouKouseiRec rows[kFukugouKouseiRows], int first, int last);
// Onto an empty row: copied there and the source emptied; onto a held row: taken out and put in
// at `to`, the rows between closing the gap. False when nothing moved.
bool Move(FukugouKouseiRec rows[kFukugouKouseiRows], int from, int to);
}  // namespace fukugou_kousei

// The material table the 主要材料 picker lists: table kind 0..4 (the kinds of CZairyouDb) and
// material class 0 (none) or 1..6.
struct FukugouTableChoice {
    int kind = 0;
    int kubun = 0;

    // A new kind: 標準 and 旧ネカ have no class; coming from those, the class becomes 1.
    // False when nothing changed.
    bool ChangeKind(int newKind);
    // A new class; ignored for 標準 (and when unchanged).
    bool ChangeKubun(int newKubun);
    bool KubunEnabled() const { return kind != 0 && kind != 3; }
};
