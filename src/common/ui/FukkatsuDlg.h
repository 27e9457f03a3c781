// Dialog "削除／消去行の復活": the caller lists its deleted or erased rows by one text each; the
// user marks the rows to restore by clicking them, and the caller restores the marked rows.
#pragma once

#include <QDialog>
#include <QPoint>
#include <QString>
#include <vector>

class CSpreadSheet;
class QPainter;
class QPushButton;

class CFukkatsuDlg : public QDialog {
    Q_OBJECT
public:
    explicit CFukkatsuDlg(QWidget* parent = nullptr);

    // 0 大分類, 1 中分類, 2 工事分野, 3 単体グループ, 4 単体シンボル, 5 得意先; others keep the
    // caption of the text column.
    void SetKind(int kind) { kind_ = kind; }
    void SetRowCount(int n);
    void SetRow(const QString& text, int index);  // 0-based; clears the mark
    bool IsRowMarked(int index) const;             // 0-based
    int MarkedCount() const { return marked_; }
    QPoint requestedPos;  // screen pixels; used when both are non-zero

    int DoModal();
    CSpreadSheet* Grid() const { return grid_; }
    QPushButton* OkButton() const { return ok_; }

protected:
    // Dialog 532 shows two texts per row.
    CFukkatsuDlg(QWidget* parent, int textColumns);
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

    std::vector<QString> texts1_, texts2_;

private:
    void Init();
    void OnClick(int col, int row);
    void DrawMark(int col, int row, QPainter* p, const QRect& r, int flag);

    int textColumns_;
    int kind_ = -1;
    int count_ = 0;
    int marked_ = 0;
    std::vector<unsigned char> marks_;
    CSpreadSheet* grid_;
    QPushButton* ok_;
    bool initialised_ = false;
};
