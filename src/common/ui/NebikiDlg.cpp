/*
 * Lets the user edit one discount line: its name, a kind, a method and three figures. The caller
 * fills the public fields, and the first show copies them into the widgets through Init. Clicks on
 * the radio buttons write the kind and method to values at once, while the name and the figures
 * stay in the widgets until OnOK reads them back. A click on a figure's grid opens the calculator,
 * whose result returns to that cell as text.
 */
#include "common/ui/NebikiDlg.h"

#include <QButtonGroup>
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
#include "common/ui/SpreadSheet.h"
#include "common/ui/WindowFrame.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/OneCellGrid.h"

namespace {

CSpreadSheet* OneCellGrid(QWidget* parent, int id, int widthPx)
{
    CSpreadSheet* g = MakeOneCellGrid(parent, id, CSpreadSheet::TypeStatic);
    FitOneCellGrid(g, widthPx);
    return g;
}

}  // namespace

CNebikiDlg::CNebikiDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("値引き"));
    setObjectName(QStringLiteral("182"));
    nameEdit_ = new QLineEdit(this);
    nameEdit_->setObjectName(QStringLiteral("183"));
    const char* const kindTexts[] = {"材料費値引", "経費値引", "総合計値引"};
    const char* const methodTexts[] = {"値引額指定", "値引率指定", "端数値引き"};
    // All six radio buttons share one parent, so without separate groups Qt would let only one of
    // them be checked. The index given to addButton is what idClicked delivers below.
    kindGroup_ = new QButtonGroup(this);
    methodGroup_ = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        kinds_[i] = new QRadioButton(QString::fromUtf8(kindTexts[i]), this);
        kinds_[i]->setObjectName(QString::number(184 + i));
        kindGroup_->addButton(kinds_[i], i);
        methods_[i] = new QRadioButton(QString::fromUtf8(methodTexts[i]), this);
        methods_[i]->setObjectName(QString::number(187 + i));
        methodGroup_->addButton(methods_[i], i);
    }
    grids_[0] = OneCellGrid(this, 190, 150);
    grids_[1] = OneCellGrid(this, 191, 60);
    grids_[2] = OneCellGrid(this, 192, 150);
    const DialogButtonRow buttons = MakeDialogButtons(this);
    ok_ = buttons.ok;

    auto* form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("値引き名称"), this), 0, 0);
    form->addWidget(nameEdit_, 0, 1, 1, 3);
    form->addWidget(new QLabel(QStringLiteral("値引きタイプ"), this), 1, 0);
    for (int i = 0; i < 3; ++i) form->addWidget(kinds_[i], 1, 1 + i);
    form->addWidget(new QLabel(QStringLiteral("値引き計算"), this), 2, 0);
    const char* const after[] = {"", "％", "未満"};
    for (int i = 0; i < 3; ++i) {
        form->addWidget(methods_[i], 2 + i, 1);
        auto* cell = new QHBoxLayout;
        cell->addWidget(grids_[i]);
        if (*after[i]) cell->addWidget(new QLabel(QString::fromUtf8(after[i]), this));
        cell->addStretch();
        form->addLayout(cell, 2 + i, 2, 1, 2);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons.layout);

    // idClicked comes only from user clicks, not from the setChecked calls in Init, so loading the
    // fields does not change values.
    connect(kindGroup_, &QButtonGroup::idClicked, this, [this](int i) {
        values.kind = i == 0 ? (constructionCost ? 2 : 1) : (i == 1 ? 3 : 4);
        UpdateOk();
    });
    connect(methodGroup_, &QButtonGroup::idClicked, this, [this](int i) {
        values.method = i + 1;
        UpdateOk();
    });
    for (int i = 0; i < 3; ++i)
        connect(grids_[i], &CSpreadSheet::clicked, this, [this, i](int, int) { OpenCalculator(i); });
    // Drops every connection from the OK button to this dialog first, so that a click reaches the
    // dialog only through OnOK, which stores the fields before it accepts.
    disconnect(ok_, nullptr, this, nullptr);
    connect(ok_, &QPushButton::clicked, this, &CNebikiDlg::OnOK);
}

int CNebikiDlg::DoModal() { return RunModal(*this); }

void CNebikiDlg::showEvent(QShowEvent* e)
{
    // The public fields are set after construction, so they are loaded here, before the dialog
    // appears.
    Init();
    QDialog::showEvent(e);
}

void CNebikiDlg::Init()
{
    // A later show keeps what the widgets hold; changes to the public fields after the first show
    // are not loaded.
    if (initialised_) return;
    initialised_ = true;
    nameEdit_->setText(name);
    if (requestedPos.x() != 0 && requestedPos.y() != 0) PlaceDialogAt(this, requestedPos);
    // One bit for each kind: an enabledKinds of 5 (1 + 4) leaves the first and third radio usable
    // and disables the second.
    const uint8_t bits[] = {1, 2, 4};
    for (int i = 0; i < 3; ++i) kinds_[i]->setEnabled((enabledKinds & bits[i]) != 0);
    if (constructionCost) kinds_[0]->setText(QStringLiteral("工事費値引き"));
    // Kinds 1 and 2 share the first radio; constructionCost decides which of them is written back.
    // Any other value outside 1 to 4 leaves all three unchecked.
    if (values.kind == 1 || values.kind == 2) kinds_[0]->setChecked(true);
    else if (values.kind == 3) kinds_[1]->setChecked(true);
    else if (values.kind == 4) kinds_[2]->setChecked(true);
    // Methods count from 1 and the radios from 0. A value outside 1 to 3 checks none, and OK stays
    // disabled until the user picks one.
    if (values.method >= 1 && values.method <= 3) methods_[values.method - 1]->setChecked(true);
    const int64_t shown[] = {values.amount, values.rate, values.unit};
    for (int i = 0; i < 3; ++i)
        grids_[i]->SetCellValue(1, 1, QString::fromStdString(GroupedCurrencyText(shown[i])));
    UpdateOk();
}

// Only the method decides whether OK is enabled; a missing kind does not block it.
void CNebikiDlg::UpdateOk() { ok_->setEnabled(values.method >= 1 && values.method <= 3); }

void CNebikiDlg::OpenCalculator(int which)
{
    CSpreadSheet* g = grids_[which];
    CDentakuDlg calc(this);
    // The calculator is given the cell's rectangle in screen coordinates, since it is a window of
    // its own.
    calc.SetCellRect(QRect(g->mapToGlobal(QPoint(0, 0)), g->size()));
    calc.SetStartText(g->GetCellValue(1, 1));
    // Only the cell's text changes here; values gets the figure when OnOK parses it. Any result
    // but Accepted leaves the cell as it was.
    if (calc.DoModal() == QDialog::Accepted) g->SetCellValue(1, 1, calc.ResultText());
}

void CNebikiDlg::OnOK()
{
    // Reads the radios again, so a choice made by setChecked without a click counts too. With no
    // radio checked, the kind or method keeps its earlier value.
    if (kinds_[0]->isChecked()) values.kind = constructionCost ? 2 : 1;
    else if (kinds_[1]->isChecked()) values.kind = 3;
    else if (kinds_[2]->isChecked()) values.kind = 4;
    for (int i = 0; i < 3; ++i)
        if (methods_[i]->isChecked()) values.method = i + 1;
    // Each value is stored only when its cell parses.
    auto cell = [this](int i) { return ParseCurrencyText(grids_[i]->GetCellValue(1, 1).toStdString()); };
    if (const auto v = cell(0)) values.amount = *v;
    if (const auto v = cell(1)) values.rate = *v;
    if (const auto v = cell(2)) values.unit = *v;
    name = nameEdit_->text();
    accept();
}

void CNebikiDlg::paintEvent(QPaintEvent* e)
{
    // The edge is painted on the dialog itself, 2 pixels outside each grid, because a child widget
    // covers whatever its parent paints beneath it.
    QDialog::paintEvent(e);
    QPainter p(this);
    for (CSpreadSheet* g : grids_) {
        DrawSunkenEdge(p, this, g->geometry().adjusted(-2, -2, 2, 2));
    }
}
