// Dialog 361 "一覧印刷": the range, paper and copies of a master list print. The owner enables the
// radios it offers (every radio starts disabled), presets the choices and runs the dialog;
// 印刷実行 hands the choices to the owner (`printRequested`, which prints while the dialog is
// still open) and closes it. The run's result is always the cancel result.
#pragma once

#include <QDialog>
#include <QPoint>
#include <QPointer>

#include "printing/IchiranInsatsu.h"

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QRadioButton;
class CUpDownCtrl;

class CIchiranInsatsuDlg : public QDialog {
    Q_OBJECT
public:
    // `owner` receives the request; without one, 印刷実行 is disabled. It is also the parent.
    explicit CIchiranInsatsuDlg(QWidget* owner);

    // 0 enables 全項目を印刷, 1 選択部分を印刷; other values change nothing.
    void EnableRange(int which);
    // Enables the paper choices a and b (0 B４横, 1 Ａ４横, 2 Ｂ４縦, any other Ａ４縦); -1 none.
    void EnablePapers(int a, int b);
    int RangeMask() const { return rangeMask_; }
    int PaperMask() const { return paperMask_; }

    // Set before DoModal: the checked radios (-1 none), the copies and the top-left corner in
    // screen pixels (moved there only when both are non-zero, pulled inside the main window).
    void SetRangeChoice(int choice) { rangeChoice_ = choice; }
    void SetPaperChoice(int choice) { paperChoice_ = choice; }
    void SetCopies(int copies) { copies_ = copies; }
    void SetPosition(int x, int y) { position_ = QPoint(x, y); }
    int RangeChoice() const { return rangeChoice_; }
    int PaperChoice() const { return paperChoice_; }
    int Copies() const { return copies_; }

    int DoModal();
    void OnInitDialog();

    // The box of the paper picture (client pixels) and the picture shown now (0: none).
    QRect PictureBox() const;
    int PictureId() const;

signals:
    // 20100: print the list as chosen.
    void printRequested(const IchiranInsatsuRequest& request);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnPrint();
    bool TakeValues();

    QPointer<QWidget> owner_;
    int paperChoice_ = -1;
    int rangeChoice_ = -1;
    int copies_ = 1;
    QPoint position_;
    int rangeMask_ = 0;
    int paperMask_ = 0;
    QRadioButton* rangeRadios_[2];
    QRadioButton* paperRadios_[4];
    QButtonGroup* rangeGroup_;
    QButtonGroup* paperGroup_;
    QLineEdit* copiesEdit_;
    CUpDownCtrl* spin_;
    QPushButton* print_;
};
