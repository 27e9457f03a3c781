// The hand-over: one office exports a job with 連結出力 onto a removable drive; a second office
// (a second data folder) opens a job of its own and takes it in with 連結取込. The items arrive
// after its own rows in their source order with their numbers and names, under their own keys,
// and every take-off and result row of theirs equals the exporting office's, byte for byte.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "ExchangeJourneyHelpers.h"
#include "common/Folders.h"
#include "common/BugakeHiroiRec.h"
#include "common/KoujiFile.h"
#include "common/SekisanKekkaRec.h"
#include "common/KoujiFileReader.h"
#include "common/KoujiKouseiRec.h"
#include "common/WorkAreaKinds.h"
#include "common/ui/PaneButton.h"
#include "estimate/face/EstimateIds.h"
#include "estimate/ui/KoujiKouseiPane.h"
#include "estimate/ui/SekisanNyuuryokuView.h"
#include "platform/Cp932.h"
#include "settings/JishaJouhou.h"
#include "support/KoujiFixture.h"
#include "support/PackedValue.h"
#include "support/ScriptedDialogs.h"
#include "wizards/HokanSagyou.h"
#include "wizards/ui/WizardSheet.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kExported = "0A1B2C3D4E5F0";
constexpr const char* kOwn = "0B1C2D3E4F5G0";
constexpr int kItems = 3, kRows = 7;

// The composition rows of a job's .KKS, in file order.
std::vector<KoujiKouseiRec> Kousei(const fs::path& stem)
{
    std::vector<KoujiKouseiRec> rows;
    CKoujiFileReader reader;
    if (!reader.Open(KoujiFileKind::KKS, stem)) return rows;
    KoujiKouseiRec r{};
    while (reader.ReadKouseiRec(&r)) {
        if (Val(r.key) != 0) rows.push_back(r);
    }
    return rows;
}

// An item's take-off and result rows, as the sheets load them.
struct ItemRows {
    std::vector<unsigned char> takeOff, result;
};
ItemRows Rows(const fs::path& stem, int key)
{
    ItemRows out{std::vector<unsigned char>(std::size_t(kBugakeZairyouRows) * kBugakeZairyouRowSize),
                 std::vector<unsigned char>(std::size_t(kBugakeSekisanRows) * kBugakeSekisanRowSize)};
    CKoujiFileReader reader;
    if (reader.Open(KoujiFileKind::BZH, stem)) reader.LoadBugakeZairyouRows(key, out.takeOff.data());
    reader.Close();
    if (reader.Open(KoujiFileKind::BSK, stem)) reader.LoadBugakeSekisanRows(key, out.result.data());
    return out;
}

// The take-off rows as the import leaves them: a row without a sale price takes that of the
// first material result row made from it.
std::vector<unsigned char> PricedTakeOff(const ItemRows& source)
{
    auto take = source.takeOff;
    auto i64 = [](const unsigned char* p) {
        std::int64_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    };
    for (int r = 0; r < kBugakeZairyouRows; ++r) {
        unsigned char* row = take.data() + std::size_t(r) * kBugakeZairyouRowSize;
        const std::int64_t key = i64(row + offsetof(BugakeHiroiRec, rowKey));
        if (key == 0 || i64(row + offsetof(BugakeHiroiRec, uriTanka)) != 0) continue;
        for (int k = 0; k < kBugakeSekisanRows; ++k) {
            const unsigned char* res = source.result.data() + std::size_t(k) * kBugakeSekisanRowSize;
            std::int32_t kind;
            std::memcpy(&kind, res + offsetof(SekisanKekkaRec, kind), sizeof kind);
            if (kind != kKekkaZairyou || i64(res + kKekkaHiroiKey) != key) continue;
            std::memcpy(row + offsetof(BugakeHiroiRec, uriTanka), res + offsetof(SekisanKekkaRec, uriTanka), 8);
            break;
        }
    }
    return take;
}

bool AllZero(const std::vector<unsigned char>& v)
{
    return std::all_of(v.begin(), v.end(), [](unsigned char c) { return c == 0; });
}

}  // namespace

class HandOverJourney : public ExchangeJourney {
protected:
    void SetUp() override
    {
        ExchangeJourney::SetUp();
        drives_ = std::make_unique<TempDir>();
        exchange::SetTestDrives(drives_->path());
    }
    std::unique_ptr<TempDir> drives_, second_;
};

TEST_F(HandOverJourney, AnExportedJobsItemsArriveInAnotherOfficesJob)
{
    // The exporting office: a job of three items.
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    const int year = HokanSagyou::DefaultFiscalYear();  // the year the ledger list shows first
    exchange::SeedJob(exchange::SeedCabinet("中部ビル", 0), kExported, "栄ビル改修工事", year, kItems, kRows, 0);
    const fs::path source = Folders::Mitsumori() / kExported;
    const std::vector<KoujiKouseiRec> sent = Kousei(source);
    ASSERT_EQ(sent.size(), std::size_t(kItems));
    std::vector<ItemRows> sentRows;
    for (const auto& item : sent) {
        sentRows.push_back(Rows(source, Val(item.key)));
        ASSERT_FALSE(AllZero(sentRows.back().result)) << "the sample job has rows";
    }

    // The exporting company's name goes along with the job.
    CopySjisField(TheJishaJouhou().Rec(0).jishaMei, Utf8ToCp932("山田電設株式会社").value());
    ASSERT_TRUE(TheJishaJouhou().Save());
    CSekisanNyuuryokuView* view = OpenFirstJob("7 export");
    ASSERT_NE(view, nullptr);
    bool exported = false;
    dialogs.Answer([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("連結出力"));
        ASSERT_NO_FATAL_FAILURE(exchange::ChooseDrive(d, 1353, 'D'));
        Press(d, kWizNext);
        auto* hide = Child<QCheckBox>(&d, 1598);
        ASSERT_NE(hide, nullptr);
        // The partner prices the work itself: the costs go along this time.
        if (hide->isChecked()) Click(hide);
        EXPECT_FALSE(hide->isChecked());
        Grab("7a-export", &d);
        Press(d, 1358);
        exported = Child<QPushButton>(&d, kWizFinish)->isEnabled();
        Press(d, exported ? kWizFinish : 2);
    });
    auto* kousei = dynamic_cast<CKoujiKouseiPane*>(view->Kousei());
    ASSERT_NE(kousei, nullptr);
    // The pane's buttons issue their command once the click is over.
    Timed("7 export", "連結出力", [&] { Click(kousei->Button(CKoujiKouseiPane::kRenketuOut)); },
          [&] { return dialogs.Pending() == 0; });
    EXPECT_TRUE(exported);
    ExpectNoMessages("export");
    const fs::path handOver = drives_->path() / "d" / "ミトセ連結";
    EXPECT_TRUE(fs::exists(handOver / (std::string(kExported) + ".KJH")));
    Timed("7 export", "積算入力の終了", [&] { MenuCommand(EstimateIds::kCmdEndWork); },
          [&] { return app->OpenKind() != kWorkAreaSekisanNyuuryoku; });
    if (app->OpenKind() != 0) {
        ASSERT_NO_FATAL_FAILURE(CloseWorkArea());
    }
    EndProgram();

    // The receiving office: its own job of one item, then the hand-over merged into it.
    second_ = std::make_unique<TempDir>();
    ASSERT_NO_FATAL_FAILURE(SwitchDataFolder(second_->path() / "受取側"));
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    const std::int64_t drawer = exchange::SeedCabinet("栄ビル", 0);
    exchange::SeedJob(drawer, kOwn, "栄ビル電気設備", year, 0, 0, 0);
    const KoujiKouseiRec own = fixture::Koumoku(12, "1", "動力設備", 1);
    ASSERT_TRUE(fixture::WriteKousei(kOwn, 0, {own}));

    view = OpenFirstJob("7 import");
    ASSERT_NE(view, nullptr);
    bool merged = false;
    dialogs.Answer([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("連結取込"));
        ASSERT_NO_FATAL_FAILURE(exchange::ChooseDrive(d, 1353, 'D'));
        Press(d, kWizNext);
        // The page shows the exporting job with its company and method.
        EXPECT_EQ(Child<QLineEdit>(&d, 1533)->text(), QStringLiteral("山田電設株式会社"));
        EXPECT_EQ(Child<QLineEdit>(&d, 1600)->text(), QStringLiteral("歩掛"));
        auto* start = Child<QPushButton>(&d, 1358);
        ASSERT_NE(start, nullptr);
        ASSERT_TRUE(start->isEnabled());
        Grab("7b-import", &d);
        Press(d, 1358);
        merged = Child<QPushButton>(&d, kWizFinish)->isEnabled();
        Press(d, merged ? kWizFinish : 2);
    });
    kousei = dynamic_cast<CKoujiKouseiPane*>(view->Kousei());
    ASSERT_NE(kousei, nullptr);
    Timed("7 import", "連結取込", [&] { Click(kousei->Button(CKoujiKouseiPane::kRenketuIn)); },
          [&] { return dialogs.Pending() == 0; });
    EXPECT_TRUE(merged);
    ExpectNoMessages("import");
    Timed("7 import", "積算入力の終了", [&] { MenuCommand(EstimateIds::kCmdEndWork); },
          [&] { return app->OpenKind() != kWorkAreaSekisanNyuuryoku; });
    if (app->OpenKind() != 0) {
        ASSERT_NO_FATAL_FAILURE(CloseWorkArea());
    }
    EndProgram();

    // Its own item first, then the three in their source order, numbers and names kept.
    const fs::path target = Folders::Mitsumori() / kOwn;
    const std::vector<KoujiKouseiRec> got = Kousei(target);
    ASSERT_EQ(got.size(), std::size_t(1 + kItems));
    EXPECT_EQ(Val(got[0].key), 12);
    for (int i = 0; i < kItems; ++i) {
        SCOPED_TRACE("item " + std::to_string(i + 1));
        const KoujiKouseiRec& g = got[std::size_t(i + 1)];
        const KoujiKouseiRec& s = sent[std::size_t(i)];
        EXPECT_EQ(Val(g.key), Val(s.key));
        EXPECT_EQ(Val(g.rowNumber), i + 2);
        EXPECT_EQ(SjisFieldText(g.number), SjisFieldText(s.number));
        EXPECT_EQ(SjisFieldText(g.name), SjisFieldText(s.name));
        const ItemRows rows = Rows(target, Val(s.key));
        EXPECT_TRUE(rows.takeOff == PricedTakeOff(sentRows[std::size_t(i)])) << "take-off rows differ";
        EXPECT_TRUE(rows.result == sentRows[std::size_t(i)].result) << "result rows differ";
    }
}
