// The detail rows of a one-off document: the 222-byte row record (.TKE), the 2491-byte composite
// copy (.TFG), their files, and the recomputation of all 500 rows with the document's totals.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/TanpyouJouhouRec.h"
#include "materials/bugake/ZairyouDb.h"
#include "materials/composite/FukugouDb.h"

inline constexpr int kTanpyouRows = 500;

// Row kinds.
enum TanpyouRowKind : std::int32_t {
    kTanpyouEmpty = 0,
    kTanpyouMaterial = 1,
    kTanpyouTakenIn = 2,   // another document taken in
    kTanpyouTotal = 3,
    kTanpyouDiscount = 4,
    kTanpyouRepeat = 5,    // 上記繰返
    kTanpyouComment = 6,
    kTanpyouTax = 7,
    kTanpyouComposite = 8,
};

// Total types of a total row.
inline constexpr std::uint8_t kTanpyouSubtotal = 0;    // 小計
inline constexpr std::uint8_t kTanpyouKei = 1;         // 計
inline constexpr std::uint8_t kTanpyouPerUnit = 2;     // 当り合計

#pragma pack(push, 1)
struct TanpyouMeisaiRec {
    std::int32_t kind = 0;              // +0
    char name[37] = {};                 // +4   名称
    char spec[37] = {};                 // +41  規格
    char unit[9] = {};                  // +78  単位
    char bikou[21] = {};                // +87  備考
    std::int64_t suuryou = 0;           // +108 数量
    std::int64_t uriTanka = 0;          // +116 売単価
    std::int64_t uriKingaku = 0;        // +124 売金額
    std::int64_t genTanka = 0;          // +132 原単価
    std::int64_t genKingaku = 0;        // +140 原金額
    std::int64_t riekiKingaku = 0;      // +148 利益金額
    std::int64_t riekiRitsu = 0;        // +156 利益率
    std::int16_t rowNo = 0;             // +164 1-500, written on saving
    std::uint8_t cadFlag = 0;           // +166
    std::uint8_t part[45] = {};         // +167 by kind (accessors below)
    char date[10] = {};                 // +212 日付
};

struct TanpyouFukugouRec {
    std::int64_t linkKey = 0;           // 0 = free slot
    FukugouShousaiRec fukugou = {};
};
#pragma pack(pop)
static_assert(sizeof(TanpyouMeisaiRec) == 222);
static_assert(offsetof(TanpyouMeisaiRec, suuryou) == 108);
static_assert(offsetof(TanpyouMeisaiRec, rowNo) == 164);
static_assert(offsetof(TanpyouMeisaiRec, part) == 167);
static_assert(offsetof(TanpyouMeisaiRec, date) == 212);
static_assert(sizeof(TanpyouFukugouRec) == 2491);

// The kind-dependent part, by byte offset inside `part`.
struct TanpyouPart {
    static constexpr std::size_t kMaterialFlag = 0, kMaterialKey = 1, kMaterialPosition = 9, kMaterialFigure = 13;
    static constexpr std::size_t kTakenInKey = 0, kTakenInFile = 8;
    static constexpr std::size_t kTotalType = 0;
    static constexpr std::size_t kDiscountMode = 0, kDiscountRate = 1;
    static constexpr std::size_t kTaxRate = 0;
    static constexpr std::size_t kCompositeKey = 0, kCompositePosition = 8, kLinkKey = 12;
    static constexpr std::size_t kFigureBytes = 32;
};
std::int64_t PartInt64(const TanpyouMeisaiRec& row, std::size_t at);
void SetPartInt64(TanpyouMeisaiRec& row, std::size_t at, std::int64_t value);
std::int32_t PartInt32(const TanpyouMeisaiRec& row, std::size_t at);
void SetPartInt32(TanpyouMeisaiRec& row, std::size_t at, std::int32_t value);

// Every text of a row read from a file ends inside its width.
void TerminateTanpyouMeisai(TanpyouMeisaiRec& row);

// .TKE: all 500 rows emptied, then each record of kind 0-8 and row number 1-500 placed at its
// number (a later one wins); reading stops at a short record or after 500 records, as many as
// the file holds at most. A missing file gives empty rows.
// The number of records placed.
int ReadTanpyouMeisaiFile(const char* fileName, int side, std::vector<TanpyouMeisaiRec>& rows);
// .TKE written anew with the used rows in order, each with its row number. False (the old file
// as it was, `error` saying why) when it could not be written.
bool WriteTanpyouMeisaiFile(const char* fileName, int side, const std::vector<TanpyouMeisaiRec>& rows,
                            std::string* error = nullptr);
// .TFG: the 500 slots emptied and filled in file order, at most 500. The number read.
int ReadTanpyouFukugouFile(const char* fileName, int side, std::vector<TanpyouFukugouRec>& slots);
// .TFG written anew with the copy of every composite row, in row order (a row whose copy is not
// among the slots has none).
bool WriteTanpyouFukugouFile(const char* fileName, int side, const std::vector<TanpyouMeisaiRec>& rows,
                             const std::vector<TanpyouFukugouRec>& slots, std::string* error = nullptr);

// Profit of a row: 利益金額 = 売金額 − 原金額; 利益率 from the share truncated to 0.01 %, then
// half away from zero to 0.1 %; 0 without a sale amount.
void CalcTanpyouProfit(TanpyouMeisaiRec& row);

struct TanpyouTotals {
    std::int64_t sale = 0;
    std::int64_t cost = 0;
};
// Recomputes all rows in order (running and section totals, discounts, repetitions, tax) and
// puts the totals and the tax mode into the header. The final running totals.
TanpyouTotals TotalTanpyouRows(std::vector<TanpyouMeisaiRec>& rows, TanpyouJouhouRec& header);

// A material picked from a labour-rated table: texts, the prices of the header's ranks (a
// missing sale or cost price derived through the middle category's 利益率 or 仕入率), the key
// and the table position; quantity and amounts 0.
TanpyouMeisaiRec TanpyouMaterialRow(const ZairyouShousaiRec& material, const ZairyouChuubunruiRec& middle,
                                    const TanpyouJouhouRec& header, std::int32_t position);
// A composite: texts and the composite's price and cost, its key, position and link key.
TanpyouMeisaiRec TanpyouCompositeRow(const FukugouShousaiRec& composite, std::int32_t position, std::int64_t linkKey);
