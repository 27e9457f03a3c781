// What the one-off input sheet reads and writes besides the rows: the customer's other documents
// for the take-over, the own-company index of the .TOP file and the ledger row after a print.
#pragma once

#include <cstdint>
#include <vector>

#include "oneoff/TanpyouDaityouDb.h"
#include "oneoff/TanpyouJouhou.h"

inline constexpr int kTanpyouSameCustomerMax = 100;

// The headers of the customer's other documents that read on `side`, in the ledger's customer
// index order, at most the last 100 read, the one read last first. Nothing is created.
std::vector<TanpyouJouhouRec> LoadSameCustomerHeaders(std::int32_t customerCode, std::int64_t ownKey, int side);

// The own-company index of the document's .TOP; 0 when the file is missing or short.
int ReadTanpyouOption(const char* fileName, int side);
bool WriteTanpyouOption(const char* fileName, int side, int value);

// What a print left for the ledger row.
struct TanpyouPrintResult {
    std::int64_t amounts[2] = {};  // the printed sale and cost totals
    bool quotation = false;        // the quotation was printed
    bool invoice = false;          // the invoice was printed
};
// The document's ledger row takes the header's 件名 and, for a printed side, its amounts and
// print date. True (the row in `out`) when it was found and written.
bool UpdateTanpyouLedgerRow(const TanpyouJouhouRec& header, const TanpyouPrintResult& print, TanpyouDaityouRec* out);
