/*
 * Shows the main menu: seven task buttons, the settings and help commands, and the check made at
 * start. OnInitialUpdate creates the buttons through LayoutTaskButtons and starts a timer; when it
 * fires, the password decides between closing the window and running the material conversion. A
 * button press moves the highlight, while its command is turned into a work area kind and emitted
 * as workAreaRequested. colors_ holds the button colours, shared by layout, the colour dialog and
 * saving.
 */
#include "shell/ui/MainMenuView.h"

#include <QTimer>

#include "common/MessageService.h"
#include "ids/ShellIds.h"
#include "platform/ui/Help.h"
#include "shell/HaikeiSettei.h"
#include "shell/MaterialConversion.h"
#include "shell/TaskButtonLayout.h"
#include "shell/UserPassword.h"
#include "shell/ui/HaikeiSetteiDlg.h"
#include "shell/ui/KaishaMeiDlg.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/PasswordNyuuryokuDlg.h"
#include "shell/ui/PasswordSetteiDlg.h"
#include "common/ui/ShoriButton.h"
#include "shell/ui/ShoriButtonIroDlg.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/ModalDialogs.h"

using namespace ShellIds;

CMainMenuView::CMainMenuView(QWidget* parent) : WorkAreaView(kTemplateMainMenu, parent)
{
    // The buttons get their id, place and colours only in LayoutTaskButtons; the slot index ties
    // them to kTaskButtonSlotIds, the layout's rectangles and colors_.
    for (int slot = 0; slot < 7; ++slot) {
        auto* b = new CShoriButton(this);
        buttons_[slot] = b;
        connect(b, &CShoriButton::pressed, this, &CMainMenuView::OnTaskButtonPressed);
        connect(b, &CShoriButton::commandRequested, this, &CMainMenuView::OnTaskButton);
    }
}

// The order on the bar matters: SettingsDialogPosition asks for item 1, which is the settings
// popup after the exit command at 0.
std::vector<MenuEntry> CMainMenuView::MenuSpec() const
{
    return {
        MenuEntry::Command(kCmdAppExit, QStringLiteral("ミトセの終了")),
        MenuEntry::Popup(QStringLiteral("設定↓"),
                         {MenuEntry::Command(kCmdCompanyName, QStringLiteral("会社名の設定")),
                          MenuEntry::Command(kCmdBackground, QStringLiteral("背景の設定")),
                          MenuEntry::Command(kCmdButtonColors, QStringLiteral("処理ボタンの色")),
                          MenuEntry::Separator(),
                          MenuEntry::Command(kCmdSetPassword, QStringLiteral("パスワードの設定"))}),
        MenuEntry::Popup(QStringLiteral("ヘルプ↓"),
                         {MenuEntry::Command(kCmdUsersGuide, QStringLiteral("ミトセユーザーズガイド")),
                          MenuEntry::Command(kCmdHelpIndex, QStringLiteral("メインメニューの操作方法")),
                          MenuEntry::Separator(),
                          MenuEntry::Command(kCmdAppAbout, QStringLiteral("バージョン"))}),
        MenuEntry::Command(kCmdBreak, QStringLiteral("ブレーク")),
    };
}

void CMainMenuView::OnInitialUpdate()
{
    LayoutTaskButtons();
    // Delayed so that the view is set up and events can run before the password dialog blocks it.
    QTimer::singleShot(kStartupCheckDelayMs, this, &CMainMenuView::OnStartupTimer);
}

// The :: is needed: inside the class the member of the same name hides the free function.
void CMainMenuView::LoadButtonColors() { ::LoadButtonColors(colors_); }

bool CMainMenuView::SaveButtonColors() { return ::SaveButtonColors(colors_); }

void CMainMenuView::LayoutTaskButtons()
{
    const QRect c = rect();
    // Right and bottom are passed as one past the last pixel: a view 800 wide starting at 0 gives
    // 800, whereas QRect::right() would give 799.
    const TaskButtonLayout l =
        ComputeTaskButtonLayout({c.left(), c.top(), c.left() + c.width(), c.top() + c.height()});
    QFont font(QStringLiteral("ＭＳ ゴシック"));
    // Qt rejects a pixel size of 0 or less, which a very small view could otherwise produce.
    font.setPixelSize(std::max(1, l.fontHeight));
    font.setWeight(l.semibold ? QFont::DemiBold : QFont::Normal);
    if (!laidOut_) {
        // Defaults go in before loading. This happens on the first layout only, so a resize does
        // not throw away colours changed since.
        colors_ = ButtonColorTable{};
        LoadButtonColors();
    }
    for (int slot = 0; slot < 7; ++slot) {
        const LayoutRect& r = l.rects[slot];
        const QRect rect(r.left, r.top, r.Width(), r.Height());
        // The first pass creates each button with id, colours and geometry; later passes only move
        // it and change its font.
        if (!laidOut_)
            buttons_[slot]->Create(kTaskButtonSlotIds[slot], this, rect, l.captionOffset, font,
                                   colors_[slot].face, colors_[slot].text, true);
        else
            buttons_[slot]->SetGeometry(rect, l.captionOffset, font);
    }
    laidOut_ = true;
}

void CMainMenuView::resizeEvent(QResizeEvent* event)
{
    WorkAreaView::resizeEvent(event);
    // A resize before OnInitialUpdate is ignored, as the buttons have not been created yet; the
    // first layout uses the size reached by then.
    if (laidOut_) LayoutTaskButtons();
}

// Null when the id belongs to no slot.
CShoriButton* CMainMenuView::Button(int id) const
{
    const int slot = TaskButtonSlot(id);
    return slot < 0 ? nullptr : buttons_[slot];
}

void CMainMenuView::SetColors(const ButtonColorTable& colors)
{
    colors_ = colors;
    for (int slot = 0; slot < 7; ++slot) buttons_[slot]->SetColors(colors_[slot].face, colors_[slot].text);
}

void CMainMenuView::OnTaskButtonPressed(int id)
{
    // Visits all the buttons, so the highlight leaves the former one as it reaches the pressed
    // one.
    for (CShoriButton* b : buttons_) b->SetHighlight(b->Id() == id);
}

void CMainMenuView::OnTaskButton(int id)
{
    // Kind 0 means the id opens no work area, and nothing is emitted.
    const int kind = WorkAreaKindOfTaskButton(id);
    if (kind) emit workAreaRequested(kind);
}

void CMainMenuView::OnStartupTimer()
{
    if (!CheckUserPasswordWithDialog(window())) {
        // Queued so that the window closes after this slot has returned. It is an ordinary close,
        // so CMainFrame's close query still applies.
        if (QWidget* frame = window()) QMetaObject::invokeMethod(frame, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    RunMaterialConversion();
}

QPoint CMainMenuView::SettingsDialogPosition() const
{
    // Outside a CMainFrame there is no menu item to open under, so the view's own top left serves.
    if (auto* frame = qobject_cast<CMainFrame*>(window())) return frame->MenuItemBottomLeft(1);
    return mapToGlobal(QPoint(0, 0));
}

void CMainMenuView::RunButtonColorDialog()
{
    CShoriButtonIroDlg dlg(window());
    for (int slot = 0; slot < 7; ++slot)
        dlg.SetRow(slot, buttons_[slot]->Caption(), colors_[slot]);
    // Placed before it shows, as every settings dialog is: once shown, its frame would count
    // its title bar and it would open higher than the others.
    PlaceDialogAt(&dlg, SettingsDialogPosition());
    if (RunModal(dlg) != QDialog::Accepted) return;
    // Copied only after OK; on Cancel the buttons and colors_ keep their values.
    for (int slot = 0; slot < 7; ++slot) colors_[slot] = dlg.RowColor(slot);
    SetColors(colors_);
    SaveButtonColors();  // a failed write is silent; the colours stay for this run
}

bool CMainMenuView::OnCommand(int id)
{
    // Relies on the task ids being consecutive between these two. Such an id counts as handled
    // even if it opens no work area.
    if (id >= kCmdTaskSekisanKanri && id <= kCmdTaskKankyou) {
        OnTaskButton(id);
        return true;
    }
    // Exit, break and version are in MenuSpec but have no case here, because CMainFrame::OnCommand
    // answers them before asking a view.
    switch (id) {
    case kCmdCompanyName: {
        const QPoint pos = SettingsDialogPosition();
        // The view is repainted only when a new name was stored.
        if (EditCompanyName(window(), pos) == QDialog::Accepted) update();
        return true;
    }
    case kCmdBackground: {
        const QPoint pos = SettingsDialogPosition();
        if (EditBackground(window(), pos) == QDialog::Accepted) update();
        return true;
    }
    case kCmdButtonColors:
        RunButtonColorDialog();
        return true;
    case kCmdSetPassword:
        RunPasswordSetting(window(), SettingsDialogPosition());
        return true;
    case kCmdUsersGuide:
        OpenHelp(kHelpUsersGuide);
        return true;
    case kCmdHelpIndex:
        OpenHelp(kHelpMainMenu);
        return true;
    default:
        return false;
    }
}
