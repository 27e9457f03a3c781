// The one-off manager without its window: the fiscal year kept in 単票年度.ini, the ledger and
// document lists as the pane loads them, the pane's layout, and the ledger and document operations
// on the ledger database and the file sets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/KanriBangouFile.h"
#include "oneoff/TanpyouDaityouDb.h"
#include "oneoff/TanpyouJouhou.h"

// A document card: the ledger row and its customer's name.
struct TanpyouKanriEntry {
    TanpyouDaityouRec row;
    char customerName[61] = {};
};

// 単票年度.ini in the data folder: exactly the 4 bytes of the year. False (and `year` untouched)
// for a missing file or one of another size.
bool ReadTanpyouNendo(int* year);
bool WriteTanpyouNendo(int year);

// Every ledger in the table's stored order, or the row stored last first. Empty when the
// database does not open.
std::vector<TanpyouFolderRec> LoadTanpyouLedgers(bool newestFirst);
// The documents of ledger `folderKey` of fiscal year `nendo` present on `side` (its creation
// date's year set), with their customers' names, newest (largest key) first.
std::vector<TanpyouKanriEntry> LoadTanpyouSlips(std::int64_t folderKey, int nendo, int side);

// The 管理番号 offered to a new document of `side` (0 見積, 1 請求): the store's next one, passing
// over every number a ledger row holds already on that side (a document whose number was not
// recorded when the program was killed, a store older than the ledger).
std::string NextTanpyouNumber(const CKanriBangouFile& numbers, int side);

// The name of a ledger cell on two lines: the first ends with the character at which the byte
// count first passes 9 (a double-byte character is never split), the second holds the rest.
void SplitLedgerName(std::string_view name, std::string* first, std::string* second);

// The pane's layout for a client of w x h with scroll bars s wide.
struct TanpyouKanriRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const TanpyouKanriRect&) const = default;
};
struct TanpyouKanriLayout {
    int ledgerColumns = 0, ledgerRows = 0, ledgerCellWidth = 0, ledgerCellHeight = 0;
    int slipColumns = 0, slipRows = 0, slipCellWidth = 0, slipCellHeight = 0;
    TanpyouKanriRect ledgers, slips, name, year, side;
};
TanpyouKanriLayout CalcTanpyouKanriLayout(int w, int h, int s);

// The pane's window in its parent: 97 % from 1100 pixels on, else the parent less 2, centred and
// one pixel up and left.
TanpyouKanriRect TanpyouKanriPaneRect(int parentWidth, int parentHeight);

// A new header: all zero with the tag.
void InitTanpyouJouhou(TanpyouJouhouRec* header);
// The row takes the header's base name, both numbers and the four dates.
void TakeSlipNamesAndDates(TanpyouDaityouRec* row, const TanpyouJouhouRec& header);
// The ledger row of a header (key 0, amounts 0, in ledger `folderKey`).
TanpyouDaityouRec SlipRowOfHeader(const TanpyouJouhouRec& header, std::int64_t folderKey);

// A new document: with `copiedFrom`, every file of that document on the header's side copied
// under the header's name first; then the header written and the row added (a new key into row
// and header). One unit: 1 when all of it was written, else 0 with nothing of it left (and a
// kill on the way is taken back at the next start).
int RegisterTanpyouSlip(TanpyouDaityouRec* row, TanpyouJouhouRec* header, const char* copiedFrom = nullptr);
// 新規単票: the number the header carries on its side is recorded (and the store saved) before
// anything is written, so that no document is ever stored with a number the store has not
// taken; then the document is registered. A document not made leaves its number unused.
int MakeNewTanpyouSlip(CKanriBangouFile& numbers, TanpyouDaityouRec* row, TanpyouJouhouRec* header);
// 複写: the copy registered from the files of `copiedFrom`; only a copy made records its number.
int MakeTanpyouCopy(CKanriBangouFile& numbers, TanpyouDaityouRec* row, TanpyouJouhouRec* header, const char* copiedFrom);
// Rewrites the row and the header (on `side`, the side it was read from; -1: the side the header
// names) as one unit: 1 when both were written, else 0 with the row and the header as they were.
int UpdateTanpyouSlip(TanpyouDaityouRec* row, const TanpyouJouhouRec* header, int side = -1);

enum class TanpyouTenkiResult { Posted, CopyFailed, WriteFailed };
// Posts the quotation of a document to the invoice side, `header` as read from the quotation
// side: every file of the set copied to TANPATU/請求, the cover's description lines reset, the
// header (side 1, 請求番号 from 見積番号, 請求作成日 today, no invoice print date) and the row
// (its invoice number and dates) written. One unit: a failure or a kill on the way leaves the
// invoice side and the row as they were.
TanpyouTenkiResult PostTanpyouToInvoice(TanpyouDaityouRec* row, TanpyouJouhouRec* header);
// Clears the creation date of `side`; the row is rewritten while a side remains, else deleted.
int RemoveTanpyouSlipSide(std::int64_t key, int side);
// Deletes every document row of ledger `folderKey` with the file sets it names (memos stay).
void DeleteTanpyouLedgerSlips(std::int64_t folderKey);
// Moves the rows of `keys` into ledger `folderKey`. False when the database did not open.
bool MoveTanpyouSlips(const std::vector<std::int64_t>& keys, std::int64_t folderKey);
