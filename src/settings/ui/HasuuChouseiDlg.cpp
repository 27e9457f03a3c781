/*
 * Lists expense rows in a grid and returns the key of the one that is marked. The caller sets the
 * sheet, rows, key and position before the first show, when showEvent builds the grid and `list_`
 * from them. Clicks change `list_` alone, and ShowMarks copies its state to the grid. Only accept
 * writes `key`, so a cancel leaves the caller's value.
 */
#include "settings/ui/HasuuChouseiDlg.h"

#include <QPainter>
#include <QPushButton>

#include "common/LayoutGlobals.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/DialogUnits.h"
#include "common/ui/WindowFrame.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"

namespace {
constexpr int DuX(int du) { return kDialogUnits.X(du); }
constexpr int DuY(int du) { return kDialogUnits.Y(du); }
constexpr int kGridRows = 1100;
const QString kMark = QStringLiteral("●");
}  // namespace

CHasuuChouseiDlg::CHasuuChouseiDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("214"));
    setWindowTitle(QStringLiteral("端数調整行の指定"));
    setFixedSize(DuX(176), DuY(245));

    gridRect_ = QRect(DuX(7), DuY(7), DuX(162), DuY(212));
    grid_ = new CSpreadSheet(this);
    grid_->Create(QString(), gridRect_, this, 1234);
    grid_->setToolTip(QStringLiteral("端数調整する経費をクリックしてください。"));

    AddOkCancelButtons(this, QRect(DuX(40), DuY(225), DuX(40), DuY(14)), QRect(DuX(96), DuY(225), DuX(40), DuY(14)));
    connect(grid_, &CSpreadSheet::clicked, this, &CHasuuChouseiDlg::OnClicked);
}

CHasuuChouseiDlg::~CHasuuChouseiDlg()
{
    // Left to QWidget's destructor, the child would go only after this class's members. Deleting
    // it here also takes it off the parent's child list, so it is not deleted twice.
    delete grid_;  // the grid goes before the dialog
    grid_ = nullptr;
}

void CHasuuChouseiDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A dialog gets a show event each time it is shown again; the grid is built once, and rows
    // changed later are not picked up.
    if (initialised_) return;
    initialised_ = true;
    if (x != 0 || y != 0) PlaceDialogAt(this, QPoint(x, y));

    CSpreadSheet& g = *grid_;
    g.SetRedraw(false);
    g.SetPropD1(QStringLiteral("system"));
    g.SetPropD2(16.0f);
    g.SetRowHeight(-1, DefaultGridRowHeight);
    g.SetScrollBars(2);
    g.SetSelectOptions(6);
    g.SetMaxCols(3);
    g.SetMaxRows(kGridRows);
    g.SetColWidth(0, 5.0);
    g.SetGrayAreaColor(palette().color(QPalette::Dark));

    struct Column { int col; const char* header; int type; double width; };
    const Column columns[] = {
        {1, "端数調整", CSpreadSheet::TypeStatic, 9.0},
        {2, "経費名称", CSpreadSheet::TypeStatic, 26.5},
        {3, "", CSpreadSheet::TypeInteger, 0.0},
    };
    for (const Column& c : columns) {
        // The setters act on the current column and row, so these must be chosen before each of
        // them.
        g.SetCurrentCol(c.col);
        g.SetCurrentRow(0);
        g.SetText(QString::fromUtf8(c.header));
        g.SetCurrentRow(-1);
        g.SetCellType(c.type);
        g.SetColWidth(c.col, c.width);
    }
    g.SetCurrentCol(1);
    g.SetCurrentRow(-1);
    g.SetHAlign(2);
    g.SetForeColor(QColor(0, 192, 0));
    g.SetCurrentCol(3);
    // Column 3 has width 0 and carries the row's key, so its limits are opened to the full 64-bit
    // range.
    g.SetIntegerMin(INT64_MIN);
    g.SetIntegerMax(INT64_MAX);

    list_ = ListHasuuChouseiRows(sheet, rows, key);
    for (std::size_t i = 0; i < list_.rows.size() && i < static_cast<std::size_t>(kGridRows); ++i) {
        // Grid row 0 is the header, so entry 0 of the list sits in row 1.
        const int row = static_cast<int>(i) + 1;
        g.SetCellValue(2, row, SjisToQString(list_.rows[i].caption));
        g.SetCellValue(3, row, QString::number(list_.rows[i].key));
    }
    ShowMarks();
    g.SetRedraw(true);
}

void CHasuuChouseiDlg::ShowMarks()
{
    // Each row is rewritten, which removes the old mark as the new one appears.
    for (std::size_t i = 0; i < list_.rows.size(); ++i)
        grid_->SetCellValue(1, static_cast<int>(i) + 1, static_cast<int>(i) == list_.marked ? kMark : QString());
}

void CHasuuChouseiDlg::OnClicked(int col, int row)
{
    // Clicks on headers and on the unused rows below the list are ignored; with 5 entries, row 6
    // does nothing.
    if (col < 1 || row < 1 || row > static_cast<int>(list_.rows.size())) return;
    list_.Click(row - 1);
    ShowMarks();
}

void CHasuuChouseiDlg::accept()
{
    // Stored before the base call, which ends the modal loop and emits accepted, so whoever reacts
    // to it reads the new key.
    key = list_.MarkedKey();
    QDialog::accept();
}

void CHasuuChouseiDlg::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Drawn 2 pixels outside the grid, since the child covers whatever the dialog paints beneath
    // it.
    DrawSunkenEdge(p, this, gridRect_.adjusted(-2, -2, 2, 2));
}
