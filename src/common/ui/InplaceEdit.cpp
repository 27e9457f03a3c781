/*
 * Runs one edit after another on a reused field: Create places and shows it, and Enter, Esc or
 * Destroy closes it through End.
 */
#include "common/ui/InplaceEdit.h"

#include <QKeyEvent>

CInplaceEdit::CInplaceEdit(QWidget* parent) : QLineEdit(parent) { hide(); }

bool CInplaceEdit::Create(const QRect& rect, QWidget* parent, int id)
{
    cancelled_ = false;
    ownFont_ = false;
    id_ = id;
    // Changing the parent hides a widget, so show() has to follow.
    setParent(parent);
    setObjectName(QString::number(id));
    setGeometry(rect);
    open_ = true;
    show();
    setFocus(Qt::OtherFocusReason);
    return true;
}

bool CInplaceEdit::SetPointFont(int tenthsOfPoint, const QString& face)
{
    // A font size must be positive; 105 gives 10.5 points. Call this after Create, which clears
    // ownFont_.
    if (tenthsOfPoint <= 0) return false;
    QFont f(face);
    f.setPointSizeF(tenthsOfPoint / 10.0);
    setFont(f);
    ownFont_ = true;
    return true;
}

void CInplaceEdit::Destroy() { End(false); }

void CInplaceEdit::End(bool cancelled)
{
    if (!open_) return;
    // Cleared before the signal, so that an owner calling Destroy from its slot does not cause a
    // second one.
    open_ = false;
    cancelled_ = cancelled;
    emit editEnded(id_, cancelled);
    hide();
    if (ownFont_) {
        setFont(QFont());
        ownFont_ = false;
    }
}

void CInplaceEdit::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        End(false);
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        End(true);
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void SetWndFont(QWidget* window, const QFont* font)
{
    if (window) window->setFont(font ? *font : QFont());
}
