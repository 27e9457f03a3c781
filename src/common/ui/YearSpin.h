// The year spin of the list and totals windows: an up-down control on a vertical scroll bar
// whose upper arrow counts up. A scroll bar's upper arrow steps its value down, so the bar holds
// the year negated; Year, SetYear and yearChanged speak years.
#pragma once

#include <QScrollBar>

class CYearSpin : public QScrollBar {
    Q_OBJECT
public:
    explicit CYearSpin(QWidget* parent = nullptr, int first = 1900, int last = 9999);

    int Year() const { return -value(); }
    void SetYear(int year) { setValue(-year); }

signals:
    // Every move of the bar (arrows, wheel, keys, thumb), as a year.
    void yearChanged(int year);
};
