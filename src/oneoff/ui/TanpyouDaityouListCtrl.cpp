#include "oneoff/ui/TanpyouDaityouListCtrl.h"

#include <algorithm>

#include "common/ui/SjisText.h"
#include "oneoff/TanpyouKanri.h"
#include "platform/Cp932.h"

CTanpyouDaityouListCtrl::CTanpyouDaityouListCtrl(QWidget* parent) : CRowListCtrl(parent)
{
    ledgers_.resize(kMinSlots);
}

void CTanpyouDaityouListCtrl::LoadLedgers()
{
    ledgers_ = LoadTanpyouLedgers(false);
    count_ = static_cast<int>(ledgers_.size());
    if (ledgers_.size() < kMinSlots) ledgers_.resize(kMinSlots);
    ResetRows(static_cast<int>(ledgers_.size()));
}

QString CTanpyouDaityouListCtrl::EntryText(int index) const
{
    return SjisToQString(SjisFieldText(ledgers_[static_cast<std::size_t>(index)].name));
}
