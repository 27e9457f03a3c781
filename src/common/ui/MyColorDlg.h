// The colour dialog of the system: the desktop-independent colour chooser, opened at a requested
// position with an optional title and an initial colour.
#pragma once

#include <QColorDialog>

class CMyColorDlg : public QColorDialog {
    Q_OBJECT
public:
    explicit CMyColorDlg(const QColor& initial, QWidget* parent = nullptr);

    // Screen position of the top-left corner (null keeps the default place) and the title
    // (empty keeps the default).
    void SetPosition(const QPoint& pos) { pos_ = pos; }
    void SetTitle(const QString& title) { title_ = title; }

    // Runs the dialog; QDialog::Accepted when a colour was chosen.
    int DoModal();
    QColor GetColor() const { return selectedColor().isValid() ? selectedColor() : currentColor(); }

private:
    QPoint pos_;
    QString title_;
};
