/*
 * Shows one composite material in detail: a one-row grid with its name, specification, unit and
 * two composite prices, and below it a grid of the entries the prices are made of. The caller
 * fills row and then calls DoModal, which builds the window, fills both grids and runs it. Edits
 * are written into row while the dialog is open, even if it is cancelled afterwards, so the dialog
 * result tells the caller whether to use them. A change to an entry ends in Recompute, which
 * derives the prices again and shows them in both grids.
 */
#include "estimate/fukugou/ui/FukugouShousaiDlg.h"

#include <QCursor>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include "common/CurrencyText.h"
#include "common/LayoutGlobals.h"
#include "common/OptionSettei.h"
#include "common/ui/DentakuDlg.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/GridInput.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/TaniSentakuDlg.h"
#include "common/ui/WindowFrame.h"
#include "estimate/fukugou/FukugouHiroiTable.h"
#include "estimate/sheet/ui/SheetGrid.h"
#include "materials/composite/FukugouKousei.h"
#include "platform/Cp932.h"

namespace {

// Columns 1 to 3 can be edited. The two prices are results of the composition, and OnHeaderEdit
// refuses to open them.
constexpr SheetGridColumn kHeaderColumns[] = {
    {"品　名", 29.85, 33.0, CSpreadSheet::TypeText, 32, 0, 0, 0, false, 0},
    {"規  格", 33.85, 33.0, CSpreadSheet::TypeText, 36, 0, 0, 0, false, 0},
    {"単位", 8.0, 9.0, CSpreadSheet::TypeText, 8, 0, 0, 0, false, 1},
    {"複合単価", 24.0, 25.0, CSpreadSheet::TypeNumber, 0, 1, 0, 999999999.9, true, 1},
    {"複合原価", 24.0, 25.0, CSpreadSheet::TypeNumber, 0, 1, 0, 999999999.9, true, 1},
};

// The quantity is a text column, so the grid does not hold it to a number; OnKouseiEdit parses it
// instead. What columns 4, 5 and 7 show depends on the entry type, as FillKousei sets out.
constexpr SheetGridColumn kKouseiColumns[] = {
    {"名　称", 24.44, 31.0, CSpreadSheet::TypeText, 32, 0, 0, 0, false, 0},
    {"概要・規格", 24.44, 31.0, CSpreadSheet::TypeText, 36, 0, 0, 0, false, 0},
    {"単位", 6.44, 8.2, CSpreadSheet::TypeText, 8, 0, 0, 0, false, 1},
    {"数量", 12.43, 15.8, CSpreadSheet::TypeText, 24, 0, 0, 0, false, 1},
    {"単価", 12.43, 15.8, CSpreadSheet::TypeNumber, 0, 2, -999999999.99, 999999999.99, true, 1},
    {"見積金額", 12.43, 15.8, CSpreadSheet::TypeNumber, 0, 2, -999999999.99, 999999999.99, true, 1},
    {"原価", 12.43, 15.8, CSpreadSheet::TypeNumber, 0, 2, -999999999.99, 999999999.99, true, 1},
    {"実行金額", 12.43, 15.8, CSpreadSheet::TypeNumber, 0, 2, -999999999.99, 999999999.99, true, 1},
    {"備考", 25.0, 31.0, CSpreadSheet::TypeText, 36, 0, 0, 0, false, 0},
};

constexpr int kEntries = kFukugouKouseiRows;

QString Money(std::int64_t v) { return QString::fromStdString(CurrencyText(v)); }

}  // namespace

CFukugouShousaiDlg::CFukugouShousaiDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(kDialogId));
    setWindowTitle(QStringLiteral("複合材料詳細"));
    header_ = new CSpreadSheet(this);
    kousei_ = new CSpreadSheet(this);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("1"));
    cancel_ = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel_->setObjectName(QStringLiteral("2"));
    // Both grids are committed before closing, so that text in a cell still open reaches row
    // through the edit handlers. Cancel commits nothing.
    connect(ok_, &QPushButton::clicked, this, [this] {
        CommitCellEdit(*header_);
        CommitCellEdit(*kousei_);
        accept();
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void CFukugouShousaiDlg::Build()
{
    // The window the one-off documents' composite dialog takes, with the frame's caption outside.
    const DetailDialogMetrics m = CurrentDetailDialogMetrics();
    const QRect place = CalcPlacement();
    const int w = place.width();
    // The placement counts the caption, while setFixedSize wants the inside only, so the caption
    // is taken off. The height never goes below 200.
    const int h = std::max(200, place.height() - m.caption);
    setFixedSize(w, h);
    move(place.topLeft());

    const int sb = m.scrollBar;
    // The header grid stops growing at 1036. A window 1200 wide gives a grid of 1033, which passes
    // the test for over 1024 below; one 900 wide gives 894, which does not.
    const int headerRight = std::min(w - 3, 1036);
    const int headerH = sb + 2 * m.lineAdjust + 45;
    header_->Create(QString(), QRect(3, 3, headerRight - 3, headerH), this, kHeaderGridId);
    CSpreadSheet& g = *header_;
    g.SetRedraw(false);
    g.SetMaxCols(5);
    g.SetMaxRows(1);
    g.SetFrozenCols(2);
    g.SetColWidth(0, 3.35);
    g.SetRowHeight(-1, DefaultGridRowHeight);
    g.SetScrollBars(1);
    SetUpSheetColumns(g, kHeaderColumns, 5, headerRight - 3 > 1024);
    g.SetRedraw(true);
    // The handlers are connected after the grid is set up, so the set-up itself does not run them.
    connect(header_, &CSpreadSheet::editModeChanged, this, &CFukugouShousaiDlg::OnHeaderEdit);
    connect(header_, &CSpreadSheet::doubleClicked, this, &CFukugouShousaiDlg::OnHeaderDoubleClick);

    band_ = QRect(3, 3 + headerH + 3, w - 6, 26);
    // bottom() is the last pixel row of the band, so adding 4 leaves three free rows between the
    // band and the grid.
    const int top = band_.bottom() + 4;
    // Sixteen lines, or the whole lines the client has room for.
    const int kouseiH = std::min(DetailCompositionHeight(parentWidget() && parentWidget()->window()
                                                             ? parentWidget()->window()->height()
                                                             : place.height() + 60,
                                                         m),
                                 std::max(60, h - top - 34));
    // The height leaves 34 pixels at the foot for the buttons: with h 600 and top 130 the grid
    // gets at most 436. The limit of 60 keeps it usable in a very low window.
    kousei_->Create(QString(), QRect(3, top, w - 6, kouseiH), this, kKouseiGridId);
    CSpreadSheet& k = *kousei_;
    k.SetRedraw(false);
    k.SetMaxCols(9);
    k.SetMaxRows(kEntries);
    k.SetFrozenCols(2);
    k.SetColWidth(0, 3.35);
    k.SetRowHeight(-1, DefaultGridRowHeight);
    k.SetScrollBars(3);
    SetUpSheetColumns(k, kKouseiColumns, 9, w - 6 > 1024);
    k.SetRedraw(true);
    connect(kousei_, &CSpreadSheet::editModeChanged, this, &CFukugouShousaiDlg::OnKouseiEdit);
    connect(kousei_, &CSpreadSheet::doubleClicked, this, &CFukugouShousaiDlg::OnKouseiDoubleClick);

    ok_->resize(86, 24);
    cancel_->resize(86, 24);
    // The buttons are first set side by side with a gap of 15, then CenterOkCancelButtons places
    // them.
    ok_->move(0, 0);
    cancel_->move(86 + 15, 0);
    CenterOkCancelButtons(this);
}

int CFukugouShousaiDlg::DoModal()
{
    // Build connects the grid signals each time it runs, so call DoModal once for each dialog
    // object.
    Build();
    // Key 0 means there is no row. The grids then stay empty and the edit and double-click
    // handlers refuse to act.
    if (row.rowKey != 0) {
        FillHeader();
        FillKousei();
    }
    return RunModal(*this);
}

void CFukugouShousaiDlg::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    for (QWidget* g : {static_cast<QWidget*>(header_), static_cast<QWidget*>(kousei_)})
        DrawSunkenEdge(p, this, g->geometry().adjusted(-2, -2, 1, 1));
    DrawSunkenEdge(p, this, band_);
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(band_, Qt::AlignCenter, QStringLiteral("複合計算"));
}

// ---------------------------------------------------------------------------------------------
// Display

void CFukugouShousaiDlg::FillHeader()
{
    CSpreadSheet& g = *header_;
    g.SetRedraw(false);
    g.SetCellValue(1, 1, SjisFieldToQString(row.hinmei));
    g.SetCellValue(2, 1, SjisFieldToQString(row.kikaku));
    g.SetCellValue(3, 1, SjisFieldToQString(row.tani));
    g.SetCellValue(4, 1, Money(row.tanka));
    g.SetCellValue(5, 1, Money(row.genka));
    g.SetRedraw(true);
}

void CFukugouShousaiDlg::FillKousei()
{
    CSpreadSheet& g = *kousei_;
    g.SetRedraw(false);
    for (int n = 1; n <= kEntries; ++n)
        for (int c = 1; c <= 9; ++c) g.SetCellValue(c, n, QString());
    for (int n = 1; n <= kEntries; ++n) {
        const FukugouKouseiRec& e = row.kousei[n - 1];
        const int type = e.type;
        if (type == kKouseiEmpty) continue;
        g.SetCurrentCol(1);
        g.SetCurrentRow(n);
        g.SetHAlign(type == kKouseiGoukei ? 2 : 0);
        g.SetCellValue(1, n, SjisFieldToQString(e.name));
        g.SetCellValue(2, n, SjisFieldToQString(e.spec));
        g.SetCellValue(3, n, SjisFieldToQString(e.unit));
        g.SetCellValue(9, n, SjisFieldToQString(e.remark));
        // Both amounts are shown as stored in the entry; Recompute has to run before this for them
        // to follow an edit.
        g.SetCellValue(6, n, Money(e.quoteAmount));
        g.SetCellValue(8, n, Money(e.actualAmount));
        // Columns 4, 5 and 7 change meaning with the type. Main materials show their own price and
        // cost, labour its two rates, and a total its base amounts without a quantity. The type
        // kKouseiSonota has a quantity only.
        switch (type) {
        case kKouseiShuyouZairyou:
            g.SetCellValue(4, n, Money(e.quantity));
            g.SetCellValue(5, n, Money(e.MaterialPrice()));
            g.SetCellValue(7, n, Money(e.MaterialCost()));
            break;
        case kKouseiFuzokuZatsuzai:
            // The amounts the rate was taken of.
            g.SetCellValue(4, n, Money(e.quantity));
            g.SetCellValue(5, n, Money(e.RateBaseQuote()));
            g.SetCellValue(7, n, Money(e.RateBaseActual()));
            break;
        case kKouseiRoumu:
            g.SetCellValue(4, n, Money(e.quantity));
            g.SetCellValue(5, n, Money(e.QuoteLabourRate()));
            g.SetCellValue(7, n, Money(e.ActualLabourRate()));
            break;
        case kKouseiSonota: g.SetCellValue(4, n, Money(e.quantity)); break;
        case kKouseiGoukei:
            g.SetCellValue(5, n, Money(e.TotalBaseQuote()));
            g.SetCellValue(7, n, Money(e.TotalBaseActual()));
            break;
        default: break;
        }
    }
    g.SetRedraw(true);
}

void CFukugouShousaiDlg::Recompute()
{
    // The prices must be derived before either grid is written. In the header only columns 4 and 5
    // are renewed.
    RecomputeFukugouPrices(row);
    FillKousei();
    header_->SetRedraw(false);
    header_->SetCellValue(4, 1, Money(row.tanka));
    header_->SetCellValue(5, 1, Money(row.genka));
    header_->SetRedraw(true);
}

// ---------------------------------------------------------------------------------------------
// Editing

bool CFukugouShousaiDlg::CanEditKousei(int col, int gridRow) const
{
    // The range is checked first because gridRow - 1 indexes the entry array below.
    if (gridRow < 1 || gridRow > kEntries || row.rowKey == 0) return false;
    const int type = row.kousei[gridRow - 1].type;
    if (type == kKouseiEmpty) return false;
    switch (col) {
    case 1: case 9: return true;
    // A total takes only a name and a remark, since its figures come from the other entries.
    case 2: case 3: case 4: return type != kKouseiGoukei;
    // Only these two types have prices of their own. On a kKouseiFuzokuZatsuzai entry, columns 5
    // and 7 show the amounts its rate was taken of, so they cannot be typed over. Columns 6 and 8
    // are results and are refused for every type.
    case 5: case 7: return type == kKouseiShuyouZairyou || type == kKouseiRoumu;
    default: return false;
    }
}

void CFukugouShousaiDlg::OnHeaderEdit(int col, int gridRow, int mode, bool changed)
{
    if (gridRow != 1 || row.rowKey == 0) {
        // The grid opens the editor by itself, so a refused cell has to be closed again here.
        if (mode == 1) header_->SetEditMode(false);
        return;
    }
    if (mode == 1) {
        if (col < 1 || col > 3) header_->SetEditMode(false);
        return;
    }
    if (!changed) return;
    const std::optional<std::string> text = QStringToSjis(header_->GetCellValue(col, 1));
    // Text that cannot be converted to the stored encoding leaves the field as it was.
    if (!text) return;
    if (col == 1) CopySjisField(row.hinmei, *text);
    else if (col == 2) CopySjisField(row.kikaku, *text);
    else if (col == 3) CopySjisField(row.tani, *text);
}

void CFukugouShousaiDlg::OnHeaderDoubleClick(int col, int gridRow)
{
    if (col != 3 || gridRow != 1 || row.rowKey == 0 || !GlobalOptionSettei().IsTaniSelect()) return;
    // A double-click may also have opened the cell editor, so it is closed before the unit list
    // comes up.
    header_->SetEditMode(false);
    CTaniSentakuDlg dlg(this);
    const QPoint mouse = QCursor::pos();
    dlg.requestedLeft = mouse.x();
    dlg.requestedTop = mouse.y();
    if (RunModal(dlg) != QDialog::Accepted) return;
    CopySjisField(row.tani, dlg.PickedName());
    FillHeader();
}

void CFukugouShousaiDlg::OnKouseiEdit(int col, int gridRow, int mode, bool changed)
{
    if (mode == 1) {
        // The answer is kept until the edit ends. It is stored before the editor is closed, so if
        // closing calls this handler again, the call finds editing_ false and does nothing.
        editing_ = CanEditKousei(col, gridRow);
        if (!editing_) kousei_->SetEditMode(false);
        return;
    }
    if (!editing_) return;
    editing_ = false;
    if (!changed) return;
    // The index is within range, because editing_ is true only if CanEditKousei accepted the row
    // at the start.
    FukugouKouseiRec& e = row.kousei[gridRow - 1];
    const QString text = kousei_->GetCellValue(col, gridRow);
    switch (col) {
    case 1: case 2: case 3: case 9: {
        const std::optional<std::string> cp932 = QStringToSjis(text);
        if (!cp932) break;
        if (col == 1) CopySjisField(e.name, *cp932);
        else if (col == 2) CopySjisField(e.spec, *cp932);
        else if (col == 3) CopySjisField(e.unit, *cp932);
        else CopySjisField(e.remark, *cp932);  // the entry keeps 20 bytes
        break;
    }
    case 4: case 5: case 7: {
        // A text that is not a number changes nothing; the recomputation shows the stored value.
        const std::optional<std::int64_t> value = ParseCurrencyText(text.toStdString());
        // The column number tells SetKouseiRowValue which value of the entry to set: 4 the
        // quantity, 5 and 7 the two price columns.
        if (value) SetKouseiRowValue(&e, &*value, col);
        break;
    }
    default: break;
    }
    // This runs after text edits and refused input too. Refilling the grid shows what the entry
    // really holds, for example a remark cut to its field, instead of what was typed.
    Recompute();
}

void CFukugouShousaiDlg::OnKouseiDoubleClick(int col, int gridRow)
{
    if (gridRow < 1 || gridRow > kEntries || row.rowKey == 0) return;
    const int type = row.kousei[gridRow - 1].type;
    if (type == kKouseiEmpty) return;
    if (col == 3 && type != kKouseiGoukei) {
        if (!GlobalOptionSettei().IsTaniSelect()) return;
        kousei_->SetEditMode(false);
        CTaniSentakuDlg dlg(this);
        const QPoint mouse = QCursor::pos();
        dlg.requestedLeft = mouse.x();
        dlg.requestedTop = mouse.y();
        if (RunModal(dlg) != QDialog::Accepted) return;
        CopySjisField(row.kousei[gridRow - 1].unit, dlg.PickedName());
        // Timer 10036: the grid again once the picker has gone.
        QTimer::singleShot(100, this, [this] { FillKousei(); });
        return;
    }
    // This repeats the rule of CanEditKousei for columns 4, 5 and 7. Change both together, or the
    // calculator could set a value that typing may not.
    const bool calc = (col == 4 && type != kKouseiGoukei) ||
                      ((col == 5 || col == 7) && (type == kKouseiShuyouZairyou || type == kKouseiRoumu));
    if (!calc || !GlobalOptionSettei().IsDentakuInput()) return;
    kousei_->SetEditMode(false);
    CDentakuDlg dlg(this);
    // The calculator gets the cell's place on the screen and its present text, so it starts from
    // the value shown.
    dlg.SetCellRect(kousei_->CellScreenRect(col, gridRow));
    dlg.SetStartText(kousei_->GetCellValue(col, gridRow));
    if (dlg.DoModal() != QDialog::Accepted) return;
    const std::optional<std::int64_t> value = ParseCurrencyText(dlg.ResultText().toStdString());
    const std::optional<std::int64_t> now = ParseCurrencyText(kousei_->GetCellValue(col, gridRow).toStdString());
    // The values are compared as parsed numbers, so the same amount written differently counts as
    // no change. If the cell itself holds no number, any valid result is taken.
    if (!value || (now && *now == *value)) return;
    SetKouseiRowValue(&row.kousei[gridRow - 1], &*value, col);
    // Timer 10032: recomputed once the calculator has gone.
    QTimer::singleShot(80, this, [this] { Recompute(); });
}
