/*
 * Makes ledger database files from lists of tables and relations, and holds one open as a database
 * with a recordset for each table asked for. Open builds both under the engine's error guard, Set
 * hands a recordset out by its position in Open's list, and Close drops the recordsets ahead of
 * the database they were made on. Opening again while a file is held changes nothing and reports
 * success.
 */
#include "ledger/DaityouFile.h"

#include "common/MessageService.h"
#include "platform/dao/DaoDatabase.h"

using namespace dao_field;

CDaityouFile::CDaityouFile() = default;

CDaityouFile::~CDaityouFile()
{
    Close();
}

bool CDaityouFile::Create(const std::filesystem::path& path, std::initializer_list<DaoTable> tables,
                          std::initializer_list<DaoRelation> relations, std::string_view sentence,
                          bool withDescription)
{
    DaoDatabase db;
    try {
        db.Create(path, kDaoLangGeneral);
        for (const DaoTable& t : tables) db.CreateTable(t);
        // A relation names tables, so every table has to exist by now.
        for (const DaoRelation& r : relations) db.CreateRelation(r);
        db.Close();
        return true;
    } catch (const DaoException& e) {
        db.AbandonCreate();
        ShowMessage(CreateFailureText(sentence, e, withDescription ? e.Description() : std::string()));
        return false;
    }
}

bool CDaityouFile::Open(const std::filesystem::path& path, int writable, std::initializer_list<const char*> tables,
                        const dao_field::Failure& failure)
{
    if (IsOpen()) return true;
    const bool opened = Guarded(nullptr, failure, [&] {
        // db_ is set before the engine opens the file, so after a failure IsOpen would still
        // answer true if the Close below did not reset it.
        db_ = std::make_unique<DaoDatabase>();
        db_->Open(path, DaoOpenMode::Shared, writable != 1);
        for (const char* table : tables) sets_.push_back(std::make_unique<DaoRecordset>(*db_, table));
        return true;
    });
    if (!opened) Close();  // drops what the failed open made
    return opened;
}

void CDaityouFile::Close()
{
    sets_.clear();
    if (db_) db_->Close();
    db_.reset();
}

DaoRecordset* CDaityouFile::Set(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < sets_.size() ? sets_[static_cast<std::size_t>(index)].get()
                                                                         : nullptr;
}

namespace daityou_row {

int SetNyuukin(DaoRecordset& rs, int field, std::uint8_t mark)
{
    // Edits whichever row is current, so the caller has to position the recordset first.
    return Guarded(rs, Failure::WithEngine("入金の更新ができません！"), [&] {
        rs.Edit();
        rs.SetField(field, DaoValue(mark));
        rs.Update();
        return 1;
    });
}

}  // namespace daityou_row
