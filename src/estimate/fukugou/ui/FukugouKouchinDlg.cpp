/*
 * Lets the user edit the standard and actual labour rates of a fixed table in a modal dialog.
 * DoModal builds the controls and loads the table, places the window and then runs it; the order
 * matters because the placing works from the size set while building. Typed and calculator values
 * go into table_ as soon as they are entered, but only OK writes the table, so cancelling drops
 * them with the dialog.
 */
#include "estimate/fukugou/ui/FukugouKouchinDlg.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "common/CurrencyText.h"
#include "common/LayoutGlobals.h"
#include "common/OptionSettei.h"
#include "common/ui/DentakuDlg.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/DialogUnits.h"
#include "common/ui/GridInput.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/WindowFrame.h"
#include "platform/Cp932.h"

namespace {

constexpr int kRows = CFukugouKouchinTable::kRows;
constexpr DialogUnits kUnits = kDialogUnits;

}  // namespace

// Makes the controls and connects the buttons; positions, grid set-up and data follow in Build. OK
// is the default button, so Enter presses it.
CFukugouKouchinDlg::CFukugouKouchinDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(kDialogId));
    setWindowTitle(QStringLiteral("複合材料の工賃設定"));
    grid_ = new CSpreadSheet(this);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("1"));
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel_->setObjectName(QStringLiteral("2"));
    connect(ok_, &QPushButton::clicked, this, &CFukugouKouchinDlg::OnOK);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

// Positions are given in dialog units and turned into pixels by kUnits.
void CFukugouKouchinDlg::Build()
{
    setFixedSize(kUnits.X(180), kUnits.Y(319));
    auto* title = new QLabel(QStringLiteral("工賃表"), this);
    title->setAlignment(Qt::AlignHCenter);
    title->setGeometry(kUnits.X(2), kUnits.Y(2), kUnits.X(176), kUnits.Y(10));
    grid_->Create(QString(), QRect(kUnits.X(2), kUnits.Y(13), kUnits.X(176), kUnits.Y(284)), this, kGridId);
    ok_->setGeometry(kUnits.X(32), kUnits.Y(302), kUnits.X(50), kUnits.Y(14));
    cancel_->setGeometry(kUnits.X(98), kUnits.Y(302), kUnits.X(50), kUnits.Y(14));

    CSpreadSheet& g = *grid_;
    g.SetRedraw(false);
    g.SetPropBF(1);
    g.SetPropC2(2);
    g.SetPropC1(2);
    g.SetProp1C(2);
    g.SetPropD1(QStringLiteral("system"));
    g.SetPropD2(16.0f);
    g.SetRowHeight(-1, DefaultGridRowHeight);
    g.SetSelectOptions(6);
    g.SetScrollBars(3);
    g.SetMaxRows(kRows);
    g.SetMaxCols(3);
    g.SetProp68(0);
    g.SetProp19(1);
    g.SetFrozenCols(1);
    const struct {
        const char* caption;
        double width;
    } cols[3] = {{"技能職名", 11.2}, {"標準工賃", 15.1}, {"実行工賃", 15.1}};
    for (int c = 1; c <= 3; ++c) {
        // Row -1 stands for the whole column, so the type set below holds for all its cells. The
        // name column is static text; the two rate columns take whole numbers from -999999 to
        // 999999.
        g.SetCurrentRow(-1);
        g.SetCurrentCol(c);
        if (c == 1) {
            g.SetCellType(CSpreadSheet::TypeStatic);
        } else {
            g.SetCellType(CSpreadSheet::TypeNumber);
            g.SetDecimalPlaces(0);
            g.SetNumberMin(-999999);
            g.SetNumberMax(999999);
            g.SetThousandsSeparator(true);
            g.SetHAlign(1);
        }
        g.SetColWidth(c, cols[c - 1].width);
        g.SetCellValue(c, 0, QString::fromUtf8(cols[c - 1].caption));
    }
    g.SetCurrentRow(0);
    g.SetCurrentCol(0);

    table_.Load();
    for (int r = 1; r <= kRows; ++r) {
        // Grid row r shows table entry r. A row without an entry stays blank and keeps its place,
        // so the handlers can use the grid's row number as the table's.
        if (!table_.HasEntry(r)) continue;
        const KouchinRec& e = table_.Entry(r);
        g.SetCellValue(1, r, SjisToQString(SjisFieldText(e.name)));
        g.SetCellValue(2, r, QString::fromStdString(CurrencyText(e.standard)));
        g.SetCellValue(3, r, QString::fromStdString(CurrencyText(e.actual)));
    }
    g.SetRedraw(true);
    // Connected only after the table is loaded, since both handlers look up entries in it.
    connect(grid_, &CSpreadSheet::editModeChanged, this, &CFukugouKouchinDlg::OnGridEditMode);
    connect(grid_, &CSpreadSheet::doubleClicked, this, &CFukugouKouchinDlg::OnGridDblClick);
}

// Moves the dialog to the requested point, keeping it inside the bounds window when there is one.
// A null QPoint means no request, so a request for exactly (0, 0) counts as none too.
void CFukugouKouchinDlg::Place()
{
    if (requested_.isNull()) return;
    QPoint pos = requested_;
    QWidget* bounds = DialogBoundsWindow();
    if (!bounds) {
        move(pos);
        return;
    }
    const QRect area = QRect(bounds->mapToGlobal(QPoint(0, 0)), bounds->size()).adjusted(0, 2, 0, -2);
    // The frame may not be known before the window is shown, so the size is taken as at least that
    // of the dialog itself.
    const QSize outer = frameGeometry().size().expandedTo(size());
    // The right edge at least one pixel inside the area.
    if (pos.x() + outer.width() > area.right()) pos.setX(area.right() - outer.width());
    // Near the bottom the dialog gets lower by the overflow: grid and buttons with it.
    const int overflow = pos.y() + outer.height() - (area.bottom() + 1 - 60);
    // The lower limit is 60 pixels above the area's bottom. With a bottom() of 799 the limit is
    // 740, so a dialog at y 300 with an outer height of 500 overflows by 60. The dialog and grid
    // lose 60 pixels and the buttons move up by 60. An overflow that would leave a height of 120
    // or less changes nothing.
    if (overflow > 0 && overflow < height() - 120) {
        setFixedSize(width(), height() - overflow);
        grid_->resize(grid_->width(), grid_->height() - overflow);
        for (QPushButton* b : {ok_, cancel_}) b->move(b->x(), b->y() - overflow);
    }
    move(pos);
}

int CFukugouKouchinDlg::DoModal()
{
    Build();
    Place();
    return RunModal(*this);
}

// Fills the background itself and draws a sunken edge just outside the grid, which is why the
// grid's rectangle is widened.
void CFukugouKouchinDlg::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    DrawSunkenEdge(p, this, grid_->geometry().adjusted(-2, -2, 1, 1));
}

void CFukugouKouchinDlg::OnGridEditMode(int col, int row, int mode, bool changed)
{
    // Mode 1 reports the start of an edit and other modes its end. Column 1 holds the trade names
    // and refuses input.
    if (mode == 1) {
        // Empty rows take no input.
        if (!table_.HasEntry(row) || col < 2) grid_->SetEditMode(false);
        return;
    }
    if (!changed || !table_.HasEntry(row)) return;
    // A text that is not a number keeps the rate.
    if (const std::optional<std::int64_t> v = ParseCurrencyText(grid_->GetCellValue(col, row).toStdString()))
        table_.SetRate(*v, col, row);
}

void CFukugouKouchinDlg::OnGridDblClick(int col, int row)
{
    // Row 0 is the heading, and only the two rate columns open the calculator, provided the option
    // for it is on.
    if (row < 1 || (col != 2 && col != 3) || !GlobalOptionSettei().IsDentakuInput()) return;
    if (table_.HasEntry(row)) {
        CDentakuDlg dlg(this);
        dlg.SetCellRect(grid_->CellScreenRect(col, row));
        dlg.SetStartText(grid_->GetCellValue(col, row));
        if (dlg.DoModal() == QDialog::Accepted)
            if (const std::optional<std::int64_t> v = ParseCurrencyText(dlg.ResultText().toStdString())) {
                // The rate goes to the grid and the table together, because no cell edit takes
                // place that would carry it over through OnGridEditMode. It is formatted as in
                // Build, so it looks like the loaded rates.
                grid_->SetCellValue(col, row, QString::fromStdString(CurrencyText(*v)));
                table_.SetRate(*v, col, row);
            }
    }
    // The double click may also have started a cell edit; it is closed even when the row has no
    // entry or the calculator was cancelled.
    if (grid_->GetEditMode()) grid_->SetEditMode(false);
    setFocus();
}

void CFukugouKouchinDlg::OnOK()
{
    // Comes before the write so that a rate still being typed reaches the table through
    // OnGridEditMode; otherwise pressing OK would save the old one.
    CommitCellEdit(*grid_);
    table_.Write();
    accept();
}
