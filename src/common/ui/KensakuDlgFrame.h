// What the two job-search dialogs (工事検索 of the ledger and of the one-off documents) share:
// the fiscal-year spin (1431, its edit 1443), the name field (1504), 検索実行 (1505) and 閉じる (2)
// at the top right, the result grid (1507) below them within a sunken edge and the count (1506)
// under it. Each dialog adds its own fields, sets up and fills the grid, and reads the choice.
#pragma once

#include <QDialog>
#include <QString>

class CSpreadSheet;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class CKensakuDlgFrame : public QDialog {
    Q_OBJECT
protected:
    CKensakuDlgFrame(const char* id, QWidget* parent);

    void AddLabel(const char* text, int x, int y);
    // A button that never takes Enter as the dialog's default.
    QPushButton* AddButton(const QString& caption, const char* id, const QRect& r = QRect());
    // The dialog's own filter right of the year: `label`, its edit (`editId`) and a "参照" button
    // (`pickId`) beside the edit.
    QLineEdit* AddFilterField(const char* label, const char* editId, const char* pickId, QPushButton** pick);
    // A "参照" button right of the edits, in the line at `y`.
    QPushButton* AddPickButton(const char* id, int y);
    // The fiscal year of today's UTC date (April to March).
    static int ThisFiscalYear();
    // The year typed into the spin's edit; false when it is not a year from 0 to 9999.
    bool TypedYear(int& year) const;
    // Empties the rows shown (shownRows_) and puts the grid's cursor nowhere.
    void ClearRows(int cols);
    // The count under the grid, then the message of what was found.
    void ReportFound(int count, bool any);

    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

    QSpinBox* year_;
    QLineEdit* yearEdit_;
    QLineEdit* name_;
    QPushButton* search_;
    QPushButton* close_;
    QLabel* count_;
    CSpreadSheet* sheet_;
    int shownRows_ = 0;  // the hits in the grid, from its first row
};
