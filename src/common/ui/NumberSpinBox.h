// A spin box of whole numbers that takes digits typed or pasted full-width as their value.
#pragma once

#include <QSpinBox>

class CNumberSpinBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    // Full-width digits and signs are narrowed as they arrive, before the spin box checks them:
    // refused, they would leave the old value standing without a word.
    QValidator::State validate(QString& input, int& pos) const override;
};
