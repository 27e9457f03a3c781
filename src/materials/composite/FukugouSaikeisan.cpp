/*
 * Walks the composite master in key order, brings the material and labour rows of each composite
 * up to date and, where a row was refreshed, recomputes and writes the composite. Material tables
 * open on first need and stay open until the destructor. The trade table is open only during
 * RecalculateAll, and kouchinOpen_ tells the labour refresh whether it may read.
 */
#include "materials/composite/FukugouSaikeisan.h"

#include <filesystem>
#include <system_error>

#include "common/Folders.h"
#include "common/Money.h"

namespace {
// Half away from zero, to 1 yen for a base above 100 yen, else to 0.1 yen (a negative base too).
std::int64_t RoundDerived(std::int64_t base, std::int64_t rate)
{
    // A rate of 250000 gives a quarter of the base. A base of exactly 100 yen still takes the 0.1
    // yen step.
    return RoundCurrency(MulDiv(base, rate, 1000000), base > 100 * kYen ? 1 : 2);
}
}  // namespace

CFukugouSaikeisan::CFukugouSaikeisan() = default;

CFukugouSaikeisan::~CFukugouSaikeisan()
{
    for (auto& db : materials_)
        if (db) db->Close();
    if (kouchin_) kouchin_->Close();
}

void CFukugouSaikeisan::DeriveMissingPriceCost(ZairyouShousaiRec& material, const ZairyouChuubunruiRec& middle)
{
    // Copies, not references: the record is packed and its members may sit misaligned.
    std::int64_t price = material.prices[0];
    std::int64_t cost = material.costs[0];
    // At most one of these two lines changes anything. With cost 80 yen, price 0 and a profit rate
    // of 250000, the price becomes 80 + 20 = 100 yen and the cost stands. If both are 0, both stay
    // 0.
    if (price == 0) price = cost + RoundDerived(cost, middle.profitRate);
    if (cost == 0) cost = RoundDerived(price, middle.purchaseRate);
    material.prices[0] = price;
    material.costs[0] = cost;
}

bool CFukugouSaikeisan::FindMaterial(int tableKind, std::int64_t key, ZairyouShousaiRec& material,
                                     ZairyouChuubunruiRec& middle)
{
    if (tableKind < 0 || tableKind >= CZairyouDb::kTableKinds) return false;
    auto& db = materials_[tableKind];
    if (!db) db = std::make_unique<CZairyouDb>();
    // A negative division means this holder has no table open yet.
    if (db->GetKubun() < 0) {
        // A table that is not there holds no material: opening it would create an empty file.
        std::error_code ec;
        if (!std::filesystem::exists(Folders::Master() / CZairyouDb::kFileNames[tableKind], ec)) return false;
        if (!db->Open(tableKind, 0)) return false;  // tried again for the next row of its kind
    }
    if (!db->ReadDetail(material, key)) return false;
    // A material whose middle category cannot be read has no rates to derive with.
    if (!db->ReadMiddle(middle, material.parentKey)) middle = ZairyouChuubunruiRec{};
    return true;
}

bool CFukugouSaikeisan::RefreshMaterialRow(FukugouKouseiRec& row)
{
    if (row.MaterialKey() == 0) return false;
    ZairyouShousaiRec material{};
    ZairyouChuubunruiRec middle{};
    if (!FindMaterial(row.MaterialTableKind(), row.MaterialKey(), material, middle)) return false;
    // Works on the local copy, so the material table itself is not changed. With zero rates a
    // missing price becomes the cost and a missing cost stays 0.
    DeriveMissingPriceCost(material, middle);
    row.SetMaterialPrice(material.prices[0]);
    row.SetMaterialCost(material.costs[0]);
    return true;
}

bool CFukugouSaikeisan::RefreshLabourRow(FukugouKouseiRec& row)
{
    if (!kouchinOpen_ || row.KouchinKey() == 0) return false;
    KouchinRec trade{};
    if (!kouchin_->Read(trade, row.KouchinKey())) return false;
    row.SetQuoteLabourRate(trade.standard);
    row.SetActualLabourRate(trade.actual);
    return true;
}

bool CFukugouSaikeisan::RefreshRows(FukugouShousaiRec& composite)
{
    bool any = false;
    for (FukugouKouseiRec& row : composite.rows) {
        // The refresh stands left of the || so that it runs for every such row; with any first,
        // rows after the first success would be skipped.
        if (row.type == kKouseiShuyouZairyou) any = RefreshMaterialRow(row) || any;
        else if (row.type == kKouseiRoumu) any = RefreshLabourRow(row) || any;
    }
    return any;
}

CFukugouSaikeisan::Result CFukugouSaikeisan::RecalculateAll(
    const std::function<void(const FukugouShousaiRec&)>& progress)
{
    Result result;
    CFukugouDb db;
    if (!db.Open(1)) return result;
    result.opened = true;
    if (!kouchin_) kouchin_ = std::make_unique<CKouchinDb>();
    // If the trade table does not open, the run goes on and labour rows keep their rates.
    kouchinOpen_ = kouchin_->Open() != 0;

    bool found = db.Seek(CFukugouDb::kShousai, 0, 0, 3) != 0;
    while (found) {
        if (!db.ReadDetail(work_, 0)) break;
        ++result.total;
        // The walk resumes from this saved key, so neither the refresh nor the write can steer it.
        const std::int64_t key = work_.key;
        if (RefreshRows(work_)) {
            calculator_.Compute(work_.rows, &work_.price, &work_.cost);
            if (db.WriteDetail(work_)) ++result.updated;
        }
        if (progress) progress(work_);
        found = db.Seek(CFukugouDb::kShousai, 0, key, 3) != 0;
    }
    db.Close();
    if (kouchinOpen_) kouchin_->Close();
    kouchinOpen_ = false;
    return result;
}
