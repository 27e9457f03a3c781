/*
 * Reads and writes phrase lists as numbered text lines, working on a whole file held in memory.
 * Open fills or empties the buffer, ReadLine walks it with a cursor, WriteLine appends to it, and
 * the disk changes only in Close. The Load functions clear their lists, feed them the lines whose
 * kind they own and reset the modified flag last; SaveLists goes the other way and resets the flag
 * only after Close has succeeded.
 */
#include "settings/BikouFile.h"

#include <cstdio>

#include "common/Folders.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "settings/MeishouLists.h"

namespace {
// 追加工事, 別途工事, 変更工事, サービス, その他
const char* const kDefaults[] = {
    "\x92\xc7\x89\xc1\x8d\x48\x8e\x96", "\x95\xca\x93\x72\x8d\x48\x8e\x96", "\x95\xcf\x8d\x58\x8d\x48\x8e\x96",
    "\x83\x54\x81\x5b\x83\x72\x83\x58", "\x82\xbb\x82\xcc\x91\xbc"};
constexpr std::size_t kFileLimit = 256 * 1024;
}  // namespace

CBikouFile::~CBikouFile()
{
    // An object destroyed while writing still writes its buffer, but a failure is lost; a caller
    // that needs the result calls Close itself.
    if (open_) Close();
}

std::filesystem::path CBikouFile::BuildPath(int which) const
{
    const std::filesystem::path folder = folder_.empty() ? Folders::Master() : folder_;
    return folder / (which != 0 ? "備考.mas" : "注釈.mas");
}

bool CBikouFile::Open(int which, int mode)
{
    if (open_) Close();
    path_ = BuildPath(which);
    data_.clear();
    pos_ = 0;
    defaultCursor_ = 0;
    // Set even when the reading below fails. WriteLine and Close test open_ as well, so nothing is
    // written after a failed opening.
    writing_ = mode == kModeCreate || mode == kModeReadWrite;
    if (mode == kModeCreate) {
        open_ = true;
    } else {
        auto text = ReadWholeFile(path_, kFileLimit);
        open_ = text.has_value();
        if (open_) data_ = std::move(*text);
    }
    return open_;
}

bool CBikouFile::Close()
{
    if (!open_) return true;
    open_ = false;
    bool ok = true;
    if (writing_) ok = WriteFileAtomic(path_, data_);
    writing_ = false;
    data_.clear();
    pos_ = 0;
    return ok;
}

bool CBikouFile::WriteLine(unsigned kind, int row, const std::string& cp932)
{
    if (!open_ || !writing_) return false;
    char head[32];
    std::snprintf(head, sizeof head, "%u, %d, ", kind, row);
    data_ += head;
    // A line end inside the text would start a line of its own.
    data_ += cp932.substr(0, cp932.find_first_of("\r\n"));
    data_ += "\r\n";
    return true;
}

bool CBikouFile::ReadLine(int& kind, int& row, std::string& text)
{
    if (!open_ || pos_ >= data_.size()) return false;
    std::size_t end = data_.find('\n', pos_);
    if (end == std::string::npos) end = data_.size();
    std::string line = data_.substr(pos_, end - pos_);
    // After a last line without a line end this is size + 1, which the check at the top also takes
    // as the end.
    pos_ = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ParseLine(line, kind, row, text);
    return true;
}

void CBikouFile::ParseLine(const std::string& line, int& kind, int& row, std::string& text)
{
    kind = !line.empty() && line[0] >= '0' && line[0] <= '9' ? line[0] - '0' : -1;
    row = -1;
    text.clear();
    // Skips the kind digit and its comma unchecked. In "3, 12, abc" the scan starts at the space,
    // gathers 12 up to the comma at index 5, and the text begins at index 7; later commas belong
    // to the text.
    std::size_t i = 2;
    // The test against 100000 below lets this reach at most 999999, so a long run of digits cannot
    // overflow.
    int value = 0;
    for (; i < line.size() && line[i] != ','; ++i)
        if (line[i] >= '0' && line[i] <= '9' && value < 100000) value = value * 10 + (line[i] - '0');
    if (i >= line.size()) return;  // no comma after the row
    row = value;
    ++i;
    if (i < line.size() && line[i] == ' ') ++i;
    text = line.substr(i);
}

bool CBikouFile::ReadDefault(std::string& text)
{
    if (defaultCursor_ >= 5) return false;
    text = kDefaults[defaultCursor_++];
    return true;
}

CMeishouLists MakeChuushakuLists() { return CMeishouLists({30, 36}, 100); }
CMeishouLists MakeBikouLists() { return CMeishouLists({20, 20}, 100); }

void LoadChuushaku(CMeishouLists& notes, CBikouFile& file)
{
    notes.Clear();
    if (file.Open(CBikouFile::kChuushaku, CBikouFile::kModeRead)) {
        int kind = 0, row = 0;
        std::string text;
        while (file.ReadLine(kind, row, text))
            if (kind == 1 || kind == 2) notes.LoadText(kind - 1, row, text);  // rows outside 1-100 are ignored
        file.Close();
    }
    notes.SetModified(false);
}

void LoadBikou(CMeishouLists& remarks, std::string& shikyuuhin, CBikouFile& file)
{
    remarks.Clear();
    shikyuuhin = "\x8e\x78\x8b\x8b\x95\x69";  // 支給品
    if (file.Open(CBikouFile::kBikou, CBikouFile::kModeRead)) {
        int kind = 0, row = 0;
        std::string text;
        while (file.ReadLine(kind, row, text)) {
            // Kinds 3 and 4 become lists 0 and 1. A kind-5 line without the comma after its row
            // has row -1 and an empty text, which must not wipe out the built-in remark.
            if (kind == 3 || kind == 4) remarks.LoadText(kind - 3, row, text);
            else if (kind == 5 && row >= 0) shikyuuhin = text.substr(0, SjisFitLength(text, kShikyuuhinBikouBytes));
        }
        file.Close();
    } else {
        std::string text;
        // Open has put the built-in cursor back to the first remark even though it failed, so row
        // 1 gets the first one.
        for (int r = 1; file.ReadDefault(text); ++r) {
            remarks.LoadText(0, r, text);
            remarks.LoadText(1, r, text);
        }
    }
    remarks.SetModified(false);
}

namespace {
bool SaveLists(CMeishouLists& lists, int which, unsigned firstKind, const std::string* shikyuuhin, CBikouFile& file)
{
    if (!lists.IsModified()) return true;
    if (!file.Open(which, CBikouFile::kModeCreate)) return false;
    for (int l = 0; l < lists.Lists(); ++l)
        for (int r = 1; r <= lists.Rows(); ++r)
            if (!lists.IsEmpty(l, r)) file.WriteLine(firstKind + static_cast<unsigned>(l), r, lists.Text(l, r));
    if (shikyuuhin) file.WriteLine(5, 0, shikyuuhin->substr(0, SjisFitLength(*shikyuuhin, kShikyuuhinBikouBytes)));
    if (!file.Close()) return false;
    lists.SetModified(false);
    return true;
}
}  // namespace

bool SaveChuushaku(CMeishouLists& notes, CBikouFile& file) { return SaveLists(notes, CBikouFile::kChuushaku, 1, nullptr, file); }

bool SaveBikou(CMeishouLists& remarks, const std::string& shikyuuhin, CBikouFile& file)
{
    return SaveLists(remarks, CBikouFile::kBikou, 3, &shikyuuhin, file);
}
