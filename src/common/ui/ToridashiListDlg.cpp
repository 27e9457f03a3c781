/*
 * Shows a customer's name above a three-column grid of up to kRows rows and hands a clicked row to
 * OnPick. The constructor fills the grid and restores the remembered cell, showEvent places the
 * window, and done writes the place, cell and top row back for the next dialog. That memory
 * belongs to the caller, may be null, and must outlive the dialog.
 */
#include "common/ui/ToridashiListDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "common/LayoutGlobals.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/WindowFrame.h"

CToridashiListDlg::CToridashiListDlg(QWidget* parent, const ToridashiListSpec& spec, const std::string& customerName,
                                     const std::vector<Row>& rows, QPoint defaultPos, ToridashiListMemory* memory)
    : QDialog(parent), customer_(SjisToQString(customerName)),
      count_(std::min<int>(static_cast<int>(rows.size()), kRows)), defaultPos_(defaultPos), memory_(memory)
{
    setObjectName(QString::number(spec.dialogId));
    setWindowTitle(QString::fromUtf8(spec.title));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 8, 3, 6);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QString::fromUtf8(spec.customerLabel), this));
    // The name box is painted over this place holder.
    nameBox_ = new QWidget(this);
    nameBox_->setObjectName(QString::number(spec.nameBoxId));
    nameBox_->setMinimumSize(320, 24);
    top->addWidget(nameBox_, 1);
    top->addStretch();
    layout->addLayout(top);

    grid_ = new CSpreadSheet(this);
    grid_->Create(QString(), QRect(), this, spec.gridId);
    CSpreadSheet& g = *grid_;
    g.SetMaxCols(3);
    g.SetMaxRows(kRows);
    g.SetRowHeight(-1, DefaultGridRowHeight);
    g.SetFrozenCols(3);
    g.SetColWidth(0, 5.0);
    for (int c = 1; c <= 3; ++c) {
        const ToridashiListSpec::Column& col = spec.columns[c - 1];
        // The type and alignment calls name no cell and work on the current position, so row and
        // column are set first. SetCellValue takes the column before the row, and row 0 holds the
        // captions.
        g.SetCurrentRow(-1);
        g.SetCurrentCol(c);
        g.SetCellType(CSpreadSheet::TypeStatic);
        g.SetHAlign(col.align);
        g.SetColWidth(c, col.width);
        g.SetCellValue(c, 0, QString::fromUtf8(col.caption));
    }
    for (int r = 1; r <= count_; ++r)
        for (int c = 1; c <= 3; ++c) g.SetCellValue(c, r, rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)]);
    g.setMinimumSize(600, 23 * 12 + 16);
    layout->addWidget(grid_, 1);
    connect(grid_, &CSpreadSheet::clicked, this, &CToridashiListDlg::OnClick);

    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    close->setObjectName(QStringLiteral("2"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(close);
    bottom->addStretch(1);
    layout->addLayout(bottom);

    // The default position and cell 1, 1 serve until a first dialog has closed and marked the
    // memory valid.
    if (memory_ && memory_->valid) {
        g.SetTopRow(memory_->topRow);
        g.SetCurrentCol(memory_->activeCol);
        g.SetCurrentRow(memory_->activeRow);
    } else {
        g.SetCurrentCol(1);
        g.SetCurrentRow(1);
    }
    g.RunAction(CSpreadSheet::ActionActivateCell);
}

int CToridashiListDlg::DoModal() { return RunModal(*this); }

void CToridashiListDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Places the window at the first show, so that a later one leaves it where the user moved it.
    if (!placed_) {
        placed_ = true;
        // The remembered place, else the caller's; kept inside the main window.
        PlaceDialogAt(this, memory_ && memory_->valid ? memory_->position : defaultPos_);
        // Set a second time because the constructor did so before the grid was laid out and before
        // its cell was activated.
        if (memory_ && memory_->valid) grid_->SetTopRow(memory_->topRow);
    }
    grid_->setFocus();
}

void CToridashiListDlg::paintEvent(QPaintEvent* e)
{
    QDialog::paintEvent(e);
    QPainter p(this);
    // A bare QWidget paints nothing itself, so what the dialog draws in its rectangle stays
    // visible. Reading the geometry at each paint keeps the box in step with the layout.
    const QRect box = nameBox_->geometry();
    p.fillRect(box, Qt::white);
    p.setPen(Qt::black);
    p.drawText(box.adjusted(5, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, customer_);
    DrawSunkenEdge(p, this, box);
    DrawSunkenEdge(p, this, grid_->geometry().adjusted(-2, -2, 2, 2));
}

void CToridashiListDlg::OnClick(int, int row)
{
    // The heading row and the empty rows pick nothing.
    if (row < 1 || row > count_) return;
    // Grid rows start at 1 and the caller's rows at 0, so a click on row 12 picks index 11.
    OnPick(static_cast<std::size_t>(row - 1));
}

void CToridashiListDlg::done(int result)
{
    // Accepting, rejecting and closing a QDialog all pass through done, so the memory is updated
    // whichever way it ends. The position is read before the base call hides the window.
    if (memory_) {
        memory_->valid = true;
        memory_->position = pos();
        memory_->activeCol = grid_->GetActiveCol();
        memory_->activeRow = grid_->GetActiveRow();
        memory_->topRow = grid_->GetTopRow();
    }
    QDialog::done(result);
}
