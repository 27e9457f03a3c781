#include "customers/TokuisakiOptionDb.h"

#include <cstring>

#include "common/DaoFieldIo.h"
#include "common/Folders.h"
#include "common/MessageService.h"

namespace {

enum Field { kCode, kBlock };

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
        DaoTable t;
        t.name = kTable;
        t.fields = {{"得意先コード", DaoType::Long, 4}, {"合計設定", DaoType::LongBinary, kGoukeiSetteiSize}};
        t.indexes = {dao_field::Index(kKeyIndex, "得意先コード", dao_index::kPrimaryKey)};
        db.CreateTable(t);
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
    if (!std::filesystem::exists(DbPath(), ec)) Create();
    try {
        db_.Open(DbPath(), DaoOpenMode::Exclusive, writable == 0);
        rs_.Open(db_, kTable);
        open_ = 1;
    } catch (const DaoException&) {
        db_.Close();  // closes the recordsets too
        open_ = 0;
        ShowMessage("得意先オプションをオープンできません。");
    }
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
    return dao_field::SeekIndex(&rs_, kKeyIndex, key, comparison);
}

int CTokuisakiOptionDb::WriteGoukeiSettei(std::int32_t code, const unsigned char block[kGoukeiSetteiSize])
{
    if (!Open(1)) return 0;
    int result = 0;
    try {
        dao_field::EditOrAdd(rs_, kKeyIndex, code, kCode);
        rs_.SetField(kBlock, DaoValue::Binary(block, kGoukeiSetteiSize));
        rs_.Update();
        result = 1;
    } catch (const DaoException& e) {
        rs_.CancelUpdate();
        ShowMessage("得意先オプションへ書き込みできません。\n" + e.Description());
    }
    Close();
    return result;
}

int CTokuisakiOptionDb::ReadGoukeiSettei(std::int32_t code, unsigned char block[kGoukeiSetteiSize])
{
    if (!Open(0)) return 0;
    int result = 0;
    try {
        if (dao_field::SeekEqual(rs_, kKeyIndex, code)) {
            // A stored block shorter than 44 bytes fills only its own length.
            unsigned char local[kGoukeiSetteiSize] = {};
            std::memcpy(local, block, sizeof local);
            std::string bytes = rs_.GetField(kBlock).AsBytes();
            std::memcpy(local, bytes.data(), std::min<std::size_t>(bytes.size(), sizeof local));
            std::memcpy(block, local, sizeof local);
            result = 1;
        }
    } catch (const DaoException&) {
    }
    Close();
    return result;
}
