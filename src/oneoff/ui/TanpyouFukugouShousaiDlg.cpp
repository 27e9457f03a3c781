#include "oneoff/ui/TanpyouFukugouShousaiDlg.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include "common/CurrencyText.h"
#include "common/LayoutGlobals.h"
#include "common/OptionSettei.h"
#include "common/ui/DentakuDlg.h"
#include "common/ui/DialogButtons.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/TaniSentakuDlg.h"
#include "common/ui/WindowFrame.h"
#include "platform/Cp932.h"

namespace {

constexpr int kRows = kFukugouKouseiRows;
constexpr int kBand = 26;
constexpr int kWideGrid = 1024;

struct Col {
    const char* caption;
    double narrow, wide;
    int type, bytes, decimals;
    int align;
};
const Col kHeaderCols[5] = {
    {"品　名", 29.85, 33.0, CSpreadSheet::TypeText, 32, 0, 0},
    {"規  格", 33.85, 33.0, CSpreadSheet::TypeText, 36, 0, 0},
    {"単位", 8.0, 9.0, CSpreadSheet::TypeText, 8, 0, 0},
    {"複合単価", 24.0, 25.0, CSpreadSheet::TypeNumber, 0, 1, 1},
    {"複合原価", 24.0, 25.0, CSpreadSheet::TypeNumber, 0, 1, 1},
};
const Col kRowCols[9] = {
    {"名　称", 24.44, 31.0, CSpreadSheet::TypeText, 32, 0, 0},
    {"概要・規格", 24.44, 31.0, CSpreadSheet::TypeText, 36, 0, 0},
    {"単位", 6.44, 8.2, CSpreadSheet::TypeText, 8, 0, 1},
    {"数量", 12.43, 15.8, CSpreadSheet::TypeText, 24, 0, 1},
    {"単価", 12.43, 15.8, CSpreadSheet::TypeNumber, 0, 2, 1},
    {"見積金額", 12.43, 15.8, CSpreadSheet::TypeNumber, 0, 2, 1},
    {"原価", 12.43, 15.8, CSpreadSheet::TypeNumber, 0, 2, 1},
    {"実行金額", 12.43, 15.8, CSpreadSheet::TypeNumber, 0, 2, 1},
    {"備考", 25.0, 31.0, CSpreadSheet::TypeText, 36, 0, 0},
};

void SetUpColumns(CSpreadSheet& g, const Col* cols, int count, bool wide, double limit)
{
    for (int c = 1; c <= count; ++c) {
        const Col& s = cols[c - 1];
        g.SetCurrentRow(-1);
        g.SetCurrentCol(c);
        g.SetCellType(s.type);
        if (s.type == CSpreadSheet::TypeText) g.SetMaxTextLength(s.bytes);
        if (s.type == CSpreadSheet::TypeNumber) {
            g.SetDecimalPlaces(s.decimals);
            g.SetNumberMin(limit < 0 ? limit : 0);
            g.SetNumberMax(limit < 0 ? -limit : limit);
            g.SetThousandsSeparator(true);
        }
        g.SetHAlign(s.align);
        g.SetColWidth(c, wide ? s.wide : s.narrow);
        g.SetCellValue(c, 0, QString::fromUtf8(s.caption));
    }
}

QString Money(std::int64_t v) { return QString::fromStdString(CurrencyText(v)); }

template <std::size_t N>
QString Text(const char (&field)[N])
{
    return SjisToQString(SjisFieldText(field));
}

template <std::size_t N>
void Store(char (&field)[N], const QString& text)
{
    if (const auto s = QStringToSjis(text)) CopySjisField(field, *s);
}

// The unit amounts shown in columns 5 and 7 by row type.
bool UnitAmounts(const FukugouKouseiRec& r, std::int64_t& first, std::int64_t& second)
{
    switch (r.type) {
    case kKouseiShuyouZairyou: first = r.MaterialPrice(); second = r.MaterialCost(); return true;
    case kKouseiRoumu: first = r.QuoteLabourRate(); second = r.ActualLabourRate(); return true;
    case kKouseiFuzokuZatsuzai: first = r.RateBaseQuote(); second = r.RateBaseActual(); return true;
    case kKouseiGoukei: first = r.TotalBaseQuote(); second = r.TotalBaseActual(); return true;
    default: return false;
    }
}

}  // namespace

CTanpyouFukugouShousaiDlg::CTanpyouFukugouShousaiDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("274"));
    setWindowTitle(QStringLiteral("複合材料詳細"));
    header_ = new CSpreadSheet(this);
    header_->Create(QString(), QRect(), this, kHeaderGridId);
    rows_ = new CSpreadSheet(this);
    rows_->Create(QString(), QRect(), this, kRowsGridId);
    const DialogButtonRow buttons = MakeDialogButtons(this);
    ok_ = buttons.ok;
    cancel_ = buttons.cancel;
    ok_->setParent(this);
    cancel_->setParent(this);
    delete buttons.layout;
    connect(header_, &CSpreadSheet::editModeChanged, this, &CTanpyouFukugouShousaiDlg::OnHeaderEdit);
    connect(rows_, &CSpreadSheet::editModeChanged, this, &CTanpyouFukugouShousaiDlg::OnRowsEdit);
    connect(header_, &CSpreadSheet::doubleClicked, this, &CTanpyouFukugouShousaiDlg::OnHeaderDoubleClick);
    connect(rows_, &CSpreadSheet::doubleClicked, this, &CTanpyouFukugouShousaiDlg::OnRowsDoubleClick);
}

int CTanpyouFukugouShousaiDlg::DoModal() { return RunModal(*this); }

void CTanpyouFukugouShousaiDlg::SetUpGrids()
{
    const bool wide = width() - 6 > kWideGrid;
    CSpreadSheet& h = *header_;
    h.SetMaxCols(5);
    h.SetMaxRows(1);
    h.SetRowHeight(-1, DefaultGridRowHeight);
    h.SetFrozenCols(2);
    h.SetColWidth(0, 3.35);
    SetUpColumns(h, kHeaderCols, 5, wide, 999999999.9);
    CSpreadSheet& g = *rows_;
    g.SetMaxCols(9);
    g.SetMaxRows(kRows);
    g.SetRowHeight(-1, DefaultGridRowHeight);
    g.SetFrozenCols(2);
    g.SetColWidth(0, 3.35);
    SetUpColumns(g, kRowCols, 9, wide, -999999999.99);
}

void CTanpyouFukugouShousaiDlg::showEvent(QShowEvent* e)
{
    if (!initialised_) {
        initialised_ = true;
        if (parentWidget()) {
            const QWidget* frame = parentWidget()->window();
            const int w = frame->width() < 1024 ? frame->width() : frame->width() * 98 / 100;
            resize(w, std::min(frame->height(), 2 * 23 + kBand + 16 * 23 + 90));
            move(frame->mapToGlobal(frame->rect().center()) - QPoint(width() / 2, height() / 2));
        } else {
            resize(1045, 560);
        }
        SetUpGrids();
        Layout();
        if (record.linkKey != 0) {
            FillHeader();
            FillRows();
        }
    }
    QDialog::showEvent(e);
}

void CTanpyouFukugouShousaiDlg::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    Layout();
}

void CTanpyouFukugouShousaiDlg::Layout()
{
    const int w = width(), h = height();
    const int headerH = 2 * 23 + 20;
    header_->setGeometry(3, 3, std::max(0, std::min(1033, w - 6)), headerH);
    band_ = QRect(0, 3 + headerH, w, kBand);
    const int top = band_.bottom() + 1;
    rows_->setGeometry(3, top, std::max(0, w - 6), std::max(0, h - 30 - 4 - top));
    // OK and Cancel centred together in the 30-pixel band at the bottom.
    const int span = ok_->sizeHint().width() + 12 + cancel_->sizeHint().width();
    const int x = (w - span) / 2;
    const int y = h - 30 + (30 - ok_->sizeHint().height()) / 2;
    ok_->setGeometry(x, y, ok_->sizeHint().width(), ok_->sizeHint().height());
    cancel_->setGeometry(x + ok_->sizeHint().width() + 12, y, cancel_->sizeHint().width(), cancel_->sizeHint().height());
}

void CTanpyouFukugouShousaiDlg::paintEvent(QPaintEvent* e)
{
    QDialog::paintEvent(e);
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    p.setPen(Qt::black);
    p.drawText(band_, Qt::AlignCenter, QStringLiteral("複合計算"));
    DrawSunkenEdge(p, this, header_->geometry().adjusted(-2, -2, 2, 2));
    DrawSunkenEdge(p, this, rows_->geometry().adjusted(-2, -2, 2, 2));
}

void CTanpyouFukugouShousaiDlg::FillHeader()
{
    const FukugouShousaiRec& f = record.fukugou;
    header_->SetCellValue(1, 1, Text(f.name));
    header_->SetCellValue(2, 1, Text(f.spec));
    header_->SetCellValue(3, 1, Text(f.unit));
    header_->SetCellValue(4, 1, Money(f.price));
    header_->SetCellValue(5, 1, Money(f.cost));
}

void CTanpyouFukugouShousaiDlg::FillRows()
{
    CSpreadSheet& g = *rows_;
    g.SetRedraw(false);
    for (int r = 1; r <= kRows; ++r) {
        const FukugouKouseiRec& k = record.fukugou.rows[r - 1];
        if (k.type == kKouseiEmpty) {
            for (int c = 1; c <= 9; ++c) g.SetCellValue(c, r, QString());
            continue;
        }
        g.SetCurrentCol(1);
        g.SetCurrentRow(r);
        g.SetHAlign(k.type == kKouseiGoukei ? 2 : 0);
        g.SetCellValue(1, r, Text(k.name));
        g.SetCellValue(2, r, Text(k.spec));
        g.SetCellValue(3, r, Text(k.unit));
        g.SetCellValue(4, r, k.type >= kKouseiShuyouZairyou && k.type <= kKouseiSonota ? Money(k.quantity) : QString());
        std::int64_t first = 0, second = 0;
        const bool unit = UnitAmounts(k, first, second);
        g.SetCellValue(5, r, unit ? Money(first) : QString());
        g.SetCellValue(6, r, Money(k.quoteAmount));
        g.SetCellValue(7, r, unit ? Money(second) : QString());
        g.SetCellValue(8, r, Money(k.actualAmount));
        g.SetCellValue(9, r, Text(k.remark));
    }
    g.SetRedraw(true);
}

void CTanpyouFukugouShousaiDlg::Recompute()
{
    std::int64_t price = 0, cost = 0;
    calculator_.Compute(record.fukugou.rows, &price, &cost);
    record.fukugou.price = price;
    record.fukugou.cost = cost;
    FillRows();
    header_->SetCellValue(4, 1, Money(price));
    header_->SetCellValue(5, 1, Money(cost));
}

bool CTanpyouFukugouShousaiDlg::CanEditRow(int col, int row) const
{
    if (row < 1 || row > kRows) return false;
    const int type = record.fukugou.rows[row - 1].type;
    if (type == kKouseiEmpty) return false;
    switch (col) {
    case 1:
    case 9: return true;
    case 2:
    case 3:
    case 4: return type != kKouseiGoukei;
    case 5:
    case 7: return type == kKouseiShuyouZairyou || type == kKouseiRoumu;
    default: return false;
    }
}

void CTanpyouFukugouShousaiDlg::OnHeaderEdit(int col, int row, int mode, bool changed)
{
    if (row != 1) return;
    if (mode == 1) {
        if (col < 1 || col > 3) header_->SetEditMode(false);
        return;
    }
    if (!changed) return;
    FukugouShousaiRec& f = record.fukugou;
    const QString text = header_->GetCellValue(col, 1);
    if (col == 1) Store(f.name, text);
    else if (col == 2) Store(f.spec, text);
    else if (col == 3) Store(f.unit, text);
}

void CTanpyouFukugouShousaiDlg::OnRowsEdit(int col, int row, int mode, bool changed)
{
    if (mode == 1) {
        if (!CanEditRow(col, row)) rows_->SetEditMode(false);
        return;
    }
    if (!changed || !CanEditRow(col, row)) return;
    FukugouKouseiRec& k = record.fukugou.rows[row - 1];
    const QString text = rows_->GetCellValue(col, row);
    switch (col) {
    case 1: Store(k.name, text); break;
    case 2: Store(k.spec, text); break;
    case 3: Store(k.unit, text); break;
    case 9: Store(k.remark, text); break;  // the record keeps its first 20 bytes
    default: {
        const auto v = ParseCurrencyText(text.toStdString());
        if (!v) break;
        if (col == 4) {
            k.quantity = *v;
            if (k.type == kKouseiFuzokuZatsuzai || k.type == kKouseiSonota) k.SetRate(*v);
        } else if (k.type == kKouseiShuyouZairyou) {
            if (col == 5) k.SetMaterialPrice(*v);
            else k.SetMaterialCost(*v);
        } else if (k.type == kKouseiRoumu) {
            if (col == 5) k.SetQuoteLabourRate(*v);
            else k.SetActualLabourRate(*v);
        }
        break;
    }
    }
    // Also puts back the stored value over text that did not parse.
    QTimer::singleShot(0, this, [this] { Recompute(); });
}

void CTanpyouFukugouShousaiDlg::OnHeaderDoubleClick(int col, int row)
{
    if (row != 1 || col != 3 || !GlobalOptionSettei().IsTaniSelect() || record.linkKey == 0) return;
    header_->SetEditMode(false);
    CTaniSentakuDlg dlg(this);
    const QPoint mouse = QCursor::pos();
    dlg.requestedLeft = mouse.x();
    dlg.requestedTop = mouse.y();
    if (RunModal(dlg) != QDialog::Accepted) return;
    CopySjisField(record.fukugou.unit, dlg.PickedName());
    FillHeader();
}

void CTanpyouFukugouShousaiDlg::OnRowsDoubleClick(int col, int row)
{
    if (row < 1 || row > kRows) return;
    const FukugouKouseiRec& k = record.fukugou.rows[row - 1];
    const bool used = k.type != kKouseiEmpty, total = k.type == kKouseiGoukei;
    if (col == 3 && used && !total && GlobalOptionSettei().IsTaniSelect()) {
        rows_->SetEditMode(false);
        CTaniSentakuDlg dlg(this);
        const QPoint mouse = QCursor::pos();
        dlg.requestedLeft = mouse.x();
        dlg.requestedTop = mouse.y();
        if (RunModal(dlg) != QDialog::Accepted) return;
        CopySjisField(record.fukugou.rows[row - 1].unit, dlg.PickedName());
        QTimer::singleShot(100, this, [this] { FillRows(); });
        return;
    }
    const bool priced = k.type == kKouseiShuyouZairyou || k.type == kKouseiRoumu;
    if (!((col == 4 && used && !total) || ((col == 5 || col == 7) && priced))) return;
    if (!GlobalOptionSettei().IsDentakuInput()) return;
    rows_->SetEditMode(false);
    const QString text = rows_->GetCellValue(col, row);
    CDentakuDlg dlg(this);
    dlg.SetCellRect(rows_->CellScreenRect(col, row));
    dlg.SetStartText(text);
    if (dlg.DoModal() != QDialog::Accepted) return;
    const auto v = ParseCurrencyText(dlg.ResultText().toStdString());
    if (!v || v == ParseCurrencyText(text.toStdString())) return;
    rows_->SetCellValue(col, row, Money(*v));
    OnRowsEdit(col, row, 0, true);
}
