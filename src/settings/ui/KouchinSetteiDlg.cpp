/*
 * Edits the quoted rate, actual rate and totals name of two labour rows, with a rank choice and a
 * rate table to take rows from. The first show event runs Init, which loads the caller's block
 * into settei_ and fills both grids from it. A rank click or a double-click in the rate table
 * changes settei_ first, and the affected cells are then rewritten from its block. Text typed into
 * the rows grid stays in the grid until accept reads both rows back and applies them. A
 * double-click on a rate cell can open the calculator instead of an edit, which the handlers
 * arrange through calcCol_ and calcRow_.
 */
#include "settings/ui/KouchinSetteiDlg.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>

#include "common/CurrencyText.h"
#include "common/LayoutGlobals.h"
#include "common/Money.h"
#include "common/OptionSettei.h"
#include "common/ui/DentakuDlg.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/DialogUnits.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/WindowFrame.h"

namespace {

// The template's "ＭＳ Ｐゴシック", in the size that keeps the four rank captions apart.
constexpr DialogUnits kUnits{7, 15};
// Takes template units and gives pixels, using the units of this dialog's font and not the common
// ones.
QRect Du(int x, int y, int w, int h)
{
    return QRect(kUnits.X(x), kUnits.Y(y), kUnits.X(w), kUnits.Y(h));
}

constexpr int kRadioIds[4] = {1160, 1164, 1165, 1166};
// The dialog keeps this much room above the main window's client bottom.
constexpr int kBottomRoom = 60;

QString MoneyCell(std::int64_t value)
{
    return QString::fromStdString(CurrencyText(RoundCurrency(value, 1)));
}

// `col` is a column of the rate table as SetUpTableGrid lays it out. Column 6, the actual rate, is
// served by the default branch, so a new rate column needs a case of its own here.
std::int64_t RateOf(const KouchinRec& r, int col)
{
    switch (col) {
    case 2: return r.standard;
    case 3: return r.rateA;
    case 4: return r.rateB;
    case 5: return r.rateC;
    default: return r.actual;
    }
}

}  // namespace

// Builds the controls only. The block arrives through SetBlock after construction, so cell set-up
// and filling wait for Init.
CKouchinSetteiDlg::CKouchinSetteiDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(kDialogId));
    setWindowTitle(QStringLiteral("工賃設定"));
    setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
    setFixedSize(kUnits.X(229), kUnits.Y(319));

    auto* rankLabel = new QLabel(QStringLiteral("工賃ランク"), this);
    rankLabel->setGeometry(Du(3, 3, 44, 10));
    rankLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const char* const captions[4] = {"標準", "Ａランク", "Ｂランク", "Ｃランク"};
    const int xs[4] = {50, 84, 122, 160};
    auto* group = new QButtonGroup(this);
    for (int r = 0; r < 4; ++r) {
        auto* radio = new QRadioButton(QString::fromUtf8(captions[r]), this);
        radio->setObjectName(QString::number(kRadioIds[r]));
        // The first button is narrower because its neighbour starts sooner: 50 + 32 ends at 82,
        // before 84, while a width of 38 would reach 88 and overlap. The second ends at 84 + 38 =
        // 122, just where the third begins.
        radio->setGeometry(Du(xs[r], 3, r == 0 ? 32 : 38, 10));
        // The group id is the rank itself, 0 to 3, so idClicked hands OnRank a value it can pass
        // on unchanged.
        group->addButton(radio, r);
        ranks_[static_cast<std::size_t>(r)] = radio;
    }
    // Only a click chooses a rank; checking the block's rank at the start does not.
    connect(group, &QButtonGroup::idClicked, this, &CKouchinSetteiDlg::OnRank);

    rows_ = new CSpreadSheet(this);
    rows_->Create(QString(), Du(2, 17, 225, 38), this, kRowsGridId);
    AddOkCancelButtons(this, Du(62, 59, 50, 14), Du(117, 59, 50, 14));
    tableLabel_ = new QLabel(QStringLiteral("工賃表（ダブルクリックして取り出す）"), this);
    tableLabel_->setGeometry(Du(57, 77, 160, 10));
    table_ = new CSpreadSheet(this);
    table_->Create(QString(), Du(2, 89, 225, 227), this, kTableGridId);
    table_->hide();

    connect(rows_, &CSpreadSheet::doubleClicked, this, &CKouchinSetteiDlg::OnRowsDoubleClick);
    connect(rows_, &CSpreadSheet::editModeChanged, this, &CKouchinSetteiDlg::OnRowsEditMode);
    connect(table_, &CSpreadSheet::doubleClicked, this, &CKouchinSetteiDlg::OnTableDoubleClick);
    // The rate table is for taking rows only.
    connect(table_, &CSpreadSheet::editModeChanged, this, [this](int, int, int mode, bool) {
        // Ending the edit as soon as it starts keeps the cells as they are, while the double-click
        // still reaches OnTableDoubleClick.
        if (mode == 1) table_->SetEditMode(false);
    });
}

QRadioButton* CKouchinSetteiDlg::RankButton(int rank) const
{
    // A rank outside 0 to 3 gives null. Init relies on this: a block with such a rank simply
    // leaves the radios unchecked.
    return rank >= 0 && rank < 4 ? ranks_[static_cast<std::size_t>(rank)] : nullptr;
}

int CKouchinSetteiDlg::DoModal() { return RunModal(*this); }

void CKouchinSetteiDlg::showEvent(QShowEvent* e)
{
    Init();
    QDialog::showEvent(e);
}

void CKouchinSetteiDlg::Init()
{
    // A widget can receive more than one show event. A second run would load block_ again and lose
    // the rank and rows chosen since.
    if (initialised_) return;
    initialised_ = true;
    Place();
    SetUpRowsGrid();
    // Must come before the calls below, which read the block and the slots out of settei_. block_
    // itself stays as the caller set it.
    settei_.Load(block_);
    ShowLabourRow(1);
    ShowLabourRow(2);
    ShowTradeCaption();
    if (QRadioButton* radio = RankButton(settei_.Block().rank)) radio->setChecked(true);
    for (QRadioButton* radio : ranks_) radio->setEnabled(settei_.TradeFound());

    SetUpTableGrid();
    table_->SetRedraw(false);
    for (int row = 1; row <= kKouchinSlots; ++row) {
        const KouchinRec& r = settei_.Slot(row);
        // An unused slot leaves its row blank instead of closing the gap. Grid row and slot number
        // therefore stay equal, and OnTableDoubleClick can pass the row straight to TakeRow.
        if (r.key == 0) continue;
        table_->SetCellValue(1, row, SjisFieldToQString(r.name));
        for (int c = 2; c <= 6; ++c) table_->SetCellValue(c, row, MoneyCell(RateOf(r, c)));
        table_->SetCellValue(7, row, SjisFieldToQString(r.totalName));
    }
    table_->SetRedraw(true);
    table_->show();
    rows_->setFocus();
}

void CKouchinSetteiDlg::Place()
{
    // Both coordinates must be 0 for the default place; a request such as (0, 50) is still carried
    // out.
    if (requested_.x() == 0 && requested_.y() == 0) return;
    QPoint pos = requested_;
    const QWidget* main = DialogBoundsWindow();
    if (main) {
        // The main window's client area on the screen, 2 pixels in from top and bottom.
        const QPoint origin = main->mapToGlobal(QPoint(0, 0));
        const int right = origin.x() + main->width();
        const int bottom = origin.y() + main->height() - 2;
        const QSize frame = frameGeometry().size();
        // With the right edge at 1000, a frame 400 wide asked for at x = 700 would end at 1100, so
        // it moves to 1000 - 400 - 1 = 599.
        if (pos.x() + frame.width() > right - 1) pos.setX(right - frame.width() - 1);
        // With the bottom at 798 the limit is 738. A frame 500 high at y = 300 would end at 800,
        // so the excess is 62. The top stays where it was asked for and the height gives way.
        const int excess = pos.y() + frame.height() - (bottom - kBottomRoom);
        if (excess > 0) {
            // Shorter by the excess, and the rate table with it (never below nothing).
            const int cut = std::min(excess, table_->height());
            setFixedHeight(height() - cut);
            // The table is the lowest control, so taking the same amount off both keeps the margin
            // beneath it.
            table_->setFixedHeight(table_->height() - cut);
        }
    }
    move(pos);
}

void CKouchinSetteiDlg::SetUpRowsGrid()
{
    CSpreadSheet& g = *rows_;
    g.SetMaxCols(3);
    g.SetMaxRows(2);
    g.SetScrollBars(0);
    g.SetRowHeight(-1, DefaultGridRowHeight);
    g.SetRowHeight(0, DefaultGridRowHeight);
    for (int c = 1; c <= 2; ++c) {
        g.SetCurrentCol(c);
        g.SetCurrentRow(-1);
        g.SetCellType(CSpreadSheet::TypeNumber);
        g.SetDecimalPlaces(0);
        g.SetThousandsSeparator(true);
        g.SetHAlign(1);
    }
    g.SetCurrentCol(3);
    g.SetCurrentRow(-1);
    g.SetCellType(CSpreadSheet::TypeText);
    g.SetMaxTextLength(20);
    g.SetCellValue(1, 0, QStringLiteral("見積工賃"));
    g.SetCellValue(2, 0, QStringLiteral("実行工賃"));
    g.SetCellValue(3, 0, QStringLiteral("集計名称"));
    g.SetCellValue(0, 1, QStringLiteral("技  能  者"));
    g.SetCellValue(0, 2, QStringLiteral("普通作業者"));
    // The three rows fill the control: its width shared among the columns, its height grown to
    // show the caption row and both rows.
    const int inner = g.width() - 4;
    // The last column takes what is left, so integer division loses no pixels: for an inner width
    // of 400 the columns are 104, 88, 88 and 120.
    const int caption = inner * 26 / 100, rate = inner * 22 / 100;
    g.SetColWidthPixels(0, caption);
    g.SetColWidthPixels(1, rate);
    g.SetColWidthPixels(2, rate);
    g.SetColWidthPixels(3, inner - caption - 2 * rate);
    // The control's height becomes the caption row and both rows with the frame below them as
    // wide as the one beside them.
    const QPoint origin = g.mapToGlobal(QPoint(0, 0));
    const QRect first = g.CellScreenRect(1, 1), second = g.CellScreenRect(1, 2);
    // What lies between the control's left edge and the caption column. With the control at x =
    // 100, a caption of 104 and the first cell at 206, the frame is 2.
    const int frame = first.left() - origin.x() - caption;
    // QRect::bottom is the last pixel inside, hence the + 1. If the second row ends at y = 180 and
    // the control starts at 100, the height is 181 - 100 + 2 = 83. When the second row has no
    // height or the frame is outside 0 to 7, the measurement is not used and the height stays.
    if (second.height() > 0 && frame >= 0 && frame < 8) g.setFixedHeight(second.bottom() + 1 - origin.y() + frame);
}

// The column order here must agree with RateOf and with the fill loop in Init, which address the
// cells by number.
void CKouchinSetteiDlg::SetUpTableGrid()
{
    CSpreadSheet& g = *table_;
    g.SetMaxCols(7);
    g.SetMaxRows(kKouchinSlots);
    g.SetScrollBars(3);
    g.SetRowHeight(-1, DefaultGridRowHeight);
    g.SetRowHeight(0, DefaultGridRowHeight);
    static const char* const captions[7] = {"技能職名", "標準工賃", "工賃(Ａ)", "工賃(Ｂ)", "工賃(Ｃ)", "実行工賃", "工賃集計名称"};
    static const double widths[7] = {11.2, 10.0, 10.0, 10.0, 10.0, 10.0, 20.5};
    for (int c = 1; c <= 7; ++c) {
        g.SetCurrentCol(c);
        g.SetCurrentRow(-1);
        if (c == 1 || c == 7) {
            g.SetCellType(CSpreadSheet::TypeText);
            g.SetMaxTextLength(c == 1 ? 10 : 20);
        } else {
            g.SetCellType(CSpreadSheet::TypeNumber);
            g.SetDecimalPlaces(0);
            g.SetNumberMin(-999999);
            g.SetNumberMax(999999);
            g.SetThousandsSeparator(true);
            g.SetHAlign(1);
        }
        g.SetColWidth(c, widths[c - 1]);
        g.SetCellValue(c, 0, QString::fromUtf8(captions[c - 1]));
    }
}

// Rewrites the whole grid row from the block, so text typed into that row and not yet applied is
// replaced. A row other than 1 is taken as the ordinary labour.
void CKouchinSetteiDlg::ShowLabourRow(int row)
{
    const KouchinSetteiRec& b = settei_.Block();
    if (row == 1) {
        rows_->SetCellValue(1, 1, MoneyCell(b.ginouQuoted));
        rows_->SetCellValue(2, 1, MoneyCell(b.ginouActual));
        rows_->SetCellValue(3, 1, SjisFieldToQString(b.ginouTotalName));
    } else {
        rows_->SetCellValue(1, 2, MoneyCell(b.futsuuQuoted));
        rows_->SetCellValue(2, 2, MoneyCell(b.futsuuActual));
        rows_->SetCellValue(3, 2, SjisFieldToQString(b.futsuuTotalName));
    }
}

void CKouchinSetteiDlg::ShowTradeCaption()
{
    // A block without a trade name keeps the row's own caption.
    const std::string name = SjisFieldText(settei_.Block().tradeName);
    rows_->SetCellValue(0, 1, name.empty() ? QStringLiteral("技  能  者") : SjisToQString(name));
}

void CKouchinSetteiDlg::OnRank(int rank)
{
    if (!settei_.TradeFound()) return;
    settei_.ChooseRank(rank);
    // Just the two quoted cells are rewritten. Actual rates and names typed into the grid are not
    // in settei_ yet and would be lost if the rows were shown afresh.
    rows_->SetCellValue(1, 1, MoneyCell(settei_.Block().ginouQuoted));
    rows_->SetCellValue(1, 2, MoneyCell(settei_.Block().futsuuQuoted));
}

void CKouchinSetteiDlg::OnTableDoubleClick(int /*col*/, int row)
{
    // The result tells which labour row took the values: 1 also brings a new trade caption, 2 is
    // the ordinary labour, and with another result the rows grid is left alone.
    const int taken = settei_.TakeRow(row);
    if (taken == 1) {
        ShowLabourRow(1);
        ShowTradeCaption();
    } else if (taken == 2) {
        ShowLabourRow(2);
    }
}

void CKouchinSetteiDlg::OnRowsDoubleClick(int col, int row)
{
    if (col < 1 || col > 2 || row < 1 || row > 2 || !GlobalOptionSettei().IsDentakuInput()) return;
    calcCol_ = col;
    calcRow_ = row;
    // The zero timer lets the grid finish handling the double-click before the modal calculator
    // opens. Until then the noted cell makes OnRowsEditMode end the edit that the same
    // double-click starts.
    QTimer::singleShot(0, this, [this, col, row] { OpenCalculator(col, row); });
}

void CKouchinSetteiDlg::OnRowsEditMode(int col, int row, int mode, bool)
{
    if (mode == 1 && col == calcCol_ && row == calcRow_) rows_->SetEditMode(false);
}

void CKouchinSetteiDlg::OpenCalculator(int col, int row)
{
    // Cleared first, so that the next edit of this cell is not ended by OnRowsEditMode.
    calcCol_ = calcRow_ = 0;
    // The dialog may have been closed between the double-click and the timer.
    if (!isVisible()) return;
    const QString text = rows_->GetCellValue(col, row);
    CDentakuDlg calc(this);
    calc.SetCellRect(rows_->CellScreenRect(col, row));
    calc.SetStartText(text);
    if (calc.DoModal() == QDialog::Accepted) {
        const auto result = ParseCurrencyText(calc.ResultText().toStdString());
        // Compared as amounts and not as text, so confirming an unchanged amount does not rewrite
        // the cell.
        if (result && result != ParseCurrencyText(text.toStdString())) rows_->SetCellValue(col, row, MoneyCell(*result));
    }
    if (rows_->GetEditMode()) rows_->SetEditMode(false);
    rows_->setFocus();
}

void CKouchinSetteiDlg::accept()
{
    auto read = [this](int row) {
        CKouchinSettei::RowInput in;
        for (int c = 1; c <= 2; ++c) {
            // Text that gives no amount is passed on as an empty value, leaving ApplyRows to deal
            // with it.
            const auto v = ParseCurrencyText(rows_->GetCellValue(c, row).toStdString());
            (c == 1 ? in.quoted : in.actual) = v;
        }
        // A name with a character outside the code page keeps the block's.
        const KouchinSetteiRec& b = settei_.Block();
        const auto name = QStringToSjis(rows_->GetCellValue(3, row));
        in.totalName = name ? *name : SjisFieldText(row == 1 ? b.ginouTotalName : b.futsuuTotalName);
        return in;
    };
    // Applied before the base class ends the dialog, so Block() is up to date when DoModal
    // returns. Cancel does not come through here, and the typed text is dropped.
    settei_.ApplyRows(read(1), read(2));
    QDialog::accept();
}

void CKouchinSetteiDlg::paintEvent(QPaintEvent* e)
{
    QDialog::paintEvent(e);
    QPainter p(this);
    // The edges lie 2 pixels outside the grids because a child widget covers whatever its parent
    // paints beneath it.
    DrawSunkenEdge(p, this, rows_->geometry().adjusted(-2, -2, 2, 2));
    if (table_->isVisible()) DrawSunkenEdge(p, this, table_->geometry().adjusted(-2, -2, 2, 2));
}
