// Dialog 155 "処理ボタンの色の設定": one row per task button (in slot order) with a colour
// sample and the buttons that choose its face and text colours.
#pragma once

#include <QDialog>
#include <array>

#include "shell/ButtonColors.h"

class TaskButtonColorCtrl;

class CShoriButtonIroDlg : public QDialog {
    Q_OBJECT
public:
    explicit CShoriButtonIroDlg(QWidget* parent = nullptr);

    void SetRow(int slot, const QString& caption, const ButtonColor& colors);
    ButtonColor RowColor(int slot) const { return rows_[slot]; }

private:
    // Opens the colour dialog for a row's face (or text) colour, right of the row's sample.
    void ChooseColor(int slot, bool face, const QString& buttonText);

    std::array<ButtonColor, 7> rows_{};
    std::array<TaskButtonColorCtrl*, 7> samples_{};
};
