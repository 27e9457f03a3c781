// The colour sample of dialog 155: a framed box in a task button's face colour with its caption
// in the text colour.
#pragma once

#include <QWidget>

#include "shell/ButtonColors.h"

class TaskButtonColorCtrl : public QWidget {
    Q_OBJECT
public:
    explicit TaskButtonColorCtrl(QWidget* parent = nullptr);

    void SetCaption(const QString& caption);
    void SetColors(ColorRef face, ColorRef text);
    ColorRef Face() const { return face_; }
    ColorRef Text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
    ColorRef face_ = MakeColorRef(255, 255, 255);
    ColorRef text_ = 0;
};
