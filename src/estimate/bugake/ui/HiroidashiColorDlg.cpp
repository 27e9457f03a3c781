/*
 * Lets the user pick one colour and shows it in a sample box. The sample keeps a pointer to the
 * dialog's public colour member, so the caller sets that member before DoModal, OnChoose
 * overwrites it when the colour dialog is accepted, and a repaint is all it takes to show the new
 * value.
 */
#include "estimate/bugake/ui/HiroidashiColorDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ui/DialogButtons.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/MyColorDlg.h"

namespace {

QColor ToQColor(ColorRef c) { return QColor(ColorRefRed(c), ColorRefGreen(c), ColorRefBlue(c)); }

// The colour sample: a framed box in the chosen colour.
class ColourSample : public QWidget {
public:
    ColourSample(QWidget* parent, const ColorRef* colour) : QWidget(parent), colour_(colour)
    {
        setFixedSize(90, 26);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), ToQColor(*colour_));
        p.setPen(Qt::black);
        // With a one-pixel pen drawRect reaches one pixel beyond the given width and height;
        // without the -1 the right and bottom lines would fall outside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    const ColorRef* colour_;
};

}  // namespace

CHiroidashiColorDlg::CHiroidashiColorDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(kDialogId));
    setWindowTitle(QStringLiteral("材料拾い出しシートの色"));
    sample_ = new ColourSample(this, &colour);
    sample_->setObjectName(QString::number(kCtlSample));
    auto* choose = new QPushButton(QStringLiteral("色の選択"), this);
    choose->setObjectName(QString::number(kCtlChoose));
    choose_ = choose;
    const DialogButtonRow buttons = MakeDialogButtons(this);

    auto* row = new QGridLayout;
    row->addWidget(new QLabel(QStringLiteral("品名～供給欄の色"), this), 0, 0);
    row->addWidget(sample_, 0, 1);
    row->addWidget(choose, 0, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons.layout);
    connect(choose, &QPushButton::clicked, this, &CHiroidashiColorDlg::OnChoose);
}

int CHiroidashiColorDlg::DoModal() { return RunModal(*this); }

void CHiroidashiColorDlg::showEvent(QShowEvent* e)
{
    // Only the first show moves the dialog, so a later one does not undo a move by the user.
    if (!initialised_) {
        initialised_ = true;
        if (position.x() != 0 || position.y() != 0) move(position);
    }
    QDialog::showEvent(e);
}

void CHiroidashiColorDlg::OnChoose()
{
    CMyColorDlg dlg(ToQColor(colour), this);
    const QPoint topRight = choose_->mapToGlobal(QPoint(choose_->width(), 0));
    // Opens 3 pixels right of the button, level with its top: a button at screen x 400, y 300 and
    // 80 wide gives (483, 300).
    dlg.SetPosition(QPoint(topRight.x() + 3, topRight.y()));
    // A cancelled choice leaves both the colour and the sample as they were.
    if (dlg.DoModal() != QDialog::Accepted) return;
    const QColor c = dlg.GetColor();
    colour = MakeColorRef(c.red(), c.green(), c.blue());
    sample_->update();
}
