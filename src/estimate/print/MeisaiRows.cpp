/*
 * Copies the stored records of one job item into fixed tables owned by the caller, and fetches the
 * print figures of its unit rows. The loaders that read files here go through OpenItem, which
 * turns job header, side and item key into an open file set to that item. LoadBugakeKekkaRows
 * passes its arguments on to a shared table loader instead. LoadSymbolFigures works from unit rows
 * already in memory, so LoadTantaiKekkaRows has to run before it.
 */
#include "estimate/print/MeisaiRows.h"

#include <cstring>
#include <string>

#include "common/BugakeKekkaFile.h"
#include "common/KoujiFile.h"
#include "common/KoujiJouhou.h"
#include "materials/unit/TantaiDb.h"
#include "printing/MeisaiCells.h"

namespace {

class TantaiSymbolSource : public ISymbolFigureSource {
public:
    bool Open() override { return db_.Open(0) == 1; }
    bool Read(std::int64_t key, std::uint8_t out[kSymbolFigureBytes]) override
    {
        // Key 0 would read the table's current row: never ask for it.
        if (key == 0) return false;
        TantaiSymbolRec rec;
        if (db_.ReadSymbol(rec, key) != 1) return false;
        std::memcpy(out, rec.printFigure, kSymbolFigureBytes);
        return true;
    }
    void Close() override { db_.Close(); }

private:
    CTantaiDb db_;
};

bool OpenItem(CKoujiFile& file, KoujiFileKind kind, const KoujiJouhouRec* header, int side, std::int32_t key)
{
    // Key 0 or a missing header fails before any file is touched. After true, the caller has to
    // close the file.
    if (key == 0 || !header) return false;
    const std::string name(MeisaiField(header->fileName, sizeof header->fileName));
    if (!file.Open(kind, kKoujiRead, name, side)) return false;
    file.SelectItem(key);
    return true;
}

// Places a record by its row number, not by its position in the file: row number 3 lands in
// table[2]. If two records carry the same number, the later one stays.
template <typename Rec, typename ReadFn>
void LoadSlots(KoujiFileKind kind, const KoujiJouhouRec* header, int side, std::int32_t key, Rec* table, int rows,
               ReadFn read)
{
    if (!table) return;
    // Kind 0 marks a slot as empty. The other fields keep their old contents, so a reader has to
    // test kind first.
    for (int i = 0; i < rows; ++i) table[i].kind = 0;
    CKoujiFile file;
    if (!OpenItem(file, kind, header, side, key)) return;
    Rec rec;
    for (int reads = 0; reads < rows && read(file, &rec); ++reads) {
        const int n = rec.rowNumber;
        const int k = rec.kind;
        if (n < 1 || n > rows || k == 0) continue;
        table[n - 1] = rec;
    }
    file.Close();
}

}  // namespace

std::unique_ptr<ISymbolFigureSource> MakeTantaiSymbolSource() { return std::make_unique<TantaiSymbolSource>(); }

void LoadBugakeKekkaRows(const KoujiJouhouRec* header, int side, std::int32_t key, SekisanKekkaRec* rows)
{
    const std::string name = header ? std::string(MeisaiField(header->fileName, sizeof header->fileName)) : std::string();
    // Called even without a header, then with an empty name and key 0.
    LoadBugakeKekkaTable(name, side, header ? key : 0, rows);
}

void LoadFukugouKekkaRows(const KoujiJouhouRec* header, int side, std::int32_t key, SekisanKekkaRec* rows)
{
    LoadSlots(KoujiFileKind::FSK, header, side, key, rows, kFukugouKekkaRows,
              [](CKoujiFile& f, SekisanKekkaRec* r) { return f.ReadBugakeSekisanRec(r); });
}

void LoadTantaiKekkaRows(const KoujiJouhouRec* header, int side, std::int32_t key, TantaiKekkaRec* rows)
{
    LoadSlots(KoujiFileKind::TSK, header, side, key, rows, kTantaiKekkaRows,
              [](CKoujiFile& f, TantaiKekkaRec* r) { return f.ReadTantaiSekisanRec(r); });
}

void LoadKyoukyuuRows(const KoujiJouhouRec* header, int side, std::int32_t key, HiroiKyoukyuuRec* rows)
{
    if (!rows) return;
    for (int i = 0; i < kKyoukyuuTableRows; ++i) rows[i].rowKey = 0;
    CKoujiFile file;
    if (!OpenItem(file, KoujiFileKind::HRX, header, side, key)) return;
    int used = 0;
    HiroiKyoukyuuRec rec;
    for (int reads = 0; used < kKyoukyuuTableRows && reads < kBugakeHiroiRows && file.ReadHiroidashiRec(&rec);
         ++reads) {
        // Kept records are packed without gaps: keys 5, 0, 7 fill rows[0] and rows[1].
        if (rec.rowKey == 0) continue;
        rows[used++] = rec;
    }
    file.Close();
}

void LoadHiroiRows(const KoujiJouhouRec* header, int side, std::int32_t key, BugakeHiroiRec* rows)
{
    if (!rows) return;
    for (int i = 0; i < kBugakeHiroiRows; ++i) rows[i].rowKey = 0;
    CKoujiFile file;
    if (!OpenItem(file, KoujiFileKind::BZH, header, side, key)) return;
    for (int reads = 0; reads < kBugakeHiroiRows; ++reads) {
        BugakeHiroiRec rec;  // the tail past the file's 353 bytes stays zero
        if (!file.ReadBugakeZairyouRec(&rec)) break;
        const int n = rec.rowNumber;
        if (n < 1 || n > kBugakeHiroiRows) continue;
        // Stored by row number, so gaps stay as slots with key 0, unlike the packed table of
        // LoadKyoukyuuRows.
        rows[n - 1] = rec;
    }
    file.Close();
}

void LoadSymbolFigures(const TantaiKekkaRec* rows, std::uint8_t* figures, ISymbolFigureSource* source)
{
    if (!rows || !figures) return;
    std::memset(figures, 0, static_cast<std::size_t>(kTantaiKekkaRows) * kSymbolFigureBytes);
    bool wanted = false;
    for (int i = 0; i < kTantaiKekkaRows && !wanted; ++i)
        wanted = rows[i].kind == kTantaiZairyou && RecInt64(rows[i], kTantaiSymbolKey) != 0;
    // An item without symbols does not touch the database.
    if (!wanted) return;
    std::unique_ptr<ISymbolFigureSource> own;
    if (!source) {
        own = MakeTantaiSymbolSource();
        source = own.get();
    }
    // One open per load: a database that cannot be opened reports itself once.
    if (!source->Open()) return;
    for (int i = 0; i < kTantaiKekkaRows; ++i) {
        if (rows[i].kind != kTantaiZairyou) continue;
        // The figures run parallel to the rows: row 2 owns the 128 bytes from offset 256.
        std::uint8_t* out = figures + static_cast<std::size_t>(i) * kSymbolFigureBytes;
        // A source may have written part of a figure before it failed, so the slot is blanked
        // again.
        if (!source->Read(RecInt64(rows[i], kTantaiSymbolKey), out)) std::memset(out, 0, kSymbolFigureBytes);
    }
    source->Close();
}
