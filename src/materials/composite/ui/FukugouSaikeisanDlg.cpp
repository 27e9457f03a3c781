/*
 * Runs the recalculation of the composites from a dialog and reports its progress. The work is
 * done by CFukugouSaikeisan, synchronously inside the click on jikkou_, with a callback that shows
 * the composite in hand. state_ goes from 0 to 1 to 2 and never back, so one dialog object makes
 * at most one run. The buttons and labels follow that state.
 */
#include "materials/composite/ui/FukugouSaikeisanDlg.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>

#include "common/ui/ModalDialogs.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "common/ui/WaitCursor.h"
#include "platform/Cp932.h"

CFukugouSaikeisanDlg::CFukugouSaikeisanDlg(QWidget* parent)
    : QDialog(parent), work_(std::make_unique<CFukugouSaikeisan>())
{
    setObjectName(QStringLiteral("264"));
    setWindowTitle(QStringLiteral("複合材料 - 再計算"));
    message_ = new QLabel(QStringLiteral("歩掛材料マスターと工賃マスターを参照して、複合材料の単価と原価を再計算します。"), this);
    message_->setObjectName(QStringLiteral("1591"));
    message_->setWordWrap(true);
    message_->setMinimumHeight(40);
    label_ = new QLabel(QStringLiteral("複合材料"), this);
    label_->setObjectName(QStringLiteral("1592"));
    current_ = new QLineEdit(this);
    current_->setObjectName(QStringLiteral("1594"));
    current_->setReadOnly(true);
    current_->setMinimumWidth(320);
    result_ = new QLabel(this);
    result_->setObjectName(QStringLiteral("1593"));
    jikkou_ = new QPushButton(QStringLiteral("実　行"), this);
    jikkou_->setObjectName(QStringLiteral("1590"));
    kanryou_ = new QPushButton(QStringLiteral("完　了"), this);
    kanryou_->setObjectName(QStringLiteral("1"));
    cancel_ = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel_->setObjectName(QStringLiteral("2"));
    jikkou_->setDefault(true);

    auto* field = new QHBoxLayout;
    field->addWidget(label_);
    field->addWidget(current_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(jikkou_);  // "完　了" takes its place
    buttons->addWidget(kanryou_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message_);
    layout->addLayout(field);
    layout->addWidget(result_);
    layout->addLayout(buttons);

    // The progress field, the count and the finish button stay hidden until OnJikkou reaches the
    // step they belong to.
    label_->hide();
    current_->hide();
    result_->hide();
    kanryou_->hide();
    connect(jikkou_, &QPushButton::clicked, this, &CFukugouSaikeisanDlg::OnJikkou);
    connect(kanryou_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        // Refuses to close by this button during a run, as work_ and the widgets its callback uses
        // belong to this dialog.
        if (state_ != 1) reject();
    });
}

CFukugouSaikeisanDlg::~CFukugouSaikeisanDlg() = default;

int CFukugouSaikeisanDlg::DoModal() { return RunModal(*this); }

void CFukugouSaikeisanDlg::OnJikkou()
{
    // Set to 1 before the work starts, the state also turns away a second call during or after the
    // run.
    if (state_ != 0) return;
    state_ = 1;
    message_->setText(QStringLiteral("再計算中です。"));
    jikkou_->setEnabled(false);
    cancel_->setEnabled(false);  // a run cannot be interrupted
    label_->show();
    current_->show();
    RecalculateAll();
    state_ = 2;
    message_->setText(QStringLiteral("完了しました。"));
    result_->show();
    jikkou_->hide();
    kanryou_->show();
    // The default and the focus move from the hidden start button, so Enter now finishes the
    // dialog.
    kanryou_->setDefault(true);
    kanryou_->setFocus();
}

void CFukugouSaikeisanDlg::RecalculateAll()
{
    WaitCursor wait;
    // The callback captures this, which is sound because the call returns before the dialog can
    // go.
    const auto result = work_->RecalculateAll([this](const FukugouShousaiRec& c) {
        current_->setText(SjisFieldToQString(c.name) + QLatin1Char(' ') + SjisFieldToQString(c.spec));
        // Paints at once; a mere update would wait for the event loop, which does not get control
        // while this function is working.
        current_->repaint();
    });
    if (!result.opened) return;  // the master's own message was shown; no count
    // For 120 composites with 7 changed this reads 全120個中、7個を更新しました。
    result_->setText(QString::asprintf("全%d個中、%d個を更新しました。", result.total, result.updated));
}
