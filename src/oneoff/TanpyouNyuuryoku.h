// What the one-off input sheet reads and writes besides the rows: the customer's other documents
// for the take-over, the own-company index of the .TOP file and the ledger row after a print.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "oneoff/TanpyouDaityouDb.h"
#include "oneoff/TanpyouJouhou.h"
#include "oneoff/TanpyouMeisai.h"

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
    // The print date of the document's side that is stored, when set: the one read with the
    // document or the recorded print's. The print window edits the header's date in place, and a
    // date typed there after a print printed nothing.
    bool dated = false;
    PackedDate printedOn{};
};
// The document's ledger row takes the header's 件名 and, for a printed side, its amounts and
// print date (the recorded print's when `print` is dated, else the header's). True (the row in `out`) when it was found and written. `db` (open for writing, when
// given) serves it, else the ledger is opened for the moment.
bool UpdateTanpyouLedgerRow(const TanpyouJouhouRec& header, const TanpyouPrintResult& print, TanpyouDaityouRec* out,
                            CTanpyouDaityouDb* db = nullptr);

// What the input sheet's save of a document writes: the rows (when changed), the composite
// copies, the header (when changed) to the side it was read from, the ledger row (when the header
// changed or a side was printed) and the own-company index.
struct TanpyouSaveInput {
    int side = 0;
    const char* fileName = nullptr;  // the document's file name
    const TanpyouJouhouRec* header = nullptr;
    const std::vector<TanpyouMeisaiRec>* rows = nullptr;
    const std::vector<TanpyouFukugouRec>* composites = nullptr;
    bool rowsChanged = false;
    bool headerChanged = false;
    TanpyouPrintResult print;
    int jisha = 0;
};
struct TanpyouSaveResult {
    bool saved = false;       // everything written, as one unit
    bool rowWritten = false;  // the ledger row was rewritten: `row` holds it
    TanpyouDaityouRec row{};
    int failedKind = 0;       // the file kind that could not be written (0: none, or the unit)
    bool reported = false;    // the failure's message was shown already
    std::string error;        // the system's text for it
};
// Saves as one unit: a kill at any moment leaves the document's files and its ledger row as
// before the save or as after it (the next start puts back a unit cut short), and a save that
// fails on the way is put back whole, the old files and row as they were.
TanpyouSaveResult SaveTanpyouDocument(const TanpyouSaveInput& in);
