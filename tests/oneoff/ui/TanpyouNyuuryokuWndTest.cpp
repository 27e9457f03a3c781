// The one-off input sheet in its work area: a document opened through 20092 shows its rows and
// saves everything when left, the print mode's round trip keeps the rows in memory, typing makes
// comment and free material rows, picks land after the last material row, the menu's enable
// rules, the pickers and the row-command dialogs with scripted answers, and grabs to look at.
#include "support/InputMethodStandIn.h"
#include "support/PackedValue.h"
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>

#include "cad/CadKankyou.h"
#include "cad/CadZairyouTaiouDb.h"
#include "cad/ZumenRireki.h"
#include "cad/ui/CadShuukeiDlg.h"
#include "cad/ui/CadZumenDlg.h"
#include "common/CurrencyText.h"
#include "common/Folders.h"
#include "common/DentakuCalc.h"
#include "common/OptionSettei.h"
#include "common/ui/DentakuDlg.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SpreadSheet.h"
#include "materials/bugake/ZairyouDb.h"
#include "materials/bugake/ui/ZairyouBrowseList.h"
#include "oneoff/TanpyouFile.h"
#include "oneoff/TanpyouKanri.h"
#include "oneoff/TanpyouMeisai.h"
#include "oneoff/TanpyouNyuuryoku.h"
#include "oneoff/ui/TanpyouFukugouShousaiDlg.h"
#include "oneoff/ui/TanpyouGoukeiBar.h"
#include "oneoff/ui/TanpyouKanriView.h"
#include "oneoff/ui/TanpyouNebikiDlg.h"
#include "oneoff/ui/TanpyouNyuuryokuWnd.h"
#include "oneoff/ui/TanpyouStandIns.h"
#include "oneoff/ui/TanpyouToridashiDlg.h"
#include "platform/Cp932.h"
#include "platform/FileFaults.h"
#include "platform/FileIo.h"
#include "common/ui/InplaceEdit.h"
#include "estimate/print/ui/InsatsuWnd.h"
#include "printing/ui/InsatsuPrinter.h"
#include "common/ui/CsvShuturyokuDlg.h"
#include "support/CadMappingFixture.h"
#include "support/RiffFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/SheetTyping.h"
#include "support/TanpyouFixture.h"
#include "support/TestEnv.h"
#include "support/TypeText.h"
#include "support/ClosingView.h"

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t Y = 10000;
constexpr const char* kDoc = "0A1B2C3D4E5F6";
using W = CTanpyouNyuuryokuWnd;

std::string S(const char* utf8) { return Utf8ToCp932(utf8).value(); }

TanpyouMeisaiRec Rec(int kind, const char* name)
{
    TanpyouMeisaiRec r;
    r.kind = kind;
    CopySjisField(r.name, S(name));
    return r;
}

TanpyouMeisaiRec Material(const char* name, std::int64_t key, std::int64_t qty, std::int64_t price)
{
    TanpyouMeisaiRec r = Rec(kTanpyouMaterial, name);
    r.part[TanpyouPart::kMaterialFlag] = key ? 1 : 0;
    SetPartInt64(r, TanpyouPart::kMaterialKey, key);
    r.suuryou = qty;
    r.uriTanka = price;
    r.genTanka = price / 2;
    CopySjisField(r.unit, S("本"));
    return r;
}

std::uint32_t Fore(CSpreadSheet* g, int col, int row) { return g->Cells().Format(col, row).fore; }

void ClickCell(CSpreadSheet* grid, int col, int row, bool dbl = false)
{
    QTableView* v = grid->View();
    const QRect r = v->visualRect(v->model()->index(row - 1, col - 1));
    if (dbl) QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, r.center());
    else QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
    QApplication::processEvents();
}

// Types into the active cell as a user does: keys start the edit, Japanese text comes from the
// input method, Return ends it.
void Type(CSpreadSheet* grid, int col, int row, const QString& text, bool japanese = false)
{
    ClickCell(grid, col, row);
    grid->View()->setFocus();
    if (japanese) {
        grid->SetEditMode(true);
        if (QWidget* e = grid->EditorWidget()) CommitText(e, text);
    } else {
        QTest::keyClicks(grid->View(), text);
    }
    QApplication::processEvents();
    if (QWidget* e = grid->EditorWidget()) QTest::keyClick(e, Qt::Key_Return);
    QApplication::processEvents();
}

void ClickButton(CPaneButton* b)
{
    ASSERT_NE(b, nullptr);
    QSignalSpy issued(b, &CPaneButton::commandIssued);
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    EXPECT_TRUE(issued.count() == 1 || issued.wait(2000)) << b->objectName().toStdString();
    QApplication::processEvents();
}

void ClickListRow(CZairyouBrowseList* list, int row)
{
    const QRect l = list->ListRect();
    QTest::mouseClick(list, Qt::LeftButton, {},
                      QPoint(l.left() + 40, l.top() + row * list->RowHeight() + list->RowHeight() / 2));
    QApplication::processEvents();
}

template <class F>
void WaitFor(F done)
{
    for (int i = 0; i < 300 && !done(); ++i) QTest::qWait(10);
}

// One material of table `kind` under a fresh major and middle category; its key.
// Prices and costs of rank `rank` only.
std::int64_t AddMaterial(int kind, const char* name, const char* spec, int rank, std::int64_t price, std::int64_t cost)
{
    CZairyouDb db;
    EXPECT_EQ(db.Open(kind, kind == 0 || kind == 3 ? 0 : 1), 1);
    ZairyouDaibunruiRec major{};
    CopySjisField(major.name, S("大"));
    major.kubun = static_cast<std::int16_t>(kind == 0 || kind == 3 ? 0 : 1);
    major.row = 1;
    EXPECT_EQ(db.WriteMajor(major), 1);
    ZairyouChuubunruiRec middle{};
    middle.parentKey = major.key;
    CopySjisField(middle.name, S("中"));
    middle.row = 1;
    EXPECT_EQ(db.WriteMiddle(middle), 1);
    ZairyouShousaiRec m{};
    m.parentKey = middle.key;
    CopySjisField(m.name, S(name));
    CopySjisField(m.spec, S(spec));
    CopySjisField(m.unit, S("m"));
    m.prices[rank] = price;
    m.costs[rank] = cost;
    m.row = 1;
    EXPECT_EQ(db.WriteDetail(m), 1);
    return m.key;
}

fs::path Grabs()
{
    const char* dir = std::getenv("HB_GRAB_DIR");
    return dir ? fs::path(dir) : fs::temp_directory_path();
}

class TanpyouNyuuryokuTest : public DataFolderTest {
protected:
    void TearDown() override
    {
        view.reset();
        DataFolderTest::TearDown();
    }
    // A document of customer 5 in a ledger, with `rows` in its .TKE.
    void Seed(const std::vector<TanpyouMeisaiRec>& rows, const char* name = kDoc, std::int64_t* key = nullptr)
    {
        const std::int64_t folder = ledger ? ledger : (ledger = AddTanpyouLedger("台帳"));
        TanpyouJouhouRec h;
        InitTanpyouJouhou(&h);
        CopySjisField(h.fileName, name);
        CopySjisField(h.kenmei, S("電灯工事"));
        h.tokuisakiCode = 5;
        h.mitsumoriSakusei = PackedDate{2026, 4, 1};
        TanpyouDaityouRec r = SlipRowOfHeader(h, folder);
        ASSERT_EQ(RegisterTanpyouSlip(&r, &h), 1);
        std::vector<TanpyouMeisaiRec> all(kTanpyouRows);
        for (std::size_t i = 0; i < rows.size(); ++i) all[i] = rows[i];
        ASSERT_TRUE(WriteTanpyouMeisaiFile(name, 0, all));
        if (key) *key = r.key;
        if (std::string(name) == kDoc) row = r;
    }
    void Open(int width = 1100, bool realPrintWindow = false)
    {
        WorkAreaDoc doc;
        doc.kind = kWorkAreaTanpyouKanri;
        TanpyouChildFactory f = TanpyouDefaultFactory();
        f.kanri = [](QWidget* parent) { return new StandInTanpyouKanriPane(parent); };
        // The real print window stamps today into the header's print date when shown; most of
        // these tests follow the sheet's own print results.
        if (!realPrintWindow) f.insatsu = TanpyouStandInFactory().insatsu;
        view = MakeClosingView<CTanpyouKanriView>(doc, nullptr, f);
        view->resize(width, 700);
        view->show();
        view->OnInitialUpdate();
        TanpyouNotify n;
        n.code = kTanpyouNotifyOpen;
        n.row = &row;
        n.value = 0;
        view->OnNotify(n);
        QApplication::processEvents();
    }
    W& Sheet() { return *dynamic_cast<W*>(view->Nyuuryoku()); }
    CSpreadSheet* Grid() { return Sheet().Grid(); }
    CTanpyouGoukeiBar& Bar() { return *dynamic_cast<CTanpyouGoukeiBar*>(view->Goukei()); }
    bool Enabled(int id) { return view->IsCommandEnabled(id); }
    // How often the manager was told of a rewritten ledger row (20113).
    int SlipUpdates()
    {
        const auto& calls = dynamic_cast<StandInTanpyouKanriPane*>(view->Kanri())->calls;
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [](const std::string& call) {
            return call.find("UpdateCurrentSlip") != std::string::npos;
        }));
    }

    std::int64_t ledger = 0;
    TanpyouDaityouRec row{};
    ClosingView<CTanpyouKanriView> view;
};

}  // namespace

TEST_F(TanpyouNyuuryokuTest, OpenedDocumentShowsItsRowsAndLeavingSavesEverything)
{
    TanpyouMeisaiRec m = Material("VVF", 77, 2 * Y, 1000 * Y);
    std::memset(m.part + TanpyouPart::kMaterialFigure, 0xFF, 4);
    TanpyouMeisaiRec total = Rec(kTanpyouTotal, "計");
    total.part[TanpyouPart::kTotalType] = kTanpyouKei;
    TanpyouMeisaiRec tax = Rec(kTanpyouTax, "消費税");
    SetPartInt64(tax, TanpyouPart::kTaxRate, 10 * Y);
    TanpyouMeisaiRec composite = Rec(kTanpyouComposite, "複合");
    SetPartInt64(composite, TanpyouPart::kLinkKey, 4242);
    Seed({m, Rec(kTanpyouComment, "注釈"), total, Rec(kTanpyouDiscount, "値引き"), tax, composite});
    // The composite's copy.
    {
        std::vector<TanpyouFukugouRec> copies(kTanpyouRows);
        copies[0].linkKey = 4242;
        CopySjisField(copies[0].fukugou.name, S("複合"));
        std::vector<TanpyouMeisaiRec> rows(kTanpyouRows);
        rows[5] = composite;
        ASSERT_TRUE(WriteTanpyouFukugouFile(kDoc, 0, rows, copies));
    }
    Open();
    ASSERT_EQ(view->Mode(), 3);
    EXPECT_TRUE(Sheet().isVisible());
    EXPECT_EQ(Bar().Title(), QStringLiteral("電灯工事"));
    EXPECT_EQ(Grid()->GetCellValue(2, 1), QStringLiteral("VVF"));
    EXPECT_EQ(Grid()->GetCellValue(4, 1), QStringLiteral("2.00"));
    // Colours by kind; comment rows show no amounts.
    struct {
        int row;
        std::uint32_t rgb;
    } inks[] = {{1, 0x000000}, {2, 0x508050}, {3, 0x008000}, {4, 0xC00000}, {5, 0x804000}};
    for (const auto& i : inks) EXPECT_EQ(Fore(Grid(), 2, i.row), i.rgb) << i.row;
    EXPECT_EQ(Grid()->GetCellValue(7, 2), QString());
    ASSERT_NE(Sheet().Table().SlotOf(4242), nullptr);

    // A quantity typed into row 1 recomputes and reaches the totals bar.
    Type(Grid(), 4, 1, "3");
    EXPECT_EQ(Val(Sheet().Table().Row(1).uriKingaku), 3000 * Y);
    EXPECT_EQ(Bar().Sale(), 3300 * Y);  // with 10 % tax
    EXPECT_TRUE(Sheet().RowsChanged());

    view->OnCommand(W::kCmdEndInput);
    EXPECT_EQ(view->Mode(), 1);
    std::vector<TanpyouMeisaiRec> back;
    ASSERT_EQ(ReadTanpyouMeisaiFile(kDoc, 0, back), 6);
    EXPECT_EQ(Val(back[0].suuryou), 3 * Y);
    std::vector<TanpyouFukugouRec> copies;
    EXPECT_EQ(ReadTanpyouFukugouFile(kDoc, 0, copies), 1);
    TanpyouJouhouRec h;
    ASSERT_EQ(CTanpyouFile::ReadJouhou(&h, kDoc, 0, 0), 1);
    EXPECT_EQ(Val(h.goukei), 3300 * Y);
    EXPECT_EQ(Val(h.zeiMode), 1);
    fs::path top;
    ASSERT_TRUE(CTanpyouFile::MakePath(top, kTanpyouOptionFile, kDoc, 0));
    EXPECT_EQ(fs::file_size(top), 4u);
    // The ledger row was rewritten and the manager told (20113).
    EXPECT_EQ(SlipUpdates(), 1);
}

// Leaving the sheet saves the rows, the header, the ledger row and the own-company index as one:
// when any of them cannot be written (the last file in the way, then each write refused in turn),
// the sheet stays with what was typed, every file and the ledger as they were, and the user is
// told once which file failed; the next leave writes everything.
TEST_F(TanpyouNyuuryokuTest, ASaveThatFailsOnItsWayLeavesTheDocumentAsItWasAndTheSheetOpen)
{
    Seed({Material("VVF", 77, 2 * Y, 1000 * Y)});
    Open();
    Type(Grid(), 4, 1, "3");
    ASSERT_TRUE(Sheet().RowsChanged());
    fs::path top, tke;
    ASSERT_TRUE(CTanpyouFile::MakePath(top, kTanpyouOptionFile, kDoc, 0));
    ASSERT_TRUE(CTanpyouFile::MakePath(tke, kTanpyouMeisaiFile, kDoc, 0));
    const auto documentFiles = [&] {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::directory_iterator(tke.parent_path())) {
            const std::string name = e.path().filename().string();
            if (name.rfind(std::string(kDoc) + ".", 0) == 0) files[name] = ReadWholeFile(e.path()).value_or("?");
        }
        return files;
    };
    TanpyouDaityouRec ledgerBefore;
    ASSERT_TRUE(TanpyouRowExists(row.key, &ledgerBefore));
    auto before = documentFiles();
    // Nothing of the failed save is kept, nor counted by the manager or the ledger.
    const auto expectKept = [&] {
        EXPECT_EQ(view->Mode(), 3);
        EXPECT_TRUE(Sheet().isVisible());
        EXPECT_TRUE(Sheet().RowsChanged());
        EXPECT_EQ(Val(Sheet().Table().Row(1).suuryou), 3 * Y);
        EXPECT_EQ(Bar().Sale(), 3000 * Y);
        EXPECT_EQ(documentFiles(), before);
        EXPECT_EQ(SlipUpdates(), 0);
        TanpyouDaityouRec now;
        ASSERT_TRUE(TanpyouRowExists(row.key, &now));
        EXPECT_EQ(Val(now.mitsumoriKingaku), Val(ledgerBefore.mitsumoriKingaku));
        EXPECT_EQ(Val(now.jikkouKingaku), Val(ledgerBefore.jikkouKingaku));
    };
    fs::create_directories(top / "in the way");
    before = documentFiles();
    messages.Clear();
    view->OnCommand(W::kCmdEndInput);
    ASSERT_EQ(messages.Messages().size(), 1u);
    // The file by its own name, with the cause, not the machine's folders above it.
    EXPECT_EQ(messages.Messages()[0].text.rfind("「" + top.filename().string() + "」に書き込めませんでした。", 0), 0u)
        << messages.Messages()[0].text;
    EXPECT_EQ(messages.Messages()[0].text.find(top.parent_path().string()), std::string::npos);
    expectKept();
    fs::remove_all(top);
    before = documentFiles();
    int refused = 0;
    for (int nth = 1; nth < 100 && view->Mode() == 3; ++nth) {
        messages.Clear();
        InjectFileFault(FileOp::Write, nth, ENOSPC);
        view->OnCommand(W::kCmdEndInput);
        ClearFileFaults();
        if (view->Mode() != 3) break;  // past the save's last write: it went through
        ++refused;
        SCOPED_TRACE(nth);
        ASSERT_EQ(messages.Messages().size(), 1u);
        expectKept();
    }
    EXPECT_GT(refused, 1);
    ASSERT_EQ(view->Mode(), 1);
    std::vector<TanpyouMeisaiRec> back;
    ASSERT_EQ(ReadTanpyouMeisaiFile(kDoc, 0, back), 1);
    EXPECT_EQ(Val(back[0].suuryou), 3 * Y);
    TanpyouJouhouRec h;
    ASSERT_EQ(CTanpyouFile::ReadJouhou(&h, kDoc, 0, 0), 1);
    EXPECT_EQ(Val(h.goukei), 3000 * Y);
    EXPECT_EQ(fs::file_size(top), 4u);
    EXPECT_EQ(SlipUpdates(), 1);
}

TEST_F(TanpyouNyuuryokuTest, PrintModeAndBackSavesAndShowsTheRowsWithoutReadingAgain)
{
    Seed({Material("VVF", 77, 2 * Y, 1000 * Y)});
    Open();
    Sheet().SetPrintResult(5000 * Y, 2500 * Y, PackedDate{2026, 5, 1});
    view->OnCommand(W::kCmdPrint);
    ASSERT_EQ(view->Mode(), 4);
    TanpyouDaityouRec r;
    ASSERT_TRUE(TanpyouRowExists(row.key, &r));
    EXPECT_EQ(Val(r.mitsumoriKingaku), 5000 * Y);
    EXPECT_EQ(Val(r.mitsumoriInsatsu.month), 5);
    // The files are gone, yet the rows come back from memory.
    fs::path tke;
    ASSERT_TRUE(CTanpyouFile::MakePath(tke, kTanpyouMeisaiFile, kDoc, 0));
    fs::remove(tke);
    view->OnCommand(32897);
    ASSERT_EQ(view->Mode(), 3);
    EXPECT_EQ(Grid()->GetCellValue(2, 1), QStringLiteral("VVF"));
    EXPECT_EQ(Sheet().GetLastUsedRow(), 0);
    EXPECT_NE(Sheet().Rows(), nullptr);
}

// The work area goes while in print mode (the program closed, or the work area): the print's
// date and amounts, the ledger row, the restored job name and the chosen own company are kept as
// leaving print mode keeps them.
TEST_F(TanpyouNyuuryokuTest, ClosingInPrintModeKeepsWhatThePrintChanged)
{
    Seed({Material("VVF", 77, 2 * Y, 1000 * Y)});
    Open();
    // A quantity typed: the document's totals are worked out.
    Type(Grid(), TanpyouCol::kQuantity, 1, QStringLiteral("3"));
    TestPrinterSpec spec;
    spec.outputFile = QString::fromStdString((dataFolder() / "out.pdf").string());
    CInsatsuPrinter::App().SetTestPrinter(spec);
    view->OnCommand(W::kCmdPrint);
    ASSERT_EQ(view->Mode(), 4);
    auto* insatsu = dynamic_cast<StandInTanpyouInsatsuWnd*>(view->Insatsu());
    ASSERT_TRUE(insatsu);
    insatsu->useRangeDialog = false;
    insatsu->jisha = 1;
    insatsu->jobNameChanged = true;
    // The print date the real print window puts into the header when it is shown.
    Sheet().Header()->mitsumoriInsatsu = PackedDate{2026, 5, 1};
    // A whole cover sheet printed: it stamps its date and amounts.
    InsatsuShijiRec request;
    request.form = 1;
    request.paper = kPaperA4;
    request.orientation = kOrientLandscape;
    request.copies = 1;
    TanpyouNotify n;
    n.code = kTanpyouNotifyPrint;
    n.request = &request;
    view->OnNotify(n);
    ASSERT_TRUE(fs::exists(dataFolder() / "out.pdf"));
    QApplication::processEvents();
    const TanpyouJouhouRec printed = *Sheet().Header();
    ASSERT_NE(Val(printed.goukei), 0);

    view.reset();
    CInsatsuPrinter::App().SetTestPrinter(std::nullopt);
    TanpyouDaityouRec r;
    ASSERT_TRUE(TanpyouRowExists(row.key, &r));
    EXPECT_EQ(Val(r.mitsumoriInsatsu.month), 5);
    EXPECT_EQ(Val(r.mitsumoriKingaku), Val(printed.goukei));
    TanpyouJouhouRec h;
    ASSERT_EQ(CTanpyouFile::ReadJouhou(&h, kDoc, 0, 1), 1);
    EXPECT_EQ(Val(h.mitsumoriInsatsu.month), 5);
    EXPECT_EQ(ReadTanpyouOption(kDoc, 0), 1);
}

TEST_F(TanpyouNyuuryokuTest, TypingMakesCommentAndFreeMaterialRowsAndRefusesAQuantityOnAnEmptyRow)
{
    Seed({});
    Open();
    Type(Grid(), 2, 1, QStringLiteral("配線工事"), true);
    ASSERT_EQ(Val(Sheet().Table().Row(1).kind), kTanpyouComment);
    EXPECT_EQ(SjisFieldText(Sheet().Table().Row(1).name), S("配線工事"));
    Type(Grid(), 4, 1, "5");
    EXPECT_EQ(Val(Sheet().Table().Row(1).kind), kTanpyouMaterial);
    EXPECT_EQ(Val(Sheet().Table().Row(1).part[TanpyouPart::kMaterialFlag]), 0);
    EXPECT_EQ(Val(Sheet().Table().Row(1).suuryou), 5 * Y);
    // On an empty row the quantity's edit is switched off at once.
    ClickCell(Grid(), 4, 3);
    Grid()->View()->setFocus();
    QTest::keyClicks(Grid()->View(), "7");
    QApplication::processEvents();
    EXPECT_FALSE(Grid()->GetEditMode());
    EXPECT_FALSE(Sheet().Table().IsUsed(3));
    // While an edit is open the buttons but 復活 and 材料まとめ are off.
    ClickCell(Grid(), 2, 2);
    Grid()->View()->setFocus();
    QTest::keyClicks(Grid()->View(), "a");
    QApplication::processEvents();
    ASSERT_TRUE(Grid()->GetEditMode());
    EXPECT_FALSE(Sheet().PaneButton(W::kBtnInsert)->isEnabled());
    EXPECT_TRUE(Sheet().PaneButton(W::kBtnRestore)->isEnabled());
    EXPECT_TRUE(Sheet().PaneButton(W::kBtnMatome)->isEnabled());
    QTest::keyClick(Grid()->EditorWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(Sheet().PaneButton(W::kBtnInsert)->isEnabled());
}

// With Japanese input on, a key pressed on a cell the sheet refuses (備考 of an unused row) leaves
// the grid as it was: quantities typed afterwards key by key, BackSpace included, go in whole,
// the row's amount follows, and the row buttons are there again.
TEST_F(TanpyouNyuuryokuTest, QuantitiesTypedAfterACompositionOnARefusedCellGoInWhole)
{
    Seed({Material("VVF", 77, 2 * Y, 1500 * Y)});
    Open();
    const QPoint remark(TanpyouCol::kBikou, 3), quantity(TanpyouCol::kQuantity, 1);
    const struct {
        const char* keys;
        std::int64_t count;
    } cases[] = {{"45\b6\r", 46}, {"2\b3\r", 3}, {"89\r", 89}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        ComposeOnRefusedCellThenType(Grid(), remark, quantity, c.keys);
        EXPECT_EQ(Val(Sheet().Table().Row(1).suuryou), c.count * Y);
        EXPECT_EQ(Val(Sheet().Table().Row(1).uriKingaku), c.count * 1500 * Y);
        EXPECT_TRUE(Sheet().PaneButton(W::kBtnInsert)->isEnabled());
    }
    EXPECT_FALSE(Sheet().Table().IsUsed(3));
}

// With Japanese input on, a composition under way on 規格 of a material row and then a click on
// another cell (売単価, 数量, 名称): the composition is stored in 規格, the clicked cell keeps its
// value with no message, and a number typed there next is stored whole. An input method that
// keeps the composition past the click leaves 規格 as it was.
TEST_F(TanpyouNyuuryokuTest, ACompositionEndsInItsOwnCellWhenTheUserClicksAnotherCell)
{
    Seed({Material("VVF", 77, 2 * Y, 1500 * Y)});
    Open();
    messages.Clear();
    const QPoint spec(TanpyouCol::kSpec, 1);
    const struct {
        int clicked;
        const char* reading;
        bool answers;
        const char* keys;
    } cases[] = {{TanpyouCol::kSalePrice, "かいかん", true, "1200\r"},
                 {TanpyouCol::kQuantity, "かいかん", true, "89\r"},
                 {TanpyouCol::kName, "かいかん", true, ""},
                 {TanpyouCol::kQuantity, "ぎぎ", false, "45\b6\r"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clicked << (c.answers ? "" : ", kept"));
        ComposeThenClick(Grid(), spec, QString::fromUtf8(c.reading), QPoint(c.clicked, 1), c.answers);
        TypeKeysToFocus(c.keys);
        EXPECT_EQ(SjisFieldText(Sheet().Table().Row(1).spec), S("かいかん"));
    }
    EXPECT_EQ(SjisFieldText(Sheet().Table().Row(1).name), "VVF");
    EXPECT_EQ(Val(Sheet().Table().Row(1).uriTanka), 1200 * Y);
    EXPECT_EQ(Val(Sheet().Table().Row(1).suuryou), 46 * Y);
    EXPECT_EQ(Val(Sheet().Table().Row(1).uriKingaku), 46 * 1200 * Y);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(TanpyouNyuuryokuTest, APickFromTheListsLandsAfterTheLastMaterialRow)
{
    AddMaterial(0, "ＩＶ", "", 0, 120 * Y, 0);
    TanpyouMeisaiRec total = Rec(kTanpyouTotal, "計");
    total.part[TanpyouPart::kTotalType] = kTanpyouKei;
    Seed({Material("VVF", 77, Y, Y), Rec(kTanpyouComment, "注"), total});
    Open();
    ClickListRow(Sheet().MaterialList(0), 0);
    ClickListRow(Sheet().MaterialList(1), 0);
    ClickListRow(Sheet().MaterialList(2), 0);
    const CTanpyouMeisaiTable& t = Sheet().Table();
    ASSERT_EQ(Val(t.Row(3).kind), kTanpyouMaterial);
    EXPECT_EQ(SjisFieldText(t.Row(3).name), S("ＩＶ"));
    EXPECT_EQ(Val(t.Row(3).uriTanka), 120 * Y);
    EXPECT_EQ(PartInt32(t.Row(3), TanpyouPart::kMaterialPosition), 1);
    EXPECT_EQ(Val(t.Row(4).kind), kTanpyouTotal);
    EXPECT_EQ(Grid()->GetCellValue(2, 3), QStringLiteral("ＩＶ"));

    // The composite page shows its own lists and drop-down.
    QTest::mouseClick(&Sheet(), Qt::LeftButton, {}, Sheet().TabRect(1).center());
    EXPECT_EQ(Sheet().Page(), 1);
    EXPECT_TRUE(Sheet().Combo(W::kFukugouKubunComboId)->isVisible());
    EXPECT_FALSE(Sheet().Combo(W::kTableComboId)->isVisible());
}

TEST_F(TanpyouNyuuryokuTest, MenuItemsFollowTheirConditions)
{
    Seed({Material("A", 1, Y, Y), Rec(kTanpyouComment, "c"), Material("B", 2, Y, Y)});
    Open();
    // Nothing active: only what needs no row.
    Grid()->SetCurrentCol(0);
    Grid()->SetCurrentRow(0);
    Grid()->RunAction(CSpreadSheet::ActionActivateCell);
    for (int id : {W::kCmdInsert, W::kCmdMove, W::kCmdCopy, W::kCmdTotal, W::kCmdErase, W::kCmdDelete, W::kCmdRestore})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(W::kCmdSort));
    EXPECT_TRUE(Enabled(W::kCmdTax));
    // On a used material row.
    ClickCell(Grid(), 3, 1);
    for (int id : {W::kCmdInsert, W::kCmdMove, W::kCmdCopy, W::kCmdTotal, W::kCmdSubtotal, W::kCmdDiscount})
        EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_FALSE(Enabled(W::kCmdComment));  // column 3, no whole row
    ClickCell(Grid(), 2, 1);
    EXPECT_TRUE(Enabled(W::kCmdComment));
    // Whole rows selected: delete always, erase only with a used row among them.
    QTableView* v = Grid()->View();
    QTest::mouseClick(v->verticalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(5, v->verticalHeader()->sectionViewportPosition(9) + 5));
    QApplication::processEvents();
    EXPECT_TRUE(Enabled(W::kCmdDelete));
    EXPECT_FALSE(Enabled(W::kCmdErase));
    QTest::mouseClick(v->verticalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(5, v->verticalHeader()->sectionViewportPosition(1) + 5));
    QApplication::processEvents();
    EXPECT_TRUE(Enabled(W::kCmdErase));
    // Delete asks, and then restore is offered; a cell edit takes it away.
    messages.QueueAnswer(IDYES);
    view->OnCommand(W::kCmdDelete);
    EXPECT_EQ(messages.Messages().back().text, "選択した 2 行目を削除しますか？");
    EXPECT_EQ(SjisFieldText(Sheet().Table().Row(2).name), "B");
    EXPECT_TRUE(Enabled(W::kCmdRestore));
    Type(Grid(), 8, 1, "x");
    EXPECT_FALSE(Enabled(W::kCmdRestore));
    // In move mode the menu's move is off; a click moves the row and ends it.
    ClickCell(Grid(), 2, 1);
    view->OnCommand(W::kCmdMove);
    EXPECT_TRUE(Sheet().IsMoving());
    EXPECT_FALSE(Enabled(W::kCmdMove));
    ClickCell(Grid(), 2, 5);
    EXPECT_FALSE(Sheet().IsMoving());
    EXPECT_EQ(SjisFieldText(Sheet().Table().Row(5).name), "A");
    // Row 500 in use: no copy, and the button says why.
    Sheet().Table().MutableRow(kTanpyouRows) = Rec(kTanpyouComment, "z");
    ClickCell(Grid(), 2, 5);
    EXPECT_FALSE(Enabled(W::kCmdCopy));
    ClickButton(Sheet().PaneButton(W::kBtnCopy));
    EXPECT_EQ(messages.Messages().back().text, "データが満杯なので、複写できません。");
}

// A full sheet: rows 499 and 500 erased, a blank row inserted at row 1 (taking the empty row
// 500), then 復活: no refusal, both rows come back after the row that preceded them, the blank
// row giving up its place so that nothing is pushed off the sheet.
TEST_F(TanpyouNyuuryokuTest, RestoringOnAFullSheetAfterAnInsertBringsTheErasedRowsBack)
{
    std::vector<TanpyouMeisaiRec> rows;
    for (int r = 1; r <= kTanpyouRows; ++r) rows.push_back(Rec(kTanpyouComment, std::to_string(r).c_str()));
    Seed(rows);
    Open();
    const CTanpyouMeisaiTable& t = Sheet().Table();
    ASSERT_TRUE(t.IsUsed(kTanpyouRows));
    SelectGridRows(Grid(), 499, 500);
    messages.QueueAnswer(IDYES);
    view->OnCommand(W::kCmdErase);
    ASSERT_EQ(messages.Messages().back().text, "選択した 499 行目から 500 行目までを消去しますか？");
    Grid()->SetTopRow(1);  // as the user scrolls back up
    ClickCell(Grid(), 2, 1);
    ClickButton(Sheet().PaneButton(W::kBtnInsert));
    ASSERT_FALSE(t.IsUsed(1));
    ASSERT_EQ(SjisFieldText(t.Row(499).name), "498");
    ASSERT_FALSE(t.IsUsed(500));
    messages.Clear();
    ClickButton(Sheet().PaneButton(W::kBtnRestore));
    EXPECT_TRUE(messages.Messages().empty());
    for (int r : {1, 2, 498, 499, 500}) EXPECT_EQ(SjisFieldText(t.Row(r).name), std::to_string(r)) << r;
    EXPECT_EQ(Grid()->GetCellValue(2, 500), QStringLiteral("500"));
    EXPECT_FALSE(Enabled(W::kCmdRestore));
}

// Erase a row, insert a blank row above it with 挿入, then 復活: the erased row comes back below
// the row that moved down into its old place, which keeps its data.
TEST_F(TanpyouNyuuryokuTest, RestoringAfterABlankRowWasInsertedAboveOverwritesNoRow)
{
    Seed({Material("A", 1, Y, Y), Material("B", 2, Y, Y), Material("C", 3, Y, Y)});
    Open();
    QTableView* v = Grid()->View();
    QTest::mouseClick(v->verticalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(5, v->verticalHeader()->sectionViewportPosition(1) + 5));
    QApplication::processEvents();
    messages.QueueAnswer(IDYES);
    view->OnCommand(W::kCmdErase);
    ASSERT_EQ(messages.Messages().back().text, "選択した 2 行目を消去しますか？");
    ASSERT_FALSE(Sheet().Table().IsUsed(2));
    ClickCell(Grid(), 2, 1);
    ClickButton(Sheet().PaneButton(W::kBtnInsert));
    ASSERT_FALSE(Sheet().Table().IsUsed(1));
    ClickButton(Sheet().PaneButton(W::kBtnRestore));
    const char* names[] = {"", "A", "B", "C"};
    for (int r = 1; r <= 4; ++r) {
        EXPECT_EQ(SjisFieldText(Sheet().Table().Row(r).name), names[r - 1]) << r;
        EXPECT_EQ(Grid()->GetCellValue(2, r), QString::fromUtf8(names[r - 1])) << r;
    }
}

// Delete and erase ask only when a selected row holds data, and drop the selection whatever the
// answer; erase over empty rows does nothing at all, the selection included.
TEST_F(TanpyouNyuuryokuTest, DeleteAndEraseAskOnlyForStoredRowsAndDropTheSelection)
{
    Seed({Material("A", 1, Y, Y), Material("B", 2, Y, Y), Material("C", 3, Y, Y), {}, {}, Material("D", 4, Y, Y)});
    Open();
    const CTanpyouMeisaiTable& t = Sheet().Table();
    auto names = [&] {
        std::string s;
        for (int r = 1; r <= 6; ++r) s += t.IsUsed(r) ? SjisFieldText(t.Row(r).name) : std::string(".");
        return s;
    };
    struct Case {
        int command, first, last, answer;
        const char* question;  // null: none asked
        const char* caption;
        const char* after;
        bool selected;  // the block is still there afterwards
    } cases[] = {
        {W::kCmdDelete, 2, 3, IDNO, "選択した 2 行目から 3 行目までを削除しますか？", "削除の確認", "ABC..D", false},
        {W::kBtnDelete, 4, 5, 0, nullptr, nullptr, "ABCD..", false},
        {W::kCmdErase, 5, 6, 0, nullptr, nullptr, "ABCD..", true},
        {W::kCmdErase, 1, 1, IDNO, "選択した 1 行目を消去しますか？", "消去の確認", "ABCD..", false},
        {W::kCmdErase, 2, 3, IDYES, "選択した 2 行目から 3 行目までを消去しますか？", "消去の確認", "A..D..", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        SelectGridRows(Grid(), c.first, c.last);
        QApplication::processEvents();
        ASSERT_TRUE(Grid()->IsBlockSelected());
        messages.Clear();
        if (c.answer) messages.QueueAnswer(c.answer);
        if (c.command == W::kBtnDelete) ClickButton(Sheet().PaneButton(W::kBtnDelete));
        else view->OnCommand(c.command);
        if (c.question) {
            ASSERT_EQ(messages.Messages().size(), 1u);
            EXPECT_EQ(messages.Messages()[0].text, c.question);
            EXPECT_EQ(messages.Messages()[0].caption, c.caption);
            EXPECT_EQ(messages.Messages()[0].icon, MsgIcon::Warning);
            EXPECT_EQ(messages.Messages()[0].buttons, MsgButtons::YesNo);
        } else {
            EXPECT_TRUE(messages.Messages().empty());
        }
        EXPECT_EQ(names(), c.after);
        EXPECT_EQ(Grid()->IsBlockSelected(), c.selected);
        for (int r = 1; r <= 6; ++r)
            EXPECT_EQ(Grid()->GetCellValue(2, r).toStdString(), t.IsUsed(r) ? SjisFieldText(t.Row(r).name) : "")
                << r;
    }
    EXPECT_EQ(Val(t.Row(2).kind), kTanpyouEmpty);
    EXPECT_EQ(Bar().Sale(), 2 * Y);  // A and D
}

// Copy asks with the row's name and spec; 復活 says why it cannot put rows back and leaves them;
// 復活 with nothing to put back leaves a pending move pending.
TEST_F(TanpyouNyuuryokuTest, CopyAsksWithTheRowsTextsAndRestoreSaysWhyItCannot)
{
    TanpyouMeisaiRec a = Material("A", 1, Y, 100 * Y);
    CopySjisField(a.spec, S("x"));
    Seed({a, Material("B", 2, Y, Y), Material("C", 3, Y, Y)});
    Open();
    CTanpyouMeisaiTable& t = Sheet().Table();
    ClickCell(Grid(), 2, 1);
    messages.QueueAnswer(IDNO);
    ClickButton(Sheet().PaneButton(W::kBtnCopy));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "A\nx\nを複写しますか？");
    EXPECT_EQ(messages.Messages()[0].caption, "複写の確認");
    EXPECT_EQ(messages.Messages()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(SjisFieldText(t.Row(2).name), "B");
    EXPECT_FALSE(Sheet().RowsChanged());
    messages.QueueAnswer(IDYES);
    view->OnCommand(W::kCmdCopy);
    EXPECT_EQ(SjisFieldText(t.Row(2).name), "A");
    EXPECT_EQ(Grid()->GetCellValue(2, 3), QStringLiteral("B"));
    EXPECT_EQ(Bar().Sale(), 202 * Y);
    // An empty row is not copied and nothing is asked.
    ClickCell(Grid(), 2, 9);
    messages.Clear();
    ClickButton(Sheet().PaneButton(W::kBtnCopy));
    EXPECT_TRUE(messages.Messages().empty());

    // An erased row's place taken since: nothing comes back, and it stays on offer.
    SelectGridRows(Grid(), 2, 2);
    messages.QueueAnswer(IDYES);
    view->OnCommand(W::kCmdErase);
    t.MutableRow(2) = Rec(kTanpyouComment, "z");
    messages.Clear();
    ClickButton(Sheet().PaneButton(W::kBtnRestore));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "復活する行にデータがあるので、復活できません。");
    EXPECT_EQ(SjisFieldText(t.Row(2).name), "z");
    EXPECT_EQ(Grid()->GetCellValue(2, 2), QString());  // a refusal redraws nothing
    EXPECT_TRUE(Enabled(W::kCmdRestore));
    // Deleted rows that would push row 500 out.
    SelectGridRows(Grid(), 1, 1);
    messages.QueueAnswer(IDYES);
    view->OnCommand(W::kCmdDelete);
    t.MutableRow(kTanpyouRows) = Rec(kTanpyouComment, "z");
    messages.Clear();
    view->OnCommand(W::kCmdRestore);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "データが満杯です！");
    EXPECT_EQ(SjisFieldText(t.Row(1).name), "z");

    // Nothing to put back: a move stays pending and the next click still moves.
    t.MutableRow(kTanpyouRows) = {};
    ClickCell(Grid(), 2, 1);
    view->OnCommand(W::kCmdMove);
    ASSERT_TRUE(Sheet().IsMoving());
    ClickButton(Sheet().PaneButton(W::kBtnRestore));
    EXPECT_TRUE(Sheet().IsMoving());
    ClickCell(Grid(), 2, 3);
    EXPECT_FALSE(Sheet().IsMoving());
    EXPECT_EQ(SjisFieldText(t.Row(3).name), "z");
    // 挿入 ends a pending move without moving anything.
    ClickCell(Grid(), 2, 1);
    view->OnCommand(W::kCmdMove);
    ASSERT_TRUE(Sheet().IsMoving());
    ClickButton(Sheet().PaneButton(W::kBtnInsert));
    EXPECT_FALSE(Sheet().IsMoving());
    EXPECT_FALSE(t.IsUsed(1));
}

TEST_F(TanpyouNyuuryokuTest, DoubleClickPickersAndRowCommandDialogs)
{
    Seed({Material("A", 1, Y, 100 * Y)});
    Open();
    ScriptedDialogs dialogs;
    // 日付 from the date dialog.
    dialogs.Answer([](QDialog& d) {
        auto combos = d.findChildren<QComboBox*>();
        for (QComboBox* c : combos) c->setCurrentIndex(c->count() > 1 ? 1 : 0);
        d.accept();
    });
    ClickCell(Grid(), 1, 1, true);
    WaitFor([&] { return dialogs.Pending() == 0; });
    EXPECT_NE(SjisFieldText(Sheet().Table().Row(1).date), "");

    // The calculator on 数量 with the option on.
    if (!GlobalOptionSettei().IsDentakuInput()) GlobalOptionSettei().ToggleDentakuInput();
    dialogs.Answer([](QDialog& d) {
        auto& calc = dynamic_cast<CDentakuDlg&>(d);
        calc.OnCommand(kDentakuClear);
        calc.OnCommand(kDentaku0 + 4);
        calc.OnCommand(kDentakuSet);
        if (d.isVisible()) d.accept();
    });
    ClickCell(Grid(), 4, 1, true);
    WaitFor([&] { return dialogs.Pending() == 0 && Val(Sheet().Table().Row(1).suuryou) != Y; });
    EXPECT_EQ(Val(Sheet().Table().Row(1).suuryou), 4 * Y);
    EXPECT_EQ(Val(Sheet().Table().Row(1).uriKingaku), 400 * Y);
    GlobalOptionSettei().ToggleDentakuInput();

    // 値引 inserts a rate discount at the active row (3 % of 400 = 12).
    ClickCell(Grid(), 2, 2);
    dialogs.Answer([](QDialog& d) {
        auto& dlg = dynamic_cast<CTanpyouNebikiDlg&>(d);
        EXPECT_EQ(dlg.NameEdit()->text(), QStringLiteral("値引き"));
        EXPECT_TRUE(dlg.Radio(1)->isChecked());
        dlg.Cell(1)->SetCellValue(1, 1, QStringLiteral("3"));
        Press(d, 1);
    });
    ClickButton(Sheet().PaneButton(W::kBtnDiscount));
    ASSERT_EQ(Val(Sheet().Table().Row(2).kind), kTanpyouDiscount);
    EXPECT_EQ(Val(Sheet().Table().Row(2).uriKingaku), 12 * Y);
    EXPECT_EQ(Bar().Sale(), 388 * Y);
}

TEST(TanpyouNebikiDlg, ParsesWhatItCanKeepsTheRestAndSitsInsideTheMainWindow)
{
    QWidget main;
    main.setGeometry(100, 100, 800, 600);
    main.show();
    SetDialogBoundsWindow(&main);
    CTanpyouNebikiDlg dlg;
    dlg.mode = 1;
    dlg.amount = 500 * Y;
    dlg.rate = 5 * Y;
    dlg.position = QPoint(850, 650);
    dlg.show();
    QApplication::processEvents();
    // Opening with the rate mode still shows both values.
    EXPECT_TRUE(dlg.Radio(1)->isChecked());
    EXPECT_EQ(dlg.Cell(0)->GetCellValue(1, 1), QStringLiteral("500"));
    EXPECT_EQ(dlg.Cell(1)->GetCellValue(1, 1), QStringLiteral("5.00"));
    const QRect area(main.mapToGlobal(QPoint(0, 0)), main.size());
    EXPECT_EQ(dlg.frameGeometry().right(), area.right());
    EXPECT_EQ(dlg.frameGeometry().bottom(), area.bottom() - 2);
    dlg.Cell(0)->SetCellValue(1, 1, QStringLiteral("1,250"));
    dlg.Cell(1)->SetCellValue(1, 1, QStringLiteral("abc"));
    dlg.Radio(0)->click();
    Press(dlg, 1);
    EXPECT_EQ(dlg.mode, 0);
    EXPECT_EQ(dlg.amount, 1250 * Y);
    EXPECT_EQ(dlg.rate, 5 * Y);  // did not parse: kept
    SetDialogBoundsWindow(nullptr);
}

TEST(TanpyouToridashiDlg, PicksStayOpenAndTheDialogReopensWhereItWasClosed)
{
    std::vector<TanpyouJouhouRec> headers(3);
    for (int i = 0; i < 3; ++i) {
        headers[i].tanpyouCode = i + 1;
        CopySjisField(headers[i].kenmei, "DOC" + std::to_string(i + 1));
        CopySjisField(headers[i].seikyuuNo, "S" + std::to_string(i + 1));
        headers[i].seikyuuSakusei = PackedDate{2026, 3, static_cast<std::uint8_t>(i + 1)};
    }
    ToridashiListMemory memory;
    std::vector<std::int64_t> picked;
    {
        CTanpyouToridashiDlg dlg(nullptr, S("得意先"), headers, 1, QPoint(40, 40), &memory);
        dlg.picked = [&](const TanpyouJouhouRec& h) { picked.push_back(h.tanpyouCode); };
        dlg.show();
        QApplication::processEvents();
        EXPECT_EQ(dlg.Grid()->GetCellValue(2, 2), QStringLiteral("S2"));
        EXPECT_EQ(dlg.Grid()->GetCellValue(3, 3), QStringLiteral("2026/03/03"));
        ClickCell(dlg.Grid(), 1, 2);
        ClickCell(dlg.Grid(), 1, 3);
        ClickCell(dlg.Grid(), 1, 9);  // an empty row
        EXPECT_TRUE(dlg.isVisible());
        dlg.move(120, 90);
        QApplication::processEvents();
        dlg.reject();
    }
    EXPECT_EQ(picked, (std::vector<std::int64_t>{2, 3}));
    ASSERT_TRUE(memory.valid);
    EXPECT_EQ(memory.activeRow, 9);
    CTanpyouToridashiDlg again(nullptr, S("得意先"), headers, 1, QPoint(40, 40), &memory);
    again.show();
    QApplication::processEvents();
    EXPECT_EQ(again.pos(), memory.position);
    EXPECT_EQ(again.Grid()->GetActiveRow(), 9);
}

TEST(TanpyouGoukeiBar, EmptyBoxesBeforeADocumentNoCostBoxWhenNarrowAndGroupedAmounts)
{
    QWidget view;
    view.resize(900, 60);
    CTanpyouGoukeiBar bar(&view, 900);
    bar.setGeometry(0, 0, 900, bar.height());
    view.show();
    QApplication::processEvents();
    EXPECT_FALSE(bar.Measure().cost.isNull());
    bar.grab().save(QString::fromStdString((Grabs() / "tanpyou_goukei_empty.png").string()));
    bar.resize(640, bar.height());
    EXPECT_TRUE(bar.Measure().cost.isNull());
    struct {
        std::int64_t value;
        const char* text;
    } cases[] = {{12345678 * Y, "12,345,678"}, {-1234 * Y, "-1,234"}, {0, "0"}, {999 * Y, "999"}};
    for (const auto& c : cases) EXPECT_EQ(CTanpyouGoukeiBar::AmountText(c.value), QString::fromUtf8(c.text));
    // A 13-digit total fits its box.
    bar.resize(900, bar.height());
    TanpyouJouhouRec h{};
    CopySjisField(h.kenmei, S("本社ビル改修工事"));
    h.side = 1;
    h.goukei = 1234567890123LL * Y;
    h.jikkouGoukei = -5 * Y;
    bar.SetHeader(&h);
    EXPECT_EQ(bar.Title(), QStringLiteral("本社ビル改修工事"));
    bar.grab().save(QString::fromStdString((Grabs() / "tanpyou_goukei_doc.png").string()));
}

TEST_F(TanpyouNyuuryokuTest, Grabs)
{
    TanpyouMeisaiRec m = Material("ＶＶＦケーブル", 77, 20 * Y, 150 * Y);
    for (int i = 0; i < 32; i += 2) m.part[TanpyouPart::kMaterialFigure + i] = 0x3C;
    TanpyouMeisaiRec sub = Rec(kTanpyouTotal, "小      計");
    TanpyouMeisaiRec disc = Rec(kTanpyouDiscount, "値引き");
    disc.part[TanpyouPart::kDiscountMode] = 1;
    SetPartInt64(disc, TanpyouPart::kDiscountRate, 3 * Y);
    TanpyouMeisaiRec rep = Rec(kTanpyouRepeat, "上記繰り返し");
    rep.suuryou = 2 * Y;
    TanpyouMeisaiRec tax = Rec(kTanpyouTax, "消費税");
    SetPartInt64(tax, TanpyouPart::kTaxRate, 10 * Y);
    TanpyouMeisaiRec taken = Rec(kTanpyouTakenIn, "別単票");
    taken.suuryou = Y;
    taken.uriKingaku = 5000 * Y;
    TanpyouMeisaiRec comp = Rec(kTanpyouComposite, "照明器具取付");
    comp.suuryou = 3 * Y;
    comp.uriTanka = 4500 * Y;
    Seed({m, Material("手入力材料", 0, 5 * Y, 80 * Y), comp, taken, Rec(kTanpyouComment, "※ 注釈"), sub, disc, rep,
          tax});
    Open(1100);
    Sheet().TotalRows();
    Sheet().RedrawRows(false);
    QApplication::processEvents();
    view->grab().save(QString::fromStdString((Grabs() / "tanpyou_nyuuryoku_materials.png").string()));
    Sheet().SelectPage(1);
    QApplication::processEvents();
    view->grab().save(QString::fromStdString((Grabs() / "tanpyou_nyuuryoku_composites.png").string()));
    ClickCell(Grid(), 2, 1);
    view->OnCommand(W::kCmdMove);
    view->grab().save(QString::fromStdString((Grabs() / "tanpyou_nyuuryoku_move.png").string()));
    EXPECT_TRUE(Sheet().IsMoving());
}

TEST_F(TanpyouNyuuryokuTest, CompositeDetailEditsTheCopyAndCancelLeavesTheRow)
{
    TanpyouMeisaiRec comp = Rec(kTanpyouComposite, "照明器具取付");
    comp.suuryou = Y;
    SetPartInt64(comp, TanpyouPart::kLinkKey, 4242);
    TanpyouMeisaiRec orphan = Rec(kTanpyouComposite, "控えなし");
    SetPartInt64(orphan, TanpyouPart::kLinkKey, 99);
    Seed({comp, orphan});
    {
        std::vector<TanpyouFukugouRec> copies(kTanpyouRows);
        copies[0].linkKey = 4242;
        CopySjisField(copies[0].fukugou.name, S("照明器具取付"));
        FukugouKouseiRec& k = copies[0].fukugou.rows[0];
        k.type = kKouseiShuyouZairyou;
        k.quantity = 2 * Y;
        k.SetMaterialPrice(100 * Y);
        k.SetMaterialCost(60 * Y);
        copies[0].fukugou.rows[1].type = kKouseiFuzokuZatsuzai;
        std::vector<TanpyouMeisaiRec> rows(kTanpyouRows);
        rows[0] = comp;
        ASSERT_TRUE(WriteTanpyouFukugouFile(kDoc, 0, rows, copies));
    }
    Open();
    ScriptedDialogs dialogs;
    // Cancel: the row and its copy stay as they were.
    dialogs.Answer([](QDialog& d) {
        auto& dlg = dynamic_cast<CTanpyouFukugouShousaiDlg&>(d);
        EXPECT_EQ(dlg.objectName(), QStringLiteral("274"));
        CSpreadSheet* g = dlg.KouseiGrid();
        emit g->editModeChanged(4, 1, 1, false);
        g->SetCellValue(4, 1, QStringLiteral("5"));
        emit g->editModeChanged(4, 1, 0, true);
        Press(d, 2);
    });
    ClickCell(Grid(), TanpyouCol::kSalePrice, 1, true);
    WaitFor([&] { return dialogs.Pending() == 0; });
    EXPECT_EQ(Val(Sheet().Table().SlotOf(4242)->fukugou.rows[0].quantity), 2 * Y);
    EXPECT_EQ(Val(Sheet().Table().Row(1).uriTanka), 0);

    // OK: 単価 of the 付属雑材 row is refused, the quantity recomputes the composite.
    dialogs.Answer([](QDialog& d) {
        auto& dlg = dynamic_cast<CTanpyouFukugouShousaiDlg&>(d);
        EXPECT_FALSE(dlg.CanEditKousei(5, 2));
        EXPECT_TRUE(dlg.CanEditKousei(5, 1));
        CSpreadSheet* g = dlg.KouseiGrid();
        emit g->editModeChanged(4, 1, 1, false);
        g->SetCellValue(4, 1, QStringLiteral("3"));
        emit g->editModeChanged(4, 1, 0, true);
        Press(d, 1);
    });
    ClickCell(Grid(), TanpyouCol::kSalePrice, 1, true);
    WaitFor([&] { return dialogs.Pending() == 0; });
    const TanpyouFukugouRec* copy = Sheet().Table().SlotOf(4242);
    EXPECT_EQ(Val(copy->fukugou.rows[0].quantity), 3 * Y);
    EXPECT_NE(Val(copy->fukugou.price), 0);
    EXPECT_EQ(Val(Sheet().Table().Row(1).uriTanka), Val(copy->fukugou.price));
    EXPECT_EQ(Val(Sheet().Table().Row(1).genTanka), Val(copy->fukugou.cost));
    EXPECT_TRUE(Sheet().RowsChanged());

    // A composite row without a copy opens nothing (no scripted answer is left for it).
    ClickCell(Grid(), TanpyouCol::kSalePrice, 2, true);
    QApplication::processEvents();
}

// ---------------------------------------------------------------------------------------------
// CAD拾出 with the stand-in CAD, and CSV出力 through dialog 234.

namespace {

class TanpyouCadTest : public TanpyouNyuuryokuTest {
protected:
    void SetUp() override
    {
        TanpyouNyuuryokuTest::SetUp();
        TheCadKankyou().Reset();
        cadFolder = dataFolder() / "CAD";
        for (const char* sub : {"DENKID", "KIKAID", "SETTEI"}) fs::create_directories(cadFolder / sub);
        fs::create_symlink(BuildFolder() / "cad" / "main", cadFolder / "main");
        ASSERT_TRUE(TheCadKankyou().SetCadDir(cadFolder.string()));

        // A drawing the chooser lists for the document.
        drawing = Folders::Zumen() / "plan.tcf";
        fs::create_directories(drawing.parent_path());
        using namespace riff_fixture;
        ASSERT_TRUE(WriteFileAtomic(drawing, Riff("ZVC ", Chunk("head", TcfHead(S("1階平面図"))))));
        ZumenRirekiRec entry;
        std::memset(&entry, 0, sizeof entry);
        CopySjisField(entry.fileName, "plan.tcf");
        CopySjisField(entry.folder, S(drawing.parent_path().string().c_str()));
        ASSERT_TRUE(SaveZumenRireki(ZumenRirekiPath(true, 0, kDoc), {entry}));
    }
    void TearDown() override
    {
        TanpyouNyuuryokuTest::TearDown();
        TheCadKankyou().Reset();
    }
    // The lists the stand-in CAD leaves (its fixture is UTF-8; it writes CP932).
    void CadLists(const std::string& lists) { ASSERT_TRUE(WriteFileAtomic(cadFolder / "cadlists.txt", lists)); }
    void Map(const char* code, const char* name, const char* spec, std::int64_t key, int table, int order)
    {
        CCadZairyouTaiouDb db;
        ASSERT_EQ(db.Open(), 1);
        if (mapped == 0) {
            ASSERT_TRUE(cadfixture::WriteGroup(db));
        }
        CadZairyouTaiouRec r = cadfixture::Row(++mapped, code, name, spec);
        r.bugakeKey = key;
        r.bugakeTable = table;
        r.bugakeOrder = order;
        ASSERT_EQ(db.WriteTaiou(r), 1);
    }
    // Dialog 376: the listed drawing clicked, then 図面編集.
    static void AnswerChooser(ScriptedDialogs& dialogs)
    {
        dialogs.Answer([](QDialog& d) {
            auto& z = static_cast<CCadZumenDlg&>(d);
            QWidget* vp = z.List()->View()->viewport();
            QTest::mouseClick(vp, Qt::LeftButton, {}, vp->mapFromGlobal(z.List()->CellScreenRect(1, 1).center()));
            Press(d, 1);
        });
    }
    // CAD拾出 clicked: the chooser takes the listed drawing, the CAD runs, and `answer` gets
    // dialog 380; returns once that dialog was answered and the pick-up ended.
    void PickUp(const std::function<void(CCadShuukeiDlg&)>& answer)
    {
        ScriptedDialogs dialogs;
        AnswerChooser(dialogs);
        bool answered = false;
        dialogs.Answer([&](QDialog& d) {
            answer(static_cast<CCadShuukeiDlg&>(d));
            answered = true;
        });
        ClickButton(Sheet().PaneButton(W::kBtnCad));
        for (int i = 0; i < 3000 && !answered; ++i) QTest::qWait(10);
        ASSERT_TRUE(answered);
        QApplication::processEvents();
    }

    fs::path cadFolder;
    fs::path drawing;
    int mapped = 0;
};

}  // namespace

TEST_F(TanpyouCadTest, PickUpReplacesEarlierCadRowsAndPricesMappedItemsByTheHeadersRanks)
{
    const std::int64_t vvf = AddMaterial(0, "ＶＶＦ", "2.0-2C", 1, 150 * Y, 90 * Y);
    const std::int64_t iv = AddMaterial(1, "ＩＶ", "5.5", 1, 40 * Y, 25 * Y);
    Map("E1", "ケーブル", "VVF2.0", vvf, 0, 11);
    Map("E2", "電線", "IV", iv, 1, 12);
    Map("E3", "器具", "X", 999999, 0, 13);  // its material is gone
    CadLists("[DENKID/hiroisyuukei.CSV]\n"
             "E1,ケーブル,VVF2.0,12.5,m\n"
             "E2,\"電線\",\"IV\",3,m\n"
             "[KIKAID/SYUUKEI1.CSV]\n"
             "E3,器具,X,2,台\n"
             "E4,盤   ,,1,\"面 \"\n");
    TanpyouMeisaiRec earlier = Material("前回", 0, Y, 0);
    earlier.cadFlag = 1;
    TanpyouMeisaiRec total = Rec(kTanpyouTotal, "計");
    total.part[TanpyouPart::kTotalType] = kTanpyouKei;
    Seed({earlier, Material("手入力", 0, Y, 100 * Y), total});
    {
        TanpyouJouhouRec h;
        ASSERT_EQ(CTanpyouFile::ReadJouhou(&h, kDoc, 0, 0), 1);
        h.tankaRank = 1;
        h.genkaRank = 1;
        ASSERT_EQ(CTanpyouFile::WriteJouhou(&h), 1);
    }
    Open();
    ASSERT_NE(Sheet().PaneButton(W::kBtnCad), nullptr);
    ASSERT_TRUE(Sheet().PaneButton(W::kBtnCad)->isEnabled());

    PickUp([&](CCadShuukeiDlg& d) {
        // The drawing's title from its header, as the estimate's take-off shows it.
        EXPECT_EQ(d.Title(), QStringLiteral("1階平面図"));
        // The items with the names of their materials; the one whose material is gone shows none.
        EXPECT_EQ(d.Grid()->GetCellValue(2, 1), QStringLiteral("ケーブル"));
        EXPECT_EQ(d.Grid()->GetCellValue(6, 1), QStringLiteral("ＶＶＦ"));
        EXPECT_EQ(d.Grid()->GetCellValue(6, 2), QStringLiteral("ＩＶ"));
        EXPECT_EQ(d.Grid()->GetCellValue(6, 3), QString());
        EXPECT_EQ(d.Grid()->GetCellValue(5, 4), QStringLiteral("面"));
        QApplication::processEvents();
        fs::create_directories(Grabs());
        d.grab().save(QString::fromStdString((Grabs() / "tanpyou_cad_380.png").string()));
        Child<QRadioButton>(&d, CCadShuukeiDlg::kReplace)->click();
        Press(d, 1);
    });

    const CTanpyouMeisaiTable& t = Sheet().Table();
    // The earlier CAD row is gone; the new rows follow the last material row, the total below.
    EXPECT_EQ(SjisFieldText(t.Row(1).name), S("手入力"));
    const struct {
        int row;
        const char* name;
        std::int64_t qty, price, key;
    } expected[] = {
        {2, "ＶＶＦ", 125 * Y / 10, 150 * Y, vvf},
        {3, "ＩＶ", 3 * Y, 40 * Y, iv},
        {4, "器具", 2 * Y, 0, 0},
        {5, "盤", Y, 0, 0},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.row);
        const TanpyouMeisaiRec& r = t.Row(e.row);
        EXPECT_EQ(SjisFieldText(r.name), S(e.name));
        EXPECT_EQ(Val(r.kind), kTanpyouMaterial);
        EXPECT_EQ(Val(r.cadFlag), 1);
        EXPECT_EQ(Val(r.suuryou), e.qty);
        EXPECT_EQ(Val(r.uriTanka), e.price);
        EXPECT_EQ(PartInt64(r, TanpyouPart::kMaterialKey), e.key);
        EXPECT_EQ(Val(r.uriKingaku), e.qty / Y * e.price + (e.qty % Y) * e.price / Y);
        EXPECT_EQ(Fore(Grid(), 2, e.row), 0x0000A0u);  // the CAD colour
    }
    EXPECT_EQ(SjisFieldText(t.Row(5).unit), S("面"));
    EXPECT_EQ(Val(t.Row(6).kind), kTanpyouTotal);
    EXPECT_EQ(Val(t.Row(6).uriKingaku), 100 * Y + 1875 * Y + 120 * Y);
    EXPECT_EQ(Fore(Grid(), 2, 1), 0x000000u);
    EXPECT_TRUE(Sheet().RowsChanged());
    EXPECT_EQ(Bar().Sale(), 2095 * Y);
    QApplication::processEvents();
    view->grab().save(QString::fromStdString((Grabs() / "tanpyou_cad_rows.png").string()));

    // The stand-in ran on the chosen drawing.
    EXPECT_NE(ReadWholeFile(cadFolder / "standin.log").value_or("").find("arg1=" + drawing.string()),
              std::string::npos);

    // Too few empty rows at the end for the four items: the rows stay as they were.
    for (int r = 7; r <= kTanpyouRows - 3; ++r) Sheet().Table().MutableRow(r) = Rec(kTanpyouComment, "z");
    const std::vector<TanpyouMeisaiRec> before = t.Rows();
    messages.Clear();
    PickUp([](CCadShuukeiDlg& d) { Press(d, 1); });
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "集計レコード数分の空白を挿入できません。");
    EXPECT_EQ(messages.Messages()[0].caption, "CAD集計");
    EXPECT_EQ(std::memcmp(t.Rows().data(), before.data(), before.size() * sizeof(TanpyouMeisaiRec)), 0);
}

// A mechanical list an earlier run left in KIKAID (the CAD does not empty those) is not read
// again: only what this run wrote is offered.
TEST_F(TanpyouCadTest, AListOlderThanTheRunIsNotTakenAgain)
{
    const fs::path old = cadFolder / "KIKAID" / "SYUUKEI9.CSV";
    ASSERT_TRUE(WriteFileAtomic(old, S("E9,旧い器具,X,5,台\r\n")));
    fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours(1));
    CadLists("[DENKID/hiroisyuukei.CSV]\n"
             "E1,ケーブル,VVF2.0,2,m\n"
             "[KIKAID/SYUUKEI1.CSV]\n"
             "E3,器具,X,1,台\n");
    Seed({});
    Open();
    PickUp([](CCadShuukeiDlg& d) {
        EXPECT_EQ(d.Grid()->GetCellValue(2, 1), QStringLiteral("ケーブル"));
        EXPECT_EQ(d.Grid()->GetCellValue(2, 2), QStringLiteral("器具"));
        EXPECT_EQ(d.Grid()->GetCellValue(2, 3), QString());
        Press(d, 2);
    });
}

// A list line whose quantity the 数量 cell would refuse when typed (beyond its range, or text) is
// not taken over: ＣＡＤ集計表 says which lines, before it lists the others; a negative quantity,
// which the cell takes, comes over as it is.
TEST_F(TanpyouCadTest, LinesWhoseQuantityTheCellRefusesAreLeftOutAndNamed)
{
    CadLists("[DENKID/hiroisyuukei.CSV]\n"
             "E1,ケーブル,VVF2.0,99999999999,m\n"
             "E2,電線,IV,-3,m\n"
             "E3,器具,X,abc,台\n");
    Seed({});
    Open();
    messages.Clear();
    PickUp([&](CCadShuukeiDlg& d) {
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].text, "次の行は数量を読み取れないか範囲外のため、取り込みませんでした。\n"
                                               "E1 ケーブル VVF2.0（数量「99999999999」）\n"
                                               "E3 器具 X（数量「abc」）");
        EXPECT_EQ(messages.Messages()[0].caption, "ＣＡＤ集計表");
        EXPECT_EQ(d.Seen(), 3);
        EXPECT_EQ(d.Kept(), 1);
        EXPECT_EQ(d.Grid()->GetCellValue(2, 1), QStringLiteral("電線"));
        EXPECT_EQ(d.Grid()->GetCellValue(2, 2), QString());
        Press(d, 1);
    });
    const CTanpyouMeisaiTable& t = Sheet().Table();
    EXPECT_EQ(SjisFieldText(t.Row(1).name), S("電線"));
    EXPECT_EQ(Val(t.Row(1).suuryou), -3 * Y);
    EXPECT_EQ(Val(t.Row(2).kind), kTanpyouEmpty);
}

TEST_F(TanpyouCadTest, NoItemsFromTheCadIsSaidAndCsvOutputWritesIntoTheChosenFolder)
{
    CadLists("");
    TanpyouMeisaiRec m = Material("電線", 0, 2 * Y, 100 * Y);
    m.uriKingaku = 200 * Y;
    Seed({m, Rec(kTanpyouComment, "注\"釈\"")});
    Open();
    ScriptedDialogs dialogs;
    AnswerChooser(dialogs);
    ClickButton(Sheet().PaneButton(W::kBtnCad));
    for (int i = 0; i < 3000 && messages.Messages().empty(); ++i) QTest::qWait(10);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "ＣＡＤで集計された材料はありません。");
    EXPECT_EQ(Val(Sheet().Table().Row(1).cadFlag), 0);

    const fs::path out = dataFolder() / "csv";
    fs::create_directories(out);
    QString shownName;
    dialogs.Answer([&](QDialog& d) {
        auto& dlg = static_cast<CCsvShuturyokuDlg&>(d);
        shownName = Child<QLabel>(&dlg, CCsvShuturyokuDlg::kFileName)->text();
        dlg.ShowFolder(QString::fromStdString(out.string()));
        Press(d, 1);
    });
    EXPECT_TRUE(Enabled(W::kCmdCsv));
    view->OnCommand(W::kCmdCsv);
    EXPECT_NE(shownName.indexOf(QStringLiteral("0A1B2C3D4E5F6")), -1);
    const std::string bytes = ReadWholeFile(out / "0A1B2C3D4E5F6.CSV").value_or("");
    EXPECT_NE(bytes.find(S("\"電線\",\"\",2,\"本\",100,200,\"\"\r\n\"注\"\"釈\"\"\",\"\",,,,,\"\"\r\n")),
              std::string::npos)
        << Cp932ToUtf8(bytes);
    EXPECT_EQ(bytes.find(S("\"電灯工事\",\"合計")), 0u);
}

// Closing the work area (another one opened, 900, the program's end) over a document whose save
// fails: told, then asked with いいえ the default; いいえ keeps the sheet with the typed count, and
// the next close, once the disk takes writes, stores it.
TEST_F(TanpyouNyuuryokuTest, TheWorkAreasCloseOverAFailedSaveAsksAndNoKeepsTheSheet)
{
    Seed({Material("VVF", 77, 2 * Y, 1000 * Y)});
    Open();
    Type(Grid(), 4, 1, "3");
    RefuseFileOp(FileOp::Write, ENOSPC);
    messages.Clear();
    messages.SetFallbackAnswer(IDNO);
    EXPECT_FALSE(view->PrepareClose());
    ClearFileFaults();
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages()[1].text, "保存できなかったデータがあります。\n単発帳票管理を終了しますか？");
    EXPECT_EQ(messages.Messages()[1].defaultButton, IDNO);
    EXPECT_EQ(view->Mode(), 3);
    EXPECT_TRUE(Sheet().RowsChanged());
    EXPECT_EQ(Val(Sheet().Table().Row(1).suuryou), 3 * Y);

    messages.Clear();
    EXPECT_TRUE(view->PrepareClose());
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_FALSE(Sheet().RowsChanged());
}

// Closed in print mode with a new subject over a disk that refuses every write: the cover and
// the document both fail, and the close tells one box, the first failure with its cause, then
// asks; once the disk takes writes the next close stores both.
TEST_F(TanpyouNyuuryokuTest, AClosedPrintModeOverARefusedWriteTellsOneBoxWithItsCause)
{
    Seed({Material("VVF", 77, 2 * Y, 1000 * Y)});
    Open(1100, true);
    view->OnCommand(W::kCmdPrint);
    ASSERT_EQ(view->Mode(), 4);
    auto* print = dynamic_cast<CInsatsuWnd*>(view->Insatsu());
    ASSERT_NE(print, nullptr);
    QTest::mouseClick(print, Qt::LeftButton, {}, print->KagamiCellRect(9).center());
    ASSERT_NE(print->Edit(), nullptr);
    ASSERT_EQ(print->Edit()->objectName(), QStringLiteral("2344"));
    print->Edit()->selectAll();
    QTest::keyClicks(print->Edit(), QStringLiteral("Kouji2"));
    QTest::keyClick(print->Edit(), Qt::Key_Return);

    RefuseFileOp(FileOp::Write, ENOSPC);
    messages.Clear();
    messages.SetFallbackAnswer(IDNO);
    EXPECT_FALSE(view->PrepareClose());
    ClearFileFaults();
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages()[0].text, "鑑の内容を保存できませんでした。\nディスクの空き容量が足りません。");
    EXPECT_EQ(messages.Messages()[0].icon, MsgIcon::Error);
    EXPECT_EQ(messages.Messages()[1].text, "保存できなかったデータがあります。\n単発帳票管理を終了しますか？");
    EXPECT_EQ(messages.Messages()[1].defaultButton, IDNO);
    EXPECT_EQ(view->Mode(), 4);
    std::filesystem::path kgm;
    ASSERT_TRUE(CTanpyouFile::MakePath(kgm, kTanpyouKagamiFile, kDoc, 0));
    EXPECT_FALSE(std::filesystem::exists(kgm));

    messages.Clear();
    EXPECT_TRUE(view->PrepareClose());
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_TRUE(std::filesystem::exists(kgm));
    TanpyouJouhouRec stored;
    ASSERT_EQ(CTanpyouFile::ReadJouhou(&stored, kDoc, 0, 0), 1);
    EXPECT_EQ(SjisFieldText(stored.kenmei), "Kouji2");
}

// After a recorded print the cover's 印刷日付 is changed in the print window and nothing more
// prints: leaving the print window and the input sheet, the ledger's 見積印刷日 and the header's
// are the recorded print's date, not the date typed since.
TEST_F(TanpyouNyuuryokuTest, ThePrintDateStoredIsTheRecordedPrintsNotTheCoversEditedDate)
{
    Seed({Material("VVF", 77, 2 * Y, 1000 * Y)});
    TestPrinterSpec spec;
    spec.outputFile = QString::fromStdString((dataFolder() / "out.pdf").string());
    CInsatsuPrinter::App().SetTestPrinter(spec);
    Open(1100, true);
    view->OnCommand(W::kCmdPrint);
    ASSERT_EQ(view->Mode(), 4);
    auto* print = dynamic_cast<CInsatsuWnd*>(view->Insatsu());
    ASSERT_NE(print, nullptr);
    print->SelectFormat(1);
    {
        ScriptedDialogs dialogs;
        dialogs.Answer([](QDialog& d) { Press(d, 1); });
        print->OnCommand(kIdKaishi);
    }
    ASSERT_TRUE(fs::exists(dataFolder() / "out.pdf"));
    const PackedDate printed = Sheet().Header()->mitsumoriInsatsu;
    ASSERT_NE(printed.year, 0);

    // The day typed into the cover; no print follows.
    const int day = printed.day == 25 ? 24 : 25;
    QTest::mouseClick(print, Qt::LeftButton, {}, print->KagamiCellRect(2).center());
    ASSERT_NE(print->Edit(), nullptr);
    print->Edit()->selectAll();
    QTest::keyClicks(print->Edit(), QString::number(day));
    QTest::keyClick(print->Edit(), Qt::Key_Return);
    ASSERT_EQ(Val(Sheet().Header()->mitsumoriInsatsu.day), day);
    print->OnCommand(kIdShuuryou);
    ASSERT_EQ(view->Mode(), 3);
    view->OnCommand(W::kCmdEndInput);
    ASSERT_EQ(view->Mode(), 1);
    CInsatsuPrinter::App().SetTestPrinter(std::nullopt);

    TanpyouDaityouRec r;
    ASSERT_TRUE(TanpyouRowExists(row.key, &r));
    EXPECT_EQ(r.mitsumoriInsatsu, printed);
    TanpyouJouhouRec h;
    ASSERT_EQ(CTanpyouFile::ReadJouhou(&h, kDoc, 0, 0), 1);
    EXPECT_EQ(h.mitsumoriInsatsu, printed);
}
