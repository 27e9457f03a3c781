#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <filesystem>

#include "common/OptionSettei.h"
#include "shell/ui/ChildFrame.h"
#include "shell/ui/MainFrame.h"
#include "wizards/ui/HokanSagyouSheet.h"
#include "ShellFixture.h"

namespace {

using MenuCheckMarksUiTest = ShellUiTest;

// Opens the popup that holds the command the way a user does (the menu shows, its entries are
// brought up to date) and hands back the command's entry.
QAction* OpenMenuOf(CMainFrame* frame, int id)
{
    QAction* a = frame->FindAction(id);
    if (!a) return nullptr;
    auto* menu = qobject_cast<QMenu*>(a->parent());
    if (!menu) return nullptr;
    menu->popup(frame->mapToGlobal(QPoint(40, 40)));
    QTest::qWait(10);
    // A menu brought up to date as it shows may have made its entries anew.
    return frame->FindAction(id);
}

void ClickEntry(QAction* a)
{
    auto* menu = qobject_cast<QMenu*>(a->parent());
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
    const struct {
        int kind;
        const char* name;
    } areas[] = {{1, "ledger"}, {6, "bugake"}};  // the customer master offers no input aids
    for (const auto& area : areas) {
        SCOPED_TRACE(area.name);
        app->OpenWorkArea(area.kind);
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
        frame->ActiveChild()->OnCommand(900);
        QTest::qWait(10);
    }
    options.SetActiveCellMoveByCommand(static_cast<unsigned>(oldMove == 8 ? 32628 : 32620 + oldMove));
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
