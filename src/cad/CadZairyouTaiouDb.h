// The CAD-material mapping, MASTER/CAD材料対応表.mdb: CAD groups, subgroups and the rows that map a
// CAD material code to a labour-rated, unit or composite material.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DaoDatabase;
class DaoRecordset;

#pragma pack(push, 1)

struct CadZairyouTaiouRec {
    char code[13] = {};            // CAD材料コード; a leading NUL marks an empty slot
    char name[33] = {};            // ＣＡＤ材料名称
    char spec[37] = {};            // ＣＡＤ材料規格
    std::int32_t subGroupCode = 0; // CAD材料グループ
    std::int64_t cadKey = 0;       // CAD材料ＩＤ
    std::int64_t bugakeKey = 0;    // 歩掛材料ＩＤ
    std::int64_t bugakeChuuKey = 0;  // 歩掛材料中分類ＩＤ
    std::int32_t bugakeTable = 0;  // 歩掛材料表ＩＤ (stored 16-bit)
    std::int32_t bugakeOrder = 0;  // 歩掛材料並び順
    std::int64_t tantaiKey = 0;    // 単体材料ＩＤ
    std::int64_t tantaiGroupKey = 0;  // 単体グループＩＤ
    std::int32_t tantaiOrder = 0;  // 単体材料並び順
    std::int64_t fukugouKey = 0;   // 複合材料ＩＤ
    std::int64_t fukugouChuuKey = 0;  // 複合材料中分類ＩＤ
    std::int32_t fukugouOrder = 0; // 複合材料並び順
};
static_assert(sizeof(CadZairyouTaiouRec) == 159);

struct CadGroupRec {
    std::int32_t code = 0;  // CADグループコード; 0 = empty slot
    char name[55] = {};
};
static_assert(sizeof(CadGroupRec) == 59);

struct CadSubGroupRec {
    std::int32_t code = 0;  // サブグループコード; 0 = empty slot
    char name[55] = {};
    std::int32_t parentCode = 0;  // 親グループコード
};
static_assert(sizeof(CadSubGroupRec) == 63);

#pragma pack(pop)

class CCadZairyouTaiouDb {
public:
    enum Table { kGroup = 0, kSubGroup = 1, kTaiou = 2 };
    // Index codes of Seek.
    enum IndexCode {
        kCadCodeKey = 0,       // table 2
        kGroupCodeKey = 1,     // table 0
        kSubGrpCodeKey = 2,    // table 1
        kCadZairyouIdKey = 3,  // table 2
        kParentGroupKey = 4,   // table 1, or CADGROUP_KEY on table 2
        kBugakeIdKey = 5,      // table 2
        kTantaiIdKey = 6,      // table 2
    };
    inline static const char* const kFileName = "CAD材料対応表.mdb";

    CCadZairyouTaiouDb();
    ~CCadZairyouTaiouDb();
    CCadZairyouTaiouDb(const CCadZairyouTaiouDb&) = delete;
    CCadZairyouTaiouDb& operator=(const CCadZairyouTaiouDb&) = delete;

    int Open(int unused = 0);
    void Close();
    bool IsOpen() const { return open_; }

    // The key is a code (32-bit) for the code fields and a 64-bit key for the key fields.
    int Seek(int table, int index, std::int64_t key, int op);
    // CADCODE_KEY takes the CAD code as text.
    int Seek(int table, int index, const std::string& code, int op);
    int IsEOF(int table);
    void MoveNextIfNotEOF(int table);

    int ReadTaiou(CadZairyouTaiouRec& out, std::int64_t key);
    int WriteTaiou(const CadZairyouTaiouRec& rec);
    int DeleteTaiou(const CadZairyouTaiouRec& rec);

    int ReadGroup(CadGroupRec& out, int& rowNumber);
    int WriteGroup(const CadGroupRec& rec, int rowNumber);
    int DeleteGroup(std::int32_t code);

    int ReadSubGroup(CadSubGroupRec& out, int& rowNumber);
    int WriteSubGroup(const CadSubGroupRec& rec, int rowNumber);
    int DeleteSubGroup(std::int32_t code);

    // A registration of the group (or subgroup) list in one write group: the codes taken off it
    // deleted, then slot n written as 行番号 n. False, nothing written (said so), when any write
    // fails.
    bool SaveGroups(const CadGroupRec* slots, int count, const std::vector<std::int32_t>& removed);
    bool SaveSubGroups(const CadSubGroupRec* slots, int count, const std::vector<std::int32_t>& removed);

private:
    static void Create(const std::string& path);
    // Appends the three composite fields to a mapping table of the older 12-field layout.
    // False when the file could not be opened exclusively (the open does not take place).
    static bool AddFukugouFields(const std::string& path);
    DaoRecordset* TableSet(int table) const;

    bool open_ = false;
    std::unique_ptr<DaoDatabase> db_;
    std::unique_ptr<DaoRecordset> group_;
    std::unique_ptr<DaoRecordset> subGroup_;
    std::unique_ptr<DaoRecordset> taiou_;
};
