/*
 * Passes the name master through a memory buffer, so the disk is touched only when a read starts
 * and when a write ends. Open loads the file or starts an empty buffer, ReadRecord and WriteRecord
 * move one record at a time, and Close stores what was written. The load and save functions
 * translate between these records and the name lists, and the lists' modified flag decides whether
 * a save does anything.
 */
#include "settings/KoujiKoumokuFile.h"

#include <cstring>

#include "common/Folders.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "settings/MeishouLists.h"

namespace {
// 100 names in each of three lists; anything far beyond is not this master.
constexpr std::size_t kFileLimit = 64 * 1024;
}  // namespace

CKoujiKoumokuFile::~CKoujiKoumokuFile()
{
    // A writer destroyed without Close still stores its records here, but nobody learns whether
    // that worked.
    if (mode_ >= 0) Close();
}

std::filesystem::path CKoujiKoumokuFile::DefaultPath() { return Folders::Master() / "工事項目.mas"; }

int CKoujiKoumokuFile::Open(int mode)
{
    // Refusing a second Open keeps the records already buffered from being dropped.
    if (mode_ >= 0) return 0;
    data_.clear();
    pos_ = 0;
    if (mode == kModeRead) {
        auto text = ReadWholeFile(Path(), kFileLimit);
        if (!text) return 0;
        data_ = std::move(*text);
    } else if (mode != kModeCreateWrite) {
        return 0;
    }
    mode_ = mode;
    return 1;
}

int CKoujiKoumokuFile::ReadRecord(void* record43)
{
    // The subtraction cannot wrap, since pos_ moves only past whole records that were checked. Of
    // 100 bytes, two records are read and the last 14 are ignored.
    if (mode_ != kModeRead || data_.size() - pos_ < sizeof(KoujiKoumokuMeishouRec)) return 0;
    std::memcpy(record43, data_.data() + pos_, sizeof(KoujiKoumokuMeishouRec));
    pos_ += sizeof(KoujiKoumokuMeishouRec);
    return 1;
}

int CKoujiKoumokuFile::WriteRecord(const KoujiKoumokuMeishouRec& rec)
{
    if (mode_ != kModeCreateWrite) return 0;
    data_.append(reinterpret_cast<const char*>(&rec), sizeof rec);
    return 1;
}

bool CKoujiKoumokuFile::Close()
{
    // The object is reset whether or not the write succeeds, so a retry has to open it and write
    // the records again.
    const int mode = mode_;
    mode_ = -1;
    bool ok = true;
    if (mode == kModeCreateWrite) ok = WriteFileAtomic(Path(), data_);
    data_.clear();
    pos_ = 0;
    return ok;
}

KoujiKoumokuMeishouRec CKoujiKoumokuFile::MakeRecord(int list, int row, const std::string& cp932)
{
    KoujiKoumokuMeishouRec rec;
    std::memset(&rec, 0, sizeof rec);
    rec.list = list;
    CopySjisField(rec.name, cp932);
    rec.row = static_cast<std::int16_t>(row);
    return rec;
}

CMeishouLists MakeKoujiKoumokuLists()
{
    return CMeishouLists({kKoujiKoumokuNameBytes, kKoujiKoumokuNameBytes, kKoujiKoumokuNameBytes}, kKoujiKoumokuRows);
}

// `file` must come in closed: an open one refuses Open, and the lists would stay empty.
void LoadKoujiKoumoku(CMeishouLists& lists, CKoujiKoumokuFile& file)
{
    lists.Clear();
    if (file.Open(CKoujiKoumokuFile::kModeRead)) {
        KoujiKoumokuMeishouRec rec;
        while (file.ReadRecord(&rec) == 1) {
            if (rec.list < 0 || rec.list >= kKoujiKoumokuLists || rec.row < 1 || rec.row > kKoujiKoumokuRows) continue;
            lists.LoadText(rec.list, rec.row, SjisFieldText(rec.name, kKoujiKoumokuNameBytes));
        }
        file.Close();
    }
    lists.SetModified(false);
}

bool SaveKoujiKoumoku(CMeishouLists& lists, CKoujiKoumokuFile& file)
{
    if (!lists.IsModified()) return true;
    if (!file.Open(CKoujiKoumokuFile::kModeCreateWrite)) return false;
    // If no names are left the buffer stays empty, and Close still writes it so that the old names
    // do not come back.
    for (int l = 0; l < kKoujiKoumokuLists; ++l)
        for (int r = 1; r <= kKoujiKoumokuRows; ++r)
            if (!lists.IsEmpty(l, r)) file.WriteRecord(CKoujiKoumokuFile::MakeRecord(l, r, lists.Text(l, r)));
    if (!file.Close()) return false;
    lists.SetModified(false);
    return true;
}
