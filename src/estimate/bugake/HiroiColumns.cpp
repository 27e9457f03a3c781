/*
 * Describes the take-off grid's columns and moves cell values between the grid's UTF-8 text and
 * the row record. A 1-based column kind drives everything: it picks the spec from kColumns and,
 * for number columns, the byte offset of the field in BugakeHiroiRec. HiroiCellText and
 * ApplyHiroiCellText share that offset, so showing and storing reach the same field.
 * HiroiCellEditable separately decides which cells may be changed.
 */
#include "estimate/bugake/HiroiColumns.h"

#include <array>
#include <cstddef>
#include <cmath>

#include "common/CurrencyText.h"
#include "common/KubunMeishou.h"
#include "platform/Cp932.h"
#include "platform/LittleEndian.h"

namespace {

constexpr double kQty = 999999999.99;
constexpr double kPrice = 999999999.9;
constexpr double kFactor = 99.999;

constexpr HiroiColumnSpec Text(const char* h, int bytes, int align, double w)
{
    return {h, HiroiCellKind::Text, bytes, 0, 0, 0, false, align, w};
}
constexpr HiroiColumnSpec Qty(const char* h) { return {h, HiroiCellKind::Number, 0, 2, -kQty, kQty, false, 1, 11.0}; }
constexpr HiroiColumnSpec Price(const char* h) { return {h, HiroiCellKind::Number, 0, 1, 0, kPrice, true, 1, 13.0}; }
constexpr HiroiColumnSpec Factor(const char* h) { return {h, HiroiCellKind::Number, 0, 3, 0, kFactor, true, 1, 10.0}; }
constexpr HiroiColumnSpec Static(const char* h, double w) { return {h, HiroiCellKind::Static, 0, 0, 0, 0, false, 2, w}; }

// The position is the column kind minus one, so the order must agree with the constants in
// HiroiCol. A missing entry would still compile and leave a blank spec at the end.
const std::array<HiroiColumnSpec, kHiroiColumnKinds> kColumns = {{
    Text("品  名", 32, 0, 25.0),
    Text("規  格", 36, 0, 25.0),
    Qty("標準数量"),
    Text("単位", 8, 1, 7.0),
    Price("売単価"),
    Price("原価"),
    Price("定価"),
    Static("供給", 11.0),
    Qty("隠蔽数量"),
    Qty("露出数量"),
    Qty("ﾋﾟｯﾄ数量"),
    Qty("ﾀﾞｸﾄ数量"),
    Qty("埋設数量"),
    Factor("標準歩掛"),
    Factor("隠蔽歩掛"),
    Factor("露出歩掛"),
    Factor("ﾋﾟｯﾄ歩掛"),
    Factor("ﾀﾞｸﾄ歩掛"),
    Factor("埋設歩掛"),
    Factor("補助歩掛"),
    Factor("補給率"),
    Factor("付属品率"),
    Factor("支持材率"),
    Factor("ｺﾈｸｼｮﾝ率"),
    Factor("加工材率"),
    Factor("継手率"),
    Factor("接合材率"),
    Factor("雑材率"),
    Static("区分", 7.0),
}};

bool HiddenInModeA(int kind)
{
    using namespace HiroiCol;
    // The range from kFirstBugake up to kKubun covers the labour factors and the rates together,
    // because they stand next to each other in the table.
    return kind == kGenka || kind == kKyoukyuu || kind == kKubun || (kind >= kFirstBugake && kind < kKubun);
}

}  // namespace

const HiroiColumnSpec& HiroiColumn(int kind)
{
    // An unknown kind falls back to the first column instead of indexing outside the table.
    if (kind < 1 || kind > kHiroiColumnKinds) kind = 1;
    return kColumns[static_cast<std::size_t>(kind - 1)];
}

// Returns 0 for a column without a number field, and both callers test for that, so none of these
// fields may sit at the very start of the record.
std::size_t HiroiNumberOffset(int kind)
{
    using namespace HiroiCol;
    if (kind == kHyoujunSuuryou) return offsetof(BugakeHiroiRec, suuryou);
    // The standard quantity is suuryou[0], so the five others start one element later:
    // kFirstSuuryou + 2 gives suuryou[3], 24 bytes into the array.
    if (kind >= kFirstSuuryou && kind < kFirstSuuryou + 5)
        return offsetof(BugakeHiroiRec, suuryou) + 8 * static_cast<std::size_t>(kind - kFirstSuuryou + 1);
    if (kind == kUriTanka) return offsetof(BugakeHiroiRec, uriTanka);
    if (kind == kGenka) return offsetof(BugakeHiroiRec, genka);
    if (kind == kTeika) return offsetof(BugakeHiroiRec, teika);
    if (kind >= kFirstBugake && kind < kFirstBugake + 7)
        return offsetof(BugakeHiroiRec, bugake) + 8 * static_cast<std::size_t>(kind - kFirstBugake);
    if (kind >= kFirstRitsu && kind < kFirstRitsu + 8)
        return offsetof(BugakeHiroiRec, ritsu) + 8 * static_cast<std::size_t>(kind - kFirstRitsu);
    return 0;
}

std::string HiroiCellText(const BugakeHiroiRec& row, int kind, unsigned char displayMode)
{
    using namespace HiroiCol;
    // A row key of 0 marks an empty row, which shows no text in any column, not even zeros.
    if (row.rowKey == 0) return {};
    if (displayMode == kHiroiHideCosts && HiddenInModeA(kind)) return {};
    switch (kind) {
    case kHinmei: return Cp932ToUtf8(SjisFieldText(row.hinmei));
    case kKikaku: return Cp932ToUtf8(SjisFieldText(row.kikaku));
    case kTani: return Cp932ToUtf8(SjisFieldText(row.tani));
    case kKyoukyuu: {
        std::string name;
        CKubunMeishou().GetKyoukyuuKubunName(row.kyoukyuu, name);
        return name;
    }
    case kKubun: {
        std::string name;
        CKubunMeishou().GetZairyouKubunName(row.zairyouKubun, name);
        return name;
    }
    default: break;
    }
    const std::size_t at = HiroiNumberOffset(kind);
    return at ? CurrencyText(GetInt64(reinterpret_cast<const char*>(&row) + at)) : std::string();
}

// Returns false with the row untouched when the text cannot be converted or parsed, the value is
// out of range, or the column is neither text nor number. It does not look at the row key or the
// display mode; those rules are in HiroiCellEditable.
bool ApplyHiroiCellText(BugakeHiroiRec& row, int kind, std::string_view utf8)
{
    using namespace HiroiCol;
    if (kind == kHinmei || kind == kKikaku || kind == kTani) {
        std::optional<std::string> sjis = Utf8ToCp932(utf8);
        if (!sjis) return false;
        if (kind == kHinmei) CopySjisField(row.hinmei, *sjis);
        if (kind == kKikaku) CopySjisField(row.kikaku, *sjis);
        if (kind == kTani) CopySjisField(row.tani, *sjis);
        return true;
    }
    const std::size_t at = HiroiNumberOffset(kind);
    if (!at) return false;
    std::optional<std::int64_t> value = ParseCurrencyText(utf8);
    if (!value) return false;
    // The cell's range holds: a value outside it (typed past the grid) keeps the row's value.
    const HiroiColumnSpec& spec = HiroiColumn(kind);
    const double v = static_cast<double>(*value) / 10000.0;
    // The tolerance absorbs floating-point error at the limits and is far below the smallest
    // stored step of 0.0001. For a factor column 999,990 becomes 99.999 and passes, while 999,991
    // is refused.
    if (v < spec.minValue - 1e-9 || v > spec.maxValue + 1e-9) return false;
    PutInt64(reinterpret_cast<char*>(&row) + at, *value);
    return true;
}

bool HiroiCellEditable(const BugakeHiroiRec& row, int kind, unsigned char displayMode)
{
    using namespace HiroiCol;
    if (kind < 1 || kind > kHiroiColumnKinds) return false;
    // An empty row accepts input only in the name column, so a new row has to begin with its name.
    if (row.rowKey == 0) return kind == kHinmei;
    if ((row.kind == kHiroiZairyou || row.kind == kHiroiTantaiBuhin) && kind == kKubun) return false;
    // While costs are hidden, the cost price and the labour factors are locked as well, so a value
    // the user cannot see is not overwritten.
    if (displayMode == kHiroiHideCosts && (kind == kGenka || (kind >= kFirstBugake && kind < kFirstRitsu)))
        return false;
    return true;
}
