// Dialog 228: the captionless box with one line of text that stays up while a long aggregation
// runs ("歩掛材料を集計中..."); the caller destroys it when the work is done.
#pragma once

#include <QDialog>

class CShinchokuDlg : public QDialog {
    Q_OBJECT
public:
    explicit CShinchokuDlg(QWidget* parent = nullptr);
    // Shows the box, centred on the desktop, with `text` centred in it. True when shown.
    bool ShowText(const QString& text);

protected:
    void paintEvent(QPaintEvent*) override;
};
