// A field of exactly two text lines (a job name's 上段 and 下段): the lines are drawn apart by a
// divider, and entering the field puts the caret on the first line — by Tab always, by a click
// while the first line is still empty (a click into the lower half of an empty field would
// otherwise type into the second line).
#pragma once

#include <QPlainTextEdit>

class CTwoLineEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CTwoLineEdit(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void CaretToFirstLine();
    bool firstLineOnClick_ = false;
};
