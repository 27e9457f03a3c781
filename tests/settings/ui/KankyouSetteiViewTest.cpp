#include <QApplication>
#include <QRadioButton>
#include <QSignalSpy>
#include <fstream>
#include <QTest>
#include <gtest/gtest.h>

#include "cad/CadKankyou.h"
#include "cad/ui/CadSetteiPanes.h"
#include "cad/ui/CadZairyouTaiouWnd.h"
#include "common/ui/InplaceEdit.h"
#include "common/ui/PaneButton.h"
#include "common/ui/ShoriButton.h"
#include "common/ui/WindowFrame.h"
#include "platform/Cp932.h"
#include <cstring>
#include "platform/FileIo.h"
#include "platform/FileFaults.h"
#include "platform/dao/DaoDatabase.h"
#include "common/Folders.h"
#include "settings/HyoujunShokushu.h"
#include "settings/KouchinDb.h"
#include "settings/ui/HasuuSetteiPane.h"
#include "settings/ui/KeihiKoumokuPane.h"
#include "settings/ui/KouchinKanriPane.h"
#include "settings/ui/MeishouListPane.h"
#include "settings/ui/KankyouSetteiView.h"
#include "settings/ui/ShokiSetteiWnd.h"
#include "settings/ui/ZeiSetteiPane.h"
#include "support/DaoInternals.h"
#include "support/ScriptedDialogs.h"
#include "support/SheetTyping.h"
#include "support/TestEnv.h"
#include "support/ClosingView.h"

namespace {

std::filesystem::path BuiltFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

class KankyouSetteiViewTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        TheCadKankyou().Reset();
        ASSERT_TRUE(WriteFileAtomic(zeiFile(), kZei));
    }
    void TearDown() override
    {
        TheCadKankyou().Reset();
        DataFolderTest::TearDown();
    }
    std::filesystem::path zeiFile() const { return dataFolder() / "税設定.inf"; }
    // What the CAD pane's save does: a folder holding the CAD program written as the CAD folder,
    // and the CAD looked for again.
    void SetCadFolder()
    {
        const auto cad = dataFolder() / "cad";
        std::filesystem::create_directories(cad);
        std::ofstream(cad / "main") << "x";
        ASSERT_TRUE(WriteFileAtomic(dataFolder() / "CAD環境.inf", *Utf8ToCp932(cad.string())));
        TheCadKankyou().Load();
        ASSERT_TRUE(TheCadKankyou().Found());
    }
    ClosingView<CKankyouSetteiView> Open(int w = 800, int h = 600)
    {
        WorkAreaDoc doc;
        doc.kind = kWorkAreaKankyouSettei;
        auto view = MakeClosingView<CKankyouSetteiView>(doc, nullptr, MakeCadSetteiPanes());
        view->resize(w, h);
        view->show();
        view->OnInitialUpdate();
        QApplication::processEvents();
        return view;
    }
    static void Grab(QWidget& w, const char* name) { w.grab().save(QString::fromStdString((BuiltFolder() / name).string())); }
    static CShokiSetteiWnd* Shoki(CKankyouSetteiView& v) { return qobject_cast<CShokiSetteiWnd*>(v.Pane()); }

    // 消費税, 5 %, quotations with tax, invoices without.
    const std::string kZei = HexToBytes("8fc194ef90c5 00000000 00 0000000000 50c3000000000000 0100 0000 00000000");
};

TEST(KankyouSetteiFont, FollowsTheClientWidth)
{
    struct Case {
        int width, points, weight;
    };
    for (const Case c : {Case{620, 0, 400}, Case{621, 11, 400}, Case{640, 11, 400}, Case{659, 11, 400},
                         Case{800, 14, 400}, Case{801, 14, 600}, Case{900, 0, 600}, Case{1005, 16, 600},
                         Case{1090, 0, 600}, Case{1091, 20, 600}}) {
        EXPECT_EQ(CKankyouSetteiView::ButtonPointSize(c.width), c.points) << c.width;
        EXPECT_EQ(CKankyouSetteiView::ButtonWeight(c.width), c.weight) << c.width;
    }
}

TEST_F(KankyouSetteiViewTest, SevenButtonsWithoutTheCadLaidOutFromTheMiddle)
{
    auto view = Open(800, 600);
    EXPECT_EQ(view->Button(928), nullptr);
    for (int id = 921; id <= 927; ++id) ASSERT_NE(view->Button(id), nullptr) << id;
    // 112 wide, 32 apart, 60 high, 12 between the rows; the block of four (544) centred.
    EXPECT_EQ(view->Button(921)->geometry(), QRect(128, 300, 112, 60));
    EXPECT_EQ(view->Button(924)->geometry(), QRect(128 + 3 * 144, 300, 112, 60));
    EXPECT_EQ(view->Button(925)->geometry(), QRect(128, 372, 112, 60));
    EXPECT_EQ(view->Button(922)->Caption(), QString::fromUtf8("自社情報"));
    EXPECT_EQ(view->ButtonFont().pointSize(), 14);
    EXPECT_EQ(view->MenuSpec()[1].text, QString::fromUtf8("保管/復元↓"));
    Grab(*view, "grab_kankyou_settei_view.png");
}

TEST_F(KankyouSetteiViewTest, OnePaneAtATimeWithItsButtonHiddenAndItsMenu)
{
    auto view = Open(900, 640);
    view->OpenPane(926);
    ASSERT_EQ(view->OpenPaneId(), 926);
    EXPECT_FALSE(view->Button(926)->isVisible());
    EXPECT_FALSE(view->IsCommandEnabled(32702));
    EXPECT_FALSE(view->IsCommandEnabled(32703));
    {
        ScriptedDialogs dialogs;  // greyed commands run no wizard
        EXPECT_TRUE(view->OnCommand(32702));
        EXPECT_TRUE(dialogs.Titles().isEmpty());
    }
    EXPECT_EQ(view->MenuSpec()[1].text, QString::fromUtf8("保管/復元↓"));

    view->OpenPane(925);  // closes the unit window first
    QApplication::processEvents();
    EXPECT_EQ(view->OpenPaneId(), 925);
    EXPECT_TRUE(view->Button(926)->isVisible());
    EXPECT_FALSE(view->Button(925)->isVisible());
    EXPECT_EQ(view->MenuSpec()[1].text, QString::fromUtf8("編集↓"));
    Grab(*view, "grab_kankyou_settei_925.png");

    view->OpenPane(927);
    EXPECT_EQ(view->MenuSpec()[1].text, QString::fromUtf8("編集↓"));
    EXPECT_TRUE(view->Button(925)->isVisible());

    // The pane's own OK closes it: no pane open, all buttons back, the work area's menu again.
    EXPECT_TRUE(view->OnCommand(2001));
    QApplication::processEvents();
    EXPECT_EQ(view->OpenPaneId(), 0);
    EXPECT_EQ(view->Pane(), nullptr);
    for (int id = 921; id <= 927; ++id) EXPECT_TRUE(view->Button(id)->isVisible()) << id;
    EXPECT_TRUE(view->IsCommandEnabled(32702));

    ScriptedDialogs dialogs;
    dialogs.Answer(QDialog::Rejected);
    dialogs.Answer(QDialog::Rejected);
    view->OnCommand(32702);
    view->OnCommand(32703);
    EXPECT_EQ(dialogs.Titles(), (QStringList{QString::fromUtf8("環境設定の保管"), QString::fromUtf8("環境設定の復元")}));
}

TEST_F(KankyouSetteiViewTest, InitialSettingsSizeTabsAndButtons)
{
    auto view = Open(900, 640);
    view->OpenPane(923);
    CShokiSetteiWnd* w = Shoki(*view);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("初期設定"));
    const int c = CaptionBarHeight(w);
    // The widest pane is the CAD pane (493), the highest the tax pane (121).
    EXPECT_EQ(w->size(), QSize(493 + 6 + 20, c + 121 + 6 + 76));
    EXPECT_EQ(w->geometry().center().x(), QRect(0, 0, 900, 640).center().x());
    EXPECT_EQ(w->PaneArea(), QRect(3 + 10, 3 + c + 36, 493, 121));
    EXPECT_EQ(w->TabRect(0).left(), 3 + 13);
    EXPECT_EQ(w->TabRect(1).left(), w->TabRect(0).right() + 1 + 10);
    EXPECT_EQ(w->Button(2001)->geometry().left() - w->Button(2000)->geometry().right() - 1, 15);
    EXPECT_EQ(w->Button(2000)->geometry().bottom(), w->height() - 3 - 3 - 1);
    EXPECT_EQ(w->SelectedTab(), 0);
    EXPECT_TRUE(w->ZeiPane()->isVisible());
    EXPECT_EQ(view->MenuSpec()[1].text, QString::fromUtf8("保管/復元↓"));
    Grab(*view, "grab_kankyou_settei_923.png");

    QTest::mouseClick(w, Qt::LeftButton, {}, w->TabRect(2).center());
    EXPECT_EQ(w->SelectedTab(), 2);
    EXPECT_FALSE(w->ZeiPane()->isVisible());
    EXPECT_TRUE(w->CadPane()->isVisible());
    Grab(*w, "grab_923_cad_tab.png");
}

TEST_F(KankyouSetteiViewTest, TaxChangeSurvivesTheTabSwitchAndOkSavesIt)
{
    auto view = Open(900, 640);
    view->OpenPane(923);
    CShokiSetteiWnd* w = Shoki(*view);
    ASSERT_NE(w, nullptr);
    w->ZeiPane()->findChild<QRadioButton*>("1015")->click();  // quotations without tax
    w->SelectTab(1);
    EXPECT_TRUE(w->HasuuPane()->isVisible());
    EXPECT_EQ(ReadWholeFile(zeiFile()).value_or(""), kZei);  // the tab switch saves nothing
    EXPECT_TRUE(view->OnCommand(2000));  // routed to the open window
    QApplication::processEvents();
    EXPECT_NE(ReadWholeFile(zeiFile()).value_or(""), kZei);
    EXPECT_EQ(view->OpenPaneId(), 0);
    EXPECT_TRUE(view->Button(923)->isVisible());
}

// A refused rate at ＯＫ keeps the window open on the rate, selected, with the other changes
// of this opening kept; the next valid ＯＫ saves them all.
TEST_F(KankyouSetteiViewTest, RefusedRateAtOkKeepsTheWindowAndItsOtherChanges)
{
    auto view = Open(900, 640);
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    view->OpenPane(923);
    CShokiSetteiWnd* w = Shoki(*view);
    ASSERT_NE(w, nullptr);
    CZeiSetteiPane* zei = w->ZeiPane();
    QTest::mouseClick(zei->findChild<QRadioButton*>("1016"), Qt::LeftButton);  // invoices with tax
    for (const char* typed : {"ab", "-3"}) {
        QTest::mouseClick(zei, Qt::LeftButton, {}, CZeiSetteiPane::FieldBox(2).center());
        ASSERT_TRUE(zei->IsEditing());
        zei->Editor()->selectAll();
        QTest::keyClicks(zei->Editor(), typed);
        w->SelectTab(1);  // the OK of any tab takes the tax pane's open edit
        messages.Clear();
        QTest::mouseClick(w->Button(2000), Qt::LeftButton);  // the button's command comes from a timer
        EXPECT_TRUE(QTest::qWaitFor([&] { return !messages.Messages().empty(); }));
        QApplication::processEvents();
        ASSERT_EQ(messages.Messages().size(), 1u) << typed;
        EXPECT_EQ(messages.Messages()[0].text, typed[0] == 'a' ? "税率が不正です" : "税率がマイナスです");
        ASSERT_EQ(Shoki(*view), w);
        EXPECT_EQ(view->OpenPaneId(), 923);
        EXPECT_EQ(w->SelectedTab(), 0);
        EXPECT_EQ(zei->SelectedField(), 2);
        ASSERT_TRUE(zei->IsEditing());
        EXPECT_EQ(zei->Editor()->selectedText(), QString::fromLatin1(typed));
        EXPECT_TRUE(zei->Editor()->hasFocus());
        EXPECT_TRUE(zei->findChild<QRadioButton*>("1016")->isChecked());
        EXPECT_EQ(ReadWholeFile(zeiFile()).value_or(""), kZei);
        if (typed[0] == 'a') Grab(*view, "grab_kankyou_settei_refused_rate.png");
        QTest::keyClick(zei->Editor(), Qt::Key_Escape);
    }
    QTest::mouseClick(zei, Qt::LeftButton, {}, CZeiSetteiPane::FieldBox(2).center());
    zei->Editor()->selectAll();
    QTest::keyClicks(zei->Editor(), "8");
    messages.Clear();
    QTest::mouseClick(w->Button(2000), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->OpenPaneId() == 0; }));
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(view->OpenPaneId(), 0);
    EXPECT_EQ(ReadWholeFile(zeiFile()).value_or(""),
              HexToBytes("8fc194ef90c5 00000000 00 0000000000 8038010000000000 0100 0100 00000000"));
}

TEST_F(KankyouSetteiViewTest, CancelLeavesTheTaxFileAndClosingTheWorkAreaSaves)
{
    auto view = Open(900, 640);
    view->OpenPane(923);
    Shoki(*view)->ZeiPane()->findChild<QRadioButton*>("1015")->click();
    EXPECT_TRUE(view->OnCommand(2001));
    QApplication::processEvents();
    EXPECT_EQ(ReadWholeFile(zeiFile()).value_or(""), kZei);
    EXPECT_EQ(view->OpenPaneId(), 0);

    // Still modified when the work area closes: the tax pane saves on destruction.
    view->OpenPane(923);
    Shoki(*view)->ZeiPane()->findChild<QRadioButton*>("1015")->click();
    view.reset();
    EXPECT_NE(ReadWholeFile(zeiFile()).value_or(""), kZei);
}

// Escape in the tax name's edit takes back that edit only; Escape again closes the window as its
// cancel button does, leaving the tax file as it was.
TEST_F(KankyouSetteiViewTest, EscapeEndsTheFieldEditThenCancelsTheInitialSettings)
{
    auto view = Open(900, 640);
    view->OpenPane(923);
    CShokiSetteiWnd* w = Shoki(*view);
    ASSERT_NE(w, nullptr);
    CZeiSetteiPane* zei = w->ZeiPane();
    zei->findChild<QRadioButton*>("1015")->click();
    QTest::mouseClick(zei, Qt::LeftButton, {}, CZeiSetteiPane::FieldBox(1).center());
    ASSERT_TRUE(zei->IsEditing());
    QTest::keyClick(zei->Editor(), Qt::Key_Escape);
    EXPECT_FALSE(zei->IsEditing());
    EXPECT_EQ(view->OpenPaneId(), 923);
    QTest::keyClick(zei, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(view->OpenPaneId(), 0);
    EXPECT_EQ(ReadWholeFile(zeiFile()).value_or(""), kZei);
}

TEST_F(KankyouSetteiViewTest, OpeningAnotherPaneClosesTheInitialSettingsSavingTheModifiedTax)
{
    auto view = Open(900, 640);
    view->OpenPane(923);
    Shoki(*view)->ZeiPane()->findChild<QRadioButton*>("1015")->click();
    view->OpenPane(922);
    QApplication::processEvents();
    EXPECT_NE(ReadWholeFile(zeiFile()).value_or(""), kZei);
    EXPECT_EQ(view->OpenPaneId(), 922);
    EXPECT_TRUE(view->Button(923)->isVisible());
    EXPECT_FALSE(view->Button(922)->isVisible());
}

TEST_F(KankyouSetteiViewTest, SavedCadFolderAddsTheCadButtonAndAsksForTheTitle)
{
    auto view = Open(900, 640);
    QSignalSpy title(view.get(), &WorkAreaView::titleChanged);
    view->OpenPane(923);
    CShokiSetteiWnd* w = Shoki(*view);
    ASSERT_NE(w, nullptr);

    // Saved without the CAD there: the title is set again, no eighth button.
    emit w->cadFolderSaved();
    EXPECT_EQ(title.count(), 1);
    EXPECT_EQ(view->Button(928), nullptr);

    SetCadFolder();
    emit w->cadFolderSaved();
    EXPECT_EQ(title.count(), 2);
    ASSERT_NE(view->Button(928), nullptr);
    EXPECT_TRUE(view->Button(928)->isVisible());
    EXPECT_EQ(view->Button(928)->geometry(), QRect(view->Button(927)->geometry().right() + 1 + 36, 
                                                   view->Button(927)->geometry().top(), 126, 64));
    // The window that sent it is still the open pane, and closes as usual.
    EXPECT_EQ(view->OpenPaneId(), 923);
    EXPECT_FALSE(view->Button(923)->isVisible());
    EXPECT_TRUE(view->OnCommand(2000));
    QApplication::processEvents();
    EXPECT_EQ(view->OpenPaneId(), 0);
    for (int id = 921; id <= 928; ++id) EXPECT_TRUE(view->Button(id)->isVisible()) << id;
    Grab(*view, "grab_kankyou_settei_with_cad.png");
}

TEST_F(KankyouSetteiViewTest, CadWindowCoversTheViewAndItsButtonsComeBack)
{
    SetCadFolder();
    auto view = Open(900, 640);
    ASSERT_NE(view->Button(928), nullptr);

    view->OpenPane(928);
    auto* cad = qobject_cast<CCadZairyouTaiouWnd*>(view->Pane());
    ASSERT_NE(cad, nullptr);
    EXPECT_EQ(cad->geometry(), QRect(0, 0, 898, 638));
    EXPECT_EQ(cad->windowTitle(), QString::fromUtf8("ＣＡＤ材料対応表"));
    EXPECT_TRUE(cad->IsActive());
    for (int id = 921; id <= 928; ++id) EXPECT_FALSE(view->Button(id)->isVisible()) << id;
    EXPECT_EQ(view->MenuSpec()[1].items[0].id, 1394);  // menu 132
    EXPECT_FALSE(view->IsCommandEnabled(32702));
    EXPECT_TRUE(view->IsCommandEnabled(1394));
    Grab(*view, "grab_cad_zairyou_taiou.png");

    // Deactivating the work area's frame reaches the window.
    view->OnActivateView(false);
    EXPECT_FALSE(cad->IsActive());
    view->OnActivateView(true);
    EXPECT_TRUE(cad->IsActive());

    // Another pane closes it first: every button back but the new pane's.
    view->OpenPane(921);
    QApplication::processEvents();
    EXPECT_EQ(view->OpenPaneId(), 921);
    for (int id = 922; id <= 928; ++id) EXPECT_TRUE(view->Button(id)->isVisible()) << id;
    EXPECT_FALSE(view->Button(921)->isVisible());

    // Its own close button (2160) reports 20008: no pane open, the view's own menu.
    view->OpenPane(928);
    QSignalSpy menu(view.get(), &WorkAreaView::menuChanged);
    QTest::mouseClick(qobject_cast<CCadZairyouTaiouWnd*>(view->Pane())->CloseButton(), Qt::LeftButton);
    QTest::qWait(30);
    EXPECT_EQ(view->OpenPaneId(), 0);
    EXPECT_EQ(view->Pane(), nullptr);
    EXPECT_GE(menu.count(), 1);
    EXPECT_EQ(view->MenuSpec()[1].text, QString::fromUtf8("保管/復元↓"));
    for (int id = 921; id <= 928; ++id) EXPECT_TRUE(view->Button(id)->isVisible()) << id;
}

}  // namespace

// A list pane whose save is refused (a full disk for the name and expense masters, the engine
// refusing every row of the labour-rate master) stays open with its edit: OK keeps it, another
// pane does not open over it, the standard trade is not taken from the rows not stored; once
// the writes go through, OK stores the edit and closes the pane.
TEST_F(KankyouSetteiViewTest, AListPaneWhoseSaveFailsStaysOpenWithItsEditUntilItIsStored)
{
    // The list masters (the labour-rate database, which any pane may open, is read apart).
    const auto master = [] {
        auto files = FolderSnapshot(Folders::Master());
        std::erase_if(files, [](const auto& f) { return f.first.find(".mdb") != std::string::npos; });
        return files;
    };
    const auto kouchinNames = [] {
        std::string names;
        CKouchinDb db;
        if (!db.Open(0) || !db.Seek(0, 4)) return names;
        KouchinRec r;
        while (db.Read(r, 0)) {
            names += Cp932ToUtf8(std::string(r.name, strnlen(r.name, sizeof r.name))) + ";";
            db.MoveNext();
        }
        return names;
    };
    const auto refuseKouchin = [](bool on) {
        DaoDatabase raw;
        raw.Open(Folders::Master() / CKouchinDb::kFileName, DaoOpenMode::Shared, false);
        for (const char* op : {"INSERT", "UPDATE"})
            DaoDatabaseInternals::Exec(raw, on ? std::string("CREATE TRIGGER refuse_") + op + " BEFORE " + op +
                                                     " ON \"工賃表\" BEGIN SELECT RAISE(ABORT, 'refused'); END"
                                               : std::string("DROP TRIGGER refuse_") + op);
    };
    struct Case {
        int pane;
        const char* name;
    };
    for (const Case c : {Case{921, "工事項目"}, Case{924, "注釈"}, Case{925, "経費"}, Case{927, "工賃"}}) {
        SCOPED_TRACE(c.name);
        messages.Clear();
        auto view = Open(1024, 700);
        view->OpenPane(c.pane);
        ASSERT_EQ(view->OpenPaneId(), c.pane);
        CSpreadSheet* grid = nullptr;
        CPaneButton* ok = nullptr;
        if (auto* p = qobject_cast<CMeishouListPane*>(view->Pane())) grid = p->Grid(0), ok = p->Button(2000);
        if (auto* p = qobject_cast<CKeihiKoumokuPane*>(view->Pane())) grid = p->Grid(0), ok = p->Button(2000);
        if (auto* p = qobject_cast<CKouchinKanriPane*>(view->Pane())) grid = p->Grid(), ok = p->Button(2000);
        ASSERT_NE(grid, nullptr);
        const KouchinRec standardBefore = HyoujunShokushu().Record();
        const auto before = master();
        const std::string storedBefore = kouchinNames();
        ASSERT_TRUE(TypeIntoCell(grid, 1, 12, QStringLiteral("ZZ")));

        const auto refuse = [&] {
            if (c.pane != 927) InjectFileFault(FileOp::Write, 1, ENOSPC);  // the next write, each time
        };
        if (c.pane == 927) refuseKouchin(true);
        refuse();
        view->OpenPane(922);  // another pane is asked for
        ASSERT_EQ(view->OpenPaneId(), c.pane);
        ASSERT_FALSE(messages.Messages().empty());
        refuse();
        ClickPaneButton(ok);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(view->OpenPaneId(), c.pane);
        ASSERT_TRUE(view->Pane() && view->Pane()->isVisible());
        EXPECT_EQ(grid->GetCellValue(1, 12), QStringLiteral("ZZ"));
        if (c.pane == 927) Grab(*view, "grab_kankyou_settei_927_save_refused.png");
        if (c.pane == 927) {
            EXPECT_EQ(kouchinNames(), storedBefore);
            EXPECT_EQ(std::memcmp(&HyoujunShokushu().Record(), &standardBefore, sizeof standardBefore), 0);
            refuseKouchin(false);
        } else {
            EXPECT_EQ(master(), before);
        }
        ClearFileFaults();

        ClickPaneButton(ok);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(view->OpenPaneId(), 0);
        if (c.pane == 927) EXPECT_NE(kouchinNames().find("ZZ;"), std::string::npos) << kouchinNames();
        else EXPECT_NE(master(), before);
    }
}

// ＯＫ of the initial settings whose tax file cannot be written (a full disk): the window stays
// open on the tax with its change, and the next ＯＫ, once the file can be written, saves it.
TEST_F(KankyouSetteiViewTest, InitialSettingsWhoseSaveFailsStayOpenWithTheChange)
{
    auto view = Open(900, 640);
    view->OpenPane(923);
    CShokiSetteiWnd* w = Shoki(*view);
    ASSERT_NE(w, nullptr);
    w->ZeiPane()->findChild<QRadioButton*>("1015")->click();  // quotations without tax
    w->SelectTab(1);
    InjectFileFault(FileOp::Write, 1, ENOSPC);
    QTest::mouseClick(w->Button(2000), Qt::LeftButton);  // the button's command comes from a timer
    EXPECT_TRUE(QTest::qWaitFor([&] { return !messages.Messages().empty(); }));
    QApplication::processEvents();
    ASSERT_EQ(Shoki(*view), w);
    EXPECT_EQ(view->OpenPaneId(), 923);
    EXPECT_EQ(w->SelectedTab(), 0);
    EXPECT_TRUE(w->ZeiPane()->findChild<QRadioButton*>("1015")->isChecked());
    EXPECT_EQ(ReadWholeFile(zeiFile()).value_or(""), kZei);
    ClearFileFaults();

    messages.Clear();
    EXPECT_TRUE(view->OnCommand(2000));
    QApplication::processEvents();
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(view->OpenPaneId(), 0);
    EXPECT_NE(ReadWholeFile(zeiFile()).value_or(""), kZei);
}
