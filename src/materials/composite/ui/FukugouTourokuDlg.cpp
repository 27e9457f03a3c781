/*
 * Runs the registration dialog around a composition editor. The window is placed and its children
 * built once, at the first show or at an earlier LoadHiroiRow, and the caller's row is then read
 * into the editor. Button commands go through OnCommand to the editor, or to OnRegister, which
 * commits the open edit, registers the composite and closes. The built_ and loaded_ flags keep the
 * two ways of opening from doing the work twice.
 */
#include "materials/composite/ui/FukugouTourokuDlg.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "common/ui/ModalDialogs.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SpreadSheet.h"
#include "materials/composite/ui/FukugouKouseiEditor.h"

namespace {

enum Command { kInsert = 500, kMove = 501, kDelete = 503, kCancel = 2 };
constexpr int kButtonTop = 4;
constexpr int kButtonHeight = 26;

}  // namespace

// With top 100, height 700 and the taskbar at 780, 100 + 700 - 10 = 790 reaches it and the height
// becomes 680. Height 685 gives 775 and stays, overlapping by 5 pixels. A top at or below the
// taskbar gives 1, never a zero or negative height.
int FukugouTourokuHeightAboveTaskbar(int top, int height, int taskbarTop)
{
    if (taskbarTop <= 0 || top <= 0 || height <= 0) return height;
    return top + height - 10 >= taskbarTop ? std::max(1, taskbarTop - top) : height;
}

CFukugouTourokuDlg::CFukugouTourokuDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(kDialogId));
    setWindowTitle(QString::fromUtf8("複合材料登録"));
    // Without a placement from the caller: most of the screen, so that the pickers fit.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the fallback gives 921 x 691 after the integer division.
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    resize(avail.width() * 9 / 10, avail.height() * 9 / 10);
}

CFukugouTourokuDlg::~CFukugouTourokuDlg() = default;

int CFukugouTourokuDlg::DoModal() { return RunModal(*this); }

void CFukugouTourokuDlg::Place()
{
    // One non-zero coordinate is enough for a position, so left 0 with top 50 counts, whereas a
    // size needs both width and height.
    const bool position = requestedLeft != 0 || requestedTop != 0;
    const bool size = requestedWidth != 0 && requestedHeight != 0;
    if (!position && !size) return;
    int height = requestedHeight;
    const QScreen* screen = QGuiApplication::primaryScreen();
    // A usable area ending above the screen's bottom means a bar lies there. QRect::bottom() is
    // the last row inside, so 1 is added to get the bar's first row: 1039 becomes 1040.
    if (screen && screen->availableGeometry().bottom() < screen->geometry().bottom())
        height = FukugouTourokuHeightAboveTaskbar(requestedTop, height, screen->availableGeometry().bottom() + 1);
    if (position) move(requestedLeft, requestedTop);
    if (size) resize(requestedWidth, height);
}

// Must follow Place, because the editor's rectangle is taken from the dialog's current width and
// height.
void CFukugouTourokuDlg::Build()
{
    if (built_) return;
    built_ = true;
    struct B {
        int id;
        const char* caption;
        bool red;
        int tooltip;
        int width;
    };
    static const B kButtons[] = {{kInsert, "挿入", false, 500, 42},         {kMove, "移動", false, 501, 42},
                                 {kDelete, "削除", true, 503, 42},          {kRegisterButton, "登録実行", false, 0, 72},
                                 {kCancel, "ｷｬﾝｾﾙ", false, 0, 60}};
    int x = 4;
    for (const B& b : kButtons) {
        // The gap sets the register button apart from the row commands: the buttons start at x 4,
        // 48, 92, then 161 and 235.
        if (b.id == kRegisterButton) x += 25;
        auto* button = new CPaneButton(this);
        button->Create(QString::fromUtf8(b.caption), b.red, QRect(x, kButtonTop, b.width, kButtonHeight), this, b.id,
                       b.tooltip);
        connect(button, &CPaneButton::commandIssued, this, &CFukugouTourokuDlg::OnCommand);
        buttons_.push_back(button);
        x += b.width + 2;
    }
    editor_ = new CFukugouKouseiEditor(this, false);
    const int top = kButtonTop + kButtonHeight + 4;
    editor_->Build(QRect(0, top, width(), height() - top));
    // From showEvent, Qt has already shown the children that existed, so widgets created now need
    // an explicit show.
    editor_->HeaderGrid()->show();
    editor_->Grid()->show();
    editor_->show();
    // During a cell edit the row commands and pickers are off, but register and cancel stay on.
    connect(editor_, &CFukugouKouseiEditor::editing, this, [this](bool on) {
        EnableButtons(!on);
        editor_->SetPickerButtonsEnabled(!on);
    });
}

void CFukugouTourokuDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (built_) return;
    Place();
    Build();
    // The row may be loaded by a direct call before the 30 ms pass, hence the test of loaded_
    // inside.
    QTimer::singleShot(30, this, [this] {
        if (!loaded_) LoadHiroiRow();
    });
}

// May be called before the dialog is shown; it then builds the window itself, and showEvent finds
// built_ set and starts no timer.
void CFukugouTourokuDlg::LoadHiroiRow()
{
    if (!editor_) {
        Place();
        Build();
    }
    loaded_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FukugouShousaiRec composite;
    if (hiroiRow) touroku_.Load(hiroiRow, composite);
    editor_->SetComposite(composite, true);
    editor_->ResetTableChoice();
    editor_->LoadFirstMaterials(true);
    editor_->ApplyEnterMove();
    editor_->SyncChoosers();
    editor_->ShowTab(editor_->CurrentTab());
    QApplication::restoreOverrideCursor();
}

void CFukugouTourokuDlg::OnRegister()
{
    if (!hiroiRow || !editor_) return;
    // Registering is possible in the middle of a cell edit, so the edit is committed before
    // Composite() is read; otherwise the last typed text could be missed.
    editor_->CommitEdits();
    CFukugouTouroku::Target target{middleKey, nextRow, majorIndex, middleIndex};
    if (!touroku_.Register(hiroiRow, editor_->Composite(), target)) return;
    accept();
}

void CFukugouTourokuDlg::OnCommand(int id)
{
    if (!editor_) return;
    switch (id) {
    case kInsert: editor_->Insert(); break;
    case kMove: editor_->ToggleMove(); break;
    case kDelete: editor_->Delete(); break;
    case kRegisterButton: OnRegister(); break;
    case kCancel: reject(); break;
    default: break;
    }
}

void CFukugouTourokuDlg::EnableButtons(bool on)
{
    for (CPaneButton* b : buttons_)
        if (b->CommandId() == kInsert || b->CommandId() == kMove || b->CommandId() == kDelete) b->Enable(on);
}

void CFukugouTourokuDlg::keyPressEvent(QKeyEvent* e)
{
    // Enter ends a cell edit in the grids and never closes the dialog.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Returning before QDialog sees the key stops it from pressing a default button; Escape
        // still reaches QDialog and rejects.
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
