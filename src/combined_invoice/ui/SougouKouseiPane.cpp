/*
 * Draws the rows of the SougouKousei model in a grid and turns buttons, menu entries and double
 * clicks into changes of that model. Row edits go from HandleCommand to CRowCommands, which works
 * on the rows through the nested Table and reports back through its changed hook; Changed then
 * rewrites the grid and emits rowsChanged. This code reads no value back from the cells, so a
 * change has to reach the model first and the grid afterwards. Several actions also drop the
 * model's restore data, so that an earlier removal cannot be put back after them.
 */
#include "combined_invoice/ui/SougouKouseiPane.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <utility>

#include "combined_invoice/ui/SougouIds.h"
#include "common/CurrencyText.h"
#include "common/LayoutGlobals.h"
#include "common/ui/GridInput.h"
#include "common/ui/KeyForward.h"
#include "common/ui/PaneButton.h"
#include "common/ui/RowCommands.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/WaitCursor.h"
#include "common/ui/WindowFrame.h"
#include "platform/Cp932.h"
#include "platform/ui/Help.h"

namespace {

using namespace SougouIds;

// Layout rounds the grid's height to a multiple of this, so it has to agree with the row height
// SetUpGrid gives the grid.
constexpr int kRowPixels = 23;
constexpr int kButtonHeight = 26;
// Five shown columns plus the ten of HiddenCol, whose last entry kColLines is 15. A further hidden
// column needs this raised too.
constexpr int kCols = 15;

struct ButtonSpec {
    const char* caption;
    int id;
    bool red;
    int width;
    int gapBefore;
};

// The order matters: the constructor creates buttons_ in this order and Layout pairs the two by
// index. Widths and gaps add up to 558 pixels.
constexpr ButtonSpec kButtons[] = {
    {"工事を開く", kOpenJob, false, 122, 0}, {"請求総括に移行", kToSoukatsu, false, 122, 0},
    {"挿入", kInsert, false, 42, 8},        {"移動", kMove, false, 42, 0},
    {"削除", kDelete, true, 42, 8},         {"復活", kRestore, false, 42, 0},
    {"既存見積の取出", kToridashi, false, 122, 8},
};

// Hidden columns holding the rest of the record.
enum HiddenCol {
    kColKey = 6, kColKind, kColName2, kColSale, kColCost, kColKousuu, kColBikou, kColCode, kColFile, kColLines,
};

// Modes other than 1 and 2 give an empty cell.
const char* ZeiText(int mode)
{
    return mode == 1 ? "税あり" : mode == 2 ? "内税込" : "";
}

}  // namespace

// The invoice's rows under the grid. Each change says whether it changed anything, so that
// only a real change redraws and tells the view.
class CSougouKouseiPane::Table final : public IRowTable {
public:
    // Runs in the pane's initializer list, when model_ exists but grid_ is still null. That is why
    // the pane is kept by reference and grid_ is looked up only when a change is made.
    explicit Table(CSougouKouseiPane& pane) : pane_(pane), model_(pane.model_) {}
    int RowCount() const override { return kSougouKouseiRows; }
    // The last row stays where it is.
    bool Holds(int row) const override { return row <= kSougouKouseiRows - 1 && !model_.IsEmpty(row); }
    bool AnyStored(int first, int last) const override { return model_.AnyJob(first, last); }
    bool CanInsertRow(int) const override { return model_.CanInsert(); }
    // Leaves changed_ alone, as MoveRow does, because the changed hook treats inserts and moves as
    // changes without asking TakeChanged.
    bool InsertRow(int row) override { return model_.InsertBlank(row); }
    bool CanCopyRow(int) const override { return false; }
    bool CopyRow(int) override { return false; }
    bool MoveRow(int from, int to) override
    {
        // A target outside the grid or equal to the source is refused before the model is touched.
        if (to < 1 || to > kSougouKouseiRows || to == from) return false;
        return Redrawn([&] { return model_.MoveRow(from, to); });
    }
    void EraseRows(int first, int last) override { changed_ = model_.EraseRows(first, last); }
    void DeleteRows(int first, int last) override
    {
        changed_ = Redrawn([&] { return model_.DeleteRows(first, last); });
    }
    bool CanRestore() const override { return model_.CanRestore(); }
    int RemovedCount() const override { return 0; }  // put back all at once
    QString RemovedText(int, int) const override { return QString(); }
    void Restore(std::vector<int>) override
    {
        // The list of chosen rows is ignored, since the model puts back everything it holds in one
        // step.
        changed_ = Redrawn([&] { return model_.Restore(); });
    }
    // Whether the last erase, delete or restore changed anything.
    bool TakeChanged() { return std::exchange(changed_, false); }

private:
    // The model's change with the grid's redraw held meanwhile.
    template <class F>
    bool Redrawn(F change)
    {
        // Redrawing must be switched on again after the change whatever its result, so the result
        // is kept and returned last.
        pane_.grid_->SetRedraw(false);
        const bool done = change();
        pane_.grid_->SetRedraw(true);
        return done;
    }

    CSougouKouseiPane& pane_;
    SougouKousei& model_;
    bool changed_ = false;
};

// Defined here because the unique_ptr members need the complete Table and CRowCommands types to
// delete them.
CSougouKouseiPane::~CSougouKouseiPane() = default;

// Builds the pane in a fixed order: the model learns its invoice before Load, grid and buttons
// exist before Layout places them, and the row commands get their hooks before the first rows are
// shown. Without a header the invoice name is empty and the method is 0. The rows are shown by
// ShowRows rather than Changed, so construction emits no rowsChanged.
CSougouKouseiPane::CSougouKouseiPane(QWidget* parent, const KoujiJouhouRec* header, std::int32_t customerCode,
                                     std::string customerName)
    : QWidget(parent), header_(header), customerCode_(customerCode), customerName_(std::move(customerName)),
      table_(std::make_unique<Table>(*this)), rowCommands_(std::make_unique<CRowCommands>(*table_))
{
    setObjectName(QString::number(kKouseiPane));
    setWindowTitle(QStringLiteral("総合請求の構成"));
    setFocusPolicy(Qt::StrongFocus);
    const int method = header_ ? header_->keisanHoushiki : 0;
    model_.SetInvoice(header_ ? SjisFieldText(header_->fileName) : std::string(), method);

    grid_ = new CSpreadSheet(this);
    grid_->Create(QString(), QRect(), this, kKouseiGrid);
    connect(grid_, &CSpreadSheet::editModeChanged, this, &CSougouKouseiPane::OnEditMode);
    connect(grid_, &CSpreadSheet::clicked, this, &CSougouKouseiPane::OnClick);
    connect(grid_, &CSpreadSheet::doubleClicked, this, &CSougouKouseiPane::OnDoubleClick);
    for (const ButtonSpec& spec : kButtons) {
        auto* b = new CPaneButton(this);
        b->Create(QString::fromUtf8(spec.caption), spec.red, QRect(), this, spec.id, spec.id);
        connect(b, &CPaneButton::commandIssued, this, [this](int id) { HandleCommand(id); });
        buttons_.push_back(b);
    }
    SetUpGrid();
    Layout();
    CRowCommands::Hooks h;
    h.changed = [this](CRowCommands::Change c, int, int) {
        // Inserts and moves are reported as they are. Erase, delete and restore leave their result
        // in the table's flag, and TakeChanged clears it on reading so that one change is not
        // counted twice.
        const bool always = c == CRowCommands::Change::Inserted || c == CRowCommands::Change::Moved;
        if (always || table_->TakeChanged()) Changed();
    };
    h.deleteCaption = "削除の確認";
    h.eraseCaption = "消去の確認";
    h.question = [](int a, int b, const char* verb) {
        if (a == b && std::string(verb) == "消去") return "選択した " + std::to_string(a) + " 行を消去しますか？";
        return SelectedRowsQuestion(a, b, verb);
    };
    h.restoreAll = true;
    h.eraseKeepsMove = true;
    rowCommands_->SetHooks(std::move(h));
    rowCommands_->SetGrid(grid_);
    {
        WaitCursor wait;
        // Read once for the life of the pane; each opening of the take-in dialog works on this
        // same list.
        estimates_ = LoadEstimateList(customerCode_, method);
    }
    {
        WaitCursor wait;
        model_.Load();
    }
    ShowRows();
}

// Gives null for an id that has no button, such as kMenuErase, which is offered in the menu only.
CPaneButton* CSougouKouseiPane::Button(int id) const
{
    for (CPaneButton* b : buttons_)
        if (b->CommandId() == id) return b;
    return nullptr;
}

void CSougouKouseiPane::SetUpGrid()
{
    CSpreadSheet& g = *grid_;
    g.SetMaxCols(kCols);
    g.SetMaxRows(kSougouKouseiRows);
    g.SetRowHeight(-1, DefaultGridRowHeight);
    g.SetSelectOptions(6);
    g.SetFrozenCols(2);
    g.SetColWidth(0, 5.0);
    const struct {
        const char* caption;
        double width;
        int align;
    } shown[] = {{"項目番号", 9.0, 0}, {"工事名称", 37.7, 0}, {"管理番号", 13.0, 0}, {"作成日", 11.0, 0}, {"税", 7.0, 2}};
    // Each column is set up in one go with the current row at -1, which stands for all its rows.
    // Row 0 holds the captions.
    for (int c = 1; c <= kCols; ++c) {
        g.SetCurrentRow(-1);
        g.SetCurrentCol(c);
        g.SetCellType(CSpreadSheet::TypeText);
        if (c <= 5) {
            g.SetHAlign(shown[c - 1].align);
            g.SetColWidth(c, shown[c - 1].width);
            g.SetCellValue(c, 0, QString::fromUtf8(shown[c - 1].caption));
        } else {
            // Zero width is what hides a column; its cells are still filled by ShowRow.
            g.SetColWidth(c, 0);
        }
    }
    g.SetCurrentRow(0);
    g.SetCurrentCol(0);
}

// Centres a pane whose grid shows whole rows only. With a height of 700 and a caption of 20, room
// is 610, which holds 26 rows, so the grid is 26 * 23 + 16 = 614 high and the pane 677, starting
// at 11. In a very low window room stays at 23, so at least one row is counted.
void CSougouKouseiPane::Layout()
{
    const int frame = 3;
    const int caption = CaptionBarHeight(this);
    const int scroll = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int w = std::min(width(), scroll + 2 * frame + 673);
    const int room = std::max(kRowPixels, height() - 2 * frame - caption - 64);
    const int gridHeight = kRowPixels * (room / kRowPixels) + 16;
    const int h = std::min(height(), gridHeight + 2 * frame + caption + 37);
    paneRect_ = QRect((width() - w) / 2, (height() - h) / 2, w, h);
    const int left = paneRect_.left() + frame;
    const int top = paneRect_.top() + frame;
    int x = left + 2;
    // The gap is added before the button and its width after, so x is at the next button's left
    // edge less that button's own gap.
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        x += kButtons[i].gapBefore;
        buttons_[i]->setGeometry(x, top + caption + 3, kButtons[i].width, kButtonHeight);
        x += kButtons[i].width;
    }
    grid_->setGeometry(left + 3, top + caption + 34, scroll + 667, gridHeight);
}

void CSougouKouseiPane::resizeEvent(QResizeEvent*)
{
    Layout();
}

// Only paneRect_ is painted, as the pane may be smaller than the widget. The inset of 3 for the
// caption bar is the frame width used in Layout, and the sunken edge lies 2 pixels outside the
// grid because the grid covers its own area.
void CSougouKouseiPane::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(paneRect_, palette().button());
    DrawRaisedEdge(p, this, paneRect_);
    const QRect bar(paneRect_.left() + 3, paneRect_.top() + 3, paneRect_.width() - 6, CaptionBarHeight(this));
    DrawWindowCaption(p, this, bar, windowTitle(), active_);
    DrawSunkenEdge(p, this, grid_->geometry().adjusted(-2, -2, 2, 2));
}

// The grid's view has first refusal of a key; only one it does not take gets Qt's default
// handling.
void CSougouKouseiPane::keyPressEvent(QKeyEvent* e)
{
    if (!OfferKeyToChild(this, grid_->View(), e)) QWidget::keyPressEvent(e);
}

void CSougouKouseiPane::SetActive(bool active)
{
    active_ = active;
    update();
}

void CSougouKouseiPane::ApplyCursorMovement()
{
    ApplyEnterActionToGrid(*grid_);
}

// Copies one model row into the grid. An empty row must blank all 15 columns, the hidden ones
// included, or values of the job that stood there before would remain.
void CSougouKouseiPane::ShowRow(int row)
{
    const SougouKouseiRec& r = model_.Row(row);
    CSpreadSheet& g = *grid_;
    if (r.kind == kSougouEmpty) {
        for (int c = 1; c <= kCols; ++c) g.SetCellValue(c, row, QString());
        return;
    }
    g.SetCellValue(1, row, SjisFieldToQString(r.number));
    g.SetCellValue(2, row, SjisFieldToQString(r.name1));
    g.SetCellValue(3, row, SjisFieldToQString(r.mitsumoriNo));
    g.SetCellValue(4, row, QString::fromStdString(FormatPackedDate(r.sakusei)));
    g.SetCellValue(5, row, QString::fromUtf8(ZeiText(r.zeiMode)));
    g.SetCellValue(kColKey, row, QString::number(r.lineKey));
    g.SetCellValue(kColKind, row, QString::number(r.kind));
    g.SetCellValue(kColName2, row, SjisFieldToQString(r.name2));
    g.SetCellValue(kColSale, row, QString::fromStdString(CurrencyText(r.sale)));
    g.SetCellValue(kColCost, row, QString::fromStdString(CurrencyText(r.cost)));
    g.SetCellValue(kColKousuu, row, QString::fromStdString(CurrencyText(r.kousuu)));
    g.SetCellValue(kColBikou, row, SjisFieldToQString(r.bikou));
    g.SetCellValue(kColCode, row, QString::number(r.koujiCode));
    g.SetCellValue(kColFile, row, SjisFieldToQString(r.fileName));
    g.SetCellValue(kColLines, row, QString::number(r.lineCount));
}

// Redrawing is held because this writes every cell of every row, up to 1,500 for 100 rows.
void CSougouKouseiPane::ShowRows()
{
    grid_->SetRedraw(false);
    for (int r = 1; r <= kSougouKouseiRows; ++r) ShowRow(r);
    grid_->SetRedraw(true);
}

// The grid is rewritten before the signal, so a receiver finds the pane already in step with the
// model.
void CSougouKouseiPane::Changed()
{
    ShowRows();
    emit rowsChanged();
}

// A move in progress and the restore data are given up when showing as well as when hiding, so
// neither survives a switch of panes.
void CSougouKouseiPane::Show(bool show)
{
    EndMove();
    model_.ClearRestore();
    if (show) {
        ApplyCursorMovement();
        this->show();
        grid_->show();
        grid_->setFocus();
    } else {
        grid_->hide();
        hide();
    }
}

const SougouKouseiRec* CSougouKouseiPane::FindJobByKey(std::int32_t key)
{
    return model_.FindJobByKey(key);
}

// Works on the job that is open. The model has to return true only while one is, because
// OpenJobRecord is dereferenced right after. When nothing changed there is neither a redraw nor a
// signal.
void CSougouKouseiPane::UpdateJobTotals(const GoukeiKingakuRec& total, std::int64_t kousuu)
{
    if (!model_.UpdateJobTotals(total, kousuu)) return;
    ShowRow(model_.OpenJobRow());
    emit jobTotalsChanged(*model_.OpenJobRecord());
}

void CSougouKouseiPane::SetJobTaxMode(std::int32_t key, int mode)
{
    if (model_.SetJobTaxMode(key, mode)) ShowRow(model_.OpenJobRow());
}

// Redraws just the given row and, like SetJobTaxMode, emits no signal, so a caller that needs
// others to know must tell them itself.
void CSougouKouseiPane::SetJobAmounts(std::int32_t key, int row, std::int64_t sale, std::int64_t cost)
{
    if (model_.SetJobAmounts(key, row, sale, cost)) ShowRow(row);
}

bool CSougouKouseiPane::MoveMode() const { return rowCommands_->IsMoving(); }

void CSougouKouseiPane::EndMove() { rowCommands_->EndMove(); }

// Returns 0 for "no usable row": an active cell in the headers or one scrolled out of sight. If
// row 40 is active while rows 1 to 20 are visible, the result is 0 and opening or inserting is
// disabled, so a command cannot act on a row the user does not see.
int CSougouKouseiPane::ActiveRowInView() const
{
    const int col = grid_->GetActiveCol(), row = grid_->GetActiveRow();
    if (row < 1 || row > kSougouKouseiRows || col < 1) return 0;
    return grid_->IsCellVisible(col, row) ? row : 0;
}

// Only a selection of whole rows counts, which the grid reports as block column -1; a block of
// cells gives false. The range is cut to the grid's rows, so with 100 rows a block from 95 to 120
// becomes 95 to 100.
bool CSougouKouseiPane::SelectedRows(int& first, int& last) const
{
    if (!grid_->IsBlockSelected() || grid_->GetSelBlockCol() != -1) return false;
    first = std::max(1, grid_->GetSelBlockRow());
    last = std::min(kSougouKouseiRows, grid_->GetSelBlockEndRow());
    return first <= last;
}

// The return value says whether the id belongs to this pane, `enabled` whether it can run now. For
// a foreign id `enabled` is left as it was.
bool CSougouKouseiPane::CommandState(int id, bool& enabled) const
{
    int a = 0, b = 0;
    const int row = ActiveRowInView();
    switch (id) {
    case kOpenJob:
    case kMenuOpenJob: enabled = row && model_.IsJob(row); return true;
    case kToSoukatsu:
    case kToridashi:
    case kMove:
    case kRepaint:
    case kHelpGuide:
    case kHelpSougou: enabled = true; return true;
    case kInsert: enabled = row && model_.CanInsert(); return true;
    // Erasing needs at least one job in the selection, while deleting below also accepts rows that
    // are all blank.
    case kMenuErase: enabled = SelectedRows(a, b) && model_.AnyJob(a, b); return true;
    case kDelete: enabled = SelectedRows(a, b); return true;
    case kRestore:
    case kMenuRestore: enabled = model_.CanRestore(); return true;
    default: return false;
    }
}

// A command that is known but disabled still returns true, so the caller does not pass it on
// elsewhere. False means the id is not the pane's.
bool CSougouKouseiPane::HandleCommand(int id)
{
    bool enabled = false;
    if (!CommandState(id, enabled)) return false;
    if (!enabled) return true;
    switch (id) {
    case kOpenJob:
    case kMenuOpenJob:
        // The row is looked up again because CommandState keeps its own to itself. Restore data is
        // dropped after opening, whether or not the model opened a job.
        if (const int row = ActiveRowInView()) OpenJob(row);
        model_.ClearRestore();
        break;
    case kToSoukatsu:
        EndMove();
        // Mode 2 goes without a job; OpenJob sends mode 3 with one.
        emit modeRequested(2, nullptr);
        break;
    case kInsert: rowCommands_->Insert(); break;
    case kMove: StartMove(); break;
    case kMenuErase: rowCommands_->Erase(); break;
    case kDelete: rowCommands_->Delete(); break;
    case kRestore:
    case kMenuRestore: rowCommands_->Restore(true); break;
    case kToridashi: OpenToridashi(0); break;
    case kRepaint: grid_->update(); break;
    case kHelpGuide: OpenHelp(71552); break;
    case kHelpSougou: OpenHelp(72593); break;
    default: break;
    }
    return true;
}

// Mixes the pane's own ids with entries such as kCmdPrint or kCmdToSummary, for which
// HandleCommand returns false and leaves the work to its caller. Moving rows and taking in an
// estimate have buttons but no entry here.
std::vector<MenuEntry> CSougouKouseiPane::Menu() const
{
    auto C = [](int id, const char* text) { return MenuEntry::Command(id, QString::fromUtf8(text)); };
    return {
        C(kCmdEnd, "総合請求の終了"),
        MenuEntry::Popup(QStringLiteral("編集"),
                         {C(kMenuOpenJob, "請求工事を開く"), C(kCmdToSummary, "請求総括に移行"),
                          MenuEntry::Separator(), C(kInsert, "空白を挿入"), C(kMenuErase, "行を消去"),
                          C(kDelete, "行を削除"), C(kMenuRestore, "消去/削除した行の復活"), MenuEntry::Separator(),
                          C(kRepaint, "ｽﾌﾟﾚｯﾄﾞｼｰﾄの表示修復")}),
        MenuEntry::Popup(QStringLiteral("設定"), {InputAidsPopup(), ActiveCellMovePopup()}),
        C(kCmdPrint, "印刷"),
        C(kCmdCsv, "CSV出力"),
        MenuEntry::Popup(QStringLiteral("ヘルプ"),
                         {C(kHelpGuide, "ミトセユーザーズガイド"), C(kHelpSougou, "総合請求の操作")}),
        C(kCmdBreak, "ブレーク"),
    };
}

void CSougouKouseiPane::OpenJob(int row)
{
    // The model returns null when it does not open the row, and then no change of mode is
    // requested.
    if (const SougouKouseiRec* job = model_.OpenJob(row)) emit modeRequested(3, job);
}

void CSougouKouseiPane::StartMove()
{
    // Starting a move (not ending one) gives up what could be restored.
    if (!rowCommands_->IsMoving()) model_.ClearRestore();
    rowCommands_->ToggleMove();
}

// Passes on each click, moving or not; the row commands decide whether it is a drop.
void CSougouKouseiPane::OnClick(int, int row) { rowCommands_->Drop(row); }

// Pending moves and restore data go first, since the dialog may change the rows. dialogState_ is
// handed over by pointer and belongs to the pane, so it outlasts the dialog, which lives only for
// this call.
void CSougouKouseiPane::OpenToridashi(int target)
{
    EndMove();
    model_.ClearRestore();
    CMitsumoriToridashiDlg dlg(this, customerName_, estimates_, target, &dialogState_);
    dlg.taken = [this](const KoujiJouhouRec& estimate, int t) { TakeEstimate(estimate, t); };
    dlg.DoModal();
}

// The grid is redrawn and the view told only if the model accepted the estimate.
void CSougouKouseiPane::TakeEstimate(const KoujiJouhouRec& estimate, int target)
{
    WaitCursor wait;
    if (model_.TakeIn(estimate, target)) Changed();
}

// A cell of an empty row opens the take-in with that row as target, and the row header (column 0)
// is the way to open a job. A cell of a filled row does nothing beyond dropping the restore data.
void CSougouKouseiPane::OnDoubleClick(int col, int row)
{
    model_.ClearRestore();
    if (row < 1 || row > kSougouKouseiRows) return;
    if (col >= 1 && model_.IsEmpty(row)) {
        OpenToridashi(row);
        return;
    }
    if (col == 0) {
        const int active = ActiveRowInView();
        if (active && model_.IsJob(active)) OpenJob(row);
    }
}

// Keeps the cells from being typed into: as soon as edit mode starts (1) it is ended again, since
// typed text would never reach the model.
void CSougouKouseiPane::OnEditMode(int, int, int mode, bool)
{
    model_.ClearRestore();
    if (mode == 1) grid_->SetEditMode(false);
}
