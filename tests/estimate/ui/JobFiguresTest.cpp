// The figures of a job stay what its items give, whichever way the user comes to them: a rounding
// change recomputes every item of every method as that item alone gives it, from the composition,
// from an open item and from the summary alike; and a unit or composite job opens again on its
// own figures. The jobs are built by the result tables themselves (materials, expenses, labour,
// a repetition and a discount per item) and written to the job files before the view opens them.
#include <QCoreApplication>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <array>
#include <cstring>
#include <map>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include "common/KoujiFile.h"
#include "common/KoujiJouhou.h"
#include "common/SoukatuGyou.h"
#include "common/ui/SpreadSheet.h"
#include "estimate/BugakeSekisanFixture.h"
#include "estimate/EstimateFixture.h"
#include "estimate/KoujiKousei.h"
#include "estimate/fukugou/FukugouSekisanTable.h"
#include "estimate/fukugou/ui/FukugouSekisanSheet.h"
#include "estimate/sheet/SekisanTable.h"
#include "estimate/sheet/ui/SekisanSheet.h"
#include "estimate/soukatu/ui/KoujiSoukatuPane.h"
#include "estimate/soukatu/ui/SoukatuSekisanSheet.h"
#include "estimate/tantai/TantaiSekisanFixture.h"
#include "estimate/tantai/TantaiSekisanTable.h"
#include "estimate/tantai/ui/TantaiSekisanSheet.h"
#include "estimate/face/EstimateIds.h"
#include "estimate/ui/KoujiKoumokuPane.h"
#include "estimate/ui/KoujiKouseiPane.h"
#include "estimate/ui/KoujiNaviWnd.h"
#include "estimate/ui/RealSekisanView.h"
#include "estimate/ui/SekisanNyuuryokuView.h"
#include "ledger/SekisanDaityouDb.h"
#include "settings/KeihiFile.h"
#include "settings/ui/HasuuShoriDlg.h"
#include "support/KoujiFixture.h"
#include "platform/LittleEndian.h"
#include "support/PackedValue.h"
#include "support/ScriptedDialogs.h"

using namespace EstimateIds;

namespace {

// The items of every job: the first without a repetition, the other two repeated and with a
// discount of the whole item (3 % of it, cut to the yen).
struct ItemSpec {
    std::int32_t key;
    const char* name;
    int count;
    bool discount;
};
constexpr ItemSpec kItems[] = {{101, "照明設備", 0, false}, {102, "幹線設備", 3, true}, {103, "動力設備", 2, true}};

// The change every case makes: 工事項目合計 to 1,000 yen, 労務費 to 1,000 yen, 率計算経費 to
// 100 yen (the dialog's columns: 0 10,000, 1 1,000, 2 100, 3 none).
HasuuSetteiSet NewSteps()
{
    HasuuSetteiSet s = NoRoundingSet();
    for (auto [item, mode] : {std::pair{0, 2}, std::pair{1, 2}, std::pair{2, 1}}) {
        s[static_cast<std::size_t>(item)].mode = mode;
        s[static_cast<std::size_t>(item)].step = HasuuStepOfMode(mode);
    }
    return s;
}
void AnswerNewSteps(QDialog& d)
{
    auto& dlg = static_cast<CHasuuShoriDlg&>(d);
    dlg.Button(0, 1)->click();
    dlg.Button(1, 1)->click();
    dlg.Button(2, 2)->click();
    Press(d, 1);
}

NebikiRec WholeDiscount()
{
    NebikiRec n;
    n.kind = 4;
    n.method = 2;
    n.rate = 3 * kY;
    return n;
}

// The first row of `kind` (and total sub-kind `sub` when not -1) at or after row 1; 0 when none.
template <class Row, class SubOf>
int FindRow(const Row* rows, int count, int kind, int sub, SubOf subOf)
{
    for (int i = 0; i < count; ++i)
        if (rows[i].kind == kind && (sub < 0 || subOf(rows[i]) == sub)) return i + 1;
    return 0;
}

// The bytes of a result row without its row number (the files stamp it, the tables may not).
using RowImage = std::array<unsigned char, sizeof(TantaiKekkaRec)>;
static_assert(sizeof(TantaiKekkaRec) >= sizeof(SekisanKekkaRec));
template <class Row>
RowImage RowBytes(Row r)
{
    r.rowNumber = 0;
    RowImage image{};
    std::memcpy(image.data(), &r, sizeof r);
    return image;
}

// An item's figures as saved or as the one-item recompute gives them: the result rows of both
// pairs (labour-rated, and the job's own method) and the totals.
struct ItemFigures {
    std::vector<RowImage> bugakeRows, ownRows;
    std::int64_t bugake[3] = {}, own[2] = {};
};

class JobFiguresTest : public EstimateTest {
protected:
    // Writes a job of `method` under `file` with `steps` in its header: ledger row, header,
    // composition and every item's result rows as the tables build them; its ledger key.
    std::int64_t WriteJob(const std::string& file, int method, const HasuuSetteiSet& steps)
    {
        SekisanDaityouRec row{};
        CopySjisField(row.fileName, file);
        CopySjisField(row.kenmei1, Sjis("端数の確認工事"));
        {
            CSekisanDaityouDb db;
            EXPECT_EQ(db.Open(1), 1);
            EXPECT_EQ(db.WriteDaityou(row), 1);
            db.Close();
        }
        KoujiJouhouRec h = fixture::Header(file, method, "端数の確認工事", "", "M-1", "");
        h.koujiCode = row.key;
        h.hasuuSettei = steps;
        CopySjisField(h.ginou.shokushu, Sjis("電工"));
        h.ginou.mitsumoriKouchin = 23456 * kY;
        h.ginou.jikkouKouchin = 18000 * kY;
        CopySjisField(h.futsuu.shokushu, Sjis("普通作業員"));
        h.futsuu.mitsumoriKouchin = 15432 * kY;
        h.futsuu.jikkouKouchin = 12000 * kY;
        EXPECT_TRUE(CKoujiFile::WriteNewHeader(&h));

        GoukeiSetteiRec names{};
        InitGoukeiSettei(names);
        std::vector<KoujiKouseiRec> kousei;
        int n = 0;
        for (const ItemSpec& spec : kItems) {
            ++n;
            KoujiKouseiRec rec = fixture::Koumoku(spec.key, std::to_string(n), spec.name, n);
            std::memset(rec.fuzoku, 1, sizeof rec.fuzoku);
            rec.kurikaeshi.count = spec.count;
            CopySjisField(rec.kurikaeshi.name, Sjis("上記合計の繰返し"));
            CopySjisField(rec.kurikaeshi.unit, Sjis("式"));
            WriteBugakeItem(h, names, rec, spec, n);
            if (method == 1) WriteTantaiItem(h, names, rec, spec, n);
            if (method == 2) WriteFukugouItem(h, names, rec, spec, n);
            kousei.push_back(rec);
        }
        EXPECT_TRUE(fixture::WriteKousei(file, 0, kousei));
        // The last item rounds its quantities and prices: its options must stay its own.
        KoujiKoumokuOptionRec option{};
        option.suuryouRounding = 1;
        option.tankaRounding = 1;
        EXPECT_TRUE(WriteKoumokuOption(file, 0, kItems[2].key, option));
        return row.key;
    }

    // Materials of two middle categories with labour factors and accessory rates, a material-side
    // and a rate expense, the labour rows, and the item's repetition and discount.
    static void WriteBugakeItem(const KoujiJouhouRec& h, const GoukeiSetteiRec& names, KoujiKouseiRec& rec,
                                const ItemSpec& spec, int n)
    {
        FakeHiroiSource hiroi;
        FakeKeihiSource keihi;
        BugakeHiroiRec& a = hiroi.Material(0, spec.key * 10 + 1, "ＶＶＦ", 37 * kY + 5000 * n, 123, 88, 7);
        a.bugake[0] = 180;
        a.ritsu[1] = 700;
        BugakeHiroiRec& b = hiroi.Material(1, spec.key * 10 + 2, "ボックス", 13 * kY, 457 + n, 301, 7);
        b.bugake[0] = 410;
        b.bugake[1] = 120;
        BugakeHiroiRec& c = hiroi.Material(2, spec.key * 10 + 3, "分電盤", 1 * kY, 98765, 70000, 8);
        c.bugake[0] = 23456;
        keihi.Expense(0, static_cast<std::uint32_t>(spec.key * 10 + 4), "雑材消耗費", kKeihiZatsuzai, kTaishouZairyou,
                      3 * kY + 1234);
        keihi.Expense(1, static_cast<std::uint32_t>(spec.key * 10 + 5), "現場経費", kKeihiRitsu, kTaishouUpToRow,
                      7 * kY + 4321);
        CSekisanTable t(BugakeMethod());
        t.SetStandardTrade(nullptr);
        t.SetHeader(h);
        t.SetSourceSheets(&hiroi, &keihi);
        t.SetViewSettings(&names);
        t.SetKoujiKoumoku(&rec);
        t.Load(spec.key);
        t.BuildRows();
        if (spec.discount) {
            const int at = FindRow(&std::as_const(t).Row(1), kSekisanKekkaRows, kKekkaGoukei,
                                   spec.count > 0 ? kKekkaGoukeiTani : kKekkaGoukeiGoukei,
                                   [](const SekisanKekkaRec& r) { return KekkaInt32(r, kKekkaGoukeiType); });
            EXPECT_GT(at, 0);
            EXPECT_TRUE(t.InsertNebiki(at, Sjis("値引き"), WholeDiscount()));
        }
        int last = 0;
        std::string error;
        EXPECT_TRUE(t.Save(last, error)) << error;
        const SekisanReport report = t.Report();
        rec.bugakeMitsumori = report.uri;
        rec.bugakeJikkou = report.gen;
        rec.kousuu = report.kousuu;
        rec.bugakeLastRow = static_cast<std::int16_t>(last);
        std::vector<BugakeHiroiRec> rows(hiroi.rows.begin(), hiroi.rows.begin() + 3);
        EXPECT_TRUE(fixture::WriteItem(KoujiFileKind::BZH, SjisFieldText(h.fileName), 0, spec.key, rows,
                                       static_cast<int>(kBugakeHiroiFileSize)));
    }

    static void WriteTantaiItem(const KoujiJouhouRec& h, const GoukeiSetteiRec& names, KoujiKouseiRec& rec,
                                const ItemSpec& spec, int n)
    {
        FakeTantaiSource hiroi;
        FakeKeihiSource keihi;
        hiroi.Unit(0, spec.key * 10 + 6, "照明器具", (7 + n) * kY, 14567 * kY + 5000, 9876 * kY);
        hiroi.Unit(1, spec.key * 10 + 7, "スイッチ", 12 * kY, 1234 * kY, 880 * kY);
        keihi.Expense(0, static_cast<std::uint32_t>(spec.key * 10 + 8), "雑材消耗費", kKeihiZatsuzai, kTaishouZairyou,
                      4 * kY + 321);
        keihi.Expense(1, static_cast<std::uint32_t>(spec.key * 10 + 9), "現場経費", kKeihiGenba, kTaishouUpToRow,
                      6 * kY + 789);
        CTantaiSekisanTable t;
        t.SetHeader(&h);
        t.SetSources(&hiroi, &keihi);
        t.SetViewSettings(&names);
        t.SetKoujiKoumoku(&rec);
        t.Load(spec.key);
        t.BuildRows();
        if (spec.discount) {
            const int at = FindRow(&std::as_const(t).Row(1), kTantaiKekkaRows, kTantaiGoukei, spec.count > 0 ? 3 : 6,
                                   [](const TantaiKekkaRec& r) { return GetInt32(r.part); });
            EXPECT_GT(at, 0);
            EXPECT_TRUE(t.InsertNebiki(at, Sjis("値引き"), WholeDiscount()));
        }
        t.Recalc();
        int last = 0;
        std::string error;
        EXPECT_TRUE(t.Save(last, error)) << error;
        rec.resultMitsumori = t.GrandUri();
        rec.resultJikkou = t.GrandGen();
        rec.resultLastRow = static_cast<std::int16_t>(last);
    }

    static void WriteFukugouItem(const KoujiJouhouRec& h, const GoukeiSetteiRec& names, KoujiKouseiRec& rec,
                                 const ItemSpec& spec, int n)
    {
        std::vector<FukugouHiroiRec> picks(kFukugouHiroiRows);
        const auto pick = [&](int slot, std::int64_t key, const char* name, std::int64_t qty, std::int64_t price,
                              std::int64_t cost) {
            FukugouHiroiRec& p = picks[static_cast<std::size_t>(slot)];
            p.rowKey = key;
            CopySjisField(p.hinmei, Sjis(name));
            CopySjisField(p.tani, "m");
            p.suuryou = qty;
            p.tanka = price;
            p.genka = cost;
            p.direct = 1;
        };
        pick(0, spec.key * 10 + 6, "ＰＦ管露出配管", (115 + n) * kY, 1106 * kY + 7000, 855 * kY + 9000);
        pick(1, spec.key * 10 + 7, "ケーブルラック", 23 * kY, 6789 * kY, 5012 * kY);
        FakeKeihiSource keihi;
        keihi.Expense(0, static_cast<std::uint32_t>(spec.key * 10 + 8), "現場経費", kKeihiRitsu, kTaishouZairyou,
                      3 * kY + 555);
        keihi.Expense(1, static_cast<std::uint32_t>(spec.key * 10 + 9), "諸経費", kKeihiShokeihi, kTaishouUpToRow,
                      5 * kY + 432);
        CFukugouSekisanTable t;
        t.SetHeader(h);
        t.SetJob(SjisFieldText(h.fileName), 0);
        t.SetSourceRows([&picks] { return picks.data(); }, &keihi);
        t.SetViewSettings(&names);
        t.SetKoujiKoumoku(&rec);
        t.Load(spec.key);
        t.BuildRows();
        if (spec.discount) {
            const int at = FindRow(t.Rows(), kFukugouKekkaRows, kFukugouKekkaGoukei,
                                   spec.count > 0 ? kFukugouGoukeiTani : kFukugouGoukeiGoukei,
                                   [](const SekisanKekkaRec& r) { return KekkaGoukeiSubKind(r); });
            EXPECT_GT(at, 0);
            EXPECT_TRUE(t.InsertNebiki(at, Sjis("値引き"), WholeDiscount()));
        }
        int last = 0;
        std::string error;
        EXPECT_TRUE(t.Save(last, error)) << error;
        rec.resultMitsumori = t.Totals().running.uri;
        rec.resultJikkou = t.Totals().running.gen;
        rec.resultLastRow = static_cast<std::int16_t>(last);
    }

    // What the files of `file` hold for every item.
    static std::map<std::int32_t, ItemFigures> Saved(const std::string& file, int method)
    {
        std::map<std::int32_t, ItemFigures> out;
        CKoujiFile kks;
        EXPECT_TRUE(kks.Open(KoujiFileKind::KKS, kKoujiRead, file, 0));
        for (KoujiKouseiRec r; kks.ReadKouseiRec(&r) > 0;) {
            if (r.key == 0) continue;
            ItemFigures& f = out[r.key];
            f.bugake[0] = r.bugakeMitsumori;
            f.bugake[1] = r.bugakeJikkou;
            f.bugake[2] = r.kousuu;
            f.own[0] = method ? r.resultMitsumori : 0;
            f.own[1] = method ? r.resultJikkou : 0;
        }
        kks.Close();
        for (auto& [key, f] : out) {
            f.bugakeRows = ReadRows<SekisanKekkaRec>(KoujiFileKind::BSK, file, key, kSekisanKekkaRows);
            if (method == 1) f.ownRows = ReadRows<TantaiKekkaRec>(KoujiFileKind::TSK, file, key, kTantaiKekkaRows);
            if (method == 2) f.ownRows = ReadRows<SekisanKekkaRec>(KoujiFileKind::FSK, file, key, kFukugouKekkaRows);
        }
        return out;
    }
    template <class Row>
    static std::vector<RowImage> ReadRows(KoujiFileKind kind, const std::string& file, std::int32_t key, int capacity)
    {
        std::vector<Row> rows(static_cast<std::size_t>(capacity));
        CKoujiFile f;
        EXPECT_TRUE(f.Open(kind, kKoujiRead, file, 0));
        f.SelectItem(key);
        const auto next = [&f](Row& r) {
            if constexpr (sizeof(Row) == sizeof(TantaiKekkaRec)) return f.ReadTantaiSekisanRec(&r);
            else return f.ReadBugakeSekisanRec(&r);
        };
        for (Row r; next(r);)
            if (r.rowNumber >= 1 && r.rowNumber <= capacity) rows[static_cast<std::size_t>(r.rowNumber - 1)] = r;
        f.Close();
        return Used(rows.data(), capacity);
    }
    template <class Row>
    static std::vector<RowImage> Used(const Row* rows, int capacity)
    {
        int last = 0;
        for (int i = 0; i < capacity; ++i)
            if (rows[i].kind != 0) last = i + 1;
        std::vector<RowImage> out;
        for (int i = 0; i < last; ++i) out.push_back(RowBytes(rows[i]));
        return out;
    }

    static CKoujiKoumokuPane* OpenItem(CSekisanNyuuryokuView& view, std::int32_t key)
    {
        SekisanNotify n = MakeNotify(kKouseiPane, kNotifyOpenItem);
        n.key = key;
        view.OnNotify(n);
        EXPECT_EQ(view.Mode(), 2);
        return dynamic_cast<CKoujiKoumokuPane*>(view.Koumoku());
    }

    // The oracle: each item opened alone in a job that has the new steps already, and recomputed
    // on its sheets as the item pane recomputes the item it shows.
    std::map<std::int32_t, ItemFigures> OneByOne(int method)
    {
        std::map<std::int32_t, ItemFigures> out;
        const std::string file = "ORACLE000000" + std::to_string(method);
        const std::int64_t key = WriteJob(file, method, NewSteps());
        auto view = OpenRealSekisanView(key, messages);
        for (const ItemSpec& spec : kItems) {
            CKoujiKoumokuPane* pane = OpenItem(*view, spec.key);
            if (!pane) return out;
            ItemFigures& f = out[spec.key];
            CSekisanTable& bugake = pane->BugakeKekka()->Table();
            bugake.LoadAndRecompute(spec.key);
            const SekisanReport report = bugake.Report();
            f.bugake[0] = report.uri;
            f.bugake[1] = report.gen;
            f.bugake[2] = report.kousuu;
            f.bugakeRows = Used(&std::as_const(bugake).Row(1), kSekisanKekkaRows);
            if (method == 1) {
                CTantaiSekisanTable& t = dynamic_cast<CTantaiSekisanSheet*>(pane->SheetOf(KoumokuState::kTantaiSekisan))->Table();
                t.Load(spec.key);
                t.Recalc();
                f.own[0] = t.GrandUri();
                f.own[1] = t.GrandGen();
                f.ownRows = Used(&std::as_const(t).Row(1), kTantaiKekkaRows);
            }
            if (method == 2) {
                CFukugouSekisanTable& t = dynamic_cast<CFukugouSekisanSheet*>(pane->SheetOf(KoumokuState::kFukugouSekisan))->Table();
                t.Load(spec.key);
                t.Recompute();
                f.own[0] = t.Totals().running.uri;
                f.own[1] = t.Totals().running.gen;
                f.ownRows = Used(t.Rows(), kFukugouKekkaRows);
            }
            view->OnNotify(MakeNotify(kKoumokuPane, kNotifySetMode, 1));
        }
        return out;
    }
};

enum class From { Kousei, OpenItem, Soukatu };

// A rounding change gives every item of every method exactly what opening that item alone and
// recomputing it gives, wherever the user made it: the composition (nothing open), an open item
// without a repetition while the others have one, and the summary after that item was open (its
// record still held). The result rows of both pairs, the composition's totals and each item's
// options are compared; the item left open comes back with its own rows.
TEST_F(JobFiguresTest, ARoundingChangeLeavesEveryItemAsItsOwnRecomputeDoes)
{
    const struct Start {
        From from;
        const char* what;
    } starts[] = {{From::Kousei, "composition"}, {From::OpenItem, "open item"}, {From::Soukatu, "summary"}};
    for (int method : {0, 1, 2}) {
        SCOPED_TRACE("method " + std::to_string(method));
        const std::map<std::int32_t, ItemFigures> oracle = OneByOne(method);
        ASSERT_EQ(oracle.size(), std::size(kItems));
        int n = 0;
        for (const Start& start : starts) {
            SCOPED_TRACE(start.what);
            const std::string file = "JOB" + std::to_string(method) + std::to_string(n++) + "00000000";
            const std::int64_t key = WriteJob(file, method, NoRoundingSet());
            const auto optionsBefore = [&] {
                std::vector<KoujiKoumokuOptionRec> v;
                for (const ItemSpec& spec : kItems) v.push_back(ReadKoumokuOption(file, 0, spec.key));
                return v;
            }();
            auto view = OpenRealSekisanView(key, messages);
            ASSERT_EQ(view->Mode(), 1);
            if (start.from != From::Kousei) {
                ASSERT_NE(OpenItem(*view, kItems[0].key), nullptr);
            }
            if (start.from == From::Soukatu) {
                // 工事総括に移行 of the item pane: the summary, with the item still held.
                SekisanNotify toSummary = MakeNotify(kKoumokuPane, kNotifySetMode, 3);
                toSummary.key = kItems[0].key;
                view->OnNotify(toSummary);
                ASSERT_EQ(view->Mode(), 3);
            }
            ScriptedDialogs dialogs;
            dialogs.Answer(AnswerNewSteps);
            view->OnCommand(kCmdHasuu);
            EXPECT_TRUE(messages.Messages().empty());
            QTest::qWait(100);  // the open item comes back after the recompute
            if (start.from == From::Soukatu) {
                // Back to the item that stayed open: its own rows, not the last item recomputed.
                view->Soukatu()->HandleCommand(CKoujiSoukatuPane::kKoumoku);
                ASSERT_EQ(view->Mode(), 2);
                auto* pane = dynamic_cast<CKoujiKoumokuPane*>(view->Koumoku());
                EXPECT_EQ(pane->BugakeKekka()->Table().ItemKey(), kItems[0].key);
            }
            view.reset();  // saves the job
            const std::map<std::int32_t, ItemFigures> saved = Saved(file, method);
            for (const ItemSpec& spec : kItems) {
                SCOPED_TRACE(spec.key);
                const ItemFigures& want = oracle.at(spec.key);
                const ItemFigures& got = saved.at(spec.key);
                for (int i = 0; i < 3; ++i) EXPECT_EQ(got.bugake[i], want.bugake[i]) << "labour-rated total " << i;
                for (int i = 0; i < 2; ++i) EXPECT_EQ(got.own[i], want.own[i]) << "own total " << i;
                EXPECT_TRUE(got.bugakeRows == want.bugakeRows) << "labour-rated rows";
                EXPECT_TRUE(got.ownRows == want.ownRows) << "rows of the job's own method";
            }
            for (std::size_t i = 0; i < std::size(kItems); ++i) {
                const KoujiKoumokuOptionRec now = ReadKoumokuOption(file, 0, kItems[i].key);
                EXPECT_EQ(Val(now.suuryouRounding), optionsBefore[i].suuryouRounding) << "options of " << kItems[i].key;
                EXPECT_EQ(Val(now.tankaRounding), optionsBefore[i].tankaRounding) << "options of " << kItems[i].key;
            }
        }
    }
}

// A unit or composite job opens on its own figures, and opens on them again after it was saved
// and closed: the navigator's calculation and job total, the summary's caption (the method pair),
// its item rows and its total are those of the job's own method, as the composition holds them,
// not the labour-rated figures of the same items.
TEST_F(JobFiguresTest, AUnitOrCompositeJobOpensAgainOnItsOwnFigures)
{
    struct Seen {
        int display = -1;
        std::int64_t naviTotal = 0;
        QString title, items[3], total;
        bool operator==(const Seen&) const = default;
    };
    const auto look = [](CSekisanNyuuryokuView& view) {
        Seen s;
        view.OnNotify(MakeNotify(kKouseiPane, kNotifySetMode, 3));
        auto* pane = dynamic_cast<CKoujiSoukatuPane*>(view.Soukatu());
        if (!pane) return s;
        pane->HandleCommand(CSoukatuSekisanSheet::kSekisan);
        s.display = view.Navi()->DisplayMode();
        s.naviTotal = view.Navi()->JobTotal();
        s.title = pane->Title();
        for (int i = 0; i < 3; ++i) s.items[i] = pane->Sheet()->Grid()->GetCellValue(4, i + 1);
        s.total = pane->TotalText(0);
        return s;
    };
    for (int method : {1, 2}) {
        SCOPED_TRACE("method " + std::to_string(method));
        const std::string file = "REOPEN000000" + std::to_string(method);
        const std::int64_t key = WriteJob(file, method, NoRoundingSet());
        std::map<std::int32_t, KoujiKouseiRec> rows;
        {
            CKoujiFile kks;
            ASSERT_TRUE(kks.Open(KoujiFileKind::KKS, kKoujiRead, file, 0));
            for (KoujiKouseiRec r; kks.ReadKouseiRec(&r) > 0;) rows[r.key] = r;
        }
        Seen first;
        {
            auto view = OpenRealSekisanView(key, messages);
            ASSERT_EQ(view->Mode(), 1);
            first = look(*view);
        }
        EXPECT_EQ(first.display, method);
        EXPECT_TRUE(first.title.contains(QString::fromUtf8(KeishikiName(method)))) << first.title.toStdString();
        std::int64_t sum = 0;
        for (int i = 0; i < 3; ++i) {
            // Copied out of the packed record: the assertions bind their operands to references.
            const std::int64_t result = rows.at(kItems[i].key).resultMitsumori;
            const std::int64_t bugake = rows.at(kItems[i].key).bugakeMitsumori;
            ASSERT_NE(result, bugake) << "the fixture's pairs must differ";
            EXPECT_EQ(first.items[i], QString::number(result / kY)) << kItems[i].key;
            sum += result;
        }
        EXPECT_EQ(first.naviTotal, sum);
        EXPECT_EQ(first.total, CKoujiNaviWnd::TotalText(sum));

        auto view = OpenRealSekisanView(key, messages);
        ASSERT_EQ(view->Mode(), 1);
        EXPECT_EQ(look(*view), first);
        EXPECT_EQ(Val(view->Job().Header().mitsumoriGoukei2), sum);
    }
}

// The total-line names changed from an open item that has no repetition run every item through
// the labour-rated result as well: each item's rows come out as that item alone gives them, its
// repetition included (the open item's record would repeat every item zero times).
TEST_F(JobFiguresTest, ATotalLineNamesChangeFromAnOpenItemLeavesEveryItemAsItsOwnDoes)
{
    GoukeiSetteiRec names{};
    InitGoukeiSettei(names);
    names.keihiNashi = 1;  // the expense-total line off
    std::map<std::int32_t, std::vector<RowImage>> oracle;
    {
        const std::int64_t key = WriteJob("NAMES00000001", 0, NoRoundingSet());
        auto view = OpenRealSekisanView(key, messages);
        for (const ItemSpec& spec : kItems) {
            CKoujiKoumokuPane* pane = OpenItem(*view, spec.key);
            ASSERT_NE(pane, nullptr);
            pane->BugakeKekka()->SetGoukeiRows(names);
            oracle[spec.key] = Used(&std::as_const(pane->BugakeKekka()->Table()).Row(1), kSekisanKekkaRows);
            view->OnNotify(MakeNotify(kKoumokuPane, kNotifySetMode, 1));
        }
    }
    const std::string file = "NAMES00000002";
    const std::int64_t key = WriteJob(file, 0, NoRoundingSet());
    {
        auto view = OpenRealSekisanView(key, messages);
        ASSERT_NE(OpenItem(*view, kItems[0].key), nullptr);
        ScriptedDialogs dialogs;
        dialogs.Answer([](QDialog& d) {
            Child<QRadioButton>(&d, kCtlKeihiNashi)->click();
            Press(d, 1);
        });
        view->OnCommand(kCmdGoukeiMeishou);
        EXPECT_EQ(view->Options().goukei.keihiNashi, 1);
        QTest::qWait(100);  // the open item comes back after the recompute
    }
    const std::map<std::int32_t, ItemFigures> saved = Saved(file, 0);
    for (const ItemSpec& spec : kItems) {
        SCOPED_TRACE(spec.key);
        EXPECT_TRUE(saved.at(spec.key).bugakeRows == oracle.at(spec.key));
    }
    EXPECT_TRUE(messages.Messages().empty());
}

}  // namespace
