// The totals window of the one-off work area ("単票集計", mode 2): the documents of one fiscal
// year in a read-only grid, narrowed to one customer or class with dialog 30741, the count and
// the quotation and invoice totals in boxes below, the payment mark (入金) switched by a double
// click with dialog 229, and the list printed as "[工事集計表]" through the view's print loop.
#pragma once

#include <QRect>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "ledger/SekisanShuukei.h"
#include "oneoff/TanpyouShuukei.h"
#include "oneoff/TanpyouShuukeiInsatsu.h"
#include "oneoff/ui/TanpyouChildren.h"
#include "printing/InsatsuShoshiki.h"

class CPaneButton;
class CSpreadSheet;
class QScrollBar;
class QTimer;

class CTanpyouShuukeiWnd : public QWidget, public ITanpyouShuukeiWnd {
    Q_OBJECT
public:
    explicit CTanpyouShuukeiWnd(QWidget* parent);
    ~CTanpyouShuukeiWnd() override;

    // ITanpyouChild
    QWidget* Widget() override { return this; }
    bool HandleCommand(int id) override;
    bool CommandState(int id, bool& enabled) const override;
    void SetActive(bool active) override;
    std::vector<MenuEntry> Menu() const override;
    void SetNotifier(TanpyouNotifier notifier) override { notifier_ = std::move(notifier); }
    // ITanpyouShuukeiWnd
    void Show(bool show) override;
    void ApplyEnterMove() override;
    int GetRowsPerPage(int paper) const override { return TanpyouShuukeiRowsPerPage(paper); }
    int GetCount() const override { return static_cast<int>(rows_.size()); }
    void PrintPage(IFormDevice& dc, const CPrintInfo* info, const TanpyouPageRec& page,
                   const PageOptions& opt) override;

    // Fills the grid, the count and the totals for the year and the filter.
    void LoadList();
    void OnSearch();
    void OnPrint();
    // Builds the request for the paper (2 or 4) and asks the view to print it (20035).
    void SendPrintRequest(int paper, int copies);
    void OnDblClickSheet(int col, int row);
    // The year spin: a position p (the bar's value negated; 0 < p < 9999 becomes the year) and
    // the end of scrolling (the list is reloaded when the year moved).
    void OnYearThumb(int value);
    void OnYearScrollEnd();

    // Money in a grid cell as currency text, and back; a zero amount leaves the cell empty.
    void SetMoneyCell(int col, int row, std::int64_t value, bool keepZero = false);
    std::int64_t GetMoneyCell(int col, int row) const;

    int Year() const { return year_; }
    const ShuukeiJouken& Filter() const { return filter_; }
    const std::vector<TanpyouShuukeiRow>& Rows() const { return rows_; }
    std::int64_t MitsumoriTotal() const { return mitsumoriTotal_; }
    std::int64_t SeikyuuTotal() const { return seikyuuTotal_; }
    const InsatsuShijiRec& Request() const { return request_; }
    const CTanpyouShuukeiInsatsu& Printer() const { return printer_; }
    CSpreadSheet* Grid() const { return grid_; }
    QScrollBar* Spin() const { return spin_; }
    CPaneButton* SearchButton() const { return search_; }
    // The five boxes' texts as painted (year, filter, count, the two totals).
    QString YearText() const;
    QString FilterText() const;
    QString CountText() const;
    QString TotalText(std::int64_t total) const;
    QRect GridRect() const { return gridRect_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetUpGrid();
    void PlaceControls();
    void ClearGrid();
    void SetListRow(int n, const TanpyouShuukeiRow& row);
    void OnEditMode(int col, int row, int mode, bool changed);

    TanpyouNotifier notifier_;
    InsatsuShijiRec request_{};
    QRect gridRect_, yearBox_, countBox_, mitsumoriBox_, seikyuuBox_, filterBox_;
    CSpreadSheet* grid_ = nullptr;
    QScrollBar* spin_ = nullptr;
    CPaneButton* search_ = nullptr;
    QTimer* timer_ = nullptr;
    bool active_ = true;
    std::int64_t mitsumoriTotal_ = 0;
    std::int64_t seikyuuTotal_ = 0;
    std::vector<TanpyouShuukeiRow> rows_;
    int listedRows_ = 0;  // grid rows holding text
    int year_ = 0;
    int loadedYear_ = 0;
    ShuukeiJouken filter_;
    CTanpyouShuukeiInsatsu printer_;
};
