// The frame of one work area (or of the main menu): fills the main window's client area with
// no caption or border, and holds the work area's view.
#pragma once

#include <QWidget>

class WorkAreaView;

class CChildFrame : public QWidget {
    Q_OBJECT
public:
    explicit CChildFrame(WorkAreaView* view, QWidget* parent = nullptr);

    WorkAreaView* View() const { return view_; }

    // Routes a command to the view; Ctrl+S (57603) is swallowed here. True when handled.
    bool OnCommand(int id);
    bool IsCommandEnabled(int id) const;

private:
    WorkAreaView* view_;
};
