/*
 * Keeps two company records of fixed-width CP932 fields and converts them to and from a text file
 * with one field per line. Field numbers go through one table of offsets and sizes, so the
 * accessors, Clear and Parse share the same bounds. Format and Parse walk the same order array;
 * changing it would put the lines of existing files into other fields. A separate 16-bit flag has
 * its own file, load and save.
 */
#include "settings/JishaJouhou.h"

#include <cstring>

#include "common/Folders.h"
#include "common/SettingsFile.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"

namespace {

struct FieldPlace {
    std::size_t offset;
    std::size_t size;
};

// The index is the field number, so the entries must stay in record order. Each size counts the
// terminator: 37 leaves 36 bytes of text.
constexpr FieldPlace kFields[kJishaFieldCount] = {
    {offsetof(JishaJouhouRec, jishaMei), 37},       {offsetof(JishaJouhouRec, daihyousha), 37},
    {offsetof(JishaJouhouRec, juusho1), 37},        {offsetof(JishaJouhouRec, juusho2), 37},
    {offsetof(JishaJouhouRec, gyoumu1), 37},        {offsetof(JishaJouhouRec, gyoumu2), 37},
    {offsetof(JishaJouhouRec, shikaku), 37},        {offsetof(JishaJouhouRec, denwa), 21},
    {offsetof(JishaJouhouRec, denwa2), 21},         {offsetof(JishaJouhouRec, fax), 21},
    {offsetof(JishaJouhouRec, fax2), 21},           {offsetof(JishaJouhouRec, insatsuMeishou), 37},
    {offsetof(JishaJouhouRec, yuubinBangou), 11},
};

// A number out of range falls back to field 0, so the table is not overrun: 13 gives the same
// place as 0.
int FieldIndex(int field) { return field < 0 || field >= kJishaFieldCount ? 0 : field; }

}  // namespace

char* JishaField(JishaJouhouRec& rec, int field)
{
    return reinterpret_cast<char*>(&rec) + kFields[FieldIndex(field)].offset;
}

const char* JishaField(const JishaJouhouRec& rec, int field)
{
    return reinterpret_cast<const char*>(&rec) + kFields[FieldIndex(field)].offset;
}

std::size_t JishaFieldSize(int field) { return kFields[FieldIndex(field)].size; }

std::string JishaFieldText(const JishaJouhouRec& rec, int field)
{
    return SjisFieldText(JishaField(rec, field), JishaFieldSize(field));
}

bool SetJishaField(JishaJouhouRec& rec, int field, std::string_view cp932)
{
    cp932 = cp932.substr(0, cp932.find('\0'));
    // Cut before the comparison, so a long text whose kept part equals the stored one counts as
    // unchanged. One byte is held back for the terminator.
    cp932 = cp932.substr(0, SjisFitLength(cp932, JishaFieldSize(field) - 1));
    if (cp932 == JishaFieldText(rec, field)) return false;
    CopySjisField(JishaField(rec, field), JishaFieldSize(field), cp932);
    return true;
}

CJishaJouhou::CJishaJouhou()
{
    for (JishaJouhouRec& r : rec_) Clear(r);
}

void CJishaJouhou::Clear(JishaJouhouRec& rec)
{
    for (int f = 0; f < kJishaFieldCount; ++f) {
        char* p = JishaField(rec, f);
        std::memset(p, ' ', JishaFieldSize(f));
        p[0] = '\0';
    }
}

std::filesystem::path CJishaJouhou::FilePath() { return Folders::Home() / "自社情報.inf"; }

std::string CJishaJouhou::Format(const JishaJouhouRec& company1, const JishaJouhouRec& company2)
{
    std::string out;
    for (const JishaJouhouRec* rec : {&company1, &company2}) {
        for (int field : kJishaFileOrder) out += JishaFieldText(*rec, field) + "\r\n";
        out += "\r\n";
    }
    return out;
}

void CJishaJouhou::Parse(std::string_view bytes, JishaJouhouRec& company1, JishaJouhouRec& company2)
{
    // Whole lines, each cut to its field: a long line never spills into the next field.
    std::size_t pos = 0;
    auto nextLine = [&](std::string_view& line) {
        if (pos >= bytes.size()) return false;
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos) end = bytes.size();
        line = bytes.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // After a last line without a newline this passes the end of the bytes, and the next call
        // returns false.
        pos = end + 1;
        return true;
    };
    for (JishaJouhouRec* rec : {&company1, &company2}) {
        std::string_view line;
        for (int field : kJishaFileOrder) {
            // When the bytes run out, the remaining fields keep what they held; a caller that
            // wants them empty must clear the records first, as Load does.
            if (!nextLine(line)) return;
            CopySjisField(JishaField(*rec, field), JishaFieldSize(field), line);
        }
        if (!nextLine(line)) return;  // the empty line after the block
    }
}

void CJishaJouhou::Load()
{
    for (JishaJouhouRec& r : rec_) Clear(r);
    if (const auto bytes = ReadWholeFile(FilePath())) Parse(*bytes, rec_[0], rec_[1]);
    logo_[0].Load(0);
    logo_[1].Load(1);
}

bool CJishaJouhou::Save() const { return Save(rec_[0], rec_[1]); }

bool CJishaJouhou::Save(const JishaJouhouRec& company1, const JishaJouhouRec& company2)
{
    return SaveSettingsFile(FilePath(), Format(company1, company2));
}

CJishaJouhou& TheJishaJouhou()
{
    static CJishaJouhou jouhou;
    return jouhou;
}

std::int16_t& KoumutenKeishiki()
{
    static std::int16_t flag = 0;
    return flag;
}

std::filesystem::path KoumutenKeishikiPath() { return Folders::Home() / "工務店形式.inf"; }

void LoadKoumutenKeishiki()
{
    const auto bytes = ReadWholeFile(KoumutenKeishikiPath());
    if (!bytes || bytes->size() != 2) return;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes->data());
    // Low byte first: 01 00 gives 1. The bytes are read as unsigned so that a low byte of 0x80 or
    // more does not spread its sign into the high byte.
    KoumutenKeishiki() = static_cast<std::int16_t>(b[0] | (b[1] << 8));
}

bool SaveKoumutenKeishiki()
{
    // Unsigned, so the shift below yields the plain high byte: -1 is written as FF FF.
    const auto v = static_cast<std::uint16_t>(KoumutenKeishiki());
    const char bytes[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    // Written at every exit: a file that already holds these bytes is left alone (a synced
    // replacement costs far more than the read, and a full disk refuses it).
    if (FileHolds(KoumutenKeishikiPath(), std::string_view(bytes, 2))) return true;
    return WriteFileAtomic(KoumutenKeishikiPath(), bytes, 2);
}
