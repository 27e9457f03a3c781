// The price book's class names, KENBUKKA/物価対応表.mdb: middle classes and small classes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

class DaoDatabase;
class DaoRecordset;

#pragma pack(push, 1)

struct BukkaChuubunruiRec {
    char code[5] = {};        // 中分類コード, 4 digits
    char parentCode[3] = {};  // 親コード, 2 digits
    char name[31] = {};       // 中分類名称, at most 30 bytes
    std::int16_t division = 0;  // 材料区分 1..6
};
static_assert(sizeof(BukkaChuubunruiRec) == 41);

struct BukkaShoubunruiRec {
    char code[8] = {};        // 小分類コード, 7 digits
    char parentCode[5] = {};  // 親中分類コード, 4 digits
    char name[31] = {};       // 小分類名称
};
static_assert(sizeof(BukkaShoubunruiRec) == 44);

#pragma pack(pop)

class CBukkaTaiouDb {
public:
    inline static const char* const kFolderName = "KENBUKKA";
    inline static const char* const kFileName = "物価対応表.mdb";

    // The price-book folder of the data folder: an existing folder whose name matches
    // KENBUKKA without regard to case, else the usual name (not created here).
    static std::filesystem::path Folder();

    CBukkaTaiouDb();
    ~CBukkaTaiouDb();
    CBukkaTaiouDb(const CBukkaTaiouDb&) = delete;
    CBukkaTaiouDb& operator=(const CBukkaTaiouDb&) = delete;

    // A failure is shown with its cause (one message).
    int Open();
    void Close();
    bool IsOpen() const { return open_; }
    // The open connection, for a caller that writes a whole import in one transaction.
    DaoDatabase& Database() { return *db_; }

    // A refused write is shown with its cause and gives 0.
    int WriteChuubunrui(const BukkaChuubunruiRec& rec);
    int ReadChuubunrui(BukkaChuubunruiRec& out, const std::string& code);
    // 1 written; 0 passed over, silently, when its middle class is not there (the book's files
    // need not hold every parent); -1 refused (told).
    int WriteShoubunrui(const BukkaShoubunruiRec& rec);
    int ReadShoubunrui(BukkaShoubunruiRec& out, const std::string& code);

private:
    static bool Create(const std::string& path);

    bool open_ = false;
    std::unique_ptr<DaoDatabase> db_;
    std::unique_ptr<DaoRecordset> chuu_;
    std::unique_ptr<DaoRecordset> shou_;
};
