#include "customers/ui/TokuisakiListCtrl.h"

#include <QApplication>

#include "common/ui/SjisText.h"

int RegisterTokuisakiListCtrlClass()
{
    return 1;
}

bool CTokuisakiListCtrl::Load(int bunruiFilter, const TokuisakiListRequest& owner)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = true;
    if (owner) list_.LoadFromOwner(bunruiFilter, owner);
    else ok = list_.LoadFromDb(bunruiFilter);
    QApplication::restoreOverrideCursor();
    ResetRows(list_.Size());
    return ok;
}

QString CTokuisakiListCtrl::EntryText(int index) const
{
    return SjisToQString(SjisFieldText(list_.Entries()[static_cast<std::size_t>(index)].name));
}

bool CTokuisakiListCtrl::EntryPickable(int index) const
{
    return list_.Entries()[static_cast<std::size_t>(index)].code != 0;
}

void CTokuisakiListCtrl::EntryClicked(int index)
{
    emit customerClicked(list_.Entries()[static_cast<std::size_t>(index)].code);
}
