/*
 * Stores and fetches one fixed-size settings block per customer code in its own database file. The
 * read and write calls each open the file, do their work under Guarded and close it again, so the
 * exclusive hold lasts for one call; they also end a session that the caller had opened for Seek.
 */
#include "customers/TokuisakiOptionDb.h"

#include <cstring>

#include "common/DaoFieldIo.h"
#include "common/Folders.h"
#include "common/MessageService.h"

namespace {

using namespace dao_field;

enum Field { kCode, kBlock, kCount };

DaoTable Table()
{
    const DaoField fields[] = {Long("得意先コード"), Binary("合計設定", kGoukeiSetteiSize)};
    return DeclareTable<kCount>(CTokuisakiOptionDb::kTable, fields,
                                {Index(CTokuisakiOptionDb::kKeyIndex, "得意先コード", dao_index::kPrimaryKey)});
}

std::filesystem::path DbPath()
{
    return Folders::Master() / CTokuisakiOptionDb::kFileName;
}

}  // namespace

CTokuisakiOptionDb::CTokuisakiOptionDb() = default;

CTokuisakiOptionDb::~CTokuisakiOptionDb()
{
    Close();
}

void CTokuisakiOptionDb::Create()
{
    DaoDatabase db;
    try {
        db.Create(DbPath());
        db.CreateTable(Table());
        db.Close();
    } catch (const DaoException& e) {
        db.AbandonCreate();
        ShowMessage(WithEngineMissing("得意先オプションを作成できません。\n", e));
    }
}

int CTokuisakiOptionDb::Open(int writable)
{
    Close();
    std::error_code ec;
    // A missing file is created even for a read, so that the open below finds an empty table.
    if (!std::filesystem::exists(DbPath(), ec)) Create();
    open_ = Guarded(nullptr, "得意先オプションをオープンできません。", [&] {
        db_.Open(DbPath(), DaoOpenMode::Exclusive, writable == 0);
        rs_.Open(db_, kTable);
        return 1;
    });
    // Needed when the database opened but the table did not: open_ is 0 by then, so Close would
    // return at once.
    if (!open_) db_.Close();  // closes the recordsets too
    return open_;
}

void CTokuisakiOptionDb::Close()
{
    if (!open_) return;
    db_.Close();  // closes the recordsets too
    open_ = 0;
}

int CTokuisakiOptionDb::Seek(std::int32_t key, int comparison)
{
    if (!open_) return 0;
    return SeekIndex(&rs_, kKeyIndex, key, comparison);
}

int CTokuisakiOptionDb::WriteGoukeiSettei(std::int32_t code, const unsigned char block[kGoukeiSetteiSize])
{
    if (!Open(1)) return 0;
    const int result = Guarded(rs_, Failure::WithEngine("得意先オプションへ書き込みできません。"), [&] {
        EditOrAdd(rs_, kKeyIndex, code, kCode);
        rs_.SetField(kBlock, DaoValue::Binary(block, kGoukeiSetteiSize));
        rs_.Update();
        return 1;
    });
    Close();
    return result;
}

// Reads nothing, unreported, on an engine error (a damaged file excepted).
int CTokuisakiOptionDb::ReadGoukeiSettei(std::int32_t code, unsigned char block[kGoukeiSetteiSize])
{
    if (!Open(0)) return 0;
    const int result = Guarded(rs_, Failure::Silent(), [&] {
        if (!SeekEqual(rs_, kKeyIndex, code)) return 0;
        // A stored block shorter than 44 bytes fills only its own length.
        unsigned char local[kGoukeiSetteiSize] = {};
        // Starting from the caller's bytes keeps the tail: a stored 40 bytes leaves the last 4 as
        // they were. So the block must be filled before the call.
        std::memcpy(local, block, sizeof local);
        std::string bytes = rs_.GetField(kBlock).AsBytes();
        std::memcpy(local, bytes.data(), std::min<std::size_t>(bytes.size(), sizeof local));
        // Copied back only once the field has been read, so an engine error cannot leave the block
        // half changed.
        std::memcpy(block, local, sizeof local);
        return 1;
    });
    Close();
    return result;
}
