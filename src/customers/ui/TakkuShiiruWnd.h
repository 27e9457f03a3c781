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
#include "customers/ui/AtenaInsatsuWnd.h"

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

class CTakkuShiiruWnd : public CAtenaFormWnd<CTakkuShiiru> {
    Q_OBJECT
public:
    static constexpr int kId = 2226;
    static constexpr int kIdSheet6 = 2228, kIdSheet7 = 2229;
    static constexpr int kCmdSize = 32958, kCmdHelpGuide = 32781, kCmdHelpLabels = 57670;

    explicit CTakkuShiiruWnd(QWidget* parent = nullptr);
    ~CTakkuShiiruWnd() override;

    // Showing empties the cells and takes the printer's page.
    void Show(bool show);
    // Menu 364.
    static std::vector<MenuEntry> MenuSpec();

    QRadioButton* SheetButton(int rows) const { return rows == 7 ? sheet7_ : sheet6_; }
    // A cell of the current sheet on the window (inside its lines); null for another cell.
    QRect CellRect(int cell) const;
    QRect GridRect() const { return grid_; }

    // Print owner: one A4 sheet straight to the printer.
    bool OnPreparePrinting(CPrintInfo& info) override;
    void OnBeginPrinting(IFormDevice&, CPrintInfo&) override {}
    unsigned GetPageCount() const override { return 1; }

protected:
    void paintEvent(QPaintEvent* e) override;
    bool DeleteSelected() override;
    bool OwnCommand(int id) override;
    bool OwnCommandEnabled(int id) const override;
    void Layout() override;
    void ClickBody(const QPoint& at) override;

private:
    void SetSheet(int rows);
    void OnSizeAndMargins();
    void DrawCell(QPainter& p, const QRect& cell, const AtenaRec& row) const;

    QRadioButton* sheet6_ = nullptr;
    QRadioButton* sheet7_ = nullptr;
    QRect area_, grid_;
    int cellW_ = 1, cellH_ = 1;
};
