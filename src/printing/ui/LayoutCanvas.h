// The layout editor's editing surface: one layout at a time, its form bound to the sample data,
// drawn as the form prints it on the application's printer, scaled onto the screen (whole page,
// twice or three times that), with a dotted centre cross and red item outlines. It keeps the
// changed flag, writes the layout through the form on 変更結果を保存 or when the user agrees on
// leaving, and reads it back on 変更前に戻す.
#pragma once

#include <QAbstractScrollArea>
#include <QDialog>
#include <map>
#include <memory>

#include "printing/InsatsuShoshiki.h"
#include "printing/LayoutBinding.h"
#include "printing/LayoutEditing.h"
#include "printing/LayoutGeometry.h"
#include "printing/ui/LayoutTracker.h"

// Dialog 205: "レイアウトが変更されています。保存しますか？" — 保存実行 (OK) or 保存しない.
// After a save of the layout failed it also offers キャンセル: closing the question then, or
// that answer, keeps the editor on the layout with the change (Rejected); 保存しない gives
// kDiscard.
class CLayoutHozonKakuninDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDiscard = 2;
    explicit CLayoutHozonKakuninDlg(QWidget* parent = nullptr, bool afterFailedSave = false);
};

class CLayoutCanvas : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kId = 59648;
    static constexpr int kCmdZoomWhole = 2191, kCmdZoom2 = 2192, kCmdZoom3 = 2193;
    static constexpr int kCmdSave = 32724, kCmdRevert = 32725;
    static constexpr int kCmdOutlinesOn = 32745, kCmdOutlinesOff = 32746;
    static constexpr int kCmdLineThin = 31135, kCmdLineMedium = 31136, kCmdLineThick = 31137;

    explicit CLayoutCanvas(LayoutBindingFactory factory, QWidget* parent = nullptr);
    ~CLayoutCanvas() override;

    // The first call fills the sample data.
    void Init();
    // 0 when `id` is the current layout; else releases the current one (asking to save it when
    // changed) and opens `id`: 1 when it is bound. 0, the current one kept, when the user stays
    // on it after its save failed.
    int SelectLayout(LayoutId id);
    // Releases the layout (asking to save it when changed, again after a failed save); nothing is
    // current afterwards. With `mayStay`, the question after a failed save lets the user stay on
    // the changed layout: false then, and it stays current and changed.
    bool Close(bool mayStay = false);

    // Enable state and check mark (-1 none) of the canvas's commands; false for other ids.
    bool CommandState(int id, bool& enabled, int& check) const;
    bool IsCommandEnabled(int id) const;
    // The canvas's commands; false for other ids.
    bool OnCommand(int id);

    // Takes edited items back into the bound form; a taken change marks the layout changed.
    void ApplyItemRects(LayoutEditItem* items, int count);
    // Writes a changed layout; on failure says so and keeps it changed.
    bool SaveLayout();
    void RevertLayout();

    bool IsBound() const { return bound_; }
    bool IsChanged() const { return changed_; }
    void SetChanged() { if (bound_) changed_ = true; }
    LayoutId CurrentLayout() const { return layoutId_; }
    int Zoom() const { return zoom_; }
    int HandleSize() const { return 6 + zoom_; }
    bool OutlinesShown() const { return outlines_; }
    const InsatsuShijiRec& Request() const { return request_; }
    ILayoutBinding* Binding() const { return bound_ ? binding_ : nullptr; }
    const LayoutSampleData& Sample() const { return sample_; }
    const FormDeviceCaps& PrinterCaps() const { return caps_; }

    // The page on the canvas (viewport pixels, scrolling applied) and the conversions.
    QRect PageRect() const;
    LayoutConversion Conversion() const;
    // Editing: the selection, and the drags turned into 0.01 mm.
    bool PickItem(const QPoint& pt, LayoutEditItem& out);
    int SelectInRect(const LayoutScreenRect& band);
    void SelectSingle();
    void ClearSingle();
    void ApplySingleTrack(const LayoutScreenRect& was);
    void ApplyMultiMove();
    // Dialog 164 beside `global` (a null point: its default place) and dialog 211 at `global`.
    void ShowDetailDialog(const QPoint& global);
    void ShowSealTitlesDialog(const QPoint& global);
    bool HasSingleSelection() const { return tracker_.style != 0; }
    const LayoutEditItem& SingleItem() const { return single_; }
    const CLayoutTracker& SingleTracker() const { return tracker_; }
    const CMultiRectTracker& MultiTracker() const { return multi_; }
    int MultiCount() const { return multi_.count; }
    const LayoutEditItem* MultiItems() const { return multi_.items; }
    LayoutScreenMap ScreenMap() const;
    // The context menu's entries (32720, 32723, 32722, 32751) as enabled for a click at `pt`.
    bool ContextEntryEnabled(int id, const QPoint& pt) const;

    // The origin of item coordinates, 0.01 mm (cover sheet and cover page), else (0, 0).
    FormPoint GetPageOrigin() const;
    // The printable area's corner in viewport pixels.
    QPoint GetPageScreenOffset() const;

signals:
    // A layout was written (the owner reloads its copy of that form and paper).
    void layoutSaved(int form, int paper);
    void zoomChanged();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // The selected item is the seal box (kind 28) of a cover sheet.
    static constexpr int kSealBoxKind = 28;
    bool OnSealBox() const;
    bool OpenLayout(LayoutId id);
    bool SetupPrinterPaper();
    // False when the user stays on the changed layout (see Close).
    bool Release(bool mayStay);
    void SetZoom(int zoom);
    void Place();
    void SetBar(Qt::Orientation o, int range, int page);
    ILayoutBinding* BindingOf(int kind);
    QPoint ScrollPos() const;
    LayoutEditState EditState() const;
    void ClearSelection();
    void RefreshSelection();
    void StartSingleDrag(const QPoint& pt);
    void CancelDrag();
    void SetCursorAt(const QPoint& pt);
    void Insert();
    void Delete();
    bool ApplyToSelection(int command);
    void Edited();
    void ShowContextMenu(const QPoint& pt, const QPoint& global);

    LayoutBindingFactory factory_;
    std::map<int, std::unique_ptr<ILayoutBinding>> bindings_;
    ILayoutBinding* binding_ = nullptr;
    LayoutId layoutId_ = 0;
    bool bound_ = false;
    bool changed_ = false;
    bool saveFailed_ = false;  // a save of the changed layout failed: the question lets the user stay
    bool initialised_ = false;
    bool outlines_ = true;
    int zoom_ = 0;
    InsatsuShijiRec request_{};
    LayoutSampleData sample_{};
    FormDeviceCaps caps_{};
    int pageWidth_ = 0;  // printer pixels
    int pageHeight_ = 0;
    LayoutPageMetrics metrics_{};
    bool metricsValid_ = false;
    LayoutPagePlacement placement_{};

    // The single selection's slot and tracker (style 0: none), the multiple selection.
    LayoutEditItem single_{};
    CLayoutTracker tracker_;
    CMultiRectTracker multi_;
    std::vector<LayoutEditItem> multiItems_;
    enum class Drag { None, Single, Band, Multi };
    Drag drag_ = Drag::None;
    CLayoutTracker band_;
    LayoutScreenRect dragWas_{};
    // A right press that cancelled a drag brings no context menu.
    bool swallowContext_ = false;
};
