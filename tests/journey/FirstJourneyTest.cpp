// The first journey of a new contractor, driven through the program's own windows from an empty
// data folder: start, own company and tax, a customer, labour-rated materials, the ledger with a
// job, then a second start that finds everything again. Every figure checked is worked out here
// from what was typed.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QWizard>
#include <algorithm>
#include <cstring>
#include <fstream>

#include "JourneyFixture.h"
#include "common/Folders.h"
#include "common/KoujiFile.h"
#include "common/KoujiJouhou.h"
#include "common/Keys.h"
#include "common/ui/PaneButton.h"
#include "common/ui/ShoriButton.h"
#include "common/ui/SpreadSheet.h"
#include "customers/TokuisakiDb.h"
#include "customers/ui/TokuisakiIchiranPane.h"
#include "customers/ui/TokuisakiKanriView.h"
#include "customers/ui/TokuisakiListCtrl.h"
#include "customers/ui/TokuisakiSentakuDlg.h"
#include "ids/ShellIds.h"
#include "ledger/SekisanDaityouDb.h"
#include "ledger/ui/CabinetWnd.h"
#include "ledger/ui/SekisanIchiranWnd.h"
#include "ledger/ui/SekisanKanriView.h"
#include "materials/bugake/CsvZairyou.h"
#include "materials/bugake/ZairyouDb.h"
#include "materials/bugake/ui/BugakeZaiChuubunruiPane.h"
#include "materials/bugake/ui/BugakeZaiDaibunruiPane.h"
#include "materials/bugake/ui/BugakeZaiHoshuView.h"
#include "materials/bugake/ui/BugakeZaiShousaiPane.h"
#include "materials/bugake/ui/CsvZairyouTorikomiSheet.h"
#include "materials/bugake/ui/ZairyouKubunWnd.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "settings/JishaJouhou.h"
#include "settings/ui/HasuuSetteiPane.h"
#include "settings/ui/JishaJouhouPane.h"
#include "settings/ui/KankyouSetteiView.h"
#include "settings/ui/ShokiSetteiWnd.h"
#include "settings/ui/ZeiSetteiPane.h"
#include "shell/ui/ChildFrame.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/MainMenuView.h"
#include "support/PackedValue.h"

namespace {

std::string Sjis(const QString& s) { return Utf8ToCp932(s.toStdString()).value(); }
std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value(); }

// Little-endian bytes of an integer, as the settings files lay their numbers out.
template <class T>
std::string Le(T v)
{
    std::string s(sizeof(T), '\0');
    std::memcpy(s.data(), &v, sizeof(T));
    return s;
}

// What the user types, and what it is worth in the system's money scale (x 10,000).
constexpr std::int64_t kScale = 10'000;

struct Company {
    QString name, representative, postal, address1, address2, telephone, telephone2, fax, fax2, business1,
        business2, qualification, printName;
};
const Company kCompany{QStringLiteral("山田電設株式会社"), QStringLiteral("山田太郎"), QStringLiteral("460-0008"),
                       QStringLiteral("名古屋市中区栄三丁目５番１２号"), QStringLiteral("栄ビル３階"),
                       QStringLiteral("052-251-"), QStringLiteral("7734"), QStringLiteral("052-251-"),
                       QStringLiteral("7735"), QStringLiteral("電気工事業"), QStringLiteral("空調設備工事業"),
                       QStringLiteral("第一種電気工事士"), QStringLiteral("山田電設")};

constexpr int kTaxPercent = 10;
// Rounding: 工事項目合計 to 1,000 yen, 労務費 to 100 yen (the others left without rounding).
struct RoundingChoice {
    int item, yen;
};
constexpr RoundingChoice kRounding[] = {{0, 1000}, {1, 100}};

const QString kCustomerName = QStringLiteral("株式会社中部ビルディング");
const QString kCustomerReading = QStringLiteral("ﾁｭｳﾌﾞﾋﾞﾙﾃﾞｨﾝｸﾞ");
const QString kCustomerClass = QStringLiteral("民間");

const QString kMajor = QStringLiteral("電線・ケーブル");
const QString kMiddle = QStringLiteral("ＶＶＦケーブル");

struct Material {
    QString name, spec, unit;
    std::int64_t listYen, priceYen, costYen;
    int factorThousandths;  // labour factor in thousandths of a worker-day
};
// The first two typed into the grid, the third read from the CSV file.
const Material kMaterials[] = {
    {QStringLiteral("ＶＶＦケーブル"), QStringLiteral("1.6mm-2C"), QStringLiteral("m"), 220, 110, 88, 30},
    {QStringLiteral("ＶＶＦケーブル"), QStringLiteral("2.0mm-2C"), QStringLiteral("m"), 330, 165, 132, 32},
    {QStringLiteral("ＶＶＦケーブル"), QStringLiteral("2.0mm-3C"), QStringLiteral("m"), 1280, 640, 512, 35},
};

QString FactorText(int thousandths) { return QStringLiteral("0.%1").arg(thousandths, 3, 10, QLatin1Char('0')); }

const QString kCabinet = QStringLiteral("本社キャビネット");
const QString kDrawer = QStringLiteral("令和８年度");
const QString kJobNumber = QStringLiteral("M-0001");
const QString kJobName = QStringLiteral("中部ビル照明設備改修工事");

// Every material of a middle category, in row order.
std::vector<ZairyouShousaiRec> MaterialsOf(std::int64_t middle)
{
    std::vector<ZairyouShousaiRec> out;
    CZairyouDb db;
    if (db.Open(1, 0) != 1 || !db.Seek(2, 1, middle, 2)) return out;
    while (!db.IsEOF(2)) {
        ZairyouShousaiRec r{};
        if (!db.ReadDetail(r, 0) || r.parentKey != middle) break;
        out.push_back(r);
        if (db.MoveNext(2)) break;
    }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.row < b.row; });
    return out;
}

class FirstJourney : public JourneyTest {
protected:
    void Step1_StartOnAnEmptyDataFolder();
    void Step2_EnvironmentSettings();
    void Step3_CustomerMaster();
    void Step4_LabourRatedMaterials();
    void Step5_LedgerAndJob();
    void Step5_SecondStartFindsEverything();

    template <class T>
    T* View() const
    {
        return app->WorkAreaFrame() ? qobject_cast<T*>(app->WorkAreaFrame()->View()) : nullptr;
    }
    // Opens the cell for editing with a click and a key, types `text` (through the input
    // method when it is not plain ASCII) and ends with Return.
    void TypeInCell(const std::string& step, CSpreadSheet* grid, int col, int row, const QString& text);

    std::int64_t majorKey_ = 0, middleKey_ = 0;
    int customerCode_ = 0;
};

void FirstJourney::TypeInCell(const std::string& step, CSpreadSheet* grid, int col, int row, const QString& text)
{
    ASSERT_NE(grid, nullptr);
    grid->SetCurrentCol(col);
    grid->SetCurrentRow(row);
    grid->RunAction(CSpreadSheet::ActionActivateCell);
    grid->View()->setFocus();
    grid->SetEditMode(true);
    auto* edit = qobject_cast<QLineEdit*>(grid->EditorWidget());
    ASSERT_TRUE(grid->GetEditMode() && edit) << "cell " << col << "," << row << " refused the edit";
    edit->clear();
    bool ascii = true;
    for (QChar c : text) ascii = ascii && c.unicode() < 0x80;
    if (ascii) QTest::keyClicks(edit, text);
    else Commit(edit, text, false);
    Timed(step, "cell " + std::to_string(col) + "," + std::to_string(row), [&] { QTest::keyClick(edit, Qt::Key_Return); });
}

// 1. The nine folders, the masters, and the main menu.
void FirstJourney::Step1_StartOnAnEmptyDataFolder()
{
    ASSERT_TRUE(std::filesystem::is_empty(Home()));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("start-up to the main menu with the material table built: %.1f ms\n", ms);

    for (const char* folder : {"DATA", "DATA/見積", "DATA/請求", "MASTER", "TANPATU", "TANPATU/見積",
                               "TANPATU/請求", "WORK", "図面"})
        EXPECT_TRUE(std::filesystem::is_directory(Home() / folder)) << folder;
    EXPECT_TRUE(std::filesystem::exists(Home() / "MASTER" / "標準材料表2.mdb"));
    EXPECT_EQ(app->MainFrame()->windowTitle(), QStringLiteral("ミトセ - メインメニュー"));
    EXPECT_TRUE(app->MainFrame()->isVisible());
    for (int id = 901; id <= 907; ++id) {
        ASSERT_NE(app->MainMenuView()->Button(id), nullptr) << id;
        EXPECT_TRUE(app->MainMenuView()->Button(id)->isVisible()) << id;
    }
    Grab("1-main-menu");
    ExpectNoMessages("start-up");
}

// 2. Own company, tax and rounding; OK writes the files with what was typed.
void FirstJourney::Step2_EnvironmentSettings()
{
    ASSERT_NO_FATAL_FAILURE(OpenFromMainMenu(907, 9));
    auto* view = View<CKankyouSetteiView>();
    ASSERT_NE(view, nullptr);

    Timed("2 settings", "自社情報 button", [&] { Click(view->Button(922)); }, [&] { return view->OpenPaneId() == 922; });
    auto* pane = qobject_cast<CJishaJouhouPane*>(view->Pane());
    ASSERT_NE(pane, nullptr);
    const struct {
        int field;
        QString text;
    } fields[] = {{0, kCompany.name},        {1, kCompany.representative}, {12, kCompany.postal},
                  {2, kCompany.address1},    {3, kCompany.address2},       {7, kCompany.telephone},
                  {8, kCompany.telephone2},  {9, kCompany.fax},            {10, kCompany.fax2},
                  {4, kCompany.business1},   {5, kCompany.business2},      {6, kCompany.qualification},
                  {11, kCompany.printName}};
    for (const auto& f : fields) {
        Timed("2 settings", "field " + std::to_string(f.field) + " click",
              [&] { ClickAt(pane, pane->FieldBox(f.field).center()); });
        ASSERT_EQ(pane->EditingField(), f.field);
        pane->Editor()->selectAll();
        bool ascii = true;
        for (QChar c : f.text) ascii = ascii && c.unicode() < 0x80;
        if (ascii) QTest::keyClicks(pane->Editor(), f.text);
        else Commit(pane->Editor(), f.text, false);
        QTest::keyClick(pane->Editor(), Qt::Key_Return);
    }
    Grab("2a-own-company");
    Timed("2 settings", "自社情報 OK → file", [&] { Click(pane->Button(2000)); },
          [&] { return view->OpenPaneId() == 0; });
    // Company 1's block in the file's line order, then company 2's empty block, each closed by
    // an empty line.
    std::string expected;
    for (const QString& line : {kCompany.name, kCompany.representative, kCompany.postal, kCompany.address1,
                                kCompany.address2, kCompany.telephone, kCompany.telephone2, kCompany.fax,
                                kCompany.fax2, kCompany.business1, kCompany.business2, kCompany.qualification,
                                kCompany.printName, QString()})
        expected += Sjis(line) + "\r\n";
    for (int i = 0; i < 14; ++i) expected += "\r\n";
    EXPECT_EQ(ReadWholeFile(Home() / "自社情報.inf").value_or("(none)"), expected);

    // The initial settings: tax rate, both sides with tax, then the rounding tab.
    Timed("2 settings", "初期設定 button", [&] { Click(view->Button(923)); }, [&] { return view->OpenPaneId() == 923; });
    auto* shoki = qobject_cast<CShokiSetteiWnd*>(view->Pane());
    ASSERT_NE(shoki, nullptr);
    CZeiSetteiPane* zei = shoki->ZeiPane();
    ClickAt(zei, CZeiSetteiPane::FieldBox(2).center());
    ASSERT_TRUE(zei->IsEditing());
    zei->Editor()->selectAll();
    QTest::keyClicks(zei->Editor(), QString::number(kTaxPercent));
    QTest::keyClick(zei->Editor(), Qt::Key_Return);
    Timed("2 settings", "見積 with tax", [&] { Click(zei->findChild<QRadioButton*>("1014")); });
    Timed("2 settings", "請求 with tax", [&] { Click(zei->findChild<QRadioButton*>("1016")); });
    Grab("2b-tax");
    Timed("2 settings", "rounding tab", [&] { ClickAt(shoki, shoki->TabRect(1).center()); },
          [&] { return shoki->HasuuPane()->isVisible(); });
    const int columnOfYen[] = {10000, 1000, 100, 0};  // the pane's columns, left to right
    for (const RoundingChoice& r : kRounding) {
        const int column = int(std::find(std::begin(columnOfYen), std::end(columnOfYen), r.yen) - std::begin(columnOfYen));
        Timed("2 settings", "rounding item " + std::to_string(r.item),
              [&] { Click(shoki->HasuuPane()->Button(r.item, column)); });
    }
    Grab("2c-rounding");
    Timed("2 settings", "初期設定 OK → files", [&] { Click(shoki->Button(2000)); },
          [&] { return view->OpenPaneId() == 0; });

    // 税設定.inf: the name kept (消費税), the rate typed, both sides with tax.
    std::string zeiName = Sjis("消費税");
    zeiName.resize(10, '\0');
    const std::string zeiExpected = zeiName + std::string(1, '\0') + std::string(5, '\0') +
                                    Le<std::int64_t>(kTaxPercent * kScale) + Le<std::int16_t>(1) +
                                    Le<std::int16_t>(1) + std::string(4, '\0');
    EXPECT_EQ(BytesToHex(ReadWholeFile(Home() / "税設定.inf").value_or("")), BytesToHex(zeiExpected));
    // 端数設定.inf: four records of item, rounding kind (3 = 10,000 yen … 1 = 100 yen) and step.
    std::string hasuuExpected;
    for (int item = 0; item < 4; ++item) {
        std::int64_t yen = 0;
        for (const RoundingChoice& r : kRounding)
            if (r.item == item) yen = r.yen;
        const int mode = yen == 10000 ? 3 : yen == 1000 ? 2 : yen == 100 ? 1 : 0;
        hasuuExpected += Le<std::int32_t>(item) + Le<std::int32_t>(mode) + Le<std::int64_t>(yen * kScale);
    }
    EXPECT_EQ(BytesToHex(ReadWholeFile(Home() / "端数設定.inf").value_or("")), BytesToHex(hasuuExpected));
    Grab("2d-settings-closed");
    ASSERT_NO_FATAL_FAILURE(CloseWorkArea());
    ExpectNoMessages("environment settings");
}

// 3. A customer with its reading and class, through the new-customer dialog.
void FirstJourney::Step3_CustomerMaster()
{
    ASSERT_NO_FATAL_FAILURE(OpenFromMainMenu(906, 8));
    auto* view = View<CTokuisakiKanriView>();
    ASSERT_NE(view, nullptr);
    CTokuisakiIchiranPane* pane = view->Pane();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->GetTotalCount(), 0);

    dialogs.Answer([&](QDialog& d) {
        SetText(d, 1116, kCustomerName);
        SetText(d, 1125, kCustomerReading);
        auto* classes = Child<QComboBox>(&d, 1084);
        ASSERT_NE(classes, nullptr);
        const int index = classes->findText(kCustomerClass);
        ASSERT_GE(index, 0) << "no class " << kCustomerClass.toStdString();
        classes->setCurrentIndex(index);
        Grab("3a-new-customer", &d);
        Press(d, 1);
    });
    // The new customer takes the first free row (the counters keep their opening figures).
    TokuisakiRec probe{};
    Timed("3 customers", "新規 → row shown", [&] { MenuCommand(32776); }, [&] { return pane->ReadRow(1, &probe); });
    TokuisakiRec shown{};
    ASSERT_TRUE(pane->ReadRow(1, &shown));
    EXPECT_EQ(SjisFieldText(shown.name), Sjis(kCustomerName));
    customerCode_ = Val(shown.code);
    Grab("3b-customer-listed");
    ASSERT_NO_FATAL_FAILURE(CloseWorkArea());

    // In the master: name, reading and the class by its name in the class table.
    CTokuisakiDb db;
    ASSERT_EQ(db.Open(0), 1);
    TokuisakiRec stored{};
    ASSERT_EQ(db.ReadByCode(customerCode_, &stored), 1);
    EXPECT_EQ(SjisFieldText(stored.name), Sjis(kCustomerName));
    EXPECT_EQ(SjisFieldText(stored.reading), Sjis(kCustomerReading));
    TokuisakiBunruiRec table[kTokuisakiBunruiSlots];
    db.LoadBunruiTable(table);
    std::string className;
    for (int i = 0; i < kTokuisakiBunruiSlots; ++i)
        if (Val(table[i].code) > 0 && Val(table[i].code) == Val(stored.bunrui)) className = SjisFieldText(table[i].name);
    EXPECT_EQ(className, Sjis(kCustomerClass));
    ExpectNoMessages("customer master");
}

// 4. The labour-rated material master: the own table, a major and a middle category, two
// materials typed and one read from a CP932 CSV file.
void FirstJourney::Step4_LabourRatedMaterials()
{
    ASSERT_NO_FATAL_FAILURE(OpenFromMainMenu(903, 6));
    auto* view = View<CBugakeZaiHoshuView>();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return view->Level() == 1; }));

    // The own table (独自): only it takes materials from a CSV file.
    QComboBox* tables = view->Bar()->TableCombo();
    const int own = tables->findData(1);
    ASSERT_GE(own, 0);
    Timed("4 materials", "table 独自", [&] {
        tables->showPopup();
        tables->setCurrentIndex(own);
        emit tables->activated(own);
        tables->hidePopup();
    });
    ASSERT_EQ(view->MajorPane()->TableKind(), 1);

    ASSERT_NO_FATAL_FAILURE(TypeInCell("4 materials", view->MajorPane()->Grid(), 1, 1, kMajor));
    majorKey_ = Val(view->MajorPane()->GetRows().Entry(1).key);
    ASSERT_NE(majorKey_, 0);
    view->MajorPane()->Grid()->SetCurrentRow(1);
    view->MajorPane()->Grid()->RunAction(CSpreadSheet::ActionActivateCell);
    Timed("4 materials", "open major", [&] { Click(view->MajorPane()->Button(3010)); },
          [&] { return view->Level() == 2; });
    ASSERT_EQ(view->Level(), 2);

    ASSERT_NO_FATAL_FAILURE(TypeInCell("4 materials", view->MiddlePane()->Grid(), 1, 1, kMiddle));
    middleKey_ = Val(view->MiddlePane()->GetRows().Entry(1).key);
    ASSERT_NE(middleKey_, 0);
    view->MiddlePane()->Grid()->SetCurrentRow(1);
    view->MiddlePane()->Grid()->RunAction(CSpreadSheet::ActionActivateCell);
    Timed("4 materials", "open middle", [&] { Click(view->MiddlePane()->Button(CBugakeZaiChuubunruiPane::kOpenButton)); },
          [&] { return view->Level() == 3; });
    ASSERT_EQ(view->Level(), 3);
    auto* detail = view->findChild<CBugakeZaiShousaiPane*>();
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(detail->isVisible());

    // Two materials typed: name, spec, unit, list price, standard price, standard cost, factor.
    for (int i = 0; i < 2; ++i) {
        const Material& m = kMaterials[i];
        const int row = i + 1;
        ASSERT_NO_FATAL_FAILURE(TypeInCell("4 materials", detail->Grid(), 1, row, m.name));
        ASSERT_NO_FATAL_FAILURE(TypeInCell("4 materials", detail->Grid(), 2, row, m.spec));
        ASSERT_NO_FATAL_FAILURE(TypeInCell("4 materials", detail->Grid(), 3, row, m.unit));
        ASSERT_NO_FATAL_FAILURE(TypeInCell("4 materials", detail->Grid(), 4, row, QString::number(m.listYen)));
        ASSERT_NO_FATAL_FAILURE(TypeInCell("4 materials", detail->Grid(), 5, row, QString::number(m.priceYen)));
        ASSERT_NO_FATAL_FAILURE(TypeInCell("4 materials", detail->Grid(), 6, row, QString::number(m.costYen)));
        ASSERT_NO_FATAL_FAILURE(TypeInCell("4 materials", detail->Grid(), 13, row, FactorText(m.factorThousandths)));
    }

    // The third from a CSV file in CP932 with a heading line and a price with a grouping comma.
    const Material& c = kMaterials[2];
    const auto csv = Home() / ".." / "取込材料.csv";
    {
        std::ofstream out(csv, std::ios::binary);
        out << Sjis("品名,規格,単位,定価,標準単価,標準原価,標準歩掛") << "\r\n"
            << Sjis(c.name) << ',' << Sjis(c.spec) << ',' << Sjis(c.unit) << ",\""
            << Sjis(QLocale(QLocale::English).toString(qlonglong(c.listYen))) << "\"," << c.priceYen << ','
            << c.costYen << ',' << FactorText(c.factorThousandths).toStdString() << "\r\n";
    }
    dialogs.Answer([&](QDialog& d) {
        auto& wizard = static_cast<QWizard&>(d);
        SetText(d, CCsvFileSanshouPage::kCtlPath, QString::fromStdString(csv.string()));
        Click(wizard.button(QWizard::NextButton));
        ASSERT_EQ(wizard.currentId(), 1);
        auto* page = qobject_cast<CCsvFileTorikomi*>(wizard.currentPage());
        ASSERT_NE(page, nullptr);
        auto* list = Child<QListWidget>(page, CCsvFileTorikomi::kCtlList);
        ASSERT_EQ(list->count(), 7);
        // Target boxes: 品名, 規格, 単位, then the values in the record's order (定価 3,
        // 標準単価 4, 標準原価 8, 標準歩掛 12). A click on a box makes it current; a column
        // picked in the list goes to the current box.
        const int targetOfColumn[] = {0, 1, 2, 3, 4, 8, 12};
        for (int col = 0; col < 7; ++col) {
            ClickAt(page, page->TargetRect(targetOfColumn[col]).center());
            ASSERT_EQ(page->CurrentTarget(), targetOfColumn[col]);
            list->setCurrentRow(col);
        }
        Grab("4b-csv-columns", &d);
        Click(Child<QPushButton>(page, CCsvFileTorikomi::kCtlRun));
        Click(wizard.button(QWizard::FinishButton));
    });
    detail->Grid()->SetCurrentCol(1);
    detail->Grid()->SetCurrentRow(3);
    detail->Grid()->RunAction(CSpreadSheet::ActionActivateCell);
    Timed("4 materials", "CSV import (with the scripted wizard)", [&] { Click(detail->Button(521)); });
    ASSERT_TRUE(WaitUntil([&] { return detail->Grid()->GetCellValue(1, 3) == c.name; }, 5000))
        << "row 3 after the import: " << detail->Grid()->GetCellValue(1, 3).toStdString();
    // Back to the first column, so the grab shows names and prices.
    detail->Grid()->SetCurrentCol(1);
    detail->Grid()->SetCurrentRow(1);
    detail->Grid()->RunAction(CSpreadSheet::ActionActivateCell);
    detail->Grid()->View()->horizontalScrollBar()->setValue(0);
    Grab("4a-materials");
    ASSERT_NO_FATAL_FAILURE(CloseWorkArea());

    // In the own table: the categories and three materials with the figures typed.
    CZairyouDb db;
    ASSERT_EQ(db.Open(1, 0), 1);
    ZairyouDaibunruiRec major{};
    ASSERT_EQ(db.ReadMajor(major, majorKey_), 1);
    EXPECT_EQ(SjisFieldText(major.name), Sjis(kMajor));
    ZairyouChuubunruiRec middle{};
    ASSERT_EQ(db.ReadMiddle(middle, middleKey_), 1);
    EXPECT_EQ(SjisFieldText(middle.name), Sjis(kMiddle));
    EXPECT_EQ(Val(middle.parentKey), majorKey_);
    db.Close();
    const auto stored = MaterialsOf(middleKey_);
    ASSERT_EQ(stored.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const Material& m = kMaterials[i];
        SCOPED_TRACE("material " + std::to_string(i + 1));
        EXPECT_EQ(Val(stored[i].row), int(i + 1));
        EXPECT_EQ(SjisFieldText(stored[i].name), Sjis(m.name));
        EXPECT_EQ(SjisFieldText(stored[i].spec), Sjis(m.spec));
        EXPECT_EQ(SjisFieldText(stored[i].unit), Sjis(m.unit));
        EXPECT_EQ(Val(stored[i].listPrice), m.listYen * kScale);
        EXPECT_EQ(Val(stored[i].prices[0]), m.priceYen * kScale);
        EXPECT_EQ(Val(stored[i].costs[0]), m.costYen * kScale);
        EXPECT_EQ(Val(stored[i].labour[0]), std::int64_t(m.factorThousandths) * kScale / 1000);
    }
    ExpectNoMessages("material master");
}

// 5. A cabinet, a drawer and a job for the customer; the list shows it.
void FirstJourney::Step5_LedgerAndJob()
{
    ASSERT_NO_FATAL_FAILURE(OpenFromMainMenu(901, 1));
    auto* view = View<CSekisanKanriView>();
    ASSERT_NE(view, nullptr);
    CCabinetWnd* cabinet = view->Cabinet();
    ASSERT_NE(cabinet, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return cabinet->isVisible(); }));
    EXPECT_FALSE(cabinet->Model().HasCabinet());

    auto centre = [](const CabinetRect& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); };
    Timed("5 ledger", "plate click → name edit", [&] { ClickAt(cabinet, centre(cabinet->Geometry().plate)); },
          [&] { return cabinet->NameEdit() && cabinet->NameEdit()->isVisible(); });
    ASSERT_NE(cabinet->NameEdit(), nullptr);
    Commit(cabinet->NameEdit(), kCabinet, false);
    Timed("5 ledger", "cabinet name Return", [&] { QTest::keyClick(cabinet->NameEdit(), Qt::Key_Return); });
    ASSERT_TRUE(cabinet->Model().HasCabinet());

    dialogs.Answer([&](QDialog& d) {
        Click(Child<QRadioButton>(&d, 1114));  // a general drawer
        SetText(d, 1042, kDrawer);
        Grab("5a-new-drawer", &d);
        Press(d, 1);
    });
    Timed("5 ledger", "slot double-click → drawer", [&] { DoubleClickAt(cabinet, centre(cabinet->Geometry().SlotRect(1))); });
    ASSERT_TRUE(cabinet->Model().SlotHasDrawer(1));
    Grab("5b-cabinet");
    Timed("5 ledger", "open the drawer", [&] { DoubleClickAt(cabinet, centre(cabinet->Geometry().SlotRect(1))); },
          [&] { return view->Mode() == 2; });
    ASSERT_EQ(view->Mode(), 2);
    CSekisanIchiranWnd* list = view->List();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->HasRowAt(0));

    // The new job: number, name, the labour-rated method and the customer from the master.
    dialogs.Answer([&](QDialog& d) {
        SetText(d, 1135, kJobNumber);
        auto* name = d.findChild<QPlainTextEdit*>(QStringLiteral("1134"));
        ASSERT_NE(name, nullptr);
        name->setFocus();
        Commit(name, kJobName, false);
        Click(Child<QRadioButton>(&d, 1162));
        dialogs.Answer([&](QDialog& picker) {
            auto* p = qobject_cast<CTokuisakiSentakuDlg*>(&picker);
            ASSERT_NE(p, nullptr);
            ASSERT_EQ(p->List()->List().Taken(), 1);
            ClickAt(p->List(), p->List()->RowRect(0).center());
            Press(picker, 1);
        });
        Click(Child<QPushButton>(&d, 1082));
        EXPECT_EQ(Child<QLineEdit>(&d, 1100)->text(), kCustomerName);
        Grab("5c-new-job", &d);
        Press(d, 1);
    });
    Timed("5 ledger", "新規工事 → card shown", [&] { MenuCommand(32120); }, [&] { return list->HasRowAt(0); });
    ASSERT_TRUE(list->HasRowAt(0));
    const IchiranEntry shown = list->Entries()[0];
    EXPECT_EQ(SjisFieldText(shown.kenmei), Sjis(kJobName));
    EXPECT_EQ(SjisFieldText(shown.number), Sjis(kJobNumber));

    // Its dates: made on the first of this month, printed today (entered through 変更).
    const PackedDate today = TodayPackedDate();
    const PackedDate made{today.year, today.month, 1};
    dialogs.Answer([&](QDialog& d) {
        const struct {
            int id, value;
        } dates[] = {{1635, made.year}, {1636, made.month}, {1637, made.day},
                     {1657, today.year}, {1659, today.month}, {1661, today.day}};
        for (const auto& f : dates) SetText(d, f.id, QString::number(f.value));
        Press(d, 1);
    });
    const IchiranRect card = list->Layout().CardRect(0);
    ClickAt(list, QPoint((card.left + card.right) / 2, (card.top + card.bottom) / 2));
    ASSERT_EQ(list->Selected(), 0);
    Timed("5 ledger", "変更 (dates) → card", [&] { MenuCommand(32110); });
    Grab("5d-job-listed");

    // The ledger row and the job's header on disk, with the dates entered.
    CSekisanDaityouDb db;
    ASSERT_TRUE(db.Open(0));
    SekisanDaityouRec row;
    ASSERT_TRUE(db.ReadDaityou(row, Val(shown.key)));
    db.Close();
    EXPECT_EQ(SjisFieldText(row.kenmei1), Sjis(kJobName));
    EXPECT_EQ(Val(row.tokuisakiCode), customerCode_);
    auto same = [](PackedDate a, PackedDate b) { return a.year == b.year && a.month == b.month && a.day == b.day; };
    EXPECT_TRUE(same(Val(row.mitsumoriSakusei), made));
    KoujiJouhouRec header{};
    ASSERT_TRUE(CKoujiFile::ReadHeader(&header, SjisFieldText(row.fileName), kKoujiFolderMitsumori));
    EXPECT_EQ(SjisFieldText(header.koujiMei1), Sjis(kJobName));
    EXPECT_EQ(SjisFieldText(header.mitsumoriNo), Sjis(kJobNumber));
    EXPECT_EQ(Val(header.tokuisakiCode), customerCode_);
    EXPECT_TRUE(same(Val(header.mitsumoriSakusei), made));
    EXPECT_TRUE(same(Val(header.mitsumoriInsatsu), today));
    ExpectNoMessages("ledger");
}

// 5, end: the program ends and starts again; the ledger, the job and the masters are there.
void FirstJourney::Step5_SecondStartFindsEverything()
{
    ASSERT_NO_FATAL_FAILURE(CloseWorkArea());
    EndProgram();
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    EXPECT_EQ(SjisFieldText(TheJishaJouhou().Rec(0).jishaMei), Sjis(kCompany.name));

    ASSERT_NO_FATAL_FAILURE(OpenFromMainMenu(901, 1));
    auto* view = View<CSekisanKanriView>();
    ASSERT_NE(view, nullptr);
    CCabinetWnd* cabinet = view->Cabinet();
    ASSERT_TRUE(cabinet->Model().HasCabinet());
    EXPECT_EQ(SjisFieldText(cabinet->Model().Cabinet().name), Sjis(kCabinet));
    ASSERT_TRUE(cabinet->Model().SlotHasDrawer(1));
    EXPECT_EQ(SjisFieldText(cabinet->Model().Slot(1).name), Sjis(kDrawer));
    auto centre = [](const CabinetRect& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); };
    DoubleClickAt(cabinet, centre(cabinet->Geometry().SlotRect(1)));
    ASSERT_TRUE(WaitUntil([&] { return view->Mode() == 2; }));
    // The list fills once the drawer's window is up.
    ASSERT_TRUE(WaitUntil([&] { return view->List()->HasRowAt(0); }));
    EXPECT_EQ(SjisFieldText(view->List()->Entries()[0].kenmei), Sjis(kJobName));
    Grab("5e-after-restart");
    ASSERT_NO_FATAL_FAILURE(CloseWorkArea());

    ASSERT_NO_FATAL_FAILURE(OpenFromMainMenu(906, 8));
    auto* customers = View<CTokuisakiKanriView>();
    ASSERT_NE(customers, nullptr);
    EXPECT_EQ(customers->Pane()->GetTotalCount(), 1);
    ASSERT_NO_FATAL_FAILURE(CloseWorkArea());

    ASSERT_NO_FATAL_FAILURE(OpenFromMainMenu(903, 6));
    auto* materials = View<CBugakeZaiHoshuView>();
    ASSERT_NE(materials, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return materials->Level() == 1; }));
    EXPECT_EQ(materials->MajorPane()->TableKind(), 1);  // the table last chosen
    EXPECT_EQ(materials->MajorPane()->Grid()->GetCellValue(1, 1), kMajor);
    ASSERT_NO_FATAL_FAILURE(CloseWorkArea());
    EXPECT_EQ(MaterialsOf(middleKey_).size(), 3u);
    ExpectNoMessages("second start");
}

TEST_F(FirstJourney, FromAnEmptyDataFolderToAListedJob)
{
    {
        SCOPED_TRACE("1 start");
        ASSERT_NO_FATAL_FAILURE(Step1_StartOnAnEmptyDataFolder());
    }
    {
        SCOPED_TRACE("2 environment settings");
        ASSERT_NO_FATAL_FAILURE(Step2_EnvironmentSettings());
    }
    {
        SCOPED_TRACE("3 customer master");
        ASSERT_NO_FATAL_FAILURE(Step3_CustomerMaster());
    }
    {
        SCOPED_TRACE("4 labour-rated materials");
        ASSERT_NO_FATAL_FAILURE(Step4_LabourRatedMaterials());
    }
    {
        SCOPED_TRACE("5 ledger");
        ASSERT_NO_FATAL_FAILURE(Step5_LedgerAndJob());
        ASSERT_NO_FATAL_FAILURE(Step5_SecondStartFindsEverything());
    }
}

}  // namespace
