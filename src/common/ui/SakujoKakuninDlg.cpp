/*
 * Shows up to three lines of text in a white box above a question and the dialog's buttons. The
 * box widget only reserves the space in the layout; the lines are painted on the dialog itself, at
 * the box's geometry, and show through it because a plain child widget has no background of its
 * own.
 */
#include "common/ui/SakujoKakuninDlg.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "common/ui/DialogButtons.h"
#include "common/ui/WindowFrame.h"
#include "ids/CommonDialogIds.h"

CSakujoKakuninDlg::CSakujoKakuninDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(CommonDialogIds::kDlgSakujoKakunin));
    setWindowTitle(QStringLiteral("削除の確認"));
    auto* layout = new QVBoxLayout(this);
    box_ = new QWidget(this);  // marks where the lines are drawn
    box_->setObjectName(QString::number(CommonDialogIds::kCtlSakujoBox));
    box_->setMinimumSize(360, 3 * fontMetrics().height() + 10);
    box_->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(box_);
    auto* question = new QLabel(QStringLiteral("上記のデータを削除していいですか？"), this);
    question->setAlignment(Qt::AlignCenter);
    layout->addWidget(question);
    layout->addLayout(MakeDialogButtons(this, QStringLiteral("削除実行")).layout);
}

void CSakujoKakuninDlg::AddLine(const QString& line)
{
    if (lines_.size() < 3) lines_ << line;
    update();
}

void CSakujoKakuninDlg::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter p(this);
    const QRect r = box_->geometry();
    p.fillRect(r, Qt::white);
    DrawSunkenEdge(p, this, r);
    p.setClipRect(r.adjusted(2, 2, -2, -2));
    p.setPen(Qt::black);
    const int h = p.fontMetrics().height();
    int y = r.top() + 2;
    for (const QString& line : lines_) {
        // Drawing at a point sets the text's baseline, so the ascent is added to get there from
        // the line's top.
        p.drawText(r.left() + 3, y + p.fontMetrics().ascent(), line);
        y += h;
    }
}
