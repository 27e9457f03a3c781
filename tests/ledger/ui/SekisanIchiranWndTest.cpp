#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <fstream>
#include <iterator>
#include <set>

#include "common/Folders.h"
#include "common/KoujiFile.h"
#include "common/KoujiJouhou.h"
#include "common/Money.h"
#include "common/WorkAreaKinds.h"
#include "common/KoujiFileSet.h"
#include "common/ui/PaneButton.h"
#include "ledger/CabinetModel.h"
#include "ledger/KoujiUnit.h"
#include "platform/FileUnit.h"
#include "ids/LedgerIds.h"
#include "ledger/ui/LedgerUiFixture.h"
#include "ledger/ui/SekisanIchiranWnd.h"
#include "platform/FileFaults.h"
#include "platform/dao/DaoDatabase.h"
#include "support/DaoInternals.h"
#include "support/LedgerAgreement.h"
#include "support/PackedValue.h"
#include "support/RecordingMessageService.h"
#include "support/ScriptedDialogs.h"

using namespace LedgerIds;

namespace {

constexpr const char* kUnreadable = "工事情報が正しく読み取れないので開くことができません！";

class SekisanIchiranWndTest : public LedgerUiTest {
protected:
    void SetUp() override
    {
        LedgerUiTest::SetUp();
        host.resize(1000, 700);
        host.show();
    }

    // The window on a customer's drawer of 2026 in which the job 駅前ビル was just made under
    // the number M-1.
    std::unique_ptr<CSekisanIchiranWnd> OpenWithNewJob(ScriptedDialogs& dialogs)
    {
        const int customer = AddCustomer("山田電気");
        auto wnd = Open(AddDrawer(AddCabinet("本社"), 0, "山田電気", customer), 2026);
        dialogs.Answer([](QDialog& d) {
            SetText(d, 1135, QStringLiteral("M-1"));
            d.findChild<QPlainTextEdit*>(QStringLiteral("1134"))->setPlainText(QStringLiteral("駅前ビル"));
            Child<QRadioButton>(&d, 1162)->click();
            Press(d, 1);
        });
        wnd->OnCommand(32120);
        EXPECT_TRUE(wnd->HasRowAt(0));
        return wnd;
    }

    std::unique_ptr<CSekisanIchiranWnd> Open(std::int64_t drawerKey, int year)
    {
        auto wnd = std::make_unique<CSekisanIchiranWnd>(&host);
        wnd->Create(host.rect());
        HikidashiRec d;
        CSekisanDaityouDb db;
        EXPECT_TRUE(db.Open(0));
        EXPECT_TRUE(db.FindHikidashi(drawerKey, d));
        db.Close();
        wnd->Activate(1, &d);
        wnd->SetYear(year);
        wnd->Reload();
        return wnd;
    }

    static void WriteHeader(const char* fileName, int side)
    {
        KoujiJouhouRec h{};
        CopySjisField(h.fileName, fileName);
        h.side = side;
        ASSERT_TRUE(CKoujiFile::WriteNewHeader(&h));
    }

    QPoint CardCentre(const CSekisanIchiranWnd& w, int slot) const
    {
        const IchiranRect r = w.Layout().CardRect(slot);
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    QWidget host;
};

}  // namespace

TEST_F(SekisanIchiranWndTest, CardsNewestFirstAndOpeningAJob)
{
    const int customer = AddCustomer("山田電気");
    const std::int64_t drawer = AddDrawer(AddCabinet("本社"), 0, "一般");
    const std::int64_t older = AddJob(drawer, "工場照明改修", 2024, {2024, 5, 1}, {}, customer, 0);
    const std::int64_t newer = AddJob(drawer, "事務所空調", 2024, {2024, 6, 3}, {}, customer, 2);
    {
        CSekisanDaityouDb db;
        ASSERT_TRUE(db.Open(1));
        SekisanDaityouRec r;
        ASSERT_TRUE(db.ReadDaityou(r, newer));
        r.teishutsuKingaku = 1234567 * kYen;
        r.mitsumoriInsatsu = {2024, 6, 9};
        std::strcpy(r.mitsumoriNo, "M-0002");
        ASSERT_TRUE(db.UpdateDaityou(r));
    }
    WriteHeader("1UH419050703R", 0);

    auto wnd = Open(drawer, 2024);
    EXPECT_EQ(newer, Val(wnd->Entries()[0].key));
    EXPECT_EQ(older, Val(wnd->Entries()[1].key));
    EXPECT_FALSE(wnd->IsCommandEnabled(kCmdNyuuryokuIkou));

    // A click selects the card; a double-click opens the job for input, return flag 1.
    struct Opened {
        int kind;
        std::int64_t key;
        WorkAreaHandOver handOver;
    };
    std::vector<Opened> opened;
    QObject::connect(wnd.get(), &CSekisanIchiranWnd::openRequested,
                     [&](int k, std::int64_t key, WorkAreaHandOver h) { opened.push_back({k, key, h}); });
    QTest::mouseClick(wnd.get(), Qt::LeftButton, {}, CardCentre(*wnd, 1));
    EXPECT_EQ(1, wnd->Selected());
    EXPECT_TRUE(wnd->IsCommandEnabled(kCmdNyuuryokuIkou));
    EXPECT_FALSE(wnd->IsCommandEnabled(kCmdSougouIkou));
    QTest::mouseDClick(wnd.get(), Qt::LeftButton, {}, CardCentre(*wnd, 0));
    ASSERT_EQ(1u, opened.size());
    EXPECT_EQ(kWorkAreaSekisanNyuuryoku, opened[0].kind);
    EXPECT_EQ(newer, opened[0].key);
    const WorkAreaHandOver handOver = opened[0].handOver;
    EXPECT_EQ(0, handOver.side);
    EXPECT_EQ(2, handOver.rowValue);
    EXPECT_EQ(1, handOver.returnFlag);
    EXPECT_TRUE(messages.Messages().empty());

    // An empty card opens nothing: it starts a new job (cancelled here).
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(QDialog::Rejected);
        QTest::mouseDClick(wnd.get(), Qt::LeftButton, {}, CardCentre(*wnd, 5));
        EXPECT_EQ(dialogs.Titles().value(0), QStringLiteral("積算管理情報"));
    }
    EXPECT_EQ(1u, opened.size());

    Grab(*wnd, "SekisanIchiranWnd");

    // The combined-invoice list: Enter does nothing and 32114 is grey.
    wnd->SetKind(kIchiranSougou);
    EXPECT_EQ(0, Val(wnd->Entries()[0].key));
    EXPECT_FALSE(wnd->IsCommandEnabled(kCmdNyuuryokuIkou));
}

TEST_F(SekisanIchiranWndTest, UnreadableJobsOpenNothing)
{
    const std::int64_t drawer = AddDrawer(AddCabinet("本社"), 0, "一般");
    const std::int64_t noHeader = AddJob(drawer, "ヘッダなし", 2024, {2024, 5, 1}, {});
    const std::int64_t hostile = AddJob(drawer, "悪い名前", 2024, {2024, 5, 1}, {});
    {
        CSekisanDaityouDb db;
        ASSERT_TRUE(db.Open(1));
        SekisanDaityouRec r;
        ASSERT_TRUE(db.ReadDaityou(r, hostile));
        CopySjisField(r.fileName, "../../x");
        ASSERT_TRUE(db.UpdateDaityou(r));
    }

    auto wnd = Open(drawer, 2024);
    int opened = 0;
    QObject::connect(wnd.get(), &CSekisanIchiranWnd::openRequested, [&] { ++opened; });
    for (std::int64_t key : {hostile, noHeader}) {
        messages.Clear();
        const int index = Val(wnd->Entries()[0].key) == key ? 0 : 1;
        wnd->Select(index);
        wnd->OnCommand(kCmdNyuuryokuIkou);
        ASSERT_EQ(1u, messages.Messages().size()) << key;
        EXPECT_EQ(kUnreadable, messages.Messages()[0].text);
    }
    EXPECT_EQ(0, opened);
}

TEST_F(SekisanIchiranWndTest, KeysPagingAndTheYearAtMoreThanAHundredJobs)
{
    const std::int64_t drawer = AddDrawer(AddCabinet("本社"), 0, "一般");
    for (int i = 0; i < 103; ++i) AddJob(drawer, "job", 2024, {2024, 5, 1}, {});
    AddJob(drawer, "last year", 2023, {2023, 5, 1}, {});

    auto wnd = Open(drawer, 2024);
    ASSERT_EQ(103u, wnd->Entries().size());
    const IchiranPaging& p = wnd->Paging();
    const int page = p.PageSize();
    const int pages = (103 + page - 1) / page;
    auto* bar = wnd->findChild<QScrollBar*>(QStringLiteral("1430"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(p.rows * (pages - 1), bar->maximum());

    // The bottom of the range, then down arrows to the very last job, which can be opened.
    bar->setValue(bar->maximum());
    EXPECT_EQ(bar->maximum() * p.columns, p.first);
    QTest::keyClick(wnd.get(), Qt::Key_Down);  // no selection: the page's first card
    EXPECT_EQ(p.first, wnd->Selected());
    while (p.selected + p.columns <= 102) QTest::keyClick(wnd.get(), Qt::Key_Down);
    while (p.selected < 102) QTest::keyClick(wnd.get(), Qt::Key_Right);
    EXPECT_EQ(102, wnd->Selected());
    EXPECT_EQ(bar->maximum() * p.columns, p.first);  // the range's end held
    EXPECT_TRUE(wnd->HasRowAt(102));
    EXPECT_TRUE(wnd->IsCommandEnabled(kCmdNyuuryokuIkou));

    // The year: 2023 holds one job; leaving the list writes 積算年度.ini.
    wnd->SetYear(2023);
    EXPECT_EQ(100u, wnd->Entries().size());
    EXPECT_NE(0, Val(wnd->Entries()[0].key));
    EXPECT_EQ(0, Val(wnd->Entries()[1].key));
    wnd->Activate(0, nullptr);
    EXPECT_EQ(2023, ReadNendoFile(NendoFilePath()));

    // Activated without a drawer, it comes back to the same drawer, year and kind.
    wnd->Activate(1, nullptr);
    EXPECT_EQ(drawer, Val(wnd->Drawer().key));
    EXPECT_EQ(2023, wnd->Year());
}

// The job operations through the window: a cancelled new job uses no number; a new job in a
// customer drawer is the first card; a copy asks and lands before its source; deleting asks and
// removes the card.
TEST_F(SekisanIchiranWndTest, NewCopyAndDeleteThroughTheWindow)
{
    const int customer = AddCustomer("山田電気");
    const std::int64_t drawer = AddDrawer(AddCabinet("本社"), 0, "山田電気", customer);
    const std::filesystem::path numbersFile = Folders::Master() / "管理番号.mas";
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(QDialog::Rejected);
        auto wnd = Open(drawer, 2026);
        ASSERT_TRUE(wnd->IsCommandEnabled(32120));
        EXPECT_FALSE(wnd->IsCommandEnabled(kCmdHenkou));
        wnd->OnCommand(32120);
    }
    EXPECT_FALSE(std::filesystem::exists(numbersFile));

    ScriptedDialogs dialogs;
    RecordingMessageService messages;
    auto wnd = Open(drawer, 2026);
    dialogs.Answer([](QDialog& d) {
        EXPECT_FALSE(Child<QWidget>(&d, 1081)->isVisible());  // the drawer's customer
        EXPECT_EQ(Child<QLineEdit>(&d, 1100)->text(), QStringLiteral("山田電気"));
        EXPECT_EQ(Child<QLineEdit>(&d, 1135)->text(), QString());  // no number used yet
        SetText(d, 1135, QStringLiteral("M-1"));
        d.findChild<QPlainTextEdit*>(QStringLiteral("1134"))->setPlainText(QStringLiteral("駅前ビル"));
        Child<QRadioButton>(&d, 1162)->click();
        Press(d, 1);
    });
    wnd->OnCommand(32120);
    ASSERT_TRUE(wnd->HasRowAt(0));
    EXPECT_EQ(wnd->Selected(), 0);
    const IchiranEntry first = wnd->Entries()[0];
    EXPECT_EQ(Cp932ToUtf8(SjisFieldText(first.kenmei)), "駅前ビル");
    EXPECT_EQ(SjisFieldText(first.number), "M-1");

    messages.QueueAnswer(IDYES);
    messages.QueueAnswer(IDNO);  // not the source's number
    wnd->OnCommand(32106);
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages()[0].text, "駅前ビル\nを複写しますか？");
    EXPECT_EQ(messages.Messages()[0].caption, "複写の確認");
    ASSERT_TRUE(wnd->HasRowAt(1));
    EXPECT_NE(Val(wnd->Entries()[0].key), Val(first.key));
    EXPECT_EQ(Val(wnd->Entries()[1].key), Val(first.key));

    // Deleting the original takes its files along; the copy's stay.
    auto jobFiles = [] {
        std::set<std::string> names;
        for (const auto& f : std::filesystem::directory_iterator(Folders::Mitsumori()))
            names.insert(f.path().stem().string());
        return names;
    };
    ASSERT_EQ(jobFiles().size(), 2u);
    wnd->Select(1);
    dialogs.Answer([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("削除の確認"));
        EXPECT_EQ(Child<QLineEdit>(&d, 1132)->text(), QStringLiteral("歩掛計算"));
        Press(d, 1);
    });
    wnd->OnCommand(kCmdSakujo);
    EXPECT_FALSE(wnd->HasRowAt(1));
    EXPECT_EQ(jobFiles().size(), 1u);
    wnd->Reload();
    EXPECT_TRUE(wnd->HasRowAt(0));
    EXPECT_FALSE(wnd->HasRowAt(1));
    wnd.reset();
    EXPECT_TRUE(std::filesystem::exists(numbersFile));  // the number used is kept
}

// A number is written when it is taken: a cabinet restore in the same visit (here its
// 管理番号.mas put back) is what the next job proposes from, and leaving the ledger writes no
// older number over it.
TEST_F(SekisanIchiranWndTest, NumbersTakenBeforeACabinetRestoreDoNotOverwriteIt)
{
    const std::filesystem::path numbersFile = Folders::Master() / "管理番号.mas";
    ScriptedDialogs dialogs;
    auto wnd = OpenWithNewJob(dialogs);
    ASSERT_TRUE(wnd->HasRowAt(0));
    std::filesystem::create_directories(Folders::Master());
    {
        std::ofstream restored(numbersFile, std::ios::binary | std::ios::trunc);
        restored << "R-7\r\nS-3\r\n";
    }
    QString proposed;
    dialogs.Answer([&proposed](QDialog& d) {
        proposed = Child<QLineEdit>(&d, 1135)->text();
        d.reject();
    });
    wnd->OnCommand(32120);
    EXPECT_EQ(proposed, QStringLiteral("R-8"));
    wnd.reset();
    std::ifstream in(numbersFile, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(text, "R-7\r\nS-3\r\n");
}

// The road of a copy to its invoice: a copy would share its source's number, so the next free one
// is proposed (いいえ, the default, takes it; はい keeps the shared one, as the user says); a copy
// has no invoice number of its own yet, and posting a job whose number another job bills under
// takes a fresh invoice number and says so.
TEST_F(SekisanIchiranWndTest, ACopyAndItsInvoiceTakeNoNumberAnotherJobHas)
{
    ScriptedDialogs dialogs;
    auto wnd = OpenWithNewJob(dialogs);
    ASSERT_TRUE(wnd->HasRowAt(0));
    const std::int64_t source = Val(wnd->Entries()[0].key);
    auto row = [](std::int64_t key) {
        CSekisanDaityouDb db;
        EXPECT_TRUE(db.Open(0));
        SekisanDaityouRec r;
        EXPECT_TRUE(db.ReadDaityou(r, key));
        return r;
    };
    auto indexOf = [&](std::int64_t key) {
        for (std::size_t i = 0; i < wnd->Entries().size(); ++i)
            if (Val(wnd->Entries()[i].key) == key) return static_cast<int>(i);
        return -1;
    };
    auto post = [&](std::int64_t key) {
        messages.Clear();
        wnd->Select(indexOf(key));
        wnd->OnCommand(32633);  // 請求へ転記
        return SjisFieldText(row(key).seikyuuNo);
    };
    auto copy = [&](std::int64_t key, int keepShared) {
        messages.Clear();
        messages.QueueAnswer(IDYES);
        messages.QueueAnswer(keepShared);
        wnd->Select(indexOf(key));
        wnd->OnCommand(32106);
        return Val(wnd->Entries()[static_cast<std::size_t>(indexOf(key)) - 1].key);
    };
    EXPECT_EQ(post(source), "M-1");

    const std::int64_t fresh = copy(source, IDNO);
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages()[1].text, "管理番号「M-1」は、複写元の積算で使われています。\n"
                                           "複写にも同じ番号を付けますか？\n「いいえ」で次の番号「M-2」を付けます。");
    EXPECT_EQ(messages.Messages()[1].defaultButton, IDNO);
    EXPECT_EQ(SjisFieldText(wnd->Entries()[static_cast<std::size_t>(indexOf(fresh))].number), "M-2");
    EXPECT_EQ(SjisFieldText(row(fresh).mitsumoriNo), "M-2");
    EXPECT_EQ(SjisFieldText(row(fresh).seikyuuNo), "");
    KoujiJouhouRec h{};
    ASSERT_TRUE(CKoujiFile::ReadHeader(&h, SjisFieldText(row(fresh).fileName), 0));
    EXPECT_EQ(SjisFieldText(h.mitsumoriNo), "M-2");
    EXPECT_EQ(SjisFieldText(h.seikyuuNo), "");

    const std::int64_t shared = copy(source, IDYES);
    EXPECT_EQ(SjisFieldText(row(shared).mitsumoriNo), "M-1");
    // Its invoice may not be billed as the source's.
    EXPECT_EQ(post(shared), "M-2");
    ASSERT_FALSE(messages.Messages().empty());
    EXPECT_NE(messages.Messages().back().text.find("請求番号「M-1」は別の積算で使われているため、「M-2」にしました。"),
              std::string::npos);
    EXPECT_EQ(post(fresh), "M-3");
    EXPECT_EQ(post(source), "M-1");  // posting again keeps the job's own
}

// Change and delete open under 編集↓ when chosen from the menu bar and under the button when the
// button is clicked; a new job from the menu opens under 新規積算.
TEST_F(SekisanIchiranWndTest, JobDialogsStandUnderTheirMenuEntryOrButton)
{
    const int customer = AddCustomer("山田電気");
    const std::int64_t drawer = AddDrawer(AddCabinet("本社"), 0, "山田電気", customer);
    auto* bar = new QMenuBar(&host);
    for (const char* entry : {"積算管理の終了", "編集↓", "表示↓", "新規積算"}) bar->addAction(QString::fromUtf8(entry));
    bar->setGeometry(0, 0, host.width(), 24);
    bar->show();
    ScriptedDialogs dialogs;
    auto wnd = Open(drawer, 2026);
    wnd->move(0, 30);
    auto below = [&](int entry) {
        const QRect r = bar->actionGeometry(bar->actions()[entry]);
        return bar->mapToGlobal(QPoint(r.left(), r.bottom() + 1));
    };
    QPoint shown;
    auto record = [&shown](QDialog& d) {
        shown = d.pos();
        d.done(QDialog::Rejected);
    };
    dialogs.Answer(record);
    wnd->OnCommand(32120);
    EXPECT_EQ(shown, below(3));

    // A job to change and delete.
    dialogs.Answer([](QDialog& d) {
        SetText(d, 1135, QStringLiteral("M-9"));
        d.findChild<QPlainTextEdit*>(QStringLiteral("1134"))->setPlainText(QStringLiteral("倉庫"));
        Child<QRadioButton>(&d, 1162)->click();
        Press(d, 1);
    });
    wnd->OnCommand(32120);
    ASSERT_TRUE(wnd->HasRowAt(0));
    wnd->Select(0);

    const struct {
        int id;
        const char* button;
    } commands[] = {{kCmdHenkou, "1436"}, {kCmdSakujo, "1437"}};
    for (const auto& [id, name] : commands) {
        shown = {};
        dialogs.Answer(record);
        wnd->OnCommand(id);
        EXPECT_EQ(shown, below(1)) << id;
        auto* button = wnd->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_TRUE(button && button->isVisible()) << id;
        // The button's own click: the dialog stands below the button.
        shown = {};
        dialogs.Answer(record);
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        // The button issues its command a moment after the release.
        for (int i = 0; i < 200 && shown.isNull(); ++i) QTest::qWait(10);
        EXPECT_EQ(shown, button->mapToGlobal(QPoint(0, button->height()))) << id;
    }
    EXPECT_TRUE(wnd->HasRowAt(0));  // nothing was deleted
}

// 請求へ転記 on a job whose posting cannot be kept at its end (the unit's commit fails): the
// invoice side and the ledger row are as before, and the user is told it failed, not that it
// was posted.
TEST_F(SekisanIchiranWndTest, APostingThatCannotBeKeptIsUndoneAndSaysSo)
{
    const std::int64_t drawer = AddDrawer(AddCabinet("本社"), 0, "一般");
    const std::int64_t key = AddJob(drawer, "倉庫照明", 2024, {2024, 5, 1}, {});
    WriteHeader("1UH419050703R", 0);
    // Where the unit marks its clearing-up lies a folder: the commit cannot go through.
    std::filesystem::create_directories(FileUnit::LeftoverMark(KoujiUnitRecord("1UH419050703R")));

    auto wnd = Open(drawer, 2024);
    QTest::mouseClick(wnd.get(), Qt::LeftButton, {}, CardCentre(*wnd, 0));
    ASSERT_EQ(0, wnd->Selected());
    auto* button = wnd->findChild<CPaneButton*>(QStringLiteral("1610"));  // 請求へ転記
    ASSERT_TRUE(button);
    QSignalSpy issued(button, &CPaneButton::commandIssued);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    ASSERT_TRUE(issued.count() == 1 || issued.wait(2000));
    QApplication::processEvents();

    ASSERT_FALSE(messages.Messages().empty());
    for (const MessageRequest& m : messages.Messages()) EXPECT_EQ(std::string::npos, m.text.find("転記しました"));
    EXPECT_EQ("全部または一部のファイルのコピーができませんでした。", messages.Messages().back().text);
    CSekisanDaityouDb db;
    ASSERT_TRUE(db.Open(0));
    SekisanDaityouRec row;
    ASSERT_TRUE(db.ReadDaityou(row, key));
    EXPECT_FALSE(IsValidLedgerDate(row.seikyuuSakusei));
    EXPECT_TRUE(ListKoujiFiles(Folders::Seikyuu(), "1UH419050703R").empty());
    EXPECT_FALSE(std::filesystem::exists(KoujiUnitRecord("1UH419050703R")));
}

namespace {

// The ledger refuses (or takes again) every change of its job rows, as a full disk would.
void RefuseRowWrites(bool on)
{
    DaoDatabase raw;
    raw.Open(Folders::Data() / CSekisanDaityouDb::kFileName, DaoOpenMode::Shared, false);
    for (const char* op : {"INSERT", "UPDATE", "DELETE"})
        DaoDatabaseInternals::Exec(raw, on ? std::string("CREATE TRIGGER \"refuse_") + op + "\" BEFORE " + op +
                                                 " ON \"積算台帳\" BEGIN SELECT RAISE(ABORT, 'refused'); END"
                                           : std::string("DROP TRIGGER \"refuse_") + op + "\"");
}

std::string HeaderName(const SekisanDaityouRec& row)
{
    KoujiJouhouRec h{};
    EXPECT_TRUE(CKoujiFile::ReadHeader(&h, SjisFieldText(row.fileName), 0));
    return Cp932ToUtf8(SjisFieldText(h.koujiMei1));
}

void ClickButton(CSekisanIchiranWnd& wnd, int id)
{
    auto* button = wnd.findChild<CPaneButton*>(QString::number(id));
    ASSERT_TRUE(button);
    QSignalSpy issued(button, &CPaneButton::commandIssued);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    ASSERT_TRUE(issued.count() == 1 || issued.wait(2000));
    QApplication::processEvents();
}

}  // namespace

// 変更 over a write the ledger refuses: the dialog stays open with what was typed, says why, and
// the card, the row and the header file keep the old name together; OK again once the ledger
// takes it writes both.
TEST_F(SekisanIchiranWndTest, AChangeThatCannotBeWrittenKeepsTheDialogWithTheTyping)
{
    ScriptedDialogs dialogs;
    auto wnd = OpenWithNewJob(dialogs);
    const std::int64_t key = Val(wnd->Entries()[0].key);
    QTest::mouseClick(wnd.get(), Qt::LeftButton, {}, CardCentre(*wnd, 0));
    ASSERT_EQ(0, wnd->Selected());
    messages.Clear();
    RefuseRowWrites(true);
    bool stayed = false;
    dialogs.Answer([&](QDialog& d) {
        auto* name = d.findChild<QPlainTextEdit*>(QStringLiteral("1134"));
        name->setPlainText(QStringLiteral("駅前ビル改修"));
        Press(d, 1);
        stayed = d.isVisible() && d.result() != QDialog::Accepted;
        EXPECT_EQ(name->toPlainText(), QStringLiteral("駅前ビル改修"));
        EXPECT_FALSE(messages.Messages().empty());  // said why
        EXPECT_EQ(Cp932ToUtf8(SjisFieldText(LedgerRowOf(key).kenmei1)), "駅前ビル");
        EXPECT_EQ(HeaderName(LedgerRowOf(key)), "駅前ビル");
        RefuseRowWrites(false);
        Press(d, 1);
    });
    ClickButton(*wnd, 1436);  // 変更
    EXPECT_TRUE(stayed);
    EXPECT_EQ(Cp932ToUtf8(SjisFieldText(wnd->Entries()[0].kenmei)), "駅前ビル改修");
    EXPECT_EQ(Cp932ToUtf8(SjisFieldText(LedgerRowOf(key).kenmei1)), "駅前ビル改修");
    EXPECT_EQ(HeaderName(LedgerRowOf(key)), "駅前ビル改修");
    ExpectLedgerAndFilesAgree();
}

// A copy whose files cannot be written (a full disk) adds no card and leaves no row or file.
TEST_F(SekisanIchiranWndTest, ACopyWhoseFilesFailAddsNoCard)
{
    ScriptedDialogs dialogs;
    auto wnd = OpenWithNewJob(dialogs);
    QTest::mouseClick(wnd.get(), Qt::LeftButton, {}, CardCentre(*wnd, 0));
    messages.Clear();
    messages.QueueAnswer(IDYES);
    messages.QueueAnswer(IDNO);
    InjectFileFault(FileOp::Write, 2, ENOSPC);  // the first copied file: the unit's record went first
    ClickButton(*wnd, 1435);  // 複写
    ClearFileFaults();
    EXPECT_FALSE(wnd->HasRowAt(1));
    ASSERT_FALSE(messages.Messages().empty());
    EXPECT_EQ(messages.Messages().back().text, "工事情報のコピーに失敗しました!");
    EXPECT_EQ(AllLedgerRows().size(), 1u);
    ExpectLedgerAndFilesAgree();
}

// 削除 of a card whose header file is gone: a question of its own, and on はい the card and its
// row go; いいえ keeps both.
TEST_F(SekisanIchiranWndTest, ACardWithoutItsHeaderIsDeletedAfterAQuestion)
{
    ScriptedDialogs dialogs;
    auto wnd = OpenWithNewJob(dialogs);
    const std::int64_t key = Val(wnd->Entries()[0].key);
    const std::string name = SjisFieldText(LedgerRowOf(key).fileName);
    std::filesystem::remove(Folders::Mitsumori() / (name + ".KJH"));
    QTest::mouseClick(wnd.get(), Qt::LeftButton, {}, CardCentre(*wnd, 0));
    for (int answer : {IDNO, IDYES}) {
        messages.Clear();
        messages.QueueAnswer(answer);
        wnd->OnCommand(kCmdSakujo);
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].text, "「駅前ビル」は工事情報のファイルが見つかりません。\n"
                                               "開くことも複写することもできないため、一覧から削除しますか？");
        EXPECT_EQ(messages.Messages()[0].defaultButton, IDNO);
        EXPECT_EQ(wnd->HasRowAt(0), answer == IDNO);
        EXPECT_EQ(AllLedgerRows().size(), answer == IDNO ? 1u : 0u);
    }
}

// A ledger that cannot be opened says so with its cause, and the job is not called unreadable.
TEST_F(SekisanIchiranWndTest, AJobIsCalledUnreadableOnlyWhenItIs)
{
    ScriptedDialogs dialogs;
    auto wnd = OpenWithNewJob(dialogs);
    wnd->Select(0);
    messages.Clear();
    {
        DaoDatabase::EngineFailureForTesting engine;
        wnd->OnCommand(kCmdHenkou);
    }
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text.rfind("積算管理データベースをオープンできません。\n", 0), 0u);
    EXPECT_GT(messages.Messages()[0].text.size(), std::string("積算管理データベースをオープンできません。\n").size());
}
