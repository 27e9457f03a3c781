// The CAD windows of the settings work area: the CAD-environment pane of 初期設定 and the
// CAD-material window (button 928). The CAD code sits above the settings (it reads the masters,
// which read the settings), so the program hands them in when it makes the work area; without
// them the CAD tab stays empty and button 928 is never made.
#pragma once

#include <QRect>
#include <QSize>
#include <functional>

class QWidget;

// The CAD-environment pane as the initial-settings window drives it.
class ICadKankyouPane {
public:
    virtual QWidget* Widget() = 0;
    // Stores a changed folder as the CAD folder: 1 when it did, 0 when there was nothing to
    // store, -1 when it could not be written (said so; the pane stays changed).
    virtual int Save() = 0;
    virtual void ClearModified() = 0;

protected:
    ~ICadKankyouPane() = default;
};

// What the work area asks of the pane it shows.
struct SetteiPaneOps {
    std::function<void()> close;
    std::function<void(bool)> setActive;
    std::function<bool(int)> command;
    std::function<bool(int)> enabled;
    std::function<void()> applyMove;
    // Drops what the pane holds unsaved and closes it (the user chose to close without saving);
    // null for a pane that keeps nothing unsaved.
    std::function<void()> discard;
};

struct CadSetteiPanes {
    // Whether the CAD program was found (button 928 is made only then).
    std::function<bool()> found;
    QSize kankyouPaneSize;
    // The hidden pane in `area` of `parent`.
    std::function<ICadKankyouPane*(QWidget* parent, const QRect& area, int controlId)> makeKankyouPane;
    // Opens the CAD-material window in `view` as control `id`, with its operations in `ops`;
    // `closed` runs when it goes. Null when it could not open.
    std::function<QWidget*(QWidget* view, int id, std::function<void()> closed, SetteiPaneOps& ops)> openZairyou;
};
