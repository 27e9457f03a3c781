/*
 * Shows the summary rows of the model in a spreadsheet grid and turns cell edits, double clicks
 * and command ids into model calls. The model holds the data and the grid is only its picture:
 * after a change the cells are written again from the model, either at once or through a one-shot
 * timer that merges quick successions. A command id is first checked for being known and enabled,
 * then goes to the row commands or to a dialog whose accepted values are passed to the model.
 * Totals, tax mode, edit state and item openings are reported to the owner through the sink. When
 * the grid cannot be created its pointer stays null, and commands and full redisplays do nothing.
 */
#include "estimate/soukatu/ui/SoukatuSekisanSheet.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QTableView>
#include <QTimer>

#include "common/CurrencyText.h"
#include "common/KoujiJouhou.h"
#include "common/LayoutGlobals.h"
#include "common/MessageService.h"
#include "common/OptionSettei.h"
#include "common/ui/DentakuDlg.h"
#include "common/ui/GridInput.h"
#include "common/ui/MaeukekinDlg.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/NebikiDlg.h"
#include "common/ui/RowCommands.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/WaitCursor.h"
#include "common/ui/WindowFrame.h"
#include "common/ui/KeyForward.h"
#include "estimate/face/EstimateIds.h"
#include "estimate/face/ui/KoujiKurikaeshiDlg.h"
#include "platform/ui/Help.h"
#include "platform/Cp932.h"
#include "platform/ui/Ime.h"
#include "settings/KoujihiKeiFile.h"
#include "settings/ui/BikouDialogs.h"
#include "settings/ui/KoujihiKeiDlg.h"
#include "settings/ui/ZeiDlg.h"

namespace {

constexpr int kCols = 9;

// Item rows and empty rows both fall to the default black, so ShowRows can use the colour of the
// empty kind to wipe old colours.
QColor KindColor(int kind)
{
    switch (kind) {
    case kSoukatuMidashi: return QColor(128, 128, 128);
    case kSoukatuKeihi: return QColor(0, 0, 128);
    case kSoukatuChuushaku: return QColor(80, 128, 80);
    case kSoukatuGoukei: return QColor(0, 128, 0);
    case kSoukatuNebiki:
    case kSoukatuMaeuke: return QColor(192, 0, 0);
    case kSoukatuRitsu: return QColor(128, 64, 0);
    default: return QColor(0, 0, 0);
    }
}

QString Money(std::int64_t v)
{
    return QString::fromStdString(CurrencyText(v));
}

// Fits the text to the byte limit before converting, so the limit counts CP932 bytes and not
// characters. A text that cannot be converted becomes an empty string.
std::string Sjis(const QString& text, int bytes)
{
    return QStringToSjis(FitSjisBytes(text, bytes)).value_or(std::string());
}

}  // namespace

// The summary rows as the row commands see them: an insertion needs a row that holds something
// and room below it, and restore puts back the last removal at once, without the restore dialog.
class CSoukatuSekisanSheet::RowTable : public IRowTable {
public:
    explicit RowTable(SoukatuSekisan& model) : m_(model) {}
    int RowCount() const override { return kSoukatuRows; }
    // The range test comes first so that Row is not asked for a number outside 1..kSoukatuRows.
    bool Holds(int row) const override { return row >= 1 && row <= kSoukatuRows && m_.Row(row).kind != kSoukatuEmpty; }
    bool AnyStored(int first, int last) const override { return m_.HasEmptyOrNot(first, last); }
    bool CanInsertRow(int row) const override { return m_.RoomFor(row) != 0; }
    // CanInsertRow looks only at the room; the demand that the row holds something is made here,
    // so inserting on an empty row returns false and changes nothing.
    bool InsertRow(int row) override { return Holds(row) && m_.InsertBlank(row); }
    bool CanCopyRow(int) const override { return false; }
    bool CopyRow(int) override { return false; }
    bool MoveRow(int, int) override { return false; }
    void EraseRows(int first, int last) override { m_.ClearRows(first, last); }
    void DeleteRows(int first, int last) override { m_.DeleteRows(first, last); }
    bool CanRestore() const override { return m_.UndoCount() > 0; }
    int RemovedCount() const override { return m_.UndoCount(); }
    QString RemovedText(int, int) const override { return {}; }
    // The list of chosen rows is ignored because the model puts its last removal back as a whole.
    // The result is kept for the changed hook, which skips the redisplay when nothing came back.
    void Restore(std::vector<int>) override { restored = m_.Restore(); }

    // Whether the last restore put anything back: ending an open edit first forgets the rows.
    bool restored = false;

private:
    SoukatuSekisan& m_;
};

// The row table refers to model_ and the row commands refer to the row table. The members are
// declared in that order, so they are destroyed in reverse and no reference outlives its target.
// The header is shared with the model and is not owned here.
CSoukatuSekisanSheet::CSoukatuSekisanSheet(QWidget* parent, KoujiJouhouRec* header, NotifySink sink)
    : QWidget(parent), header_(header), sink_(std::move(sink))
{
    setObjectName(QString::number(kId));
    setFocusPolicy(Qt::StrongFocus);
    model_.SetJobHeader(header_);
    rowTable_ = std::make_unique<RowTable>(model_);
    CRowCommands::Hooks hooks;
    // Uses the grid without a test: HandleCommand returns before any row command when there is no
    // grid.
    hooks.abortEdit = [this] { AbortGridInput(*grid_); };
    hooks.changed = [this](CRowCommands::Change c, int, int) {
        if (c != CRowCommands::Change::Restored || rowTable_->restored) ShowRows(false);
    };
    hooks.deleteCaption = "削除の確認";
    hooks.eraseCaption = "消去の確認";
    hooks.restoreAll = true;
    // The row and the block as the summary's other commands read them.
    hooks.activeRow = [this] { return ActiveRowInView(); };
    hooks.selectedRows = [this](int& a, int& b) { return SelectedRows(a, b); };
    hooks.abortBeforeQuestion = true;
    rows_ = std::make_unique<CRowCommands>(*rowTable_, std::move(hooks));
    // The model calls this with new totals; the four amounts go to the owner in one notification.
    // An empty sink is allowed and drops it.
    model_.onTotals = [this](const GoukeiKingakuRec& g) {
        SekisanNotify n = MakeNotify(kId, EstimateIds::kNotifyJobTotals);
        for (int k = 0; k < 4; ++k) n.amounts[k] = g.amount[k];
        if (sink_) sink_(n);
    };
    model_.onZeiMode = [this](int mode) { Notify(EstimateIds::kNotifyZeiMode, mode); };

    grid_ = new CSpreadSheet(this);
    // On failure the constructor ends here with grid_ and redisplay_ both null, which is why the
    // display methods test them before use.
    if (!grid_->Create(QString(), QRect(), this, kGridId)) {
        ShowMessage("総括積算スプレッドシートが作成できません。");
        delete grid_;
        grid_ = nullptr;
        return;
    }
    rows_->SetGrid(grid_);
    connect(grid_, &CSpreadSheet::editModeChanged, this, &CSoukatuSekisanSheet::OnEditMode);
    connect(grid_, &CSpreadSheet::doubleClicked, this, &CSoukatuSekisanSheet::OnDoubleClick);
    redisplay_ = new QTimer(this);
    // Starting a running timer begins its 50 ms again, so several changes in a row end in one
    // redisplay. It runs from the event loop, after the handler that asked for it has returned.
    redisplay_->setSingleShot(true);
    redisplay_->setInterval(50);
    connect(redisplay_, &QTimer::timeout, this, [this] {
        ShowRows(false);
        if (grid_) grid_->update();
    });
    SetUpGrid();
}

// Defined here and not in the header because the unique_ptr members need the complete RowTable and
// CRowCommands types to delete them.
CSoukatuSekisanSheet::~CSoukatuSekisanSheet() = default;

void CSoukatuSekisanSheet::SetUpGrid()
{
    CSpreadSheet& g = *grid_;
    g.SetMaxCols(kCols);
    g.SetMaxRows(kSoukatuRows);
    g.SetRowHeight(-1, DefaultGridRowHeight);
    g.SetSelectOptions(6);
    g.SetFrozenCols(1);
    g.SetGrayAreaColor(palette().color(QPalette::Dark));
    g.SetColWidth(0, 5.0);
    // One entry per column, in display order; column c of the grid takes entry c - 1, since column
    // 0 is the row header.
    struct Col {
        const char* title;
        int type;
        int align;
    } cols[kCols] = {
        {"名     称", CSpreadSheet::TypeText, 0}, {"数量", CSpreadSheet::TypeInteger, 1},
        {"単位", CSpreadSheet::TypeText, 1},      {"売 金 額", CSpreadSheet::TypeNumber, 1},
        {"原 金 額", CSpreadSheet::TypeNumber, 1}, {"利益金額", CSpreadSheet::TypeNumber, 1},
        {"利益率(％)", CSpreadSheet::TypeNumber, 1}, {"工  数", CSpreadSheet::TypeNumber, 1},
        {"備    考", CSpreadSheet::TypeText, 0},
    };
    for (int c = 1; c <= kCols; ++c) {
        const Col& col = cols[c - 1];
        // With the row at -1 the type, alignment and limits that follow go to column c as a whole,
        // not to a single cell.
        g.SetCurrentRow(-1);
        g.SetCurrentCol(c);
        g.SetCellType(col.type);
        g.SetHAlign(col.align);
        // The limits 47 and 20 for name and remark are the same numbers OnEditMode uses as byte
        // limits when it stores the texts, so both places must change together.
        if (c == 1) g.SetMaxTextLength(47);
        if (c == 3) g.SetMaxTextLength(8);
        if (c == 9) g.SetMaxTextLength(20);
        if (c == 2) {
            // A count is at least 1 when typed; a stored count of 0 is shown as a blank cell by
            // ShowRow.
            g.SetIntegerMin(1);
            g.SetIntegerMax(9999);
        }
        // The three money columns take negative values as well, unlike the columns for rate and
        // kousuu, which start at 0.
        if (c >= 4 && c <= 6) {
            g.SetDecimalPlaces(0);
            g.SetNumberMin(-999999999999.9);
            g.SetNumberMax(999999999999.9);
            g.SetThousandsSeparator(true);
        }
        if (c == 7) {
            g.SetDecimalPlaces(1);
            g.SetNumberMin(0);
            g.SetNumberMax(99999999.9);
        }
        if (c == 8) {
            g.SetDecimalPlaces(3);
            g.SetNumberMin(0);
            g.SetNumberMax(999999.999);
        }
        g.SetCellValue(c, 0, QString::fromUtf8(col.title));
    }
    g.SetCurrentRow(0);
    g.SetCurrentCol(0);
    ApplyWidths();
}

// Chooses between two sets of column widths by the grid's pixel width: 1260 is still narrow, 1261
// is wide. The wide set adds 4 units in all: 1 to the name, 0.5 to each of the two amounts and 2
// to the profit. wide_ remembers the set in use for resizeEvent.
void CSoukatuSekisanSheet::ApplyWidths()
{
    if (!grid_) return;
    wide_ = grid_->width() > 1260;
    const double narrow[kCols] = {45, 5.5, 5.5, 17, 17, 17, 11, 11, 17};
    const double wide[kCols] = {46, 5.5, 5.5, 17.5, 17.5, 19, 11, 11, 17};
    for (int c = 1; c <= kCols; ++c) grid_->SetColWidth(c, wide_ ? wide[c - 1] : narrow[c - 1]);
}

void CSoukatuSekisanSheet::resizeEvent(QResizeEvent*)
{
    if (!grid_) return;
    // The two pixels left free on each side keep the sunken edge drawn by paintEvent visible
    // around the grid.
    grid_->setGeometry(rect().adjusted(2, 2, -2, -2));
    // Widths are set again only when the limit is crossed: growing from 1200 to 1250 changes
    // nothing, growing to 1300 does.
    if ((grid_->width() > 1260) != wide_) ApplyWidths();
}

void CSoukatuSekisanSheet::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    DrawSunkenEdge(p, this, rect());
}

void CSoukatuSekisanSheet::keyPressEvent(QKeyEvent* e)
{
    // A key that reaches this widget is offered to the grid's view first; only one that is not
    // taken there goes on to the default handling.
    if (!OfferKeyToChild(this, grid_ ? grid_->View() : nullptr, e)) QWidget::keyPressEvent(e);
}

void CSoukatuSekisanSheet::Notify(int code, int value, std::int64_t key)
{
    if (!sink_) return;
    SekisanNotify n = MakeNotify(kId, code, value);
    n.key = key;
    sink_(n);
}

void CSoukatuSekisanSheet::ChangeKeisanFlag(int flag)
{
    // An unchanged flag returns early and spares the full redisplay.
    if (flag == model_.GetKeisanFlag()) return;
    model_.SetKeisanFlag(flag);
    ShowRows(false);
}

void CSoukatuSekisanSheet::ApplyCursorMovement()
{
    if (grid_) ApplyEnterActionToGrid(*grid_);
}

void CSoukatuSekisanSheet::CommitCellEdit()
{
    // The leading colons select the free function; without them this method would hide it and the
    // call would not compile.
    if (grid_) ::CommitCellEdit(*grid_);
}

void CSoukatuSekisanSheet::Show(bool on)
{
    if (on) {
        show();
        ApplyCursorMovement();
    } else {
        // The open edit is committed while the sheet is still shown, so that the typed text is not
        // left behind in a hidden editor.
        CommitCellEdit();
        hide();
    }
    // Showing and hiding both forget the last removal, so it cannot be restored after a change of
    // sheet.
    model_.ResetUndo();
}

bool CSoukatuSekisanSheet::Load()
{
    WaitCursor wait;
    const bool ok = model_.Load();
    // The rows are shown whether or not loading succeeded, so the grid matches what the model
    // holds now; the caller learns the outcome from the return value.
    ShowRows(true);
    return ok;
}

bool CSoukatuSekisanSheet::Save()
{
    // Must come before the model is saved: text still in the cell editor reaches the model only
    // through the end of the edit.
    CommitCellEdit();
    return model_.Save();
}

void CSoukatuSekisanSheet::BuildRows()
{
    WaitCursor wait;
    model_.BuildRows();
    ShowRows(true);
}

void CSoukatuSekisanSheet::Recompute()
{
    model_.UpdateFromKoumoku();
    ShowRows(true);
}

void CSoukatuSekisanSheet::UpdateKoumokuPair1(std::int32_t key, std::int64_t m, std::int64_t j, std::int64_t kousuu)
{
    model_.UpdateKoumokuPair1(key, m, j, kousuu);
    // Keeps the scroll position, unlike Recompute and BuildRows, which return to row 1.
    ShowRows(false);
}

void CSoukatuSekisanSheet::UpdateKoumokuPair2(std::int32_t key, std::int64_t m, std::int64_t j)
{
    model_.UpdateKoumokuPair2(key, m, j);
    ShowRows(false);
}

// ----- display -----

void CSoukatuSekisanSheet::ShowRow(int r)
{
    // Writes one row from the model into the grid. It does not test grid_, so it may be called
    // only when the grid exists; the callers here are ShowRows, which tests it, and handlers
    // started by the grid itself.
    CSpreadSheet& g = *grid_;
    const SoukatuGyouRec& row = model_.Row(r);
    // The row's colour in one block: one format change for the line, not one per cell.
    const bool blockMode = g.GetBlockMode();
    g.SetCurrentRow(r);
    g.SetCurrentCol(1);
    g.SetBlockEndRow(r);
    g.SetBlockEndCol(kCols);
    g.SetBlockMode(true);
    g.SetForeColor(KindColor(row.kind));
    // The former block mode has to come back before the alignment below is set, which is meant for
    // the name cell alone.
    g.SetBlockMode(blockMode);
    g.SetCurrentCol(kCols);
    // ShowRows skips empty rows after its block clear, so this branch serves direct calls, where
    // the old texts are still in the cells.
    if (row.kind == kSoukatuEmpty) {
        for (int c = 1; c <= kCols; ++c) g.SetCellValue(c, r, QString());
        return;
    }
    // The model decides which columns a row shows; a column whose flag is off is written as blank
    // text and not as 0.
    const SoukatuRowView v = model_.ViewOf(r);
    g.SetCurrentCol(1);
    // Set on each write, because the row may have held another kind before and ShowRows resets
    // only texts and colours.
    g.SetHAlign(row.kind == kSoukatuGoukei ? 2 : 0);
    g.SetCellValue(1, r, SjisToQString(SjisFieldText(row.name)));
    g.SetCellValue(2, r, v.count != 0 ? QString::number(v.count) : QString());
    g.SetCellValue(3, r, SjisToQString(v.unit));
    g.SetCellValue(4, r, v.showUri ? Money(v.uri) : QString());
    g.SetCellValue(5, r, v.showGen ? Money(v.gen) : QString());
    g.SetCellValue(6, r, v.showProfit ? Money(v.profit) : QString());
    // The rate depends on the same flag as the profit, so the two appear and vanish together.
    g.SetCellValue(7, r, v.showProfit ? Money(v.rate) : QString());
    g.SetCellValue(8, r, v.showKousuu ? Money(v.kousuu) : QString());
    g.SetCellValue(9, r, SjisToQString(SjisFieldText(row.bikou)));
}

void CSoukatuSekisanSheet::ShowRows(bool toTop)
{
    if (!grid_) return;
    // This redisplay covers whatever a pending deferred one would have shown, so the timer is
    // stopped.
    redisplay_->stop();
    // A full redisplay clears columns 1..9 and their colours in one go and writes only the
    // rows in use: most of the 1,040 are empty.
    CSpreadSheet& g = *grid_;
    // Painting is switched off before the block is cleared, so the grid is not seen empty between
    // clearing and refilling.
    g.SetRedraw(false);
    const bool blockMode = g.GetBlockMode();
    g.SetCurrentCol(1);
    g.SetCurrentRow(1);
    g.SetBlockEndCol(kCols);
    g.SetBlockEndRow(kSoukatuRows);
    g.SetBlockMode(true);
    g.SetForeColor(KindColor(kSoukatuEmpty));
    g.RunAction(CSpreadSheet::ActionClearText);
    // ShowRow hands back the block mode it finds, so the mode must be restored before the rows are
    // written, or their single-cell settings would run in block mode.
    g.SetBlockMode(blockMode);
    RedrawGridLines(g, kSoukatuRows, [this](int r) {
        if (model_.Row(r).kind != kSoukatuEmpty) ShowRow(r);
    }, toTop);
}

void CSoukatuSekisanSheet::DeferRedisplay()
{
    if (redisplay_) redisplay_->start();
}

bool CSoukatuSekisanSheet::RedisplayPending() const
{
    return redisplay_ && redisplay_->isActive();
}

void CSoukatuSekisanSheet::Rebuilt()
{
    DeferRedisplay();
}

// ----- commands -----

int CSoukatuSekisanSheet::ActiveRowInView() const
{
    // Returns 0 for no usable row: no grid, the cursor on a header, or the active cell scrolled
    // out of sight. Commands that need a row are thereby refused for a row the user cannot see.
    if (!grid_) return 0;
    const int col = grid_->GetActiveCol(), row = grid_->GetActiveRow();
    if (row < 1 || row > kSoukatuRows || col < 1) return 0;
    return grid_->IsCellVisible(col, row) ? row : 0;
}

bool CSoukatuSekisanSheet::SelectedRows(int& a, int& b) const
{
    // Only a selection of whole rows counts, which the grid reports with column -1; a block of
    // single cells returns false and leaves a and b untouched.
    if (!grid_ || !grid_->IsBlockSelected() || grid_->GetSelBlockCol() != -1) return false;
    // The range is cut to the sheet: a selection from -1 to 5 gives 1 to 5. If nothing remains
    // after cutting, the result is false.
    a = std::max(1, grid_->GetSelBlockRow());
    b = std::min(kSoukatuRows, grid_->GetSelBlockEndRow());
    return a <= b;
}

// The return value says whether the id belongs to this sheet, and enabled whether it can run now.
// For an unknown id enabled is not written.
bool CSoukatuSekisanSheet::CommandState(int id, bool& enabled) const
{
    const int row = ActiveRowInView();
    switch (id) {
    case kInsert:
    case kMenuInsert: enabled = rows_->CanInsert(); return true;
    case kShoukei:
    case kMenuShoukei:
    case kChuukei:
    // These commands put in a new row, so they need a visible active row and room for it.
    case kMenuNebiki: enabled = row != 0 && model_.RoomFor(row) != 0; return true;
    case kChuushaku:
        // A comment goes into the name column, so the cursor must stand in column 1, and the
        // option for choosing comments from a list must be on.
        enabled = row != 0 && grid_->GetActiveCol() == 1 && model_.RoomFor(row) != 0 &&
                  GlobalOptionSettei().IsChuushakuBikouSelect();
        return true;
    // Needs no room, because on an existing discount row the command edits that row; Nebiki tests
    // the room itself when it has to insert.
    case kNebiki: enabled = row != 0; return true;
    case kDelete:
    case kMenuDelete: enabled = rows_->CanDelete(); return true;
    case kMenuErase: enabled = rows_->CanErase(); return true;
    case kRestore:
    case kMenuRestore: enabled = rows_->CanRestore(); return true;
    case kMaeuke: enabled = header_ && (header_->side == 1 || header_->side == 2); return true;
    case kZei:
    case kMenuZei: enabled = header_ != nullptr; return true;
    case kKurikaeshi:
    case kMenuKurikaeshi:
    case kChokusetsu:
    case kSekisan:
    case kRepaint:
    case kHelpGuide:
    case kHelpSoukatu: enabled = true; return true;
    default: return false;
    }
}

// Returns true for each id that belongs to the sheet, even when it is disabled or there is no
// grid, so the caller can tell a command that did nothing from one that is not for this sheet.
bool CSoukatuSekisanSheet::HandleCommand(int id)
{
    bool enabled = false;
    if (!CommandState(id, enabled)) return false;
    if (!grid_) return true;
    if (id != kRestore && id != kMenuRestore) {
        // Only the last delete or clear can be restored, and only right away.
        if (id != kRepaint) model_.ResetUndo();
    }
    if (!enabled) return true;
    // The row commands end an open cell edit themselves (delete and erase before they ask).
    switch (id) {
    case kInsert:
    case kMenuInsert: rows_->Insert(); return true;
    case kDelete:
    case kMenuDelete: rows_->Delete(); return true;
    case kMenuErase: rows_->Erase(); return true;
    case kRestore:
    case kMenuRestore: rows_->Restore(false); return true;
    default: break;
    }
    // The commands below work on rows that may lie under the open editor, so the edit is ended
    // first. Repaint and help leave the rows alone and let it go on.
    if (id != kRepaint && id != kHelpGuide && id != kHelpSoukatu) AbortGridInput(*grid_);
    switch (id) {
    case kShoukei:
    case kMenuShoukei: InsertTotal(kGoukeiShoukei); break;
    case kChuukei: InsertTotal(kGoukeiChuukei); break;
    case kNebiki: Nebiki(false); break;
    case kMenuNebiki: Nebiki(true); break;
    case kChuushaku: Chuushaku(); break;
    case kZei:
    case kMenuZei: Zei(); break;
    case kKurikaeshi:
    case kMenuKurikaeshi: Kurikaeshi(); break;
    case kMaeuke: Maeuke(); break;
    case kChokusetsu: Chokusetsu(); break;
    case kSekisan: BuildRows(); break;
    case kRepaint:
        grid_->update();
        // The cells are painted on the view's viewport, a widget of its own, so it is asked to
        // repaint as well.
        grid_->View()->viewport()->update();
        break;
    case kHelpGuide: OpenHelp(72584); break;
    case kHelpSoukatu: OpenHelp(72585); break;
    default: break;
    }
    return true;
}

void CSoukatuSekisanSheet::InsertTotal(int subKind)
{
    const int r = ActiveRowInView();
    // Redraws only when the model accepted the row; a refusal leaves grid and model as they were.
    if (r && model_.InsertTotal(r, subKind)) ShowRows(false);
}

// Edits the discount in the active row or inserts a new one. The toolbar command edits when the
// row is already a discount, while the menu command inserts in either case. Both paths share the
// dialog, and its values reach the model only after it is accepted.
void CSoukatuSekisanSheet::Nebiki(bool fromMenu)
{
    const int r = ActiveRowInView();
    if (!r) return;
    const bool onNebiki = !fromMenu && model_.Row(r).kind == kSoukatuNebiki;
    // From the toolbar a new discount cannot go in at row 1, whereas the menu command may try
    // there if the model has room.
    if (!onNebiki && !fromMenu && r <= 1) return;
    if (!onNebiki && model_.RoomFor(r) == 0) return;
    CNebikiDlg dlg(this);
    dlg.constructionCost = 1;
    dlg.requestedPos = commandPos_;
    if (onNebiki) {
        const SoukatuGyouRec& row = model_.Row(r);
        dlg.name = SjisToQString(SjisFieldText(row.name));
        dlg.values.kind = RowInt32(row, kSoukatuNebikiType);
        dlg.values.method = RowInt32(row, kSoukatuNebikiMethod);
        dlg.values.amount = RowInt64(row, kSoukatuNebikiAmount);
        dlg.values.rate = RowInt64(row, kSoukatuNebikiRate);
        dlg.values.unit = RowInt64(row, kSoukatuNebikiUnit);
        // The type of an existing discount cannot change.
        dlg.enabledKinds = dlg.values.kind == kNebikiKoujihi ? kAllowKoujihi
                           : dlg.values.kind == kNebikiKeihi ? kAllowKeihi
                                                             : kAllowZentai;
    } else {
        // The comparisons below ask whether exactly one type is allowed; then name and type are
        // filled in beforehand. Otherwise the general name is offered and the type stays at the
        // record's default until the user picks one.
        const int allowed = model_.AllowedNebikiTypes(r);
        dlg.enabledKinds = static_cast<uint8_t>(allowed);
        dlg.values = NebikiRec{};
        if (allowed == kAllowKoujihi) {
            dlg.name = QStringLiteral("工事費値引き");
            dlg.values.kind = kNebikiKoujihi;
        } else if (allowed == kAllowKeihi) {
            dlg.name = QStringLiteral("経費値引き");
            dlg.values.kind = kNebikiKeihi;
        } else {
            dlg.name = QStringLiteral("値引き");
            if (allowed == kAllowZentai) dlg.values.kind = kNebikiZentai;
        }
    }
    if (dlg.DoModal() != QDialog::Accepted) return;
    const NebikiRec v = dlg.values;
    const std::string name = Sjis(dlg.name, 47);
    if (onNebiki) {
        // The type is not passed because it stays as it was.
        model_.UpdateNebiki(r, name, v.method, v.amount, v.rate, v.unit);
    } else {
        // Without a valid type, or with a method outside 1..3, the new discount is dropped and
        // nothing is inserted.
        if (v.kind < kNebikiKoujihi || v.kind > kNebikiZentai || v.method < 1 || v.method > 3) return;
        if (!model_.InsertNebiki(r, name, v.kind, v.method, v.amount, v.rate, v.unit)) return;
    }
    DeferRedisplay();
}

void CSoukatuSekisanSheet::Chuushaku()
{
    const int r = ActiveRowInView();
    // Room is tested before the dialog opens, so the user does not choose a comment that has no
    // place to go.
    if (!r || model_.RoomFor(r) == 0) return;
    CChuushakuDlg dlg(this);
    dlg.mode = 1;
    dlg.position = commandPos_;
    if (dlg.DoModal() != QDialog::Accepted || dlg.result.empty()) return;
    if (model_.InsertComment(r, dlg.result)) DeferRedisplay();
}

void CSoukatuSekisanSheet::Zei()
{
    if (!header_) return;
    CZeiDlg dlg(this);
    dlg.label = SjisFieldText(model_.Zei().name);
    dlg.rate = model_.Zei().rate;
    dlg.mode = header_->zeiMode;
    dlg.x = commandPos_.x();
    dlg.y = commandPos_.y();
    if (RunModal(dlg) != QDialog::Accepted) return;
    if (dlg.rate != model_.Zei().rate) model_.SetZeiRate(dlg.rate);
    if (dlg.mode != header_->zeiMode) {
        // The shared header gets the new mode before the owner is told, so an owner that reads the
        // header on the notification finds the new value.
        header_->zeiMode = dlg.mode;
        Notify(EstimateIds::kNotifyZeiMode, dlg.mode);
    }
    // Runs after each accepted dialog, even if the mode is the same, and after the rate has been
    // stored.
    model_.ApplyZeiMode(dlg.mode);
    DeferRedisplay();
}

void CSoukatuSekisanSheet::Kurikaeshi()
{
    KurikaeshiRec* k = model_.KurikaeshiSettings();
    if (!k) return;
    CKoujiKurikaeshiDlg dlg(this);
    dlg.name = SjisFieldText(k->name);
    // Shortened to what fits in 30 bytes before the dialog sees it, so the name may come back
    // shorter than it was stored.
    dlg.name = dlg.name.substr(0, SjisFitLength(dlg.name, 30));
    dlg.unit = SjisFieldText(k->unit);
    dlg.count = k->count;
    // The dialog counts its choices the other way round: on = 1 is choice 0, any other value is
    // choice 1. The same turn is made when storing.
    dlg.choice = k->on == 1 ? 0 : 1;
    dlg.x = commandPos_.x();
    dlg.y = commandPos_.y();
    if (dlg.DoModal() != QDialog::Accepted) return;
    CopySjisField(k->name, dlg.name);
    CopySjisField(k->unit, dlg.unit);
    k->count = dlg.count;
    k->on = dlg.choice == 0 ? 1 : 0;
    // Takes no arguments and works from the settings block, so the four fields must be written
    // before this call.
    model_.ApplyKurikaeshi();
    DeferRedisplay();
}

void CSoukatuSekisanSheet::Maeuke()
{
    MaeukekinRec* m = model_.MaeukekinBlock();
    // Repeats the condition of CommandState, because the block and the header are used directly
    // below.
    if (!m || !header_ || (header_->side != 1 && header_->side != 2)) return;
    CMaeukekinDlg dlg(this);
    const std::string name = SjisFieldText(m->name);
    // With no stored name the dialog keeps the name it starts with.
    if (!name.empty()) dlg.name = SjisToQString(name);
    dlg.amount = m->amount;
    dlg.requestedPos = commandPos_;
    if (dlg.DoModal() != QDialog::Accepted) return;
    model_.ApplyMaeukekin(Sjis(dlg.name, 47), dlg.amount);
    // The name is remembered only with a positive amount; accepting an amount of 0 is still
    // applied to the rows but leaves the remembered name.
    if (dlg.amount > 0) CopySjisField(m->name, Sjis(dlg.name, 47));
    DeferRedisplay();
}

void CSoukatuSekisanSheet::Chokusetsu()
{
    CKoujihiKeiDlg dlg(this);
    // The dialog's choice is the flag reversed: flag 1 is choice 0, any other flag is choice 1,
    // and line by line the same rule turns the answer back.
    dlg.checked = model_.GetChokusetsuKoujihiFlag() == 1 ? 0 : 1;
    dlg.position = commandPos_;
    if (dlg.DoModal() != QDialog::Accepted) return;
    const int flag = dlg.checked == 0 ? 1 : 0;
    CKoujihiKeiFile file;
    // Writing the settings and applying the flag are separate: if the file does not open, the
    // current summary still takes the new flag.
    if (file.Open(2)) {
        file.Write(flag);
        file.Close();
    }
    model_.ApplyChokusetsu(flag);
    DeferRedisplay();
}

// ----- grid events -----

void CSoukatuSekisanSheet::OnEditMode(int col, int row, int mode, bool changed)
{
    // Handles both ends of an edit: mode 1 is the start, anything else the end. Header rows and
    // rows outside the sheet are ignored.
    if (row < 1 || row > kSoukatuRows) return;
    if (mode == 1) {
        // The model decides which cells may be edited; for the others edit mode is switched off at
        // once and the owner is not told of a start.
        if (!model_.CanEditCell(col, row)) {
            grid_->SetEditMode(false);
            return;
        }
        // Counts, units and amounts are typed without the input method.
        if (col >= 2 && col <= 4) SetImeOpen(grid_->EditorWidget() ? grid_->EditorWidget() : grid_, 0);
        Notify(kNotifyEditState, 0);
        return;
    }
    Notify(kNotifyEditState, 1);
    // The end of an edit gives up the restore even when the text did not change.
    model_.ResetUndo();
    if (!changed) return;
    const QString text = grid_->GetCellValue(col, row);
    const SoukatuGyouRec& rec = model_.Row(row);
    if (col == 1 || col >= 5) {
        // Name and remark are stored together from their cells, whichever was edited. ShowRow then
        // writes the model's values back, which shows texts cut to their limit and replaces
        // anything typed into the calculated columns.
        model_.SetCaptionAndRemark(row, Sjis(grid_->GetCellValue(1, row), 47), Sjis(grid_->GetCellValue(9, row), 20));
        ShowRow(row);
    } else if (col == 2) {
        bool ok = false;
        const int count = text.trimmed().toInt(&ok);
        // Text that is not a number, or a row of another kind, leaves the count alone; the
        // redisplay then brings the old value back. It covers all rows because totals can depend
        // on a count.
        if (ok && (rec.kind == kSoukatuKoumoku || rec.kind == kSoukatuKurikaeshi)) model_.SetCount(row, count);
        DeferRedisplay();
    } else if (col == 4 && rec.kind == kSoukatuMaeuke) {
        // An amount that cannot be read is not stored, and the deferred redisplay replaces the
        // typed text.
        if (const auto amount = ParseCurrencyText(text.toStdString())) model_.SetMaeukeAmount(row, *amount);
        DeferRedisplay();
    }
    model_.SetDirty();
}

// The column decides the action: the row header opens the item, column 2 the calculator and column
// 9 the remark list, the latter two only when their option is on.
void CSoukatuSekisanSheet::OnDoubleClick(int col, int row)
{
    if (row < 1 || row > kSoukatuRows) return;
    const SoukatuGyouRec& rec = model_.Row(row);
    if (col == 0) {
        // Only item rows have something to open, and the last row of the sheet is left out. The
        // item's key travels in the notification, not its row number.
        if (rec.kind == kSoukatuKoumoku && row <= kSoukatuRows - 1)
            Notify(EstimateIds::kNotifyOpenItem, 0, RowInt32(rec, kSoukatuItemKey));
        return;
    }
    const COptionSettei& opt = GlobalOptionSettei();
    if (col == 2 && (rec.kind == kSoukatuKoumoku || rec.kind == kSoukatuKurikaeshi) && opt.IsDentakuInput()) {
        CDentakuDlg dlg(this);
        dlg.SetCellRect(grid_->CellScreenRect(col, row));
        dlg.SetStartText(grid_->GetCellValue(col, row));
        if (dlg.DoModal() != QDialog::Accepted) return;
        bool ok = false;
        const int count = dlg.ResultText().trimmed().toInt(&ok);
        // The same text as before, or a result that is not a whole number, ends here without
        // touching the model.
        if (!ok || dlg.ResultText() == grid_->GetCellValue(col, row)) return;
        model_.SetCount(row, count);
        DeferRedisplay();
        return;
    }
    if (col == 9 && rec.kind != kSoukatuEmpty && opt.IsChuushakuBikouSelect()) {
        CBikouSentakuDlg dlg(this);
        dlg.mode = 1;
        const QRect cell = grid_->CellScreenRect(col, row);
        dlg.position = cell.bottomLeft();
        dlg.cellWidth = cell.width();
        if (dlg.DoModal() != QDialog::Accepted) return;
        // The chosen remark is cut to the 20 bytes that typed remarks are also held to. Only this
        // row's display changes, so ShowRow is enough.
        model_.SetRemark(row, dlg.result.substr(0, SjisFitLength(dlg.result, 20)));
        ShowRow(row);
    }
}
