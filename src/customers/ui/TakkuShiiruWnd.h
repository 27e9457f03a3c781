// The label window "タックシール印刷" of the customer master: buttons, the honorific box, the
// sheet kind (縦６×横２ or 縦７×横２), the sheet's cells (a click on an empty cell picks a
// customer) and the preview of the sheet. It prints nothing itself: it asks its owner to run the
// print loop, for which it is the print owner. Dialog 366 edits the sheet's sizes and margins.
#pragma once

#include <QDialog>
#include <QWidget>
#include <vector>

#include "common/ui/MenuSpec.h"
#include "customers/TakkuShiiru.h"
#include "customers/ui/AtenaPreview.h"
#include "printing/PrintJob.h"

class CPaneButton;
class QLineEdit;
class QRadioButton;

// Dialog 366 "タックシールのサイズと余白": five whole numbers in 0.01 mm.
class CTakkuShiiruSizeDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kIdTop = 1274, kIdLeft = 1275, kIdGap = 1276, kIdHeight = 1277, kIdWidth = 1278;

    explicit CTakkuShiiruSizeDlg(const TakkuShiiruSpecRec& spec, QWidget* parent = nullptr);
    const TakkuShiiruSpecRec& Spec() const { return spec_; }

protected:
    void accept() override;

private:
    QLineEdit* edits_[5] = {};
    TakkuShiiruSpecRec spec_{};
};

class CTakkuShiiruWnd : public QWidget, public IPrintOwner {
    Q_OBJECT
public:
    static constexpr int kId = 2226;
    static constexpr int kCmdPrintEnd = 2303, kCmdPrintStart = 2304, kCmdDelete = 2227;
    static constexpr int kCmdZoomIn = 2178, kCmdZoomOut = 2179;
    static constexpr int kIdSheet6 = 2228, kIdSheet7 = 2229;
    static constexpr int kCmdSize = 32958, kCmdHelpGuide = 32781, kCmdHelpLabels = 57670;

    explicit CTakkuShiiruWnd(QWidget* parent = nullptr);
    ~CTakkuShiiruWnd() override;

    // Placed over `area` of the parent as the postcard window is.
    void Create(const QRect& area);
    // Showing empties the cells and takes the printer's page.
    void Show(bool show);
    void SetPicker(AtenaCustomerPicker picker) { picker_ = std::move(picker); }
    void SetActive(bool active);
    // The layout editor saved the layout.
    void LoadLayout();
    bool OnCommand(int id);
    bool IsCommandEnabled(int id) const;
    // Menu 364.
    static std::vector<MenuEntry> MenuSpec();

    CTakkuShiiru& Model() { return model_; }
    CPaneButton* Button(int id) const;
    QRadioButton* SheetButton(int rows) const { return rows == 7 ? sheet7_ : sheet6_; }
    CAtenaPreview* Preview() const { return preview_; }
    QRect KeishouBox() const { return keishouBox_; }
    // A cell of the current sheet on the window (inside its lines); null for another cell.
    QRect CellRect(int cell) const;
    QRect GridRect() const { return grid_; }

    // Print owner: one A4 sheet straight to the printer.
    bool OnPreparePrinting(CPrintInfo& info) override;
    void OnBeginPrinting(IFormDevice&, CPrintInfo&) override {}
    void OnPrepareDC(IFormDevice& device, CPrintInfo& info) override;
    void OnPrint(IFormDevice& device, CPrintInfo& info) override;
    void OnEndPrinting(IFormDevice&, CPrintInfo&) override {}
    unsigned GetPageCount() const override { return 1; }

signals:
    void printRequested();  // 印刷開始 with a filled cell
    void closeRequested();  // 印刷終了

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void Layout();
    void Refresh();
    void SetSheet(int rows);
    void ClickSheet(const QPoint& at);
    void OnSizeAndMargins();
    void DrawCell(QPainter& p, const QRect& cell, const AtenaRec& row) const;

    CTakkuShiiru model_;
    AtenaCustomerPicker picker_;
    CAtenaPreview* preview_ = nullptr;
    CPaneButton* buttons_[5] = {};
    QRadioButton* sheet6_ = nullptr;
    QRadioButton* sheet7_ = nullptr;
    QRect area_, grid_, keishouBox_, previewArea_;
    int cellW_ = 1, cellH_ = 1;
    int top_ = 0;
    bool active_ = true;
};
