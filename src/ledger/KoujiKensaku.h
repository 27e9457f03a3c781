// The job search over the whole estimate ledger: by fiscal year, part of the customer's name
// and part of the job name, newest year first. The dialog shows what this returns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/SekisanDaityouRec.h"

inline constexpr int kKoujiKensakuRows = 5000;

// 0 見積, 1 請求, 2 総合請求, 3 見積/請求, from the row's valid creation dates.
int GetDocumentKind(const SekisanDaityouRec& row);

struct KoujiKensakuHit {
    std::int64_t key = 0;
    std::string name;          // 工事件名１ followed by 工事件名２ (CP932)
    int nendo = 0;
    bool customerKnown = false;
    std::string customerName;  // CP932
    int kind = 0;
    bool cabinetKnown = false;
    std::string cabinetName;   // CP932
    bool drawerKnown = false;
    std::string drawerName;    // CP932
};

struct KoujiKensakuQuery {
    bool yearValid = true;  // false: the year edit held no number, and no row matches
    int year = 0;           // 0: every year
    std::string customerText;  // CP932, matched inside the customer's name
    std::string nameText;      // CP932, matched inside either job-name line
};

struct KoujiKensakuResult {
    int count = 0;                      // every hit
    std::vector<KoujiKensakuHit> hits;  // the first `limit` of them, in index order
};

KoujiKensakuResult SearchJobs(const KoujiKensakuQuery& query, int limit = kKoujiKensakuRows);
