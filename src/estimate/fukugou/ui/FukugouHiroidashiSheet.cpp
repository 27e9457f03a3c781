/*
 * Shows the composite rows held in table_ in a grid and turns list clicks, search picks, cell
 * edits and commands into calls on that table. Data goes one way: a handler changes table_, then
 * ShowRow copies the row from the table to the grid. The three lists cascade, so a choice in one
 * fills the next, and a choice in the third stores a row. Work put off with a timer until a dialog
 * has gone carries the row's rowKey and looks the row up again, since its number may have changed.
 * CreateSheet has to succeed before the grid is used, and gridMade_ records that it did.
 */
#include "estimate/fukugou/ui/FukugouHiroidashiSheet.h"

#include <QComboBox>
#include <QKeyEvent>
#include <memory>
#include <new>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>

#include "common/CurrencyText.h"
#include "common/LayoutGlobals.h"
#include "common/MessageService.h"
#include "common/OptionSettei.h"
#include "common/ui/DentakuDlg.h"
#include "common/ui/GridInput.h"
#include "common/ui/KeyForward.h"
#include "common/ui/PaneButton.h"
#include "common/ui/RowCommands.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/WaitCursor.h"
#include "common/ui/WindowFrame.h"
#include "estimate/KoumokuPaneState.h"
#include "estimate/fukugou/ui/FukugouShousaiDlg.h"
#include "estimate/sheet/ui/SheetGrid.h"
#include "ids/CommandIds.h"
#include "materials/bugake/ZairyouKensaku.h"
#include "materials/bugake/ui/ZairyouKensakuDlg.h"
#include "materials/composite/FukugouBrowseEntries.h"
#include "materials/composite/FukugouDb.h"
#include "materials/composite/ui/FukugouBrowseList.h"
#include "materials/composite/ui/FukugouTourokuDlg.h"
#include "platform/Cp932.h"
#include "platform/ui/Help.h"

namespace {

const QColor kCadInk(0, 0, 160);
const QColor kHeaderColour(220, 255, 255);
constexpr int kStripHeight = 34;
constexpr int kControlHeight = 26;
constexpr const char kCaption[] = "複合材料の拾い出し";

// Columns count from 1 because column 0 holds the row headings, so column c has its entry in
// kColumnSpecs at c - 1.
enum : int { kColHinmei = 1, kColKikaku, kColSuuryou, kColTani, kColTanka, kColGenka };

// Widths are weights of the sheet's width (see Layout).
constexpr SheetGridColumn kColumnSpecs[CFukugouHiroidashiSheet::kColumns] = {
    {"品  名", 33.0, 33.0, CSpreadSheet::TypeText, 32, 0, 0, 0, false, 0},
    {"規  格", 33.0, 33.0, CSpreadSheet::TypeText, 36, 0, 0, 0, false, 0},
    {"数量", 13.6, 13.6, CSpreadSheet::TypeNumber, 0, 2, -999999999.99, 999999999.99, false, 1},
    {"単位", 9.0, 9.0, CSpreadSheet::TypeText, 8, 0, 0, 0, false, 1},
    {"複合単価", 15.0, 15.0, CSpreadSheet::TypeNumber, 0, 1, 0, 999999999.9, true, 1},
    {"複合原価", 15.0, 15.0, CSpreadSheet::TypeNumber, 0, 1, 0, 999999999.9, true, 1},
};

// The code travels as the combo item's data, which frees the display order from the numbering:
// code 0 stands last in the list.
struct KubunItem {
    const char* text;
    int code;
};
constexpr KubunItem kKubuns[] = {{"電気設備", 1}, {"機械設備", 2}, {"建築資材", 3},
                                 {"土木資材", 4}, {"共通資材", 5}, {"その他", 0}};

// Table texts are CP932 while Qt wants Unicode, so text on its way to the grid passes through
// here.
QString Utf(const std::string& cp932) { return QString::fromStdString(Cp932ToUtf8(cp932)); }

}  // namespace

// Only makes the child objects. The grid, lists and button get their ids and signals in
// CreateSheet, and the sheet stays hidden until ShowSheet(true).
CFukugouHiroidashiSheet::CFukugouHiroidashiSheet(QWidget* parent) : CFukugouPickSheet(parent)
{
    setObjectName(QString::number(kSheetId));
    setFocusPolicy(Qt::StrongFocus);
    helpPage_ = 72624;
    helpIndexPage_ = 72625;
    MakeGrid();
    kubunCombo_ = new QComboBox(this);
    kubunCombo_->setObjectName(QString::number(kKubunComboId));
    kubunCombo_->setToolTip(QStringLiteral("複合材料の区分のリストから選択"));
    search_ = new CPaneButton(this);
    for (auto*& list : lists_) list = new CFukugouBrowseList(this);
    cad_ = new CCadHiroidashi(*this, {CadShuukeiKind::Fukugou, 2, kFukugouHiroiRows, "CAD集計"}, this);
    hide();
}

// When the grid cannot be made, the user is told and false is returned before the lists, the
// button and the combo entries are set up.
bool CFukugouHiroidashiSheet::CreateSheet(const QRect& rect, const KoujiJouhouRec& header, std::string fileName)
{
    header_ = header;
    table_.SetJob(std::move(fileName), header.side);
    createdRect_ = rect;
    setGeometry(rect);
    if (!grid_->Create(QString(), QRect(), this, kGridId)) {
        ShowMessage("複合材料拾い出しシートが作成できません。");
        return false;
    }
    // ShowRow, Load and ApplyEnterAction test this flag and leave the grid alone while it is
    // false.
    gridMade_ = true;
    connect(grid_, &CSpreadSheet::editModeChanged, this, &CFukugouHiroidashiSheet::OnEditMode);
    // A click outside the rows keeps move mode on.
    connect(grid_, &CSpreadSheet::clicked, this, [this](int, int row) { MoveOnClick(row, true); });
    connect(grid_, &CSpreadSheet::doubleClicked, this, &CFukugouHiroidashiSheet::OnDoubleClick);
    SetUpGrid();
    grid_->hide();

    search_->Create(QStringLiteral("材料検索"), false, QRect(), this, kSearchId, 0);
    connect(search_, &CPaneButton::commandIssued, this, [this](int) { Search(); });
    const int ids[3] = {kMajorListId, kMiddleListId, kCompositeListId};
    for (int i = 0; i < 3; ++i) lists_[i]->Create(i + 1, QRect(), this, ids[i]);
    // A new major class makes the third list's entries stale, as they belong to a middle class
    // chosen earlier, so that list is emptied until a middle class is clicked.
    connect(lists_[0], &CFukugouBrowseList::compositeClicked, this, [this](qint64 key) {
        lists_[1]->Load(key, kubun_);
        lists_[2]->Clear();
        table_.ClearUndo();
    });
    connect(lists_[1], &CFukugouBrowseList::compositeClicked, this, [this](qint64 key) {
        lists_[2]->Load(key, kubun_);
        table_.ClearUndo();
    });
    connect(lists_[2], &CFukugouBrowseList::compositeClicked, this, [this](qint64 key) { OnCompositeClicked(key); });

    for (const KubunItem& k : kKubuns) kubunCombo_->addItem(QString::fromUtf8(k.text), k.code);
    // Code 1 is the first entry of kKubuns, so it has to go with index 0 here.
    kubun_ = 1;
    kubunCombo_->setCurrentIndex(0);
    // The activated signal comes from the user's choice only, so the setCurrentIndex call in
    // ShowSheet does not reload the lists through OnKubunChanged.
    connect(kubunCombo_, qOverload<int>(&QComboBox::activated), this, &CFukugouHiroidashiSheet::OnKubunChanged);
    created_ = true;
    Layout();
    return true;
}

void CFukugouHiroidashiSheet::SetUpGrid()
{
    CSpreadSheet& g = *grid_;
    g.SetRedraw(false);
    g.SetPropD7(1);
    g.SetProp0D(1);
    g.SetMaxCols(kColumns);
    g.SetMaxRows(kRows);
    g.SetRowHeight(-1, DefaultGridRowHeight);
    g.SetSelectOptions(6);
    g.SetFrozenCols(2);
    g.SetColWidth(0, 5.0);
    g.SetGrayAreaColor(palette().color(QPalette::Dark));
    SetUpSheetColumns(g, kColumnSpecs, kColumns, false);
    // Row 0 is the heading row. Its cells are coloured one at a time, and the corner cell follows
    // with column 0 while row 0 is still current.
    g.SetCurrentRow(0);
    for (int c = 1; c <= kColumns; ++c) {
        g.SetCurrentCol(c);
        g.SetBackColor(kHeaderColour);
    }
    g.SetCurrentCol(0);
    g.SetBackColor(kHeaderColour);
    g.SetRedraw(true);
}

// ---------------------------------------------------------------------------------------------
// Display

void CFukugouHiroidashiSheet::ShowRow(int row)
{
    // Callers pass on row numbers from the table unchecked. A full sheet makes StorePick return 0,
    // which ends here without touching the grid.
    if (!CFukugouHiroiTable::InRange(row) || !gridMade_) return;
    const FukugouHiroiRec& r = table_.Row(row);
    // A rowKey of 0 marks an empty row. Its cells are still written, as empty strings, so that
    // text from a removed row does not stay on screen.
    const bool used = r.rowKey != 0;
    // Mode 'A' only blanks the cost cell; the value stays in the table. OnEditMode and
    // OnDoubleClick make the same test, so a hidden cost cannot be edited either.
    const bool hideCost = displayMode_ == 'A';
    const QString texts[kColumns] = {
        used ? Utf(SjisFieldText(r.hinmei)) : QString(),
        used ? Utf(SjisFieldText(r.kikaku)) : QString(),
        used ? QString::fromStdString(CurrencyText(r.suuryou)) : QString(),
        used ? Utf(SjisFieldText(r.tani)) : QString(),
        used ? QString::fromStdString(CurrencyText(r.tanka)) : QString(),
        used && !hideCost ? QString::fromStdString(CurrencyText(r.genka)) : QString(),
    };
    // Column -1 stands for the whole row, which gives all its cells the ink colour in one call.
    grid_->SetCurrentCol(-1);
    grid_->SetCurrentRow(row);
    grid_->SetForeColor(used && r.cad ? kCadInk : QColor(Qt::black));
    for (int c = 1; c <= kColumns; ++c) grid_->SetCellValue(c, row, texts[c - 1]);
}

// ---------------------------------------------------------------------------------------------
// Layout

void CFukugouHiroidashiSheet::Layout()
{
    const int w = width();
    const int gridBottom = LayoutGridStripLists(kStripHeight, lists_[0], lists_[1], lists_[2]);
    // Widths in the grid's characters by weight: (width − scroll bar − 40) × weight ÷ (970 − scroll bar).
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The test keeps widths above zero in a very narrow window. At a width of 1010 the factor is 1
    // and each column gets its plain weight. With a scroll bar of 20 and a width of 535 it is 475
    // / 950, so a weight of 33 becomes 16.5.
    if (gridMade_ && w - bar - 40 > 0)
        for (int c = 1; c <= kColumns; ++c)
            grid_->SetColWidth(c, (w - bar - 40) * kColumnSpecs[c - 1].width / (970.0 - bar));
    const QFontMetrics fm(font());
    // Centres the controls in the strip under the grid: (34 - 26) / 2 puts them 4 pixels below the
    // grid's bottom.
    const int y = gridBottom + (kStripHeight - kControlHeight) / 2;
    // Leaves room for the caption that paintEvent draws left of the combo, with 8 pixels on either
    // side. The text measured here must stay the same as the one drawn there.
    int x = 8 + fm.horizontalAdvance(QStringLiteral("区分")) + 8;
    kubunCombo_->setGeometry(x, y, 120, kControlHeight);
    x += 120 + 10;
    search_->setGeometry(x, y, 78, kControlHeight);
}

void CFukugouHiroidashiSheet::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    PaintFrames(p, {grid_, lists_[0], lists_[1], lists_[2]});
    DrawCaption(p, kubunCombo_, QStringLiteral("区分"), 8);
}

// ---------------------------------------------------------------------------------------------
// Showing, loading, saving

void CFukugouHiroidashiSheet::ShowSheet(bool show)
{
    // A row move in progress ends whether the sheet is being shown or hidden.
    EndMove();
    if (show) {
        // The major list is read at the first showing only; after that OnKubunChanged reloads it
        // when the class changes.
        if (!listsFilled_) {
            lists_[0]->Load(0, kubun_);
            listsFilled_ = true;
        }
        // findData gives -1 for a code that is not in the combo, and the first entry is then
        // selected.
        kubunCombo_->setCurrentIndex(std::max(0, kubunCombo_->findData(kubun_)));
        setVisible(true);
        grid_->show();
        for (auto* list : lists_) list->show();
        ApplyEnterActionToGrid(*grid_);
    } else {
        // Closes a cell still being edited before the sheet disappears, so that the typed text is
        // not left pending.
        if (gridMade_) CommitCellEdit(*grid_);
        setVisible(false);
    }
    table_.ClearUndo();
}

// The table is read in every case, but the grid is filled only when fillGrid is 1; otherwise it
// keeps its former text until the rows are shown again. Redrawing is off during the fill, so the
// rows appear together.
void CFukugouHiroidashiSheet::Load(std::int32_t key, int fillGrid)
{
    WaitCursor wait;
    const bool fill = fillGrid == 1 && gridMade_;
    if (fill) {
        grid_->SetRedraw(false);
        grid_->SetTopRow(1);
    }
    table_.Load(key);
    if (fill) {
        ShowAllRows();
        grid_->SetRedraw(true);
    }
}

// Only stores the mode. The cost column follows when the rows are next drawn by ShowRow.
void CFukugouHiroidashiSheet::SetDisplayMode(int mode)
{
    displayMode_ = static_cast<unsigned char>(mode);
}

bool CFukugouHiroidashiSheet::CheckOpen()
{
    // The table lives as long as the sheet.
    return true;
}

void CFukugouHiroidashiSheet::ApplyEnterAction()
{
    if (gridMade_) ApplyEnterActionToGrid(*grid_);
}

// The table finds the row that belongs to the result row and returns its number, so just that one
// is redrawn.
void CFukugouHiroidashiSheet::SyncRowFromResult(const SekisanKekkaRec& result)
{
    ShowRow(table_.SyncRowFromResult(result));
}

void CFukugouHiroidashiSheet::ApplyKouchin(const KouchinRec* table, int count)
{
    table_.ApplyKouchin(table, count);
}

// ---------------------------------------------------------------------------------------------
// Lists, picks and the detail dialog

void CFukugouHiroidashiSheet::OnKubunChanged(int index)
{
    const int code = kubunCombo_->itemData(index).toInt();
    // Choosing the same class again keeps the lists and their selections as they are.
    if (code == kubun_) return;
    kubun_ = code;
    // Only the major list can be filled from the class alone. The other two depend on a click in
    // the list before them and start empty.
    lists_[0]->Load(0, kubun_);
    lists_[1]->Clear();
    lists_[2]->Clear();
    table_.ClearUndo();
}

// A key of 0 or a composite that cannot be read adds no row, though the undo data has been dropped
// by then.
void CFukugouHiroidashiSheet::OnCompositeClicked(std::int64_t key)
{
    table_.ClearUndo();
    FukugouShousaiRec composite{};
    if (key == 0 || !ReadFukugouZairyou(key, &composite)) return;
    // The selected indexes of the three lists are combined into one position, which is stored with
    // the row.
    const std::int32_t position = FukugouBrowsePosition(
        lists_[0]->GetSelectedIndex(), lists_[1]->GetSelectedIndex(), lists_[2]->GetSelectedIndex());
    // A full sheet ignores the click.
    ShowRow(table_.StorePick(composite, position));
}

// Unlike a click in the third list, a pick from the search dialog reports a full sheet. The
// position comes with the pick, because the browse lists need not show the material found.
void CFukugouHiroidashiSheet::OnSearchPick(const FukugouPick& pick)
{
    const int row = table_.StorePick(pick.material, pick.position);
    if (row == 0) {
        ShowMessage("データが満杯です！", kCaption);
        return;
    }
    ShowRow(row);
}

void CFukugouHiroidashiSheet::Search()
{
    CZairyouKensakuDlg dlg(this);
    dlg.SetComposite(true);
    // Picks arrive as signals while the modal dialog is running, so the connection has to be made
    // before DoModal.
    connect(&dlg, &CZairyouKensakuDlg::fukugouPicked, this, [this](const FukugouPick& p) { OnSearchPick(p); });
    dlg.DoModal();
    grid_->SetRedraw(true);
}

void CFukugouHiroidashiSheet::OpenDetail(int row)
{
    // Rows typed in by hand (direct not 0) have no composite behind them and open no detail.
    if (!table_.IsUsed(row) || table_.Row(row).direct != 0) return;
    CFukugouShousaiDlg dlg(this);
    // The dialog works on a copy, so cancelling leaves the table's row untouched.
    dlg.row = table_.Row(row);
    if (dlg.DoModal() != QDialog::Accepted) return;
    const std::int64_t key = table_.Row(row).rowKey;
    if (table_.ReplaceRow(row, dlg.row))
        QTimer::singleShot(100, this, [this, key] {
            // Timer 10037: every row again once the dialog has gone.
            if (table_.FindRowByKey(key)) ShowAllRows();
        });
}

// Registers the active row under the major and middle classes selected in the lists. The checks
// run from the sheet to the lists to the row, and the first two list problems are reported while
// an empty row is passed over silently.
void CFukugouHiroidashiSheet::Register()
{
    table_.ClearUndo();
    const int row = ActiveRow(kRows);
    if (!row || row >= kRows || !ActiveInView(kRows)) return;
    const int major = lists_[0]->GetSelectedIndex();
    const int middle = lists_[1]->GetSelectedIndex();
    const std::int64_t middleKey = lists_[1]->GetSelectedKey();
    if (major < 0 || middle < 0 || middleKey == 0) {
        ShowMessage("複合材料を登録する複合大分類と中分類を選択してください。", "材料登録");
        return;
    }
    if (!table_.IsUsed(row)) return;
    const int next = lists_[2]->NextRowNumber();
    // A next number of 0 means the list has no free row. That stops only a hand-typed row; one
    // taken from the master still goes on to the dialog.
    if (table_.Row(row).direct != 0 && next == 0) {
        ShowMessage("複合材料を登録する空白行がありません。", "材料登録");
        return;
    }
    // Shared ownership keeps the copy alive for the timer call below, which runs after this
    // function has returned.
    auto copy = std::make_shared<FukugouHiroiRec>(table_.Row(row));
    CFukugouTourokuDlg dlg(this);
    // The dialog receives the record as raw bytes and writes into the copy, so both sides must
    // agree on the layout of FukugouHiroiRec.
    dlg.hiroiRow = reinterpret_cast<unsigned char*>(copy.get());
    dlg.middleKey = middleKey;
    dlg.nextRow = next;
    dlg.majorIndex = major;
    dlg.middleIndex = middle;
    // paneRect is optional. Without it, or with an invalid rectangle, the dialog's requested
    // position and size are left at their defaults.
    if (paneRect) {
        const QRect r = paneRect();
        if (r.isValid()) {
            dlg.requestedLeft = r.left();
            dlg.requestedTop = r.top();
            dlg.requestedWidth = r.width();
            dlg.requestedHeight = r.height();
        }
    }
    if (dlg.DoModal() != QDialog::Accepted) return;
    // Read again so that the list shows the composite just registered.
    lists_[2]->Load(middleKey, kubun_);
    const std::int64_t key = copy->rowKey;
    // The registered row replaces the sheet's once the dialog has gone.
    QTimer::singleShot(30, this, [this, key, copy] {
        const int at = table_.FindRowByKey(key);
        if (at && table_.ReplaceRow(at, *copy)) ShowRow(at);
    });
}

// ---------------------------------------------------------------------------------------------
// Cell editing and the calculator

void CFukugouHiroidashiSheet::OnEditMode(int col, int row, int mode, bool changed)
{
    if (!CFukugouHiroiTable::InRange(row)) return;
    // On an empty row only the name can be typed. On a used row the first four columns are open,
    // while unit price and cost open only on a hand-typed row, the cost not in mode 'A'. A row
    // taken from the master therefore refuses both price cells.
    bool editable = false;
    if (!table_.IsUsed(row)) editable = col == kColHinmei;
    else if (col >= kColHinmei && col <= kColTani) editable = true;
    else if (col == kColTanka) editable = table_.Row(row).direct != 0;
    else if (col == kColGenka) editable = table_.Row(row).direct != 0 && displayMode_ != 'A';
    if (!EditEnded(mode, editable)) return;
    if (changed) {
        const QString text = grid_->GetCellValue(col, row);
        if (table_.IsUsed(row)) {
            const std::optional<std::string> cp932 = QStringToSjis(text);
            const std::optional<std::int64_t> value = ParseCurrencyText(text.toStdString());
            switch (col) {
            case kColHinmei: if (cp932) table_.SetHinmei(row, *cp932); break;
            case kColKikaku: if (cp932) table_.SetKikaku(row, *cp932); break;
            case kColTani: if (cp932) table_.SetTani(row, *cp932); break;
            // A number that does not parse keeps the value.
            case kColSuuryou: if (value) table_.SetSuuryou(row, *value); break;
            case kColTanka: if (value) table_.SetTanka(row, *value); break;
            case kColGenka: if (value) table_.SetGenka(row, *value); break;
            default: break;
            }
            // Runs even when the text could not be converted and nothing was stored, so the cell
            // goes back to the value in the table.
            ShowRow(row);
        } else if (col == kColHinmei) {
            // A name typed on an empty row creates a hand-typed row; an empty or unconvertible
            // name leaves it empty.
            const std::optional<std::string> name = QStringToSjis(text);
            if (name && !name->empty() && table_.MakeDirectRow(row, *name)) ShowRow(row);
        }
    }
    // Sent at the end of each permitted edit, whether or not the text changed.
    SendEditState(1);
    table_.ClearUndo();
}

void CFukugouHiroidashiSheet::OnDoubleClick(int col, int row)
{
    if (!table_.IsUsed(row)) return;
    table_.ClearUndo();
    // Column 0 is the row heading, and a double click on it opens the detail dialog.
    if (col == 0) {
        OpenDetail(row);
        return;
    }
    const FukugouHiroiRec& r = table_.Row(row);
    const bool direct = r.direct != 0;
    // The prices of a row taken from the master are not typed in, so the edit the double click may
    // have started is closed.
    if ((col == kColTanka || col == kColGenka) && !direct) {
        grid_->SetEditMode(false);
        return;
    }
    // The calculator serves the quantity of any used row and the two prices of a hand-typed one,
    // with the cost again left out in mode 'A'.
    const bool calc = col == kColSuuryou || (direct && col == kColTanka) ||
                      (direct && col == kColGenka && displayMode_ != 'A');
    if (!calc || !GlobalOptionSettei().IsDentakuInput() || !grid_->IsCellVisible(col, row)) return;
    grid_->SetEditMode(false);
    const std::optional<std::int64_t> value = AskCalculatorValue(col, row);
    if (!value) return;
    // Taken before the timer starts, because by the time it fires the row may have moved to
    // another number or gone.
    const std::int64_t key = r.rowKey;
    // Written once the calculator's own messages are done (timer 10015).
    QTimer::singleShot(30, this, [this, col, key, v = *value] {
        const int at = table_.FindRowByKey(key);
        if (!at) return;
        if (col == kColSuuryou) table_.SetSuuryou(at, v);
        else if (col == kColTanka) table_.SetTanka(at, v);
        else table_.SetGenka(at, v);
        ShowRow(at);
        setFocus();
    });
}

// ---------------------------------------------------------------------------------------------
// Commands

bool CFukugouHiroidashiSheet::OtherCommandEnabled(int id) const
{
    switch (id) {
    case KoumokuCmd::kSort: case CommandIds::kCmdRepaint: case KoumokuCmd::kCad: return true;
    // Uses the same row limits as Register. Whether the classes are selected and the row is filled
    // is checked there, with messages for the classes.
    case KoumokuCmd::kZairyouTouroku: return ActiveInView(kRows) && ActiveRow(kRows) < kRows;
    default: return false;
    }
}

bool CFukugouHiroidashiSheet::RunOtherCommand(int id)
{
    // False means the command was not carried out here. Sort, repaint and CAD give false too,
    // although OtherCommandEnabled enables them.
    if (id != KoumokuCmd::kZairyouTouroku) return false;
    Register();
    return true;
}

// Name and spec on two lines, converted to UTF-8.
std::string CFukugouHiroidashiSheet::CopyCaption(int row) const
{
    const FukugouHiroiRec& r = table_.Row(row);
    return Cp932ToUtf8(SjisFieldText(r.hinmei)) + "\n" + Cp932ToUtf8(SjisFieldText(r.kikaku));
}

// ---------------------------------------------------------------------------------------------
// CAD take-off (6406)

bool CFukugouHiroidashiSheet::ReadCadMasters(const std::vector<CadShuukeiRec>& items,
                                             std::vector<CadMaterialName>& names)
{
    try {
        // Both arrays run parallel to items. An entry left zeroed tells PlaceCadItems that no
        // master record was found for that item.
        cadRows_.assign(items.size(), FukugouHiroiRec{});
        names.assign(items.size(), CadMaterialName{});
    } catch (const std::bad_alloc&) {
        ShowMessage("集計した複合材料をいれるメモリ領域が確保できません。", "CAD集計");
        return false;
    }
    bool any = false;
    // The master is not opened when none of the items refers to a composite.
    for (const CadShuukeiRec& item : items) any = any || item.fukugouKey != 0;
    if (!any) return true;
    // The composite master in one opening; a composite no longer there leaves a direct-entry row.
    CFukugouDb db;
    // A master that cannot be opened does not stop the take-off: the entries stay zeroed and the
    // items become hand-typed rows.
    if (!db.Open(1)) return true;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].fukugouKey == 0) continue;
        auto composite = std::make_unique<FukugouShousaiRec>();
        if (!db.ReadDetail(*composite, items[i].fukugouKey)) continue;
        FukugouHiroiRec& r = cadRows_[i];
        // The assignment overwrites the whole record, so the quantity has to be set after it.
        r = FukugouRowFromMaster(*composite, items[i].tablePosition);
        r.suuryou = items[i].quantity;
        names[i] = {SjisFieldText(composite->name), SjisFieldText(composite->spec)};
    }
    db.Close();
    return true;
}

// Relies on cadRows_ from ReadCadMasters for the same items in the same order. FillEmptyRows calls
// the lambda with an item's index and the empty row it goes to, and its result is returned.
int CFukugouHiroidashiSheet::PlaceCadItems(const std::vector<CadShuukeiRec>& items)
{
    return table_.FillEmptyRows(static_cast<int>(items.size()), [&](int i, int row) {
        const CadShuukeiRec& item = items[static_cast<std::size_t>(i)];
        FukugouHiroiRec& r = table_.MutableRow(row);
        // A non-zero composite key shows that the master record was read. Otherwise the row is
        // built from the item's own name, spec, unit and quantity and marked as hand-typed.
        if (static_cast<std::size_t>(i) < cadRows_.size() && cadRows_[static_cast<std::size_t>(i)].fukugouKey != 0) {
            r = cadRows_[static_cast<std::size_t>(i)];
        } else {
            r = FukugouHiroiRec{};
            r.direct = 1;
            CopySjisField(r.hinmei, SjisFieldText(item.name));
            CopySjisField(r.kikaku, SjisFieldText(item.spec));
            CopySjisField(r.tani, SjisFieldText(item.unit));
            r.suuryou = item.quantity;
        }
        // These three fields come after the branch because both branches replace the whole record.
        // The new key makes the row count as used, and the cad flag gives it the CAD ink in
        // ShowRow, which therefore comes last.
        r.cad = 1;
        r.rowKey = CFukugouHiroiTable::NewRowKey();
        r.rowNumber = row;
        ShowRow(row);
    });
}
