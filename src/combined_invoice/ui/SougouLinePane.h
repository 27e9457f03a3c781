// What the two line panes of the combined invoice share: the framed window with its caption, one
// row of buttons above a nine-column grid of money lines, the 請求合計 and 実行合計 boxes below
// it, the active line and the selected rows, and the short timer that redraws the lines after an
// edit. The invoice-lines pane and the combined summary pane fill in the lines and the commands.
#pragma once

#include <QColor>
#include <QWidget>
#include <cstdint>
#include <vector>

class CPaneButton;
class CSpreadSheet;
class QTimer;

// One button of a pane's row: its caption, command, red caption, width and the gap before it.
struct SougouButtonSpec {
    const char* caption;
    int id;
    bool red;
    int width;
    int gapBefore;
};

// The nine cells of a line as the grid shows them.
struct SougouLineCells {
    QColor color;
    bool centred = false;
    QString text[9];
};

class CSougouLinePane : public QWidget {
    Q_OBJECT
public:
    CSpreadSheet* Grid() const { return grid_; }
    CPaneButton* Button(int id) const;
    void SetActive(bool active);
    // Box 0 請求合計, 1 実行合計: pane pixels and the text shown.
    QRect TotalBox(int which) const;
    QString TotalText(int which) const;
    bool RedrawPending() const;
    // The commands of the pane's buttons and menu; false for the view's.
    virtual bool HandleCommand(int id) = 0;

protected:
    // `boxWidth` the total boxes' width, `narrowBoxWidth` below a 640-pixel client area.
    CSougouLinePane(QWidget* parent, int paneId, const QString& caption, const std::vector<SougouButtonSpec>& buttons,
                    int boxWidth, int narrowBoxWidth);

    // The grid of `rows` lines and the nine columns (the remark column takes `remarkBytes`); false
    // when it cannot be made.
    bool CreateGrid(int gridId, int rows, int remarkBytes);
    void ShowCells(int row, const SougouLineCells& cells);
    void SetTotals(std::int64_t sale, std::int64_t cost);
    // The current line when a cell of it is active and visible; 0 otherwise.
    int ActiveRowInView() const;
    // The whole rows selected (all columns), limited to 1 … rows.
    bool SelectedRows(int& first, int& last) const;
    // The user's yes to deleting or clearing rows first … last when any of them holds something
    // ("削除の確認" or "消去の確認"); on no the selection is cancelled.
    bool ConfirmRows(bool deleting, bool anyUsed, int first, int last);
    // The buttons that an open cell edit disables.
    void SetEditButtons(const std::vector<int>& ids) { editButtons_ = ids; }
    void EnableEditButtons(bool enabled);
    // Redraws every line 50 ms later (timer 10013).
    void StartRedrawTimer();
    virtual void RedrawNow() = 0;
    // Ends a cell edit in progress with "現在の入力を打ち切ります。" before a line command.
    void AbortEdit();
    // The screen point below a button (or below the menu bar's entry when the command came from it).
    QPoint CommandPos(int menuEntry) const;

    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

    CSpreadSheet* grid_ = nullptr;
    int rows_ = 0;

private:
    void Layout();

    std::vector<SougouButtonSpec> specs_;
    std::vector<CPaneButton*> buttons_;
    std::vector<int> editButtons_;
    QTimer* redraw_ = nullptr;
    QString caption_;
    bool active_ = true;
    int boxWidth_, narrowBoxWidth_;
    std::int64_t sale_ = 0, cost_ = 0;
};

// Money as the grid and the boxes show it: whole yen, grouped.
QString SougouYenText(std::int64_t amount);
