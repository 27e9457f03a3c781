// The main window: covers the screen's available area, cannot be moved, shows one child frame
// at a time (the main menu or the open work area) and routes the menu's commands by id.
#pragma once

#include <QMainWindow>
#include <functional>
#include <QPointer>
#include <vector>

#include "common/ui/MainWindowHeight.h"
#include "common/ui/MenuSpec.h"

class CChildFrame;
class QStackedWidget;
class QAction;
class QScreen;

class CMainFrame : public QMainWindow, public IMainWindowHeight {
    Q_OBJECT
public:
    CMainFrame();
    ~CMainFrame() override;

    // Window text: the application title (with the CAD when it was found), " - " and `name`.
    void SetAppTitle(const QString& name);

    // The child frames live in the frame's client area; the active one is shown and its view's
    // menu is the menu bar.
    void AddChildFrame(CChildFrame* frame);
    void ActivateChild(CChildFrame* frame);
    CChildFrame* ActiveChild() const;
    // Rebuilds the menu bar from the active view's menu.
    void UpdateMenu();

    // Routes a command: the frame's own (57603, 32000, 900, 57664, 57665), else the active
    // child frame and its view. True when handled.
    bool OnCommand(int id);
    // Refreshes the enabled state of the menu bar's entries from the active view.
    void UpdateCommandStates();
    QAction* FindAction(int id) const;

    // The left edge and bottom + 1 of the menu bar's item `index` in screen pixels: where the
    // small setting dialogs open.
    QPoint MenuItemBottomLeft(int index) const;

    // The whole frame (title and borders included) over the screen's available area. Placed
    // again whenever the window manager reports the frame's margins or the available area
    // changes; estimate input shrinks and restores the height.
    void PlaceOnScreen();
    QSize FullSize() const { return fullSize_; }
    // The estimate input reaches these through MainWindowHeight(), which the frame installs.
    bool IsShrunk() const override;
    void ShrinkHeight(int pixels) override;
    void RestoreHeight() override;

    // The break screen (32000).
    void OnBreak();
    // Asked when the window is to close (its close button, Alt+F4, ミトセの終了): the open work
    // area saves while it and the window stand; false keeps the window open.
    void SetCloseQuery(std::function<bool()> query) { closeQuery_ = std::move(query); }

signals:
    // Commands 900 and 57664, which the application carries out.
    void closeWorkAreaRequested();
    void aboutRequested();
protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void AddMenuEntries(QWidget* into, const std::vector<MenuEntry>& entries);
    QAction* MakeAction(int id, const QString& text, QObject* owner);
    void AddAccelerators();
    QSize FrameMargins() const;
    void PlaceAgainWhenFramed();

    QStackedWidget* client_;
    std::vector<QAction*> menuActions_;
    QPoint placedAt_;
    QSize fullSize_;
    QSize margins_;
    int shrink_ = 0;
    QPointer<QScreen> watched_;
    bool placed_ = false;
    bool replacePending_ = false;
    std::function<bool()> closeQuery_;
};
