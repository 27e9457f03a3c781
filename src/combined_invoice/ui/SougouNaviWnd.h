// The strip across the top of the combined-invoice view: the invoice's name and total, the open
// job's name and total, and the calculation method. It takes no input; the view feeds it.
#pragma once

#include <QFont>
#include <QWidget>
#include <cstdint>
#include <string>

#include "combined_invoice/SougouNaviLayout.h"

struct KoujiJouhouRec;
struct SougouKouseiRec;
struct GoukeiKingakuRec;

class CSougouNaviWnd : public QWidget {
    Q_OBJECT
public:
    // `areaWidth` the view's width: 12-point text above 1000 pixels, else 11. Created hidden.
    CSougouNaviWnd(QWidget* parent, int areaWidth, int method);

    void SetHeader(const KoujiJouhouRec& header);
    // The pair's sale replaces the total of the method in force.
    void SetTotal(std::int64_t sale, std::int64_t cost);
    void SetItem(const SougouKouseiRec& job);
    void SetItemTotal(const GoukeiKingakuRec& total);
    void ClearItem();

    bool MethodPair() const { return methodPair_; }
    std::string Name() const { return name_; }  // CP932
    std::int64_t Total() const { return methodPair_ ? methodTotal_ : bugakeTotal_; }
    std::string ItemName() const { return itemName_; }
    std::int64_t ItemTotal() const { return itemTotal_; }
    std::int32_t ItemKey() const { return itemKey_; }
    const SougouNaviLayout& Layout() const { return layout_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void Relayout();

    QFont font_;
    int lineHeight_ = 23;
    bool methodPair_ = false;
    std::string name_, itemName_;
    std::int64_t bugakeTotal_ = 0, methodTotal_ = 0, itemTotal_ = 0;
    std::int32_t itemKey_ = 0;
    SougouNaviLayout layout_;
};
