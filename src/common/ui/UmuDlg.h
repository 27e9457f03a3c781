// Dialog 213 "有無": a yes/no choice between two radio buttons ("あり" / "なし" unless the caller
// names them), with the caller's title.
#pragma once

#include <QDialog>

class QRadioButton;

class CUmuDlg : public QDialog {
    Q_OBJECT
public:
    explicit CUmuDlg(QWidget* parent = nullptr);

    void SetPosition(const QPoint& pos) { pos_ = pos; }
    void SetTitle(const QString& title) { title_ = title; }
    void SetTexts(const QString& first, const QString& second);
    void SetChoice(int choice) { choice_ = choice; }  // 1 = the first button
    int Choice() const { return choice_; }
    int DoModal();
    void accept() override;

private:
    QRadioButton* first_;
    QRadioButton* second_;
    QString title_;
    QPoint pos_;
    int choice_ = 1;
};
