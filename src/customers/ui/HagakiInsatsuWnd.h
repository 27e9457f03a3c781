// The postcard window "はがき印刷" of the customer master: buttons, the honorific box, the address
// list of up to 100 addressees (a click on an empty row picks a customer) and the preview of the
// selected row's postcard. It prints nothing itself: it asks its owner to run the print loop, for
// which it is the print owner.
#pragma once

#include <QWidget>
#include <functional>

#include "customers/HagakiInsatsu.h"
#include "printing/PrintJob.h"
#include "customers/ui/AtenaPreview.h"

class CPaneButton;
class QScrollBar;

class CHagakiInsatsuWnd : public QWidget, public IPrintOwner {
    Q_OBJECT
public:
    static constexpr int kId = 2230;
    static constexpr int kCmdPrintEnd = 2303, kCmdPrintStart = 2304, kCmdDelete = 2227;
    static constexpr int kCmdZoomIn = 2178, kCmdZoomOut = 2179;

    explicit CHagakiInsatsuWnd(QWidget* parent = nullptr);
    ~CHagakiInsatsuWnd() override;

    // Placed over `area` of the parent (80 % of it, centred, on a desktop wider than 1024 pixels).
    void Create(const QRect& area);
    // Showing empties the list, loads the layout the first time and takes the printer's page.
    void Show(bool show);
    void SetPicker(AtenaCustomerPicker picker) { picker_ = std::move(picker); }
    void SetActive(bool active);
    // The layout editor saved the layout.
    void LoadLayout();
    // After the printer setup: the printer's page for the preview.
    void OnPrinterChanged();
    bool OnCommand(int id);
    bool IsCommandEnabled(int id) const;

    CHagakiInsatsu& Model() { return model_; }
    QRect ListRect() const { return list_; }
    int RowHeight() const { return rowHeight_; }
    QRect KeishouBox() const { return keishouBox_; }
    CPaneButton* Button(int id) const;
    CAtenaPreview* Preview() const { return preview_; }

    // Print owner: portrait postcards, one page per filled list row.
    bool OnPreparePrinting(CPrintInfo& info) override;
    void OnBeginPrinting(IFormDevice& device, CPrintInfo& info) override;
    void OnPrepareDC(IFormDevice& device, CPrintInfo& info) override;
    void OnPrint(IFormDevice& device, CPrintInfo& info) override;
    void OnEndPrinting(IFormDevice&, CPrintInfo&) override {}
    unsigned GetPageCount() const override { return static_cast<unsigned>(model_.FilledCount()); }

signals:
    void printRequested();  // 印刷開始 with a filled row
    void closeRequested();  // 印刷終了

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    void Layout();
    void Refresh();
    void ClickList(const QPoint& at);
    // Sets the printer's postcard paper; the message when it refuses (printing goes on).
    bool CheckPaper() const;

    CHagakiInsatsu model_;
    AtenaCustomerPicker picker_;
    CAtenaPreview* preview_ = nullptr;
    QScrollBar* listBar_ = nullptr;
    CPaneButton* buttons_[5] = {};
    QRect list_, keishouBox_, previewArea_;
    int top_ = 0;
    int rowHeight_ = 24;
    int visibleRows_ = 1;
    bool active_ = true;
};
