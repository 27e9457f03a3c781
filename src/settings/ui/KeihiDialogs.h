// The choice dialogs of the expense items: the attribute (143 "経費属性の選択"), the rate base
// (144 "経費率の対象の選択") and the material classes of a base (145 "経費対象の材料区分").
// Each opens at a requested screen point and keeps inside the main window's client area.
#pragma once

#include <QDialog>
#include <QPoint>
#include <cstdint>

#include "common/ui/ModalDialogs.h"

class KubunSlctCtrl;
class QListWidget;
class QPushButton;

// Moves a dialog to `pos` (screen pixels; nothing happens unless x or y is positive), within the
// main window's client area less 2 pixels at top and bottom. Past the right edge the dialog is
// pushed against it, or with `openLeft` it opens to the left of the point.
void PlaceKeihiDialog(QDialog* dialog, const QPoint& pos, bool openLeft);

class CKeihiZokuseiDlg : public QDialog {
    Q_OBJECT
public:
    explicit CKeihiZokuseiDlg(QWidget* parent = nullptr);
    int DoModal() { return RunModal(*this); }

    QPoint pos;        // screen pixels
    int context = 0;   // a master kind, or 0 from the estimate's sheets
    int zokusei = 0;   // out after OK: the chosen attribute code

    QListWidget* List() const { return list_; }

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QListWidget* list_ = nullptr;
    bool initialised_ = false;
};

class CKeihiTaishouDlg : public QDialog {
    Q_OBJECT
public:
    explicit CKeihiTaishouDlg(QWidget* parent = nullptr);
    int DoModal() { return RunModal(*this); }

    QPoint pos;
    int context = 0;  // 1-6 (a master kind or a sheet's context), others: the row total only
    int base = 0;     // in: the current rate base; out after OK: the chosen one (with classes)

    QListWidget* List() const { return list_; }

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QListWidget* list_ = nullptr;
    bool initialised_ = false;
};

class CKeihiZairyouKubunDlg : public QDialog {
    Q_OBJECT
public:
    explicit CKeihiZairyouKubunDlg(QWidget* parent = nullptr);
    int DoModal() { return RunModal(*this); }

    QPoint pos;
    std::uint32_t classBits = 0;  // 0x100 class A … 0x8000 class H

    KubunSlctCtrl* Selector() const { return selector_; }

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    KubunSlctCtrl* selector_ = nullptr;
    bool initialised_ = false;
};
