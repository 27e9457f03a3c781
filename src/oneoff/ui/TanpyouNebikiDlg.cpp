/*
 * Edits one discount through public fields that serve as both input and result. The caller fills
 * them and runs DoModal, the first showEvent copies them into the controls, and OnOk copies the
 * controls back before it accepts. A click on a radio button writes mode straight away, while
 * name, amount and rate change only in OnOk, so the fields are to be read after an accepted run.
 * Both numbers pass through CurrencyText on the way in and ParseCurrencyText on the way out.
 */
#include "oneoff/ui/TanpyouNebikiDlg.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/CurrencyText.h"
#include "common/ui/DentakuDlg.h"
#include "common/ui/DialogButtons.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/OneCellGrid.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/WindowFrame.h"
#include "platform/ui/Ime.h"

namespace {

// The limit applies to both signs, so a limit of 999 admits -999 to 999.
CSpreadSheet* OneCell(QWidget* parent, int id, int widthPx, int decimals, double limit)
{
    CSpreadSheet* g = MakeOneCellGrid(parent, id, CSpreadSheet::TypeNumber);
    g->SetDecimalPlaces(decimals);
    g->SetNumberMin(-limit);
    g->SetNumberMax(limit);
    g->SetThousandsSeparator(true);
    FitOneCellGrid(g, widthPx);
    return g;
}

}  // namespace

CTanpyouNebikiDlg::CTanpyouNebikiDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("値引き"));
    setObjectName(QStringLiteral("209"));
    nameEdit_ = new QLineEdit(this);
    nameEdit_->setObjectName(QStringLiteral("183"));
    nameEdit_->installEventFilter(this);
    auto* group = new QButtonGroup(this);
    const char* const texts[] = {"値引額指定", "値引率指定"};
    // The index is the button's group id and also the value of mode: i = 1 makes the rate button,
    // named "188", and a click on it sets mode to 1.
    for (int i = 0; i < 2; ++i) {
        radios_[i] = new QRadioButton(QString::fromUtf8(texts[i]), this);
        radios_[i]->setObjectName(QString::number(187 + i));
        group->addButton(radios_[i], i);
    }
    // The amount is whole yen, the rate a percentage with decimals.
    cells_[0] = OneCell(this, 190, 150, 0, 999999999.0);
    cells_[1] = OneCell(this, 191, 70, 2, 999.0);
    const DialogButtonRow buttons = MakeDialogButtons(this);

    auto* form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("値引き名称"), this), 0, 0);
    form->addWidget(nameEdit_, 0, 1, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("値引き計算"), this), 1, 0);
    form->addWidget(radios_[0], 1, 1);
    form->addWidget(cells_[0], 1, 2, Qt::AlignLeft);
    form->addWidget(radios_[1], 2, 1);
    auto* rateRow = new QHBoxLayout;
    rateRow->addWidget(cells_[1]);
    rateRow->addWidget(new QLabel(QStringLiteral("％"), this));
    rateRow->addStretch();
    form->addLayout(rateRow, 2, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons.layout);

    // idClicked comes from a user's click only, so the setChecked call in showEvent does not run
    // this.
    connect(group, &QButtonGroup::idClicked, this, [this](int i) { mode = i; });
    for (int i = 0; i < 2; ++i)
        connect(cells_[i], &CSpreadSheet::clicked, this, [this, i](int, int) { OpenCalculator(i); });
    // Connections from OK to this dialog are removed first, so that a click reaches accept() only
    // through OnOk, after the controls have been read.
    disconnect(buttons.ok, nullptr, this, nullptr);
    connect(buttons.ok, &QPushButton::clicked, this, &CTanpyouNebikiDlg::OnOk);
    // finished comes for OK and cancel alike, so the input method is also closed when the dialog
    // ends with the name still focused.
    connect(this, &QDialog::finished, this, [this] { SetImeOpen(nameEdit_, 0); });
}

int CTanpyouNebikiDlg::DoModal() { return RunModal(*this); }

void CTanpyouNebikiDlg::showEvent(QShowEvent* e)
{
    // The fields are read here because the caller sets them after construction; the flag keeps a
    // second show event from overwriting what the user has typed.
    if (!initialised_) {
        initialised_ = true;
        nameEdit_->setText(name);
        if (position.x() != 0 && position.y() != 0) PlaceDialogAt(this, position);
        radios_[mode == 1 ? 1 : 0]->setChecked(true);
        cells_[0]->SetCellValue(1, 1, QString::fromStdString(CurrencyText(amount)));
        // The field counts ten-thousandths of a percent: 12.5 percent is held as 125000.
        cells_[1]->SetCellValue(1, 1, QString::fromStdString(CurrencyText(rate)));
    }
    QDialog::showEvent(e);
}

bool CTanpyouNebikiDlg::eventFilter(QObject* watched, QEvent* e)
{
    // Japanese input while the name is edited.
    if (watched == nameEdit_ && e->type() == QEvent::FocusIn) SetImeOpen(nameEdit_, 1);
    if (watched == nameEdit_ && e->type() == QEvent::FocusOut) SetImeOpen(nameEdit_, 0);
    return QDialog::eventFilter(watched, e);
}

void CTanpyouNebikiDlg::OpenCalculator(int which)
{
    CSpreadSheet* g = cells_[which];
    CDentakuDlg calc(this);
    // The calculator is given the cell's rectangle in screen coordinates, hence the mapping from
    // the grid's own origin.
    calc.SetCellRect(QRect(g->mapToGlobal(QPoint(0, 0)), g->size()));
    calc.SetStartText(g->GetCellValue(1, 1));
    if (calc.DoModal() == QDialog::Accepted) g->SetCellValue(1, 1, calc.ResultText());
}

void CTanpyouNebikiDlg::OnOk()
{
    mode = radios_[0]->isChecked() ? 0 : 1;
    // A cell whose text does not parse keeps the old value.
    if (const auto v = ParseCurrencyText(cells_[0]->GetCellValue(1, 1).toStdString())) amount = *v;
    if (const auto v = ParseCurrencyText(cells_[1]->GetCellValue(1, 1).toStdString())) rate = *v;
    name = nameEdit_->text();
    accept();
}

void CTanpyouNebikiDlg::paintEvent(QPaintEvent* e)
{
    QDialog::paintEvent(e);
    QPainter p(this);
    // Child widgets paint over the dialog, so the edge has to lie outside the grid: 2 pixels on
    // each side, making a 150 pixel wide grid's frame 154 wide.
    for (CSpreadSheet* g : cells_) DrawSunkenEdge(p, this, g->geometry().adjusted(-2, -2, 2, 2));
}
