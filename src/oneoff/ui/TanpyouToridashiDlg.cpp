#include "oneoff/ui/TanpyouToridashiDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>

#include "common/LayoutGlobals.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/WindowFrame.h"
#include "platform/Cp932.h"

namespace {

QString DateText(const PackedDate& d)
{
    char text[32];
    std::snprintf(text, sizeof text, "%4.4d/%2.2d/%2.2d", d.year, d.month, d.day);
    return QString::fromLatin1(text);
}

}  // namespace

CTanpyouToridashiDlg::CTanpyouToridashiDlg(QWidget* parent, const std::string& customerName,
                                           const std::vector<TanpyouJouhouRec>& headers, int side, QPoint defaultPos,
                                           TanpyouToridashiMemory* memory)
    : QDialog(parent), headers_(headers), customer_(SjisToQString(customerName)), defaultPos_(defaultPos),
      memory_(memory)
{
    setObjectName(QStringLiteral("353"));
    setWindowTitle(QStringLiteral("単票の取り出し"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 8, 3, 6);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("得意先"), this));
    // The name box is painted over this place holder.
    nameBox_ = new QWidget(this);
    nameBox_->setObjectName(QStringLiteral("1248"));
    nameBox_->setMinimumSize(320, 24);
    top->addWidget(nameBox_, 1);
    top->addStretch();
    layout->addLayout(top);

    grid_ = new CSpreadSheet(this);
    grid_->Create(QString(), QRect(), this, 2210);
    CSpreadSheet& g = *grid_;
    g.SetMaxCols(3);
    g.SetMaxRows(kRows);
    g.SetRowHeight(-1, DefaultGridRowHeight);
    g.SetFrozenCols(3);
    g.SetColWidth(0, 5.0);
    const struct {
        const char* caption;
        double width;
    } cols[] = {{"単票件名", 37.7}, {"管理番号", 9.0}, {"作成日", 11.0}};
    for (int c = 1; c <= 3; ++c) {
        g.SetCurrentRow(-1);
        g.SetCurrentCol(c);
        g.SetCellType(CSpreadSheet::TypeStatic);
        g.SetHAlign(0);
        g.SetColWidth(c, cols[c - 1].width);
        g.SetCellValue(c, 0, QString::fromUtf8(cols[c - 1].caption));
    }
    const int n = std::min<int>(static_cast<int>(headers_.size()), kRows);
    for (int r = 1; r <= n; ++r) {
        const TanpyouJouhouRec& h = headers_[static_cast<std::size_t>(r - 1)];
        g.SetCellValue(1, r, SjisToQString(SjisFieldText(h.kenmei)));
        g.SetCellValue(2, r, SjisToQString(SjisFieldText(side == 1 ? h.seikyuuNo : h.mitsumoriNo)));
        g.SetCellValue(3, r, DateText(side == 1 ? h.seikyuuSakusei : h.mitsumoriSakusei));
    }
    g.setMinimumSize(600, 23 * 12 + 16);
    layout->addWidget(grid_, 1);
    connect(grid_, &CSpreadSheet::clicked, this, &CTanpyouToridashiDlg::OnClick);

    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    close->setObjectName(QStringLiteral("2"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(close);
    bottom->addStretch(1);
    layout->addLayout(bottom);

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

int CTanpyouToridashiDlg::DoModal() { return RunModal(*this); }

void CTanpyouToridashiDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!placed_) {
        placed_ = true;
        // The remembered place, else the caller's; kept inside the main window.
        PlaceDialogAt(this, memory_ && memory_->valid ? memory_->position : defaultPos_);
        if (memory_ && memory_->valid) grid_->SetTopRow(memory_->topRow);
    }
    grid_->setFocus();
}

void CTanpyouToridashiDlg::paintEvent(QPaintEvent* e)
{
    QDialog::paintEvent(e);
    QPainter p(this);
    const QRect box = nameBox_->geometry();
    p.fillRect(box, Qt::white);
    p.setPen(Qt::black);
    p.drawText(box.adjusted(5, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, customer_);
    DrawSunkenEdge(p, this, box);
    DrawSunkenEdge(p, this, grid_->geometry().adjusted(-2, -2, 2, 2));
}

void CTanpyouToridashiDlg::OnClick(int, int row)
{
    if (row < 1 || row > kRows || row > static_cast<int>(headers_.size())) return;
    if (picked) picked(headers_[static_cast<std::size_t>(row - 1)]);
}

void CTanpyouToridashiDlg::done(int result)
{
    if (memory_) {
        memory_->valid = true;
        memory_->position = pos();
        memory_->activeCol = grid_->GetActiveCol();
        memory_->activeRow = grid_->GetActiveRow();
        memory_->topRow = grid_->GetTopRow();
    }
    QDialog::done(result);
}
