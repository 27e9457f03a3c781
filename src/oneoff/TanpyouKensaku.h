// The search over every one-off document of every ledger: by fiscal year, part of the ledger's
// name and part of the subject or of the customer's name. The search dialog shows what this
// returns.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/TokuisakiRec.h"

inline constexpr int kTanpyouKensakuRows = 5000;

// 1 when `text` (CP932) is empty or occurs in the customer's name at a character boundary.
int MatchesSearchText(const TokuisakiRec& customer, std::string_view text);

struct TanpyouKensakuQuery {
    bool yearValid = true;   // false: the year text was no number, and nothing matches
    int year = 0;            // 0: every year
    std::string ledgerText;  // CP932, inside the ledger's name
    std::string nameText;    // CP932, inside the subject or the customer's name
};

struct TanpyouKensakuHit {
    std::int64_t key = 0;
    std::string kenmei;        // CP932
    int nendo = 0;
    bool customerKnown = false;
    std::string customerName;  // CP932
    // 0 見積 only, 1 請求 only, 2 both; a row with neither creation date valid opens as 見積.
    int kind = 0;
    bool kindShown = false;    // false when neither creation date is valid
    std::string ledgerName;    // CP932
};

struct TanpyouKensakuResult {
    int count = 0;                        // every hit, also beyond the listed ones
    std::vector<TanpyouKensakuHit> hits;  // the first `limit`
    bool ledgerOpened = false;
};

// Every document row whose ledger still exists, newest first. A customer database that does not
// open lists rows without names; a ledger database that does not open gives no hit.
TanpyouKensakuResult SearchTanpyou(const TanpyouKensakuQuery& query, int limit = kTanpyouKensakuRows);
