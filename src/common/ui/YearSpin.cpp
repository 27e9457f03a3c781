/*
 * Holds the years first to last as -last to -first: 1900 to 9999 becomes -9999 to -1900.
 */
#include "common/ui/YearSpin.h"

CYearSpin::CYearSpin(QWidget* parent, int first, int last) : QScrollBar(Qt::Vertical, parent)
{
    setRange(-last, -first);
    setPageStep(1);
    connect(this, &QScrollBar::valueChanged, this, [this](int value) { emit yearChanged(-value); });
}
