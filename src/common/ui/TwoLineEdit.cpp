/*
 * Draws a dotted divider under the first text block of a plain-text editor and steers the caret to
 * that block on entry. Focus by mouse only sets a flag, because the press arrives after the focus
 * change; mousePressEvent uses the flag up once the base class has placed the caret. Other focus
 * reasons move the caret at once, except window activation and a closing popup, which leave it
 * where it was.
 */
#include "common/ui/TwoLineEdit.h"

#include <QPainter>
#include <QTextBlock>

CTwoLineEdit::CTwoLineEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    // Without wrapping a block is one visual line, so the first block's bottom is where the
    // divider belongs.
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFixedHeight(fontMetrics().lineSpacing() * 2 + 14);
}

void CTwoLineEdit::paintEvent(QPaintEvent* e)
{
    QPlainTextEdit::paintEvent(e);
    // Below the first line, whether or not a second one exists yet.
    const QRectF first = blockBoundingGeometry(document()->firstBlock()).translated(contentOffset());
    const int y = static_cast<int>(first.bottom());
    QPainter p(viewport());
    p.setPen(QPen(palette().color(QPalette::Mid), 1, Qt::DotLine));
    p.drawLine(2, y, viewport()->width() - 3, y);
}

void CTwoLineEdit::CaretToFirstLine()
{
    QTextCursor c(document()->firstBlock());
    c.movePosition(QTextCursor::EndOfBlock);
    setTextCursor(c);
}

void CTwoLineEdit::focusInEvent(QFocusEvent* e)
{
    QPlainTextEdit::focusInEvent(e);
    if (e->reason() == Qt::MouseFocusReason) {
        // The press that follows would put the caret where it landed.
        firstLineOnClick_ = document()->firstBlock().text().isEmpty();
    } else if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason) {
        CaretToFirstLine();
    }
}

void CTwoLineEdit::mousePressEvent(QMouseEvent* e)
{
    QPlainTextEdit::mousePressEvent(e);
    if (firstLineOnClick_) {
        firstLineOnClick_ = false;
        CaretToFirstLine();
    }
}
