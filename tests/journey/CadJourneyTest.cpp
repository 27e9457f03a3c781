// The CAD road end to end on a fresh data folder, through the program's windows: a labour-rated
// material, a unit and a composite made in their masters; the stand-in CAD chosen as the CAD
// folder in the initial settings; the CAD symbols mapped to those materials in the CAD-material
// mapping window; then a job of each method whose take-off or pick-up sheet runs the CAD on a new
// drawing, shows its lists in dialog 380 and takes them over. The quantities and amounts checked
// are worked out here from the lists the test gave the stand-in.
#include <QComboBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include "JourneyFixture.h"
#include "cad/ui/CadGroupDlg.h"
#include "cad/ui/CadKankyouPane.h"
#include "cad/ui/CadShuukeiDlg.h"
#include "cad/ui/CadZairyouTaiouWnd.h"
#include "cad/ui/CadZumenDlg.h"
#include "cad/ZumenFile.h"
#include "cad/ui/ShinkiZumenDlg.h"
#include "common/SekisanKekkaRec.h"
#include "common/TantaiKekkaRec.h"
#include "common/WorkAreaKinds.h"
#include "common/ui/PaneButton.h"
#include "common/ui/ShoriButton.h"
#include "common/ui/SpreadSheet.h"
#include "estimate/KoumokuPaneState.h"
#include "estimate/bugake/SekisanKekkaRow.h"
#include "estimate/fukugou/ui/FukugouHiroidashiSheet.h"
#include "estimate/fukugou/ui/FukugouSekisanSheet.h"
#include "estimate/sheet/ui/HiroidashiSheet.h"
#include "estimate/sheet/ui/SekisanSheet.h"
#include "estimate/tantai/ui/TantaiHiroidashiSheet.h"
#include "estimate/tantai/ui/TantaiPalettes.h"
#include "estimate/tantai/ui/TantaiSekisanSheet.h"
#include "estimate/ui/KoujiKoumokuPane.h"
#include "estimate/ui/KoujiKouseiPane.h"
#include "estimate/ui/KoujiNaviWnd.h"
#include "estimate/ui/SekisanNyuuryokuView.h"
#include "ids/ShellIds.h"
#include "materials/bugake/ui/ZairyouBrowseList.h"
#include "materials/composite/ui/FukugouBrowseList.h"
#include "materials/composite/ui/FukugouKouseiEditor.h"
#include "materials/composite/ui/FukugouSetteiList.h"
#include "materials/composite/ui/FukugouZaiChuubunruiPane.h"
#include "materials/composite/ui/FukugouZaiDaibunruiPane.h"
#include "materials/composite/ui/FukugouZaiHoshuView.h"
#include "materials/composite/ui/FukugouZaiKouseiPane.h"
#include "materials/composite/ui/FukugouZaiShousaiPane.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "settings/ui/KankyouSetteiView.h"
#include "settings/ui/ShokiSetteiWnd.h"
#include "shell/ui/MainFrame.h"
#include "support/PackedValue.h"
#include "common/Folders.h"

namespace {

constexpr std::int64_t kScale = 10'000;

const std::vector<JourneyTest::TypedMaterial> kMaterials = {
    {QStringLiteral("ＬＥＤダウンライト"), QStringLiteral("φ100"), QStringLiteral("台"), 12000, 8000, 5600, 250},
    {QStringLiteral("ＶＶＦケーブル"), QStringLiteral("1.6mm-2C"), QStringLiteral("m"), 220, 110, 88, 30},
};
// The unit: taken from the downlight, its standard price typed.
const std::vector<JourneyTest::TypedUnit> kUnits = {{QStringLiteral("ダウンライト"), 0, 6800, 9800, {}}};
// The composite: one typed row of its composition and the 計 row under it.
const QString kComposite = QStringLiteral("ダウンライト取付");
const QString kCompositeRow = QStringLiteral("器具取付費");
constexpr std::int64_t kCompositeRowYen = 2500;
constexpr int kCompositeRowQuantity = 2;
constexpr std::int64_t kCompositePriceYen = kCompositeRowYen * kCompositeRowQuantity;

// What the stand-in CAD counts on the drawing: code, name, 規格, quantity text, unit, and what
// the mapping window maps the symbol to (-1: not mapped).
struct CadItem {
    const char* code;
    QString name, spec;
    const char* quantity;
    QString unit;
    int material, unit_, composite;
};
const CadItem kItems[] = {
    {"1001", QStringLiteral("ダウンライト"), QStringLiteral("φ100"), "12", QStringLiteral("台"), 0, 0, 0},
    {"1002", QStringLiteral("ケーブル"), QStringLiteral("VVF1.6-2C"), "38.46", QStringLiteral("m"), 1, -1, -1},
    {"2001", QStringLiteral("配管"), QStringLiteral("VP 20A"), "24.5", QStringLiteral("m"), -1, -1, -1},
};
constexpr int kMappedRows = 2;  // the first two symbols are typed into the mapping window
const QString kDrawingTitle = QStringLiteral("一階照明平面図");

// A list quantity as the take-off keeps it: 0.09 added, then cut to tenths (x 10,000).
std::int64_t TakenQuantity(const char* text)
{
    const QString t = QString::fromLatin1(text);
    const int dot = t.indexOf(QChar('.'));
    const QString whole = dot < 0 ? t : t.left(dot);
    const QString frac = dot < 0 ? QString() : (t.mid(dot + 1) + QStringLiteral("0000")).left(4);
    const std::int64_t tenThousandths = whole.toLongLong() * kScale + frac.toLongLong();
    return (tenThousandths + 900) / 1000 * 1000;
}
// Quantity x a yen price, rounded half up to the yen.
std::int64_t Amount(std::int64_t quantity, std::int64_t yen) { return (quantity * yen + kScale / 2) / kScale; }

template <std::size_t N>
QString FieldText(const char (&field)[N])
{
    return QString::fromStdString(Cp932ToUtf8(SjisFieldText(field)));
}

// A click on entry `index` of a self-drawn list, counted from its first visible entry.
template <class List>
void ClickEntry(List* list, int index)
{
    ASSERT_NE(list, nullptr);
    const QRect r = list->ListRect();
    JourneyTest::ClickAt(list, QPoint(r.left() + 20, r.top() + index * list->RowHeight() + list->RowHeight() / 2));
}

class CadJourney : public JourneyTest {
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        // The office's CAD folder: the stand-in CAD and the lists it will count on the drawing.
        cadFolder_ = Home().parent_path() / "CAD";
        for (const char* sub : {"DENKID", "KIKAID", "SETTEI"}) std::filesystem::create_directories(cadFolder_ / sub);
        const auto built = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "cad" / "main";
        std::filesystem::create_symlink(built, cadFolder_ / "main");
        std::string lists = "[DENKID/hiroisyuukei.CSV]\n";
        for (const CadItem& i : kItems) {
            // The piping is counted on the mechanical list, the rest on the electrical one.
            if (std::string(i.code) == "2001") lists += "[KIKAID/SYUUKEI1.CSV]\n";
            lists += QStringLiteral("\"%1\",\"%2\",\"%3\",%4,\"%5\"\n")
                         .arg(QString::fromLatin1(i.code), i.name, i.spec, QString::fromLatin1(i.quantity), i.unit)
                         .toStdString();
        }
        ASSERT_TRUE(WriteFileAtomic(cadFolder_ / "cadlists.txt", lists));
    }

    // A figure of a unit selector clicked: the group, then the symbol.
    void PickUnit(CKoujiBunyaSlctWnd* panel, int group, int symbol)
    {
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return panel->isVisible(); }));
        CFigurePalette* groups = panel->Groups();
        ClickAt(groups, QPoint(groups->Geometry().FigureLeft(group) + 20, groups->Geometry().FigureTop(group, groups->TopRow()) + 20));
        ASSERT_EQ(panel->Mode(), 1);
        CFigurePalette* symbols = panel->Symbols();
        ClickAt(symbols, QPoint(symbols->Geometry().FigureLeft(symbol) + 20, symbols->Geometry().FigureTop(symbol, symbols->TopRow()) + 20));
    }
    // The user scrolls the grid sideways until the cell is in view and clicks it.
    void ScrollAndClick(CSpreadSheet* grid, int col, int row)
    {
        QScrollBar* bar = grid->View()->horizontalScrollBar();
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        while (!grid->IsCellVisible(col, row, 0) && bar->value() < bar->maximum()) bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCoreApplication::processEvents();
        ASSERT_TRUE(grid->IsCellVisible(col, row)) << "cell " << col << "," << row;
        ClickCell(grid, col, row);
    }
    // Back to the main menu once the CAD was found: the title names it.
    void CloseToMainMenuWithCad()
    {
        Timed("close", "環境設定", [&] { MenuCommand(ShellIds::kCmdCloseWorkArea); }, [&] { return app->OpenKind() == 0; });
        ASSERT_EQ(app->OpenKind(), 0);
        EXPECT_EQ(app->MainFrame()->windowTitle(), QStringLiteral("ミトセ with ＣＡＤ - メインメニュー"));
    }
    void BuildCompositeMaster();
    void ChooseCadFolder();
    void MapCadSymbols();
    // A job of the method (0 labour-rated, 1 unit, 2 composite) through its CAD take-off.
    void TakeOffJob(int method, const QString& jobName);

    std::filesystem::path cadFolder_;
};

// The composite master from nothing: a major and a middle category, one composite whose
// composition is a typed row and its 計.
void CadJourney::BuildCompositeMaster()
{
    ASSERT_NO_FATAL_FAILURE(OpenFromMainMenu(905, kWorkAreaFukugouZaiHoshu));
    auto* view = View<CFukugouZaiHoshuView>();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return view->CurrentPane() == 1; }));
    ASSERT_NO_FATAL_FAILURE(TypeInCell("9 composite master", view->MajorPane()->Grid(), 1, 1, QStringLiteral("電灯")));
    Timed("9 composite master", "open major", [&] { Click(view->MajorPane()->Button(CFukugouZaiDaibunruiPane::kOpenButton)); },
          [&] { return view->CurrentPane() == 2; });
    ASSERT_EQ(view->CurrentPane(), 2);
    ASSERT_NO_FATAL_FAILURE(TypeInCell("9 composite master", view->MiddlePane()->Grid(), 1, 1, QStringLiteral("照明器具")));
    Timed("9 composite master", "open middle", [&] { Click(view->MiddlePane()->Button(CFukugouZaiChuubunruiPane::kOpenButton)); },
          [&] { return view->CurrentPane() == 3; });
    ASSERT_EQ(view->CurrentPane(), 3);
    CFukugouZaiShousaiPane* detail = view->DetailPane();
    ASSERT_NO_FATAL_FAILURE(TypeInCell("9 composite master", detail->Grid(), 1, 1, kComposite));
    ASSERT_NO_FATAL_FAILURE(TypeInCell("9 composite master", detail->Grid(), 2, 1, kMaterials[0].spec));
    ClickCell(detail->Grid(), 1, 1);
    Timed("9 composite master", "内部構成", [&] { Click(detail->Button(CFukugouZaiShousaiPane::kOpenButton)); },
          [&] { return view->CurrentPane() == 4; });
    ASSERT_EQ(view->CurrentPane(), 4);
    auto* pane = view->findChild<CFukugouZaiKouseiPane*>(QString::number(CFukugouZaiKouseiPane::kId));
    ASSERT_NE(pane, nullptr);
    CFukugouKouseiEditor* e = pane->Editor();
    ASSERT_NO_FATAL_FAILURE(TypeInCell("9 composite master", e->Grid(), 1, 1, kCompositeRow));
    ASSERT_NO_FATAL_FAILURE(TypeInCell("9 composite master", e->Grid(), 5, 1, QString::number(kCompositeRowYen)));
    ASSERT_NO_FATAL_FAILURE(TypeInCell("9 composite master", e->Grid(), 4, 1, QString::number(kCompositeRowQuantity)));
    // 合計: 計 under the row.
    ClickAt(e, e->TabRect(CFukugouKouseiEditor::kTabGoukei).center());
    ASSERT_NO_FATAL_FAILURE(ClickEntry(e->findChild<CFukugouGoukeiList*>(QStringLiteral("3316")), 0));
    EXPECT_EQ(Val(e->Composite().price), kCompositePriceYen * kScale);
    Grab("9e-composite");
    Timed("9 composite master", "戻る", [&] { Click(pane->Button(CFukugouZaiKouseiPane::kBackButton)); },
          [&] { return view->CurrentPane() == 3; });
    ASSERT_NO_FATAL_FAILURE(CloseWorkArea());
    ExpectNoMessages("composite master");
}

// 初期設定 → CAD環境: 参照 names the CAD folder, OK stores it; the mapping button appears.
void CadJourney::ChooseCadFolder()
{
    ASSERT_NO_FATAL_FAILURE(OpenFromMainMenu(907, kWorkAreaKankyouSettei));
    auto* view = View<CKankyouSetteiView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Button(CCadZairyouTaiouWnd::kId), nullptr) << "the mapping button before a CAD was found";
    Timed("9 settings", "初期設定 button", [&] { Click(view->Button(923)); }, [&] { return view->OpenPaneId() == 923; });
    auto* shoki = qobject_cast<CShokiSetteiWnd*>(view->Pane());
    ASSERT_NE(shoki, nullptr);
    ClickAt(shoki, shoki->TabRect(2).center());
    ASSERT_EQ(shoki->SelectedTab(), 2);
    auto* pane = shoki->findChild<CCadKankyouPane*>();
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(pane->isVisible());
    dialogs.Answer([&](QDialog& d) {
        SetText(d, 1320, QString::fromStdString(cadFolder_.string()));
        Press(d, 1);
    });
    Timed("9 settings", "参照", [&] { Click(pane->BrowseButton()); }, [&] { return dialogs.Pending() == 0; });
    EXPECT_EQ(pane->Folder(), QString::fromStdString(cadFolder_.string()));
    Grab("9f-cad-folder");
    Timed("9 settings", "初期設定 OK", [&] { Click(shoki->Button(2000)); }, [&] { return view->OpenPaneId() == 0; });
    ASSERT_NE(view->Button(CCadZairyouTaiouWnd::kId), nullptr) << "no mapping button once the CAD was found";
    EXPECT_TRUE(view->Button(CCadZairyouTaiouWnd::kId)->isVisible());
    ExpectNoMessages("CAD folder");
}

// ＣＡＤ材料対応表: a group and a subgroup named in their dialogs, then the symbols typed and
// each mapped to its materials from the panels below the grid.
void CadJourney::MapCadSymbols()
{
    auto* view = View<CKankyouSetteiView>();
    ASSERT_NE(view, nullptr);
    Timed("9 mapping", "ＣＡＤ材料対応表", [&] { Click(view->Button(CCadZairyouTaiouWnd::kId)); },
          [&] { return view->OpenPaneId() == CCadZairyouTaiouWnd::kId; });
    auto* w = qobject_cast<CCadZairyouTaiouWnd*>(view->Pane());
    ASSERT_NE(w, nullptr);
    const auto nameIn = [&](const QString& name, int dialogId) {
        dialogs.Answer([&, name, dialogId](QDialog& d) {
            EXPECT_EQ(d.objectName(), QString::number(dialogId));
            auto& g = static_cast<CCadGroupDlgBase&>(d);
            ASSERT_NO_FATAL_FAILURE(TypeInCell("9 mapping", g.Grid(), 2, 1, name));
            Click(Child<CPaneButton>(&d, CCadGroupDlgBase::kCloseButton));
            ASSERT_TRUE(WaitUntil([&] { return !d.isVisible(); }, 3000));
        });
    };
    nameIn(QStringLiteral("電灯"), CCadGroupDlg::kDialogId);
    ASSERT_NO_FATAL_FAILURE(MenuCommand(1394));
    ASSERT_EQ(w->GroupList()->count(), 1);
    nameIn(QStringLiteral("照明器具"), CCadSubGroupDlg::kDialogId);
    ASSERT_NO_FATAL_FAILURE(MenuCommand(1395));
    ASSERT_EQ(w->SubGroupList()->currentText(), QStringLiteral("照明器具"));

    CSpreadSheet* grid = w->Grid();
    for (int r = 0; r < kMappedRows; ++r) {
        const CadItem& item = kItems[r];
        ASSERT_NO_FATAL_FAILURE(TypeInCell("9 mapping", grid, 1, r + 1, QString::fromLatin1(item.code)));
        ASSERT_NO_FATAL_FAILURE(TypeInCell("9 mapping", grid, 2, r + 1, item.name));
        ASSERT_NO_FATAL_FAILURE(TypeInCell("9 mapping", grid, 3, r + 1, item.spec));
        if (item.material >= 0) {
            // The labour-rated panel on the own table: major, middle, material.
            ASSERT_NO_FATAL_FAILURE(ScrollAndClick(grid, 4, r + 1));
            ASSERT_EQ(w->Panel(), 0);
            auto* kinds = w->findChild<QComboBox*>(QStringLiteral("2164"));
            ASSERT_NE(kinds, nullptr);
            if (kinds->currentData().toInt() != 1) {
                ASSERT_NO_FATAL_FAILURE(Pick(kinds, kinds->findData(1)));
            }
            ASSERT_NO_FATAL_FAILURE(ClickListRow(w->findChild<CZairyouBrowseList*>(QStringLiteral("1103")), 0));
            ASSERT_NO_FATAL_FAILURE(ClickListRow(w->findChild<CZairyouBrowseList*>(QStringLiteral("1104")), 0));
            ASSERT_NO_FATAL_FAILURE(ClickListRow(w->findChild<CZairyouBrowseList*>(QStringLiteral("1105")), item.material));
            EXPECT_EQ(grid->GetCellValue(4, r + 1), kMaterials[std::size_t(item.material)].name);
        }
        if (item.unit_ >= 0) {
            ASSERT_NO_FATAL_FAILURE(ScrollAndClick(grid, 6, r + 1));
            ASSERT_EQ(w->Panel(), 1);
            ASSERT_NO_FATAL_FAILURE(PickUnit(qobject_cast<CKoujiBunyaSlctWnd*>(w->TantaiPanel()), 0, item.unit_));
            // A unit takes its name from the material it was made from.
            EXPECT_EQ(grid->GetCellValue(6, r + 1), kMaterials[std::size_t(kUnits[std::size_t(item.unit_)].material)].name);
        }
        if (item.composite >= 0) {
            ASSERT_NO_FATAL_FAILURE(ScrollAndClick(grid, 8, r + 1));
            ASSERT_EQ(w->Panel(), 2);
            for (const char* list : {"3318", "3319"})
                ASSERT_NO_FATAL_FAILURE(ClickEntry(w->findChild<CFukugouBrowseList*>(QString::fromLatin1(list)), 0));
            ASSERT_NO_FATAL_FAILURE(ClickEntry(w->findChild<CFukugouBrowseList*>(QStringLiteral("3320")), item.composite));
            EXPECT_EQ(grid->GetCellValue(8, r + 1), kComposite);
        }
    }
    Grab("9g-mapping");
    Timed("9 mapping", "閉じる", [&] { Click(w->CloseButton()); }, [&] { return view->OpenPaneId() == 0; });
    ASSERT_NO_FATAL_FAILURE(CloseToMainMenuWithCad());
    ExpectNoMessages("mapping");
}

void CadJourney::TakeOffJob(int method, const QString& jobName)
{
    using namespace KoumokuCmd;
    using enum KoumokuState;
    const std::string step = "9 job " + std::to_string(method);
    const KoumokuState resultState = method == 0 ? kBugakeSekisan : method == 1 ? kTantaiSekisan : kFukugouSekisan;
    const KoumokuState sheetState = method == 0 ? kBugakeHiroi : method == 1 ? kTantaiHiroi : kFukugouHiroi;
    CSekisanIchiranWnd* list = OpenDrawer();
    ASSERT_NE(list, nullptr);
    ASSERT_NO_FATAL_FAILURE(ShowSide(list, 0));
    CSekisanNyuuryokuView* view = OpenJobFromLedger(step, 0, CardOf(list, jobName));
    ASSERT_NE(view, nullptr);
    auto* kousei = dynamic_cast<CKoujiKouseiPane*>(view->Kousei());
    ASSERT_NE(kousei, nullptr);
    ASSERT_NO_FATAL_FAILURE(TypeInCell(step, kousei->Grid(), 2, 1, QStringLiteral("電灯設備")));
    CKoujiKoumokuPane* pane = OpenItem(step, 1);
    ASSERT_NE(pane, nullptr);
    // Every job opens on its own method's result.
    ASSERT_EQ(pane->State(), resultState);
    Timed(step, "材料 → sheet", [&] { Click(pane->Button(kZairyou)); }, [&] { return pane->State() == sheetState; });
    ASSERT_EQ(pane->State(), sheetState);

    // CAD拾出: dialog 376 makes a new drawing from the blank one (dialog 379), the CAD runs on
    // it, and dialog 380 shows what it counted beside the mapped materials.
    CPaneButton* cad = pane->Button(kCad);
    ASSERT_NE(cad, nullptr) << "no CAD拾出 with the CAD found";
    ASSERT_TRUE(cad->isEnabled());
    dialogs.Answer([&](QDialog& d) {
        EXPECT_EQ(d.objectName(), QString::number(CCadZumenDlg::kId));
        if (method == 0) Grab("9h-drawing-chooser", &d);
        Click(Child<QPushButton>(&d, CCadZumenDlg::kNew));
    });
    dialogs.Answer([&](QDialog& d) {
        EXPECT_EQ(d.objectName(), QString::number(CShinkiZumenDlg::kId));
        SetText(d, CShinkiZumenDlg::kTitle, kDrawingTitle);
        Press(d, 1);
    });
    bool shown = false;
    dialogs.Answer([&](QDialog& d) {
        shown = true;
        auto& dlg = static_cast<CCadShuukeiDlg&>(d);
        EXPECT_EQ(dlg.Seen(), int(std::size(kItems)));
        EXPECT_EQ(dlg.Kept(), int(std::size(kItems)));
        CSpreadSheet* g = dlg.Grid();
        for (int r = 0; r < int(std::size(kItems)); ++r) {
            const CadItem& item = kItems[r];
            EXPECT_EQ(g->GetCellValue(1, r + 1), QString::fromLatin1(item.code));
            EXPECT_EQ(g->GetCellValue(2, r + 1), item.name);
            // The mapped material's name; a composite's is never shown.
            QString mapped;
            if (method == 0 && item.material >= 0) mapped = kMaterials[std::size_t(item.material)].name;
            if (method == 1 && item.unit_ >= 0) mapped = kMaterials[std::size_t(kUnits[std::size_t(item.unit_)].material)].name;
            EXPECT_EQ(g->GetCellValue(6, r + 1), mapped) << "method " << method << " row " << r + 1;
        }
        Grab("9i-cad-list-" + std::to_string(method), &d);
        Press(d, 1);
    });
    Timed(step, "CAD拾出 → CAD → 380 → rows", [&] { Click(cad); }, [&] { return shown && dialogs.Pending() == 0; });
    ASSERT_TRUE(shown) << "dialog 380 did not come";
    QTest::qWait(20);
    // The CAD was given the new drawing of the data folder, in its linked state.
    const std::string log = ReadWholeFile(cadFolder_ / "standin.log").value_or(std::string());
    EXPECT_NE(log.find("argc=1\narg1=" + (Home() / "図面").string() + "/"), std::string::npos) << log;
    EXPECT_NE(log.find("to_cad.atr=2\\r\\n\n"), std::string::npos) << log;
    EXPECT_FALSE(std::filesystem::exists(cadFolder_ / "SETTEI" / "to_cad.atr")) << "the CAD left in its linked state";
    // That drawing was made from the blank one with the title typed in dialog 379.
    {
        const std::size_t at = log.find("arg1=") + 5, end = log.find('\n', at);
        const std::filesystem::path drawing = log.substr(at, end - at);
        ZumenJouhouRec info{};
        std::optional<ZumenPreview> preview;
        EXPECT_EQ(CZumenFile().ReadInfo(drawing.parent_path().string(), drawing.filename().string(), info, preview), 1);
        EXPECT_EQ(FieldText(info.title), kDrawingTitle);
    }

    // The rows in the sheet: each item with its taken quantity, mapped ones as the master's.
    int placed = 0;
    std::int64_t expected = 0;  // the mapped rows' amount on the result sheet
    for (const CadItem& item : kItems) {
        const std::int64_t qty = TakenQuantity(item.quantity);
        if (method == 0) {
            CHiroidashiSheet& s = *pane->BugakeHiroi();
            for (int r = 1; r <= kBugakeHiroiRows; ++r) {
                const auto& row = s.Table().Row(r);
                if (!s.Table().IsUsed(r) || Val(row.cadMark) == 0) continue;
                const QString name = FieldText(row.hinmei);
                const QString want = item.material >= 0 ? kMaterials[std::size_t(item.material)].name : item.name;
                if (name != want) continue;
                ++placed;
                EXPECT_EQ(Val(row.suuryou[0]), qty) << name.toStdString();
                EXPECT_EQ(Val(row.kind) == kHiroiZairyou, item.material >= 0) << name.toStdString();
                if (item.material >= 0) expected += Amount(qty, kMaterials[std::size_t(item.material)].priceYen);
            }
        } else if (method == 1) {
            auto& s = *dynamic_cast<CTantaiHiroidashiSheet*>(pane->SheetOf(KoumokuState::kTantaiHiroi));
            for (int r = 1; r <= kTantaiHiroiRows; ++r) {
                const auto& row = s.Table().Row(r);
                if (!s.Table().IsUsed(r) || Val(row.cad) == 0) continue;
                const QString want = item.unit_ >= 0 ? kMaterials[std::size_t(kUnits[std::size_t(item.unit_)].material)].name : item.name;
                if (FieldText(row.name) != want) continue;
                ++placed;
                EXPECT_EQ(Val(row.suuryou), qty) << want.toStdString();
                EXPECT_EQ(Val(row.free) == 0, item.unit_ >= 0) << want.toStdString();
                if (item.unit_ >= 0) expected += Amount(qty, kUnits[std::size_t(item.unit_)].priceYen);
            }
        } else {
            auto& s = *dynamic_cast<CFukugouHiroidashiSheet*>(pane->SheetOf(KoumokuState::kFukugouHiroi));
            for (int r = 1; r <= kFukugouHiroiRows; ++r) {
                const auto& row = s.Table().Row(r);
                if (!s.Table().IsUsed(r) || Val(row.cad) == 0) continue;
                const QString want = item.composite >= 0 ? kComposite : item.name;
                if (FieldText(row.hinmei) != want) continue;
                ++placed;
                EXPECT_EQ(Val(row.suuryou), qty) << want.toStdString();
                EXPECT_EQ(Val(row.direct) == 0, item.composite >= 0) << want.toStdString();
                if (item.composite >= 0) expected += Amount(qty, kCompositePriceYen);
            }
        }
    }
    EXPECT_EQ(placed, int(std::size(kItems)));
    Grab("9j-sheet-" + std::to_string(method));

    // The result sheet: the mapped rows priced by their masters.
    Timed(step, "材料 → result", [&] { Click(pane->Button(kZairyou)); }, [&] { return pane->State() == resultState; });
    ASSERT_EQ(pane->State(), resultState);
    std::int64_t got = 0;
    if (method == 0) {
        pane->BugakeKekka()->FlushRefresh();
        const CSekisanTable& t = pane->BugakeKekka()->Table();
        for (int r = 1; r <= kSekisanKekkaRows; ++r)
            if (t.Row(r).kind == kKekkaZairyou) got += Val(t.Row(r).uriKingaku) / kScale;
    } else if (method == 1) {
        const auto& t = dynamic_cast<CTantaiSekisanSheet*>(pane->SheetOf(KoumokuState::kTantaiSekisan))->Table();
        for (int r = 1; r <= t.LastUsedRow(); ++r)
            if (Val(t.Row(r).kind) == kTantaiZairyou) got += Val(t.Row(r).uriKingaku) / kScale;
    } else {
        auto* sheet = dynamic_cast<CFukugouSekisanSheet*>(pane->SheetOf(KoumokuState::kFukugouSekisan));
        sheet->FlushRefresh();
        const auto& t = sheet->Table();
        for (int r = 1; r <= kFukugouKekkaRows; ++r)
            if (t.Row(r).kind == kFukugouKekkaFukugou) got += Val(t.Row(r).uriKingaku) / kScale;
    }
    EXPECT_EQ(got, expected) << "method " << method;
    Grab("9k-result-" + std::to_string(method));
    Timed(step, "戻る → composition", [&] { Click(pane->Button(kModoru)); }, [&] { return view->Mode() == 1; });
    ASSERT_EQ(view->Mode(), 1);
    // The item's total in the composition: the typed rows carry no price and no labour rate was set.
    const KoujiKouseiRec& item = kousei->Model().Row(1);
    EXPECT_EQ(method == 0 ? Val(item.bugakeMitsumori) : Val(item.resultMitsumori), expected * kScale);
    ASSERT_NO_FATAL_FAILURE(LeaveEstimateInput(step));
    ExpectNoMessages(step.c_str());
}

TEST_F(CadJourney, ADrawingsTakeOffArrivesInEachMethodsSheetThroughTheMapping)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    // 新規図面 copies the blank drawing that comes with the program (its folder's Template).
    ASSERT_TRUE(std::filesystem::exists(Folders::Program() / "Template" / "A2横.TCF"));
    ASSERT_NO_FATAL_FAILURE(AddOwnMaterials(QStringLiteral("電気材料"), QStringLiteral("照明・配線"), kMaterials));
    ASSERT_NO_FATAL_FAILURE(BuildUnitMaster(QStringLiteral("電灯設備"), QStringLiteral("照明"), kUnits, kMaterials, "9"));
    ASSERT_NO_FATAL_FAILURE(BuildCompositeMaster());
    AddCustomer(QStringLiteral("株式会社南風設計"), QStringLiteral("ﾐﾅﾐｶｾﾞｾｯｹｲ"), QStringLiteral("民間"));
    ASSERT_FALSE(HasFatalFailure());
    ExpectNoMessages("set-up");
    ASSERT_NO_FATAL_FAILURE(ChooseCadFolder());
    ASSERT_NO_FATAL_FAILURE(MapCadSymbols());

    const struct {
        int method, radio;
        QString name;
    } jobs[] = {{0, 1162, QStringLiteral("南風ビル照明工事（歩掛）")},
                {1, 1161, QStringLiteral("南風ビル照明工事（単体）")},
                {2, 1163, QStringLiteral("南風ビル照明工事（複合）")}};
    for (const auto& job : jobs) {
        SCOPED_TRACE(job.name.toStdString());
        ASSERT_NO_FATAL_FAILURE(NewJob(QStringLiteral("C-000%1").arg(job.method + 1), job.name, job.radio));
        ASSERT_NO_FATAL_FAILURE(TakeOffJob(job.method, job.name));
    }
}

}  // namespace
