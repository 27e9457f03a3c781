/*
 * Lays out, edits and stores the unit result sheet of one job item. BuildRows sets the old rows
 * aside, lays new ones from the pick-up rows, the expense rows and the repetition block, puts the
 * user's own rows back and prices the whole with TantaiRecalc. SetGoukeiRows and ApplyKurikaeshi
 * change an existing sheet in place and price it too. The row commands, such as inserting a
 * discount or deleting rows, merely set changed_, so totals_ is current again after the next
 * Recalc. Load and Save move rows_ and the adjustment key hasuuKey_ between memory and the job's
 * TSK and TEX files.
 */
#include "estimate/tantai/TantaiSekisanTable.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>
#include <utility>

#include "common/HasuuSetteiRec.h"
#include "common/KoujiFile.h"
#include "common/KoujiFileReader.h"
#include "estimate/bugake/BugakeKeisan.h"
#include "estimate/print/MeisaiRows.h"
#include "estimate/sheet/SheetRows.h"
#include "estimate/sheet/SheetText.h"
#include "platform/Cp932.h"
#include "platform/LittleEndian.h"
#include "settings/KeihiFile.h"

namespace {

const std::string& Sjis(const char* utf8) { return SheetSjis(utf8); }

std::int32_t PartInt32(const TantaiKekkaRec& r, std::size_t offset) { return GetInt32(r.part + (offset - 162)); }
std::int64_t PartInt64(const TantaiKekkaRec& r, std::size_t offset) { return GetInt64(r.part + (offset - 162)); }
void SetPartInt32(TantaiKekkaRec& r, std::size_t offset, std::int32_t v) { PutInt32(r.part + (offset - 162), v); }
void SetPartInt64(TantaiKekkaRec& r, std::size_t offset, std::int64_t v) { PutInt64(r.part + (offset - 162), v); }

// Texts of rows read from a file end inside their fields.
void BoundTexts(std::vector<TantaiKekkaRec>& rows)
{
    for (TantaiKekkaRec& r : rows) {
        // A record without a kind is wiped completely, so that no leftover texts or amounts sit in
        // a row the sheet treats as empty.
        if (r.kind == 0) {
            r = TantaiKekkaRec{};
            continue;
        }
        TerminateSjisField(r.name);
        TerminateSjisField(r.kikaku);
        TerminateSjisField(r.tani);
        TerminateSjisField(r.bikou);
    }
}

// The answer for other rows is -1 because 0 is a real type, the material total.
int SubKind(const TantaiKekkaRec& r) { return r.kind == kTantaiGoukei ? PartInt32(r, kTantaiGoukeiType) : -1; }
int NebikiScope(const TantaiKekkaRec& r) { return r.kind == kTantaiNebiki ? PartInt32(r, kTantaiNebikiBlock) : 0; }
std::int64_t HiroiKey(const TantaiKekkaRec& r) { return PartInt64(r, kTantaiHiroiKey); }
int Kyoukyuu(const TantaiKekkaRec& r) { return r.part[kTantaiKyoukyuu - 162]; }

constexpr const char kShoukei[] = "小      計";
constexpr const char kChuukei[] = "中      計";

}  // namespace

// Tells the rows BuildRows cannot derive from its sources. Total types 0, 1, 3 and 6 are left out
// because the build lays those itself, and carrying them over would double them.
bool IsUserTantaiRow(const TantaiKekkaRec& r)
{
    const int sub = SubKind(r);
    return r.kind == kTantaiChuushaku || r.kind == kTantaiNebiki || sub == 2 || sub == 4 || sub == 5 || sub == 7;
}

CTantaiSekisanTable::CTantaiSekisanTable() : rows_(kTantaiKekkaRows)
{
    aside_.reserve(kTantaiKekkaRows);
    // No total rows until the view hands its settings down.
    goukei_.zairyouNashi = 1;
    goukei_.keihiNashi = 1;
}

void CTantaiSekisanTable::SetViewSettings(const GoukeiSetteiRec* rec)
{
    // A null record keeps the settings already in force.
    if (rec) goukei_ = *rec;
}

std::int64_t CTantaiSekisanTable::HasuuStep(int item) const
{
    static const HasuuSetteiSet kNone = NoRoundingSet();
    return job_.Step(item, header_ ? header_->hasuuSettei : kNone);
}

TantaiKeisanSettings CTantaiSekisanTable::Settings() const
{
    TantaiKeisanSettings s;
    s.itemStep = HasuuStep(0);  // 工事項目合計
    s.rateStep = HasuuStep(2);  // 率計算経費
    s.hasuuKey = hasuuKey_;
    return s;
}

// ---------------------------------------------------------------------------------------- files

void CTantaiSekisanTable::Load(std::int32_t key)
{
    restore_.Clear();
    // Reset before reading, so an item whose adjustment record cannot be read does not inherit the
    // key of the item loaded before.
    hasuuKey_ = 0;
    key_ = key;
    LoadTantaiKekkaRows(header_, header_ ? header_->side : 0, key, rows_.data());
    BoundTexts(rows_);
    if (key != 0 && header_) {
        CKoujiFile file;
        if (file.Open(KoujiFileKind::TEX, kKoujiRead, SjisFieldText(header_->fileName), header_->side)) {
            file.SelectItem(key);
            HasuuChouseiRec rec;
            if (file.ReadRec32(&rec)) hasuuKey_ = rec.keihiKey;
            file.Close();
        }
    }
    // The key has to be read by now, since Settings() hands it to the pricing. TantaiRecalc is
    // called directly and changed_ cleared afterwards, so opening an item does not by itself cause
    // its rows to be written.
    totals_ = TantaiRecalc(rows_.data(), Settings());
    changed_ = false;
}

// Does nothing and succeeds when no item or no header is set. lastRow receives the highest row
// written and stays 0 when the rows were unchanged or their write failed. The two files are
// written independently: false can mean that the rows were stored and just the adjustment record
// failed, in which case lastRow is still filled.
bool CTantaiSekisanTable::Save(int& lastRow, std::string& error)
{
    lastRow = 0;
    error.clear();
    if (key_ == 0 || !header_) return true;
    const std::string fileName = SjisFieldText(header_->fileName);
    bool ok = true;
    if (changed_) {
        CKoujiFile file;
        bool written = file.Open(KoujiFileKind::TSK, kKoujiUpdate, fileName, header_->side);
        if (written) {
            file.SelectItem(key_);
            int last = 0;
            for (int i = 1; i <= kTantaiKekkaRows && written; ++i) {
                if (Row(i).kind == 0) continue;
                TantaiKekkaRec rec = Row(i);
                // The row number is stamped on a copy from the row's present place. Empty rows are
                // skipped without renumbering, so the gaps of the sheet survive saving and
                // loading.
                rec.rowNumber = static_cast<std::int16_t>(i);
                written = file.WriteTantaiSekisanRec(&rec);
                last = i;
            }
            written = file.CommitItem() == KoujiCommitResult::Ok && written;
            // Close stands left of the && so that it runs even after a failed write.
            written = file.Close() && written;
            if (written) {
                changed_ = false;
                lastRow = last;
            }
        }
        if (!written) {
            error = SheetSaveError(KoujiFileKind::TSK, fileName, header_->side);
            ok = false;
        }
    }
    // The adjustment record goes with every loaded item, changed or not.
    CKoujiFile tex;
    HasuuChouseiRec rec;
    rec.keihiKey = hasuuKey_;
    bool written = tex.Open(KoujiFileKind::TEX, kKoujiUpdate, fileName, header_->side);
    if (written) {
        tex.SelectItem(key_);
        written = tex.WriteRec32(&rec);
        written = tex.CommitItem() == KoujiCommitResult::Ok && written;
        written = tex.Close() && written;
    }
    if (!written) {
        // An error from the rows file is kept, as it was met first.
        if (error.empty())
            error = SheetSaveError(KoujiFileKind::TEX, fileName, header_->side);
        ok = false;
    }
    return ok;
}

// Uses the table itself as the work area: rows_, key_ and hasuuKey_ are overwritten for each item
// and afterwards hold the last one taken over, so the caller has to load its own item again. It
// returns 0 when the rows file or its directory cannot be read; a missing TEX file is accepted and
// gives key 0.
int CTantaiSekisanTable::ImportItems(const std::filesystem::path& source)
{
    CKoujiFileReader rows;
    std::vector<KoujiDirEntry> dir(kKoujiDirEntryCount);
    if (!rows.Open(KoujiFileKind::TSK, source) || !rows.LoadDirectory(dir.data())) return 0;
    CKoujiFileReader tex;
    const bool hasTex = tex.Open(KoujiFileKind::TEX, source);
    for (const KoujiDirEntry& e : dir) {
        if (e.key == 0 || e.deleted != 0) continue;
        // The other company's rows are read as untrusted: the reader places only row numbers
        // 1 … 300, the texts are bounded here.
        for (TantaiKekkaRec& r : rows_) r = TantaiKekkaRec{};
        rows.LoadTantaiSekisanRows(e.key, rows_.data());
        BoundTexts(rows_);
        HasuuChouseiRec rec;
        if (hasTex) tex.ReadRec32(e.key, &rec);
        hasuuKey_ = hasTex ? rec.keihiKey : 0;
        key_ = e.key;
        // Without this Save would skip the rows and write just the adjustment record.
        changed_ = true;
        int last = 0;
        std::string error;
        Save(last, error);
    }
    return 1;
}

// ------------------------------------------------------------------------------------ the rows

const TantaiHiroiRec* CTantaiSekisanTable::HiroiRowOf(const TantaiKekkaRec& row) const
{
    // Finds the pick-up row a unit row came from by its key, so it still works after either sheet
    // has been reordered. Key 0 is refused first because unused pick-up rows carry 0 and would
    // match.
    if (!hiroi_ || row.kind != kTantaiZairyou) return nullptr;
    const std::int64_t key = HiroiKey(row);
    if (key == 0) return nullptr;
    const TantaiHiroiRec* rows = hiroi_->GetRows();
    for (int i = 0; i < kTantaiHiroiRows; ++i)
        if (rows[i].rowKey == key) return &rows[i];
    return nullptr;
}

void CTantaiSekisanTable::WriteBackNames(int row)
{
    const TantaiKekkaRec& r = Row(row);
    if (HiroiRowOf(r)) hiroi_->UpdateNamesFromResult(r);
}

void CTantaiSekisanTable::WriteBackQuantity(int row)
{
    const TantaiKekkaRec& r = Row(row);
    if (HiroiRowOf(r)) hiroi_->SetQuantityFromResult(HiroiKey(r), r.suuryou);
}

void CTantaiSekisanTable::MakeTantaiRow(TantaiKekkaRec& r, const TantaiHiroiRec& h)
{
    r = TantaiKekkaRec{};
    CopySjisField(r.name, SjisFieldText(h.name));
    CopySjisField(r.kikaku, SjisFieldText(h.kikaku));
    CopySjisField(r.tani, SjisFieldText(h.tani));
    r.kind = kTantaiZairyou;
    const std::int64_t q = h.suuryou, price = h.uriTanka;
    // Quantity and price are each rounded when their own setting is on, while the cost is taken
    // over as it is. The amounts stay zero until the row is priced.
    r.suuryou = suuryouRounding_ ? KeisanRound(q, kStepYen) : q;
    r.uriTanka = tankaRounding_ ? KeisanRound(price, kStepYen) : price;
    r.genTanka = h.genka;
    SetPartInt64(r, kTantaiHiroiKey, h.rowKey);
    r.part[kTantaiKubun - 162] = h.kubun;
    r.part[kTantaiKyoukyuu - 162] = h.kyoukyuu;
    SetPartInt64(r, kTantaiSymbolKey, h.tantaiKey);
    std::memcpy(r.part + (kTantaiFigure - 162), h.figure, sizeof h.figure);
    // Own-supply items get no remark here. For supplied items a remark set for the table replaces
    // the built-in text.
    if (h.kyoukyuu == 1)
        CopySjisField(r.bikou, shikyuuRemark_.empty() ? Sjis("支給品") : shikyuuRemark_);
    else if (h.kyoukyuu == 2)
        CopySjisField(r.bikou, Sjis("サービス品"));
}

void CTantaiSekisanTable::MakeExpenseRow(TantaiKekkaRec& r, const KeihiHiroiRec& k)
{
    r = TantaiKekkaRec{};
    const int attribute = KeihiAttribute(k.master);
    CopySjisField(r.name, SjisFieldText(k.master.name));
    CopySjisField(r.tani, Sjis("式"));
    // One whole unit, so the row reads as one 式.
    r.suuryou = kStepYen;
    // The kind decides where the amount is counted: kTantaiZaiKeihi is added to the material
    // totals, kTantaiKeihi to the expense totals.
    r.kind = attribute == kKeihiZatsuzai || attribute == kKeihiKubunZatsuzai ? kTantaiZaiKeihi : kTantaiKeihi;
    SetPartInt32(r, kTantaiKeihiZokusei, attribute);
    SetPartInt32(r, kTantaiKeihiBase, KeihiBase(k.master));
    SetPartInt64(r, kTantaiKeihiRate, k.master.rate);
    // Narrowed to 32 bits; BuildRows narrows the key in the same way when it looks up an old
    // remark, so the two agree.
    SetPartInt32(r, kTantaiKeihiKey, static_cast<std::int32_t>(k.rowKey));
    // A fixed expense gets its amount now, the same for sale and cost, because the pricing walk
    // keeps what is stored. Other expenses start at zero and are worked out there.
    if (attribute == kKeihiKingaku) {
        r.uriKingaku = k.master.amount;
        r.genKingaku = k.master.amount;
    }
}

void CTantaiSekisanTable::MakeTotalRow(TantaiKekkaRec& r, int subKind, const std::string& name)
{
    r = TantaiKekkaRec{};
    CopySjisField(r.name, name);
    r.kind = kTantaiGoukei;
    SetPartInt32(r, kTantaiGoukeiType, subKind);
}

// For the unit ｍ this gives １ｍ当り合計.
std::string CTantaiSekisanTable::PerUnitName(const KurikaeshiBlock& block) const
{
    return Sjis("１") + SjisFieldText(block.unit) + Sjis("当り合計");
}

void CTantaiSekisanTable::MakeKurikaeshiRow(TantaiKekkaRec& r, const KurikaeshiBlock& block)
{
    r = TantaiKekkaRec{};
    CopySjisField(r.name, SjisFieldText(block.name));
    CopySjisField(r.tani, SjisFieldText(block.unit));
    r.kind = kTantaiKurikaeshi;
    r.suuryou = KeisanTimes(block.count, kStepYen);
}

void CTantaiSekisanTable::BuildRows()
{
    // 1. The rows as they were, with their 0-based positions; the table emptied.
    aside_.clear();
    for (int i = 0; i < kTantaiKekkaRows; ++i) {
        TantaiKekkaRec& r = rows_[static_cast<std::size_t>(i)];
        if (r.kind == 0) continue;
        aside_.push_back(r);
        // While a row is set aside, its row number holds the 0-based place it came from; step 9
        // needs that to put the user's rows back.
        aside_.back().rowNumber = static_cast<std::int16_t>(i);
        r = TantaiKekkaRec{};
    }
    restore_.Clear();
    // Remarks carried over: unit rows by pick-up key and supply kind, expense rows by key.
    std::map<std::pair<std::int64_t, int>, const TantaiKekkaRec*> unitRemarks;
    std::map<std::int32_t, const TantaiKekkaRec*> expenseRemarks;
    // The maps point into aside_, which must not grow or be cleared until the build ends. With
    // duplicate keys emplace keeps the first row's remark. Since the supply kind is part of the
    // unit key, a row that changed from own supply to supplied takes its new standard remark
    // instead of the old one.
    for (const TantaiKekkaRec& k : aside_) {
        if (k.kind == kTantaiZairyou) unitRemarks.emplace(std::make_pair(HiroiKey(k), Kyoukyuu(k)), &k);
        if (k.kind == kTantaiKeihi) expenseRemarks.emplace(PartInt32(k, kTantaiKeihiKey), &k);
    }

    int n = 0;  // rows laid out
    auto room = [&n] { return n < kTantaiKekkaRows; };
    // Does not check the limit itself, so each use has to ask room() first.
    auto next = [&]() -> TantaiKekkaRec& { return rows_[static_cast<std::size_t>(n++)]; };

    // 2. One unit row per pick-up row.
    if (hiroi_) {
        const TantaiHiroiRec* hr = hiroi_->GetRows();
        for (int i = 0; i < kTantaiHiroiRows && room(); ++i) {
            if (hr[i].rowKey == 0) continue;
            TantaiKekkaRec& r = next();
            MakeTantaiRow(r, hr[i]);
            const auto kept = unitRemarks.find({HiroiKey(r), Kyoukyuu(r)});
            if (kept != unitRemarks.end()) std::memcpy(r.bikou, kept->second->bikou, sizeof r.bikou);
        }
    }
    // 3. Expenses counted as material.
    const KeihiHiroiRec* kr = keihi_ ? keihi_->GetKeihiRows() : nullptr;
    auto attributeOf = [](const KeihiHiroiRec& k) { return KeihiAttribute(k.master); };
    if (kr)
        for (int i = 0; i < kKeihiHiroiRows && room(); ++i) {
            const int a = attributeOf(kr[i]);
            if (kr[i].rowKey != 0 && (a == kKeihiZatsuzai || a == kKeihiKubunZatsuzai)) MakeExpenseRow(next(), kr[i]);
        }
    // 4. The material total and one empty row.
    if (n > 0) {
        if (ViewSettings().zairyouNashi == 0 && room())
            MakeTotalRow(next(), 0, SjisFieldText(ViewSettings().zairyouName));
        // Counting up without writing leaves the empty row, as the table was cleared in step 1.
        if (room()) ++n;
    }
    // 5. The other expenses, then the last 現場経費 and the last 諸経費.
    int expenses = 0;
    if (kr) {
        auto lay = [&](const KeihiHiroiRec& k) {
            if (!room()) return;
            TantaiKekkaRec& r = next();
            MakeExpenseRow(r, k);
            const auto kept = expenseRemarks.find(static_cast<std::int32_t>(k.rowKey));
            if (kept != expenseRemarks.end()) std::memcpy(r.bikou, kept->second->bikou, sizeof r.bikou);
            // Counts the rows really laid, so that the expense total is left out when there are
            // none.
            ++expenses;
        };
        for (int i = 0; i < kKeihiHiroiRows; ++i) {
            const int a = attributeOf(kr[i]);
            // Attributes from kKeihiShokeihi to kKeihiGenba are held back here, because the next
            // loop places them at the end.
            if (kr[i].rowKey != 0 && (a < kKeihiShokeihi || a > kKeihiGenba)) lay(kr[i]);
        }
        // Searching from the bottom takes the last row of each attribute; earlier ones of the same
        // attribute do not reach the sheet. The order counts in the pricing: a 諸経費 rated on the
        // grand total includes the 現場経費 standing above it.
        for (int attribute : {static_cast<int>(kKeihiGenba), static_cast<int>(kKeihiShokeihi)})
            for (int i = kKeihiHiroiRows - 1; i >= 0; --i)
                if (kr[i].rowKey != 0 && attributeOf(kr[i]) == attribute) {
                    lay(kr[i]);
                    break;
                }
    }
    // 6. The expense total.
    if (ViewSettings().keihiNashi == 0 && expenses > 0 && room())
        MakeTotalRow(next(), 1, SjisFieldText(ViewSettings().keihiName));
    // 7 and 8. The grand total, or the per-unit total and the repetition row (the adjustment is
    // made by the walk below, ahead of them).
    const KurikaeshiBlock block = koumoku_ ? koumoku_->kurikaeshi : KurikaeshiBlock{};
    // An empty sheet gets no total. With a count of 4 and rows adding up to 25,000, the per-unit
    // total shows 25,000 and the repetition row 100,000; without a count a single grand total
    // closes the sheet.
    if (n >= 1 && room()) {
        if (block.count > 0) {
            MakeTotalRow(next(), 3, PerUnitName(block));
            if (room()) MakeKurikaeshiRow(next(), block);
        } else {
            MakeTotalRow(next(), 6, Sjis("合　　　計"));
        }
    }
    // 9. The user's rows back at their places.
    for (const TantaiKekkaRec& k : aside_) {
        if (!IsUserTantaiRow(k)) continue;
        TantaiKekkaRec rec = k;
        // The saved place was needed only while the row was set aside, so the copy that goes back
        // does not carry it.
        rec.rowNumber = 0;
        kekka_rows::PutBack(rows_, n, k.rowNumber, rec);
    }
    // Priced in order as laid out.
    Recalc();
}

// Marks the sheet changed even when no amount came out different, so the next Save writes it.
void CTantaiSekisanTable::Recalc()
{
    totals_ = TantaiRecalc(rows_.data(), Settings());
    changed_ = true;
}

// Gives the 1-based number of the first total row of the type, or 0 when there is none.
int CTantaiSekisanTable::FindTotal(int subKind) const
{
    for (int i = 1; i <= kTantaiKekkaRows; ++i)
        if (SubKind(Row(i)) == subKind) return i;
    return 0;
}

// Brings the material and expense totals in line with the view settings without a rebuild: a
// hidden one is removed, a present one just renamed, a missing one inserted below the last row it
// covers. With unit rows 1 to 5 and a material expense in row 6, the material total goes to row 7.
// The lines are handled one after the other, so the expense rows are looked up after the material
// total has shifted them.
void CTantaiSekisanTable::SetGoukeiRows()
{
    struct Line {
        int subKind;
        bool hidden;
        std::string name;
    };
    const Line lines[2] = {
        {0, ViewSettings().zairyouNashi != 0, SjisFieldText(ViewSettings().zairyouName)},
        {1, ViewSettings().keihiNashi != 0, SjisFieldText(ViewSettings().keihiName)},
    };
    for (const Line& line : lines) {
        const int existing = FindTotal(line.subKind);
        if (line.hidden) {
            if (existing) kekka_rows::RemoveRow(rows_, existing);
            continue;
        }
        if (existing) {
            CopySjisField(Row(existing).name, line.name);
            continue;
        }
        int last = 0;
        for (int i = 1; i <= kTantaiKekkaRows; ++i) {
            const TantaiKekkaRec& r = Row(i);
            const bool after = line.subKind == 0 ? r.kind == kTantaiZairyou || r.kind == kTantaiZaiKeihi ||
                                                       NebikiScope(r) == kTantaiNebikiZairyou
                                                 : r.kind == kTantaiKeihi;
            if (after) last = i;
        }
        // last is 0 when the sheet has nothing to total, and 300 when there is no place below; in
        // both cases no row is added.
        if (last > 0 && last < kTantaiKekkaRows && InsertBlankRow(last + 1))
            MakeTotalRow(Row(last + 1), line.subKind, line.name);
    }
    Recalc();
}

void CTantaiSekisanTable::ApplyKurikaeshi()
{
    const KurikaeshiBlock block = koumoku_ ? koumoku_->kurikaeshi : KurikaeshiBlock{};
    const int kuri = [this] {
        for (int i = 1; i <= kTantaiKekkaRows; ++i)
            if (Row(i).kind == kTantaiKurikaeshi) return i;
        return 0;
    }();
    if (block.count <= 0) {
        if (kuri) kekka_rows::RemoveRow(rows_, kuri);
        // Looked up after the repetition row is gone, since the removal can shift row numbers.
        if (const int perUnit = FindTotal(3)) kekka_rows::RemoveRow(rows_, perUnit);
    } else if (kuri) {
        TantaiKekkaRec& r = Row(kuri);
        CopySjisField(r.name, SjisFieldText(block.name));
        CopySjisField(r.tani, SjisFieldText(block.unit));
        r.suuryou = KeisanTimes(block.count, kStepYen);
        if (const int perUnit = FindTotal(3)) CopySjisField(Row(perUnit).name, PerUnitName(block));
    } else if (Row(kTantaiKekkaRows).kind == 0) {
        int last = 0;
        for (int i = 1; i <= kTantaiKekkaRows; ++i)
            if (Row(i).kind >= kTantaiZairyou && Row(i).kind <= kTantaiNebiki) last = i;
        const int at = last + 1;
        if (at <= kTantaiKekkaRows - 1 && kekka_rows::OpenRowAt(rows_, at) && kekka_rows::OpenRowAt(rows_, at + 1)) {
            MakeTotalRow(Row(at), 3, PerUnitName(block));
            MakeKurikaeshiRow(Row(at + 1), block);
        }
    }
    Recalc();
}

// -------------------------------------------------------------------------------- row commands

bool CTantaiSekisanTable::InsertBlankRow(int row)
{
    if (!kekka_rows::InsertBlankRow(rows_, row)) return false;
    changed_ = true;
    return true;
}

bool CTantaiSekisanTable::DeleteRows(int a, int b)
{
    if (!kekka_rows::DeleteRows(rows_, a, b, restore_)) return false;
    changed_ = true;
    return true;
}

bool CTantaiSekisanTable::EraseRows(int a, int b)
{
    if (!kekka_rows::EraseRows(rows_, a, b, restore_)) return false;
    changed_ = true;
    return true;
}

bool CTantaiSekisanTable::RestoreRows()
{
    if (!kekka_rows::RestoreRows(rows_, restore_)) return false;
    changed_ = true;
    return true;
}

bool CTantaiSekisanTable::MoveRow(int from, int to)
{
    if (!kekka_rows::MoveRow(rows_, from, to)) return false;
    changed_ = true;
    return true;
}

// Type 7 shows the grand total reached so far, type 2 the sum since the last total row that closed
// a subtotal.
bool CTantaiSekisanTable::InsertShoukei(int row, int subKind)
{
    if (!kekka_rows::OpenRowAt(rows_, row)) return false;
    MakeTotalRow(Row(row), subKind, Sjis(subKind == 7 ? kChuukei : kShoukei));
    changed_ = true;
    return true;
}

// Suggests a scope from what stands above the row. With unit rows 1 to 5 and expenses 6 to 8, row
// 6 gives a material discount, row 8 an expense discount, and row 9, with nothing priced from
// there down, one on everything. A total row of the section or an everything discount above closes
// that section, and the answer then falls back to everything.
int CTantaiSekisanTable::DiscountScopeAt(int row) const
{
    bool material = false, expense = false, materialTotal = false, expenseTotal = false, everything = false;
    for (int i = 1; i < row && i <= kTantaiKekkaRows; ++i) {
        const TantaiKekkaRec& r = Row(i);
        if (r.kind == kTantaiZairyou || r.kind == kTantaiZaiKeihi) material = true;
        if (r.kind == kTantaiKeihi) expense = true;
        if (NebikiScope(r) == kTantaiNebikiSougou) everything = true;
        if (SubKind(r) == 0) materialTotal = true;
        if (SubKind(r) == 1) expenseTotal = true;
    }
    auto priced = [this](int i) {
        const TantaiKekkaRec& r = Row(i);
        return (r.kind >= kTantaiZairyou && r.kind <= kTantaiKeihi) || r.kind == kTantaiGoukei ||
               NebikiScope(r) == kTantaiNebikiSougou;
    };
    bool above = false, below = false;
    for (int i = 1; i < row && i <= kTantaiKekkaRows; ++i) above = above || priced(i);
    for (int i = std::max(row, 1); i <= kTantaiKekkaRows; ++i) below = below || priced(i);
    if (!above || !below) return kTantaiNebikiSougou;
    if (material && !expense && !everything && !materialTotal) return kTantaiNebikiZairyou;
    if (expense && !everything && !expenseTotal) return kTantaiNebikiKeihi;
    return kTantaiNebikiSougou;
}

// Copies the block without looking at the kind, so it gives sense for a discount row alone. The
// copy goes through memcpy because part is plain bytes.
NebikiRec CTantaiSekisanTable::NebikiOf(int row) const
{
    NebikiRec n;
    std::memcpy(&n, Row(row).part + (kTantaiNebikiBlock - 162), sizeof n);
    return n;
}

// Rebuilds the row from nothing, so an old remark and amount are dropped; the new amount appears
// with the next Recalc.
void CTantaiSekisanTable::RewriteNebiki(int row, const std::string& name, const NebikiRec& block)
{
    TantaiKekkaRec& r = Row(row);
    r = TantaiKekkaRec{};
    CopySjisField(r.name, name);
    r.kind = kTantaiNebiki;
    std::memcpy(r.part + (kTantaiNebikiBlock - 162), &block, sizeof block);
    changed_ = true;
}

bool CTantaiSekisanTable::InsertNebiki(int row, const std::string& name, const NebikiRec& block)
{
    if (row < 1 || row > kTantaiKekkaRows) return false;
    const bool material = block.kind == kTantaiNebikiZairyou;
    // A material discount takes three rows: the sum before it (type 4), the discount and the sum
    // after it (type 5). The first has to stand above, because the discount clears the running sum
    // it shows.
    const int need = material ? 3 : 1;
    int empties = 0;
    for (int i = row; i <= kTantaiKekkaRows; ++i)
        if (Row(i).kind == 0) ++empties;
    // Checked before anything moves, as the results of the OpenRowAt calls below are not looked
    // at. A material discount at row 299 would end at row 301 and is refused.
    if (empties < need || row + need - 1 > kTantaiKekkaRows) return false;
    int at = row;
    if (material) {
        kekka_rows::OpenRowAt(rows_, at);
        MakeTotalRow(Row(at++), 4, Sjis("計"));
    }
    kekka_rows::OpenRowAt(rows_, at);
    RewriteNebiki(at++, name, block);
    if (material) {
        kekka_rows::OpenRowAt(rows_, at);
        MakeTotalRow(Row(at), 5, Sjis(kShoukei));
    }
    changed_ = true;
    return true;
}

// The note is kept in the name field. TantaiRecalc passes over its kind, so it changes no total,
// and BuildRows carries it over as a user row.
bool CTantaiSekisanTable::InsertChuushaku(int row, const std::string& text)
{
    if (!kekka_rows::OpenRowAt(rows_, row)) return false;
    TantaiKekkaRec& r = Row(row);
    r = TantaiKekkaRec{};
    CopySjisField(r.name, text);
    r.kind = kTantaiChuushaku;
    changed_ = true;
    return true;
}
