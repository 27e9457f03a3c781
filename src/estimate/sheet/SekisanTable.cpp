/*
 * Keeps one item's estimate sheet in memory as a fixed number of rows, fills it from the item's
 * files or lays it out anew from the take-off sheets, and writes it back. Walk is the centre of
 * it: it goes down the rows, and what a row shows can depend on the totals gathered above it, so
 * the order of the rows changes the figures. Commands that alter rows change the layout first and
 * then call RecomputeTotals, which fills the total rows and sets changed_, without which Save
 * leaves the row file alone. RefreshFromHiroidashi has to run before that walk when material rows
 * were removed, because the walk takes accessory amounts as they stand. Sale (uri) and cost (gen)
 * are carried side by side throughout, and row numbers given to methods start at 1 while vector
 * indexes start at 0.
 */
#include "estimate/sheet/SekisanTable.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "common/ItemLoopFiles.h"
#include "common/KoujiFile.h"
#include "estimate/bugake/BugakeKeisan.h"
#include "estimate/sheet/SheetText.h"
#include "platform/Cp932.h"
#include "platform/SystemError.h"
#include "settings/HyoujunShokushu.h"
#include "settings/KouchinDb.h"

namespace {

// The literals here are UTF-8 while the text fields of the records hold Shift-JIS, so fixed
// wording passes through this before it is copied into a row or compared in that form.
const std::string& Sjis(const char* utf8) { return SheetSjis(utf8); }

// A row with kind 0 counts as empty whatever its other fields hold; saving, setting aside and
// counting free rows all go by this.
bool Empty(const SekisanKekkaRec& r) { return r.kind == 0; }

void Add(SekisanPair& p, std::int64_t uri, std::int64_t gen)
{
    p.uri += uri;
    p.gen += gen;
}
void Add(SekisanPair& p, const SekisanKekkaRec& r) { Add(p, r.uriKingaku, r.genKingaku); }

// The position is the accessory class: class i uses name i, totals_.fuzoku[i] and the item's
// switch fuzoku[i], but the take-off row's ritsu[i + 1]. Reordering the names would put them on
// the wrong amounts.
const char* const kFuzokuNames[7] = {"同上付属品", "同上支持材", "同上ｺﾈｸｼｮﾝ", "同上加工材",
                                     "同上継ぎ手", "同上接合材", "同上雑材"};

}  // namespace

// Builds the record to be written from the labour settings in memory. Only the leading block and
// three named fields are carried over; everything else goes out as zero.
BugakeRoumuRec MakeRoumuFileRecord(const BugakeRoumuRec& block)
{
    BugakeRoumuRec rec;
    // Zeroed as raw bytes, padding included, so that nothing left on the stack reaches the file.
    std::memset(static_cast<void*>(&rec), 0, sizeof rec);
    std::memcpy(static_cast<void*>(&rec), &block, kBugakeRoumuBlockSize);
    rec.noRoumu = block.noRoumu;
    rec.ignoreHokyuu = block.ignoreHokyuu;
    rec.chouseiKeihiKey = block.chouseiKeihiKey;
    return rec;
}

// Decides whether a stored labour record is taken at all. It looks at one rate, futsuuUri, and
// accepts 0 to 9,999,999,999 inclusive: -1 or 10,000,000,000 turns the whole record down, and the
// callers then stay with the defaults they set beforehand.
bool RoumuRecordInRange(const BugakeRoumuRec& rec)
{
    const std::int64_t rate = rec.futsuuUri;
    return rate >= 0 && rate <= 9999999999LL;
}

// Keeps the address of method, so that object must outlive the table. All rows are allocated here,
// and the layout code works within that fixed number.
CSekisanTable::CSekisanTable(const SekisanMethod& method) : method_(&method), rows_(kSekisanKekkaRows)
{
    std::memset(static_cast<void*>(&goukei_), 0, sizeof goukei_);
    // Both flags mean "do not show": until view settings arrive, BuildRows lays neither the
    // material total nor the expense total.
    goukei_.zairyouNashi = 1;
    goukei_.keihiNashi = 1;
    // Held as a pointer into the settings object, which therefore has to outlive the table.
    // ResetRoumuDefaults reads through it each time it runs with useStandard.
    standard_ = &HyoujunShokushu().Record();
}

// The table borrows both sources and does not free them. Either may be null: without hiroi no
// material rows are laid and no accessory amounts refreshed, without keihi no expense rows are
// laid.
void CSekisanTable::SetSourceSheets(IHiroiSource* hiroi, IKeihiHiroiSource* keihi)
{
    hiroi_ = hiroi;
    keihiSource_ = keihi;
}

// Null leaves the current settings in place. The rows are not touched; SetGoukeiRows is the call
// that also brings the total rows into line.
void CSekisanTable::SetViewSettings(const GoukeiSetteiRec* rec)
{
    if (rec) goukei_ = *rec;
}

// ---------------------------------------------------------------------------------------- files

void CSekisanTable::ResetRoumuDefaults(const KoujiJouhouRec& header, bool useStandard)
{
    // Starts from zero so that the flags and the rounding target of the item handled before do not
    // carry over. The skilled trade then comes from the standard trade or from the job header,
    // while the ordinary worker comes from the header in both cases.
    std::memset(static_cast<void*>(&roumu_), 0, sizeof roumu_);
    const std::int32_t rank = header.tokuisakiRank;
    // A key of 0 means that no standard trade is chosen, and the header's own trade is used
    // instead.
    if (useStandard && standard_ && standard_->key != 0) {
        const KouchinRec& s = *standard_;
        // The customer's rank picks the sale rate: ranks 1, 2 and 3 take rateA, rateB and rateC,
        // and any other rank, 0 included, takes the standard rate. The cost rate below does not
        // depend on the rank.
        roumu_.ginouUri = rank == 1 ? s.rateA : rank == 2 ? s.rateB : rank == 3 ? s.rateC : s.standard;
        roumu_.ginouGen = s.actual;
        roumu_.shokushuKey = s.key;
        CopySjisField(roumu_.shokushuText, SjisFieldText(s.totalName));
        CopySjisField(roumu_.ginouName, SjisFieldText(s.name));
    } else {
        // A job made before any trade was chosen (a fresh data folder) has no names: the rows
        // take the names of the fixed trades 1 and 2 rather than stay blank.
        const std::string name = SjisFieldText(header.ginou.shokushu);
        CopySjisField(roumu_.ginouName, name.empty() ? Sjis("技能者") : name);
        roumu_.ginouUri = header.ginou.mitsumoriKouchin;
        roumu_.ginouGen = header.ginou.jikkouKouchin;
        roumu_.shokushuKey = 1;
        CopySjisField(roumu_.shokushuText, Sjis("技能者"));
    }
    roumu_.rank = rank;
    const std::string futsuu = SjisFieldText(header.futsuu.shokushu);
    CopySjisField(roumu_.futsuuName, futsuu.empty() ? Sjis("普通作業員") : futsuu);
    roumu_.futsuuUri = header.futsuu.mitsumoriKouchin;
    roumu_.futsuuGen = header.futsuu.jikkouKouchin;
}

// Replaces the leading block of the labour settings; the caller must supply exactly
// kBugakeRoumuBlockSize bytes. Labour rows already on the sheet show the new names and rates after
// the next full walk.
void CSekisanTable::SetRoumuBlock(const unsigned char block[kBugakeRoumuBlockSize])
{
    std::memcpy(static_cast<void*>(&roumu_), block, kBugakeRoumuBlockSize);
}

// Opens an item with its amounts as they were stored. Compared with LoadAndRecompute, prices,
// rates and quantities are not multiplied out again, and changed_ stays false, so a Save straight
// afterwards does not write the rows.
void CSekisanTable::Load(std::int32_t key)
{
    LoadFiles(key);
    // The totals of the rows as they were saved (hours from the material rows), so that the
    // item's figures are right before anything is recomputed.
    std::int64_t ginou = 0, futsuu = 0;
    for (const SekisanKekkaRec& r : Placed()) {
        if (r.kind != kKekkaZairyou) continue;
        ginou += KekkaInt64(r, kKekkaGinouKousuu);
        futsuu += KekkaInt64(r, kKekkaFutsuuKousuu);
    }
    // These must be set before Walk(false), which carries the two hour totals over its own reset
    // instead of summing them from the rows.
    totals_.ginou = ginou;
    totals_.futsuu = futsuu;
    Walk(false);
}

// Opens an item and works its figures out again from the quantities, prices and rates. It leaves
// changed_ set through RecomputeTotals, so the next Save writes the rows.
void CSekisanTable::LoadAndRecompute(std::int32_t key)
{
    // The full walk sets every total and total row anew: the stored rows' totals are not taken.
    LoadFiles(key);
    // Accessory rows get their amounts here, ahead of the walk, since the walk only adds them up.
    RefreshFromHiroidashi();
    RecomputeTotals();
}

// The shared part of both loads: rows first, then the labour settings. Key 0 stands for no item:
// the old rows are cleared, no file is opened and the labour settings are the defaults.
void CSekisanTable::LoadFiles(std::int32_t key)
{
    // The rows past the last one the previous load placed are empty still, unless changed since.
    for (int i = 0; i < zeroFrom_; ++i) ClearSekisanRow(rows_[static_cast<std::size_t>(i)]);
    // The rows held for RestoreRows belong to the item being left and must not be put into the
    // next one.
    restore_.Clear();
    const std::string fileName = SjisFieldText(header_.fileName);
    // zeroFrom_ bounds the rows that can hold something: those from this index on are empty, and
    // both the clearing above and the loop in Save stop there.
    zeroFrom_ = key != 0 ? method_->loadKekkaTable(fileName, header_.side, key, rows_.data()) : 0;
    // The defaults go in before the file is tried, so they remain when the file cannot be opened,
    // has no record for the item or holds one out of range.
    ResetRoumuDefaults(header_, true);
    if (key != 0) {
        ItemFileLoan loan;
        if (loan.Open(method_->settingsFile, kKoujiRead, fileName, header_.side)) {
            CKoujiFile& file = loan.File();
            file.SelectItem(key);
            BugakeRoumuRec rec;
            if (method_->readSettings(file, rec) && RoumuRecordInRange(rec)) {
                // Three settings are copied by name after the block, just as MakeRoumuFileRecord
                // does on the way out. A field added to one side has to be added to the other.
                std::memcpy(static_cast<void*>(&roumu_), &rec, kBugakeRoumuBlockSize);
                roumu_.noRoumu = rec.noRoumu;
                roumu_.ignoreHokyuu = rec.ignoreHokyuu;
                roumu_.chouseiKeihiKey = rec.chouseiKeihiKey;
            }
            loan.Close();
        }
    }
    key_ = key;
    changed_ = false;
}

// Writes the rows if they changed, then the labour settings whether or not they changed. The two
// parts are independent: a failure with the rows still lets the settings be written, and the
// result is true only if nothing failed. lastRow is the 1-based number of the last row written,
// and stays 0 when the rows were not written in full.
bool CSekisanTable::Save(int& lastRow, std::string& error)
{
    lastRow = 0;
    error.clear();
    const std::string fileName = SjisFieldText(header_.fileName);
    bool ok = true;
    if (changed_ && key_ != 0) {
        ItemFileLoan loan;
        if (!loan.Open(method_->kekkaFile, kKoujiUpdate, fileName, header_.side)) {
            error = "積算結果ファイルを開けません。";
            ok = false;
        } else {
            CKoujiFile& file = loan.File();
            file.SelectItem(key_);
            bool written = true;
            int last = 0;
            // Stops at the first row that cannot be written. Empty rows are left out of the file,
            // so each record carries its own place: the row at index 4 is written with rowNumber
            // 5, and gaps between rows survive a reload.
            for (int i = 0; i < zeroFrom_ && written; ++i) {
                if (Empty(rows_[i])) continue;
                SekisanKekkaRec rec = rows_[i];
                rec.rowNumber = static_cast<std::int16_t>(i + 1);
                written = method_->writeKekka(file, rec);
                last = i + 1;
            }
            // CommitItem stands to the left of &&, so it runs even after a failed write, and the
            // earlier failure still counts. The same order is used for Close.
            written = file.CommitItem() == KoujiCommitResult::Ok && written;
            // The file's own message is fetched while the loan is still open. The system error is
            // then cleared so that anything found after Close stems from the closing itself.
            std::string why = file.LastError();
            ClearLastSystemError();
            written = loan.Close() && written;
            // A disk that took the rows may refuse them as the file is closed: that is the cause.
            if (why.empty() && LastSystemError() != 0) why = SystemErrorText(LastSystemError());
            // changed_ is dropped only once writing, commit and close have all succeeded; after a
            // failure the next Save tries the rows again.
            if (written) {
                changed_ = false;
                lastRow = last;
            } else {
                error = "積算結果ファイルに書き込めません。" + why;
                ok = false;
            }
        }
    }
    if (key_ != 0) {
        ItemFileLoan loan;
        // The record is built in full before the file is opened and goes out even when the item
        // had no settings of its own, so defaults used for an item become its stored settings.
        const BugakeRoumuRec rec = MakeRoumuFileRecord(roumu_);
        bool written = loan.Open(method_->settingsFile, kKoujiUpdate, fileName, header_.side);
        if (written) {
            CKoujiFile& file = loan.File();
            file.SelectItem(key_);
            written = method_->writeSettings(file, rec);
            written = file.CommitItem() == KoujiCommitResult::Ok && written;
            written = loan.Close() && written;
        }
        if (!written) {
            // A message from the row file is kept, being the earlier failure; the settings message
            // is used only when there is none.
            if (error.empty()) error = "労務費設定ファイルに書き込めません。";
            ok = false;
        }
    }
    return ok;
}

// Brings the items of another file set into the current job. For each item handed over the table
// takes its rows, key and labour settings and saves them under the file name and side in header_,
// so the header must already be that of the receiving job. The previous contents of the table are
// lost, and the totals are not worked out here. The result is 1 if the source could be read,
// otherwise 0.
int CSekisanTable::ImportFromFileSet(const std::filesystem::path& source, const KoujiJouhouRec& defaults)
{
    const bool read = ReadSekisanItems(*method_, source, [&](const SekisanImportItem& item) {
        Rows() = item.rows;
        key_ = item.key;
        // Set by hand because Save skips the rows of a table that is not marked as changed.
        changed_ = true;
        // The labour block starts from the given header; a record from the other company is
        // checked as Load checks the job's own.
        ResetRoumuDefaults(defaults, false);
        if (item.hasRoumu && RoumuRecordInRange(item.roumu)) {
            std::memcpy(static_cast<void*>(&roumu_), &item.roumu, kBugakeRoumuBlockSize);
            roumu_.noRoumu = item.roumu.noRoumu;
            roumu_.ignoreHokyuu = item.roumu.ignoreHokyuu;
            roumu_.chouseiKeihiKey = item.roumu.chouseiKeihiKey;
        }
        int last = 0;
        std::string error;
        Save(last, error);
    });
    return read ? 1 : 0;
}

// ------------------------------------------------------------------------------------- queries

bool CSekisanTable::HasRoumuRow() const
{
    const std::span<const SekisanKekkaRec> rows = Placed();
    return std::any_of(rows.begin(), rows.end(), [](const SekisanKekkaRec& r) { return r.kind == kKekkaRoumu; });
}

SekisanReport CSekisanTable::Report() const
{
    SekisanReport r;
    r.key = key_;
    r.uri = totals_.grand.uri;
    r.gen = totals_.grand.gen;
    // Skilled and ordinary hours are reported as one figure.
    r.kousuu = totals_.ginou + totals_.futsuu;
    return r;
}

int CSekisanTable::LastUsedRow() const { return kekka_rows::LastUsedRow(rows_); }

// Finds the take-off row a material row was made from. The result is null without a take-off
// sheet, for other kinds of row, for key 0 and when the take-off row is gone, so callers have to
// test it. The pointer leads into the source's own rows.
const BugakeHiroiRec* CSekisanTable::HiroiRowOf(const SekisanKekkaRec& row) const
{
    if (!hiroi_ || row.kind != kKekkaZairyou) return nullptr;
    const std::int64_t key = KekkaInt64(row, kKekkaHiroiKey);
    if (key == 0) return nullptr;
    const BugakeHiroiRec* rows = hiroi_->GetRows();
    for (int i = 0; i < kBugakeHiroiRows; ++i)
        if (rows[i].rowKey == key) return &rows[i];
    return nullptr;
}

// Gives the rounding step from the job's settings. The item numbers used here are 0 for the grand
// total, 1 for labour, 2 for expenses and 3 for accessories.
std::int64_t CSekisanTable::HasuuStep(int item) const
{
    return job_.Step(item, header_.hasuuSettei);
}

// ------------------------------------------------------------------------------------ the rows

void CSekisanTable::SetProfit(SekisanKekkaRec& r)
{
    // Both amounts must be final before this runs, since the profit and its rate are derived from
    // them and not followed up afterwards.
    r.rieki = r.uriKingaku - r.genKingaku;
    // Goods given as a service bring in nothing, though their sale amount stays on the row. With a
    // sale of 1,000 and a cost of 600 an ordinary row earns 400, and a service row loses 600.
    if (r.kind == kKekkaZairyou && r.kyoukyuu == kKyoukyuuService) r.rieki = -r.genKingaku;
    r.riekiRitsu = KeisanProfitRate(r.rieki, r.uriKingaku);
}

// Works out one row's amounts from its quantity and prices; row counts from 1. Kinds other than
// materials and free-entry rows are left alone, as their amounts come from elsewhere.
void CSekisanTable::RecomputeRow(int row)
{
    // Changes only a row of a kind: the rows known empty stay so.
    SekisanKekkaRec& r = rows_[static_cast<std::size_t>(row - 1)];
    if (r.kind == kKekkaZairyou) {
        // Goods supplied by the customer carry no money on either side, but keep their quantity
        // and prices, from which the accessory amounts are still worked out.
        if (r.kyoukyuu == kKyoukyuuShikyuu) {
            r.uriKingaku = 0;
            r.genKingaku = 0;
        } else {
            r.uriKingaku = KeisanAmount(r.suuryou, r.uriTanka);
            r.genKingaku = KeisanAmount(r.suuryou, r.genTanka);
        }
        SetProfit(r);
    } else if (r.kind == kKekkaChuushaku && KekkaInt32(r, kKekkaFreeFlag) == 1) {
        // A price of 0 on a free-entry row means the amount was entered directly: an amount of
        // 5,000 without a price stays 5,000 instead of becoming 0. Sale and cost are judged
        // separately.
        if (r.uriTanka != 0) r.uriKingaku = KeisanAmount(r.suuryou, r.uriTanka);
        if (r.genTanka != 0) r.genKingaku = KeisanAmount(r.suuryou, r.genTanka);
        SetProfit(r);
    }
}

// Turns one take-off row into a sheet row. The quantity comes first because amounts and labour
// hours are both worked out from it, and the stored key lets HiroiRowOf and RefreshFromHiroidashi
// find the take-off row again. aside holds the remarks from before the rebuild; the supply kind
// must also match, or an old remark would cover the one that marks newly supplied goods.
void CSekisanTable::MakeMaterialRow(SekisanKekkaRec& r, const BugakeHiroiRec& h, const RemarkIndex& aside)
{
    ClearSekisanRow(r);
    CopySjisField(r.name, SjisFieldText(h.hinmei));
    CopySjisField(r.kikaku, SjisFieldText(h.kikaku));
    CopySjisField(r.tani, SjisFieldText(h.tani));
    r.kind = kKekkaZairyou;
    r.zairyouKubun = h.zairyouKubun;
    r.kyoukyuu = h.kyoukyuu;
    SetKekkaInt64(r, kKekkaHiroiKey, h.rowKey);
    SetKekkaInt32(r, kKekkaHiroiKind, h.kind);
    r.suuryou = KeisanQuantity(h, roumu_.ignoreHokyuu != 0, suuryouRounding_ == 1);
    const KeisanPrices p = KeisanPricesOf(h, tankaRounding_ == 1);
    r.uriTanka = p.uri;
    r.genTanka = p.gen;
    // For supplied goods the amounts simply remain at the zero left by ClearSekisanRow.
    if (r.kyoukyuu != kKyoukyuuShikyuu) {
        r.uriKingaku = KeisanAmount(r.suuryou, r.uriTanka);
        r.genKingaku = KeisanAmount(r.suuryou, r.genTanka);
    }
    SetProfit(r);
    const KeisanHours hours = KeisanLabourHours(h, r.suuryou, koumoku_ ? koumoku_->kousuuChousei : 0);
    SetKekkaInt64(r, kKekkaGinouKousuu, hours.ginou);
    SetKekkaInt64(r, kKekkaFutsuuKousuu, hours.futsuu);
    if (r.kyoukyuu == kKyoukyuuShikyuu)
        CopySjisField(r.bikou, shikyuuRemark_.empty() ? Sjis("支給品") : shikyuuRemark_);
    else if (r.kyoukyuu == kKyoukyuuService)
        CopySjisField(r.bikou, Sjis("サービス品"));
    // The user's remark comes back while the take-off row keeps its key and supply kind.
    const std::int64_t rowKey = h.rowKey;
    const auto kept = aside.find(rowKey);
    if (kept != aside.end() && kept->second->kyoukyuu == h.kyoukyuu)
        std::memcpy(r.bikou, kept->second->bikou, sizeof r.bikou);
}

// Adds one material's share to the seven accessory sums, each a rate on the material's amount.
void CSekisanTable::AddAccessoryAmounts(const SekisanKekkaRec& r, const BugakeHiroiRec& h)
{
    // Multiplied out again instead of read from the row, because supplied goods have amounts of 0
    // there and would otherwise lose their accessories.
    const std::int64_t sa = KeisanAmount(r.suuryou, r.uriTanka);
    const std::int64_t ca = KeisanAmount(r.suuryou, r.genTanka);
    for (int i = 0; i < 7; ++i) {
        // The rates are shifted by one against the classes: class 0 uses ritsu[1] and class 6 uses
        // ritsu[7].
        const std::int64_t rate = h.ritsu[i + 1];
        if (rate == 0) continue;  // adds nothing
        Add(totals_.fuzoku[static_cast<std::size_t>(i)], KeisanAccessory(sa, rate), KeisanAccessory(ca, rate));
    }
}

void CSekisanTable::MakeAccessoryRow(SekisanKekkaRec& r, int cls)
{
    ClearSekisanRow(r);
    CopySjisField(r.name, Sjis(kFuzokuNames[cls]));
    CopySjisField(r.tani, Sjis("式"));
    // Quantities are stored in units of kStepYen, so this is a quantity of one.
    r.suuryou = kStepYen;
    r.kind = kKekkaFuzoku;
    SetKekkaInt32(r, kKekkaFuzokuIndex, cls);
    const SekisanPair& acc = totals_.fuzoku[static_cast<std::size_t>(cls)];
    // Only the sale amount is rounded to the accessory step; the cost keeps its exact value.
    // RefreshFromHiroidashi fills existing rows by the same rule, so the two must stay alike.
    r.uriKingaku = KeisanUnitRound(acc.uri, HasuuStep(3));
    r.genKingaku = acc.gen;
}

void CSekisanTable::MakeExpenseRow(SekisanKekkaRec& r, const KeihiHiroiRec& k)
{
    ClearSekisanRow(r);
    // The row takes along its attribute, base and rate, so that later walks can work out the
    // amount without the expense sheet.
    const int attribute = KeihiAttribute(k.master);
    CopySjisField(r.name, SjisFieldText(k.master.name));
    CopySjisField(r.tani, Sjis("式"));
    r.suuryou = kStepYen;
    // The two attributes for sundry materials make a material-side row, which the walk adds to the
    // material total; all others make an expense-side row, which counts towards the expense total.
    r.kind = attribute == kKeihiZatsuzai || attribute == kKeihiKubunZatsuzai ? kKekkaZaiKeihi : kKekkaKeihi;
    SetKekkaInt32(r, kKekkaKeihiKey, static_cast<std::int32_t>(k.rowKey));
    SetKekkaInt32(r, kKekkaKeihiZokusei, attribute);
    SetKekkaInt32(r, kKekkaKeihiBase, KeihiBase(k.master));
    SetKekkaInt64(r, kKekkaKeihiRate, k.master.rate);
    // A fixed expense has the same sale and cost, hence no profit, and ComputeExpenseAmount leaves
    // it as set here. Rated expenses wait for the walk, when their base is known.
    if (attribute == kKeihiKingaku) {
        r.uriKingaku = k.master.amount;
        r.genKingaku = k.master.amount;
        SetProfit(r);
    }
}

// Works out a rated expense from the totals gathered so far, so what stands above the row decides
// its amount and moving the row can change it. Fixed amounts stay as they are, and an expense
// without an attribute is set to 0.
void CSekisanTable::ComputeExpenseAmount(SekisanKekkaRec& r)
{
    const int attribute = KekkaInt32(r, kKekkaKeihiZokusei);
    if (attribute == kKeihiKingaku) return;
    if (attribute == kKeihiNone) {
        r.uriKingaku = 0;
        r.genKingaku = 0;
        SetProfit(r);
        return;
    }
    // The low byte names the base. For a base by material class, the next eight bits choose the
    // classes: with 0x0500 set above the low byte, kubun[0] and kubun[2] are added together.
    const std::uint32_t code = static_cast<std::uint32_t>(KekkaInt32(r, kKekkaKeihiBase));
    SekisanPair base;
    switch (code & 0xFF) {
    case kTaishouZairyou:
        base = totals_.zairyou;
        break;
    case kTaishouZairyouRoumu:
        base = totals_.zairyou;
        Add(base, totals_.roumu.uri, totals_.roumu.gen);
        break;
    case kTaishouKubun:
        for (int i = 0; i < 8; ++i)
            if (code & (0x100u << i)) Add(base, totals_.kubun[static_cast<std::size_t>(i)].uri, totals_.kubun[static_cast<std::size_t>(i)].gen);
        break;
    case kTaishouRoumu:
        base = totals_.roumu;
        break;
    default:
        // Any other code rates the expense on everything counted above it, earlier expenses
        // included.
        base = totals_.grand;
        break;
    }
    const std::int64_t rate = KekkaInt64(r, kKekkaKeihiRate);
    r.uriKingaku = KeisanRateAmount(base.uri, rate);
    // Expense-side rows have their sale amount rounded to the expense step. Material-side rows and
    // the cost are left unrounded.
    if (r.kind == kKekkaKeihi) r.uriKingaku = KeisanUnitRound(r.uriKingaku, HasuuStep(2));
    r.genKingaku = KeisanRateAmount(base.gen, rate);
    SetProfit(r);
}

// cls 0 is the skilled trade and 1 the ordinary worker. totals_ must already hold the hours,
// because the amount is worked out at once.
void CSekisanTable::MakeRoumuRow(SekisanKekkaRec& r, int cls)
{
    ClearSekisanRow(r);
    CopySjisField(r.tani, Sjis("式"));
    r.suuryou = kStepYen;
    r.kind = kKekkaRoumu;
    SetKekkaInt32(r, kKekkaRoumuClass, cls);
    ComputeRoumuRow(r);
}

void CSekisanTable::ComputeRoumuRow(SekisanKekkaRec& r)
{
    const int cls = KekkaInt32(r, kKekkaRoumuClass);
    // The row is named by the labour block as its rates are: a name changed in 工賃設定 after
    // the row was made reaches the sheet and the quotation with the next recompute.
    CopySjisField(r.name, SjisFieldText(cls == 0 ? roumu_.ginouName : roumu_.futsuuName));
    const std::int64_t hours = cls == 0 ? totals_.ginou : totals_.futsuu;
    SetKekkaInt64(r, kKekkaRoumuKousuu, hours);
    const std::int64_t uriRate = cls == 0 ? roumu_.ginouUri : roumu_.futsuuUri;
    const std::int64_t genRate = cls == 0 ? roumu_.ginouGen : roumu_.futsuuGen;
    // The sale amount is rounded to the labour step while the cost is kept as computed.
    r.uriKingaku = KeisanUnitRound(KeisanLabourAmount(uriRate, hours), HasuuStep(1));
    r.genKingaku = KeisanLabourAmount(genRate, hours);
    SetProfit(r);
}

// Lays only the name and the type. The amounts stay 0 until FillTotalRow reaches the row in the
// next walk, so a caller has to recompute afterwards.
void CSekisanTable::MakeTotalRow(SekisanKekkaRec& r, int type, const std::string& name)
{
    ClearSekisanRow(r);
    CopySjisField(r.name, name);
    r.kind = kKekkaGoukei;
    SetKekkaInt32(r, kKekkaGoukeiType, type);
}

// Gives a total row the figure that belongs to its type at this point of the walk. It also changes
// the totals it reads, so it must run once for each total row and in sheet order.
void CSekisanTable::FillTotalRow(SekisanKekkaRec& r, int type)
{
    SekisanPair v;
    switch (type) {
    case kKekkaGoukeiZairyou:
        v = totals_.zairyou;
        totals_.zairyouShown = true;
        break;
    case kKekkaGoukeiKeihi:
        v = totals_.keihi;
        // Without a material total above it, the expense total takes the materials in as well.
        // With materials of 1,000 and expenses of 300 it shows 300 below a material total and
        // 1,300 otherwise.
        if (!totals_.zairyouShown) Add(v, totals_.zairyou.uri, totals_.zairyou.gen);
        break;
    case kKekkaGoukeiShoukei:
        v = totals_.running;
        break;
    case kKekkaGoukeiKei:
        v = totals_.zaiRun;
        break;
    case kKekkaGoukeiNebikiShoukei:
        v = totals_.zaiSub;
        // The subtotal after a discount has been shown, so the next one starts afresh.
        ClearMoneyPair(totals_.zaiSub);
        break;
    default:  // per-unit, grand and mid totals
        v = totals_.grand;
        break;
    }
    r.uriKingaku = v.uri;
    r.genKingaku = v.gen;
    SetProfit(r);
    // Every total row, whatever its type, ends the stretch that a plain subtotal covers: the next
    // 小計 counts only the rows below this one.
    ClearMoneyPair(totals_.running);
}

// Works out the discount from the settings kept in the row. The rate applies to the sums gathered
// by Accumulate, while the fraction method is given the totals net of earlier discounts. A kind
// not listed here leaves both bases at 0.
void CSekisanTable::ComputeDiscount(SekisanKekkaRec& r)
{
    NebikiRec n;
    // The block lies at a byte offset inside the row record, so it is copied out instead of being
    // read through a cast pointer.
    std::memcpy(&n, reinterpret_cast<const unsigned char*>(&r) + kKekkaNebikiBlock, sizeof n);
    std::int64_t rateBase = 0, fractionBase = 0;
    if (n.kind == kKekkaNebikiZairyou) {
        rateBase = totals_.zaiRun.uri;
        fractionBase = totals_.zairyou.uri;
    } else if (n.kind == kKekkaNebikiKeihi) {
        rateBase = totals_.keihiRun;
        fractionBase = totals_.keihi.uri;
    } else if (n.kind == kKekkaNebikiSougou) {
        rateBase = totals_.nebikiBase;
        fractionBase = totals_.grand.uri;
    }
    r.uriKingaku = KeisanDiscount(n.method, n.amount, n.rate, n.unit, rateBase, fractionBase);
    // A discount lowers the sale only; the cost of the work stays the same.
    r.genKingaku = 0;
}

// Takes a discount off the totals it concerns; the grand total and the running subtotal are
// reduced for every kind.
void CSekisanTable::SubtractNebiki(int type, std::int64_t amount)
{
    if (type == kKekkaNebikiZairyou) {
        totals_.zairyou.uri -= amount;
        // The discounted stretch is closed: a later 計 starts from 0, while zaiSub keeps the
        // reduced sum for the subtotal that follows. With materials of 10,000 and a discount of
        // 1,000, 計 shows 10,000 and 小計 shows 9,000.
        ClearMoneyPair(totals_.zaiRun);
        totals_.zaiSub.uri -= amount;
    } else if (type == kKekkaNebikiKeihi) {
        totals_.keihi.uri -= amount;
    }
    totals_.grand.uri -= amount;
    totals_.running.uri -= amount;
}

// Books a material-side row into the grand, material and running totals. kubun is true only for
// real materials, as the other rows have no material class to be rated by.
void CSekisanTable::AddToTotal(const SekisanKekkaRec& r, bool kubun)
{
    // The sale amount of supplied and free-given goods counts nowhere; their cost always does.
    const bool saleCounts = !(r.kind == kKekkaZairyou && r.kyoukyuu != kKyoukyuuJikyuu);
    const std::int64_t uri = saleCounts ? r.uriKingaku : 0;
    Add(totals_.grand, uri, r.genKingaku);
    Add(totals_.zairyou, uri, r.genKingaku);
    Add(totals_.running, uri, r.genKingaku);
    // The mask keeps the index within the eight class sums whatever the record holds.
    if (kubun) Add(totals_.kubun[r.zairyouKubun & 7u], uri, r.genKingaku);
}

// Keeps the sums from which discounts and the 計 row are taken, apart from the totals shown
// elsewhere. Walk calls it after it has handled the row itself, so a discount row is worked out
// before it affects its own base.
void CSekisanTable::Accumulate(const SekisanKekkaRec& r)
{
    switch (r.kind) {
    case kKekkaZairyou:
        if (r.kyoukyuu == kKyoukyuuJikyuu) {
            Add(totals_.zaiRun, r);
            totals_.zaiSub = totals_.zaiRun;
            totals_.nebikiBase += r.uriKingaku;
        }
        break;
    case kKekkaKeihi:
    case kKekkaRoumu:
        totals_.keihiRun += r.uriKingaku;
        totals_.nebikiBase += r.uriKingaku;
        break;
    case kKekkaChuushaku:
        // A note row has no money; a free-entry row goes on to be treated like the other
        // material-side rows.
        if (KekkaInt32(r, kKekkaFreeFlag) != 1) break;
        [[fallthrough]];
    case kKekkaZaiKeihi:
    case kKekkaFuzoku:
        Add(totals_.zaiRun, r);
        Add(totals_.zaiSub, r);
        totals_.nebikiBase += r.uriKingaku;
        break;
    case kKekkaNebiki: {
        const int type = KekkaInt32(r, kKekkaNebikiBlock);
        // Material and expense discounts lower the base of a later overall discount. An overall
        // discount does not, so a second one is rated on the same base as the first.
        if (type == kKekkaNebikiZairyou || type == kKekkaNebikiKeihi) totals_.nebikiBase -= r.uriKingaku;
        break;
    }
    case kKekkaKurikaeshi:
        // From here on the sheet speaks of the repeated total: discounts below are rated on the
        // whole, not on a single unit.
        totals_.zaiRun = {r.uriKingaku, r.genKingaku};
        totals_.zaiSub = totals_.zaiRun;
        totals_.nebikiBase = r.uriKingaku;
        break;
    default:
        break;
    }
}

// Turns everything above the row into the price of one unit and multiplies it. With a grand total
// of 1,000 and a count of 5, the unit price is 1,000 and the amount 5,000; the labour hours are
// multiplied in the same way.
void CSekisanTable::ComputeKurikaeshiRow(SekisanKekkaRec& r)
{
    // Without item data the count is recovered from the row's own quantity, which is stored in
    // units of kStepYen.
    const std::int64_t n = koumoku_ ? koumoku_->kurikaeshi.count : r.suuryou / kStepYen;
    r.suuryou = KeisanTimes(n, kStepYen);
    r.uriTanka = totals_.grand.uri;
    r.genTanka = totals_.grand.gen;
    r.uriKingaku = KeisanTimes(n, totals_.grand.uri);
    r.genKingaku = KeisanTimes(n, totals_.grand.gen);
    SetKekkaInt64(r, kKekkaGinouKousuu, KeisanTimes(n, totals_.ginou));
    SetKekkaInt64(r, kKekkaFutsuuKousuu, KeisanTimes(n, totals_.futsuu));
    SetProfit(r);
}

// Also resets zairyouShown and the accessory sums, so whatever must outlast a walk has to be saved
// beforehand.
void CSekisanTable::ClearTotals() { totals_ = SekisanTotals{}; }

// Brings the grand total up to its rounding step by adding the difference to the sale amount of
// one expense row, so that the rows still add up to the total. If no suitable row exists the total
// stays unrounded.
void CSekisanTable::AdjustHasuu()
{
    const std::int64_t d = KeisanHasuuRise(totals_.grand.uri, HasuuStep(0));
    if (d == 0) return;
    SekisanKekkaRec* target = nullptr;
    // The expense chosen in the labour settings comes first, then the last material-side expense,
    // then the last expense-side row with one of two rated attributes. A chosen key that is no
    // longer on the sheet falls through to the others.
    const std::int32_t chosen = roumu_.chouseiKeihiKey;
    if (chosen != 0) {
        for (SekisanKekkaRec& r : Placed())
            if ((r.kind == kKekkaKeihi || r.kind == kKekkaZaiKeihi) && KekkaInt32(r, kKekkaKeihiKey) == chosen) {
                target = &r;
                break;
            }
    }
    if (!target)
        for (SekisanKekkaRec& r : Placed())
            if (r.kind == kKekkaZaiKeihi) target = &r;
    if (!target)
        for (SekisanKekkaRec& r : Placed()) {
            const int a = r.kind == kKekkaKeihi ? KekkaInt32(r, kKekkaKeihiZokusei) : 0;
            if (a == kKeihiRitsu || a == kKeihiShokeihi) target = &r;
        }
    if (!target) return;
    target->uriKingaku += d;
    SetProfit(*target);
    // Totals the rows again from their stored amounts. A full walk would work the target out from
    // its rate and wipe out the difference just added.
    Walk(false);
}

// recompute: the full walk (step by step from the rows' quantities, prices and rates). Otherwise
// the stored amounts are totalled again up to the repeated-total row, the hour totals kept.
void CSekisanTable::Walk(bool recompute)
{
    // Saved before the reset because the walk without recomputing does not sum the hours; Load and
    // AdjustHasuu rely on getting them back unchanged.
    const std::int64_t ginou = totals_.ginou, futsuu = totals_.futsuu;
    ClearTotals();
    if (!recompute) {
        totals_.ginou = ginou;
        totals_.futsuu = futsuu;
    }
    int state = 0;
    bool sawKurikaeshi = false;
    for (SekisanKekkaRec& r : Placed()) {
        switch (r.kind) {
        case kKekkaZairyou:
            if (recompute) {
                // Placed() looks into rows_, so the distance from its start gives the index, and
                // one more gives the row number RecomputeRow expects.
                RecomputeRow(static_cast<int>(&r - rows_.data()) + 1);
                totals_.ginou += KekkaInt64(r, kKekkaGinouKousuu);
                totals_.futsuu += KekkaInt64(r, kKekkaFutsuuKousuu);
            }
            AddToTotal(r, true);
            state = 1;
            break;
        case kKekkaKeihi:
            if (state <= 1) ClearMoneyPair(totals_.running);
            // Must come before the row is added to the grand total, or the expense would be rated
            // on its own former amount.
            if (recompute) ComputeExpenseAmount(r);
            Add(totals_.grand, r);
            Add(totals_.running, r);
            Add(totals_.keihi, r);
            break;
        case kKekkaRoumu:
            if (state <= 1) ClearMoneyPair(totals_.running);
            if (recompute) ComputeRoumuRow(r);
            Add(totals_.roumu, r);
            Add(totals_.grand, r);
            Add(totals_.keihi, r);
            Add(totals_.running, r);
            break;
        case kKekkaZaiKeihi:
            if (recompute) ComputeExpenseAmount(r);
            AddToTotal(r, false);
            state = 1;
            break;
        case kKekkaFuzoku:
            // Accessory amounts are taken as they stand, even in a full walk; MakeAccessoryRow or
            // RefreshFromHiroidashi has to have set them.
            AddToTotal(r, false);
            state = 1;
            break;
        case kKekkaChuushaku:
            // continue leaves the switch and also skips Accumulate below, so notes do not touch
            // any sum.
            if (KekkaInt32(r, kKekkaFreeFlag) != 1) continue;  // a note row
            if (recompute) {
                RecomputeRow(static_cast<int>(&r - rows_.data()) + 1);
                totals_.ginou += KekkaInt64(r, kKekkaFreeGinou);
                totals_.futsuu += KekkaInt64(r, kKekkaFreeFutsuu);
            }
            AddToTotal(r, false);
            state = 6;
            break;
        case kKekkaGoukei:
            FillTotalRow(r, KekkaInt32(r, kKekkaGoukeiType));
            break;
        case kKekkaNebiki:
            // The discount is worked out before it is subtracted, since its bases are the totals
            // still without it.
            if (recompute) ComputeDiscount(r);
            SubtractNebiki(KekkaInt32(r, kKekkaNebikiBlock), r.uriKingaku);
            break;
        case kKekkaKurikaeshi:
            // Stopping here leaves the totals of a single unit, which is what the call from
            // AdjustHasuu just below needs.
            if (!recompute) return;
            // The rounding applies to the price of one unit, before it is multiplied. It walks the
            // rows above again and leaves totals_ rebuilt up to this row, ready for the
            // multiplication.
            AdjustHasuu();
            ComputeKurikaeshiRow(r);
            // The multiplied figures replace the unit figures, so rows below and the report work
            // with the whole.
            totals_.grand = {r.uriKingaku, r.genKingaku};
            totals_.ginou = KekkaInt64(r, kKekkaGinouKousuu);
            totals_.futsuu = KekkaInt64(r, kKekkaFutsuuKousuu);
            sawKurikaeshi = true;
            break;
        default:
            continue;
        }
        Accumulate(r);
    }
    // Without a repeated total the rounding waits until all rows, discounts included, are counted.
    // With one it has been done already, and a second pass would stop at that row and lose the
    // multiplied totals.
    if (recompute && !sawKurikaeshi) AdjustHasuu();
}

// The step that ends a change to the rows: it works out every amount again and marks the table for
// saving.
void CSekisanTable::RecomputeTotals()
{
    Walk(true);
    changed_ = true;
}

// Works out the accessory rows again from the material rows now on the sheet, pairing each with
// its take-off row. Without a take-off sheet the rows keep their amounts. The sums go to
// totals_.fuzoku, which the next walk clears.
void CSekisanTable::RefreshFromHiroidashi()
{
    for (SekisanPair& p : totals_.fuzoku) ClearMoneyPair(p);
    if (!hiroi_) return;
    // Only accessory rows take anything from the walk: it ends at the last of them.
    const std::span<SekisanKekkaRec> placed = Placed();
    const auto lastAccessory = std::find_if(placed.rbegin(), placed.rend(),
                                            [](const SekisanKekkaRec& r) { return r.kind == kKekkaFuzoku; });
    const BugakeHiroiRec* hr = hiroi_->GetRows();
    // Sheet and take-off rows are expected in the same order, so each search starts after the
    // previous hit and the pairing takes one pass over the take-off rows.
    int next = 0;
    bool matching = true, matched = false;
    std::int64_t mid = 0;
    for (SekisanKekkaRec& r : placed.first(static_cast<std::size_t>(placed.rend() - lastAccessory))) {
        if (r.kind == kKekkaZairyou && matching) {
            const std::int64_t key = KekkaInt64(r, kKekkaHiroiKey);
            int j = next;
            while (j < kBugakeHiroiRows && hr[j].rowKey != key) ++j;
            if (key == 0 || j == kBugakeHiroiRows) {
                // After a material that has no take-off row from here on, later materials add
                // nothing more; the accessory rows below are still filled from what was summed up
                // to then.
                matching = false;
                continue;
            }
            next = j + 1;
            // A new middle category starts its accessory sums at 0, as in BuildRows, where the
            // accessory rows close each category.
            if (matched && hr[j].chuubunruiKey != mid)
                for (SekisanPair& p : totals_.fuzoku) ClearMoneyPair(p);
            mid = hr[j].chuubunruiKey;
            matched = true;
            AddAccessoryAmounts(r, hr[j]);
        } else if (r.kind == kKekkaFuzoku) {
            const int cls = KekkaInt32(r, kKekkaFuzokuIndex);
            // The class comes from the stored record and serves as an index, so a row outside 0 to
            // 6 is passed over unchanged.
            if (cls < 0 || cls > 6) continue;
            const SekisanPair& acc = totals_.fuzoku[static_cast<std::size_t>(cls)];
            r.uriKingaku = KeisanUnitRound(acc.uri, HasuuStep(3));
            r.genKingaku = acc.gen;
        }
    }
}

// Works the hours of linked material rows out again from their present quantity, so quantities
// have to be settled first. Rows without a take-off row keep their hours, and the labour rows
// follow with the next full walk.
void CSekisanTable::RecomputeLabourHours()
{
    const std::int64_t adjustment = koumoku_ ? koumoku_->kousuuChousei : 0;
    for (SekisanKekkaRec& r : Rows()) {
        const BugakeHiroiRec* h = HiroiRowOf(r);
        if (!h) continue;
        const KeisanHours hours = KeisanLabourHours(*h, r.suuryou, adjustment);
        SetKekkaInt64(r, kKekkaGinouKousuu, hours.ginou);
        SetKekkaInt64(r, kKekkaFutsuuKousuu, hours.futsuu);
    }
}

// Takes the quantity from the take-off row again under the current supplement and rounding
// settings. A row without one keeps its quantity; amounts and hours are not updated here.
void CSekisanTable::RecomputeQuantity(int row)
{
    SekisanKekkaRec& r = Row(row);
    if (const BugakeHiroiRec* h = HiroiRowOf(r))
        r.suuryou = KeisanQuantity(*h, roumu_.ignoreHokyuu != 0, suuryouRounding_ == 1);
}

// --------------------------------------------------------------------------------- the rebuild

void CSekisanTable::BuildRows()
{
    // 1. Set aside what the user placed; empty the table.
    std::vector<Kept>& aside = aside_;  // kept between rebuilds for its capacity
    aside.clear();
    // Room for every row is reserved up front and the remark indexes are filled only after the
    // list is complete, because they point into its elements.
    aside.reserve(kSekisanKekkaRows);
    for (int i = 0; i < kSekisanKekkaRows; ++i) {
        if (Empty(Rows()[static_cast<std::size_t>(i)])) continue;
        Kept k{i, Rows()[static_cast<std::size_t>(i)]};
        k.rec.rowNumber = static_cast<std::int16_t>(i);
        aside.push_back(k);
        ClearSekisanRow(Rows()[static_cast<std::size_t>(i)]);
    }
    restore_.Clear();
    ClearTotals();
    // Remarks of the set-aside material and expense rows by their keys (the first of each key).
    RemarkIndex materialRemarks, expenseRemarks;
    for (const Kept& k : aside) {
        if (k.rec.bikou[0] == '\0') continue;
        if (k.rec.kind == kKekkaZairyou) materialRemarks.emplace(KekkaInt64(k.rec, kKekkaHiroiKey), &k.rec);
        if (k.rec.kind == kKekkaKeihi) expenseRemarks.emplace(KekkaInt32(k.rec, kKekkaKeihiKey), &k.rec);
    }
    int n = 0;  // rows laid out
    auto room = [&n] { return n < kSekisanKekkaRows; };
    auto at = [this](int index) -> SekisanKekkaRec& { return Rows()[static_cast<std::size_t>(index)]; };

    // 2. Materials, each middle category followed by its accessory rows.
    auto flushAccessories = [&] {
        // Closes a category. Each sum is cleared even when its class is switched off or the table
        // is full, so nothing spills into the next category.
        for (int i = 0; i < 7; ++i) {
            SekisanPair& acc = totals_.fuzoku[static_cast<std::size_t>(i)];
            const bool on = koumoku_ && koumoku_->fuzoku[i] != 0;
            if (room() && on && (acc.uri != 0 || acc.gen != 0)) MakeAccessoryRow(at(n++), i);
            ClearMoneyPair(acc);
        }
    };
    if (hiroi_) {
        const BugakeHiroiRec* hr = hiroi_->GetRows();
        bool any = false;
        std::int64_t mid = 0;
        for (int i = 0; i < kBugakeHiroiRows; ++i) {
            const BugakeHiroiRec& h = hr[i];
            // Key 0 marks an unused take-off row; it neither gets a sheet row nor ends a category.
            if (h.rowKey == 0) continue;
            if (any && h.chuubunruiKey != mid) flushAccessories();
            mid = h.chuubunruiKey;
            any = true;
            if (!room()) continue;
            SekisanKekkaRec& r = at(n++);
            MakeMaterialRow(r, h, materialRemarks);
            AddAccessoryAmounts(r, h);
            // These hours decide below whether labour rows are laid at all and give them their
            // first amounts; the final walk sums them again.
            totals_.ginou += KekkaInt64(r, kKekkaGinouKousuu);
            totals_.futsuu += KekkaInt64(r, kKekkaFutsuuKousuu);
        }
        // The last category has no successor to close it.
        flushAccessories();
    }

    // 3. Material-side expenses.
    const KeihiHiroiRec* kr = keihiSource_ ? keihiSource_->GetKeihiRows() : nullptr;
    auto attributeOf = [](const KeihiHiroiRec& k) { return KeihiAttribute(k.master); };
    if (kr)
        for (int i = 0; i < kKeihiHiroiRows && room(); ++i) {
            const int a = attributeOf(kr[i]);
            if (kr[i].rowKey != 0 && (a == kKeihiZatsuzai || a == kKeihiKubunZatsuzai)) MakeExpenseRow(at(n++), kr[i]);
        }

    // 4. The material total and an empty row.
    if (n > 0) {
        if (Goukei().zairyouNashi == 0 && room())
            MakeTotalRow(at(n++), kKekkaGoukeiZairyou, SjisFieldText(Goukei().zairyouName));
        // Steps over one row, which the clearing above has left empty.
        if (room()) ++n;
    }

    // 5. Labour.
    bool expenseSide = false;
    if (roumu_.noRoumu == 0) {
        if (totals_.ginou != 0 && room()) {
            MakeRoumuRow(at(n++), 0);
            expenseSide = true;
        }
        if (totals_.futsuu != 0 && room()) {
            MakeRoumuRow(at(n++), 1);
            expenseSide = true;
        }
    }

    // 6. Expenses: all but attributes 3 to 6, then the first 現場経費 and the first 諸経費.
    if (kr) {
        auto layExpense = [&](const KeihiHiroiRec& k) {
            SekisanKekkaRec& r = at(n++);
            MakeExpenseRow(r, k);
            // The user's remark is found again by the expense row's key, narrowed to 32 bits just
            // as it is stored in the sheet row.
            const auto kept = expenseRemarks.find(static_cast<std::int32_t>(k.rowKey));
            if (kept != expenseRemarks.end()) std::memcpy(r.bikou, kept->second->bikou, sizeof r.bikou);
            expenseSide = true;
        };
        for (int i = 0; i < kKeihiHiroiRows && room(); ++i) {
            const int a = attributeOf(kr[i]);
            if (kr[i].rowKey != 0 && (a < kKeihiShokeihi || a > kKeihiGenba)) layExpense(kr[i]);
        }
        for (int attribute : {static_cast<int>(kKeihiGenba), static_cast<int>(kKeihiShokeihi)})
            for (int i = 0; i < kKeihiHiroiRows; ++i)
                if (kr[i].rowKey != 0 && attributeOf(kr[i]) == attribute) {
                    if (room()) layExpense(kr[i]);
                    // Ends the search at the first match, laid or not, so an attribute entered
                    // twice appears once.
                    break;
                }
    }

    // 7. The expense total.
    if (n >= 1 && n <= kSekisanKekkaRows - 1 && Goukei().keihiNashi == 0 && expenseSide)
        MakeTotalRow(at(n++), kKekkaGoukeiKeihi, SjisFieldText(Goukei().keihiName));

    // 9. The grand total, or the per-unit and repeated totals (8, the rounding adjustment, runs
    // in the totals walk below).
    if (n >= 1 && n <= kSekisanKekkaRows - 2) {
        // Up to two rows are laid here, which is why the condition above asks for two free ones. A
        // count below 1 means no repetition.
        const std::int32_t count = koumoku_ ? koumoku_->kurikaeshi.count : 0;
        if (count < 1) {
            MakeTotalRow(at(n++), kKekkaGoukeiGoukei, Sjis("合　　　計"));
        } else {
            const std::string unit = SjisFieldText(koumoku_->kurikaeshi.unit);
            MakeTotalRow(at(n++), kKekkaGoukeiTani, Sjis("１") + unit + Sjis("当り合計"));
            SekisanKekkaRec& r = at(n++);
            ClearSekisanRow(r);
            CopySjisField(r.name, SjisFieldText(koumoku_->kurikaeshi.name));
            CopySjisField(r.tani, unit);
            r.kind = kKekkaKurikaeshi;
            // Only the count is set now; the walk at the end fills in the unit price, the amount
            // and the hours.
            r.suuryou = KeisanTimes(count, kStepYen);
        }
    }

    // 10. The user's rows go back to their places.
    for (const Kept& k : aside) {
        const int kind = k.rec.kind;
        const int type = kind == kKekkaGoukei ? KekkaInt32(k.rec, kKekkaGoukeiType) : -1;
        // Only what the user placed is kept: notes and free entries, discounts and the subtotal
        // types. Everything else, grand and material totals included, has just been laid anew and
        // would otherwise appear twice.
        const bool keep = kind == kKekkaChuushaku || kind == kKekkaNebiki ||
                          type == kKekkaGoukeiShoukei || type == kKekkaGoukeiKei || type == kKekkaGoukeiNebikiShoukei ||
                          type == kKekkaGoukeiChuukei;
        if (!keep) continue;
        SekisanKekkaRec rec = k.rec;
        rec.rowNumber = 0;
        kekka_rows::PutBack(Rows(), n, k.row, rec);
    }

    // 11. The totals of the new layout.
    RecomputeTotals();
}

// -------------------------------------------------------------------------------- row commands

bool CSekisanTable::HasEmptyRowBelow(int row) const { return kekka_rows::LastEmptyRowBelow(rows_, row) != 0; }

// Marks the change itself because an empty row alters no figure and needs no walk.
bool CSekisanTable::InsertBlankRow(int row)
{
    if (!kekka_rows::InsertBlankRow(Rows(), row)) return false;
    changed_ = true;
    return true;
}

// Neither this nor RemoveRow marks the table as changed; the callers here finish with
// RecomputeTotals or set changed_ themselves.
bool CSekisanTable::OpenRowAt(int row) { return kekka_rows::OpenRowAt(Rows(), row); }

void CSekisanTable::RemoveRow(int row) { kekka_rows::RemoveRow(Rows(), row); }

// The removed rows go to restore_ for RestoreRows. The accessory amounts are refreshed before the
// totals, since they depend on which materials remain. On failure nothing is recomputed.
bool CSekisanTable::DeleteRows(int a, int b)
{
    if (!kekka_rows::DeleteRows(Rows(), a, b, restore_)) return false;
    RefreshFromHiroidashi();
    RecomputeTotals();
    return true;
}

bool CSekisanTable::EraseRows(int a, int b)
{
    if (!kekka_rows::EraseRows(Rows(), a, b, restore_)) return false;
    RefreshFromHiroidashi();
    RecomputeTotals();
    return true;
}

// Undoes the last removal from restore_, and needs the same two steps in the same order, because
// returning materials raise the accessory amounts.
bool CSekisanTable::RestoreRows()
{
    if (!kekka_rows::RestoreRows(Rows(), restore_)) return false;
    RefreshFromHiroidashi();
    RecomputeTotals();
    return true;
}

// The full walk is needed although no row was added: subtotals, rated expenses and discounts
// depend on what stands above them.
bool CSekisanTable::MoveRow(int from, int to)
{
    if (!kekka_rows::MoveRow(Rows(), from, to)) return false;
    RecomputeTotals();
    return true;
}

// type chooses between a mid total and a subtotal and is stored in the row, from which later walks
// read it. It returns false, without recomputing, if the row is out of range or cannot be opened.
bool CSekisanTable::InsertShoukei(int row, int type)
{
    if (row < 1 || row > kSekisanKekkaRows) return false;
    if (!OpenRowAt(row)) return false;
    MakeTotalRow(Row(row), type, Sjis(type == kKekkaGoukeiChuukei ? "中       計" : "小       計"));
    RecomputeTotals();
    return true;
}

// Tells which discounts may be placed at a row, as bits: 1 for materials, 2 for expenses, 4 for
// the overall total. With materials in rows 1 to 4 and nothing below, row 5 gives 1 + 4 = 5; with
// a labour row further down it gives only 1.
int CSekisanTable::GetNebikiArea(int row) const
{
    bool material = false, expense = false, materialTotal = false, expenseTotal = false, grandDiscount = false;
    for (int i = 1; i < row && i <= kSekisanKekkaRows; ++i) {
        const SekisanKekkaRec& r = Row(i);
        switch (r.kind) {
        case kKekkaZairyou:
        case kKekkaZaiKeihi:
        case kKekkaFuzoku:
            material = true;
            break;
        case kKekkaKeihi:
        case kKekkaRoumu:
            expense = true;
            break;
        case kKekkaGoukei: {
            const int t = KekkaInt32(r, kKekkaGoukeiType);
            if (t == kKekkaGoukeiZairyou) materialTotal = true;
            if (t == kKekkaGoukeiKeihi) expenseTotal = true;
            break;
        }
        case kKekkaNebiki:
            if (KekkaInt32(r, kKekkaNebikiBlock) == kKekkaNebikiSougou) grandDiscount = true;
            break;
        default:
            break;
        }
    }
    int bits = 0;
    // A material discount belongs below materials but above the first expense, the material total
    // and any overall discount, whose figures would otherwise not include it.
    if (material && !expense && !materialTotal && !grandDiscount) bits |= 1;
    if (expense && !expenseTotal && !grandDiscount) bits |= 2;
    if (material || expense) {
        bool below = false;
        // The row itself is included in the search, as an inserted discount would push its present
        // content down. An overall discount must have no such content left beneath it; other
        // overall discounts do not stand in the way.
        for (int i = std::max(row, 1); i <= kSekisanKekkaRows && !below; ++i) {
            const SekisanKekkaRec& r = Row(i);
            switch (r.kind) {
            case kKekkaZairyou:
            case kKekkaKeihi:
            case kKekkaRoumu:
            case kKekkaFuzoku:
            case kKekkaGoukei:
                below = true;
                break;
            case kKekkaNebiki:
                below = KekkaInt32(r, kKekkaNebikiBlock) != kKekkaNebikiSougou;
                break;
            default:
                break;
            }
        }
        if (!below) bits |= 4;
    }
    return bits;
}

// Copies the settings out of the row. They mean something only on a discount row, which the caller
// has to make sure of.
NebikiRec CSekisanTable::NebikiOf(int row) const
{
    NebikiRec n;
    std::memcpy(&n, reinterpret_cast<const unsigned char*>(&Row(row)) + kKekkaNebikiBlock, sizeof n);
    return n;
}

// Replaces the whole row, remark included, with a discount of the given settings. The amount stays
// 0 until the totals are computed again, which is left to the caller.
void CSekisanTable::RewriteNebiki(int row, const std::string& name, const NebikiRec& block)
{
    SekisanKekkaRec& r = Row(row);
    ClearSekisanRow(r);
    CopySjisField(r.name, name);
    r.kind = kKekkaNebiki;
    std::memcpy(reinterpret_cast<unsigned char*>(&r) + kKekkaNebikiBlock, &block, sizeof block);
}

// Places a discount. A material discount is framed by a 計 row above and a 小計 row below, so that
// the sums before and after it can be read off; other kinds take a single row.
bool CSekisanTable::InsertNebiki(int row, const std::string& name, const NebikiRec& block)
{
    if (row < 1 || row > kSekisanKekkaRows) return false;
    const bool material = block.kind == kKekkaNebikiZairyou;
    int need = material ? 3 : 1, empties = 0;
    for (int i = row; i <= kSekisanKekkaRows; ++i)
        if (Empty(Row(i))) ++empties;
    // Checked before anything is moved, so a table without enough room is turned down unchanged. A
    // material discount, for example, needs its third row still inside the table.
    if (empties < need || row + need - 1 > kSekisanKekkaRows) return false;
    int at = row;
    if (material) {
        OpenRowAt(at);
        MakeTotalRow(Row(at), kKekkaGoukeiKei, Sjis("計"));
        ++at;
    }
    OpenRowAt(at);
    RewriteNebiki(at, name, block);
    if (material) {
        ++at;
        OpenRowAt(at);
        MakeTotalRow(Row(at), kKekkaGoukeiNebikiShoukei, Sjis("小       計"));
    }
    RecomputeTotals();
    return true;
}

// A note has no amounts and the walk skips it, so marking the change is enough and no totals are
// computed.
bool CSekisanTable::InsertChuushaku(int row, const std::string& text)
{
    if (!OpenRowAt(row)) return false;
    SekisanKekkaRec& r = Row(row);
    ClearSekisanRow(r);
    CopySjisField(r.name, text);
    r.kind = kKekkaChuushaku;
    changed_ = true;
    return true;
}

// Returns the 1-based number of the lowest row of one of the kinds, or 0 if there is none.
int CSekisanTable::LastContentRowOfKinds(std::initializer_list<int> kinds) const
{
    int last = 0;
    for (int i = 1; i <= kSekisanKekkaRows; ++i)
        if (std::find(kinds.begin(), kinds.end(), static_cast<int>(Row(i).kind)) != kinds.end()) last = i;
    return last;
}

// Takes over the view settings and brings the two total rows into line: a hidden one is removed, a
// present one is renamed, and a missing one is inserted under the last row it sums up. The amounts
// follow from the recompute at the end.
void CSekisanTable::SetGoukeiRows(const GoukeiSetteiRec& rec)
{
    goukei_ = rec;
    struct Line {
        int type;
        bool hidden;
        const char* name;
        std::size_t nameSize;
        std::initializer_list<int> after;
    };
    const Line lines[2] = {
        {kKekkaGoukeiZairyou, rec.zairyouNashi != 0, rec.zairyouName, sizeof rec.zairyouName,
         {kKekkaZairyou, kKekkaZaiKeihi, kKekkaFuzoku}},
        {kKekkaGoukeiKeihi, rec.keihiNashi != 0, rec.keihiName, sizeof rec.keihiName, {kKekkaKeihi, kKekkaRoumu}},
    };
    for (const Line& line : lines) {
        int existing = 0;
        for (int i = 1; i <= kSekisanKekkaRows && existing == 0; ++i)
            if (Row(i).kind == kKekkaGoukei && KekkaInt32(Row(i), kKekkaGoukeiType) == line.type) existing = i;
        // The size travels with the pointer because a char pointer no longer knows the length of
        // the field it came from.
        const std::string name = SjisFieldText(line.name, line.nameSize);
        if (line.hidden) {
            if (existing) RemoveRow(existing);
        } else if (existing) {
            CopySjisField(Row(existing).name, name);
        } else {
            // 0 means there is nothing to sum up, and then no total row is laid. The last row of
            // the table is ruled out too, having no place beneath it.
            const int last = LastContentRowOfKinds(line.after);
            if (last > 0 && last < kSekisanKekkaRows && InsertBlankRow(last + 1))
                MakeTotalRow(Row(last + 1), line.type, name);
        }
    }
    RecomputeTotals();
}

// Brings the per-unit and repeated total rows into line with the item's repetition: both are
// removed for a count of 0 or less, updated if present, and inserted after the last content row
// otherwise.
void CSekisanTable::ApplyKurikaeshi()
{
    int kuri = 0, perUnit = 0, lastContent = 0;
    for (int i = 1; i <= kSekisanKekkaRows; ++i) {
        const SekisanKekkaRec& r = Row(i);
        if (r.kind == kKekkaKurikaeshi) {
            kuri = i;
            break;
        }
        if (r.kind == kKekkaGoukei && KekkaInt32(r, kKekkaGoukeiType) == kKekkaGoukeiTani) perUnit = i;
        // Notes do not count as content, so the new totals go directly under the last row with
        // figures and not below trailing notes.
        if (r.kind >= kKekkaZairyou && r.kind <= kKekkaNebiki && r.kind != kKekkaChuushaku) lastContent = i;
    }
    const KurikaeshiBlock block = koumoku_ ? koumoku_->kurikaeshi : KurikaeshiBlock{};
    const std::string unit = SjisFieldText(block.unit);
    const std::string perUnitName = Sjis("１") + unit + Sjis("当り合計");
    if (block.count <= 0) {
        // The per-unit row was found above the repeated one, so removing the lower row first keeps
        // the other number valid.
        if (kuri) RemoveRow(kuri);
        if (perUnit) RemoveRow(perUnit);
    } else if (kuri) {
        SekisanKekkaRec& r = Row(kuri);
        CopySjisField(r.name, SjisFieldText(block.name));
        CopySjisField(r.tani, unit);
        r.suuryou = KeisanTimes(block.count, kStepYen);
        if (perUnit) CopySjisField(Row(perUnit).name, perUnitName);
    } else {
        const int at = lastContent + 1;
        // The limit leaves space for two rows. The repeated total is laid first, and opening the
        // same place again moves it down to make way for the per-unit total, which must stand
        // above it.
        if (at <= kSekisanKekkaRows - 1 && OpenRowAt(at)) {
            SekisanKekkaRec& r = Row(at);
            ClearSekisanRow(r);
            CopySjisField(r.name, SjisFieldText(block.name));
            CopySjisField(r.tani, unit);
            r.kind = kKekkaKurikaeshi;
            r.suuryou = KeisanTimes(block.count, kStepYen);
            if (OpenRowAt(at)) MakeTotalRow(Row(at), kKekkaGoukeiTani, perUnitName);
        }
    }
    // Fills the new rows, and after a removal lets the rounding act on the grand total again
    // instead of on a single unit.
    RecomputeTotals();
}
