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
constexpr int kParentSize = 3;
constexpr int kShouCodeSize = 8;
constexpr int kShouParentSize = 5;

}  // namespace

CBukkaTaiouDb::CBukkaTaiouDb() = default;

CBukkaTaiouDb::~CBukkaTaiouDb()
{
    Close();
}

void CBukkaTaiouDb::Create(const std::string& path)
{
    const std::filesystem::path file(path);
    DaoDatabase db;
    try {
        db.Create(file, kDaoLangGeneral);
        db.CreateTable(DaoTable{kChuuTable,
                                {Text("中分類コード", kChuuCodeSize), Text("親コード", kParentSize),
                                 Text("中分類名称", 31), Integer("材料区分")},
                                {Index(kChuuKey, "中分類コード", dao_index::kPrimaryKey),
                                 Index("親大分類キー", "親コード", dao_index::kRequired | dao_index::kIgnoreNulls)}});
        db.CreateTable(DaoTable{kShouTable,
                                {Text("小分類コード", kShouCodeSize), Text("親中分類コード", kShouParentSize),
                                 Text("小分類名称", 31)},
                                {Index(kShouKey, "小分類コード", dao_index::kPrimaryKey),
                                 Index("親中分類キー", "親中分類コード", dao_index::kRequired | dao_index::kIgnoreNulls)}});
        db.CreateRelation({"中分類対小分類", kChuuTable, "中分類コード", kShouTable, "親中分類コード",
                           dao_relation::kDeleteCascade});
        db.Close();
    } catch (const DaoException& e) {
        db.AbandonCreate();
        ShowMessage(CreateFailureText("建設物価対応表を作成できません。\n", e, ""));
    }
}

int CBukkaTaiouDb::Open()
{
    if (open_) return 1;
    const std::filesystem::path folder = Folders::Home() / kFolderName;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path path = folder / kFileName;
    if (!std::filesystem::exists(path)) Create(path.string());
    try {
        db_ = std::make_unique<DaoDatabase>();
        db_->Open(path, DaoOpenMode::Shared, false);
        chuu_ = std::make_unique<DaoRecordset>(*db_, kChuuTable);
        shou_ = std::make_unique<DaoRecordset>(*db_, kShouTable);
        open_ = true;
        return 1;
    } catch (const DaoException&) {
        open_ = true;
        Close();
        ShowMessage("建設物価対応表をオープンできません。");
        return 0;
    }
}

void CBukkaTaiouDb::Close()
{
    if (!open_) return;
    chuu_.reset();
    shou_.reset();
    if (db_) db_->Close();
    db_.reset();
    open_ = false;
}

int CBukkaTaiouDb::WriteChuubunrui(const BukkaChuubunruiRec& rec)
{
    if (!open_) return 0;
    DaoRecordset& rs = *chuu_;
    try {
        const DaoValue code = PaddedText(SjisFieldText(rec.code), kChuuCodeSize);
        EditOrAdd(rs, kChuuKey, code);
        rs.SetField(1, PaddedText(SjisFieldText(rec.parentCode), kParentSize));
        rs.SetField(2, TextOf(rec.name));
        rs.SetField(3, DaoValue(rec.division));
        rs.Update();
        return 1;
    } catch (const DaoException&) {
        CancelEdit(&rs);
        return 0;
    }
}

int CBukkaTaiouDb::ReadChuubunrui(BukkaChuubunruiRec& out, const std::string& code)
{
    if (!open_) return 0;
    DaoRecordset& rs = *chuu_;
    try {
        if (!SeekEqual(rs, kChuuKey, PaddedText(code, kChuuCodeSize))) return 0;
        BukkaChuubunruiRec r;
        GetText(rs, 0, r.code);
        GetText(rs, 1, r.parentCode);
        GetText(rs, 2, r.name);
        r.division = static_cast<std::int16_t>(rs.GetField(3).AsInt64());
        out = r;
        return 1;
    } catch (const DaoException&) {
        return 0;
    }
}

int CBukkaTaiouDb::WriteShoubunrui(const BukkaShoubunruiRec& rec)
{
    if (!open_) return 0;
    DaoRecordset& rs = *shou_;
    try {
        const DaoValue code = PaddedText(SjisFieldText(rec.code), kShouCodeSize);
        EditOrAdd(rs, kShouKey, code);
        rs.SetField(1, PaddedText(SjisFieldText(rec.parentCode), kShouParentSize));
        rs.SetField(2, TextOf(rec.name));
        rs.Update();
        return 1;
    } catch (const DaoException&) {
        CancelEdit(&rs);
        return 0;
    }
}

int CBukkaTaiouDb::ReadShoubunrui(BukkaShoubunruiRec& out, const std::string& code)
{
    if (!open_) return 0;
    DaoRecordset& rs = *shou_;
    try {
        if (!SeekEqual(rs, kShouKey, PaddedText(code, kShouCodeSize))) return 0;
        BukkaShoubunruiRec r;
        GetText(rs, 0, r.code);
        GetText(rs, 1, r.parentCode);
        GetText(rs, 2, r.name);
        out = r;
        return 1;
    } catch (const DaoException&) {
        return 0;
    }
}
