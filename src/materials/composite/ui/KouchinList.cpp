/*
 * Reads the labour-rate master once in Create into a fixed table of slots, and supplies cell texts
 * from that table through CellText. Trades keep their slots, so unused ones can lie between them.
 */
#include "materials/composite/ui/KouchinList.h"

#include "common/CurrencyText.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "platform/Cp932.h"

CKouchinList::CKouchinList(QWidget* parent)
    : CSelfDrawnList(parent, kVScrollId, 0, QColor(255, 243, 190), 1), table_(std::make_unique<KouchinSlots>())
{
}

CKouchinList::~CKouchinList() = default;

bool CKouchinList::Create(const QRect& rect, QWidget* parent, int controlId)
{
    Place(rect, parent, controlId);
    SetColumns({{QStringLiteral("職　　種"), 100}, {QStringLiteral("見積工賃"), 90, true},
                {QStringLiteral("実行工賃"), 90, true}});
    // Cleared before the master is opened, so a failed open leaves every key at 0 and the list
    // empty.
    table_->fill(KouchinRec{});
    rows_ = 0;
    CKouchinDb db;
    if (db.Open()) {  // a master that does not open has shown its message: the list stays empty
        ListKouchinMaster(db, *table_);
        db.Close();
    }
    // This finds the last used slot, not the number of trades: with keys in slots 1, 2 and 5 it
    // gives 5.
    for (int i = kKouchinSlots; i > 0; --i)
        if ((*table_)[static_cast<std::size_t>(i - 1)].key != 0) {
            rows_ = i;
            break;
        }
    ResetView();
    update();
    return true;
}

QString CKouchinList::CellText(int index, int column) const
{
    const KouchinRec& r = Entry(index);
    switch (column) {
    case 0: return SjisFieldToQString(r.name);
    case 1: return QString::fromStdString(GroupedCurrencyText(r.standard));
    default: return QString::fromStdString(GroupedCurrencyText(r.actual));
    }
}
