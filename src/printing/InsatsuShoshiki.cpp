/*
 * Holds the built-in print formats of the three document kinds and remembers the paper picked for
 * each format. The constant tables are copied on first use into one process-wide set of mutable
 * tables, which loading, saving and the paper radios reach through ShoshikiTable. A paper file
 * overlays its papers on that set, a click edits the set at once, and saving writes it back.
 * Loading therefore has to come before clicks that should survive it. The remaining functions are
 * lookups from a form or paper code to texts, sizes and units.
 */
#include "printing/InsatsuShoshiki.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "common/Folders.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "platform/LittleEndian.h"

namespace {

// Text that cannot be converted becomes an empty string, so callers have no failure to handle.
std::string Sj(std::string_view utf8) { return Utf8ToCp932(utf8).value_or(std::string()); }

// Masks add up the paper bits: B5 and A4 give 1 + 4 = 5, and the three envelopes give 16 + 32 + 64
// = 112. They must fit the eight bits of allowedPapers, which the label sheet's 256 would not.
constexpr std::uint8_t kB5A4 = kPaperB5 | kPaperA4;
constexpr std::uint8_t kB4A4 = kPaperB4 | kPaperA4;
constexpr std::uint8_t kEnv3 = kPaperKaku2 | kPaperKaku3 | kPaperChou3;
constexpr std::uint8_t kEnv2 = kPaperKaku2 | kPaperKaku3;

// One built-in row, with its names in UTF-8. The default paper must be a single bit that is also
// set in the mask, since later choices are held to the same rule.
struct Entry {
    const char* name1;
    const char* name2;
    FormId form;
    int thumbnail;
    std::uint8_t mask;
    std::uint16_t paper;
    std::int16_t orientation;
};

// Row order is part of the paper file format: record i is applied only if it names the form in row
// i. Moving a row makes the saved papers of the moved rows be ignored.
constexpr Entry kMitsumori[] = {
    {"見積書", "B5・A4 横", 1, 404, kB5A4, kPaperA4, 0},
    {"見積書", "B5・A4 横", 2, 405, kB5A4, kPaperA4, 0},
    {"見積書", "B5・A4 縦", 3, 419, kB5A4, kPaperA4, 1},
    {"見積書", "B5・A4 縦", 4, 406, kB5A4, kPaperA4, 1},
    {"見積書表紙", "B5・A4 横", 7, 410, kB5A4, kPaperA4, 0},
    {"見積書表紙", "B5・A4 縦", 8, 411, kB5A4, kPaperA4, 1},
    {"内訳明細書", "B5・A4 横", 5, 408, kB5A4, kPaperA4, 0},
    {"内訳明細書", "B5・A4 縦", 6, 409, kB5A4, kPaperA4, 1},
    {"材料集計表", "B4・A4 横", 21, 408, kB4A4, kPaperA4, 0},
    {"材料一覧表", "Ａ３ 横", 22, 408, kPaperA3, kPaperA3, 0},
    {"原価計算書", "B4・A4 横", 23, 408, kB4A4, kPaperB4, 0},
    {"原価計算書", "Ａ３ 横", 24, 408, kPaperA3, kPaperA3, 0},
    {"区分別原価", "B4・A4 横", 35, 408, kB4A4, kPaperB4, 0},
    {"納品書", "B5・A4 横", 25, 404, kB5A4, kPaperA4, 0},
    {"納品書", "B5・A4 横", 26, 405, kB5A4, kPaperA4, 0},
    {"納品書", "B5・A4 縦", 27, 419, kB5A4, kPaperA4, 1},
    {"納品書", "B5・A4 縦", 28, 406, kB5A4, kPaperA4, 1},
    {"封筒(横書)", "角2角3 横", 30, 413, kEnv3, kPaperKaku2, 0},
    {"封筒(縦書)", "角2角3長3", 31, 412, kEnv3, kPaperKaku2, 1},
    {"封筒(横書)", "角2角3 縦", 32, 414, kEnv2, kPaperKaku2, 1},
};

// Nineteen rows, so the last slot of this table stays empty. Forms that also occur among the
// estimates, such as 22, keep a separate chosen paper here.
constexpr Entry kSeikyuu[] = {
    {"請求書", "B5・A4 横", 9, 404, kB5A4, kPaperA4, 0},
    {"請求書", "B5・A4 横", 10, 405, kB5A4, kPaperA4, 0},
    {"請求書", "B5・A4 縦", 11, 419, kB5A4, kPaperA4, 1},
    {"請求書", "B5・A4 縦", 12, 406, kB5A4, kPaperA4, 1},
    {"請求書表紙", "B5・A4 横", 19, 410, kB5A4, kPaperA4, 0},
    {"請求書表紙", "B5・A4 縦", 20, 411, kB5A4, kPaperA4, 1},
    {"内訳明細書", "B5・A4 横", 17, 408, kB5A4, kPaperA4, 0},
    {"内訳明細書", "B5・A4 縦", 18, 409, kB5A4, kPaperA4, 1},
    {"材料一覧表", "Ａ３ 横", 22, 408, kPaperA3, kPaperA3, 0},
    {"原価計算書", "B4・A4 横", 23, 408, kB4A4, kPaperB4, 0},
    {"原価計算書", "Ａ３ 横", 24, 408, kPaperA3, kPaperA3, 0},
    {"区分別原価", "B4・A4 横", 35, 408, kB4A4, kPaperB4, 0},
    {"納品書", "B5・A4 横", 25, 404, kB5A4, kPaperA4, 0},
    {"納品書", "B5・A4 横", 26, 405, kB5A4, kPaperA4, 0},
    {"納品書", "B5・A4 縦", 27, 419, kB5A4, kPaperA4, 1},
    {"納品書", "B5・A4 縦", 28, 406, kB5A4, kPaperA4, 1},
    {"封筒(横書)", "角2角3 横", 30, 413, kEnv3, kPaperKaku2, 0},
    {"封筒(縦書)", "角2角3長3", 31, 412, kEnv3, kPaperKaku2, 1},
    {"封筒(横書)", "角2角3 縦", 32, 414, kEnv2, kPaperKaku2, 1},
};

constexpr Entry kSougou[] = {
    {"総合請求書", "B5・A4 横", 13, 404, kB5A4, kPaperA4, 0},
    {"総合請求書", "B5・A4 横", 14, 405, kB5A4, kPaperA4, 0},
    {"総合請求書", "B5・A4 縦", 15, 419, kB5A4, kPaperA4, 1},
    {"総合請求書", "B5・A4 縦", 16, 406, kB5A4, kPaperA4, 1},
    {"請求書表紙", "B5・A4 横", 19, 410, kB5A4, kPaperA4, 0},
    {"請求書表紙", "B5・A4 縦", 20, 411, kB5A4, kPaperA4, 1},
    {"封筒(横書)", "角2角3 横", 30, 413, kEnv2, kPaperKaku2, 0},
    {"封筒(縦書)", "角2角3長3", 31, 412, kEnv3, kPaperKaku2, 1},
    {"封筒(横書)", "角2角3 縦", 32, 414, kEnv2, kPaperKaku2, 1},
};

using Table = std::array<InsatsuShoshikiRec, kShoshikiCount>;

template <std::size_t N>
void Fill(Table& t, const Entry (&entries)[N])
{
    // Clearing first leaves the slots past the N rows with form 0 and an empty mask, which marks
    // them as unused. N must not exceed kShoshikiCount, because the loop writes t[i] without a
    // check.
    t = Table{};
    for (std::size_t i = 0; i < N; ++i) {
        const Entry& e = entries[i];
        CopySjisField(t[i].name1, Sj(e.name1));
        CopySjisField(t[i].name2, Sj(e.name2));
        t[i].form = e.form;
        t[i].thumbnail = e.thumbnail;
        t[i].allowedPapers = e.mask;
        t[i].chosenPaper = e.paper;
        t[i].orientation = e.orientation;
    }
}

std::array<Table, 3>& Tables()
{
    // Built once, on the first call, and alive until the process ends, so pointers into it stay
    // usable. The language guards only this initialisation; later changes to the entries take no
    // lock.
    static std::array<Table, 3> tables = [] {
        std::array<Table, 3> t;
        Fill(t[0], kMitsumori);
        Fill(t[1], kSeikyuu);
        Fill(t[2], kSougou);
        return t;
    }();
    return tables;
}

// Folding every other value to 0 keeps the index within the three tables and the three file names.
int TableIndex(int docKind) { return docKind == 1 || docKind == 2 ? docKind : 0; }

void PutInt32(std::string& out, std::int32_t v)
{
    // Shifting the unsigned value puts the lowest byte first on every platform: 22 is written as
    // 16 00 00 00 in hex.
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

}  // namespace

std::string PaperText(int paperCode)
{
    switch (paperCode) {
    case kPaperB5: return Sj("Ｂ５");
    case kPaperB4: return Sj("Ｂ４");
    case kPaperA4: return Sj("Ａ４");
    case kPaperA3: return Sj("Ａ３");
    case kPaperKaku2: return Sj("角２");
    case kPaperKaku3: return Sj("角３");
    case kPaperChou3: return Sj("長３");
    default: return {};
    }
}

FormId LayoutFormOf(FormId form)
{
    // Both invoice groups repeat the same four layouts, so the remainder picks one: form 14 gives
    // (14 - 9) % 4 + 1 = 2, the same as form 10.
    if (form >= 9 && form <= 16) return (form - 9) % 4 + 1;
    if (form >= 25 && form <= 28) return form - 24;
    if (form == 19 || form == 20) return form - 12;
    return form;
}

PrinterPaper PrinterPaperOf(int paperCode)
{
    switch (paperCode) {
    case kPaperB5: case kPaperChou3: return PrinterPaper::B5;
    case kPaperB4: case kPaperKaku2: return PrinterPaper::B4;
    case kPaperA4: case kPaperKaku3: return PrinterPaper::A4;
    case kPaperA3: return PrinterPaper::A3;
    default: return PrinterPaper::None;
    }
}

MappingMode MappingModeOf(int paperCode)
{
    // The paper code decides, not the printer paper: 角２ is printed on B4 but still drawn in 0.01
    // mm.
    return paperCode == kPaperB4 || paperCode == kPaperA3 ? MappingMode::LoMetric : MappingMode::HiMetric;
}

PaperSize PaperSizeOf(int paperCode)
{
    switch (paperCode) {
    case kPaperB5: return {18200, 25700};
    case kPaperB4: return {25700, 36400};
    case kPaperA4: return {21000, 29700};
    case kPaperA3: return {29700, 42000};
    case kPaperKaku2: return {24000, 33200};
    case kPaperKaku3: return {21600, 27700};
    case kPaperChou3: return {12000, 23500};
    case kPaperHagaki: return {10000, 14800};
    case kPaperTackSeal: return {21000, 29700};
    default: return {};
    }
}

PaperSize GetEnvelopeSize(int paperCode, int orientation)
{
    if (paperCode != kPaperKaku2 && paperCode != kPaperKaku3 && paperCode != kPaperChou3) return {};
    PaperSize s = PaperSizeOf(paperCode);
    // Sizes are stored narrow side first, so landscape turns them: 角２ goes from 24000 x 33200 to
    // 33200 x 24000.
    if (orientation != kOrientPortrait) std::swap(s.width, s.height);
    return s;
}

InsatsuShoshikiRec* ShoshikiTable(int docKind) { return Tables()[TableIndex(docKind)].data(); }

void ResetShoshikiTables()
{
    // Refills the tables in place, so pointers handed out earlier remain valid but now see the
    // default papers. The paper files are not touched.
    Fill(Tables()[0], kMitsumori);
    Fill(Tables()[1], kSeikyuu);
    Fill(Tables()[2], kSougou);
}

std::filesystem::path ShoshikiYoushiPath(int docKind)
{
    static const char* names[] = {"見積書式用紙.DAT", "請求書式用紙.DAT", "総合請求用紙.DAT"};
    return Folders::Home() / Utf8Path(names[TableIndex(docKind)]);
}

bool LoadShoshikiYoushi(int docKind)
{
    const auto bytes = ReadWholeFile(ShoshikiYoushiPath(docKind));
    if (!bytes) return false;
    InsatsuShoshikiRec* table = ShoshikiTable(docKind);
    // Only whole records count: a short file changes only the entries it holds whole.
    const std::size_t whole = std::min<std::size_t>(bytes->size() / 8, kShoshikiCount);
    // Skipped records leave the entry's present paper alone, since nothing is reset beforehand. A
    // file of 100 bytes holds 12 whole records, and its last 4 bytes are ignored.
    for (std::size_t i = 0; i < whole; ++i) {
        const std::int32_t form = GetInt32(bytes->data() + 8 * i);
        const std::int32_t paper = GetInt32(bytes->data() + 8 * i + 4);
        InsatsuShoshikiRec& e = table[i];
        // The range test comes before the bit tests below, so those see only positive values of at
        // most eight bits. There, 6 fails because 6 & 5 is 4, meaning two papers at once. An empty
        // slot matches a record with form 0 but is turned away by its empty mask.
        if (form != e.form || paper <= 0 || paper > 0xFF) continue;
        // One paper, and one the entry allows.
        if ((paper & (paper - 1)) != 0 || (paper & e.allowedPapers) == 0) continue;
        e.chosenPaper = static_cast<std::uint16_t>(paper);
    }
    // True means that the file was read, even if no record was accepted.
    return true;
}

std::string ShoshikiYoushiBytes(int docKind)
{
    std::string out;
    const InsatsuShoshikiRec* table = ShoshikiTable(docKind);
    // Empty slots are written too, as zeros, so that record i always belongs to entry i when the
    // file is loaded.
    for (int i = 0; i < kShoshikiCount; ++i) {
        PutInt32(out, table[i].form);
        PutInt32(out, table[i].chosenPaper);
    }
    return out;
}

bool SaveShoshikiYoushi(int docKind)
{
    return WriteFileAtomic(ShoshikiYoushiPath(docKind), ShoshikiYoushiBytes(docKind));
}

std::string MakePaperText(int paperCode, int orientation)
{
    std::string text = PaperText(paperCode) + Sj(orientation == 0 ? " 横" : " 縦");
    // Twelve bytes leave room for the terminator in the 13-byte request field. "Ａ４ 横" takes 4 + 1
    // + 2 = 7.
    return text.substr(0, SjisFitLength(text, 12));
}

void SetRequestPaperText(InsatsuShijiRec& request)
{
    // Reads the request's paper and orientation, so both must be set before this call.
    CopySjisField(request.paperText, MakePaperText(request.paper, request.orientation));
}

void CShoshikiYoushiChoice::OnPaperChoice(int index, int paper)
{
    // The radio is recorded before the checks, so it counts for PaperInEffect even when no format
    // is selected or the format does not allow the paper.
    checked_ = paper;
    if (index < 0 || index >= kShoshikiCount) return;
    InsatsuShoshikiRec& e = ShoshikiTable(docKind_)[index];
    if (e.form == 0 || (e.allowedPapers & paper) == 0) return;
    // Clicking the paper already chosen causes no write. Going to another paper and back still
    // does, because the flag is not taken back.
    if (e.chosenPaper != paper) {
        e.chosenPaper = static_cast<std::uint16_t>(paper);
        changed_ = true;
    }
}

int CShoshikiYoushiChoice::PaperInEffect(int index) const
{
    // A checked radio wins before the index is looked at, so this can return a paper even for
    // index -1.
    if (checked_ != 0) return checked_;
    if (index < 0 || index >= kShoshikiCount) return 0;
    return ShoshikiTable(docKind_)[index].chosenPaper;
}

bool CShoshikiYoushiChoice::SaveIfChanged(bool jobAttached)
{
    // Without a job the change stays in the shared table and the flag stays set, so a later call
    // with a job still writes it.
    if (!jobAttached || !changed_) return true;
    if (!SaveShoshikiYoushi(docKind_)) return false;
    // Cleared only after a successful write, so a failed save is tried again on the next call.
    changed_ = false;
    return true;
}
