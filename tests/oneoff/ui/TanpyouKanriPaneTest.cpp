// The one-off manager as a user meets it: ledgers newest first, a click that loads the ledger's
// cards of the year and side, the year and side reloading, the button and menu enabling, and the
// operations end to end with scripted dialogs and messages; grabs at several widths.
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/Folders.h"
#include "common/KanriBangouFile.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SpreadSheet.h"
#include "ids/CommonDialogIds.h"
#include "customers/TokuisakiDb.h"
#include "customers/ui/TokuisakiListCtrl.h"
#include "customers/ui/TokuisakiSentakuDlg.h"
#include "oneoff/ui/TanpyouJouhouDlg.h"
#include "ledger/ui/ShubetuCombo.h"
#include "oneoff/TanpyouFile.h"
#include "oneoff/TanpyouKanri.h"
#include "oneoff/ui/TanpyouKanriPane.h"
#include "oneoff/ui/TanpyouKanriView.h"
#include "oneoff/ui/TanpyouKensakuDlg.h"
#include "oneoff/ui/TanpyouStandIns.h"
#include "platform/Cp932.h"
#include "platform/FileFaults.h"
#include "platform/FileUnit.h"
#include "platform/SystemError.h"
#include "platform/dao/DaoDatabase.h"
#include "support/DaoInternals.h"
#include "oneoff/TanpyouUnit.h"
#include "platform/FileIo.h"
#include "platform/Registry.h"
#include "printing/ui/UpDownCtrl.h"
#include "support/ScriptedDialogs.h"
#include "support/TanpyouFixture.h"
#include "support/SheetTyping.h"
#include "support/TestEnv.h"
#include "support/PackedValue.h"

namespace fs = std::filesystem;

namespace {

std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value(); }

class TanpyouKanriPaneTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        WriteTanpyouNendo(2024);
    }
    // A document on `side` with its header file.
    static TanpyouDaityouRec AddDocument(std::int64_t ledger, const char* file, const char* title, bool quote, bool invoice)
    {
        TanpyouJouhouRec h;
        InitTanpyouJouhou(&h);
        CopySjisField(h.fileName, file);
        CopySjisField(h.kenmei, Sjis(title));
        CopySjisField(h.mitsumoriNo, "M-1");
        h.nendo = 2024;
        if (quote) h.mitsumoriSakusei = {2024, 5, 1};
        if (invoice) h.seikyuuSakusei = {2024, 6, 1};
        TanpyouDaityouRec row = SlipRowOfHeader(h, ledger);
        row.mitsumoriKingaku = 1234567'0000;
        EXPECT_EQ(RegisterTanpyouSlip(&row, &h), 1);
        if (invoice) {
            h.side = 1;
            EXPECT_EQ(CTanpyouFile::WriteJouhou(&h), 1);
        }
        return row;
    }
    std::unique_ptr<CTanpyouKanriPane> MakePane(int width = 1000, int height = 640)
    {
        auto pane = std::make_unique<CTanpyouKanriPane>(nullptr);
        pane->resize(width, height);
        pane->Show(true);
        return pane;
    }
    static QPoint LedgerPoint(CTanpyouKanriPane& p, int cell)
    {
        const TanpyouKanriLayout& l = p.Layout();
        const int col = cell % l.ledgerColumns, row = cell / l.ledgerColumns;
        return QPoint(l.ledgers.left + col * l.ledgerCellWidth + l.ledgerCellWidth / 2,
                      l.ledgers.top + row * l.ledgerCellHeight + l.ledgerCellHeight / 2);
    }
    static QPoint CardPoint(CTanpyouKanriPane& p, int cell)
    {
        const TanpyouKanriLayout& l = p.Layout();
        const int col = cell % l.slipColumns, row = cell / l.slipColumns;
        return QPoint(l.slips.left + 1 + col * (l.slipCellWidth + 1) + l.slipCellWidth / 2,
                      l.slips.top + 1 + row * (l.slipCellHeight + 1) + l.slipCellHeight / 2);
    }
    static void Click(CTanpyouKanriPane& p, const QPoint& at) { QTest::mouseClick(&p, Qt::LeftButton, {}, at); }
    static std::vector<std::int64_t> Keys(const CTanpyouKanriPane& p)
    {
        std::vector<std::int64_t> out;
        for (const auto& e : p.Slips())
            if (e.row.key != 0) out.push_back(Val(e.row.key));
        return out;
    }
    static bool Enabled(CTanpyouKanriPane& p, int id)
    {
        bool enabled = false;
        EXPECT_TRUE(p.CommandState(id, enabled)) << id;
        return enabled;
    }
    static void Grab(QWidget& w, const std::string& name)
    {
        const QString path = QCoreApplication::applicationDirPath() + "/grab_" + QString::fromStdString(name) + ".png";
        EXPECT_TRUE(w.grab().save(path));
    }
};

TEST_F(TanpyouKanriPaneTest, LedgersNewestFirstAndCardsOfTheYearAndSide)
{
    const std::int64_t a = AddTanpyouLedger("本社");
    const std::int64_t b = AddTanpyouLedger("支店");
    const TanpyouDaityouRec d1 = AddDocument(a, "0000000000001", "照明", true, false);
    const TanpyouDaityouRec d2 = AddDocument(a, "0000000000002", "動力", true, true);
    auto pane = MakePane();
    EXPECT_EQ(pane->Nendo(), 2024);  // from 単票年度.ini
    ASSERT_EQ(pane->LedgerCount(), 2);
    EXPECT_EQ(Val(pane->Ledgers()[0].key), b);
    // Tooltips from the string table; the search button has none and always works.
    EXPECT_EQ(pane->Button(5011)->toolTip(), QStringLiteral("新しい単票台帳を作成"));
    EXPECT_EQ(pane->Button(1610)->toolTip(), QStringLiteral("請求に転記する見積案件をクリックしてから、このボタンをクリック"));
    EXPECT_EQ(pane->Spin()->toolTip(), QStringLiteral("積算年度を増減"));
    EXPECT_TRUE(pane->Button(245)->toolTip().isEmpty());
    EXPECT_TRUE(pane->Button(245)->isEnabled());
    // Nothing chosen: only 新規台帳 (and the search) work.
    EXPECT_TRUE(pane->Button(5011)->isEnabled());
    for (int id : {5012, 5013, 5014, 5015, 5016, 5017, 1554}) EXPECT_FALSE(pane->Button(id)->isEnabled()) << id;
    EXPECT_FALSE(Enabled(*pane, 32912));
    Click(*pane, LedgerPoint(*pane, 1));
    EXPECT_EQ(Val(pane->CurrentLedger().key), a);
    EXPECT_EQ(Keys(*pane), (std::vector<std::int64_t>{d2.key, d1.key}));
    EXPECT_TRUE(pane->Button(5014)->isEnabled());
    EXPECT_FALSE(pane->Button(5015)->isEnabled());
    Click(*pane, CardPoint(*pane, 1));
    EXPECT_EQ(pane->SelectedSlip(), 1);
    for (int id : {5015, 5016, 5017, 1554, 1610}) EXPECT_TRUE(pane->Button(id)->isEnabled()) << id;
    for (int id : {32916, 32919, 32917, 32918, 31133, 32630, 32915}) EXPECT_TRUE(Enabled(*pane, id)) << id;
    EXPECT_FALSE(Enabled(*pane, 32631));
    Grab(*pane, "tanpyou_kanri_1000");

    // The invoice side lists only the posted one; the posting button goes off there.
    pane->SideCombo()->setCurrentIndex(1);
    EXPECT_EQ(pane->Side(), 1);
    EXPECT_EQ(Keys(*pane), (std::vector<std::int64_t>{d2.key}));
    Click(*pane, CardPoint(*pane, 0));
    EXPECT_FALSE(pane->Button(1610)->isEnabled());
    EXPECT_FALSE(Enabled(*pane, 32918));
    // Another year shows nothing; the year is kept on destruction.
    QTest::mouseClick(pane->Spin()->UpButton(), Qt::LeftButton);
    EXPECT_EQ(pane->Nendo(), 2025);
    EXPECT_TRUE(Keys(*pane).empty());
    pane.reset();
    int year = 0;
    EXPECT_TRUE(ReadTanpyouNendo(&year));
    EXPECT_EQ(year, 2025);
}

TEST_F(TanpyouKanriPaneTest, LayoutAcrossWidths)
{
    AddTanpyouLedger("本社");
    for (int width : {760, 880, 1000, 1300}) {
        auto pane = MakePane(width, 600);
        const TanpyouKanriLayout& l = pane->Layout();
        EXPECT_EQ(l.year.top, pane->width() >= 810 ? 32 : 60) << width;
        EXPECT_EQ(l.slips.top >= (pane->width() >= 810 ? 61 : 90), true) << width;
        EXPECT_EQ(l.ledgers.bottom, l.slips.bottom);
        EXPECT_EQ(pane->SlipBar()->geometry().right() + 1, l.slips.right);
        Click(*pane, LedgerPoint(*pane, 0));
        Grab(*pane, "tanpyou_kanri_" + std::to_string(width));
    }
    // In the view the pane takes 97 % from 1100 pixels on.
    EXPECT_EQ(CTanpyouKanriPane::PaneRect(QSize(1200, 800)), QRect(17, 11, 1164, 776));
    EXPECT_EQ(CTanpyouKanriPane::PaneRect(QSize(1000, 700)), QRect(0, 0, 998, 698));
}

TEST_F(TanpyouKanriPaneTest, TheViewShowsThePaneByThe1100PixelRule)
{
    AddTanpyouLedger("本社");
    for (int width : {1000, 1200}) {
        WorkAreaDoc doc;
        doc.kind = kWorkAreaTanpyouKanri;
        CTanpyouKanriView view(doc, nullptr);
        view.resize(width, 700);
        view.show();
        view.OnInitialUpdate();
        QWidget* pane = view.Kanri()->Widget();
        ASSERT_NE(dynamic_cast<CTanpyouKanriPane*>(pane), nullptr);
        EXPECT_FALSE(pane->isHidden());
        EXPECT_EQ(pane->geometry(), CTanpyouKanriPane::PaneRect(QSize(width, 700))) << width;
        EXPECT_EQ(view.MenuSpec()[1].text, QStringLiteral("編集↓"));
        Grab(view, "tanpyou_view_" + std::to_string(width));
    }
}

TEST_F(TanpyouKanriPaneTest, NewDocumentCancelAndFailure)
{
    const std::int64_t a = AddTanpyouLedger("本社");
    auto pane = MakePane();
    Click(*pane, LedgerPoint(*pane, 0));
    const auto before = FolderSnapshot(Folders::Tanpatu());
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(QDialog::Rejected);
        EXPECT_TRUE(pane->HandleCommand(32912));
    }
    EXPECT_EQ(FolderSnapshot(Folders::Tanpatu()), before);
    EXPECT_EQ(pane->Bangou().LastNumber(0), "");
    {
        CTokuisakiDb db;
        ASSERT_TRUE(db.Open(1));
        TokuisakiRec r{};
        CopySjisField(r.name, Sjis("山田電気"));
        ASSERT_EQ(db.Write(&r), 1);
    }
    // The number store proposes Q-100 after Q-099.
    pane->Bangou().SetLastNumber("Q-099", 0);
    TanpyouDaityouRec made;
    {
        ScriptedDialogs dialogs;
        dialogs.Answer([&](QDialog& d) {
            EXPECT_EQ(Child<QLineEdit>(&d, 1135)->text(), QStringLiteral("Q-100"));
            SetText(d, 1246, QStringLiteral("新しい件名"));
            // The customer through 既存得意先.
            dialogs.Answer([&](QDialog& picker) {
                CTokuisakiListCtrl* list = dynamic_cast<CTokuisakiSentakuDlg&>(picker).List();
                QTest::mouseClick(list, Qt::LeftButton, {}, list->RowRect(0).center());
                Press(picker, 1);
            });
            Press(d, 1082);
            Press(d, 1);
        });
        ASSERT_EQ(pane->NewSlip(&made, QPoint()), 1);
    }
    EXPECT_NE(Val(made.key), 0);
    EXPECT_EQ(Val(made.folderKey), a);
    EXPECT_EQ(SjisFieldText(made.mitsumoriNo), "Q-100");
    EXPECT_EQ(pane->Bangou().LastNumber(0), "Q-100");
    TanpyouJouhouRec h;
    ASSERT_EQ(CTanpyouFile::ReadJouhou(&h, made.fileName, 0, 1), 1);
    EXPECT_EQ(Val(h.tanpyouCode), Val(made.key));
    EXPECT_TRUE(h.mitsumoriSakusei == TodayPackedDate());

    // A header that cannot be written leaves no row, but the number is used (the quotation
    // folder is a plain file for the while).
    const fs::path folder = Folders::TanpatuMitsumori();
    fs::rename(folder, folder.string() + ".away");
    ASSERT_TRUE(WriteFileAtomic(folder, "not a folder"));
    {
        ScriptedDialogs dialogs;
        dialogs.Answer([&](QDialog& d) {
            SetText(d, 1246, QStringLiteral("書けない"));
            dialogs.Answer([&](QDialog& picker) {
                CTokuisakiListCtrl* list = dynamic_cast<CTokuisakiSentakuDlg&>(picker).List();
                QTest::mouseClick(list, Qt::LeftButton, {}, list->RowRect(0).center());
                Press(picker, 1);
            });
            Press(d, 1082);
            Press(d, 1);
        });
        TanpyouDaityouRec failed;
        EXPECT_EQ(pane->NewSlip(&failed, QPoint()), 0);
    }
    fs::remove(folder);
    fs::rename(folder.string() + ".away", folder);
    EXPECT_EQ(pane->Bangou().LastNumber(0), "Q-101");
    EXPECT_EQ(LoadTanpyouSlips(a, 2024, 0).size(), 1u);
    // One box: what failed, why, and that the number stays taken.
    ASSERT_FALSE(messages.Messages().empty());
    const std::string said = messages.Messages().back().text;
    EXPECT_EQ(said.rfind("単票を作成できませんでした。\n", 0), 0u) << said;
    EXPECT_NE(said.find("\n管理番号「Q-101」は使用済みとし、欠番になります。"), std::string::npos) << said;

    // A number the ledger holds is never offered again, whatever the store says (a store older
    // than the ledger: a document made when the program was killed before its number was kept).
    pane->Bangou().SetLastNumber("Q-099", 0);
    {
        ScriptedDialogs dialogs;
        dialogs.Answer([&](QDialog& d) {
            EXPECT_EQ(Child<QLineEdit>(&d, 1135)->text(), QStringLiteral("Q-101"));
            Press(d, 2);
        });
        EXPECT_EQ(pane->NewSlip(nullptr, QPoint()), 0);
    }
}

// 複写 whose files cannot all be written (a full disk from its second write on): no card, no file
// and no row of the copy, its number not taken, and one box that says the copy was not made.
TEST_F(TanpyouKanriPaneTest, ACopyThatFailsAddsNoCardAndLeavesNothingOfItself)
{
    const std::int64_t a = AddTanpyouLedger("本社");
    AddDocument(a, "0000000000001", "照明", true, false);
    ASSERT_TRUE(WriteFileAtomic(Folders::TanpatuMitsumori() / "0000000000001.TKE", "rows"));
    ASSERT_TRUE(WriteFileAtomic(Folders::TanpatuMitsumori() / "0000000000001.KGM", "cover"));
    auto pane = MakePane();
    pane->Bangou().SetLastNumber("Q-007", 0);
    Click(*pane, LedgerPoint(*pane, 0));
    Click(*pane, CardPoint(*pane, 0));
    const auto before = FolderSnapshot(Folders::TanpatuMitsumori());
    messages.Clear();
    messages.QueueAnswer(IDYES);
    InjectFileFault(FileOp::Write, 2, ENOSPC);
    EXPECT_TRUE(pane->HandleCommand(32919));
    ClearFileFaults();
    EXPECT_EQ(Keys(*pane).size(), 1u);
    EXPECT_EQ(LoadTanpyouSlips(a, 2024, 0).size(), 1u);
    EXPECT_EQ(FolderSnapshot(Folders::TanpatuMitsumori()), before);
    for (const auto& e : fs::directory_iterator(Folders::Tanpatu()))
        EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
    EXPECT_EQ(pane->Bangou().LastNumber(0), "Q-007");
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages()[1].text.rfind("単票を複写できませんでした。\n", 0), 0u) << messages.Messages()[1].text;
}

// 単票の変更 whose write is refused (the disk refusing every write, or the ledger refusing the
// row): the dialog stays with the changed 件名 and the user is told once, with the cause; after
// キャンセル the cards, the row and the header are as they were. Once the writes go through, OK
// stores the change and the cards show it.
TEST_F(TanpyouKanriPaneTest, AChangeThatCannotBeWrittenKeepsTheDialogWithItAndTheCardsAsTheyWere)
{
    const std::int64_t a = AddTanpyouLedger("本社");
    TanpyouDaityouRec d1 = AddDocument(a, "0000000000001", "照明", true, false);
    {
        // The document's customer, as the dialog requires one.
        CTokuisakiDb customers;
        ASSERT_TRUE(customers.Open(1));
        TokuisakiRec c{};
        CopySjisField(c.name, Sjis("山田電気"));
        ASSERT_EQ(customers.Write(&c), 1);
        TanpyouJouhouRec h;
        ASSERT_EQ(CTanpyouFile::ReadJouhou(&h, "0000000000001", 0, 1), 1);
        h.tokuisakiCode = d1.tokuisakiCode = c.code;
        ASSERT_EQ(CTanpyouFile::WriteJouhou(&h), 1);
        CTanpyouDaityouDb db;
        ASSERT_EQ(db.Open(1), 1);
        ASSERT_EQ(db.WriteSlip(&d1), 1);
    }
    auto pane = MakePane();
    Click(*pane, LedgerPoint(*pane, 0));
    Click(*pane, CardPoint(*pane, 0));
    const auto stored = [&] {
        TanpyouDaityouRec row;
        EXPECT_TRUE(TanpyouRowExists(d1.key, &row));
        TanpyouJouhouRec h;
        EXPECT_EQ(CTanpyouFile::ReadJouhou(&h, "0000000000001", 0, 1), 1);
        return std::make_pair(Cp932ToUtf8(SjisFieldText(row.kenmei)), Cp932ToUtf8(SjisFieldText(h.kenmei)));
    };
    const auto refuseRow = [](bool on) {
        DaoDatabase raw;
        raw.Open(Folders::Tanpatu() / CTanpyouDaityouDb::kFileName, DaoOpenMode::Shared, false);
        DaoDatabaseInternals::Exec(raw, on ? std::string("CREATE TRIGGER refuse BEFORE UPDATE ON \"単票台帳\" "
                                                         "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                           : std::string("DROP TRIGGER refuse"));
    };
    const struct {
        const char* what;
        std::function<void(bool)> refuse;
        std::string message;
    } cases[] = {
        {"the disk refusing writes",
         [](bool on) {
             if (on) RefuseFileOp(FileOp::Write, ENOSPC);
             else ClearFileFaults();
         },
         "単票情報ファイルの作成/書込でエラーしました\n" + SystemErrorText(ENOSPC)},
        {"the ledger refusing the row", refuseRow, "積算台帳テーブルの登録/更新ができません！\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.Clear();
        c.refuse(true);
        bool stayed = false;
        {
            ScriptedDialogs dialogs;
            dialogs.Answer([&](QDialog& d) {
                SetText(d, 1246, QStringLiteral("体育館照明"));
                // Another number with it: a number the row never took stays free.
                SetText(d, 1135, QStringLiteral("Q-777"));
                Press(d, 1);
                stayed = d.isVisible();
                EXPECT_EQ(Child<QLineEdit>(&d, 1246)->text(), QStringLiteral("体育館照明"));
                EXPECT_EQ(Cp932ToUtf8(SjisFieldText(pane->Slips()[0].row.kenmei)), "照明");
                Press(d, 2);
            });
            EXPECT_TRUE(pane->HandleCommand(32916));
        }
        c.refuse(false);
        EXPECT_TRUE(stayed);
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].text.rfind(c.message, 0), 0u) << messages.Messages()[0].text;
        EXPECT_EQ(Keys(*pane), std::vector<std::int64_t>{Val(d1.key)});
        EXPECT_EQ(Cp932ToUtf8(SjisFieldText(pane->Slips()[0].row.kenmei)), "照明");
        EXPECT_EQ(stored(), std::make_pair(std::string("照明"), std::string("照明")));
        EXPECT_NE(pane->Bangou().LastNumber(0), "Q-777");
    }

    messages.Clear();
    {
        ScriptedDialogs dialogs;
        dialogs.Answer([&](QDialog& d) {
            SetText(d, 1246, QStringLiteral("体育館照明"));
            Press(d, 1);
        });
        EXPECT_TRUE(pane->HandleCommand(32916));
    }
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(stored(), std::make_pair(std::string("体育館照明"), std::string("体育館照明")));
    EXPECT_EQ(Cp932ToUtf8(SjisFieldText(pane->Slips()[0].row.kenmei)), "体育館照明");
}

TEST_F(TanpyouKanriPaneTest, CopyDeletePostAndLedgerDeletion)
{
    const std::int64_t a = AddTanpyouLedger("本社");
    const TanpyouDaityouRec d1 = AddDocument(a, "0000000000001", "照明", true, false);
    ASSERT_TRUE(WriteFileAtomic(Folders::TanpatuMitsumori() / "0000000000001.TKE", "rows"));
    auto pane = MakePane();
    Click(*pane, LedgerPoint(*pane, 0));
    Click(*pane, CardPoint(*pane, 0));

    // Copy: a new card before the copied one, its files under a fresh name, zero amounts.
    messages.QueueAnswer(IDYES);
    EXPECT_TRUE(pane->HandleCommand(32919));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "照明\nを複写しますか？");
    EXPECT_EQ(messages.Messages()[0].caption, "複写の確認");
    std::vector<std::int64_t> keys = Keys(*pane);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[1], Val(d1.key));
    const TanpyouDaityouRec copy = pane->Slips()[0].row;
    EXPECT_NE(SjisFieldText(copy.fileName), "0000000000001");
    EXPECT_EQ(copy.mitsumoriKingaku, 0);
    EXPECT_EQ(ReadWholeFile(Folders::TanpatuMitsumori() / (SjisFieldText(copy.fileName) + ".TKE")).value_or(""), "rows");

    // Posting twice: the invoice side gets the quotation's files again, and the box each time.
    messages.Clear();
    Click(*pane, CardPoint(*pane, 1));
    ASSERT_TRUE(pane->HandleCommand(32918));
    ASSERT_TRUE(WriteFileAtomic(Folders::TanpatuSeikyuu() / "0000000000001.TKE", "changed"));
    ASSERT_TRUE(pane->HandleCommand(32918));
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages()[1].text, "照明 を\n見積から請求へ転記しました。");
    EXPECT_EQ(ReadWholeFile(Folders::TanpatuSeikyuu() / "0000000000001.TKE").value_or(""), "rows");
    TanpyouDaityouRec posted;
    ASSERT_TRUE(TanpyouRowExists(d1.key, &posted));
    EXPECT_TRUE(posted.seikyuuSakusei == TodayPackedDate());
    EXPECT_EQ(SjisFieldText(posted.seikyuuNo), "M-1");
    TanpyouJouhouRec invoice;
    ASSERT_EQ(CTanpyouFile::ReadJouhou(&invoice, "0000000000001", 1, 1), 1);
    EXPECT_EQ(Val(invoice.side), 1);

    // Delete on the quotation side keeps the row for the invoice side, then the invoice side.
    {
        ScriptedDialogs dialogs;
        dialogs.Answer([](QDialog& d) { Press(d, 1); });
        EXPECT_TRUE(pane->HandleCommand(32917));
    }
    EXPECT_EQ(Keys(*pane), (std::vector<std::int64_t>{copy.key}));
    EXPECT_TRUE(TanpyouRowExists(d1.key));
    pane->SetSide(1);
    Click(*pane, CardPoint(*pane, 0));
    {
        ScriptedDialogs dialogs;
        dialogs.Answer([](QDialog& d) { Press(d, 1); });
        EXPECT_TRUE(pane->HandleCommand(32917));
    }
    EXPECT_FALSE(TanpyouRowExists(d1.key));
    EXPECT_TRUE(fs::exists(Folders::TanpatuSeikyuu() / "0000000000001.TJH"));  // files stay

    // Deleting the ledger removes its documents' files on both sides, never the memo.
    ASSERT_TRUE(WriteFileAtomic(Folders::Tanpatu() / (SjisFieldText(copy.fileName) + ".DOC"), "memo"));
    {
        ScriptedDialogs dialogs;
        dialogs.Answer([](QDialog& d) { Press(d, 1); });
        EXPECT_TRUE(pane->HandleCommand(32914));
    }
    EXPECT_EQ(pane->LedgerCount(), 0);
    EXPECT_FALSE(TanpyouRowExists(copy.key));
    EXPECT_FALSE(fs::exists(Folders::TanpatuMitsumori() / (SjisFieldText(copy.fileName) + ".TKE")));
    EXPECT_TRUE(fs::exists(Folders::Tanpatu() / (SjisFieldText(copy.fileName) + ".DOC")));
}

// A posting that is rolled back at its end takes no invoice number: the next proposal skips
// nothing, and the posting that then goes through takes it.
TEST_F(TanpyouKanriPaneTest, APostingRolledBackTakesNoNumber)
{
    const std::int64_t a = AddTanpyouLedger("本社");
    const TanpyouDaityouRec d1 = AddDocument(a, "0000000000001", "照明", true, false);
    auto pane = MakePane(1600);  // wide enough for the button 請求へ転記
    ASSERT_TRUE(pane->Button(1610)->isVisible());
    Click(*pane, LedgerPoint(*pane, 0));
    Click(*pane, CardPoint(*pane, 0));
    // Where the unit's commit marks its clearing-up lies a folder: the commit fails.
    const fs::path mark = FileUnit::LeftoverMark(TanpyouUnitRecord(TanpyouUnitKind::Posting, "0000000000001"));
    fs::create_directories(mark);
    ClickPaneButton(pane->Button(1610));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "単票台帳または単票情報を書き込めませんでした。");
    EXPECT_EQ(pane->Bangou().LastNumber(1), "");
    CKanriBangouFile stored;
    stored.Load();
    EXPECT_EQ(stored.LastNumber(1), "");
    TanpyouDaityouRec row;
    ASSERT_TRUE(TanpyouRowExists(d1.key, &row));
    EXPECT_EQ(row.seikyuuSakusei.year, 0);

    fs::remove(mark);
    ClickPaneButton(pane->Button(1610));
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages()[1].text, "照明 を\n見積から請求へ転記しました。");
    EXPECT_EQ(pane->Bangou().LastNumber(1), "M-1");
    // Written when the number is taken, not when the pane goes.
    CKanriBangouFile written;
    written.Load();
    EXPECT_EQ(written.LastNumber(1), "M-1");
}

TEST_F(TanpyouKanriPaneTest, TransferAreaAndOpening)
{
    const std::int64_t a = AddTanpyouLedger("A");
    const std::int64_t b = AddTanpyouLedger("B");
    const TanpyouDaityouRec d1 = AddDocument(a, "0000000000001", "一", true, false);
    const TanpyouDaityouRec d2 = AddDocument(b, "0000000000002", "二", true, false);
    auto pane = MakePane();
    // Ledger A is the second (newest first).
    Click(*pane, LedgerPoint(*pane, 1));
    Click(*pane, CardPoint(*pane, 0));
    EXPECT_TRUE(pane->HandleCommand(32630));
    ASSERT_EQ(pane->TransferArea().size(), 1u);
    EXPECT_FALSE(Enabled(*pane, 32631));  // the source ledger itself is chosen
    // A card of B empties the area first.
    Click(*pane, LedgerPoint(*pane, 0));
    Click(*pane, CardPoint(*pane, 0));
    pane->HandleCommand(32630);
    ASSERT_EQ(pane->TransferArea().size(), 1u);
    EXPECT_EQ(Val(pane->TransferArea()[0].row.key), Val(d2.key));
    Click(*pane, LedgerPoint(*pane, 1));
    EXPECT_TRUE(Enabled(*pane, 32631));
    EXPECT_TRUE(pane->HandleCommand(32631));
    EXPECT_TRUE(pane->TransferArea().empty());
    EXPECT_EQ(Keys(*pane), (std::vector<std::int64_t>{d2.key, d1.key}));

    // Opening sends 20092 with the card's row and the side.
    std::vector<std::int64_t> opened;
    pane->SetNotifier([&](const TanpyouNotify& n) {
        if (n.code == kTanpyouNotifyOpen && n.row) opened.push_back(Val(n.row->key));
        return std::int64_t{1};
    });
    QTest::mouseDClick(pane.get(), Qt::LeftButton, {}, CardPoint(*pane, 1));
    EXPECT_EQ(opened, (std::vector<std::int64_t>{d1.key}));
    // A header that cannot be read says so and opens nothing.
    fs::remove(Folders::TanpatuMitsumori() / "0000000000002.TJH");
    Click(*pane, CardPoint(*pane, 0));
    EXPECT_TRUE(pane->HandleCommand(32915));
    EXPECT_EQ(opened.size(), 1u);
    ASSERT_FALSE(messages.Messages().empty());
    EXPECT_EQ(messages.Messages().back().text, "単票情報を読み出すことができません");
    EXPECT_EQ(messages.Messages().back().caption, "単票のオープン");
}

TEST_F(TanpyouKanriPaneTest, MemoEditorGetsThePathAsOneArgument)
{
    // A data folder whose path holds a blank and a quote.
    const fs::path home = dataFolder() / "my 'data\" folder";
    fs::create_directories(home);
    Folders::SetHome(home);
    Folders::CreateWorkFolders();
    WriteTanpyouNendo(2024);  // the year of the documents, in this home too
    const fs::path editor = programFolder() / "editor.sh";
    const fs::path record = programFolder() / "args.txt";
    {
        std::ofstream out(editor);
        out << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record.string() << "'\n";
    }
    fs::permissions(editor, fs::perms::owner_all);
    ASSERT_TRUE(Registry::SetValue("HKEY_CLASSES_ROOT\\Wordpad.Document.1\\shell\\open\\command", "",
                                   "\"" + editor.string() + "\" \"%1\" /dropped"));
    const std::int64_t a = AddTanpyouLedger("A");
    AddDocument(a, "0000000000001", "件名メモ", true, false);
    auto pane = MakePane();
    Click(*pane, LedgerPoint(*pane, 0));
    Click(*pane, CardPoint(*pane, 0));
    EXPECT_TRUE(pane->HandleCommand(31133));
    const fs::path memo = home / "TANPATU" / "0000000000001.DOC";
    EXPECT_EQ(ReadWholeFile(record).value_or(""), memo.string() + "\n");
    EXPECT_EQ(ReadWholeFile(memo).value_or(""), Sjis("件名メモ") + "\r\n");
    // Without "%1" nothing starts.
    fs::remove(record);
    ASSERT_TRUE(Registry::SetValue("HKEY_CLASSES_ROOT\\Wordpad.Document.1\\shell\\open\\command", "",
                                   "\"" + editor.string() + "\""));
    pane->HandleCommand(31133);
    EXPECT_FALSE(fs::exists(record));
    Folders::SetHome({});
}

TEST_F(TanpyouKanriPaneTest, NewLedgerResetsTheLists)
{
    const std::int64_t a = AddTanpyouLedger("A");
    AddDocument(a, "0000000000001", "一", true, false);
    auto pane = MakePane();
    Click(*pane, LedgerPoint(*pane, 0));
    pane->SetSide(1);
    {
        ScriptedDialogs dialogs;
        dialogs.Answer([](QDialog& d) {
            SetText(d, 1250, QStringLiteral("新台帳"));
            Press(d, 1);
        });
        EXPECT_TRUE(pane->HandleCommand(32911));
    }
    ASSERT_EQ(pane->LedgerCount(), 2);
    EXPECT_EQ(Cp932ToUtf8(SjisFieldText(pane->Ledgers()[0].name)), "新台帳");
    EXPECT_EQ(Val(pane->CurrentLedger().key), 0);
    EXPECT_EQ(pane->SelectedLedger(), -1);
    EXPECT_EQ(pane->Side(), 0);
    EXPECT_TRUE(Keys(*pane).empty());
    // Rename the chosen ledger.
    Click(*pane, LedgerPoint(*pane, 0));
    {
        ScriptedDialogs dialogs;
        dialogs.Answer([](QDialog& d) {
            SetText(d, 1250, QStringLiteral("改名"));
            Press(d, 1);
        });
        EXPECT_TRUE(pane->HandleCommand(32913));
    }
    EXPECT_EQ(Cp932ToUtf8(SjisFieldText(pane->CurrentLedger().name)), "改名");
    EXPECT_EQ(Cp932ToUtf8(SjisFieldText(LoadTanpyouLedgers(true)[0].name)), "改名");
}

TEST_F(TanpyouKanriPaneTest, SearchOpensTheFoundDocumentOnItsSideAndTheListsStay)
{
    const std::int64_t a = AddTanpyouLedger("本社");
    const std::int64_t b = AddTanpyouLedger("支店");
    const TanpyouDaityouRec d1 = AddDocument(a, "0000000000001", "照明", true, false);
    const TanpyouDaityouRec d2 = AddDocument(a, "0000000000002", "動力", true, true);
    TanpyouDaityouRec d3;
    {
        // In the other ledger and another fiscal year.
        TanpyouJouhouRec h;
        InitTanpyouJouhou(&h);
        CopySjisField(h.fileName, "0000000000003");
        CopySjisField(h.kenmei, Sjis("空調"));
        h.nendo = 2021;
        h.mitsumoriSakusei = {2021, 5, 1};
        d3 = SlipRowOfHeader(h, b);
        ASSERT_EQ(RegisterTanpyouSlip(&d3, &h), 1);
    }
    auto pane = MakePane();
    Click(*pane, LedgerPoint(*pane, 1));
    ASSERT_EQ(Val(pane->CurrentLedger().key), a);
    ASSERT_EQ(Keys(*pane), (std::vector<std::int64_t>{d2.key, d1.key}));
    std::vector<std::pair<std::int64_t, int>> opened;
    pane->SetNotifier([&](const TanpyouNotify& n) {
        if (n.code == kTanpyouNotifyOpen && n.row) opened.emplace_back(Val(n.row->key), n.value);
        return std::int64_t{1};
    });

    CPaneButton* search = pane->Button(245);
    ASSERT_TRUE(search->isEnabled());
    ScriptedDialogs dialogs;
    // Dialog 265: every year searched, the hit `kenmei` double-clicked.
    auto find = [&](const char* kenmei) {
        dialogs.Answer([kenmei](QDialog& d) {
            auto& dlg = static_cast<CTanpyouKensakuDlg&>(d);
            Child<QSpinBox>(&dlg, 1431)->setValue(0);
            QTest::mouseClick(Child<QPushButton>(&dlg, 1505), Qt::LeftButton);
            CSpreadSheet* g = dlg.Sheet();
            for (int r = 1; r <= 10; ++r) {
                if (g->GetCellValue(1, r) != QString::fromUtf8(kenmei)) continue;
                QTableView* v = g->View();
                QTest::mouseDClick(v->viewport(), Qt::LeftButton, {},
                                   v->visualRect(v->model()->index(r - 1, 0)).center());
                return;
            }
            ADD_FAILURE() << "no hit " << kenmei;
            dlg.reject();
        });
    };
    auto clickSearch = [&] {
        QSignalSpy issued(search, &CPaneButton::commandIssued);
        QTest::mouseClick(search, Qt::LeftButton, {}, search->rect().center());
        EXPECT_TRUE(issued.count() == 1 || issued.wait(2000));
        QCoreApplication::processEvents();
    };

    // Another ledger and year: opened, the pane stays on its ledger, year and cards.
    find("空調");
    clickSearch();
    EXPECT_EQ(opened, (std::vector<std::pair<std::int64_t, int>>{{Val(d3.key), 0}}));
    EXPECT_EQ(Val(pane->CurrentLedger().key), a);
    EXPECT_EQ(pane->Nendo(), 2024);
    EXPECT_EQ(Keys(*pane), (std::vector<std::int64_t>{d2.key, d1.key}));
    EXPECT_EQ(pane->SelectedSlip(), -1);

    // On both sides, the invoice chosen in dialog 212: opened there, the pane's side and
    // selection unchanged.
    find("動力");
    dialogs.Answer([](QDialog& d) {
        Press(d, CommonDialogIds::kCtlOpenSeikyuu);
        Press(d, 1);
    });
    clickSearch();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], (std::pair<std::int64_t, int>{Val(d2.key), 1}));
    EXPECT_EQ(pane->Side(), 0);
    EXPECT_EQ(pane->SelectedSlip(), -1);

    // A card of the pane's own side becomes the selected one.
    find("照明");
    clickSearch();
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[2], (std::pair<std::int64_t, int>{Val(d1.key), 0}));
    EXPECT_EQ(pane->SelectedSlip(), 1);
    EXPECT_TRUE(pane->Button(5015)->isEnabled());

    // Cancelled, a key the ledger no longer holds, a header that cannot be read: nothing opens.
    dialogs.Answer(QDialog::Rejected);
    clickSearch();
    pane->OpenFoundSlip(12345, 0);
    fs::remove(Folders::TanpatuMitsumori() / "0000000000003.TJH");
    messages.Clear();
    find("空調");
    clickSearch();
    EXPECT_EQ(opened.size(), 3u);
    EXPECT_FALSE(messages.Messages().empty());
}

}  // namespace
