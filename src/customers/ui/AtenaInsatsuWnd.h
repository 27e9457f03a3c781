// The frame the postcard and address-label windows share: the caption bar, the button row
// (印刷終了, 印刷開始, 削除, then 拡大 and 縮小 over the preview), the honorific box, the preview pane
// and the commands and print calls that only pass to the form. Each window adds its own body
// (the address list, the label sheet) left of the preview, and its own paper and page count.
#pragma once

#include <QWidget>
#include <array>

#include "customers/ui/AtenaPreview.h"
#include "printing/PrintJob.h"

class CPaneButton;

class CAtenaInsatsuWnd : public QWidget, public IPrintOwner {
    Q_OBJECT
public:
    static constexpr int kCmdPrintEnd = 2303, kCmdPrintStart = 2304, kCmdDelete = 2227;
    static constexpr int kCmdZoomIn = 2178, kCmdZoomOut = 2179;

    ~CAtenaInsatsuWnd() override;

    // Placed over `area` of the parent (80 % of it, centred, on a desktop wider than 1024 pixels).
    void Create(const QRect& area);
    void SetPicker(AtenaCustomerPicker picker) { picker_ = std::move(picker); }
    void SetActive(bool active);
    // The layout editor saved the layout.
    void LoadLayout();
    bool OnCommand(int id);
    bool IsCommandEnabled(int id) const;

    CPaneButton* Button(int id) const;
    CAtenaPreview* Preview() const { return preview_; }
    QRect KeishouBox() const { return keishouBox_; }

    void OnPrepareDC(IFormDevice& device, CPrintInfo& info) override;
    void OnPrint(IFormDevice& device, CPrintInfo& info) override;
    void OnEndPrinting(IFormDevice&, CPrintInfo&) override {}

signals:
    void printRequested();  // 印刷開始 with a filled row or cell
    void closeRequested();  // 印刷終了

protected:
    // `tooltips`: the string ids of the five buttons' tips (0 none).
    CAtenaInsatsuWnd(QWidget* parent, const std::array<int, 5>& tooltips);

    // What the frame asks of the window's form.
    virtual bool CanPrint() const = 0;
    virtual int Keishou() const = 0;
    virtual void CycleKeishou() = 0;
    virtual void LoadFormLayout() = 0;
    virtual void PrintFormPage(IFormDevice& device, CPrintInfo* info) = 0;
    // 削除 on the selection: true when a row or cell was emptied.
    virtual bool DeleteSelected() = 0;
    // The window's own commands beyond the frame's.
    virtual bool OwnCommand(int id) = 0;
    virtual bool OwnCommandEnabled(int id) const = 0;
    // The window's body: laid out after the frame's top row, clicked where no honorific box is.
    virtual void Layout() = 0;
    virtual void ClickBody(const QPoint& at) = 0;

    // The window less its edge; lays out the caption, button row and honorific box over it.
    QRect LayoutFrame();
    // The background, edge, caption `title` and honorific box.
    void PaintFrame(QPainter& p, const QString& title);
    void Refresh();

    void mousePressEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

    AtenaCustomerPicker picker_;
    CAtenaPreview* preview_ = nullptr;
    CPaneButton* buttons_[5] = {};
    QRect keishouBox_, previewArea_;
    int top_ = 0;  // below the caption bar
    bool active_ = true;

    static constexpr int kEdge = 2;
    static constexpr int kButtonHeight = 26;
};

// The frame over one form: the calls that pass straight to it.
template <class Form>
class CAtenaFormWnd : public CAtenaInsatsuWnd {
public:
    Form& Model() { return model_; }

protected:
    using CAtenaInsatsuWnd::CAtenaInsatsuWnd;

    bool CanPrint() const override { return model_.CanPrint(); }
    int Keishou() const override { return model_.Keishou(); }
    void CycleKeishou() override { model_.CycleKeishou(); }
    void LoadFormLayout() override { model_.LoadLayout(); }
    void PrintFormPage(IFormDevice& device, CPrintInfo* info) override { model_.PrintPage(device, info); }

    Form model_;
};
