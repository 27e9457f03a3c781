/*
 * Three dialogs for a picked unit: its details, the choice of one material for a composition
 * category, and the choice of the installation method. The detail dialog works directly on its row
 * record: DoModal builds the window, loads the unit and fills both grids, after which each edit is
 * stored in row at once and the affected grid is filled again from it. Cancelling does not undo
 * those changes, so the caller should take row over only after an accepted result. The two smaller
 * dialogs likewise receive their start values through public fields set before DoModal and return
 * the choice in them.
 */
#include "estimate/tantai/ui/TantaiShousaiDlg.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolTip>

#include "common/CurrencyText.h"
#include "common/KubunMeishou.h"
#include "common/LayoutGlobals.h"
#include "common/OptionSettei.h"
#include "common/ui/DentakuDlg.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/DialogUnits.h"
#include "common/ui/GridInput.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/WindowFrame.h"
#include "estimate/sheet/ui/SheetGrid.h"
#include "estimate/tantai/TantaiHiroiTable.h"
#include "materials/unit/ui/SymbolControls.h"
#include "platform/Cp932.h"

namespace {

// Colour of the round mark for the chosen method and the chosen material.
const QColor kMarkGreen(0, 192, 0);
constexpr int kCategories = kTantaiKouseiCategories;

QString Money(std::int64_t v) { return QString::fromStdString(CurrencyText(v)); }

std::string KubunName(int kubun)
{
    std::string name;
    // If the lookup leaves the name alone, the cell stays empty.
    CKubunMeishou().GetZairyouKubunName(static_cast<std::uint8_t>(kubun), name);
    return name;
}

// The three number columns, 3, 5 and 6, are the ones OnUnitEdit and OnUnitDoubleClick accept.
// Moving a column means changing the column numbers there and in FillUnitGrid.
constexpr SheetGridColumn kUnitColumns[] = {
    {"名  称", 25, 31, CSpreadSheet::TypeStatic, 32, 0, 0, 0, false, 0},
    {"規  格", 25, 31, CSpreadSheet::TypeStatic, 36, 0, 0, 0, false, 0},
    {"拾出数量", 11, 14.1, CSpreadSheet::TypeNumber, 0, 2, -99999999.99, 99999999.99, true, 1},
    {"単位", 7, 7, CSpreadSheet::TypeStatic, 8, 0, 0, 0, false, 1},
    {"売単価", 13, 16.1, CSpreadSheet::TypeNumber, 0, 1, 0, 999999999.9, true, 1},
    {"原  価", 13, 16.1, CSpreadSheet::TypeNumber, 0, 1, 0, 999999999.9, true, 1},
    {"区分", 7, 7, CSpreadSheet::TypeStatic, 0, 0, 0, 0, false, 2},
};

// Column 6, the corrected quantity, is the only one the user can edit, and column 2 is the button
// that opens the material choice. The handlers and FillKouseiGrid use these numbers directly.
constexpr SheetGridColumn kKouseiColumns[] = {
    {"単体構成", 15, 15, CSpreadSheet::TypeStatic, 16, 0, 0, 0, false, 0},
    {" ", 3, 3, CSpreadSheet::TypeButton, 0, 0, 0, 0, false, 2},
    {"品  名", 21, 21.5, CSpreadSheet::TypeStatic, 32, 0, 0, 0, false, 0},
    {"規  格", 21, 21.5, CSpreadSheet::TypeStatic, 36, 0, 0, 0, false, 0},
    {"算定数量", 9, 9.5, CSpreadSheet::TypeStatic, 0, 2, 0, 0, false, 1},
    {"補正数量", 9, 9.5, CSpreadSheet::TypeNumber, 0, 2, -999999.99, 999999.99, true, 1},
    {"単位", 7, 7, CSpreadSheet::TypeStatic, 8, 0, 0, 0, false, 1},
    {"原  価", 13, 13, CSpreadSheet::TypeStatic, 0, 1, 0, 0, false, 1},
    {"単  価", 13, 13, CSpreadSheet::TypeStatic, 0, 1, 0, 0, false, 1},
    {"隠蔽歩掛", 10, 10, CSpreadSheet::TypeStatic, 0, 3, 0, 0, false, 1},
    {"露出歩掛", 10, 10, CSpreadSheet::TypeStatic, 0, 3, 0, 0, false, 1},
};

// A static cell's number with its decimals and thousands separators.
QString Grouped(std::int64_t v, int decimals)
{
    // Amounts carry four implied decimals. For 2 decimals the scale is 100, so 12345678 is cut to
    // 12345600 and shown as 1,234.56. Digits are cut off towards zero, not rounded.
    std::int64_t scale = 1;
    for (int i = decimals; i < 4; ++i) scale *= 10;
    const std::int64_t cut = v / scale * scale;
    std::string s = GroupedCurrencyText(cut);
    // The fraction is split off so that it can be brought to the exact length: 15000 with 2
    // decimals becomes 1.50, and a text without a point gets zeros.
    const std::size_t dot = s.find('.');
    std::string frac = dot == std::string::npos ? std::string() : s.substr(dot + 1);
    if (dot != std::string::npos) s.resize(dot);
    if (decimals > 0) {
        frac.resize(static_cast<std::size_t>(decimals), '0');
        s += "." + frac;
    }
    return QString::fromStdString(s);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Dialog 194

CTantaiShousaiDlg::CTantaiShousaiDlg(QWidget* owner) : QDialog(owner)
{
    // Only the bare controls are made here. Build gives them their place and id from DoModal, so
    // the caller can set the public fields in between.
    setObjectName(QString::number(kDialogId));
    unitGrid_ = new CSpreadSheet(this);
    kouseiGrid_ = new CSpreadSheet(this);
    ok_ = new CPaneButton(this);
    cancel_ = new CPaneButton(this);
}

QRect CTantaiShousaiDlg::SekouBox(int sekou) const
{
    // Used for both painting and hit testing, so the two agree. It depends on b_ and is valid only
    // after Build.
    return sekou == kSekouRoshutsu ? QRect(501, b_ + 7, 20, 20) : QRect(434, b_ + 7, 20, 20);
}

void CTantaiShousaiDlg::Build()
{
    const int r = LayoutHeightAdjust;
    const int sb = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    // The width follows the owner's screen, then the primary one; without any screen 1024 is
    // assumed.
    const QScreen* screen = (parentWidget() ? parentWidget()->screen() : nullptr);
    if (!screen) screen = QGuiApplication::primaryScreen();
    const int desktop = screen ? screen->geometry().width() : 1024;
    // A desktop 800 wide gives a dialog of 796; from 1024 upwards the width stays 1024.
    const int w = desktop < 1024 ? desktop - 4 : 1024;
    // This must match the grid positions below. The composition grid ends at 13 * r + 2 * sb +
    // 335, which leaves 34 + 2 * frame for the buttons, 26 high and 3 above the bottom edge. A
    // change in either grid's height has to be repeated here.
    const int h = 13 * r + 2 * (frame + sb) + 369;
    setFixedSize(w, h);
    const bool wide = w > 900;

    // Bottom edge of the unit grid, from which everything below is placed, including the painted
    // name, method boxes and figure. With r = 0 and sb = 17 it is 66.
    b_ = 4 + sb + 2 * r + 45;
    unitGrid_->Create(QString(), QRect(3, 4, w - 6, b_ - 4), this, kUnitGridId);
    CSpreadSheet& u = *unitGrid_;
    u.SetRedraw(false);
    u.SetMaxCols(7);
    u.SetMaxRows(1);
    u.SetFrozenCols(2);
    u.SetColWidth(0, 3);
    u.SetRowHeight(-1, DefaultGridRowHeight);
    SetUpSheetColumns(u, kUnitColumns, 7, wide);
    u.SetRedraw(true);
    connect(unitGrid_, &CSpreadSheet::editModeChanged, this, &CTantaiShousaiDlg::OnUnitEdit);
    connect(unitGrid_, &CSpreadSheet::doubleClicked, this, &CTantaiShousaiDlg::OnUnitDoubleClick);

    // With r = 0 and sb = 17 this is 369, so the grid runs from 100 to 369.
    const int kouseiBottom = b_ + 34 + sb + 11 * r + 252;
    kouseiGrid_->Create(QString(), QRect(59, b_ + 34, w - 3 - 59, kouseiBottom - (b_ + 34)), this, kKouseiGridId);
    CSpreadSheet& k = *kouseiGrid_;
    k.SetRedraw(false);
    k.SetMaxCols(11);
    k.SetMaxRows(kCategories);
    k.SetFrozenCols(4);
    k.SetColWidth(0, 3);
    k.SetRowHeight(-1, DefaultGridRowHeight);
    SetUpSheetColumns(k, kKouseiColumns, 11, wide);
    k.SetRedraw(true);
    connect(kouseiGrid_, &CSpreadSheet::editModeChanged, this, &CTantaiShousaiDlg::OnKouseiEdit);
    connect(kouseiGrid_, &CSpreadSheet::doubleClicked, this, &CTantaiShousaiDlg::OnKouseiDoubleClick);
    // The category name and the button beside it both open the material choice. Grid rows count
    // from 1 and categories from 0; row 0 is the caption.
    connect(kouseiGrid_, &CSpreadSheet::clicked, this, [this](int col, int row) {
        if (col == 1 && row >= 1 && row <= kCategories) ChooseCategory(row - 1);
    });
    connect(kouseiGrid_, &CSpreadSheet::buttonClicked, this, [this](int col, int row, int state) {
        if (col == 2 && state == 0 && row >= 1 && row <= kCategories) ChooseCategory(row - 1);
    });

    const int bw = 86, bh = 26, gap = 15;
    // Centres the pair with its gap: for a width of 1024 the left button starts at 418 and the
    // right one at 519.
    const int left = (w - 2 * bw - gap) / 2;
    ok_->Create(QStringLiteral("O  K"), false, QRect(left, h - 3 - bh, bw, bh), this, kOkId, 0);
    cancel_->Create(QStringLiteral("ｷｬﾝｾﾙ"), false, QRect(left + bw + gap, h - 3 - bh, bw, bh), this, kCancelId, 0);
    connect(ok_, &CPaneButton::commandIssued, this, [this](int) {
        // A cell still being edited is stored in row by its edit handler, so both grids are
        // committed before the dialog closes. Otherwise the last typed value would be lost.
        CommitCellEdit(*unitGrid_);
        CommitCellEdit(*kouseiGrid_);
        accept();
    });
    connect(cancel_, &CPaneButton::commandIssued, this, [this](int) { reject(); });
}

int CTantaiShousaiDlg::DoModal()
{
    Build();
    // Must be decided before row is replaced below. A row key of 0 stands for a pick that does not
    // exist yet.
    const bool isNew = row.rowKey == 0;
    setWindowTitle(QStringLiteral("単体材料詳細") + (isNew ? QStringLiteral(" - 新規拾い出し") : QStringLiteral(" - 拾出済材料の変更")));
    // The unit comes first because a new pick is made from it, and the grids need its names and
    // materials. An existing pick keeps its own name, quantity and prices.
    LoadTantaiShousai(tantaiKey, unit_);
    if (isNew) row = NewTantaiPick(unit_, header.tankaRank);
    for (int c = 0; c < kCategories; ++c)
        kouseiGrid_->SetCellValue(1, c + 1, SjisFieldToQString(unit_.kousei.categoryNames[c]));
    FillUnitGrid();
    FillKouseiGrid();
    // Centred on the owner with its bottom on the owner's bottom edge, else on the main window.
    QWidget* owner = parentWidget() ? parentWidget()->window() : DialogBoundsWindow();
    if (owner) {
        const QRect o(owner->mapToGlobal(QPoint(0, 0)), owner->size());
        // The frame geometry may not yet include the title bar before the window is shown; the
        // size is then at least that of the contents.
        const QSize outer = frameGeometry().size().expandedTo(size());
        // QRect::bottom() is one less than top plus height, hence the + 1 to bring both bottom
        // edges together.
        move(o.left() + (o.width() - outer.width()) / 2, o.bottom() + 1 - outer.height());
    }
    return RunModal(*this);
}

void CTantaiShousaiDlg::FillUnitGrid()
{
    CSpreadSheet& g = *unitGrid_;
    g.SetCellValue(1, 1, SjisFieldToQString(row.name));
    g.SetCellValue(2, 1, SjisFieldToQString(row.kikaku));
    g.SetCellValue(3, 1, Money(row.suuryou));
    g.SetCellValue(4, 1, SjisFieldToQString(row.tani));
    g.SetCellValue(5, 1, Money(row.uriTanka));
    g.SetCellValue(6, 1, Money(row.genka));
    g.SetCellValue(7, 1, QString::fromStdString(KubunName(row.kubun)));
}

void CTantaiShousaiDlg::FillKouseiGrid()
{
    CSpreadSheet& g = *kouseiGrid_;
    g.SetRedraw(false);
    const int sekou = row.sekou;
    // Each method has its own block of composition entries in the row; the grid shows the one for
    // the current method.
    const TantaiHiroiKouseiRec* block = SekouKousei(row, sekou);
    for (int c = 0; c < kCategories; ++c) {
        // Cleared before the checks below, so a category whose material was taken away does not
        // keep its old figures.
        for (int col = 3; col <= 11; ++col) g.SetCellValue(col, c + 1, QString());
        const TantaiHiroiKouseiRec e = block[c];
        // A category offers five materials, numbered 0 to 4; any higher choice is treated as none.
        if (e.materialKey == 0 || e.choice > 4) continue;
        // The unit's materials are indexed by method, 1 for exposed and 0 for embedded, then by
        // category and choice.
        const ZairyouShousaiRec& m = unit_.Material(sekou == kSekouRoshutsu ? 1 : 0, c, e.choice);
        const int rowIndex = c + 1;
        g.SetCellValue(3, rowIndex, SjisFieldToQString(m.name));
        g.SetCellValue(4, rowIndex, SjisFieldToQString(m.spec));
        g.SetCellValue(5, rowIndex, Grouped(e.santei, 2));
        g.SetCellValue(6, rowIndex, Money(e.hosei));
        if (m.key == 0) continue;  // a material missing from the tables shows its quantities only
        g.SetCellValue(7, rowIndex, SjisFieldToQString(m.unit));
        // Cost and price are taken at the ranks in the header, while the quantities above come
        // from the pick itself.
        g.SetCellValue(8, rowIndex, Grouped(RankCost(m, header.genkaRank), 1));
        g.SetCellValue(9, rowIndex, Grouped(RankPrice(m, header.tankaRank), 1));
        g.SetCellValue(10, rowIndex, Grouped(m.labour[1], 3));
        g.SetCellValue(11, rowIndex, Grouped(m.labour[2], 3));
    }
    g.SetRedraw(true);
}

void CTantaiShousaiDlg::StoreUnitValue(int col, std::int64_t value)
{
    if (col == 3) {
        row.suuryou = value;
        // The calculated quantities follow from the unit quantity, so they are recomputed and the
        // lower grid is filled again. The two prices affect nothing else shown here.
        RecomputeSantei(row);
        FillKouseiGrid();
    } else if (col == 5) {
        row.uriTanka = value;
    } else if (col == 6) {
        row.genka = value;
    }
}

void CTantaiShousaiDlg::OnUnitEdit(int col, int gridRow, int mode, bool changed)
{
    if (gridRow != 1) return;
    if (mode == 1) {
        // Editing is ended at once in columns the user may not change, whatever their cell type.
        if (col != 3 && col != 5 && col != 6) unitGrid_->SetEditMode(false);
        return;
    }
    if (!changed) return;
    // A text that does not parse keeps the value.
    if (const auto v = ParseCurrencyText(unitGrid_->GetCellValue(col, 1).toStdString())) StoreUnitValue(col, *v);
}

void CTantaiShousaiDlg::OnUnitDoubleClick(int col, int gridRow)
{
    if (gridRow != 1 || (col != 3 && col != 5 && col != 6) || !GlobalOptionSettei().IsDentakuInput()) return;
    CDentakuDlg dlg(this);
    dlg.SetCellRect(unitGrid_->CellScreenRect(col, 1));
    dlg.SetStartText(unitGrid_->GetCellValue(col, 1));
    if (dlg.DoModal() != QDialog::Accepted) return;
    const auto v = ParseCurrencyText(dlg.ResultText().toStdString());
    if (!v) return;
    // The cell is written here because the value did not come from typing; StoreUnitValue updates
    // the record but not this cell.
    unitGrid_->SetCellValue(col, 1, Money(*v));
    StoreUnitValue(col, *v);
}

void CTantaiShousaiDlg::OnKouseiEdit(int col, int gridRow, int mode, bool changed)
{
    if (gridRow < 1 || gridRow > kCategories) return;
    // A reference into the row's current block, so the assignment at the end changes the pick
    // directly.
    TantaiHiroiKouseiRec& e = SekouKousei(row, row.sekou)[gridRow - 1];
    if (mode == 1) {
        // A correction needs a material to belong to; a category without one refuses input even in
        // the quantity column.
        if (col != 6 || e.materialKey == 0) kouseiGrid_->SetEditMode(false);
        return;
    }
    if (!changed || e.materialKey == 0) return;
    // Only the correction changes; the calculated quantity is left as it is. A text that does not
    // parse keeps the stored correction.
    if (const auto v = ParseCurrencyText(kouseiGrid_->GetCellValue(col, gridRow).toStdString())) e.hosei = *v;
}

void CTantaiShousaiDlg::OnKouseiDoubleClick(int col, int gridRow)
{
    if (col != 6 || gridRow < 1 || gridRow > kCategories || !GlobalOptionSettei().IsDentakuInput()) return;
    if (SekouKousei(row, row.sekou)[gridRow - 1].materialKey == 0) return;
    CDentakuDlg dlg(this);
    dlg.SetCellRect(kouseiGrid_->CellScreenRect(col, gridRow));
    dlg.SetStartText(kouseiGrid_->GetCellValue(col, gridRow));
    const bool ok = dlg.DoModal() == QDialog::Accepted;
    // The focus is taken back whether the calculator was accepted or cancelled.
    setFocus();
    if (!ok) return;
    const auto v = ParseCurrencyText(dlg.ResultText().toStdString());
    TantaiHiroiKouseiRec& e = SekouKousei(row, row.sekou)[gridRow - 1];
    // An unreadable or unchanged result leaves both the record and the cell alone.
    if (!v || *v == e.hosei) return;
    e.hosei = *v;
    kouseiGrid_->SetCellValue(col, gridRow, Money(*v));
}

void CTantaiShousaiDlg::ChooseCategory(int category)
{
    const int method = row.sekou == kSekouRoshutsu ? 1 : 0;
    const TantaiHiroiKouseiRec e = SekouKousei(row, row.sekou)[category];
    CTantaiKouseiSentakuDlg dlg(this);
    const QPoint gridTop = kouseiGrid_->mapToGlobal(QPoint(0, 0));
    const QRect button = kouseiGrid_->CellScreenRect(2, category + 1);
    // Places the chooser at the button column, level with the top of the grid rather than with the
    // clicked row.
    dlg.position = QPoint(button.left() + 1, gridTop.y());
    dlg.categoryName = SjisFieldText(unit_.kousei.categoryNames[category]);
    // The record counts materials from 0 and needs the key to tell whether one is chosen; the
    // chooser counts from 1 with 0 for none. A stored choice of 2 is passed as 3.
    dlg.choice = e.materialKey != 0 && e.choice <= 4 ? e.choice + 1 : 0;
    for (int i = 0; i < 5; ++i) dlg.materials[i] = unit_.Material(method, category, i);
    if (dlg.DoModal() != QDialog::Accepted) return;
    // The chooser's numbering is handed on unchanged, so 0 here means that the material was
    // unmarked. The grid is then filled again from the updated entry.
    ChooseKousei(row, unit_, method, category, dlg.choice);
    FillKouseiGrid();
}

void CTantaiShousaiDlg::mousePressEvent(QMouseEvent* e)
{
    const QPoint at = e->position().toPoint();
    for (int sekou : {kSekouUmekomi, kSekouRoshutsu})
        if (SekouBox(sekou).contains(at) && row.sekou != sekou) {
            // Switching only changes which block is shown. The entries of the other method stay in
            // the row and reappear when the user switches back.
            row.sekou = sekou;
            FillKouseiGrid();
            // The round mark is painted by the dialog itself, so filling the grid does not move
            // it.
            update();
        }
    QDialog::mousePressEvent(e);
}

void CTantaiShousaiDlg::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    // The symbol's name.
    const QRect name(3, b_ + 6, 281 - 3, 22);
    p.fillRect(name, Qt::white);
    DrawSunkenEdge(p, this, name.adjusted(-2, -2, 1, 1));
    p.setPen(Qt::black);
    p.drawText(name.adjusted(4, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, SjisFieldToQString(unit_.symbol.name));
    // 施工方法 with its two boxes.
    const QFontMetrics fm(font());
    auto box = [&](int sekou, const QString& label) {
        const QRect b = SekouBox(sekou);
        const int w = fm.horizontalAdvance(label);
        // Set for each label, because drawing the mark of the previous box leaves the pen green.
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(QRect(b.left() - 3 - w, b.top(), w, b.height()), Qt::AlignRight | Qt::AlignVCenter, label);
        p.fillRect(b, Qt::white);
        DrawSunkenEdge(p, this, b.adjusted(-1, -1, 0, 0));
        if (row.sekou == sekou) {
            p.setPen(kMarkGreen);
            p.drawText(b, Qt::AlignCenter, QStringLiteral("●"));
        }
    };
    box(kSekouUmekomi, QStringLiteral("施工方法： 埋込"));
    box(kSekouRoshutsu, QStringLiteral("露出"));
    // The symbol's figure in a grey frame.
    const QRect fig(3, b_ + 34, 50, 62);
    p.fillRect(fig, Qt::white);
    DrawSunkenEdge(p, this, fig.adjusted(-2, -2, 1, 1));
    p.setPen(QColor(192, 192, 192));
    p.drawRect(fig.adjusted(0, 0, -1, -1));
    // The 48 by 60 figure sits one pixel inside the 50 by 62 frame. A unit without a symbol shows
    // the empty frame.
    if (unit_.symbol.key != 0) DrawFigure(p, fig.topLeft() + QPoint(1, 1), unit_.symbol.figure, 48, 60);
}

// ---------------------------------------------------------------------------------------------
// Dialog 195

CTantaiKouseiSentakuDlg::CTantaiKouseiSentakuDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(kDialogId));
    setWindowTitle(QStringLiteral("単体構成選択"));
    const DialogUnits& u = kDialogUnits;
    grid_ = new CSpreadSheet(this);
    grid_->Create(QString(), QRect(u.X(2), u.Y(2), u.X(210), u.Y(78)), this, kGridId);
    AddOkCancelButtons(this, QRect(u.X(61), u.Y(88), u.X(42), u.Y(14)), QRect(u.X(111), u.Y(88), u.X(42), u.Y(14)));
    setFixedSize(u.X(214), u.Y(104));
    connect(grid_, &CSpreadSheet::clicked, this, &CTantaiKouseiSentakuDlg::OnClick);
    connect(grid_, &CSpreadSheet::editModeChanged, this, [this](int, int, int mode, bool) {
        // The grid is for clicking only, so any edit is ended as soon as it starts.
        if (mode == 1) grid_->SetEditMode(false);
    });
    grid_->setToolTip(QStringLiteral("使用する材料をクリック、再度クリックで取り消し"));
}

// Has to run after the caller has set materials and choice, which is why DoModal calls it and not
// the constructor.
void CTantaiKouseiSentakuDlg::Fill()
{
    CSpreadSheet& g = *grid_;
    g.SetRedraw(false);
    g.SetMaxCols(3);
    g.SetMaxRows(5);
    g.SetColWidth(0, 3);
    g.SetRowHeight(-1, DefaultGridRowHeight);
    const char* captions[] = {" ", "品  名", "規  格"};
    const double widths[] = {3, 17, 17};
    for (int c = 1; c <= 3; ++c) {
        // Row -1 addresses the whole column, so the type holds for all five material rows; row 0
        // takes the caption.
        g.SetCurrentRow(-1);
        g.SetCurrentCol(c);
        g.SetCellType(CSpreadSheet::TypeStatic);
        g.SetColWidth(c, widths[c - 1]);
        g.SetCellValue(c, 0, QString::fromUtf8(captions[c - 1]));
    }
    g.SetCurrentRow(-1);
    g.SetCurrentCol(1);
    g.SetHAlign(2);
    g.SetForeColor(kMarkGreen);
    for (int i = 1; i <= 5; ++i) {
        const ZairyouShousaiRec& m = materials[i - 1];
        g.SetCellValue(1, i, i == choice ? QStringLiteral("●") : QStringLiteral("  "));
        // A slot with key 0 keeps its row but stays blank, so that row i always stands for
        // material i - 1.
        g.SetCellValue(2, i, m.key != 0 ? SjisFieldToQString(m.name) : QString());
        g.SetCellValue(3, i, m.key != 0 ? SjisFieldToQString(m.spec) : QString());
    }
    g.SetRedraw(true);
}

int CTantaiKouseiSentakuDlg::DoModal()
{
    // The name is held in code page 932 and converted for the title. An empty name leaves the
    // plain title.
    if (!categoryName.empty())
        setWindowTitle(windowTitle() + QStringLiteral(" - [") + QString::fromStdString(Cp932ToUtf8(categoryName)) +
                       QStringLiteral("]"));
    Fill();
    return RunModal(*this);
}

void CTantaiKouseiSentakuDlg::showEvent(QShowEvent* e)
{
    // A position of 0, 0 counts as not set. One positive coordinate is enough, so a point left of
    // the main screen still works if its y is positive.
    if (position.x() > 0 || position.y() > 0) PlaceDialogAt(this, position);
    QDialog::showEvent(e);
}

void CTantaiKouseiSentakuDlg::OnClick(int col, int row)
{
    // Only the mark column reacts, and slots without a material cannot be chosen.
    if (col != 1 || row < 1 || row > 5 || materials[row - 1].key == 0) return;
    // A click on the marked row takes the mark away: with choice 3, row 3 gives 0 and row 1 gives
    // 1.
    choice = choice == row ? 0 : row;
    // All five marks are rewritten, since the previous one has to disappear as well.
    for (int i = 1; i <= 5; ++i) grid_->SetCellValue(1, i, i == choice ? QStringLiteral("●") : QStringLiteral("  "));
}

// ---------------------------------------------------------------------------------------------
// Dialog 30740

CSekouHouhouDlg::CSekouHouhouDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(kDialogId));
    setWindowTitle(QStringLiteral("施工方法"));
    const DialogUnits& u = kDialogUnits;
    list_ = new QListWidget(this);
    list_->setObjectName(QString::number(kListId));
    // DoModal relies on this order, row 0 for embedded and row 1 for exposed. The method itself is
    // stored with each item and read back in accept.
    for (int m : {kSekouUmekomi, kSekouRoshutsu}) {
        auto* item = new QListWidgetItem(m == kSekouUmekomi ? QStringLiteral("埋込") : QStringLiteral("露出"), list_);
        item->setData(Qt::UserRole, m);
    }
    // Measured after the items exist, as the height of a row comes from the first item. The list
    // is just high enough for its two rows, and the buttons are placed below it.
    const int listHeight = list_->sizeHintForRow(0) * 2 + 2 * list_->frameWidth();
    list_->setGeometry(0, u.Y(1), u.X(63), listHeight);
    const int top = u.Y(1) + listHeight + u.Y(1);
    AddOkCancelButtons(this, QRect(u.X(2), top, u.X(29), u.Y(11)), QRect(u.X(32), top, u.X(29), u.Y(11)));
    setFixedSize(u.X(63), top + u.Y(12));
    // A double-click ends in the same accept as the OK button, including its check for a
    // selection.
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
}

int CSekouHouhouDlg::DoModal()
{
    // Any method other than exposed starts on the embedded row.
    list_->setCurrentRow(method == kSekouRoshutsu ? 1 : 0);
    return RunModal(*this);
}

void CSekouHouhouDlg::showEvent(QShowEvent* e)
{
    // Both coordinates must be set here; if either is 0 the dialog is not moved.
    if (position.x() != 0 && position.y() != 0) PlaceDialogAt(this, position);
    QDialog::showEvent(e);
}

void CSekouHouhouDlg::accept()
{
    QListWidgetItem* item = list_->currentItem();
    if (item == nullptr || !item->isSelected()) return;  // without a selection it stays open
    // The field is written only on acceptance, so after a cancel it still holds the caller's
    // value.
    method = item->data(Qt::UserRole).toInt();
    QDialog::accept();
}
