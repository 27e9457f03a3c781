/*
 * Shows the caller's rows in a grid where a click on a row toggles its restore mark. SetRowCount
 * sizes the arrays and so comes before SetRow, and both come before the first show, when Init
 * copies the texts into the grid once. After that marks_ holds the choice: OnClick changes it and
 * hands the flag to the cell, and DrawMark paints from the flag it receives. The number of text
 * columns, 1 or 2, selects between two looks.
 */
#include "common/ui/FukkatsuDlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/LayoutGlobals.h"
#include "common/ui/DialogButtons.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/WindowFrame.h"
#include "common/ui/ModalDialogs.h"

CFukkatsuDlg::CFukkatsuDlg(QWidget* parent) : CFukkatsuDlg(parent, 1) { setObjectName(QStringLiteral("141")); }

CFukkatsuDlg::CFukkatsuDlg(QWidget* parent, int textColumns) : QDialog(parent), textColumns_(textColumns)
{
    setWindowTitle(QStringLiteral("削除／消去行の復活"));
    grid_ = new CSpreadSheet(this);
    grid_->setObjectName(textColumns == 1 ? QStringLiteral("1384") : QStringLiteral("704"));
    grid_->setMinimumSize(textColumns == 1 ? 420 : 500, 160);
    const DialogButtonRow buttons = MakeDialogButtons(this, QStringLiteral("復活実行"));
    ok_ = buttons.ok;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(grid_);
    layout->addLayout(buttons.layout);
    connect(grid_, &CSpreadSheet::clicked, this, &CFukkatsuDlg::OnClick);
    connect(grid_, &CSpreadSheet::drawOwnerCell, this, &CFukkatsuDlg::DrawMark);
}

void CFukkatsuDlg::SetRowCount(int n)
{
    // A negative count becomes 0, as it would turn into a huge size in the casts below. Earlier
    // texts and marks are dropped.
    count_ = std::max(n, 0);
    texts1_.assign(static_cast<std::size_t>(count_), QString());
    texts2_.assign(static_cast<std::size_t>(count_), QString());
    marks_.assign(static_cast<std::size_t>(count_), 0);
}

void CFukkatsuDlg::SetRow(const QString& text, int index)
{
    if (index < 0 || index >= count_) return;
    texts1_[static_cast<std::size_t>(index)] = text;
    marks_[static_cast<std::size_t>(index)] = 0;
}

bool CFukkatsuDlg::IsRowMarked(int index) const
{
    return index >= 0 && index < count_ && marks_[static_cast<std::size_t>(index)] == 1;
}

int CFukkatsuDlg::DoModal() { return RunModal(*this); }

void CFukkatsuDlg::showEvent(QShowEvent* e)
{
    Init();
    QDialog::showEvent(e);
}

void CFukkatsuDlg::Init()
{
    // Each show comes through here; a second run would zero marked_ while marks_ still held the
    // user's marks.
    if (initialised_) return;
    initialised_ = true;
    CSpreadSheet& g = *grid_;
    g.SetMaxCols(1 + textColumns_);
    // At least 7 rows are laid out: with 3 texts, rows 4 to 7 stay blank and OnClick ignores them.
    g.SetMaxRows(std::max(count_, 7));
    static const char* const kCaptions[] = {"大分類", "中分類", "工事分野", "単体グループ", "単体シンボル", "得意先"};
    g.SetCellValue(1, 0, QStringLiteral("復活"));
    for (int c = 2; c <= 1 + textColumns_; ++c) g.SetCellValue(c, 0, QStringLiteral(" "));
    // The range check keeps the index within the six captions; the initial kind_ of -1 leaves the
    // blank heading.
    if (textColumns_ == 1 && kind_ >= 0 && kind_ <= 5) g.SetCellValue(2, 0, QString::fromUtf8(kCaptions[kind_]));
    if (textColumns_ == 1) {
        g.SetFaceColor(QApplication::palette().color(QPalette::Button));
        g.SetSelectOptions(0);
    }
    g.SetRowHeight(-1, DefaultGridRowHeight);
    g.SetCurrentRow(-1);
    g.SetCurrentCol(1);
    g.SetCellType(CSpreadSheet::TypeOwnerDrawn);
    g.SetHAlign(2);
    g.SetForeColor(QColor(0, 128, 0));
    g.SetColWidth(1, 5);
    for (int c = 2; c <= 1 + textColumns_; ++c) {
        // The type call below names no column, so the column has to be made current first.
        g.SetCurrentCol(c);
        g.SetCellType(CSpreadSheet::TypeStatic);
        g.SetColWidth(c, textColumns_ == 1 ? 48 : 28);
    }
    for (int i = 0; i < count_; ++i) {
        // Array index i belongs to grid row i + 1, because row 0 holds the headings.
        g.SetCellValue(2, i + 1, texts1_[static_cast<std::size_t>(i)]);
        if (textColumns_ == 2) g.SetCellValue(3, i + 1, texts2_[static_cast<std::size_t>(i)]);
    }
    if (requestedPos.x() != 0 && requestedPos.y() != 0) move(requestedPos);
    ok_->setEnabled(false);
    marked_ = 0;
    g.setToolTip(QStringLiteral("復活する行の復活欄をクリック"));
}

void CFukkatsuDlg::OnClick(int, int row)
{
    if (row < 1 || row > count_) return;
    unsigned char& m = marks_[static_cast<std::size_t>(row - 1)];
    m = m ? 0 : 1;
    // Counting along with the toggles saves a scan: marking rows 2 and 5 gives 2, clicking row 2
    // again gives 1, and OK stays enabled.
    marked_ += m ? 1 : -1;
    grid_->SetCellFlag(1, row, m);
    ok_->setEnabled(marked_ > 0);
}

void CFukkatsuDlg::DrawMark(int, int, QPainter* p, const QRect& r, int flag)
{
    if (flag) {
        p->setPen(QColor(0, 128, 0));
        const QString mark = QStringLiteral("●");
        const QFontMetrics fm(p->font());
        if (textColumns_ == 1) {
            // right() is the last pixel inside the cell, hence the + 1: a cell from 0 to 39 with a
            // mark 12 wide gives (0 + 39 + 1 - 12) / 2 = 14.
            const int x = (r.left() + r.right() + 1 - fm.horizontalAdvance(mark)) / 2;
            const int y = LayoutTextOffset + (r.top() + r.bottom() + 1 - LayoutHeightAdjust - fm.height()) / 2;
            // drawText takes the baseline, so the ascent is added to the top of the text.
            p->drawText(QPoint(x, y + fm.ascent()), mark);
        } else {
            const QRect box(r.center().x() - 8, r.center().y() - 7, 16, 14);
            p->drawText(box, Qt::AlignCenter, mark);
        }
    } else if (textColumns_ == 1) {
        p->fillRect(r.adjusted(1, 1, -1, -1), Qt::white);
    }
}

void CFukkatsuDlg::paintEvent(QPaintEvent* e)
{
    QDialog::paintEvent(e);
    if (textColumns_ != 1) return;
    QPainter p(this);
    // Painted on the dialog because the grid covers its own area; the 2 pixels outside it fit in
    // the layout's margin of 4.
    DrawSunkenEdge(p, this, grid_->geometry().adjusted(-2, -2, 2, 2));
}
