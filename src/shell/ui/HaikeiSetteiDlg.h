// Dialog 151 "背景の設定": the background picture's path and its placement.
#pragma once

#include <QDialog>

#include "shell/HaikeiSettei.h"

class QLineEdit;
class QRadioButton;

class CHaikeiSetteiDlg : public QDialog {
    Q_OBJECT
public:
    CHaikeiSetteiDlg(const QString& path, HaikeiPlacement placement, QWidget* parent = nullptr);

    QString Path() const;  // the edit's first line
    HaikeiPlacement Placement() const;
    void accept() override;
    // The file chosen with "参照" replaces the edit's text (a path too long to keep is refused).
    void TakeChosenFile(const QString& path);
    // Where "参照" opens: the folder of `current` when it exists, else the user's pictures folder.
    static QString StartFolder(const QString& current);

private:
    void Browse();

    QLineEdit* edit_;
    QRadioButton* radios_[3];
};

// Command 32003: dialog 151 at `pos`; on OK the path and placement are stored and the picture
// is loaded again. Returns the dialog's result.
int EditBackground(QWidget* parent, const QPoint& pos);
