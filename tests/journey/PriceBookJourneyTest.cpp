// The price book: a small book disk made here (class names and one material file) in a CD-ROM
// drive, taken in through the import wizard of the labour-rated master with its table 建設物価
// chosen; the book's classes become its categories and every material arrives with its name,
// 規格, unit and price, a material already there keeping its ranks in proportion.
#include <QComboBox>
#include <QRadioButton>
#include <fstream>
#include <map>
#include <vector>

#include "ExchangeJourneyHelpers.h"
#include "common/WorkAreaKinds.h"
#include "common/ui/SpreadSheet.h"
#include "materials/bugake/ZairyouDb.h"
#include "materials/bugake/ui/BugakeZaiDaibunruiPane.h"
#include "materials/bugake/ui/BugakeZaiHoshuView.h"
#include "materials/bugake/ui/ZairyouKubunWnd.h"
#include "platform/Cp932.h"
#include "platform/DriveTable.h"
#include "platform/Registry.h"
#include "support/PackedValue.h"
#include "support/ScriptedDialogs.h"
#include "wizards/ui/WizardSheet.h"

namespace fs = std::filesystem;

namespace {

std::string Sjis(const std::string& utf8) { return Utf8ToCp932(utf8).value(); }

constexpr std::int64_t kYen = 10'000;  // the money scale

struct BookClass {
    const char* code;
    const char* name;
};
const BookClass kMiddleClasses[] = {{"4012", "電線・ケーブル"}, {"4015", "配線器具"}};
const BookClass kSmallClasses[] = {{"4012010", "ＶＶＦケーブル"}, {"4012020", "ＣＶケーブル"}, {"4015010", "スイッチ"}};

struct BookLine {
    const char* code;
    const char* name;
    const char* spec;
    const char* unitCode;
    const char* unitName;  // the unit table's name for the code
    const char* price;     // in 0.01 yen
};
const BookLine kLines[] = {
    {"40120100001", "ＶＶＦケーブル", "1.6mm 2C", "05", "ｍ", "000006800"},
    {"40120100002", "ＶＶＦケーブル", "2.0mm 3C", "05", "ｍ", "000012550"},
    {"40120200001", "ＣＶケーブル", "22sq 3C", "05", "ｍ", "000098000"},
    {"40150100001", "埋込スイッチ", "片切 15A", "31", "個", "000021000"},
};

// The book's price field in the money scale: 0.01 yen units.
std::int64_t Price(const char* digits) { return std::stoll(digits) * kYen / 100; }

// A material the office already had in the table: 標準単価 1,000 yen, 単価A 800 yen.
constexpr std::int64_t kOldStandard = 1'000 * kYen, kOldRankA = 800 * kYen;

std::int64_t Key(const char* code) { return std::stoll(code); }

}  // namespace

class PriceBookJourney : public ExchangeJourney {
protected:
    void SetUp() override
    {
        ExchangeJourney::SetUp();
        drives_ = std::make_unique<TempDir>();
        disk_ = drives_->path() / "q";
        fs::create_directories(disk_);
        Registry::SetValue(DriveTable::kDrivesKey, "Q", "cdrom:" + disk_.string());
        auto write = [this](const char* name, const std::vector<std::string>& lines) {
            std::ofstream out(disk_ / name, std::ios::binary);
            for (const auto& line : lines) out << Sjis(line) << "\r\n";
        };
        std::vector<std::string> chubri, syobri, materials;
        for (const auto& c : kMiddleClasses) chubri.push_back("\"" + std::string(c.code) + "\",\"" + c.name + "\"");
        for (const auto& c : kSmallClasses)
            syobri.push_back("\"" + std::string(c.code) + "\",\"" + std::string(c.code, 4) + "\",\"" + c.name + "\"");
        for (const auto& l : kLines)
            materials.push_back("\"" + std::string(l.code) + "\",\"" + l.name + "\",\"" + l.spec + "\",x,y,z,\"" +
                                l.unitCode + "\",p,q," + l.price);
        write("Chubri", chubri);
        write("Syobri", syobri);
        write("DENKI", materials);
    }

    std::unique_ptr<TempDir> drives_;
    fs::path disk_;
};

TEST_F(PriceBookJourney, TheBooksMaterialsArriveInTheLabourRatedMaster)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    // The second material of the book was filed by hand before, with a rank price of its own.
    {
        CZairyouDb db;
        ASSERT_EQ(db.Open(2, 0), 1);
        // Filed under the book's classes, as an earlier import left them.
        ZairyouDaibunruiRec major{};
        major.key = Key("4012");
        major.kubun = 1;
        CopySjisField(major.name, Sjis("電線"));
        major.row = 1;
        ASSERT_TRUE(db.WriteMajor(major));
        ZairyouChuubunruiRec middle{};
        middle.key = Key("4012010");
        middle.parentKey = major.key;
        CopySjisField(middle.name, Sjis("ＶＶＦ"));
        middle.row = 1;
        ASSERT_TRUE(db.WriteMiddle(middle));
        ZairyouShousaiRec old{};
        old.key = Key(kLines[1].code);
        old.parentKey = Key("4012010");
        CopySjisField(old.name, Sjis("旧名称"));
        old.prices[0] = kOldStandard;
        old.prices[1] = kOldRankA;
        old.costs[0] = 700 * kYen;
        old.labour[0] = 35;
        old.row = 1;
        ASSERT_TRUE(db.WriteDetail(old));
    }

    ExpectNoMessages("the material filed by hand");
    ASSERT_NO_FATAL_FAILURE(OpenFromMainMenu(903, kWorkAreaBugakeZaiHoshu));
    auto* view = View<CBugakeZaiHoshuView>();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return view->Level() == 1; }));
    QComboBox* tables = view->Bar()->TableCombo();
    const int book = tables->findData(2);
    ASSERT_GE(book, 0);
    Timed("8 price book", "table 建設物価", [&] {
        tables->showPopup();
        tables->setCurrentIndex(book);
        emit tables->activated(book);
        tables->hidePopup();
    });
    ASSERT_EQ(view->Bar()->TableKind(), 2);

    bool finished = false;
    dialogs.Answer([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("建設物価データベースの取り込み"));
        ASSERT_NO_FATAL_FAILURE(exchange::ChooseDrive(d, 1538, 'Q'));
        Press(d, kWizNext);
        Press(d, 1540);  // the class names
        Press(d, kWizNext);
        ASSERT_TRUE(Child<QRadioButton>(&d, 1379)->isChecked());  // the price into the unit prices
        Grab("8a-price-book", &d);
        Press(d, 1542);
        finished = Child<QAbstractButton>(&d, kWizFinish)->isEnabled();
        Press(d, finished ? kWizFinish : 2);
    });
    Timed("8 price book", "建設物価の取り込み", [&] { MenuCommand(31010); });
    EXPECT_TRUE(finished);
    ExpectNoMessages("price book");

    // The master's first page: the book's middle classes as major categories of 電気設備.
    EXPECT_EQ(view->Bar()->Kubun(), 1);
    CSpreadSheet* grid = view->MajorPane()->Grid();
    WaitUntil([&] { return grid->GetCellValue(1, 2) == QString::fromUtf8(kMiddleClasses[1].name); }, 5000);
    EXPECT_EQ(view->MajorPane()->Grid()->GetCellValue(1, 1), QString::fromUtf8(kMiddleClasses[0].name));
    EXPECT_EQ(view->MajorPane()->Grid()->GetCellValue(1, 2), QString::fromUtf8(kMiddleClasses[1].name));
    Grab("8b-master");
    ASSERT_NO_FATAL_FAILURE(CloseWorkArea());

    CZairyouDb db;
    ASSERT_EQ(db.Open(2, 0), 1);
    for (const auto& c : kMiddleClasses) {
        ZairyouDaibunruiRec major{};
        ASSERT_EQ(db.ReadMajor(major, Key(c.code)), 1) << c.code;
        EXPECT_EQ(SjisFieldText(major.name), Sjis(c.name));
        EXPECT_EQ(Val(major.kubun), 1);
    }
    for (const auto& c : kSmallClasses) {
        ZairyouChuubunruiRec middle{};
        ASSERT_EQ(db.ReadMiddle(middle, Key(c.code)), 1) << c.code;
        // A middle category already there keeps its own name.
        const bool hadOne = Key(c.code) == Key("4012010");
        EXPECT_EQ(SjisFieldText(middle.name), Sjis(hadOne ? "ＶＶＦ" : c.name));
        EXPECT_EQ(Val(middle.parentKey), Key(std::string(c.code, 4).c_str()));
    }
    for (const auto& l : kLines) {
        SCOPED_TRACE(l.code);
        ZairyouShousaiRec m{};
        ASSERT_EQ(db.ReadDetail(m, Key(l.code)), 1);
        EXPECT_EQ(Val(m.parentKey), Key(std::string(l.code, 7).c_str()));
        EXPECT_EQ(SjisFieldText(m.name), Sjis(l.name));
        EXPECT_EQ(SjisFieldText(m.spec), Sjis(l.spec));
        EXPECT_EQ(SjisFieldText(m.unit), Sjis(l.unitName));
        const std::int64_t p = Price(l.price);
        EXPECT_EQ(Val(m.prices[0]), p);
        const bool hadOne = l.code == kLines[1].code;
        // A rank keeps its proportion to the standard: 800 of 1,000 yen becomes 80 % of P; the
        // untouched ranks (0) and a new material's take P.
        const std::int64_t rankA = hadOne ? (kOldRankA * p / kOldStandard + 500) / 1000 * 1000 : p;
        EXPECT_EQ(Val(m.prices[1]), rankA);
        EXPECT_EQ(Val(m.prices[2]), p);
        EXPECT_EQ(Val(m.prices[3]), p);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Val(m.costs[i]), 0) << "cost " << i;
        EXPECT_EQ(Val(m.labour[0]), hadOne ? 35 : 0);
    }
}
