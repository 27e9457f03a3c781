/*
 * Shows one level of the composite master, with the rows held in entries_ and handed to the list
 * base through the overrides. Create fixes the level, Load fills it for a parent or division, and
 * a click remembers the row's key and emits it.
 */
#include "materials/composite/ui/FukugouBrowseList.h"

#include <QScrollBar>

#include "common/ui/SjisText.h"
#include "common/ui/WaitCursor.h"

namespace {
const char* HeaderText(int mode)
{
    switch (mode) {
    case 1: return "複合材料 大分類";
    case 2: return "複合材料 中分類";
    case 3: return "複合材料 品名／規格";
    default: return "";
    }
}
}  // namespace

CFukugouBrowseList::CFukugouBrowseList(QWidget* parent)
    : CSelfDrawnList(parent, kVScrollId, kHScrollId, QColor(190, 255, 190), 2)
{
}

bool CFukugouBrowseList::Create(int mode, const QRect& rect, QWidget* parent, int controlId)
{
    entries_.Init(mode);
    division_ = 1;
    parentKey_ = 0;
    Place(rect, parent, controlId);
    SetColumns({Column{QString::fromUtf8(HeaderText(entries_.Mode()))}});
    ResetView();
    return true;
}

void CFukugouBrowseList::Load(std::int64_t parentKey, int division)
{
    division_ = division;
    {
        // The inner scope ends the wait cursor as soon as the entries are loaded.
        WaitCursor wait;
        entries_.Load(parentKey, division);
    }
    parentKey_ = parentKey;
    ResetView();
    update();
}

void CFukugouBrowseList::Clear()
{
    entries_.Clear();
    parentKey_ = 0;
    ResetView();
    for (QScrollBar* bar : {VScroll(), HScroll()}) bar->show();
    update();
}

std::int64_t CFukugouBrowseList::GetSelectedKey() const
{
    // lastClickedKey_ outlives Load and Clear, so the selection test is what keeps a key of the
    // former contents from being returned.
    if (entries_.Mode() == FukugouBrowseEntries::kComposite || GetSelectedIndex() < 0) return 0;
    return lastClickedKey_;
}

QString CFukugouBrowseList::CellText(int index, int) const { return SjisToQString(entries_.Text(index)); }

void CFukugouBrowseList::RowClicked(int index)
{
    lastClickedKey_ = entries_.Entry(index).key;
    emit compositeClicked(lastClickedKey_);
}
