// The calculation method of a job item's take-off and result sheets. The two sheets are one design
// for the three methods (the row tables sheet/HiroiTable and sheet/SekisanTable, the windows
// sheet/ui/HiroidashiSheet and sheet/ui/SekisanSheet); what differs between the methods is told
// once here, as KeihiSheetMember tells the four expense sheets apart: the ids and texts, the job
// files, the result grid's columns, and a small record adapter between the rows a method stores and
// the rows the sheets work on. The labour-rated method is the one on this design; the unit and
// composite result and pick-up sheets are their own, registered with the item pane beside it,
// which reaches every sheet through IKoumokuSheet. The unit method's pick-up sheet
// (tantai/ui/TantaiHiroidashiSheet: palettes instead of browse lists, a row of 930 bytes) stands on the
// row slots and price adjustment every take-off table shares (sheet/SheetRows.h); its rows are
// priced through the labour-rated take-off by the unit merge (CHiroiTable::MergeTantaiRows).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include "common/BugakeHiroiRec.h"
#include "common/KoujiFile.h"
#include "common/SekisanKekkaRec.h"

class CKoujiFileReader;

// In the order of the job's calculation method (KoujiJouhouRec::keisanHouhou).
enum class SekisanMethodKind { Bugake = 0, Tantai = 1, Fukugou = 2 };

// Registration of a take-off row as a material: how it ended.
enum class HiroiTourokuResult {
    NotSelected,  // no 大分類 or 中分類 selected
    MasterFull,   // no free row in the material list
    Written,      // the material was written
    Failed,       // the table did not open or the write failed
};

// One column of the result grid.
struct SekisanColumn {
    const char* caption;
    double width, wideWidth;
    int type;      // 1 text, 2 number
    int bytes;     // text width
    int decimals;
    double min, max;
    bool thousands;
    int align;     // 0 left, 1 right
};

// One item's stored result rows and settings, as an import from another job's files reads them.
struct SekisanImportItem {
    std::int32_t key = 0;
    std::vector<SekisanKekkaRec> rows;  // placed by row number, texts NUL-bounded
    bool hasRoumu = false;
    BugakeRoumuRec roumu{};             // texts NUL-bounded; not range-checked here
};

struct SekisanMethod {
    SekisanMethodKind kind;

    // The take-off sheet.
    int hiroiSheetId;
    int hiroiGridId;
    const char* hiroiCaption;     // caption of its messages (UTF-8)
    const char* hiroiGridError;   // the grid could not be made
    const char* masterName;       // the material master, in the drop-downs' tips and the "full" message
    KoujiFileKind hiroiFile;      // the rows
    KoujiFileKind hiroiExFile;    // their supplements (list price, supply)

    // The result sheet.
    int kekkaSheetId;
    int kekkaGridId;
    const char* kekkaGridError;
    KoujiFileKind kekkaFile;      // the result rows
    KoujiFileKind settingsFile;   // the item's labour settings
    const SekisanColumn* columns;
    int columnCount;

    // The record adapter: a stored record into a sheet row and back (false at the end of the item
    // or on a failed write), and a whole item of another job's files (the import).
    bool (*readHiroi)(CKoujiFile& file, BugakeHiroiRec& row);
    bool (*writeHiroi)(CKoujiFile& file, const BugakeHiroiRec& row);
    void (*loadHiroiItem)(CKoujiFileReader& file, std::int32_t key, BugakeHiroiRec* rows);
    // One item's result rows by row number into a table of kSekisanKekkaRows whose rows are all
    // empty (it stays so when the file or the item is missing); the last row number placed (0
    // when none).
    int (*loadKekkaTable)(std::string_view fileName, int folderKind, std::int32_t key, SekisanKekkaRec* rows);
    bool (*writeKekka)(CKoujiFile& file, const SekisanKekkaRec& row);
    void (*loadKekkaItem)(CKoujiFileReader& file, std::int32_t key, SekisanKekkaRec* rows);
    bool (*readSettings)(CKoujiFile& file, BugakeRoumuRec& rec);
    bool (*writeSettings)(CKoujiFile& file, const BugakeRoumuRec& rec);
    bool (*readImportSettings)(CKoujiFileReader& file, std::int32_t key, BugakeRoumuRec& rec);

    // Registration of a take-off row into the method's material master `tableKind`/`kubun` under
    // the middle category `middleKey`; `freeMasterRow` is the material list's first empty row (0
    // none). Asks and tells through the message service. On a new material `newKey` is its key
    // (0 when an existing material was changed).
    HiroiTourokuResult (*registerRow)(const BugakeHiroiRec& row, int tableKind, int kubun, std::int64_t middleKey,
                                      int freeMasterRow, std::int64_t& newKey);
};

// The method's adapter; null while the method has none (its sheets are stand-ins).
const SekisanMethod* SekisanMethodOf(SekisanMethodKind kind);
const SekisanMethod& BugakeMethod();

// Every live item of another job's result file and settings file (path without extension), read
// through the method's adapter. False when the result file's directory could not be read.
bool ReadSekisanItems(const SekisanMethod& method, const std::filesystem::path& source,
                      const std::function<void(const SekisanImportItem&)>& take);
