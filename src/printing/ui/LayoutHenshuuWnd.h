// The layout editor "レイアウト編集": a child window an owning view lays over its own client area
// in place of its print window or preview. Its own caption bar, the layout-name bar with the
// zoom buttons 全面, ２倍 and ３倍, a preview box with the open layout's picture and paper, the
// kind buttons (鏡, 表紙, 封筒 for the documents; はがき or ﾀｯｸｼｰﾙ for the customer master)
// that open the layout catalogue, and the canvas that fills the rest.
#pragma once

#include <QDialog>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include "common/ui/MenuSpec.h"
#include "printing/LayoutBinding.h"
#include "printing/LayoutCatalogue.h"

class CLayoutCanvas;
class CPaneButton;

// Dialog 199 "… レイアウトメニュー": the layouts of one kind as pictures with labels in two
// columns; a click on one chooses it.
class CLayoutMenuDlg : public QDialog {
    Q_OBJECT
public:
    // `wanted`: the top-left corner asked for, global pixels (pulled into the main window).
    CLayoutMenuDlg(int kind, const QPoint& wanted, QWidget* parent = nullptr);

    LayoutId ChosenLayout() const { return chosen_; }
    int ChosenPicture() const { return picture_; }
    QString ChosenLabel() const { return label_; }
    const std::vector<LayoutMenuEntry>& Entries() const { return entries_; }
    int Hovered() const { return hover_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    QRect LabelRect(int i) const;
    std::vector<LayoutMenuEntry> entries_;
    int hover_ = -1;
    LayoutId chosen_ = 0;
    int picture_ = 0;
    QString label_;
};

class CLayoutHenshuuWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr int kId = 2350;
    static constexpr int kCmdKagami = 2194, kCmdHyoushi = 2195, kCmdFuutou = 2196, kCmdHagaki = 2197,
                         kCmdTakku = 2198;
    static constexpr int kCmdEnd = 32785;

    // `factory` gives the forms of the kinds the owner edits.
    explicit CLayoutHenshuuWnd(LayoutBindingFactory factory, QWidget* parent = nullptr);
    ~CLayoutHenshuuWnd() override;

    // Lays the hidden window over `rect` of its parent, its right and bottom pulled in by 2;
    // false for an empty area (the owner says the editor cannot be made).
    bool Create(const QRect& rect);
    // A work area's editor laid over the whole of `view`; null, after saying so, when it cannot be
    // made.
    static CLayoutHenshuuWnd* CreateOver(LayoutBindingFactory factory, QWidget* view);
    // 1 shows the editor with the kind buttons of `mode` (0 documents, 1 はがき, 2 ﾀｯｸｼｰﾙ);
    // anything else closes the canvas (asking to save a changed layout) and hides it.
    void Show(int show, int mode);
    // Hides the editor as Show(0) does, unless the user stays on a changed layout whose save
    // failed (the question then offers it): false, and the editor stays shown with the layout.
    bool Leave();
    int IsShown() const { return shown_; }
    void SetActive(bool active);
    // Leaving without hiding: a changed layout is offered for saving, nothing stays open.
    bool CloseCanvas();

    // Menu 198, installed on the main window while the editor is shown.
    static std::vector<MenuEntry> MenuSpec();
    // The commands the editor answers (the owner keeps レイアウト終了): false for others.
    bool OnCommand(int id);
    bool CommandState(int id, bool& enabled, int& check) const;
    // The same for the owners' menu queries: nothing for a command the editor leaves to them.
    std::optional<bool> EnabledState(int id) const;
    std::optional<int> CheckState(int id) const;

    CLayoutCanvas* Canvas() const { return canvas_; }
    CPaneButton* Button(int id) const;
    LayoutId OpenLayoutId() const { return layoutId_; }
    QString LayoutLabel() const { return label_; }
    QString PaperName() const { return paperName_; }
    QRect NameBar() const { return nameBar_; }
    QRect PreviewBox() const { return previewBox_; }

signals:
    // The layout of `form` on `paper` was saved.
    void layoutSaved(int form, int paper);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void Layout();
    void ShowKindButtons(int mode);
    void OnKindButton(int id);
    void OnZoomButton(int id);
    void UpdateZoomButtons();
    void TakeLayout(LayoutId id, int picture, const QString& label);

    CLayoutCanvas* canvas_ = nullptr;
    CPaneButton* buttons_[8] = {};
    LayoutId layoutId_ = 0;
    int picture_ = 0;
    QString label_;
    QString paperName_;
    int shown_ = 0;
    bool active_ = true;
    QRect nameBar_, previewBox_, canvasRect_;
};
