// The job-item name master "工事項目.mas" in the MASTER folder: a headerless sequence of 43-byte
// records, one per name of the three lists (job items, major and minor divisions).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

#pragma pack(push, 1)
struct KoujiKoumokuMeishouRec {
    std::int32_t list;  // 0 工事項目, 1 大区分, 2 小区分
    char name[37];      // 36 bytes of CP932 text, NUL-padded, and the terminator
    std::int16_t row;   // 1-100
};
#pragma pack(pop)
static_assert(sizeof(KoujiKoumokuMeishouRec) == 43);

inline constexpr int kKoujiKoumokuLists = 3;
inline constexpr int kKoujiKoumokuRows = 100;
inline constexpr std::size_t kKoujiKoumokuNameBytes = 36;

class CKoujiKoumokuFile {
public:
    static constexpr int kModeRead = 0;
    static constexpr int kModeCreateWrite = 4097;

    CKoujiKoumokuFile() = default;
    explicit CKoujiKoumokuFile(std::filesystem::path path) : path_(std::move(path)) {}
    ~CKoujiKoumokuFile();
    CKoujiKoumokuFile(const CKoujiKoumokuFile&) = delete;
    CKoujiKoumokuFile& operator=(const CKoujiKoumokuFile&) = delete;

    static std::filesystem::path DefaultPath();  // MASTER/工事項目.mas
    std::filesystem::path Path() const { return path_.empty() ? DefaultPath() : path_; }

    // 0 reads the whole file; 4097 starts an empty file that Close writes in one piece, so a
    // failed write leaves the old file as it was. Non-zero on success.
    int Open(int mode);
    // 1 when a whole record was read; 0 at the end, on a short record or when not open.
    int ReadRecord(void* record43);
    // 1, or 0 when not open for writing.
    int WriteRecord(const KoujiKoumokuMeishouRec& rec);
    // Ends reading, or writes what was written; false when the file could not be written.
    bool Close();

    // A record for a name (cut to 36 bytes at a character boundary).
    static KoujiKoumokuMeishouRec MakeRecord(int list, int row, const std::string& cp932);

private:
    std::filesystem::path path_;
    int mode_ = -1;
    std::string data_;
    std::size_t pos_ = 0;
};

class CMeishouLists;

// The three lists of the master, 100 rows each, names of at most 36 bytes.
CMeishouLists MakeKoujiKoumokuLists();
// Reads the master into the lists (a missing file gives empty lists). Records with a list
// outside 0-2 or a row outside 1-100 are skipped; a later record for the same row wins. Clears
// the modified flag and the deleted lists.
void LoadKoujiKoumoku(CMeishouLists& lists, CKoujiKoumokuFile& file);
// Writes the lists when modified: list by list, row by row, empty rows left out. False when
// the file could not be written; the old file and the modified flag then stay.
bool SaveKoujiKoumoku(CMeishouLists& lists, CKoujiKoumokuFile& file);
