// The on-screen calculator "電子卓上計算機": opens beside the cell being edited, starts from
// its text and sends its result back with "設定". All 24 keys are drawn by the dialog.
#pragma once

#include <QDialog>
#include <QFont>
#include <QRect>
#include <QString>
#include <vector>

#include "common/DentakuCalc.h"

class CDentakuDlg : public QDialog {
    Q_OBJECT
public:
    struct Key {
        int id;
        QRect rect;  // client pixels, right and bottom exclusive as the table gives them
        QString caption;
        bool pressed = false;
    };

    explicit CDentakuDlg(QWidget* parent = nullptr);

    // The cell to open beside (screen pixels); left or top 0 keeps the default position.
    void SetCellRect(const QRect& screenRect) { cell_ = screenRect; }
    // The cell's text to start from (none = 0).
    void SetStartText(const QString& text) { start_ = text; }
    // After "設定" (QDialog::Accepted): the display without commas.
    QString ResultText() const { return QString::fromStdString(calc_.ResultText()); }

    int DoModal();
    // Runs one key's command, as a click or key does.
    void OnCommand(int id);

    const DentakuCalc& Calc() const { return calc_; }
    const std::vector<Key>& Keys() const { return keys_; }
    QRect DisplayRect() const { return display_; }

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    bool event(QEvent* e) override;

private:
    void Init();
    void Place();
    Key* KeyAt(const QPoint& p);
    Key* KeyForKeyboard(const QKeyEvent* e);
    void PressKey(Key& k);
    void ReleaseKey(Key& k, bool command);

    DentakuCalc calc_;
    QRect cell_;
    QString start_;
    std::vector<Key> keys_;
    QRect display_;
    QFont displayFont_;
    bool initialised_ = false;
};
