// An edit field that reports Enter to its owner instead of passing it on.
#pragma once

#include <QLineEdit>

class CEnterEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CEnterEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}

signals:
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent* e) override;
};
