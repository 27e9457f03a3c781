/*
 * Loads and saves the three lists of prepared items as runs of packed records, and supplies the
 * names and picker choices for their codes. Each Load goes through ReadRecords and fills in
 * built-in entries when that returns 0; each Save goes through WriteRecords. Texts inside the
 * records are CP932, while the name functions return UTF-8. The two templates work for a record
 * type that has a method field and its own Terminate overload.
 */
#include "materials/composite/FukugouSetteiFiles.h"

#include <cstring>
#include <string>

#include "common/Folders.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"

namespace {

// Text that cannot be converted becomes an empty string.
std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value_or(std::string()); }

// The records' text fields come from a file a user may have damaged: bound them.
void Terminate(FuzokuZatsuzaiRec& r) { TerminateSjisField(r.name); TerminateSjisField(r.spec); }
void Terminate(FukugouSonotaRec& r) { TerminateSjisField(r.name); TerminateSjisField(r.spec); }
void Terminate(FukugouGoukeiRec& r) { TerminateSjisField(r.name); }

// Reads whole records into the entries; the number read (0 also when the file cannot be read).
template <class Rec>
int ReadRecords(const std::filesystem::path& path, Rec* entries, int count)
{
    // Done before the file is read, so entries beyond its end count as empty even when reading
    // fails. Only the method is cleared; the other fields keep what the caller had there.
    for (int i = 0; i < count; ++i) entries[i].method = 0;
    const auto bytes = ReadWholeFile(path);
    if (!bytes) return 0;
    // A partial record at the end is dropped: with 82-byte records, a file of 200 bytes gives 2
    // records and its last 36 bytes are ignored. Records beyond count are not loaded.
    const int whole = static_cast<int>(bytes->size() / sizeof(Rec));
    const int n = whole < count ? whole : count;
    for (int i = 0; i < n; ++i) {
        // The records are packed and hold only plain bytes and integers, so a byte copy restores
        // them. The cast to void* avoids compiler warnings about types with default member
        // initialisers.
        std::memcpy(static_cast<void*>(&entries[i]), bytes->data() + i * sizeof(Rec), sizeof(Rec));
        Terminate(entries[i]);
    }
    return n;
}

template <class Rec>
int WriteRecords(const std::filesystem::path& path, const Rec* entries, int count, std::string* error)
{
    // Stops a negative count from turning into a huge size below. A count of 0 goes on and stores
    // an empty file, which the next Load answers with the defaults.
    if (count < 0) return 0;
    std::string data(static_cast<std::size_t>(count) * sizeof(Rec), '\0');
    if (count > 0) std::memcpy(data.data(), entries, data.size());
    // A file that already holds the list is left alone: the dialogs write their list on every
    // close, and an unchanged list must not fail on a disk that takes no writes.
    if (FileHolds(path, data)) return 1;
    return WriteFileAtomic(path, data, error) ? 1 : 0;
}

void SetTexts(char (&name)[33], const char* n) { CopySjisField(name, Sjis(n)); }

}  // namespace

std::string KeisanHouhouName(int code)
{
    static const char* const kNames[] = {
        "主要材料価格×率", "材料合計×率", "労務費×率", "指定行の単価×率", "指定の行範囲×率",
        "当該行までの合計×率", "(材料合計＋労務費)×率", "(労務費＋補修費)×率", "当該行までの合計", "材料合計"};
    // The name's index is the code's distance from 1001: 1006 gives index 5, 当該行までの合計×率.
    return code >= 1001 && code <= 1010 ? kNames[code - 1001] : std::string();
}

std::string ZokuseiName(int code)
{
    static const char* const kNames[] = {"その他", "補修費", "運搬費", "器材費"};
    return code >= 2001 && code <= 2004 ? kNames[code - 2001] : std::string();
}

std::string ShishaGonyuuName(int code)
{
    static const char* const kNames[] = {"小数以下を四捨五入", "１の位で四捨五入", "10の位で四捨五入",
                                         "100の位で四捨五入", "1000の位で四捨五入", "10000の位で四捨五入"};
    return code >= 3001 && code <= 3006 ? kNames[code - 3001] : std::string();
}

int KeisanHouhouChoices(int rowType, const std::int32_t** codes)
{
    // The arrays are static because the caller receives a pointer to them. Code 1005 is in none of
    // the lists, and the price calculator gives it a base of 0.
    static const std::int32_t kFuzoku[] = {1001, 1002, 1004};
    static const std::int32_t kSonota[] = {1001, 1002, 1003, 1007, 1008, 1006};
    static const std::int32_t kGoukei[] = {1009, 1010};
    switch (rowType) {
    case 3: *codes = kFuzoku; return 3;
    case 4: *codes = kSonota; return 6;
    case 5: *codes = kGoukei; return 2;
    default: *codes = nullptr; return 0;
    }
}

std::filesystem::path CFuzokuZatsuzaiFile::Path() { return Folders::Master() / kFileName; }
std::filesystem::path CFukugouSonotaFile::Path() { return Folders::Master() / kFileName; }
std::filesystem::path CFukugouGoukeiFile::Path() { return Folders::Master() / kFileName; }

void CFuzokuZatsuzaiFile::Load(FuzokuZatsuzaiRec* entries, int count)
{
    if (ReadRecords(Path(), entries, count) > 0) return;
    struct D { const char* name; const char* spec; std::int64_t rate; std::int32_t method; };
    // Rates are in ten-thousandths, as the texts beside them show: 6000 goes with ×0.6 and 100
    // with ×0.01. Method 1004 takes its base from a designated material row, 1002 from the
    // material total.
    static const D kDefaults[] = {
        {"付属品", "材料単価×0.1", 1000, 1004},   {"継手", "管単価×0.6", 6000, 1004},
        {"接合材等", "管単価×0.05", 500, 1004},   {"支持金物", "管料単価×0.1", 1000, 1004},
        {"雑材料", "材料価格×0.01", 100, 1002},
    };
    for (int i = 0; i < count && i < 5; ++i) {
        // Clears the whole entry first, since ReadRecords reset only its method. Entries after the
        // fifth stay empty through that zero method.
        entries[i] = FuzokuZatsuzaiRec{};
        SetTexts(entries[i].name, kDefaults[i].name);
        CopySjisField(entries[i].spec, Sjis(kDefaults[i].spec));
        entries[i].rate = kDefaults[i].rate;
        entries[i].method = kDefaults[i].method;
    }
}

int CFuzokuZatsuzaiFile::Save(const FuzokuZatsuzaiRec* entries, int count, std::string* error)
{
    return WriteRecords(Path(), entries, count, error);
}

void CFukugouSonotaFile::Load(FukugouSonotaRec* entries, int count)
{
    if (ReadRecords(Path(), entries, count) > 0) return;
    struct D { const char* name; const char* spec; std::int64_t rate; std::int32_t kind; std::int32_t method; };
    // Here the kind comes before the method, the reverse of the record's own order, so the fields
    // are assigned one by one. The first entry's kind 2002 matters beyond display: it puts the
    // row's amount into the base of method 1008.
    static const D kDefaults[] = {
        {"はつり補修", "労務費×0.08", 800, 2002, 1003},
        {"運搬費", "材料合計(含む付属品雑材)×0.03", 300, 2003, 1002},
        {"器材費", "(主要材料)×0.01", 100, 2004, 1001},
        {"その他", "労務費×0.12", 1200, 2001, 1003},
        {"その他", "(材料＋労務)×0.1", 1000, 2001, 1007},
        {"その他", "(労務＋はつり)×0.1", 1000, 2001, 1008},
        {"その他", "(材＋雑＋労＋運)×0.12", 1200, 2001, 1006},
    };
    for (int i = 0; i < count && i < 7; ++i) {
        entries[i] = FukugouSonotaRec{};
        SetTexts(entries[i].name, kDefaults[i].name);
        CopySjisField(entries[i].spec, Sjis(kDefaults[i].spec));
        entries[i].rate = kDefaults[i].rate;
        entries[i].kind = kDefaults[i].kind;
        entries[i].method = kDefaults[i].method;
    }
}

int CFukugouSonotaFile::Save(const FukugouSonotaRec* entries, int count, std::string* error)
{
    return WriteRecords(Path(), entries, count, error);
}

void CFukugouGoukeiFile::Load(FukugouGoukeiRec* entries, int count)
{
    if (ReadRecords(Path(), entries, count) > 0) return;
    struct D { const char* name; std::int32_t method; std::int32_t rounding; };
    // The first six entries differ only in their rounding code, from 1 yen up to 100,000 yen.
    static const D kDefaults[] = {
        {"計", 1009, 3001}, {"計", 1009, 3002}, {"計", 1009, 3003}, {"計", 1009, 3004},
        {"計", 1009, 3005}, {"計", 1009, 3006}, {"材料費計", 1010, 3001}, {"労務費計", 1009, 3001},
    };
    for (int i = 0; i < count && i < 8; ++i) {
        entries[i] = FukugouGoukeiRec{};
        SetTexts(entries[i].name, kDefaults[i].name);
        entries[i].method = kDefaults[i].method;
        entries[i].rounding = kDefaults[i].rounding;
    }
}

int CFukugouGoukeiFile::Save(const FukugouGoukeiRec* entries, int count, std::string* error)
{
    return WriteRecords(Path(), entries, count, error);
}
