// Base of every work-area view: a widget shown full-size in its child frame, with the menu it
// puts up and the command routing of the frame (commands arrive by their numeric ids).
#pragma once

#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/WorkAreaKinds.h"
#include "common/ui/MenuSpec.h"

class QPainter;
class QRect;

// Paints the background settings behind the views. The application installs it at start-up;
// without one the views fill with the window colour.
using WorkAreaBackgroundPainter = void (*)(QPainter& painter, const QRect& area);
void SetWorkAreaBackgroundPainter(WorkAreaBackgroundPainter painter);

class WorkAreaView : public QWidget {
    Q_OBJECT
public:
    explicit WorkAreaView(int templateId, QWidget* parent = nullptr);

    // The template of the work area: also its menu, icon and name string.
    int TemplateId() const { return templateId_; }

    // The menu bar while this view is shown.
    virtual std::vector<MenuEntry> MenuSpec() const = 0;
    // A command routed from the frame; true when handled. A view routes on to its active
    // child (pane) where it has one.
    virtual bool OnCommand(int id);
    // Whether a command is available now; asked when a menu opens.
    virtual bool IsCommandEnabled(int id) const;
    // The check mark of a command's menu entry: -1 none, 0 unchecked, 1 checked. The options
    // every work area shares (input aids, active-cell movement, form text size) are answered
    // here from the global options; a view adds the marks of its own commands.
    virtual int CommandCheckState(int id) const;
    // The work-area part of the frame's title (after "ミトセ - "); empty: the work area's name.
    // A view whose title follows what it shows emits titleChanged when it changes.
    virtual QString TitlePart() const { return {}; }
    // The first update after the frame showed the view.
    virtual void OnInitialUpdate() {}
    // Runs before the work area's frame is destroyed, whatever closes it (its own closing command,
    // 900, another work area, the program's end): the work area saves what it holds while its
    // windows stand. When that save fails (it has said why) the user is asked whether to close
    // without saving; いいえ, the default, keeps the work area open with its edits: false.
    // `programEnds`: the close ends the program, and the question says so.
    bool PrepareClose(bool programEnds = false);
    // Saves what the work area still holds for its close; false when a step failed and said so.
    // The destructor only frees: nothing is saved where the user could no longer be asked.
    virtual bool SaveForClose() { return true; }
    // The user chose to close after a failed close save.
    bool ClosedWithoutSaving() const { return closedUnsaved_; }

signals:
    // The view put up another menu (a pane switched); the frame rebuilds the menu bar.
    void menuChanged();
    // What the frame's title shows may have changed (the companion CAD found after its folder was
    // set, a mode with its own title part); the frame sets the title again.
    void titleChanged();
    // Asks the application to close this work area and open another one (the ledger opening a
    // job, estimate input returning to the ledger). `param` as the application's OpenWorkArea
    // takes it; the hand-over values reach the new view's document.
    void workAreaRequested(int kind, std::optional<std::int64_t> param, WorkAreaHandOver handOver);
    // Asks the application to close this work area and show the main menu.
    void closeRequested();

protected:
    // The question after a failed close save.
    virtual std::string CloseUnsavedQuestion() const;

    // Views that show the background settings behind their panes keep this on.
    void setPaintsBackground(bool on) { paintsBackground_ = on; }
    void paintEvent(QPaintEvent* event) override;

private:
    int templateId_;
    bool paintsBackground_ = true;
    bool closedUnsaved_ = false;
};

// The menu of a work area whose own view is not built yet: its closing entry and the break.
std::vector<MenuEntry> PlainWorkAreaMenu(int templateId);
