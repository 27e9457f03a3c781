// The unit maintenance window "単位保守": a self-framed child window of the environment-settings
// view in which the user renames the 120 units on a working copy of the unit table.
#pragma once

#include <QRect>
#include <QWidget>

#include "common/TaniHyou.h"

class CInplaceEdit;
class CPaneButton;
class QScrollBar;

class CTaniHoshuWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCellWidth = 74;
    static constexpr int kCellHeight = 26;

    explicit CTaniHoshuWnd(CTaniHyou& table = GlobalTaniHyou());
    // Destruction with the view stores a changed working copy.
    ~CTaniHoshuWnd() override;

    // Creates the window centred in `parentView` with a grid sized by the parent's width, copies
    // the unit table and shows it.
    bool Open(QWidget* parentView, int controlId);
    void SetActive(bool active);

    // OK (2000): stores a changed working copy, then closes. Cancel (2001): drops it and closes.
    void OnOk();
    // Stores a changed working copy and closes; false, with the window still open and its
    // names kept, when the table could not be written (said so).
    bool Close();
    void OnCancel();
    // The window's commands routed to it: 2000 OK, 2001 cancel, the help entries 31121 and
    // 57670 of the work area's menu. True when handled.
    bool OnCommand(int id);

    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    QRect GridRect() const { return grid_; }
    int FirstVisibleIndex() const { return firstVisible_; }
    int SelectedIndex() const { return selected_; }
    bool IsChanged() const { return changed_; }
    const CTaniHyou::Entries& WorkingCopy() const { return work_; }
    QScrollBar* ScrollBar() const { return scroll_; }
    CInplaceEdit* Editor() const { return edit_; }
    bool IsEditing() const { return editIndex_ >= 0; }
    // The interior of a cell of the page (widget coordinates).
    QRect CellInterior(int pageIndex) const;
    int FrameWidth() const { return frame_; }
    int CaptionHeight() const { return caption_; }

signals:
    // The window is gone (the view shows its buttons again).
    void closed();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool event(QEvent* e) override;

private:
    int HitTest(const QPoint& p) const;  // index within the page, -1 none
    bool IsVisibleIndex(int index) const;
    bool Scrolls() const { return columns_ * rows_ < CTaniHyou::kCount; }
    void BeginEdit(int index);
    void EndEdit(bool cancelled);
    void OnEditEnded(int controlId, bool cancelled);
    void SetFirstVisible(int index);
    void Finish();

    CTaniHyou& table_;
    CTaniHyou::Entries work_{};
    bool changed_ = false;
    bool active_ = false;
    bool finished_ = false;
    int columns_ = 8;
    int rows_ = 15;
    int frame_ = 3;
    int caption_ = 18;
    QRect grid_;
    int firstVisible_ = 0;
    int selected_ = -1;
    int editIndex_ = -1;
    bool dropEdit_ = false;
    CInplaceEdit* edit_ = nullptr;
    QScrollBar* scroll_ = nullptr;
    CPaneButton* ok_ = nullptr;
    CPaneButton* cancel_ = nullptr;
};
