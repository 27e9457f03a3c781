/*
 * Shows a print job's progress in four labels and passes a cancel back through an atomic flag. The
 * dialog neither stops the job nor clears the flag, so the page loop has to read it. The flag
 * belongs to the caller and must outlive the dialog.
 */
#include "common/ui/InsatsuChuuDlg.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include "common/ui/DialogButtons.h"
#include "ids/CommonDialogIds.h"

using namespace CommonDialogIds;

CInsatsuChuuDlg::CInsatsuChuuDlg(std::atomic<bool>* abortFlag, QWidget* parent)
    : QDialog(parent), abort_(abortFlag)
{
    setObjectName(QString::number(kDlgInsatsuChuu));
    setWindowTitle(QStringLiteral("印刷中..."));
    // Showing the dialog does not hold up the caller, but clicks and repaints still need events to
    // be processed during the job.
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    auto value = [this](int id) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::number(id));
        l->setMinimumWidth(220);
        return l;
    };
    document_ = value(kCtlPrintDocument);
    printer_ = value(kCtlPrintPrinter);
    port_ = value(kCtlPrintPort);
    page_ = value(kCtlPrintPage);
    form->addRow(QStringLiteral("文書名"), document_);
    form->addRow(QStringLiteral("出力先プリンタ"), printer_);
    form->addRow(QStringLiteral("出力ポート"), port_);
    form->addRow(QStringLiteral("ページ番号"), page_);
    layout->addLayout(form);
    auto buttons = MakeDialogButtons(this, QString());
    buttons.layout->insertStretch(buttons.layout->count(), 1);
    layout->addLayout(buttons.layout);
}

void CInsatsuChuuDlg::SetDocumentName(const QString& name) { document_->setText(name); }
void CInsatsuChuuDlg::SetPrinterName(const QString& name) { printer_->setText(name); }
void CInsatsuChuuDlg::SetPort(const QString& port)
{
    port_->setText(QStringLiteral("%1 に出力中").arg(port));
}
void CInsatsuChuuDlg::SetPage(unsigned page) { page_->setText(QString::number(page)); }
QString CInsatsuChuuDlg::PageText() const { return page_->text(); }

void CInsatsuChuuDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred over the owner, or on the screen.
    const QRect around = parentWidget() ? parentWidget()->window()->frameGeometry()
                                        : (screen() ? screen()->availableGeometry() : QRect());
    // Both are in screen coordinates: a 300 by 200 dialog over an owner centred at (800, 500) goes
    // to (650, 400). Without a valid rectangle the placement is left alone.
    if (around.isValid()) move(around.center() - QPoint(width() / 2, height() / 2));
}

void CInsatsuChuuDlg::reject()
{
    // QDialog also sends Esc and the closing of the visible window here, so these abort the job as
    // well. A null flag just closes the dialog.
    if (abort_) abort_->store(true);
    QDialog::reject();
}
