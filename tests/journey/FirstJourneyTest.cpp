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
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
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
#include "common/WorkAreaKinds.h"
#include "common/Keys.h"
#include "common/ui/PaneButton.h"
#include "common/ui/ShoriButton.h"
#include "common/ui/SpreadSheet.h"
#include "customers/TokuisakiDb.h"
#include "common/SekisanKekkaRec.h"
#include "common/SoukatuGyou.h"
#include "estimate/KoumokuPaneState.h"
#include "estimate/bugake/HiroiColumns.h"
#include "estimate/bugake/SekisanKekkaRow.h"
#include "estimate/sheet/ui/HiroidashiSheet.h"
#include "estimate/sheet/ui/SekisanSheet.h"
#include "estimate/keihi/ui/KeihiSheets.h"
#include "estimate/soukatu/SoukatuSekisan.h"
#include "estimate/soukatu/ui/KoujiSoukatuPane.h"
#include "estimate/soukatu/ui/SoukatuSekisanSheet.h"
#include "estimate/ui/KoujiKoumokuPane.h"
#include "estimate/ui/KoujiKouseiPane.h"
#include "estimate/ui/KoujiNaviWnd.h"
#include "estimate/ui/SekisanNyuuryokuView.h"
#include "materials/bugake/ui/ZairyouBrowseList.h"
#include "settings/ui/KeihiListWnd.h"
#include "settings/ui/KouchinSetteiDlg.h"
#include "customers/ui/TokuisakiIchiranPane.h"
#include "customers/ui/TokuisakiKanriView.h"
#include "customers/ui/TokuisakiListCtrl.h"
#include "customers/ui/TokuisakiSentakuDlg.h"
#include "ids/ShellIds.h"
#include "ledger/SekisanDaityouDb.h"
#include "ledger/ui/CabinetWnd.h"
#include "ledger/ui/SekisanIchiranWnd.h"
#include "ledger/ui/SekisanKanriView.h"
#include "ledger/ui/ShubetuCombo.h"
#include "ids/PrintingIds.h"
#include "estimate/face/EstimateIds.h"
#include "estimate/ui/SekisanInsatsuWnd.h"
#include "estimate/print/InsatsuWndModel.h"
#include "printing/ui/InsatsuPrinter.h"
#include "support/FormPdf.h"
#include "common/ui/SjisText.h"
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


// Two job items: the first with three take-off rows, a 雑材消耗品 row at a rate of the
// materials and labour at the rate typed in the labour dialog; the second with two rows.
struct TakeOff {
    int material;  // index into kMaterials
    int quantity;  // whole units
};
struct JobItem {
    QString name;
    std::vector<TakeOff> rows;
    int zatsuzaiPercent;  // 0: no expense row
};
const JobItem kItems[] = {
    {QStringLiteral("照明器具配線"), {{0, 120}, {1, 85}, {2, 30}}, 5},
    {QStringLiteral("コンセント設備"), {{1, 150}, {2, 12}}, 0},
};
constexpr std::int64_t kLabourRateYen = 18000;  // 見積工賃 per worker-day
const QString kLabourName = QStringLiteral("電工");
const QString kGenba = QStringLiteral("現場経費");
constexpr int kGenbaPercent = 8;                // the summary's site expense, of the items

// Half away from zero, for positive figures: n / d to a whole number.
std::int64_t RoundDiv(std::int64_t n, std::int64_t d) { return (2 * n + d) / (2 * d); }

// An item's figures in whole yen, by the rules of the result sheet: each material quantity ×
// price; the 雑材 row rate × the material total; labour = Σ quantity × factor × rate, to 100 yen
// (above half a step, half up); the item total raised to the next 1,000 yen, the rise going to
// the 雑材 row (an item without one keeps its total).
struct ItemFigures {
    std::int64_t materials = 0, zatsuzai = 0, labourThousandths = 0, labour = 0, total = 0;
};
ItemFigures FiguresOf(const JobItem& item)
{
    ItemFigures f;
    for (const TakeOff& t : item.rows) {
        f.materials += t.quantity * kMaterials[t.material].priceYen;
        f.labourThousandths += t.quantity * kMaterials[t.material].factorThousandths;
    }
    f.zatsuzai = RoundDiv(f.materials * item.zatsuzaiPercent, 100);
    const std::int64_t labour = RoundDiv(f.labourThousandths * kLabourRateYen, 1000);
    f.labour = labour > 50 ? (labour + 50) / 100 * 100 : labour;
    f.total = f.materials + f.zatsuzai + f.labour;
    if (item.zatsuzaiPercent != 0 && f.total > 1000 && f.total % 1000 != 0) {
        const std::int64_t rise = 1000 - f.total % 1000;
        f.zatsuzai += rise;
        f.total += rise;
    }
    return f;
}
// The summary: the items, the site expense on them (the expense rounding left off), 計, the
// tax on 計 cut to whole yen, 合計.
struct SummaryFigures {
    std::int64_t items = 0, genba = 0, kei = 0, tax = 0, total = 0;
};
SummaryFigures Summary()
{
    SummaryFigures s;
    for (const JobItem& item : kItems) s.items += FiguresOf(item).total;
    s.genba = RoundDiv(s.items * kGenbaPercent, 100);
    s.kei = s.items + s.genba;
    s.tax = s.kei * kTaxPercent / 100;
    s.total = s.kei + s.tax;
    return s;
}
QString Grouped(std::int64_t yen) { return QLocale(QLocale::English).toString(qlonglong(yen)); }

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

// The printed quotation or invoice: paper, pages, fonts, and the texts and the total.
void CheckPrintedDocument(const QString& file, int pages, const char* paper)
{
    const JourneyTest::PdfFacts pdf = JourneyTest::ReadPdf(file);
    EXPECT_EQ(pdf.pages, pages) << pdf.info.toStdString();
    EXPECT_TRUE(pdf.info.contains(QString::fromUtf8(paper))) << pdf.info.toStdString();
    ASSERT_NO_FATAL_FAILURE(JourneyTest::ExpectJapaneseFontsEmbedded(pdf));
    for (const QString& text : {kCustomerName, kJobName, kItems[0].name, kItems[1].name})
        EXPECT_TRUE(pdf.text.contains(text)) << text.toStdString() << " not in:\n" << pdf.text.toStdString();
    EXPECT_TRUE(pdf.text.contains(Grouped(Summary().total))) << "total " << Grouped(Summary().total).toStdString();
}

class FirstJourney : public JourneyTest {
protected:
    void Step1_StartOnAnEmptyDataFolder();
    void Step2_EnvironmentSettings();
    void Step3_CustomerMaster();
    void Step4_LabourRatedMaterials();
    void Step5_LedgerAndJob();
    void Step5_SecondStartFindsEverything();
    void Step6_EstimateInput();
    void Step7_SaveCloseReopen();

    void Step8_PrintQuotation();
    void Step9_PostToInvoice();
    void Step10_RestartFindsEverything();
    // The summary's rows as the test reads them: item amounts by name, the expense, the tax and
    // the grand total (見積 of the labour-rated pair).
    void CheckSummary(CKoujiSoukatuPane* pane);
    void CheckItem(CKoujiKoumokuPane* pane, const JobItem& item);

    std::int64_t majorKey_ = 0, middleKey_ = 0;
    int customerCode_ = 0;
};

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
    // The pane button issues its command a moment after the release: wait for the imported row.
    Timed("4 materials", "CSV import (with the scripted wizard)", [&] { Click(detail->Button(521)); },
          [&] { return detail->Grid()->GetCellValue(1, 3) == c.name; });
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

void FirstJourney::CheckSummary(CKoujiSoukatuPane* pane)
{
    const SummaryFigures want = Summary();
    const SummaryRows got = ReadSummary(pane);
    ASSERT_EQ(got.items.size(), std::size(kItems));
    for (std::size_t i = 0; i < std::size(kItems); ++i) {
        // The caption is the item's number and name.
        EXPECT_NE(got.items[i].first.find(Sjis(kItems[i].name)), std::string::npos) << i;
        EXPECT_EQ(got.items[i].second, FiguresOf(kItems[i]).total) << SjisToQString(got.items[i].first).toStdString();
    }
    EXPECT_EQ(got.genba, want.genba);
    EXPECT_EQ(got.tax, want.tax);
    EXPECT_EQ(got.total, want.total);
}

void FirstJourney::CheckItem(CKoujiKoumokuPane* pane, const JobItem& item)
{
    SCOPED_TRACE(item.name.toStdString());
    const ItemFigures want = FiguresOf(item);
    const CSekisanTable& kekka = pane->BugakeKekka()->Table();
    std::int64_t materials = 0, zatsuzai = -1, labour = -1, hours = -1;
    int materialRows = 0;
    for (int r = 1; r <= kSekisanKekkaRows; ++r) {
        const SekisanKekkaRec& row = kekka.Row(r);
        const std::int64_t yen = Val(row.uriKingaku) / kScale;
        if (row.kind == kKekkaZairyou) {
            const TakeOff& t = item.rows[static_cast<std::size_t>(materialRows++)];
            EXPECT_EQ(SjisFieldText(row.kikaku), Sjis(kMaterials[t.material].spec));
            EXPECT_EQ(Val(row.suuryou), t.quantity * kScale);
            EXPECT_EQ(yen, t.quantity * kMaterials[t.material].priceYen);
            materials += yen;
        } else if (row.kind == kKekkaZaiKeihi) {
            zatsuzai = yen;
        } else if (row.kind == kKekkaRoumu) {
            EXPECT_EQ(SjisFieldText(row.name), Sjis(kLabourName));
            labour = yen;
            hours = KekkaInt64(row, kKekkaRoumuKousuu);
        }
    }
    EXPECT_EQ(materialRows, int(item.rows.size()));
    EXPECT_EQ(materials, want.materials);
    EXPECT_EQ(zatsuzai, item.zatsuzaiPercent ? want.zatsuzai : -1);
    EXPECT_EQ(hours, want.labourThousandths * kScale / 1000);
    EXPECT_EQ(labour, want.labour);
    std::int64_t total = -1;  // the sheet's 合計 row
    for (int r = 1; r <= kSekisanKekkaRows; ++r)
        if (kekka.Row(r).kind == kKekkaGoukei && KekkaInt32(kekka.Row(r), kKekkaGoukeiType) == kKekkaGoukeiGoukei)
            total = Val(kekka.Row(r).uriKingaku) / kScale;
    EXPECT_EQ(total, want.total);
    EXPECT_EQ(pane->TotalText(0), Grouped(want.total));
}

// 6. The job in the estimate input: two items typed into the composition, their take-offs,
// the expense and labour, and the summary with its site expense and the tax.
void FirstJourney::Step6_EstimateInput()
{
    using namespace KoumokuCmd;
    CSekisanNyuuryokuView* view = OpenJobFromLedger("6 estimate");
    ASSERT_NE(view, nullptr);
    auto* kousei = dynamic_cast<CKoujiKouseiPane*>(view->Kousei());
    ASSERT_NE(kousei, nullptr);
    Grab("6a-composition-empty");

    for (int i = 0; i < int(std::size(kItems)); ++i)
        ASSERT_NO_FATAL_FAILURE(TypeInCell("6 estimate", kousei->Grid(), 2, i + 1, kItems[i].name));
    for (int i = 0; i < int(std::size(kItems)); ++i)
        ASSERT_EQ(Val(kousei->Model().Row(i + 1).kind), kKoujiKouseiKoumoku) << i;

    for (int i = 0; i < int(std::size(kItems)); ++i) {
        const JobItem& item = kItems[i];
        SCOPED_TRACE(item.name.toStdString());
        CKoujiKoumokuPane* pane = OpenItem("6 estimate", i + 1);
        ASSERT_NE(pane, nullptr);
        ASSERT_NE(pane->BugakeKekka(), nullptr);

        // The labour rate of the item through the navigator's 工賃設定.
        CKoujiNaviWnd* navi = view->Navi();
        ASSERT_TRUE(navi->KouchinButton()->isVisible());
        dialogs.Answer([&](QDialog& d) {
            auto* dlg = qobject_cast<CKouchinSetteiDlg*>(&d);
            ASSERT_NE(dlg, nullptr);
            CSpreadSheet* g = dlg->RowsGrid();
            g->SetCurrentCol(1);
            g->SetCurrentRow(1);
            g->RunAction(CSpreadSheet::ActionActivateCell);
            g->SetEditMode(true);
            ASSERT_TRUE(g->GetEditMode());
            auto* edit = qobject_cast<QLineEdit*>(g->EditorWidget());
            ASSERT_NE(edit, nullptr);
            edit->selectAll();
            QTest::keyClicks(edit, QString::number(kLabourRateYen));
            QTest::keyClick(edit, Qt::Key_Return);
            // Its 集計名称 names the labour row of the result sheet.
            g->SetCurrentCol(3);
            g->SetCurrentRow(1);
            g->RunAction(CSpreadSheet::ActionActivateCell);
            g->SetEditMode(true);
            ASSERT_TRUE(g->GetEditMode());
            Commit(g->EditorWidget(), kLabourName);
            if (i == 0) Grab("6b-labour-rate", &d);
            Press(d, 1);
        });
        auto rateTaken = [&] {
            KouchinSetteiRec b{};
            std::memcpy(&b, navi->RoumuBlock(), sizeof b);
            return Val(b.ginouQuoted) == kLabourRateYen * kScale;
        };
        Timed("6 estimate", "工賃設定 (scripted dialog)", [&] { Click(navi->KouchinButton()); }, rateTaken);
        ASSERT_TRUE(rateTaken());

        // The take-off sheet on the own table: each material from the lists, its quantity typed.
        Timed("6 estimate", "材料 → take-off", [&] { Click(pane->Button(kZairyou)); }, [&] { return pane->State() == KoumokuState::kBugakeHiroi; });
        ASSERT_EQ(pane->State(), KoumokuState::kBugakeHiroi);
        CHiroidashiSheet& hiroi = *pane->BugakeHiroi();
        QComboBox* tables = hiroi.TableCombo();
        const int own = tables->findData(1);
        ASSERT_GE(own, 0);
        if (tables->currentIndex() != own) {
            tables->setCurrentIndex(own);
            emit tables->activated(own);
        }
        ASSERT_EQ(hiroi.TableKind(), 1);
        auto clickList = [&](int id, int index) {
            CZairyouBrowseList* list = hiroi.List(id);
            const QRect r = list->ListRect();
            ClickAt(list, QPoint(r.left() + 20, r.top() + index * list->RowHeight() + list->RowHeight() / 2));
        };
        clickList(CHiroidashiSheet::kDaiListId, 0);
        clickList(CHiroidashiSheet::kChuuListId, 0);
        const int quantityCol = hiroi.ColumnOfKind(HiroiCol::kHyoujunSuuryou);  // 標準数量, priced by 標準歩掛
        for (std::size_t k = 0; k < item.rows.size(); ++k) {
            const TakeOff& t = item.rows[k];
            const int row = int(k) + 1;
            Timed("6 estimate", "material click", [&] { clickList(CHiroidashiSheet::kZaiListId, t.material); },
                  [&] { return Val(hiroi.Table().Row(row).kind) == kHiroiZairyou; });
            ASSERT_EQ(Val(hiroi.Table().Row(row).kind), kHiroiZairyou) << "row " << row;
            EXPECT_EQ(SjisFieldText(hiroi.Table().Row(row).kikaku), Sjis(kMaterials[t.material].spec));
            ASSERT_NO_FATAL_FAILURE(TypeInCell("6 estimate", hiroi.Grid(), quantityCol, row, QString::number(t.quantity)));
        }
        if (i == 0) Grab("6c-take-off");

        // The 雑材消耗品 row from the expense list, its rate typed.
        if (item.zatsuzaiPercent != 0) {
            Timed("6 estimate", "経費 → expenses", [&] { Click(pane->Button(kKeihi)); }, [&] { return pane->State() == KoumokuState::kBugakeKeihi; });
            ASSERT_EQ(pane->State(), KoumokuState::kBugakeKeihi);
            CKeihiHiroiSheet& keihi = *pane->KeihiSheet(KoumokuState::kBugakeKeihi);
            ASSERT_NO_FATAL_FAILURE(ClickExpense("6 estimate", keihi.List(0), QStringLiteral("雑材消耗品")));
            ASSERT_NO_FATAL_FAILURE(TypeInCell("6 estimate", keihi.Grid(), 4, 1, QString::number(item.zatsuzaiPercent)));
            if (i == 0) Grab("6d-expense");
            Timed("6 estimate", "経費 → result", [&] { Click(pane->Button(kKeihi)); }, [&] { return pane->State() == KoumokuState::kBugakeSekisan; });
        } else {
            Timed("6 estimate", "材料 → result", [&] { Click(pane->Button(kZairyou)); }, [&] { return pane->State() == KoumokuState::kBugakeSekisan; });
        }
        ASSERT_EQ(pane->State(), KoumokuState::kBugakeSekisan);
        pane->BugakeKekka()->FlushRefresh();
        ASSERT_NO_FATAL_FAILURE(CheckItem(pane, item));
        if (i == 0) Grab("6e-result");
        Timed("6 estimate", "戻る → composition", [&] { Click(pane->Button(kModoru)); }, [&] { return view->Mode() == 1; });
        ASSERT_EQ(view->Mode(), 1);
        EXPECT_EQ(Val(kousei->Model().Row(i + 1).bugakeMitsumori), FiguresOf(item).total * kScale);
    }

    // The summary: 積算 takes the items; the site expense from its expense list, its rate typed.
    Timed("6 estimate", "総括", [&] { Click(kousei->Button(CKoujiKouseiPane::kSoukatu)); }, [&] { return view->Mode() == 3; });
    ASSERT_EQ(view->Mode(), 3);
    auto* soukatu = dynamic_cast<CKoujiSoukatuPane*>(view->Soukatu());
    ASSERT_NE(soukatu, nullptr);
    Timed("6 estimate", "積算 (summary)", [&] { Click(soukatu->Button(CSoukatuSekisanSheet::kSekisan)); },
          [&] { return ReadSummary(soukatu).items.size() == std::size(kItems); });
    Timed("6 estimate", "経費入力開始", [&] { Click(soukatu->Button(CKoujiSoukatuPane::kKeihiToggle)); },
          [&] { return soukatu->KeihiSheet()->Widget()->isVisible(); });
    auto* keihi = dynamic_cast<CKeihiHiroiSheet*>(soukatu->KeihiSheet());
    ASSERT_NE(keihi, nullptr);
    ASSERT_NO_FATAL_FAILURE(ClickExpense("6 estimate", keihi->List(0), kGenba));
    ASSERT_NO_FATAL_FAILURE(TypeInCell("6 estimate", keihi->Grid(), 4, 1, QString::number(kGenbaPercent)));
    Grab("6f-summary-expense");
    Timed("6 estimate", "経費入力終了", [&] { Click(soukatu->Button(CKoujiSoukatuPane::kKeihiToggle)); },
          [&] { return !soukatu->KeihiSheet()->Widget()->isVisible(); });
    Timed("6 estimate", "積算 (summary)", [&] { Click(soukatu->Button(CSoukatuSekisanSheet::kSekisan)); },
          [&] { return ReadSummary(soukatu).genba == Summary().genba; });
    ASSERT_NO_FATAL_FAILURE(CheckSummary(soukatu));
    EXPECT_EQ(soukatu->TotalText(0), Grouped(Summary().total));
    Grab("6g-summary");
    ExpectNoMessages("estimate input");
}

// 7. Saved and closed with the work area, opened again: every text and figure as it was.
void FirstJourney::Step7_SaveCloseReopen()
{
    using namespace KoumokuCmd;
    // The estimate input saves as it closes and hands back to the ledger it came from.
    Timed("7 reopen", "積算入力の終了", [&] { MenuCommand(EstimateIds::kCmdEndWork); },
          [&] { return app->OpenKind() != kWorkAreaSekisanNyuuryoku; });
    if (app->OpenKind() != 0) {
        ASSERT_NO_FATAL_FAILURE(CloseWorkArea());
    }
    CSekisanNyuuryokuView* view = OpenJobFromLedger("7 reopen");
    ASSERT_NE(view, nullptr);
    auto* kousei = dynamic_cast<CKoujiKouseiPane*>(view->Kousei());
    for (int i = 0; i < int(std::size(kItems)); ++i) {
        EXPECT_EQ(kousei->Grid()->GetCellValue(2, i + 1), kItems[i].name);
        EXPECT_EQ(Val(kousei->Model().Row(i + 1).bugakeMitsumori), FiguresOf(kItems[i]).total * kScale);
    }
    for (int i = 0; i < int(std::size(kItems)); ++i) {
        CKoujiKoumokuPane* pane = OpenItem("7 reopen", i + 1);
        ASSERT_NE(pane, nullptr);
        ASSERT_NO_FATAL_FAILURE(CheckItem(pane, kItems[i]));
        Click(pane->Button(kModoru));
        ASSERT_TRUE(WaitUntil([&] { return view->Mode() == 1; }));
    }
    Click(kousei->Button(CKoujiKouseiPane::kSoukatu));
    ASSERT_TRUE(WaitUntil([&] { return view->Mode() == 3; }));
    auto* soukatu = dynamic_cast<CKoujiSoukatuPane*>(view->Soukatu());
    ASSERT_NO_FATAL_FAILURE(CheckSummary(soukatu));
    Grab("7-reopened-summary");
    ExpectNoMessages("reopen");

    // The keys a user presses anywhere, on an empty row of the summary and on its first row: the
    // program goes on, the summary as it was.
    CSpreadSheet* grid = soukatu->Sheet()->Grid();
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {{Qt::Key_C, Qt::ControlModifier},
                                                             {Qt::Key_Escape, Qt::NoModifier},
                                                             {Qt::Key_F5, Qt::NoModifier},
                                                             {Qt::Key_Delete, Qt::NoModifier},
                                                             {Qt::Key_V, Qt::ControlModifier}};
    for (int row : {40, 1}) {
        for (const auto& [key, mods] : keys) {
            if (row == 1 && (key == Qt::Key_Delete || key == Qt::Key_V)) continue;  // they would change it
            grid->SetCurrentCol(1);
            grid->SetCurrentRow(row);
            grid->RunAction(CSpreadSheet::ActionActivateCell);
            grid->View()->setFocus();
            QTest::keyClick(grid->View(), key, mods);
            if (QWidget* editor = grid->EditorWidget()) QTest::keyClick(editor, Qt::Key_Escape);
            ASSERT_EQ(view->Mode(), 3);
        }
    }
    messages.Clear();
    ASSERT_NO_FATAL_FAILURE(CheckSummary(soukatu));
}

// 8. The quotation with its cover sheet, through the preview, to PDF.
void FirstJourney::Step8_PrintQuotation()
{
    const QString pdf = PrintThroughPreview("8 quotation", "見積書.pdf", 0);
    ASSERT_FALSE(pdf.isEmpty());
    // The cover sheet, the summary statement and one statement page for each item.
    EXPECT_EQ(printedPages_, 2 + int(std::size(kItems)));
    ASSERT_NO_FATAL_FAILURE(CheckPrintedDocument(pdf, 2 + int(std::size(kItems)), "(A4)"));
    ExpectNoMessages("quotation");
}

// 9. Posting to the invoice side: the invoice list shows the job with the same total; the
// invoice printed to PDF.
void FirstJourney::Step9_PostToInvoice()
{
    ASSERT_NO_FATAL_FAILURE(LeaveEstimateInput("9 invoice"));
    if (app->OpenKind() == 0) {
        ASSERT_NO_FATAL_FAILURE(OpenFromMainMenu(901, 1));
    }
    auto* ledger = View<CSekisanKanriView>();
    ASSERT_NE(ledger, nullptr);
    if (ledger->Mode() != 2) {
        CCabinetWnd* cabinet = ledger->Cabinet();
        const CabinetRect slot = cabinet->Geometry().SlotRect(1);
        DoubleClickAt(cabinet, QPoint((slot.left + slot.right) / 2, (slot.top + slot.bottom) / 2));
        ASSERT_TRUE(WaitUntil([&] { return ledger->Mode() == 2; }));
    }
    CSekisanIchiranWnd* list = ledger->List();
    // The list fills again once the ledger is back in front.
    ASSERT_TRUE(WaitUntil([&] { return list->HasRowAt(0); }));
    // The quotation's card carries the printed total.
    EXPECT_EQ(Val(list->Entries()[0].amount), Summary().total * kScale);
    const IchiranRect card = list->Layout().CardRect(0);
    const QPoint at((card.left + card.right) / 2, (card.top + card.bottom) / 2);
    ClickAt(list, at);
    Timed("9 invoice", "見積から請求に転記", [&] { MenuCommand(32633); });  // 見積から請求に転記
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, kJobName.toStdString() + " を\n見積から請求へ転記しました。");
    messages.Clear();

    // The invoice list has the job; opened, its summary is the quotation's.
    ASSERT_NO_FATAL_FAILURE(ShowSide(list, 1));
    EXPECT_EQ(SjisFieldText(list->Entries()[0].kenmei), Sjis(kJobName));
    Grab("9a-invoice-list");
    ClickAt(list, at);
    Timed("9 invoice", "card double-click → invoice input", [&] { DoubleClickAt(list, at); },
          [&] { return app->OpenKind() == kWorkAreaSekisanNyuuryoku && View<CSekisanNyuuryokuView>() &&
                       View<CSekisanNyuuryokuView>()->Mode() == 1; });
    CSekisanNyuuryokuView* view = View<CSekisanNyuuryokuView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Val(view->Job().Header().side), 1);
    // The composition's menu has no 印刷: the user prints from the summary.
    auto* kousei = dynamic_cast<CKoujiKouseiPane*>(view->Kousei());
    Timed("9 invoice", "総括", [&] { Click(kousei->Button(CKoujiKouseiPane::kSoukatu)); }, [&] { return view->Mode() == 3; });
    ASSERT_EQ(view->Mode(), 3);
    ASSERT_NO_FATAL_FAILURE(CheckSummary(dynamic_cast<CKoujiSoukatuPane*>(view->Soukatu())));
    const QString pdf = PrintThroughPreview("9 invoice", "請求書.pdf", 0);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(printedPages_, 2 + int(std::size(kItems)));
    ASSERT_NO_FATAL_FAILURE(CheckPrintedDocument(pdf, 2 + int(std::size(kItems)), "(A4)"));

    // Printed, the invoice's card carries the same total.
    ASSERT_NO_FATAL_FAILURE(LeaveEstimateInput("9 invoice"));
    ASSERT_EQ(app->OpenKind(), 1);
    ledger = View<CSekisanKanriView>();  // the ledger's work area is made anew
    ASSERT_NE(ledger, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return ledger->Mode() == 2 && ledger->List()->HasRowAt(0); }));
    EXPECT_EQ(ledger->List()->Kind(), 1);
    EXPECT_EQ(Val(ledger->List()->Entries()[0].amount), Summary().total * kScale);
    Grab("9d-invoice-listed");
    ExpectNoMessages("invoice");
}

// 10. Back to the main menu, the program ended and started again: the ledger with the job on
// both sides, the job's items and totals, the masters.
void FirstJourney::Step10_RestartFindsEverything()
{
    if (app->OpenKind() != 0) {
        ASSERT_NO_FATAL_FAILURE(CloseWorkArea());
    }
    Timed("10 restart", "ミトセの終了", [&] { EndProgram(); });
    ASSERT_EQ(app, nullptr);
    ASSERT_NO_FATAL_FAILURE(StartProgram());

    // The ledger: the job on both sides with the same total; opened from the invoice list,
    // its items and summary as they were.
    CSekisanNyuuryokuView* view = OpenJobFromLedger("10 restart", 1);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Val(view->Job().Header().side), 1);
    auto* kousei = dynamic_cast<CKoujiKouseiPane*>(view->Kousei());
    for (int i = 0; i < int(std::size(kItems)); ++i) {
        EXPECT_EQ(kousei->Grid()->GetCellValue(2, i + 1), kItems[i].name);
        EXPECT_EQ(Val(kousei->Model().Row(i + 1).bugakeMitsumori), FiguresOf(kItems[i]).total * kScale);
    }
    Click(kousei->Button(CKoujiKouseiPane::kSoukatu));
    ASSERT_TRUE(WaitUntil([&] { return view->Mode() == 3; }));
    ASSERT_NO_FATAL_FAILURE(CheckSummary(dynamic_cast<CKoujiSoukatuPane*>(view->Soukatu())));
    ASSERT_NO_FATAL_FAILURE(LeaveEstimateInput("10 restart"));
    auto* ledger = View<CSekisanKanriView>();
    ASSERT_NE(ledger, nullptr);
    for (int side : {1, 0}) {
        ASSERT_NO_FATAL_FAILURE(ShowSide(ledger->List(), side));
        EXPECT_EQ(SjisFieldText(ledger->List()->Entries()[0].kenmei), Sjis(kJobName)) << side;
        EXPECT_EQ(Val(ledger->List()->Entries()[0].amount), Summary().total * kScale) << side;
    }
    ASSERT_NO_FATAL_FAILURE(CloseWorkArea());
    Grab("10-after-restart");

    ASSERT_NO_FATAL_FAILURE(OpenFromMainMenu(906, 8));
    auto* customers = View<CTokuisakiKanriView>();
    ASSERT_NE(customers, nullptr);
    EXPECT_EQ(customers->Pane()->GetTotalCount(), 1);
    ASSERT_NO_FATAL_FAILURE(CloseWorkArea());
    EXPECT_EQ(MaterialsOf(middleKey_).size(), 3u);
    EXPECT_EQ(SjisFieldText(TheJishaJouhou().Rec(0).jishaMei), Sjis(kCompany.name));
    ExpectNoMessages("restart");
}

TEST_F(FirstJourney, FromAnEmptyDataFolderToAPrintedQuotationAndInvoice)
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
    {
        SCOPED_TRACE("6 estimate input");
        ASSERT_NO_FATAL_FAILURE(Step6_EstimateInput());
    }
    {
        SCOPED_TRACE("7 save, close, reopen");
        ASSERT_NO_FATAL_FAILURE(Step7_SaveCloseReopen());
    }
    {
        SCOPED_TRACE("8 quotation to PDF");
        ASSERT_NO_FATAL_FAILURE(Step8_PrintQuotation());
    }
    {
        SCOPED_TRACE("9 posting and the invoice");
        ASSERT_NO_FATAL_FAILURE(Step9_PostToInvoice());
    }
    {
        SCOPED_TRACE("10 end and start again");
        ASSERT_NO_FATAL_FAILURE(Step10_RestartFindsEverything());
    }
}

}  // namespace
