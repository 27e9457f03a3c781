// The customer list pane "得意先一覧": the customers of the master in a grid of up to 10,000 rows,
// edited in place or through the customer dialog, deleted and restored, sorted by reading and
// narrowed by a search. Every change goes to the master at once; the grid is the list in memory
// and a row's customer code sits in a hidden column.
#pragma once

#include <QRect>
#include <QWidget>
#include <memory>

#include "customers/TokuisakiIchiran.h"
#include "customers/TokuisakiIchiranPrint.h"

class CPaneButton;
class CRowCommands;
class CSpreadSheet;

class CTokuisakiIchiranPane : public QWidget, private ITokuisakiRows {
    Q_OBJECT
public:
    static constexpr int kId = 4001;
    static constexpr int kGridId = 4002;
    static constexpr int kColumns = 15;
    // Hidden columns.
    static constexpr int kCodeColumn = 13;
    static constexpr int kBunruiColumn = 14;
    static constexpr int kRankColumn = 15;

    explicit CTokuisakiIchiranPane(QWidget* parent = nullptr);
    ~CTokuisakiIchiranPane() override;

    // Over the parent's rectangle less 2 pixels at right and bottom; hidden until Show.
    bool Create(int id, const QRect& rect, QWidget* parent);
    void Show(bool show, bool reload);
    void LoadList();
    // The class table, then the list.
    void Reload();
    // A picker's request for grid row `row`: 1 with the customer in `rec`, else 0.
    int GetRecord(int row, TokuisakiRec* rec) const;
    void SetActive(bool active);
    int GetShownCount() const { return list_.ShownCount(); }
    int GetTotalCount() const { return list_.TotalCount(); }
    void SetRow(int row, const TokuisakiRec& rec) override;
    bool ReadRow(int row, TokuisakiRec* rec) const override;

    // Routed commands; true when handled.
    bool OnCommand(int id);
    bool IsCommandEnabled(int id) const;
    // Applies the Enter movement of the global options to the grid.
    void ApplyEnterMove();

    // The list print job (paper 2 B4 or 4 A4, copies, range flag 1 = the selected rows).
    int SetPrintJob(int paper, int copies, int rangeFlag);
    CTokuisakiIchiranPrint& PrintJob() { return print_; }
    // Whether the grid's selected rows lie within 1 to 10,000 (list printing of a selection).
    bool HasRowSelection() const;

    CSpreadSheet* Grid() const { return grid_; }
    CPaneButton* Button(int id) const;
    const CTokuisakiIchiran& List() const { return list_; }
    const TokuisakiBunruiRec* Bunrui() const { return list_.Bunrui(); }
    QRect ReadingBoxRect() const { return readingBox_; }
    QRect BunruiBoxRect() const { return bunruiBox_; }

signals:
    // The pane put up its menu (shown as mode 1).
    void menuRequested();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    bool event(QEvent* e) override;

private:
    // ITokuisakiRows over the grid.
    int RowCount() const override;
    void InsertBlankRow(int row) override;
    void DeleteRows(int first, int last) override;
    void ClearRows() override;
    void SortByReading() override;

    void Layout();
    void SetUpRowCommands();
    void AbandonEdit();
    // The active row when the active cell is a visible data cell, else 0.
    int ActiveDataRow() const;
    void EnableButtons(bool on);
    QPoint BelowMenuItem(int index) const;

    void OnNew();
    void OnChange();
    void OnSort();
    void OnSearch();
    void OnBunruiMaintenance();
    void OnEditMode(int col, int row, int mode, bool changed);
    void OnDoubleClick(int col, int row);

    bool active_ = true;
    CSpreadSheet* grid_ = nullptr;
    CPaneButton* insert_ = nullptr;
    CPaneButton* delete_ = nullptr;
    CPaneButton* restore_ = nullptr;
    CPaneButton* change_ = nullptr;
    CPaneButton* sort_ = nullptr;
    CPaneButton* search_ = nullptr;
    QRect gridRect_, totalBox_, shownBox_, readingBox_, bunruiBox_;
    QRect readingLabel_, bunruiLabel_, totalLabel_, shownLabel_;
    TokuisakiRec work_{};
    CTokuisakiIchiran list_;
    CTokuisakiIchiranPrint print_;
    // Insert, delete and restore; the grid's rows are the list.
    class RowTable;
    std::unique_ptr<RowTable> rowTable_;
    std::unique_ptr<CRowCommands> rowCommands_;
};
