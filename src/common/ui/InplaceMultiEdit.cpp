/*
 * Edits several lines in place and enforces the limits after each change: textChanged runs
 * Enforce, which either records the text in last_ or puts last_ back. Inside the widget lines are
 * separated by "\n" alone; Text adds the CR and SetText removes it. Create opens an edit, and the
 * end keys or Destroy close it through End.
 */
#include "common/ui/InplaceMultiEdit.h"

#include <QKeyEvent>

#include "common/ui/SjisText.h"

CInplaceMultiEdit::CInplaceMultiEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    hide();
    // Fits two lines in a cell: no frame, no margins, no scroll bars, no wrapping.
    setFrameShape(QFrame::NoFrame);
    document()->setDocumentMargin(0);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab leaves the field instead of putting a tab character into the cell.
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, &CInplaceMultiEdit::Enforce);
}

bool CInplaceMultiEdit::Create(const QRect& rect, QWidget* parent, int id)
{
    cancelled_ = false;
    id_ = id;
    setParent(parent);
    setObjectName(QString::number(id));
    setGeometry(rect);
    open_ = true;
    show();
    setFocus(Qt::OtherFocusReason);
    return true;
}

void CInplaceMultiEdit::SetLimits(int maxBytes, int maxLines)
{
    maxBytes_ = maxBytes;
    maxLines_ = maxLines;
    // The present text becomes the one to return to, even if it already exceeds the new limits.
    last_ = toPlainText();
}

int CInplaceMultiEdit::ByteLength(const QString& text)
{
    // Adds the CR that the widget's text lacks: "ab\ncd" counts 5 + 1 = 6.
    return SjisByteLength(text) + static_cast<int>(text.count(QLatin1Char('\n')));
}

QString CInplaceMultiEdit::Text() const
{
    QString t = toPlainText();
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t;
}

void CInplaceMultiEdit::SetText(const QString& text)
{
    QString t = text;
    t.remove(QLatin1Char('\r'));
    // Keeps the textChanged of setPlainText out of Enforce, so a given text is taken whatever its
    // length.
    enforcing_ = true;
    setPlainText(t);
    enforcing_ = false;
    last_ = t;
    moveCursor(QTextCursor::End);
}

void CInplaceMultiEdit::Enforce()
{
    if (enforcing_) return;
    const QString text = toPlainText();
    // Only a change that grows a text beyond a limit is undone: a text given over the limit can
    // still be shortened.
    const int bytes = ByteLength(text), lines = static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
    const int lastBytes = ByteLength(last_), lastLines = static_cast<int>(last_.count(QLatin1Char('\n'))) + 1;
    // With a limit of 10, going from 10 to 11 bytes is undone, while going from 14 to 13 is kept
    // and becomes the new last_.
    const bool tooLong = maxBytes_ > 0 && bytes > maxBytes_ && bytes > lastBytes;
    const bool tooManyLines = maxLines_ > 0 && lines > maxLines_ && lines > lastLines;
    if (!tooLong && !tooManyLines) {
        last_ = text;
        return;
    }
    // Undone as a whole, whatever brought it (typing, pasting, an input-method commit).
    const int cursor = std::max(0, textCursor().position() - (int(text.size()) - int(last_.size())));
    // Putting the text back emits textChanged again; the flag stops Enforce from judging its own
    // correction.
    enforcing_ = true;
    setPlainText(last_);
    QTextCursor c = textCursor();
    // setPlainText moved the cursor to the start. Pasting 3 characters at position 4 had left it
    // at 7, and 7 - 3 returns it to 4; the bounds keep it inside last_.
    c.setPosition(std::min(cursor, int(last_.size())));
    setTextCursor(c);
    enforcing_ = false;
}

void CInplaceMultiEdit::Destroy() { End(false); }

void CInplaceMultiEdit::End(bool cancelled)
{
    if (!open_) return;
    // Cleared first, so Destroy called from an editEnded slot returns at once.
    open_ = false;
    cancelled_ = cancelled;
    emit editEnded(id_, cancelled);
    hide();
}

void CInplaceMultiEdit::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) {
            // A plain line break: the limits decide whether it stays.
            insertPlainText(QStringLiteral("\n"));
            return;
        }
        End(false);
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        End(true);
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}
