// What the estimate ledger and the one-off ledger do alike: a database file held open with one
// recordset per table, made on first use, and the row writes of their ledger tables.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "common/DaoFieldIo.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoSchema.h"

class DaoDatabase;

class CDaityouFile {
public:
    CDaityouFile();
    ~CDaityouFile();
    CDaityouFile(const CDaityouFile&) = delete;
    CDaityouFile& operator=(const CDaityouFile&) = delete;

    // Makes the file with its tables and relations. A failure shows `sentence`, then the engine's
    // description when `withDescription`, leaves no file and returns false.
    static bool Create(const std::filesystem::path& path, std::initializer_list<DaoTable> tables,
                       std::initializer_list<DaoRelation> relations, std::string_view sentence,
                       bool withDescription);
    // Opens the file shared (read-only unless `writable` is 1) with one recordset per table, in the
    // order given. A failure shows `failure` and leaves it closed.
    bool Open(const std::filesystem::path& path, int writable, std::initializer_list<const char*> tables,
              const dao_field::Failure& failure);
    void Close();
    bool IsOpen() const { return db_ != nullptr; }
    // The recordset of the table at `index` in Open's list; null when closed or out of range.
    DaoRecordset* Set(int index) const;
    // The open file; null when closed.
    DaoDatabase* Database() const { return db_.get(); }

private:
    std::unique_ptr<DaoDatabase> db_;
    std::vector<std::unique_ptr<DaoRecordset>> sets_;
};

namespace daityou_row {

// Adds or rewrites the row of `rec.key` (a zero key first takes a fresh one, so a new row never
// lands on another), with `put` setting its other fields.
template <class Rec, class Put>
int Write(DaoRecordset& rs, const dao_field::Failure& failure, std::string_view keyIndex, int keyOrdinal, Rec& rec,
          Put&& put)
{
    return dao_field::Guarded(rs, failure, [&] {
        if (rec.key == 0) rec.key = dao_field::FreshPlainKey(rs, keyIndex);
        dao_field::EditOrAdd(rs, keyIndex, DaoValue(rec.key), keyOrdinal);
        put();
        rs.Update();
        return 1;
    });
}

// Rewrites the current row with `put`; a zero `rec.key` learns the key of the row written.
template <class Rec, class Put>
int UpdateCurrent(DaoRecordset& rs, const dao_field::Failure& failure, int keyOrdinal, Rec& rec, Put&& put)
{
    return dao_field::Guarded(rs, failure, [&] {
        rs.Edit();
        put();
        rs.Update();
        if (rec.key == 0) {
            rs.MoveLastModified();
            rec.key = rs.GetField(keyOrdinal).AsInt64();
        }
        return 1;
    });
}

// Sets the current row's 入金 mark.
int SetNyuukin(DaoRecordset& rs, int field, std::uint8_t mark);

}  // namespace daityou_row
