#include "common/ui/NumberSpinBox.h"

#include "common/NumberText.h"

QValidator::State CNumberSpinBox::validate(QString& input, int& pos) const
{
    // Narrowing keeps every character one character: the cursor stays where it was.
    input = QString::fromStdString(NarrowNumberText(input.toStdString()));
    return QSpinBox::validate(input, pos);
}
