// The line symbols of the labour-rated materials of all five tables, MASTER/材料シンボル.mdb,
// keyed by the material's key. Nothing deletes a symbol.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"

#pragma pack(push, 1)
struct ZairyouSymbolRec {
    std::int64_t key;                  // the material's 材料ＩＤ
    unsigned char displayFigure[32];   // 16 × 16, one bit per pixel, rows of 2 bytes
    unsigned char printFigure[128];    // 32 × 32, rows of 4 bytes
};
#pragma pack(pop)
static_assert(sizeof(ZairyouSymbolRec) == 168);

class CZairyouSymbolDb {
public:
    static constexpr const char* kFileName = "材料シンボル.mdb";
    static constexpr const char* kTable = "材料シンボル";
    static constexpr const char* kKeyIndex = "材料シンボルキー";

    CZairyouSymbolDb();
    ~CZairyouSymbolDb();
    CZairyouSymbolDb(const CZairyouSymbolDb&) = delete;
    CZairyouSymbolDb& operator=(const CZairyouSymbolDb&) = delete;

    // Creates the file when missing, then opens it shared and read-write.
    int Open();
    // As Open (a missing file is made, the same messages), for a load that only reads: an
    // existing file is opened for reading only and not mapped. This object's later opens are
    // not mapped either.
    int OpenToLoad();
    void Close();
    // A nonzero key is sought first; key 0 reads the current row. 0 (record untouched) when
    // there is no such row or on an engine error, without a message.
    int Read(ZairyouSymbolRec& out, std::int64_t key);
    // The symbols of `keys` (ascending, each once) in one walk of the key index, in key order; a key
    // without a symbol gives none. Runs of other symbols longer than a few rows are sought
    // over. Stops at an engine error without a message, with what it read so far.
    std::vector<ZairyouSymbolRec> ReadKeys(const std::vector<std::int64_t>& keys);
    // The symbols of a list's materials: `out[i]` becomes the symbol of `keys[i]` (an empty record
    // for key 0, a key without one, or when the file is not open). The keys may come in any
    // order and repeat; they are read in one walk of the key index under one read group.
    void ReadPlaced(const std::vector<std::int64_t>& keys, std::vector<ZairyouSymbolRec>& out);
    // Stores both figures under the record's key (adding the row when missing).
    int Write(const ZairyouSymbolRec& rec);

    // The open connection, for callers that group the writes of one user action into one
    // transaction.
    DaoDatabase& Database() { return db_; }

private:
    static void Create();

    int open_ = 0;
    DaoDatabase db_;
    DaoRecordset rs_;
};
