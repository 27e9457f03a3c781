// The strip above the one-off input sheet: the open document's title, its side and its sale and
// cost totals, in boxes measured from their labels.
#pragma once

#include <QFont>
#include <QWidget>
#include <cstdint>
#include <string>

#include "oneoff/ui/TanpyouChildren.h"

class CTanpyouGoukeiBar : public QWidget, public ITanpyouGoukeiBar {
    Q_OBJECT
public:
    // `viewWidth` picks the font: 11 points up to 1000 pixels, else 12.
    CTanpyouGoukeiBar(QWidget* view, int viewWidth);

    QWidget* Widget() override { return this; }
    void SetHeader(const TanpyouJouhouRec* header) override;
    void SetTotals(std::int64_t sale, std::int64_t cost) override;
    void SetTitle(const TanpyouJouhouRec* header) override;

    // The boxes as the last paint measured them (the cost box empty at 640 pixels or less).
    struct Boxes {
        QRect title, side, sale, cost;
    };
    Boxes Measure() const;
    // "12,345,678", "-1,234", "0".
    static QString AmountText(std::int64_t value);

    QString Title() const { return title_; }
    int Side() const { return side_; }
    std::int64_t Sale() const { return sale_; }
    std::int64_t Cost() const { return cost_; }
    int BoxHeight() const { return boxHeight_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QFont font_;
    int boxHeight_ = 22;
    QString title_;
    int side_ = 0;
    std::int64_t sale_ = 0;
    std::int64_t cost_ = 0;
    bool amountsShown_ = false;
    bool hasHeader_ = false;
};
