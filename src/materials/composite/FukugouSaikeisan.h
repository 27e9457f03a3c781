// Bringing every composite of the composite master up to date: each main-material row takes the
// current standard price and cost of its material, each labour row the current rates of its
// trade, and the composite's price and cost are computed again and written back.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "materials/bugake/ZairyouDb.h"
#include "materials/composite/FukugouDb.h"
#include "materials/composite/FukugouTankaCalculator.h"
#include "settings/KouchinDb.h"

class CFukugouSaikeisan {
public:
    CFukugouSaikeisan();
    ~CFukugouSaikeisan();
    CFukugouSaikeisan(const CFukugouSaikeisan&) = delete;
    CFukugouSaikeisan& operator=(const CFukugouSaikeisan&) = delete;

    struct Result {
        bool opened = false;  // false: the composite master did not open (its message was shown)
        int total = 0;        // composites read
        int updated = 0;      // composites written
    };
    // Walks the composites by key; `progress` sees each one after its refresh.
    Result RecalculateAll(const std::function<void(const FukugouShousaiRec&)>& progress = {});

    // Refreshes the main-material and labour rows of a composite. True when at least one of them
    // was refreshed (those that could not be keep their old prices).
    bool RefreshRows(FukugouShousaiRec& composite);
    bool RefreshMaterialRow(FukugouKouseiRec& row);
    bool RefreshLabourRow(FukugouKouseiRec& row);

    // Fills a missing 標準単価 from the cost and the middle category's 利益率, then a missing 標準原価
    // from the price and its 仕入率; the rounding step is 1 yen when the base is above 100 yen,
    // else 0.1 yen.
    static void DeriveMissingPriceCost(ZairyouShousaiRec& material, const ZairyouChuubunruiRec& middle);

private:
    // The material and its middle category from the table of the kind; false when unreadable.
    bool FindMaterial(int tableKind, std::int64_t key, ZairyouShousaiRec& material,
                      ZairyouChuubunruiRec& middle);

    std::unique_ptr<CZairyouDb> materials_[CZairyouDb::kTableKinds];
    std::unique_ptr<CKouchinDb> kouchin_;
    bool kouchinOpen_ = false;
    FukugouShousaiRec work_;
    CFukugouTankaCalculator calculator_;
};
