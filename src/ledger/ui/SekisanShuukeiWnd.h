// The aggregation window of the ledger ("積算集計"): for one fiscal year the ledger rows of all
// jobs, of one customer or of one customer class, with the quotation and invoice totals, the
// payment mark (入金) toggled by a double click, and the printout "[工事集計表]". The rows come
// from ledger/SekisanShuukei.h; the printout is ledger/ShuukeiInsatsu.h.
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>
#include <vector>

#include "common/ui/MenuSpec.h"
#include "ledger/SekisanShuukei.h"
#include "ledger/ShuukeiInsatsu.h"

class CYearSpin;
class CPaneButton;
class CSpreadSheet;
class QScrollBar;
class QTimer;

class CSekisanShuukeiWnd : public QWidget {
    Q_OBJECT
public:
    explicit CSekisanShuukeiWnd(QWidget* parent = nullptr);
    ~CSekisanShuukeiWnd() override;

    // Lays the window out over the rectangle less 3 pixels at its right and bottom; hidden.
    void Create(QWidget* parent, const QRect& rect);
    // 1: criterion back to all rows, shown, list refilled 5 ms later; 0: hidden.
    void Activate(int show);
    void SetActive(int active);
    void FillList();

    static std::vector<MenuEntry> MenuSpec();
    bool OnCommand(int id);
    bool IsCommandEnabled(int id) const;

    // Year change as the spin does it; a year outside 1 to 9998 is not taken.
    void SetYear(int year);
    int Year() const { return year_; }
    const ShuukeiJouken& Jouken() const { return jouken_; }
    void SetJouken(const ShuukeiJouken& jouken) { jouken_ = jouken; }
    int RowCount() const { return static_cast<int>(rows_.size()); }
    const std::vector<ShuukeiRow>& Rows() const { return rows_; }
    std::int64_t MitsumoriTotal() const { return mitsumoriTotal_; }
    std::int64_t SeikyuuTotal() const { return seikyuuTotal_; }
    CSpreadSheet* Grid() const { return grid_; }

    // Handlers, open to tests as the events would call them.
    void OnSearch();
    void OnDblClick(int col, int row);
    void OnPrintCommand();
    // Stores paper and copies, builds the column table and asks the view to print (20035).
    void StartPrint(int paperCode, int copies);

    // The print job's owner and its document name (CP932).
    CShuukeiInsatsu& Printer() { return printer_; }
    std::string GetPrintTitle() const { return printer_.GetPrintTitle(); }
    // The text of the criterion box.
    QString CriterionText() const;

signals:
    void printRequested();  // 20035

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    void BuildGrid();
    void PlaceControls();
    void SetRow(int n, const ShuukeiRow& row);
    bool WriteNyuukin(std::int64_t key, int paid);
    void OnEditMode(int col, int row, int mode, bool changed);

    int year_ = 0;
    ShuukeiJouken jouken_;
    std::vector<ShuukeiRow> rows_;
    std::int64_t mitsumoriTotal_ = 0;
    std::int64_t seikyuuTotal_ = 0;
    int listedRows_ = 0;  // grid rows holding text
    bool active_ = false;
    CSpreadSheet* grid_ = nullptr;
    CYearSpin* spin_ = nullptr;
    CPaneButton* search_ = nullptr;
    QTimer* timer_ = nullptr;
    CShuukeiInsatsu printer_;
    QRect yearBox_, criterionBox_, countBox_, mitsumoriBox_, seikyuuBox_;
    int captionHeight_ = 0;
};
