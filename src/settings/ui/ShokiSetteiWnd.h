// The initial-settings window "初期設定": the tax, rounding and CAD-environment panes on three
// tabs with one OK and one cancel for all three. Switching tabs neither commits nor discards.
#pragma once

#include <QRect>
#include <QStringList>
#include <QWidget>
#include <vector>

#include "settings/ui/CadSetteiPanes.h"

class CHasuuSetteiPane;
class CPaneButton;
class CZeiSetteiPane;

class CShokiSetteiWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr int kId = 923;
    explicit CShokiSetteiWnd(CadSetteiPanes cad = {});
    // Destruction (another button pressed, the work area closed) leaves the tax and rounding
    // panes to save what is still modified.
    ~CShokiSetteiWnd() override;

    // Builds the window centred in `view`, shows it on tab 0.
    bool Open(QWidget* view, int controlId = kId);
    void Close();
    // OK: takes an open edit, saves the three panes and closes; false, with the window open on
    // the pane that failed and every change kept, when a field was refused or a save failed.
    bool SaveAndClose();
    void SetActive(bool active);
    // 2000 OK, 2001 cancel, 31121 and 57670 help: true when handled.
    bool OnCommand(int id);

    void SelectTab(int tab);
    int SelectedTab() const { return tab_; }
    QRect TabRect(int tab) const { return tabs_[static_cast<std::size_t>(tab)]; }
    QRect PageFrame() const { return page_; }
    QRect PaneArea() const { return paneArea_; }
    CZeiSetteiPane* ZeiPane() const { return zei_; }
    CHasuuSetteiPane* HasuuPane() const { return hasuu_; }
    // Null when the program handed in no CAD pane.
    QWidget* CadPane() const { return cad_ ? cad_->Widget() : nullptr; }
    CPaneButton* Button(int id) const { return id == 2000 ? ok_ : id == 2001 ? cancel_ : nullptr; }
    bool IsActive() const { return active_; }

signals:
    // Notification 20008: the window is gone.
    void closed();
    // Notification 20119: OK stored another CAD folder.
    void cadFolderSaved();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    // Escape that no field edit took is the cancel button, as in a dialog.
    void keyPressEvent(QKeyEvent* e) override;

private:
    void OnOk();
    void OnCancel();
    void Finish();
    QWidget* PaneOf(int tab) const;

    CZeiSetteiPane* zei_ = nullptr;
    CHasuuSetteiPane* hasuu_ = nullptr;
    CadSetteiPanes cadPanes_;
    ICadKankyouPane* cad_ = nullptr;
    CPaneButton* ok_ = nullptr;
    CPaneButton* cancel_ = nullptr;
    QStringList captions_;
    std::vector<QRect> tabs_;
    QRect page_, paneArea_;
    int tab_ = -1;
    int caption_ = 18;
    int frame_ = 3;
    bool active_ = false;
    bool finished_ = false;
};
