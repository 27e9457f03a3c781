// Dialog 30730 "材料計・経費計の設定": the names of the open job's material-total and
// expense-total lines and whether each line is written. A changed name also becomes the
// default for jobs opened later (MASTER/合計名称.mas).
#pragma once

#include <QDialog>
#include <QPoint>
#include <QString>

class QLineEdit;
class QRadioButton;

class CGoukeiMeishouDlg : public QDialog {
    Q_OBJECT
public:
    explicit CGoukeiMeishouDlg(QWidget* parent = nullptr);

    // Set before running, read after OK. Switches: -1 none chosen, 0 有り, 1 無し.
    QString keihiName;
    QString zairyouName;
    int keihiSwitch = -1;
    int zairyouSwitch = -1;
    QPoint position;  // screen; (0, 0) leaves the dialog where it opens

    int DoModal();
    bool Changed() const { return changed_; }
    // The left edge for a dialog of `width` asked at `left`, pulled back so that its right edge
    // stays at least one pixel inside `boundsRight` (both screen pixels).
    static int PlacedLeft(int left, int width, int boundsRight);

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* zairyouEdit_;
    QLineEdit* keihiEdit_;
    QRadioButton* radios_[4];  // 30733 … 30736
    bool changed_ = false;
    bool initialised_ = false;
};
