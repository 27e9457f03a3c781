// CAD拾出 on the three take-off sheets as the user meets it: the pane's button, the drawing chooser,
// the stand-in CAD writing its lists, dialog 380 with both counts, then the rows: mapped items as
// rows of the master, the others as typed rows with the CAD's texts, only empty rows filled, and
// on replace only the rows of earlier take-offs removed with the others packed in order.
#include <QCoreApplication>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

#include "cad/CadKankyou.h"
#include "cad/CadZairyouTaiouDb.h"
#include "cad/ZumenRireki.h"
#include "cad/ui/CadShuukeiDlg.h"
#include "cad/ui/CadZumenDlg.h"
#include "common/Folders.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SpreadSheet.h"
#include "estimate/EstimateFixture.h"
#include "estimate/KoumokuPaneState.h"
#include "estimate/fukugou/FukugouFixture.h"
#include "estimate/fukugou/ui/FukugouHiroidashiSheet.h"
#include "estimate/sheet/ui/HiroidashiSheet.h"
#include "estimate/tantai/TantaiFixture.h"
#include "estimate/tantai/ui/TantaiHiroidashiSheet.h"
#include "estimate/face/EstimateIds.h"
#include "estimate/ui/KoujiKoumokuPane.h"
#include "estimate/ui/RealSekisanView.h"
#include "platform/FileIo.h"
#include "support/CadMappingFixture.h"
#include "support/KoujiFixture.h"
#include "support/PackedValue.h"
#include "support/RiffFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/SheetTyping.h"

using namespace EstimateIds;
using namespace KoumokuCmd;

namespace {

constexpr const char* kJob = "JOB0000000001";

std::string Sjis(const char* utf8) { return *Utf8ToCp932(utf8); }

// One sheet seen the same way whatever its rows: what a row is, and how the test puts a row of
// its own into it.
struct SheetView {
    CSpreadSheet* grid = nullptr;
    int nameCol = 1;  // the grid column of the name
    CCadHiroidashi* cad = nullptr;
    int rows = 0;
    std::function<bool(int)> used;
    std::function<std::string(int)> name;  // UTF-8
    std::function<bool(int)> cadMark;
    std::function<std::int64_t(int)> masterKey;  // 0 for a typed, free or direct-entry row
    std::function<std::int64_t(int)> quantity;
    std::function<void(int, const char*)> userRow;
    std::function<bool()> modified;
    std::function<void()> showAll;
};

struct Method {
    int method;
    KoumokuState state;
    const char* name;
};

class CadHiroidashiTest : public EstimateTest, public ::testing::WithParamInterface<Method> {
protected:
    void SetUp() override
    {
        EstimateTest::SetUp();
        cadFolder = dataFolder() / "CAD";
        for (const char* sub : {"DENKID", "KIKAID", "SETTEI"}) std::filesystem::create_directories(cadFolder / sub);
        const auto built = BuildFolder() / "cad" / "main";
        std::filesystem::create_symlink(built, cadFolder / "main");
        ASSERT_TRUE(TheCadKankyou().SetCadDir(cadFolder.string()));

        // A drawing the chooser lists for the job.
        using namespace riff_fixture;
        std::string head = Le32(1) + Le16(0);
        for (int i = 0; i < 7; ++i) head += TcfText(i == 3 ? Sjis("一階平面図") : "");
        head += std::string(28, '\0');
        for (int i = 0; i < 7; ++i) head += TcfText("");
        const double scale = 1;
        head += std::string(32, '\0') + std::string(reinterpret_cast<const char*>(&scale), 8) + Le16(0x0012) +
                TcfText("") + std::string(4, '\0');
        drawing = Folders::Zumen() / "plan.tcf";
        std::filesystem::create_directories(drawing.parent_path());
        ASSERT_TRUE(WriteFileAtomic(drawing, Riff("ZVC ", Chunk("head", head))));
        ZumenRirekiRec entry;
        std::memset(&entry, 0, sizeof entry);
        CopySjisField(entry.fileName, "plan.tcf");
        CopySjisField(entry.folder, Sjis(drawing.parent_path().string().c_str()));
        ASSERT_TRUE(SaveZumenRireki(ZumenRirekiPath(false, 0, kJob), {entry}));
    }
    void TearDown() override
    {
        TheCadKankyou().Reset();
        EstimateTest::TearDown();
    }

    // The lists the stand-in CAD writes on its next run (UTF-8 lines, written as CP932).
    void Lists(const std::string& electrical, const std::string& upper, const std::string& lower)
    {
        const std::string text = "[DENKID/hiroisyuukei.CSV]\n" + electrical + "[KIKAID/SYUUKEI1.CSV]\n" + upper +
                                 "[KIKAID/syuukei2.csv]\n" + lower;
        ASSERT_TRUE(WriteFileAtomic(cadFolder / "cadlists.txt", text));
    }

    // The mapping: code M1 with 名前/規格 to each master's first material; code M1 with another
    // 規格 is mapped to nothing.
    void Mapping(std::int64_t bugake, std::int64_t tantai, std::int64_t tantaiGroup, std::int64_t fukugou)
    {
        CCadZairyouTaiouDb db;
        ASSERT_EQ(db.Open(), 1);
        ASSERT_TRUE(cadfixture::WriteGroup(db));
        ASSERT_EQ(db.WriteTaiou(cadfixture::Row(1, "M1", "名前", "別規格")), 1);
        CadZairyouTaiouRec r = cadfixture::Row(2, "M1", "名前", "規格");
        r.bugakeKey = bugake;
        r.bugakeTable = 0;
        r.bugakeOrder = 7;
        r.tantaiKey = tantai;
        r.tantaiGroupKey = tantaiGroup;
        r.tantaiOrder = 8;
        r.fukugouKey = fukugou;
        r.fukugouOrder = 9;
        ASSERT_EQ(db.WriteTaiou(r), 1);
        db.Close();
    }

    // The pane's CAD拾出 with the chooser answered, then dialog 380 by `answer`; waits for the
    // take-off's steps.
    void TakeOff(CKoujiKoumokuPane& pane, CCadHiroidashi& cad, std::function<void(CCadShuukeiDlg&)> answer)
    {
        ScriptedDialogs dialogs;
        dialogs.Answer([](QDialog& d) {
            auto& z = static_cast<CCadZumenDlg&>(d);
            z.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&z));
            CSpreadSheet* g = z.List();
            QWidget* vp = g->View()->viewport();
            QTest::mouseClick(vp, Qt::LeftButton, {}, vp->mapFromGlobal(g->CellScreenRect(1, 1).center()));
            Press(d, 1);
        });
        if (answer)
            dialogs.Answer([answer](QDialog& d) {
                auto& s = static_cast<CCadShuukeiDlg&>(d);
                answer(s);
            });
        ClickPaneButton(pane.findChild<CPaneButton*>(QString::number(kCad)));
        EXPECT_TRUE(QTest::qWaitFor([&] { return cad.Pending() == 0; }, 20000));
        EXPECT_EQ(cad.Drawing(), QString::fromStdString(drawing.string()));
    }

    SheetView Open(CKoujiKoumokuPane& pane, const Method& m)
    {
        SheetView v;
        if (m.method == 0) {
            CHiroidashiSheet* s = pane.BugakeHiroi();
            v.grid = s->Grid();
            v.nameCol = s->ColumnOfKind(1);
            v.cad = &s->Cad();
            v.rows = kBugakeHiroiRows;
            auto& t = s->Table();
            v.used = [&t](int r) { return t.IsUsed(r); };
            v.name = [&t](int r) { return Cp932ToUtf8(SjisFieldText(t.Row(r).hinmei)); };
            v.cadMark = [&t](int r) { return Val(t.Row(r).cadMark) != 0; };
            v.masterKey = [&t](int r) { return Val(t.Row(r).kind) == kHiroiZairyou ? Val(t.Row(r).sourceKey) : 0; };
            v.quantity = [&t](int r) { return Val(t.Row(r).suuryou[0]); };
            v.userRow = [&t](int r, const char* n) { t.MakeTypedRow(r, Sjis(n)); };
            v.showAll = [s] { s->ShowAllRows(); };
            v.modified = [&t] { return t.Modified(); };
        } else if (m.method == 1) {
            auto* s = dynamic_cast<CTantaiHiroidashiSheet*>(pane.SheetOf(KoumokuState::kTantaiHiroi));
            v.grid = s->Grid();
            v.nameCol = 2;
            v.cad = &s->Cad();
            v.rows = kTantaiHiroiRows;
            auto& t = s->Table();
            v.used = [&t](int r) { return t.IsUsed(r); };
            v.name = [&t](int r) { return Cp932ToUtf8(SjisFieldText(t.Row(r).name)); };
            v.cadMark = [&t](int r) { return Val(t.Row(r).cad) != 0; };
            v.masterKey = [&t](int r) { return Val(t.Row(r).free) ? 0 : Val(t.Row(r).tantaiKey); };
            v.quantity = [&t](int r) { return Val(t.Row(r).suuryou); };
            v.userRow = [&t](int r, const char* n) { t.MakeFreeRow(r, Sjis(n)); };
            v.showAll = [s] { s->ShowAllRows(); };
            v.modified = [&t] { return t.Modified(); };
        } else {
            auto* s = dynamic_cast<CFukugouHiroidashiSheet*>(pane.SheetOf(KoumokuState::kFukugouHiroi));
            v.grid = s->Grid();
            v.cad = &s->Cad();
            v.rows = kFukugouHiroiRows;
            auto& t = s->Table();
            v.used = [&t](int r) { return t.IsUsed(r); };
            v.name = [&t](int r) { return Cp932ToUtf8(SjisFieldText(t.Row(r).hinmei)); };
            v.cadMark = [&t](int r) { return Val(t.Row(r).cad) != 0; };
            v.masterKey = [&t](int r) { return Val(t.Row(r).direct) ? 0 : Val(t.Row(r).fukugouKey); };
            v.quantity = [&t](int r) { return Val(t.Row(r).suuryou); };
            v.userRow = [&t](int r, const char* n) { t.MakeDirectRow(r, Sjis(n)); };
            v.showAll = [s] { s->ShowAllRows(); };
            v.modified = [&t] { return t.Modified(); };
        }
        return v;
    }

    std::filesystem::path cadFolder;
    std::filesystem::path drawing;
};

TEST_P(CadHiroidashiTest, ListsBecomeRowsOfTheMasterOrTypedRowsAndReplaceRemovesOnlyCadRows)
{
    const Method m = GetParam();
    const std::int64_t job = MakeJob(0, m.method, kJob);
    ASSERT_TRUE(fixture::WriteKousei(kJob, 0, {fixture::Koumoku(101, "1", "電灯設備", 1)}));
    std::int64_t expected = 0;  // the master key the mapped item brings
    if (m.method == 0) {
        TantaiSeed s;
        SeedTables(s);
        Mapping(s.a, 0, 0, 0);
        expected = s.a;
    } else if (m.method == 1) {
        const TantaiSeed s = SeedTantaiMaster();
        Mapping(0, s.symbol, s.group, 0);
        expected = s.symbol;
    } else {
        const FukugouSeed s = SeedFukugouMaster();
        Mapping(0, 0, 0, s.pipe);
        expected = s.pipe;
    }
    auto view = OpenRealSekisanView(job, messages);
    SekisanNotify open = MakeNotify(kKouseiPane, kNotifyOpenItem);
    open.key = 101;
    view->OnNotify(open);
    ASSERT_EQ(view->Mode(), 2);
    auto* pane = dynamic_cast<CKoujiKoumokuPane*>(view->Koumoku());
    ASSERT_NE(pane, nullptr);
    if (m.method != 0) pane->OnFamilyChanged(m.method);
    pane->HandleCommand(kZairyou);
    ASSERT_EQ(pane->State(), m.state);
    SheetView v = Open(*pane, m);
    ASSERT_NE(v.cad, nullptr);
    // The user's own rows 1 and 3; row 2 is empty.
    v.userRow(1, "手入力1");
    v.userRow(3, "手入力3");
    v.showAll();

    // Nothing coded in the lists: the message, and the rows stay.
    Lists(",名前,規格,1,m\r\n\r\n", "\"\",x\r\n", "");
    TakeOff(*pane, *v.cad, nullptr);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "ＣＡＤで集計された材料はありません。");
    EXPECT_FALSE(v.used(2));

    // Keep: the mapped item, the one with another 規格 and one with trailing blanks go into
    // rows 2, 4 and 5; empty codes are not counted.
    Lists("M1,名前,規格,12.34,m\r\n,名前,規格,1,m\r\n", "M1,名前,別の規格,2,本\r\n", "X9,\"管  \",\"20A  \",3,m\r\n");
    int seen = -1, kept = -1;
    TakeOff(*pane, *v.cad, [&](CCadShuukeiDlg& d) {
        seen = d.Seen();
        kept = d.Kept();
        d.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/grab_380_cad_shuukei_") +
                      QString::fromUtf8(m.name) + ".png");
        Press(d, 1);
    });
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(kept, 3);
    EXPECT_EQ(v.masterKey(2), expected);
    EXPECT_EQ(v.quantity(2), 124000);
    EXPECT_EQ(v.name(4), "名前");
    EXPECT_EQ(v.masterKey(4), 0);
    EXPECT_EQ(v.quantity(4), 20000);
    EXPECT_EQ(v.name(5), "管");
    for (int r : {2, 4, 5}) EXPECT_TRUE(v.cadMark(r)) << r;
    for (int r : {1, 3}) EXPECT_FALSE(v.cadMark(r)) << r;
    EXPECT_FALSE(v.used(6));
    EXPECT_TRUE(v.modified());
    // The placed rows are on the grid at once.
    EXPECT_EQ(v.grid->GetCellValue(v.nameCol, 5), QStringLiteral("管"));
    view->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/grab_cad_takeoff_") +
                      QString::fromUtf8(m.name) + ".png");

    // Replace, with more coded lines than the sheet holds: the earlier CAD rows go, the user's
    // rows stand at 1 and 2, and the items fill every other row; the rest are not placed.
    std::string many;
    for (int i = 0; i < v.rows + 5; ++i) many += "C" + std::to_string(i) + ",品" + std::to_string(i) + ",s,1,m\r\n";
    Lists("M1,名前,規格,1,m\r\n", many, ",skipped,s,1,m\r\n");
    TakeOff(*pane, *v.cad, [&](CCadShuukeiDlg& d) {
        seen = d.Seen();
        kept = d.Kept();
        d.findChild<QRadioButton*>(QString::number(CCadShuukeiDlg::kReplace))->click();
        Press(d, 1);
    });
    EXPECT_EQ(seen, v.rows + 6);
    EXPECT_EQ(kept, v.rows);
    EXPECT_EQ(v.name(1), "手入力1");
    EXPECT_EQ(v.name(2), "手入力3");
    EXPECT_FALSE(v.cadMark(1));
    EXPECT_EQ(v.masterKey(3), expected);
    EXPECT_EQ(v.name(4), "品0");
    EXPECT_EQ(v.name(v.rows), "品" + std::to_string(v.rows - 4));
    for (int r = 3; r <= v.rows; ++r) ASSERT_TRUE(v.cadMark(r)) << r;
    EXPECT_EQ(messages.Messages().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Sheets, CadHiroidashiTest,
                         ::testing::Values(Method{0, KoumokuState::kBugakeHiroi, "bugake"},
                                           Method{1, KoumokuState::kTantaiHiroi, "tantai"},
                                           Method{2, KoumokuState::kFukugouHiroi, "fukugou"}),
                         [](const ::testing::TestParamInfo<Method>& i) { return std::string(i.param.name); });

}  // namespace
