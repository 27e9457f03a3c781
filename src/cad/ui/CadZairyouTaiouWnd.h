// The CAD-material mapping window "ＣＡＤ材料対応表" of the environment settings (button 928,
// there only when the companion CAD was found). The mapping editor itself (groups, subgroups,
// the grid of CAD symbols against materials and the material panels) grows here with the CAD
// link; until then the window keeps the pane contract — open over the view, close, activation,
// `closed` when it goes — and says plainly what it will hold.
#pragma once

#include <QWidget>
#include <vector>

#include "common/ui/MenuSpec.h"

class CPaneButton;

class CCadZairyouTaiouWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr int kId = 928;

    CCadZairyouTaiouWnd();
    // Going with the view reports nothing: the view is going too.
    ~CCadZairyouTaiouWnd() override;

    // Creates the window over `view`'s client area less 2 pixels at the right and the bottom,
    // active and shown. Returns false when it could not be made (the view keeps its buttons).
    bool Open(QWidget* view, int controlId = kId);
    // Destroys the window; `closed` tells the view.
    void Close();
    void SetActive(bool active);
    bool IsActive() const { return active_; }
    // The grid's Enter movement follows the global option; the grid is not here yet.
    void ApplyCellMoveOption() {}
    // 2160 close, 31121 and 57670 help: true when handled. The mapping commands (1394, 1395,
    // 32104) are answered as not available.
    bool OnCommand(int id);
    bool IsCommandEnabled(int id) const;
    CPaneButton* CloseButton() const { return close_; }
    int CaptionHeight() const { return caption_; }

signals:
    // Notification 20008 with the window's id: the window is gone.
    void closed(int id);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    CPaneButton* close_ = nullptr;
    int id_ = kId;
    int caption_ = 18;
    bool active_ = false;
    bool closing_ = false;
};
