/*
 * Holds a working copy of the labour block together with the master rows its rates come from. Load
 * comes first: it opens and closes the master within the call, so the other methods work on memory
 * alone. ChooseRank and TakeRow copy rates from those rows into the block, and ApplyRows writes
 * the grid's values over them. The caller fetches the result through Block().
 */
#include "settings/KouchinSettei.h"

#include "platform/Cp932.h"
#include "settings/KouchinFile.h"

void CKouchinSettei::Load(const KouchinSetteiRec& block)
{
    block_ = block;
    TerminateSjisField(block_.futsuuTotalName);
    TerminateSjisField(block_.ginouTotalName);
    TerminateSjisField(block_.tradeName);
    trade_ = {};
    futsuu_ = {};
    slots_ = {};
    found_ = false;

    CKouchinDb db;
    masterOpened_ = db.Open(0) != 0;
    if (masterOpened_) {
        // Key 0 is no trade: reading it would take whatever row is current.
        if (block_.tradeKey != 0) found_ = db.Read(trade_, block_.tradeKey) == 1;
        // A trade that was not read leaves a zeroed row, so its rates count as 0.
        if (!found_) trade_ = {};
        if (db.Read(futsuu_, CKouchinDb::kFutsuuSagyouin) != 1) futsuu_ = {};
        ListKouchinMaster(db, slots_);
        db.Close();
    }
    if (!found_) {
        const RoumuKouchinPair mas = ReadRoumuKouchin();
        if (mas.hasGinousha && block_.tradeKey == CKouchinDb::kGinousha) {
            trade_ = {};
            trade_.key = CKouchinDb::kGinousha;
            CopySjisField(trade_.name, Utf8ToCp932("技能者").value_or(std::string()));
            trade_.standard = mas.ginousha.standard;
            trade_.rateA = mas.ginousha.rateA;
            trade_.rateB = mas.ginousha.rateB;
            trade_.rateC = mas.ginousha.rateC;
            trade_.actual = mas.ginousha.actual;
            CopySjisField(trade_.totalName, SjisFieldText(mas.ginousha.totalName));
            found_ = true;
        }
        // Reached only without the trade's row, and then these rates replace the ones just read
        // from the master. The key and name of futsuu_ stay as the master gave them, or empty when
        // it had no such row.
        if (mas.hasFutsuu) {
            futsuu_.standard = mas.futsuu.standard;
            futsuu_.rateA = mas.futsuu.rateA;
            futsuu_.rateB = mas.futsuu.rateB;
            futsuu_.rateC = mas.futsuu.rateC;
            futsuu_.actual = mas.futsuu.actual;
            CopySjisField(futsuu_.totalName, SjisFieldText(mas.futsuu.totalName));
        }
    }
}

const KouchinRec& CKouchinSettei::Slot(int row) const
{
    static const KouchinRec kNone{};
    return row >= 1 && row <= kKouchinSlots ? slots_[static_cast<std::size_t>(row - 1)] : kNone;
}

// Meant for when TradeFound() is true: with a zeroed trade row the skilled labour's quoted rate
// would become 0. The actual rates are left alone.
void CKouchinSettei::ChooseRank(int rank)
{
    block_.rank = rank;
    block_.ginouQuoted = KouchinRateOfRank(trade_, rank);
    block_.futsuuQuoted = KouchinRateOfRank(futsuu_, rank);
}

int CKouchinSettei::TakeRow(int row)
{
    const KouchinRec& r = Slot(row);
    if (r.key == 0) return 0;
    if (r.key == CKouchinDb::kFutsuuSagyouin) {
        futsuu_ = r;
        // The rank already in the block picks the rate: with rank 2 and a rateB of 180,000,000,
        // the quoted rate becomes 180,000,000, which is 18,000 yen.
        block_.futsuuQuoted = KouchinRateOfRank(r, block_.rank);
        block_.futsuuActual = r.actual;
        CopySjisField(block_.futsuuTotalName, SjisFieldText(r.totalName));
        return 2;
    }
    trade_ = r;
    block_.ginouQuoted = KouchinRateOfRank(r, block_.rank);
    block_.ginouActual = r.actual;
    CopySjisField(block_.ginouTotalName, SjisFieldText(r.totalName));
    block_.tradeKey = r.key;
    CopySjisField(block_.tradeName, SjisFieldText(r.name));
    return 1;
}

// An empty totals name clears the block's, while a missing rate changes nothing. The master rows
// are not touched, so a later ChooseRank overwrites a typed quoted rate.
void CKouchinSettei::ApplyRows(const RowInput& ginou, const RowInput& futsuu)
{
    CopySjisField(block_.ginouTotalName, ginou.totalName);
    if (ginou.quoted) block_.ginouQuoted = *ginou.quoted;
    if (ginou.actual) block_.ginouActual = *ginou.actual;
    CopySjisField(block_.futsuuTotalName, futsuu.totalName);
    if (futsuu.quoted) block_.futsuuQuoted = *futsuu.quoted;
    if (futsuu.actual) block_.futsuuActual = *futsuu.actual;
}
