/*
 * Works the ledger database and the document file sets together, so that a ledger row and the
 * files it names stay in step. The loaders open the database with Open(0), seek to a starting row
 * and collect copies with MoveNext; the operations that change rows open it with Open(1).
 * Registering, saving and posting run inside a CTanpyouUnit: Begin first, then the file and row
 * writes, then Commit, with RollBack on a failed step after Begin. Removing, deleting and moving
 * write row by row without a unit. The layout functions are plain arithmetic on sizes and touch no
 * state.
 */
#include "oneoff/TanpyouKanri.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <set>

#include "common/Folders.h"
#include "customers/TokuisakiDb.h"
#include "ledger/SekisanIchiran.h"
#include "oneoff/TanpyouFile.h"
#include "oneoff/TanpyouUnit.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"

namespace {

constexpr const char* kNendoFile = "単票年度.ini";
constexpr int kParentIndex = 1;
constexpr int kKeyIndex = 0;
// Seek operators of the ledger database: "=" and ">=".
constexpr int kSeekEqual = 2;
constexpr int kSeekFromFirst = 4;

std::filesystem::path NendoPath() { return Folders::Home() / kNendoFile; }

}  // namespace

bool ReadTanpyouNendo(int* year)
{
    // Only a file of exactly the year's 4 bytes; anything else is not this file.
    std::error_code ec;
    // A file_size that fails returns the largest value of its type, so a missing file already
    // fails the comparison with 4; ec is there to keep the call from throwing.
    if (std::filesystem::file_size(NendoPath(), ec) != 4 || ec) return false;
    const std::optional<int> stored = ReadNendoFile(NendoPath());
    if (!stored) return false;
    *year = *stored;
    return true;
}

bool WriteTanpyouNendo(int year)
{
    return WriteNendoFile(NendoPath(), year);
}

std::vector<TanpyouFolderRec> LoadTanpyouLedgers(bool newestFirst)
{
    std::vector<TanpyouFolderRec> out;
    CTanpyouDaityouDb db;
    if (!db.Open(0)) return out;
    // Index 0 is entered at the first key from 0 up, and MoveNext then follows that index; this is
    // the stored order that newestFirst turns round.
    if (db.Seek(CTanpyouDaityouDb::kFolder, 0, 0, kSeekFromFirst) == 1) {
        TanpyouFolderRec rec;
        // A failed read ends the walk like the end of the table does, and the ledgers gathered so
        // far are still returned.
        while (!db.IsEOF(CTanpyouDaityouDb::kFolder) && db.ReadFolder(&rec) == 1) {
            out.push_back(rec);
            if (!db.MoveNext(CTanpyouDaityouDb::kFolder)) break;
        }
    }
    db.Close();
    if (newestFirst) std::reverse(out.begin(), out.end());
    return out;
}

std::vector<TanpyouKanriEntry> LoadTanpyouSlips(std::int64_t folderKey, int nendo, int side)
{
    std::vector<TanpyouKanriEntry> out;
    CTokuisakiDb customers;
    // Names are an extra: when the customer database does not open, the cards are still listed,
    // with empty names.
    const bool named = customers.Open(0) != 0;
    CTanpyouDaityouDb db;
    if (db.Open(0)) {
        // The parent index keeps the rows of one ledger together, so the seek lands on the first
        // of them and the first row with another folderKey ends the walk.
        if (db.Seek(CTanpyouDaityouDb::kDaityou, kParentIndex, folderKey, kSeekEqual) == 1) {
            TanpyouKanriEntry e;
            while (!db.IsEOF(CTanpyouDaityouDb::kDaityou) && db.ReadSlip(&e.row, 0) == 1) {
                if (e.row.folderKey != folderKey) break;
                // A creation date with year 0 means that the document does not exist on that side;
                // RemoveTanpyouSlipSide clears the date for this reason.
                const PackedDate& made = side == 0 ? e.row.mitsumoriSakusei : e.row.seikyuuSakusei;
                if (e.row.nendo == nendo && made.year != 0) {
                    // The entry is reused from row to row, so the last name must be wiped;
                    // otherwise a row with customer code 0 would show the previous customer.
                    std::memset(e.customerName, 0, sizeof e.customerName);
                    if (named && e.row.tokuisakiCode != 0) customers.GetName(e.customerName, e.row.tokuisakiCode);
                    out.push_back(e);
                }
                if (!db.MoveNext(CTanpyouDaityouDb::kDaityou)) break;
            }
        }
        db.Close();
    }
    if (named) customers.Close();
    // The walk followed the parent index, so the order by key is made here: keys 5, 9, 7 come out
    // as 9, 7, 5.
    std::stable_sort(out.begin(), out.end(),
                     [](const TanpyouKanriEntry& a, const TanpyouKanriEntry& b) { return a.row.key > b.row.key; });
    return out;
}

std::string NextTanpyouNumber(const CKanriBangouFile& numbers, int side)
{
    std::string number = numbers.MakeNextNumber(side);
    // An empty number from the store is handed on as it is, without reading the ledger.
    if (number.empty()) return number;
    std::set<std::string> held;
    CTanpyouDaityouDb db;
    // When the ledger does not open, nothing counts as held and the store's number is returned
    // unchecked.
    if (db.Open(0)) {
        constexpr int kSlips = CTanpyouDaityouDb::kDaityou;
        TanpyouDaityouRec row;
        // The key index is entered at the largest possible key and followed to its end, since a
        // number may be held by a document of any ledger or year.
        bool ok = db.Seek(kSlips, kKeyIndex, std::numeric_limits<std::int64_t>::max(), kSeekFromFirst) == 1 &&
                  !db.IsEOF(kSlips) && db.ReadSlip(&row, 0) == 1;
        while (ok) {
            held.insert(SjisFieldText(side == 0 ? row.mitsumoriNo : row.seikyuuNo));
            ok = db.MoveNext(kSlips) && !db.IsEOF(kSlips) && db.ReadSlip(&row, 0) == 1;
        }
        db.Close();
    }
    // Each step counts up; a number that wraps to one seen before ends the search with the store's.
    const std::string first = number;
    // With n numbers held, n + 1 different candidates must include a free one, so the bound is
    // enough and also stops a sequence that never comes back to its start. With 5 and 6 held and 5
    // offered, the loop steps to 6, then to 7, and stops.
    for (std::size_t i = 0; i <= held.size() && held.count(number) != 0; ++i) {
        number = CKanriBangouFile::NextNumber(number);
        if (number == first) break;
    }
    return held.count(number) != 0 ? first : number;
}

void SplitLedgerName(std::string_view name, std::string* first, std::string* second)
{
    std::size_t i = 0;
    std::size_t bytes = 0;
    while (i < name.size()) {
        // A lead byte at the very end has no second byte and counts as one, so i never passes the
        // end of the name.
        const std::size_t w = IsSjisLeadByte(static_cast<unsigned char>(name[i])) && i + 1 < name.size() ? 2 : 1;
        i += w;
        bytes += w;
        // The test follows the step, so the first part can hold 10 or 11 bytes: five double-byte
        // characters give 10, and one single-byte character followed by five double-byte ones
        // gives 11. A name of 9 bytes or less leaves the second part empty.
        if (bytes > 9) break;
    }
    *first = std::string(name.substr(0, i));
    *second = std::string(name.substr(i));
}

// Ledgers are fitted into the left half first, and documents take what is left. For w 1000, h 700,
// s 16: a is 460, giving 4 ledger columns of 115 and 4 rows of 165; b is 484, giving 1 document
// column of 483 and 6 rows of 103. The gap is 5, the ledgers span 7 to 483 and the documents 492
// to 993.
TanpyouKanriLayout CalcTanpyouKanriLayout(int w, int h, int s)
{
    TanpyouKanriLayout l;
    const bool wide = w >= 810;
    const int a = w * 50 / 100 - s - 24;
    // At least one column and one row, however small the window: the counts are divisors just
    // below.
    l.ledgerColumns = std::max(1, a / 102);
    l.ledgerRows = std::max(1, (h - 40) / 155);
    l.ledgerCellWidth = a / l.ledgerColumns;
    l.ledgerCellHeight = (h - 40) / l.ledgerRows;
    const int ledgerWidth = l.ledgerCellWidth * l.ledgerColumns + s;

    // Under 810 pixels the year and side fields move to a second line below the name, so the
    // documents start lower and more height is held back.
    const int top = wide ? 61 : 90;
    const int reserve = wide ? 72 : 100;
    const int b = w - ledgerWidth - s - 24;
    l.slipColumns = std::max(1, b / 298);
    l.slipRows = std::max(1, (h - reserve) / 97);
    // Each document cell gives up one pixel to a dividing line; slipWidth and the bottom edge add
    // these pixels back, plus one for the closing line.
    l.slipCellWidth = b / l.slipColumns - 1;
    l.slipCellHeight = (h - reserve) / l.slipRows - 1;
    const int slipWidth = (l.slipCellWidth + 1) * l.slipColumns + 1 + s;

    const int gap = (w - slipWidth - ledgerWidth - 8) / 3;
    l.ledgers = {gap + 2, 32, gap + 2 + ledgerWidth, 32 + l.ledgerCellHeight * l.ledgerRows};
    l.slips.left = l.ledgers.right + 4 + gap;
    l.slips.right = l.slips.left + slipWidth;
    l.slips.top = top;
    l.slips.bottom = top + (l.slipCellHeight + 1) * l.slipRows + 1;
    // Both panes end at the same height. Shorter documents are moved down whole, keeping their
    // size; otherwise the ledger pane is stretched. In the example above the documents end at 686
    // and the ledgers at 692, so the documents move down by 6.
    if (l.slips.bottom < l.ledgers.bottom) {
        const int down = l.ledgers.bottom - l.slips.bottom;
        l.slips.top += down;
        l.slips.bottom += down;
    } else {
        l.ledgers.bottom = l.slips.bottom;
    }
    const int x = l.slips.left;
    l.name = {x + 42, 32, x + 216, 54};
    l.year = wide ? TanpyouKanriRect{x + 263, 32, x + 318, 54} : TanpyouKanriRect{x + 42, 60, x + 97, 82};
    l.side = {l.year.right + 47, l.year.top, l.year.right + 126, l.year.bottom};
    return l;
}

TanpyouKanriRect TanpyouKanriPaneRect(int parentWidth, int parentHeight)
{
    // The width alone decides for both directions. A parent of 1200 x 800 gives 1164 x 776 at 17,
    // 11; one of 800 x 600 gives 798 x 598 at 0, 0.
    const bool big = parentWidth >= 1100;
    const int w = big ? parentWidth * 97 / 100 : parentWidth - 2;
    const int h = big ? parentHeight * 97 / 100 : parentHeight - 2;
    const int left = (parentWidth - w) / 2 - 1;
    const int top = (parentHeight - h) / 2 - 1;
    return {left, top, left + w, top + h};
}

void InitTanpyouJouhou(TanpyouJouhouRec* header)
{
    std::memset(static_cast<void*>(header), 0, sizeof *header);
    // Four characters without a terminator; ReadTanpyouJouhou accepts a header only with this tag.
    std::memcpy(header->version, "T008", 4);
}

void TakeSlipNamesAndDates(TanpyouDaityouRec* r, const TanpyouJouhouRec& h)
{
    // The row's widths set the counts, so the header's fields must be at least as wide.
    std::memcpy(r->fileName, h.fileName, sizeof r->fileName);
    std::memcpy(r->mitsumoriNo, h.mitsumoriNo, sizeof r->mitsumoriNo);
    std::memcpy(r->seikyuuNo, h.seikyuuNo, sizeof r->seikyuuNo);
    r->mitsumoriSakusei = h.mitsumoriSakusei;
    r->mitsumoriInsatsu = h.mitsumoriInsatsu;
    r->seikyuuSakusei = h.seikyuuSakusei;
    r->seikyuuInsatsu = h.seikyuuInsatsu;
}

TanpyouDaityouRec SlipRowOfHeader(const TanpyouJouhouRec& h, std::int64_t folderKey)
{
    TanpyouDaityouRec r;
    std::memcpy(r.kenmei, h.kenmei, sizeof r.kenmei);
    TakeSlipNamesAndDates(&r, h);
    r.tokuisakiCode = h.tokuisakiCode;
    r.nendo = h.nendo;
    r.folderKey = folderKey;
    return r;
}

int RegisterTanpyouSlip(TanpyouDaityouRec* row, TanpyouJouhouRec* header, const char* copiedFrom)
{
    CTanpyouDaityouDb db;
    if (!db.Open(1)) return 0;
    // One unit, the files first and the row last: a kill or a failure anywhere on the way leaves
    // neither a row without its files nor files without their row, and the start says what it
    // took back. The key is chosen first so that the unit knows which row to take out.
    const std::int64_t key = db.FreshSlipKey();
    if (key == 0) return 0;
    const std::string fileName = SjisFieldText(header->fileName);
    const int side = header->side;
    const std::string number = SjisFieldText(side == 0 ? header->mitsumoriNo : header->seikyuuNo);
    CTanpyouUnit unit;
    // Nothing has been written before this point, so a unit that does not begin needs no rollback.
    if (!unit.Begin(copiedFrom ? TanpyouUnitKind::Copy : TanpyouUnitKind::New, fileName, key, {side}, &db,
                    SjisFieldText(header->kenmei), number))
        return 0;
    // Both records get the key before either is written, so that the stored row and the stored
    // header name each other.
    row->key = key;
    header->tanpyouCode = key;
    // The chain fixes the order and stops at the first failure. The header follows the copy
    // because the copied set must not replace it, and Commit is reached only when every write
    // succeeded.
    if ((copiedFrom && CTanpyouFile::CopySet(copiedFrom, fileName.c_str(), side) != 1) ||
        CTanpyouFile::WriteJouhou(header) != 1 || db.WriteSlip(row) != 1 || !unit.Commit()) {
        unit.RollBack(&db);
        // The caller's records go back to key 0, so a failed document does not look registered.
        row->key = 0;
        header->tanpyouCode = 0;
        return 0;
    }
    return 1;
}

int MakeNewTanpyouSlip(CKanriBangouFile& numbers, TanpyouDaityouRec* row, TanpyouJouhouRec* header)
{
    const int side = header->side;
    numbers.SetLastNumber(SjisFieldText(side == 0 ? header->mitsumoriNo : header->seikyuuNo), side);
    numbers.Save();
    return RegisterTanpyouSlip(row, header);
}

int MakeTanpyouCopy(CKanriBangouFile& numbers, TanpyouDaityouRec* row, TanpyouJouhouRec* header, const char* copiedFrom)
{
    if (RegisterTanpyouSlip(row, header, copiedFrom) != 1) return 0;
    const int side = header->side;
    numbers.SetLastNumber(SjisFieldText(side == 0 ? header->mitsumoriNo : header->seikyuuNo), side);
    numbers.Save();
    return 1;
}

int UpdateTanpyouSlip(TanpyouDaityouRec* row, const TanpyouJouhouRec* header, int side)
{
    // A side of -1 with a header naming side 1 writes to side 1; 0 or 1 overrides what the header
    // says.
    const int s = side < 0 ? header->side : side;
    CTanpyouDaityouDb db;
    if (!db.Open(1)) return 0;
    // A header refused after the row was written would leave the list showing a change the
    // document does not have.
    CTanpyouUnit unit;
    if (!unit.Begin(TanpyouUnitKind::Save, SjisFieldText(row->fileName), row->key, {s}, &db)) return 0;
    if (db.WriteSlip(row) != 1 || CTanpyouFile::WriteJouhou(header, s) != 1 || !unit.Commit()) {
        unit.RollBack(&db);
        return 0;
    }
    return 1;
}

TanpyouTenkiResult PostTanpyouToInvoice(TanpyouDaityouRec* row, TanpyouJouhouRec* header)
{
    constexpr int kInvoice = 1;
    const std::string name = SjisFieldText(row->fileName);
    CTanpyouDaityouDb db;
    if (!db.Open(1)) return TanpyouTenkiResult::WriteFailed;
    CTanpyouUnit unit;
    if (!unit.Begin(TanpyouUnitKind::Posting, name, row->key, {kInvoice}, &db)) return TanpyouTenkiResult::CopyFailed;
    if (CTanpyouFile::CopyToInvoice(name.c_str()) != 1) {
        unit.RollBack(&db);
        return TanpyouTenkiResult::CopyFailed;
    }
    // This comes after the copy, which would otherwise bring the quotation's lines back.
    CTanpyouFile::ResetInvoiceKagami(name.c_str());
    // The changes are made on copies of header and row; the caller's records change only after
    // Commit, so a failed posting leaves them as they were.
    TanpyouJouhouRec h = *header;
    h.side = kInvoice;
    std::memcpy(h.seikyuuNo, h.mitsumoriNo, sizeof h.seikyuuNo);
    h.seikyuuSakusei = TodayPackedDate();
    h.seikyuuInsatsu = PackedDate{};
    TanpyouDaityouRec r = *row;
    r.seikyuuSakusei = h.seikyuuSakusei;
    r.seikyuuInsatsu = PackedDate{};
    std::memcpy(r.seikyuuNo, h.seikyuuNo, sizeof r.seikyuuNo);
    // The header goes to the invoice side by name, whatever the copied one said.
    if (db.WriteSlip(&r) != 1 || CTanpyouFile::WriteJouhou(&h, kInvoice) != 1 || !unit.Commit()) {
        unit.RollBack(&db);
        return TanpyouTenkiResult::WriteFailed;
    }
    *header = h;
    *row = r;
    return TanpyouTenkiResult::Posted;
}

int RemoveTanpyouSlipSide(std::int64_t key, int side)
{
    CTanpyouDaityouDb db;
    if (!db.Open(1)) return 0;
    int result = 0;
    TanpyouDaityouRec r;
    // The key is compared again after the read, and a key that is not found returns 0 with nothing
    // changed.
    if (db.Seek(CTanpyouDaityouDb::kDaityou, kKeyIndex, key, kSeekEqual) == 1 && db.ReadSlip(&r, 0) == 1 && r.key == key) {
        (side == 0 ? r.mitsumoriSakusei : r.seikyuuSakusei) = PackedDate{};
        // For a document on both sides, removing side 0 keeps the row for the invoice; removing
        // side 1 afterwards leaves no date and deletes it.
        if (r.mitsumoriSakusei.year != 0 || r.seikyuuSakusei.year != 0)
            result = db.UpdateCurrentSlip(&r);
        else
            result = db.DeleteSlip(key);
    }
    db.Close();
    return result;
}

void DeleteTanpyouLedgerSlips(std::int64_t folderKey)
{
    CTanpyouDaityouDb db;
    if (!db.Open(1)) return;
    if (db.Seek(CTanpyouDaityouDb::kDaityou, kParentIndex, folderKey, kSeekEqual) == 1) {
        while (!db.IsEOF(CTanpyouDaityouDb::kDaityou)) {
            TanpyouDaityouRec r;
            // A row that cannot be read is stepped over, and its files and the row itself stay.
            if (db.ReadSlip(&r, 0) == 1) {
                if (r.folderKey != folderKey) break;
                // The files go before the row, because the row holds their name: a stop between
                // the two leaves a row that still names its set.
                CTanpyouFile::DeleteSet(SjisFieldText(r.fileName).c_str());
                db.DeleteCurrentSlip();
            }
            if (!db.MoveNext(CTanpyouDaityouDb::kDaityou)) break;
        }
    }
    db.Close();
}

bool MoveTanpyouSlips(const std::vector<std::int64_t>& keys, std::int64_t folderKey)
{
    CTanpyouDaityouDb db;
    if (!db.Open(1)) return false;
    for (std::int64_t key : keys) {
        TanpyouDaityouRec r;
        // A key without a row is passed over and the result is still true. The comparison also
        // guards against a key of 0, which elsewhere asks for the row the walk stands on.
        if (db.ReadSlip(&r, key) != 1 || r.key != key) continue;
        r.folderKey = folderKey;
        db.WriteSlip(&r);
    }
    db.Close();
    return true;
}
