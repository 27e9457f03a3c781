#include "combined_invoice/ui/MitsumoriToridashiDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "combined_invoice/SougouKousei.h"
#include "combined_invoice/ui/SougouIds.h"
#include "common/LayoutGlobals.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/WindowFrame.h"
#include "platform/Cp932.h"

CMitsumoriToridashiDlg::CMitsumoriToridashiDlg(QWidget* parent, const std::string& customerName,
                                               const std::vector<KoujiJouhouRec>& list, int targetRow,
                                               ToridashiState* state)
    : QDialog(parent), list_(list), target_(targetRow), state_(state)
{
    setObjectName(QString::number(SougouIds::kDlgToridashi));
    setWindowTitle(QStringLiteral("工事見積の取り出し"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("請求先"), this));
    auto* customer = new QLabel(SjisToQString(customerName), this);
    customer->setObjectName(QString::number(SougouIds::kToridashiCustomer));
    customer->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    customer->setMinimumWidth(300);
    top->addWidget(customer, 1);
    layout->addLayout(top);

    grid_ = new CSpreadSheet(this);
    grid_->Create(QString(), QRect(), this, SougouIds::kToridashiGrid);
    CSpreadSheet& g = *grid_;
    g.SetMaxCols(3);
    g.SetMaxRows(kSougouKouseiRows);
    g.SetRowHeight(-1, DefaultGridRowHeight);
    g.SetFrozenCols(3);
    g.SetColWidth(0, 5.0);
    const struct {
        const char* caption;
        double width;
        int align;
    } cols[] = {{"工事名称", 37.7, 0}, {"管理番号", 13.0, 2}, {"作成日", 11.0, 2}};
    for (int c = 1; c <= 3; ++c) {
        g.SetCurrentRow(-1);
        g.SetCurrentCol(c);
        g.SetCellType(CSpreadSheet::TypeStatic);
        g.SetHAlign(cols[c - 1].align);
        g.SetColWidth(c, cols[c - 1].width);
        g.SetCellValue(c, 0, QString::fromUtf8(cols[c - 1].caption));
    }
    const int n = std::min<int>(static_cast<int>(list_.size()), kSougouKouseiRows);
    for (int r = 1; r <= n; ++r) {
        const KoujiJouhouRec& h = list_[static_cast<std::size_t>(r - 1)];
        g.SetCellValue(1, r, SjisToQString(SjisFieldText(h.koujiMei1)));
        g.SetCellValue(2, r, SjisToQString(SjisFieldText(h.mitsumoriNo)));
        g.SetCellValue(3, r, QString::fromStdString(FormatPackedDate(h.mitsumoriSakusei)));
    }
    g.setMinimumSize(560, 23 * 12 + 16);
    layout->addWidget(grid_, 1);
    connect(grid_, &CSpreadSheet::clicked, this, &CMitsumoriToridashiDlg::OnClick);

    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    close->setObjectName(QStringLiteral("2"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(close);
    layout->addLayout(bottom);

    if (state_ && state_->saved) {
        move(state_->position);
        g.SetTopRow(state_->topRow);
        g.SetCurrentCol(state_->activeCol);
        g.SetCurrentRow(state_->activeRow);
    } else {
        g.SetCurrentCol(1);
        g.SetCurrentRow(1);
    }
    g.RunAction(CSpreadSheet::ActionActivateCell);
}

int CMitsumoriToridashiDlg::DoModal()
{
    return RunModal(*this);
}

void CMitsumoriToridashiDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    grid_->setFocus();
}

void CMitsumoriToridashiDlg::paintEvent(QPaintEvent* e)
{
    QDialog::paintEvent(e);
    QPainter p(this);
    DrawSunkenEdge(p, this, grid_->geometry().adjusted(-2, -2, 2, 2));
}

void CMitsumoriToridashiDlg::OnClick(int, int row)
{
    if (row < 1 || row > static_cast<int>(list_.size()) || row > kSougouKouseiRows) return;
    if (taken) taken(list_[static_cast<std::size_t>(row - 1)], target_);
}

void CMitsumoriToridashiDlg::done(int result)
{
    if (state_) {
        state_->saved = true;
        state_->position = pos();
        state_->activeCol = grid_->GetActiveCol();
        state_->activeRow = grid_->GetActiveRow();
        state_->topRow = grid_->GetTopRow();
    }
    QDialog::done(result);
}
