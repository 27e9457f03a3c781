/*
 * Offers document kinds as item data, so callers work with kind numbers and not with item
 * positions. Create must run before a kind can be selected, and it leaves nothing selected.
 */
#include "ledger/ui/ShubetuCombo.h"

#include <QAbstractItemView>

CShubetuCombo::CShubetuCombo(QWidget* parent) : QComboBox(parent) {}

bool CShubetuCombo::Create(int mode, const QRect& rect, QWidget* parent, int id)
{
    setParent(parent);
    setObjectName(QString::number(id));
    setEditable(false);
    setGeometry(rect);
    clear();
    if (mode == 0 || mode == 1) {
        addItem(QStringLiteral("見積"), 0);
        addItem(QStringLiteral("請求"), 1);
        if (mode == 0) addItem(QStringLiteral("総合請求"), 2);
    }
    setMaxVisibleItems(std::max(1, count()));
    // Qt selects the first item added to an empty combo; this undoes it.
    setCurrentIndex(-1);
    show();
    return true;
}

void CShubetuCombo::SelectKind(int kind)
{
    for (int i = 0; i < count(); ++i)
        if (itemData(i).toInt() == kind) setCurrentIndex(i);
}

int CShubetuCombo::GetSelectedKind() const
{
    return currentIndex() < 0 ? -1 : itemData(currentIndex()).toInt();
}
