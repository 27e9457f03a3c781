// The labour-rated method's adapter for the take-off and result sheets: its ids and texts, the
// .BZH/.HRX take-off files and the .BSK/.BEX result files (stored as the sheets hold them), the
// result grid's thirteen columns with the two labour-hour columns, and registration into the
// labour-rated material master.
#include "common/BugakeKekkaFile.h"
#include "common/KoujiFileReader.h"
#include "common/MessageService.h"
#include "estimate/sheet/SekisanMethod.h"
#include "materials/bugake/ZairyouDb.h"
#include "platform/Cp932.h"

namespace {

constexpr const char kTourokuCaption[] = "材料登録";

// kBugake passes this table together with a separate count of 13, so adding or removing a column
// means changing both.
constexpr SekisanColumn kColumns[13] = {
    {"名     称", 27.0, 30.0, 1, 32, 0, 0, 0, false, 0},
    {"規    格", 27.0, 30.0, 1, 36, 0, 0, 0, false, 0},
    {"積算数量", 11.0, 11.0, 2, 0, 2, -999999999.99, 999999999.99, false, 1},
    {"単位", 7.0, 7.0, 1, 8, 0, 0, 0, false, 1},
    {"売 単 価", 11.0, 12.6, 2, 0, 1, 0, 999999999.9, true, 1},
    {"売 金 額", 15.0, 16.6, 2, 0, 0, -9999999999.0, 9999999999.0, true, 1},
    {"備    考", 11.0, 11.0, 1, 20, 0, 0, 0, false, 0},
    {"原 単 価", 11.0, 12.6, 2, 0, 1, 0, 999999999.9, true, 1},
    {"原 金 額", 15.0, 16.6, 2, 0, 0, -9999999999.0, 9999999999.0, true, 1},
    {"利益金額", 15.0, 16.6, 2, 0, 0, -9999999999.0, 9999999999.0, true, 1},
    {"利益率(％)", 11.0, 11.0, 2, 0, 1, -99999999.9, 99999999.9, false, 1},
    {"技能工数", 11.0, 11.0, 2, 0, 3, 0, 999999.999, true, 1},
    {"普通工数", 11.0, 11.0, 2, 0, 3, 0, 999999.999, true, 1},
};

// Compares the texts held in two CP932 fields rather than their raw bytes, so fields of different
// sizes can still be equal.
bool SameText(const char* a, std::size_t na, const char* b, std::size_t nb)
{
    return SjisFieldText(a, na) == SjisFieldText(b, nb);
}

// Writes one take-off row into the material master, either over the record it came from or as a
// new one. The source record decides which, and the user is asked only when name or spec differ.
// Every outcome shows a message, and newKey becomes nonzero only after a new record was written.
HiroiTourokuResult Register(const BugakeHiroiRec& r, int tableKind, int kubun, std::int64_t middleKey,
                            int freeMasterRow, std::int64_t& newKey)
{
    newKey = 0;
    CZairyouDb db;
    if (!db.Open(tableKind, kubun)) {
        // The user learns that nothing was registered.
        ShowMessage("材料登録に失敗しました。", kTourokuCaption);
        return HiroiTourokuResult::Failed;
    }
    ZairyouShousaiRec found{};
    bool change = false;
    // A row without a source key, or whose source record cannot be read back under that same key,
    // is registered as new without a question.
    if (r.sourceKey != 0 && db.ReadDetail(found, r.sourceKey) && found.key == r.sourceKey) {
        const bool same = SameText(found.name, sizeof found.name, r.hinmei, sizeof r.hinmei) &&
                          SameText(found.spec, sizeof found.spec, r.kikaku, sizeof r.kikaku);
        // Only name and spec decide whether it is the same material; a different unit, price or
        // labour factor is simply written over the old one.
        if (same) {
            change = true;
        } else {
            const std::string question = "品名：" + Cp932ToUtf8(SjisFieldText(r.hinmei)) + "\n規格：" +
                                         Cp932ToUtf8(SjisFieldText(r.kikaku)) + "\n\n" +
                                         "上記材料が登録内容と異なっています。\n" +
                                         "別の材料として、新規に登録しますか？（はい＝新規､いいえ＝変更)";
            // Yes registers a new material; any other answer changes the existing record.
            change = ShowMessage(question, kTourokuCaption, MsgIcon::Question, MsgButtons::YesNo) != IDYES;
        }
    }
    // A changed material keeps its master row, while a new one takes the free row the caller
    // found; zero or less there means the master is full.
    const int masterRow = change ? found.row : freeMasterRow;
    if (masterRow <= 0) {
        ShowMessage("歩掛材料マスターの登録先が満杯です。", kTourokuCaption);
        return HiroiTourokuResult::MasterFull;
    }

    ZairyouShousaiRec m{};
    m.key = change ? found.key : 0;
    // Set for changes too, so a changed material ends up under the middleKey the caller passed.
    m.parentKey = middleKey;
    CopySjisField(m.name, SjisFieldText(r.hinmei));
    CopySjisField(m.spec, SjisFieldText(r.kikaku));
    CopySjisField(m.unit, SjisFieldText(r.tani));
    // The row carries one sale price and one cost, so all four price levels get the same value,
    // also when an existing material is changed.
    for (int i = 0; i < 4; ++i) {
        m.prices[i] = r.uriTanka;
        m.costs[i] = r.genka;
    }
    // The master's list price stays when a material is changed; a new one takes the row's.
    m.listPrice = change ? found.listPrice : r.teika;
    for (int i = 0; i < 7; ++i) m.labour[i] = r.bugake[i];
    for (int i = 0; i < 8; ++i) m.rates[i] = r.ritsu[i];
    m.kubun = r.zairyouKubun;
    m.row = static_cast<std::int16_t>(masterRow);
    // Key 0 marks a new record. newKey is taken from m after this call, so it relies on
    // WriteDetail having put the assigned key there.
    const bool ok = db.WriteDetail(m) != 0;
    db.Close();
    if (!ok) {
        ShowMessage("材料登録に失敗しました。", kTourokuCaption);
        return HiroiTourokuResult::Failed;
    }
    ShowMessage("材料登録に成功しました。", kTourokuCaption);
    if (!change) newKey = m.key;
    return HiroiTourokuResult::Written;
}

// The initialisers are positional and must follow the member order of SekisanMethod; neighbouring
// entries of the same type could be swapped without a compile error. The lambdas capture nothing
// and mostly adapt the file classes' pointer parameters to the references used here.
constexpr SekisanMethod kBugake = {
    SekisanMethodKind::Bugake,
    6009, 6409, "歩掛材料の拾い出し", "材料拾い出しスプレッドシートが作成できません。", "歩掛材料",
    KoujiFileKind::BZH, KoujiFileKind::HRX,
    6007, 6408, "歩掛積算スプレッドシートが作成できません。", KoujiFileKind::BSK, KoujiFileKind::BEX,
    kColumns, 13,
    [](CKoujiFile& f, BugakeHiroiRec& r) { return f.ReadBugakeZairyouRec(&r); },
    [](CKoujiFile& f, const BugakeHiroiRec& r) { return f.WriteBugakeZairyouRec(&r); },
    [](CKoujiFileReader& f, std::int32_t key, BugakeHiroiRec* rows) { f.LoadBugakeZairyouRows(key, rows); },
    LoadBugakeKekkaIntoEmpty,
    [](CKoujiFile& f, const SekisanKekkaRec& r) { return f.WriteBugakeSekisanRec(&r); },
    [](CKoujiFileReader& f, std::int32_t key, SekisanKekkaRec* rows) { f.LoadBugakeSekisanRows(key, rows); },
    [](CKoujiFile& f, BugakeRoumuRec& r) { return f.ReadRec129(&r); },
    [](CKoujiFile& f, const BugakeRoumuRec& r) { return f.WriteRec129(&r); },
    [](CKoujiFileReader& f, std::int32_t key, BugakeRoumuRec& r) { return f.ReadRec129(key, &r); },
    Register,
};

}  // namespace

const SekisanMethod& BugakeMethod() { return kBugake; }
