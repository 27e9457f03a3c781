/*
 * Holds the child frames in a stack, builds the menu bar from the front view and sends menu and
 * keyboard commands through OnCommand by id. The frame answers a few ids itself and passes the
 * others to the active child. It also pins the window to the screen's available area:
 * PlaceOnScreen records position, size and margins, and the move, resize and show events compare
 * against them and queue a correction. The main window's height and the dialog bounds are
 * registered globally in the constructor and withdrawn in the destructor.
 */
#include "shell/ui/MainFrame.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>

#include "cad/CadKankyou.h"
#include "common/StringTable.h"
#include "common/ui/DialogPlacement.h"
#include "ids/ShellIds.h"
#include "shell/ui/ChildFrame.h"
#include "shell/ui/KyuukeiDlg.h"
#include "common/ui/WorkAreaView.h"
#include "common/ui/ModalDialogs.h"

namespace {
constexpr const char* kIdProperty = "commandId";

// Keep these ids in step with the cases in OnCommand: an id handled there but absent here could be
// greyed out by a view, and one listed only here would stay enabled whatever the view says.
bool IsFrameCommand(int id)
{
    return id == ShellIds::kCmdFileSave || id == ShellIds::kCmdBreak || id == ShellIds::kCmdCloseWorkArea ||
           id == ShellIds::kCmdAppAbout || id == ShellIds::kCmdAppExit;
}
}  // namespace

CMainFrame::CMainFrame()
{
    setObjectName(QStringLiteral("120"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/120.png")));
    setWindowTitle(QString::fromStdString(ResString(ShellIds::kTemplateMainFrame)));
    client_ = new QStackedWidget(this);
    client_->setObjectName(QStringLiteral("MDIClient"));
    setCentralWidget(client_);
    // Keeps the bar inside the window on platforms with a global menu bar; MenuItemBottomLeft
    // measures its items there.
    menuBar()->setNativeMenuBar(false);
    AddAccelerators();
    SetDialogBoundsWindow(client_);
    InstallMainWindowHeight(this);
}

CMainFrame::~CMainFrame()
{
    // Each registration is withdrawn only while it still points at this frame, so one made since
    // by another window survives.
    if (DialogBoundsWindow() == client_) SetDialogBoundsWindow(nullptr);
    if (MainWindowHeight() == this) InstallMainWindowHeight(nullptr);
}

void CMainFrame::SetAppTitle(const QString& name)
{
    const QString app = TheCadKankyou().Found()
                            ? QStringLiteral("ミトセ with ＣＡＤ")
                            : QString::fromStdString(ResString(ShellIds::kTemplateMainFrame));
    setWindowTitle(app + QStringLiteral(" - ") + name);
}

void CMainFrame::AddChildFrame(CChildFrame* frame)
{
    // Call this once per frame, since a second call would connect menuChanged twice; ActivateChild
    // checks the stack first. The lambda below only compares the captured frame pointer and does
    // not dereference it.
    client_->addWidget(frame);
    // A view whose commands change with what it shows (the ledger's cabinet, list and
    // aggregation; a settings pane opened) says so; the menu bar follows while it is in front.
    // Queued, since the change may come from a command of the very menu that is rebuilt.
    if (WorkAreaView* view = frame->View())
        connect(view, &WorkAreaView::menuChanged, this, [this, frame] {
            if (ActiveChild() == frame) UpdateMenu();
        }, Qt::QueuedConnection);
}

void CMainFrame::ActivateChild(CChildFrame* frame)
{
    if (client_->indexOf(frame) < 0) AddChildFrame(frame);
    // The frame must be current before UpdateMenu, which reads the view through ActiveChild().
    client_->setCurrentWidget(frame);
    frame->show();
    if (frame->View()) frame->View()->setFocus();
    UpdateMenu();
}

// Null while the stack is empty.
CChildFrame* CMainFrame::ActiveChild() const
{
    return qobject_cast<CChildFrame*>(client_->currentWidget());
}

QAction* CMainFrame::MakeAction(int id, const QString& text, QObject* owner)
{
    auto* a = new QAction(text, owner);
    // The id travels with the action, so UpdateCommandStates and FindAction can recognise it
    // without a separate table. The owner decides the lifetime: menu actions go with their menu,
    // accelerators stay with the frame.
    a->setProperty(kIdProperty, id);
    a->setObjectName(QString::number(id));
    connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
    return a;
}

void CMainFrame::AddMenuEntries(QWidget* into, const std::vector<MenuEntry>& entries)
{
    for (const MenuEntry& e : entries) {
        if (e.IsSeparator()) {
            // A separator placed directly on the menu bar is skipped.
            if (auto* m = qobject_cast<QMenu*>(into)) m->addSeparator();
        } else if (e.IsPopup()) {
            QMenu* sub = new QMenu(e.text, into);
            // States are refreshed each time a popup opens, so a view need not announce every
            // change of an enabled or checked entry.
            connect(sub, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
            AddMenuEntries(sub, e.items);
            if (auto* bar = qobject_cast<QMenuBar*>(into))
                bar->addMenu(sub);
            else
                qobject_cast<QMenu*>(into)->addMenu(sub);
        } else {
            QAction* a = MakeAction(e.id, e.text, into);
            into->addAction(a);
            menuActions_.push_back(a);
        }
    }
}

void CMainFrame::UpdateMenu()
{
    QMenuBar* bar = menuBar();
    bar->clear();
    // clear() takes the entries off the bar, but the popups and actions remain its children and
    // would pile up with each rebuild. Deletion is deferred because one of them may still be
    // emitting the signal that led here, and because deleting at once would change the child list
    // during the loop.
    for (QObject* child : bar->children())
        if (qobject_cast<QMenu*>(child) || qobject_cast<QAction*>(child)) child->deleteLater();
    // Emptied before anything else uses it, as its pointers refer to actions now due for deletion.
    menuActions_.clear();
    CChildFrame* frame = ActiveChild();
    if (frame && frame->View()) AddMenuEntries(bar, frame->View()->MenuSpec());
    UpdateCommandStates();
}

void CMainFrame::UpdateCommandStates()
{
    CChildFrame* frame = ActiveChild();
    for (QAction* a : menuActions_) {
        const int id = a->property(kIdProperty).toInt();
        // The frame answers its own commands before any view (OnCommand), so no view can
        // disable them: leaving the work area and the break screen stay reachable.
        a->setEnabled(IsFrameCommand(id) || !frame || frame->IsCommandEnabled(id));
        // A negative state means a plain entry, 1 a checked one, and another value from 0 up an
        // unchecked but checkable one.
        const int check = frame && frame->View() ? frame->View()->CommandCheckState(id) : -1;
        a->setCheckable(check >= 0);
        if (check >= 0) a->setChecked(check == 1);
    }
}

// Searches the menu entries, nested ones included, but not the accelerators, which never enter
// menuActions_.
QAction* CMainFrame::FindAction(int id) const
{
    for (QAction* a : menuActions_)
        if (a->property(kIdProperty).toInt() == id) return a;
    return nullptr;
}

void CMainFrame::AddAccelerators()
{
    // Accelerators 120. New and Open have no handler and so do nothing; Ctrl+S is swallowed.
    const struct {
        int id;
        QKeySequence keys[2];
    } table[] = {
        {ShellIds::kCmdFileNew, {QKeySequence(Qt::CTRL | Qt::Key_N), {}}},
        {ShellIds::kCmdFileOpen, {QKeySequence(Qt::CTRL | Qt::Key_O), {}}},
        {ShellIds::kCmdFileSave, {QKeySequence(Qt::CTRL | Qt::Key_S), {}}},
        {ShellIds::kCmdEditUndo,
         {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace)}},
        {ShellIds::kCmdEditCut,
         {QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete)}},
        {ShellIds::kCmdEditCopy,
         {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)}},
        {ShellIds::kCmdEditPaste,
         {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)}},
        {ShellIds::kCmdNextPane, {QKeySequence(Qt::Key_F6), {}}},
        {ShellIds::kCmdPrevPane, {QKeySequence(Qt::SHIFT | Qt::Key_F6), {}}},
        // F1 opens the guide at the screen shown, as its help menu's "…の操作" entry does.
        {ShellIds::kCmdHelpIndex, {QKeySequence(Qt::Key_F1), {}}},
    };
    // These actions belong to the frame, so UpdateMenu neither deletes nor disables them. Their
    // shortcuts go through OnCommand like a menu click, whether or not the current menu has such
    // an entry.
    for (const auto& row : table) {
        QAction* a = MakeAction(row.id, QString(), this);
        QList<QKeySequence> keys{row.keys[0]};
        if (!row.keys[1].isEmpty()) keys << row.keys[1];
        a->setShortcuts(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
}

bool CMainFrame::OnCommand(int id)
{
    switch (id) {
    case ShellIds::kCmdFileSave:
        return true;  // Ctrl+S does nothing anywhere
    case ShellIds::kCmdBreak:
        OnBreak();
        return true;
    case ShellIds::kCmdCloseWorkArea:
        emit closeWorkAreaRequested();
        return true;
    case ShellIds::kCmdAppAbout:
        emit aboutRequested();
        return true;
    case ShellIds::kCmdAppExit:
        // Passes through closeEvent, so the close query can still keep the window open; the
        // command counts as handled either way.
        close();
        return true;
    default:
        break;
    }
    CChildFrame* frame = ActiveChild();
    const bool handled = frame && frame->OnCommand(id);
    // The command may have changed what the view allows or even which child is in front, so the
    // states are read afresh.
    UpdateCommandStates();
    return handled;
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // With no query set, the window simply closes.
    if (closeQuery_ && !closeQuery_()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

QPoint CMainFrame::MenuItemBottomLeft(int index) const
{
    const QList<QAction*> items = menuBar()->actions();
    // An index outside the bar falls back to the top left of the frame's client area.
    if (index < 0 || index >= items.size()) return mapToGlobal(QPoint(0, 0));
    const QRect r = menuBar()->actionGeometry(items[index]);
    // QRect::bottom() is the last row inside the item. For an item with top 0 and height 22 it is
    // 21, so y becomes 23, one row below the first free one.
    return menuBar()->mapToGlobal(QPoint(r.left(), r.bottom() + 1 + 1));
}

// Title bar and borders: a frame of 1920 x 1040 around a client of 1904 x 1001 gives 16 x 39.
QSize CMainFrame::FrameMargins() const { return frameGeometry().size() - size(); }

void CMainFrame::PlaceOnScreen()
{
    QScreen* s = screen();
    if (!s) return;
    if (s != watched_) {
        // A panel added or moved, a resolution changed: the frame is placed again.
        if (watched_) disconnect(watched_, nullptr, this, nullptr);
        watched_ = s;
        connect(s, &QScreen::availableGeometryChanged, this, &CMainFrame::PlaceOnScreen);
    }
    const QRect avail = s->availableGeometry();
    // Under a window manager the margins are known only once it has framed the window; until
    // then they read as nothing, and the frame is placed again when they change.
    margins_ = FrameMargins();
    // Cleared while the frame moves itself, so events arriving during the move and resize neither
    // snap it back nor queue another placement.
    placed_ = false;
    move(avail.topLeft());
    // resize() sets the size without the frame, so the margins come off. With 1920 x 1040
    // available, margins of 16 x 39 and a shrink of 200, the result is 1904 x 801.
    resize(avail.width() - margins_.width(), avail.height() - shrink_ - margins_.height());
    // Read back rather than taken from the request, since the window manager may have put the
    // window elsewhere; moveEvent holds it to this point.
    placedAt_ = pos();
    fullSize_ = avail.size();
    placed_ = true;
}

// Judged by the actual frame height, not by shrink_.
bool CMainFrame::IsShrunk() const { return frameGeometry().height() < fullSize_.height(); }

void CMainFrame::ShrinkHeight(int pixels)
{
    // Remembered so that a later PlaceOnScreen keeps the reduced height.
    shrink_ = pixels;
    const QSize margins = FrameMargins();
    resize(fullSize_.width() - margins.width(), fullSize_.height() - pixels - margins.height());
}

void CMainFrame::RestoreHeight()
{
    shrink_ = 0;
    resize(fullSize_ - FrameMargins());
}

void CMainFrame::PlaceAgainWhenFramed()
{
    // Nothing to do before the first placement, while a correction is already queued, or when the
    // margins are those last used. The last test also ends the cycle, since PlaceOnScreen records
    // the margins it used.
    if (!placed_ || replacePending_ || FrameMargins() == margins_) return;
    replacePending_ = true;
    QTimer::singleShot(0, this, [this] {
        replacePending_ = false;
        PlaceOnScreen();
    });
}

void CMainFrame::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    PlaceAgainWhenFramed();
    // The frame cannot be dragged: it goes back where it was placed.
    if (placed_ && pos() != placedAt_)
        QTimer::singleShot(0, this, [this] {
            // Tested again because a queued placement may have run first and changed the target.
            if (placed_ && pos() != placedAt_) move(placedAt_);
        });
}

void CMainFrame::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    PlaceAgainWhenFramed();
}

void CMainFrame::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    PlaceAgainWhenFramed();
}

void CMainFrame::OnBreak()
{
    // Modal: control returns here only when the break screen has closed, which its reject() allows
    // after the password check.
    CKyuukeiDlg dlg(this);
    RunModal(dlg);
}
