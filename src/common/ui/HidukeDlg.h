// Dialog 277 "日付": a date for a one-off document row, chosen as two-digit year, month and day
// (month and day may be left blank). The caller puts the text into the cell.
#pragma once

#include <QDialog>

class QComboBox;

class CHidukeDlg : public QDialog {
    Q_OBJECT
public:
    explicit CHidukeDlg(QWidget* parent = nullptr);

    void SetPosition(const QPoint& pos) { pos_ = pos; }
    int DoModal();
    // After OK: year and "." (only when a year was chosen), month, ".", day.
    QString DateText() const { return text_; }
    void accept() override;

    // The text of the chosen combo entries (empty for one not chosen).
    static QString BuildText(const QString& year, const QString& month, const QString& day);

private:
    QComboBox* year_;
    QComboBox* month_;
    QComboBox* day_;
    QString text_;
    QPoint pos_;
};
