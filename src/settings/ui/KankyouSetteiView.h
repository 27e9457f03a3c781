// The environment settings work area: eight task buttons, each opening one maintenance pane in
// the view; one pane at a time, its button hidden while it is open. Commands go to the open pane
// first. Backup and restore of the settings run only while no pane is open. The CAD-material
// window (928) covers the view, so all buttons hide while it is open.
#pragma once

#include <QFont>
#include <QPointer>
#include <functional>

#include "common/ui/WorkAreaView.h"
#include "settings/ui/CadSetteiPanes.h"

class CShoriButton;

class CKankyouSetteiView : public WorkAreaView {
    Q_OBJECT
public:
    static constexpr int kFirstButton = 921;
    static constexpr int kLastButton = 928;

    explicit CKankyouSetteiView(const WorkAreaDoc& doc, QWidget* parent = nullptr, CadSetteiPanes cad = {});
    // Panes still open are destroyed with the view; their own rules decide whether they save.
    ~CKankyouSetteiView() override;

    std::vector<MenuEntry> MenuSpec() const override;
    bool OnCommand(int id) override;
    bool IsCommandEnabled(int id) const override;
    void OnInitialUpdate() override;
    // The close's save: the open pane closes as its own closing command closes it.
    bool SaveForClose() override { return ClosePane(); }

    // The buttons' font for a client width: the point size (0 = the font's default) and the
    // weight.
    static int ButtonPointSize(int width);
    static int ButtonWeight(int width);

    // Creates the buttons that do not exist yet (928 only while the CAD is found) at their
    // places; the initial update also forgets the open pane and the mark.
    void LayoutButtons();
    // Closes the open pane (if any), then opens pane `id`.
    void OpenPane(int id);
    int OpenPaneId() const { return openPane_; }
    QWidget* Pane() const { return pane_; }
    CShoriButton* Button(int id) const;
    int MarkedButton() const { return marked_; }
    const QFont& ButtonFont() const { return font_; }
    // The work area's frame was activated or deactivated: the open pane follows, and takes the
    // focus when activated.
    void OnActivateView(bool active);
    // Notification 20119 from the initial-settings window: the CAD folder was saved.
    void OnCadFolderSaved();

protected:
    void changeEvent(QEvent* e) override;

private:
    using PaneOps = SetteiPaneOps;
    bool CadFound() const { return cad_.found && cad_.found(); }
    // False when the open pane stayed open (its save failed).
    bool ClosePane();
    // Shows again what opening pane `id` hid: its button, or all of them for the CAD window.
    void ShowButtonsOf(int id);
    void OnPaneClosed(int id);
    void OnButtonPressed(int id);
    void RunHokanFukugen(bool restore);

    WorkAreaDoc doc_;
    CadSetteiPanes cad_;
    CShoriButton* buttons_[8] = {};
    QFont font_;
    bool fontMade_ = false;
    QPointer<QWidget> pane_;
    PaneOps ops_;
    int openPane_ = 0;
    int marked_ = -1;
    bool destroying_ = false;
};
