// Reading one job item's rows for the statement forms: the result rows of each method, the
// supplied-goods print settings, the take-off rows and the unit symbols' print figures. Every
// loader clears its table first, so a file that cannot be opened leaves an empty table; rows
// whose row number is outside the table are skipped, and no more records are read than the
// table has rows.
#pragma once

#include <cstdint>
#include <memory>

#include "common/BugakeHiroiRec.h"
#include "common/SekisanKekkaRec.h"
#include "common/TantaiKekkaRec.h"

struct KoujiJouhouRec;

inline constexpr int kKyoukyuuTableRows = 1000;
inline constexpr int kFukugouKekkaRows = 550;
inline constexpr int kSymbolFigureBytes = 128;

// The calculation methods of a job (+280 of the job header).
inline constexpr int kMethodBugake = 0;
inline constexpr int kMethodTantai = 1;
inline constexpr int kMethodFukugou = 2;

// Reads the unit symbols' print figures; the unit material database stands behind the default.
class ISymbolFigureSource {
public:
    virtual ~ISymbolFigureSource() = default;
    // Opens the source for one load; false when it cannot (it has reported that itself).
    virtual bool Open() = 0;
    // The symbol's 128-byte print figure; false when there is none.
    virtual bool Read(std::int64_t symbolKey, std::uint8_t out[kSymbolFigureBytes]) = 0;
    virtual void Close() = 0;
};
// The unit material database (MASTER/単体表.mdb).
std::unique_ptr<ISymbolFigureSource> MakeTantaiSymbolSource();

// .BSK (1100 rows, every record) into a labour-rated table.
void LoadBugakeKekkaRows(const KoujiJouhouRec* header, int side, std::int32_t key, SekisanKekkaRec* rows);
// .FSK (550 rows, records of a non-zero kind).
void LoadFukugouKekkaRows(const KoujiJouhouRec* header, int side, std::int32_t key, SekisanKekkaRec* rows);
// .TSK (300 rows, records of a non-zero kind).
void LoadTantaiKekkaRows(const KoujiJouhouRec* header, int side, std::int32_t key, TantaiKekkaRec* rows);
// .HRX in file order, records with a non-zero key, at most 1000; the rest keep key 0.
void LoadKyoukyuuRows(const KoujiJouhouRec* header, int side, std::int32_t key, HiroiKyoukyuuRec* rows);
// .BZH (1000 rows by row number), each with its in-memory tail zeroed.
void LoadHiroiRows(const KoujiJouhouRec* header, int side, std::int32_t key, BugakeHiroiRec* rows);
// The print figure of every unit row of kind 1 (300 × 128 bytes), blank where there is none.
// The source is opened once, and only when some row names a symbol; `source` null uses the
// unit material database.
void LoadSymbolFigures(const TantaiKekkaRec* rows, std::uint8_t* figures, ISymbolFigureSource* source);
