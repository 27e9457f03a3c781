/*
 * Turns both Enter keys into enterPressed; skipping the base class also keeps returnPressed from
 * firing.
 */
#include "common/ui/EnterEdit.h"

#include <QKeyEvent>

void CEnterEdit::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        emit enterPressed();
        return;
    }
    QLineEdit::keyPressEvent(e);
}
