#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <filesystem>

#include "common/OptionSettei.h"
#include "common/WorkAreaKinds.h"
#include "common/ui/WorkAreaView.h"
#include "estimate/face/EstimateIds.h"
#include "estimate/ui/SekisanNyuuryokuView.h"
#include "common/ui/ShoriButton.h"
#include "settings/ui/KankyouSetteiView.h"
#include "shell/ui/ChildFrame.h"
#include "shell/ui/MainFrame.h"
#include "wizards/ui/HokanSagyouSheet.h"
#include "ShellFixture.h"
#include "SmallJob.h"

namespace {

using MenuCheckMarksUiTest = ShellUiTest;

// Opens the popup that holds the command the way a user does (the menu shows, its entries are
// brought up to date) and hands back the command's entry.
QAction* OpenMenuOf(CMainFrame* frame, int id)
{
    QAction* a = frame->FindAction(id);
    if (!a) return nullptr;
    auto* menu = qobject_cast<QMenu*>(a->parent());
    if (!menu) return a;  // an entry of the menu bar itself
    menu->popup(frame->mapToGlobal(QPoint(40, 40)));
    QTest::qWait(10);
    // A menu brought up to date as it shows may have made its entries anew.
    return frame->FindAction(id);
}

void ClickEntry(QAction* a)
{
    ASSERT_TRUE(a);
    if (auto* bar = qobject_cast<QMenuBar*>(a->parent())) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(a).center());
        QTest::qWait(10);
        return;
    }
    auto* menu = qobject_cast<QMenu*>(a->parent());
    ASSERT_TRUE(menu) << "the entry sits in no menu";
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
    QTest::qWait(10);
}

void SaveGrab(QWidget* w, const std::string& name)
{
    const auto folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    w->grab().save(QString::fromStdString((folder / (name + ".png")).string()));
}

// The input aids and the movement of the active cell carry their check marks in every work
// area that offers them, and a click on an entry moves the mark.
TEST_F(MenuCheckMarksUiTest, SettingsMenusShowTheOptionsCheckedInEveryWorkArea)
{
    Start();
    COptionSettei& options = GlobalOptionSettei();
    const int oldMove = options.GetActiveCellMove();
    CMainFrame* frame = app->MainFrame();
    frame->show();
    const struct {
        int kind;
        const char* name;
        int paneButton;  // the settings offer the aids only while one of their panes is open
    } areas[] = {{1, "ledger", 0}, {6, "bugake", 0}, {9, "settings", 921}};  // the customer master offers none
    for (const auto& area : areas) {
        SCOPED_TRACE(area.name);
        app->OpenWorkArea(area.kind);
        if (area.paneButton) {
            auto* settings = dynamic_cast<CKankyouSetteiView*>(frame->ActiveChild()->View());
            ASSERT_TRUE(settings);
            QWidget* button = nullptr;
            ASSERT_TRUE(WaitUntil([&] { return (button = settings->Button(area.paneButton)) != nullptr; }));
            QTest::mouseClick(button, Qt::LeftButton);
            // The button sends its command a moment after the release; the pane brings its menu.
            ASSERT_TRUE(WaitUntil([&] { return frame->FindAction(32611) != nullptr; }));
        }
        options.SetActiveCellMoveByCommand(32622);
        const bool dentaku = options.IsDentakuInput() == 1;

        QAction* aid = OpenMenuOf(frame, 32611);
        ASSERT_TRUE(aid);
        EXPECT_TRUE(aid->isCheckable());
        EXPECT_EQ(aid->isChecked(), dentaku);
        SaveGrab(qobject_cast<QWidget*>(aid->parent()), std::string("menu_input_aids_") + area.name);
        ClickEntry(aid);
        EXPECT_EQ(options.IsDentakuInput() == 1, !dentaku);
        aid = OpenMenuOf(frame, 32611);
        EXPECT_EQ(aid->isChecked(), !dentaku);
        qobject_cast<QMenu*>(aid->parent())->close();
        ClickEntry(aid);  // the option back as it was
        qobject_cast<QMenu*>(aid->parent())->close();

        QAction* down = OpenMenuOf(frame, 32622);
        ASSERT_TRUE(down);
        EXPECT_TRUE(down->isChecked());
        EXPECT_FALSE(frame->FindAction(32624)->isChecked());
        SaveGrab(qobject_cast<QWidget*>(down->parent()), std::string("menu_cell_move_") + area.name);
        ClickEntry(frame->FindAction(32624));
        EXPECT_EQ(options.GetActiveCellMove(), 4);  // the entry's place among 32620–32628
        down = OpenMenuOf(frame, 32622);
        EXPECT_FALSE(down->isChecked());
        EXPECT_TRUE(frame->FindAction(32624)->isChecked());
        qobject_cast<QMenu*>(down->parent())->close();
        for (int i = 0; i < 3 && frame->ActiveChild(); ++i) {  // a settings pane closes first, then the area
            frame->ActiveChild()->OnCommand(900);
            QTest::qWait(10);
        }
    }
    options.SetActiveCellMoveByCommand(static_cast<unsigned>(oldMove == 8 ? 32628 : 32620 + oldMove));
}

// The estimate input's 小さい文字 / 大きい文字 carry the mark of the size in use, and a click moves it.
TEST_F(MenuCheckMarksUiTest, EstimateTextSizeItemsShowTheSizeInUse)
{
    Start();
    COptionSettei& options = GlobalOptionSettei();
    const int oldSize = options.GetFormTextSize();
    options.SetFormTextSize(0);
    CMainFrame* frame = app->MainFrame();
    frame->show();
    const std::int64_t key = MakeSmallJob();
    app->HandOver = WorkAreaHandOver{0, 0, 1};
    app->OpenWorkArea(kWorkAreaSekisanNyuuryoku, key);
    auto* view = dynamic_cast<CSekisanNyuuryokuView*>(frame->ActiveChild() ? frame->ActiveChild()->View() : nullptr);
    ASSERT_TRUE(view);
    ASSERT_TRUE(WaitUntil([&] { return view->Mode() != 0; }));
    // The sizes belong to the print window's menu: 印刷 brings it up.
    QAction* print = OpenMenuOf(frame, EstimateIds::kCmdPrint);
    ASSERT_TRUE(print);
    ClickEntry(print);
    ASSERT_TRUE(WaitUntil([&] { return frame->FindAction(32988) != nullptr; }));

    QAction* small = OpenMenuOf(frame, 32988);
    ASSERT_TRUE(small);
    EXPECT_TRUE(small->isCheckable());
    EXPECT_TRUE(small->isChecked());
    EXPECT_FALSE(frame->FindAction(32989)->isChecked());
    SaveGrab(qobject_cast<QWidget*>(small->parent()), "menu_text_size_estimate");
    QAction* large = OpenMenuOf(frame, 32989);
    ASSERT_TRUE(large);
    ClickEntry(large);
    EXPECT_EQ(options.GetFormTextSize(), 1);
    small = OpenMenuOf(frame, 32988);
    EXPECT_FALSE(small->isChecked());
    EXPECT_TRUE(frame->FindAction(32989)->isChecked());
    qobject_cast<QMenu*>(small->parent())->close();
    options.SetFormTextSize(oldSize);
}

// 全得意先の保管 and 全得意先の復元 run the backup wizard of the customers in the program itself.
TEST_F(MenuCheckMarksUiTest, CustomerBackupAndRestoreRunTheWizard)
{
    Start();
    app->OpenWorkArea(8);
    CMainFrame* frame = app->MainFrame();
    struct Seen {
        QString title;
        int mode = 0, category = 0;
    };
    std::vector<Seen> seen;
    for (int id : {4003, 4004}) {
        dialogs.Answer([&](QDialog& d) {
            auto* sheet = qobject_cast<CHokanSagyouSheet*>(&d);
            ASSERT_TRUE(sheet);
            seen.push_back({sheet->windowTitle(), sheet->Mode(), sheet->Category()});
            d.reject();
        });
        QAction* a = OpenMenuOf(frame, id);
        ASSERT_TRUE(a);
        ASSERT_TRUE(a->isEnabled());
        ClickEntry(a);
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].title, QStringLiteral("得意先の保管"));
    EXPECT_EQ(seen[0].mode, 1);
    EXPECT_EQ(seen[1].title, QStringLiteral("得意先の復元"));
    EXPECT_EQ(seen[1].mode, 2);
    for (const Seen& s : seen) EXPECT_EQ(s.category, 3);
}

}  // namespace
