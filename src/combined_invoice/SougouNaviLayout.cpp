#include "combined_invoice/SougouNaviLayout.h"

#include "common/CurrencyText.h"
#include "common/Money.h"

SougouNaviLayout ComputeSougouNaviLayout(const SougouNaviTextWidths& t, int w, int h, int a)
{
    // The estimate's navigator places the same four boxes from the same measures; the rate boxes
    // it adds on wide windows are not asked for here.
    NaviTextWidths e;
    e.koujimei = t.seikyuumei;
    e.goukei = t.goukei;
    e.total = t.total;
    e.keisan = t.keisan;
    const NaviLayout l = ComputeNaviLayout(e, w, h, a, 0);
    SougouNaviLayout out{l.jobName, l.jobTotal, l.itemName, l.itemTotal, {}};
    const int left = l.jobTotal.right + 10 + (w < 640 ? 5 : 0);
    out.method = {left + 2, l.jobTotal.top, left + t.keisan + 10 - 2, l.jobTotal.bottom};
    return out;
}

std::string SougouNaviAmountText(std::int64_t value)
{
    return GroupedCurrencyText(value / kYen * kYen);
}

const char* SougouNaviMethodText(int method)
{
    return method != 0 ? "単体計算" : "歩掛計算";
}
