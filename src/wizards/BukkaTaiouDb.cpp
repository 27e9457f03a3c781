/*
 * Keeps the middle and small classes in two tables of one database file, joined by a relation from
 * a small class to its middle class. Open finds the folder, creates the file when it is absent and
 * holds a recordset on each table; the read and write methods work through these until Close and
 * give 0 while nothing is open. Since the relation refuses a small class without its parent,
 * middle classes have to be written first. Engine errors are caught by Guarded around each access,
 * or in Create by its own handler.
 */
#include "wizards/BukkaTaiouDb.h"

#include <filesystem>
#include <system_error>

#include "common/DaoFieldIo.h"
#include "common/Folders.h"
#include "common/MessageService.h"
#include "platform/Cp932.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"

using namespace dao_field;

namespace {

constexpr const char* kChuuTable = "中分類表";
constexpr const char* kShouTable = "小分類表";
constexpr const char* kChuuKey = "中分類キー";
constexpr const char* kShouKey = "小分類キー";

// The codes are fixed-length text fields: stored and sought blank-padded to their size.
constexpr int kChuuCodeSize = 5;
// The parent sizes must equal the code sizes they refer to: kShouParentSize is 5 like
// kChuuCodeSize, so both sides of the relation are padded alike.
constexpr int kParentSize = 3;
constexpr int kShouCodeSize = 8;
constexpr int kShouParentSize = 5;

namespace chuu {
// The values serve as field positions in SetField and GetField, so their order must follow the
// `fields` array below, with kCount last.
enum Field { kCode, kParent, kName, kDivision, kCount };
DaoTable Table()
{
    const DaoField fields[] = {Text("中分類コード", kChuuCodeSize), Text("親コード", kParentSize),
                               Text("中分類名称", 31), Integer("材料区分")};
    return DeclareTable<kCount>(
        kChuuTable, fields,
        {Index(kChuuKey, "中分類コード", dao_index::kPrimaryKey),
         Index("親大分類キー", "親コード", dao_index::kRequired | dao_index::kIgnoreNulls)});
}
}  // namespace chuu

namespace shou {
// Same rule as above: the order is that of the `fields` array.
enum Field { kCode, kParent, kName, kCount };
DaoTable Table()
{
    const DaoField fields[] = {Text("小分類コード", kShouCodeSize), Text("親中分類コード", kShouParentSize),
                               Text("小分類名称", 31)};
    return DeclareTable<kCount>(
        kShouTable, fields,
        {Index(kShouKey, "小分類コード", dao_index::kPrimaryKey),
         Index("親中分類キー", "親中分類コード", dao_index::kRequired | dao_index::kIgnoreNulls)});
}
}  // namespace shou

}  // namespace

CBukkaTaiouDb::CBukkaTaiouDb() = default;

std::filesystem::path CBukkaTaiouDb::Folder()
{
    namespace fs = std::filesystem;
    const fs::path home = Folders::Home();
    const std::string wanted = kFolderName;
    std::error_code ec;
    // An unreadable data folder or an error on the way ends the loop, and the usual name is
    // returned.
    for (fs::directory_iterator it(home, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() != wanted.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i) {
            // Only the found name is raised to capitals, so kFolderName has to be in capitals
            // itself: 'k' (107) becomes 75, 'K'. Bytes outside a to z are compared as they are.
            const char a = name[i] >= 'a' && name[i] <= 'z' ? static_cast<char>(name[i] - 32) : name[i];
            same = a == wanted[i];
        }
        // A separate error code: a failure on this one entry must not end the loop, which tests
        // `ec`.
        std::error_code dirEc;
        if (same && it->is_directory(dirEc)) return it->path();
    }
    return home / wanted;
}

CBukkaTaiouDb::~CBukkaTaiouDb()
{
    Close();
}

bool CBukkaTaiouDb::Create(const std::string& path)
{
    const std::filesystem::path file(path);
    DaoDatabase db;
    try {
        db.Create(file, kDaoLangGeneral);
        db.CreateTable(chuu::Table());
        db.CreateTable(shou::Table());
        // Comes after both tables, which it names. Deleting a middle class deletes its small
        // classes too, and WriteShoubunrui relies on the refusal of a missing parent.
        db.CreateRelation({"中分類対小分類", kChuuTable, "中分類コード", kShouTable, "親中分類コード",
                           dao_relation::kDeleteCascade});
        db.Close();
        return true;
    } catch (const DaoException& e) {
        // Gives up the half-made database before the message is shown.
        db.AbandonCreate();
        ShowMessage(CreateFailureText("建設物価対応表を作成できません。\n", e, e.Description()));
        return false;
    }
}

int CBukkaTaiouDb::Open()
{
    // A repeated call keeps the open connection and recordsets.
    if (open_) return 1;
    const std::filesystem::path folder = Folder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path path = folder / kFileName;
    // A file that could not be made is not opened as well: one failure, one message.
    if (!std::filesystem::exists(path) && !Create(path.string())) return 0;
    // The flag is set from the result only after the file and both recordsets have opened, so
    // open_ means that all three pointers are filled.
    open_ = Guarded(nullptr, Failure::WithEngine("建設物価対応表をオープンできません。"), [&] {
        db_ = std::make_unique<DaoDatabase>();
        db_->Open(path, DaoOpenMode::Shared, false);
        chuu_ = std::make_unique<DaoRecordset>(*db_, kChuuTable);
        shou_ = std::make_unique<DaoRecordset>(*db_, kShouTable);
        return true;
    });
    if (open_) return 1;
    open_ = true;  // so that Close drops what the failed open made
    Close();
    return 0;
}

void CBukkaTaiouDb::Close()
{
    if (!open_) return;
    // The recordsets were made on the database, so they go before it.
    chuu_.reset();
    shou_.reset();
    // May be null when Close cleans up after a failed Open.
    if (db_) db_->Close();
    db_.reset();
    open_ = false;
}

// Reads report nothing on an engine error (a damaged file excepted): a class not found is named
// by the code. A refused write says why, so that the import stops on it instead of going on
// without the names.
namespace {
const char* const kWriteRefused = "建設物価対応表に書き込めません。";
}

int CBukkaTaiouDb::WriteChuubunrui(const BukkaChuubunruiRec& rec)
{
    if (!open_) return 0;
    DaoRecordset& rs = *chuu_;
    return Guarded(rs, Failure::WithEngine(kWriteRefused), [&] {
        // Sought with the same padding as stored: a code of 4 digits, "0101", becomes "0101 " with
        // 5 characters. An existing row is overwritten, so importing a class twice leaves one row.
        EditOrAdd(rs, kChuuKey, PaddedText(SjisFieldText(rec.code), kChuuCodeSize), chuu::kCode);
        rs.SetField(chuu::kParent, PaddedText(SjisFieldText(rec.parentCode), kParentSize));
        rs.SetField(chuu::kName, TextOf(rec.name));
        rs.SetField(chuu::kDivision, DaoValue(rec.division));
        rs.Update();
        return 1;
    });
}

int CBukkaTaiouDb::ReadChuubunrui(BukkaChuubunruiRec& out, const std::string& code)
{
    if (!open_) return 0;
    DaoRecordset& rs = *chuu_;
    return Guarded(rs, Failure::Silent(), [&] {
        // The caller's code is padded here, so it may be passed without blanks.
        if (!SeekEqual(rs, kChuuKey, PaddedText(code, kChuuCodeSize))) return 0;
        BukkaChuubunruiRec r;
        GetText(rs, chuu::kCode, r.code);
        GetText(rs, chuu::kParent, r.parentCode);
        GetText(rs, chuu::kName, r.name);
        r.division = static_cast<std::int16_t>(rs.GetField(chuu::kDivision).AsInt64());
        // Assigned only after all fields are read: a code not found or an engine error leaves
        // `out` untouched.
        out = r;
        return 1;
    });
}

int CBukkaTaiouDb::WriteShoubunrui(const BukkaShoubunruiRec& rec)
{
    if (!open_) return 0;
    DaoRecordset& rs = *shou_;
    // Two values keep a missing parent apart from a failure Guarded has handled; the last line
    // turns them into 1, 0 and -1.
    constexpr int kWritten = 1, kNoParent = 2;
    const int r = Guarded(rs, Failure::WithEngine(kWriteRefused), [&] {
        EditOrAdd(rs, kShouKey, PaddedText(SjisFieldText(rec.code), kShouCodeSize), shou::kCode);
        rs.SetField(shou::kParent, PaddedText(SjisFieldText(rec.parentCode), kShouParentSize));
        rs.SetField(shou::kName, TextOf(rec.name));
        try {
            rs.Update();
        } catch (const DaoException& e) {
            // Only the missing parent is dealt with here; any other error goes on to Guarded,
            // which shows it.
            if (e.Code() != dao_error::kRelatedRecordRequired) throw;
            // The refused row is still being edited; it is dropped so that the next record starts
            // afresh.
            CancelEdit(&rs);
            return kNoParent;
        }
        return kWritten;
    });
    return r == kWritten ? 1 : r == kNoParent ? 0 : -1;
}

int CBukkaTaiouDb::ReadShoubunrui(BukkaShoubunruiRec& out, const std::string& code)
{
    if (!open_) return 0;
    DaoRecordset& rs = *shou_;
    return Guarded(rs, Failure::Silent(), [&] {
        if (!SeekEqual(rs, kShouKey, PaddedText(code, kShouCodeSize))) return 0;
        BukkaShoubunruiRec r;
        GetText(rs, shou::kCode, r.code);
        GetText(rs, shou::kParent, r.parentCode);
        GetText(rs, shou::kName, r.name);
        // As with the middle classes, `out` changes only on success.
        out = r;
        return 1;
    });
}
