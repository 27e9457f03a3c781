/*
 * Shows a job's composition in a three-column grid and lets the user edit, move, copy, remove and
 * open its rows. The model holds the records and the grid only displays them. Buttons and menu
 * commands meet in HandleCommand, which passes row work to the row commands; these change the
 * model through RowTable, and Changed then redraws the grid and tells the sink. Typed text takes
 * its own way in through OnEditMode. Opening an item only sends a notification; the totals and
 * settings worked out for it come back by key or row through Relay, SetItemTotals and the Store
 * methods. The rows are read on the first Show or merge, not in the constructor.
 */
#include "estimate/ui/KoujiKouseiPane.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <cstring>

#include "common/KoujiFile.h"
#include "common/KoujiFileReader.h"
#include "common/LayoutGlobals.h"
#include "common/FailureMessages.h"
#include "common/MessageService.h"
#include "common/ui/GridInput.h"
#include "common/ui/PaneButton.h"
#include "common/ui/RowCommands.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/WaitCursor.h"
#include "common/ui/WindowFrame.h"
#include "common/ui/KeyForward.h"
#include "estimate/SekisanJob.h"
#include "estimate/face/EstimateIds.h"
#include "platform/ui/Help.h"
#include "platform/Cp932.h"
#include "platform/SystemError.h"

namespace {

constexpr int kGridId = 6013;
constexpr int kPaneWidth = 464;
constexpr int kButtonHeight = 24;
constexpr int kRowPixels = 23;

// One button above the grid. The constructor fills buttons_ in the table's order and Layout pairs
// the two by index, so both must stay in step. `row` indexes Layout's two running x positions and
// may only be 0 or 1.
struct ButtonSpec {
    const char* caption;
    int id;
    bool red;
    int row;
    int width;
};

// Two rows above the grid, in the order of the pane's commands.
constexpr ButtonSpec kButtons[] = {
    {"工事項目を開く", CKoujiKouseiPane::kOpenItem, false, 0, 118},
    {"工事総括を開く", CKoujiKouseiPane::kSoukatu, false, 0, 118},
    {"登録済工事項目から選択", CKoujiKouseiPane::kTouroku, false, 0, 172},
    {"挿入", CKoujiKouseiPane::kInsert, false, 1, 50},
    {"複写", CKoujiKouseiPane::kCopy, false, 1, 50},
    {"移動", CKoujiKouseiPane::kMove, false, 1, 50},
    {"削除", CKoujiKouseiPane::kDelete, true, 1, 50},
    {"復活", CKoujiKouseiPane::kRestore, false, 1, 50},
    {"連結取込", CKoujiKouseiPane::kRenketuIn, false, 1, 76},
    {"連結出力", CKoujiKouseiPane::kRenketuOut, false, 1, 76},
};

// Record texts are fixed-size arrays, so the array's size goes along with the pointer to bound the
// read.
std::string Field(const char* field, std::size_t size)
{
    return SjisFieldText(field, size);
}

}  // namespace

// The composition's rows as the row commands see them: a row that is not empty is stored, and
// every change that went ahead is told to the view.
class CKoujiKouseiPane::RowTable : public IRowTable {
public:
    explicit RowTable(CKoujiKouseiPane& pane) : p_(pane) {}
    int RowCount() const override { return kKoujiKouseiRows; }
    // Only the move asks: a row that moves (the last row never does).
    bool Holds(int row) const override { return p_.model_.MoveRowCount(row) != 0; }
    bool AnyStored(int first, int last) const override
    {
        for (int r = first; r <= last; ++r)
            if (!p_.model_.IsEmpty(r)) return true;
        return false;
    }
    // The row itself does not matter: a blank can go in anywhere as long as the composition is not
    // full.
    bool CanInsertRow(int) const override { return !p_.model_.IsFull(); }
    bool InsertRow(int row) override { return Done(p_.model_.InsertBlank(row)); }
    bool CanCopyRow(int row) const override
    {
        // The last row is left out as a source, besides rows that are empty.
        return row >= 1 && row <= kKoujiKouseiRows - 1 && !p_.model_.IsEmpty(row);
    }
    bool CopyRow(int row) override
    {
        p_.model_.Copy(row);
        return Done(true);
    }
    // DropMove calls Changed itself, so the result does not go through Done; the view would
    // otherwise be told twice about one move.
    bool MoveRow(int from, int to) override { return p_.DropMove(from, to); }
    void EraseRows(int first, int last) override { Remove(first, last, false); }
    void DeleteRows(int first, int last) override { Remove(first, last, true); }
    bool CanRestore() const override { return p_.model_.HasUndo(); }
    // Removed rows come back all together from the model's undo, so there is no list to pick from:
    // the count is 0, the text is empty and Restore ignores the indices it is given. The
    // restoreAll hook set in the pane's constructor goes with this.
    int RemovedCount() const override { return 0; }
    QString RemovedText(int, int) const override { return {}; }
    void Restore(std::vector<int>) override { Done(p_.model_.Restore()); }

private:
    // Passes the model's answer through and announces it only when something changed, so a refused
    // operation neither redraws the grid nor reaches the sink.
    bool Done(bool changed)
    {
        if (changed) p_.Changed();
        return changed;
    }
    // Delete and erase differ only in the model call. Redrawing is switched on again before Done,
    // because Changed runs ShowRows, which switches it off and on by itself.
    void Remove(int first, int last, bool deleting)
    {
        p_.grid_->SetRedraw(false);
        const bool done = deleting ? p_.model_.DeleteRows(first, last) : p_.model_.EraseRows(first, last);
        p_.grid_->SetRedraw(true);
        Done(done);
    }

    CKoujiKouseiPane& p_;
};

// Defined here because RowTable is only a declared name in the header and becomes a complete type
// in this file.
CKoujiKouseiPane::~CKoujiKouseiPane() = default;

// Builds the grid, the row commands and the buttons, but reads no rows; that waits for Show or
// MergeFromFileSet. The model learns its job here, since a later Load needs it. Without a job the
// model is left without one.
CKoujiKouseiPane::CKoujiKouseiPane(QWidget* parent, const SekisanShared& shared, NotifySink sink)
    : QWidget(parent), shared_(shared), sink_(std::move(sink))
{
    setObjectName(QString::number(EstimateIds::kKouseiPane));
    setWindowTitle(QStringLiteral("工事構成"));
    setFocusPolicy(Qt::StrongFocus);
    if (shared_.job) model_.SetJob(shared_.job->FileName(), shared_.job->Side());

    grid_ = new CSpreadSheet(this);
    grid_->Create(QString(), QRect(), this, kGridId);
    // The table comes before the row commands, which are given a reference to it.
    rowTable_ = std::make_unique<RowTable>(*this);
    CRowCommands::Hooks hooks;
    // Cell input still open is broken off through this hook, as the row commands themselves know
    // nothing of how the grid takes text.
    hooks.abortEdit = [this] { EndEdit(); };
    hooks.deleteCaption = "削除の確認";
    hooks.eraseCaption = "消去の確認";
    // Builds the question for a removal. Rows 4 to 4 name the single row 4; rows 4 to 6 name both
    // ends and break the line before the rest. The verb comes from the caller, so delete and erase
    // share the text.
    hooks.question = [](int a, int b, const char* verb) {
        const std::string range = a == b ? "選択した " + std::to_string(a) + " 行目の"
                                         : "選択した " + std::to_string(a) + " 行目から " + std::to_string(b) +
                                               " 行目までの\n";
        return range + "工事項目を" + verb + "しますか？";
    };
    hooks.copyQuestion = [this](int row) {
        // The name is stored as CP932 while the literal is UTF-8, so it is converted before the
        // two are joined.
        return Cp932ToUtf8(Field(model_.Row(row).name, sizeof model_.Row(row).name)) + "\nを複写しますか？";
    };
    hooks.restoreAll = true;
    hooks.activeRow = [this] { return ActiveRowInView(); };
    rowCommands_ = std::make_unique<CRowCommands>(*rowTable_, std::move(hooks));
    rowCommands_->SetGrid(grid_);
    connect(grid_, &CSpreadSheet::editModeChanged, this, &CKoujiKouseiPane::OnEditMode);
    connect(grid_, &CSpreadSheet::clicked, this, &CKoujiKouseiPane::OnClick);
    connect(grid_, &CSpreadSheet::doubleClicked, this, &CKoujiKouseiPane::OnDoubleClick);
    for (const ButtonSpec& spec : kButtons) {
        auto* b = new CPaneButton(this);
        b->Create(QString::fromUtf8(spec.caption), spec.red, QRect(), this, spec.id, spec.id);
        // A click takes the same path as a menu command, so it also ends a pending move.
        connect(b, &CPaneButton::commandIssued, this, [this](int id) { HandleCommand(id); });
        buttons_.push_back(b);
    }
    // The registered-names dialog comes with its own work; until then the button does nothing.
    SetUpGrid();
    Layout();
}

// Looks a button up by its command id. Null means there is no such button, which callers check
// before using the result.
CPaneButton* CKoujiKouseiPane::Button(int id) const
{
    for (CPaneButton* b : buttons_)
        if (b->CommandId() == id) return b;
    return nullptr;
}

// Sets up the columns for number, name and mark. While the current row is -1, a type or length
// applies to the whole current column, so each SetCurrentCol must precede the calls meant for that
// column. Cell values written to row 0 are the column headings. The text lengths are the most a
// user can type into a cell; the mark column is static and takes no typing.
void CKoujiKouseiPane::SetUpGrid()
{
    CSpreadSheet& g = *grid_;
    g.SetMaxCols(3);
    g.SetMaxRows(kKoujiKouseiRows);
    g.SetRowHeight(-1, DefaultGridRowHeight);
    g.SetSelectOptions(6);
    g.SetFrozenCols(2);
    g.SetColWidth(0, 5.0);
    g.SetCurrentRow(-1);
    g.SetCurrentCol(1);
    g.SetCellType(CSpreadSheet::TypeText);
    g.SetMaxTextLength(8);
    g.SetColWidth(1, 9.0);
    g.SetCellValue(1, 0, QStringLiteral("項目番号"));
    g.SetCurrentCol(2);
    g.SetCellType(CSpreadSheet::TypeText);
    g.SetMaxTextLength(36);
    g.SetColWidth(2, 37.7);
    g.SetCellValue(2, 0, QStringLiteral("工事項目"));
    g.SetCurrentCol(3);
    g.SetCellType(CSpreadSheet::TypeStatic);
    g.SetHAlign(2);
    g.SetColWidth(3, 5.0);
    g.SetCellValue(3, 0, QStringLiteral("材料"));
    // Leaves the column-wide addressing behind, so that later cell settings do not hit whole
    // columns.
    g.SetCurrentRow(0);
    g.SetCurrentCol(0);
}

// Works out the pane's rectangle, centres it and places the buttons and the grid inside it. It
// runs at every resize, so it must give the same result when repeated; the one lasting step is the
// creation of the side list.
void CKoujiKouseiPane::Layout()
{
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth) * 2;
    const int scroll = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // `frame` already holds both edges. With a frame width of 1 and a scroll bar of 17 it is 2,
    // and the pane is at most 464 + 17 + 4 + 8 = 493 pixels wide; a narrower window limits it
    // further.
    const int w = std::min(width(), kPaneWidth + scroll + 2 * frame + 8);
    const int caption = CaptionBarHeight(this);
    const int buttonsTop = caption + 4;
    const int gridTop = buttonsTop + 2 * (kButtonHeight + 2) + 4;
    // The grid shows whole rows of 23 pixels plus its caption row.
    const int room = std::max(kRowPixels, height() - gridTop - 10 - 16);
    // The division drops the part of a row that does not fit. With 494 pixels of room, 494 / 23
    // gives 21 rows, so the grid is 21 * 23 + 16 = 499 high. The minimum of one row's height in
    // `room` keeps a very low window from giving a zero or negative size.
    const int gridHeight = room / kRowPixels * kRowPixels + 16;
    const int h = std::min(height(), gridTop + gridHeight + 10);
    paneRect_ = QRect((width() - w) / 2, (height() - h) / 2, w, h);
    // A wide work area keeps the registered names beside the composition, the two centred
    // together with a gap of a third of what is left over, at most 50 pixels.
    if (!side_ && width() > 1000 && width() > w + CTourokuKoumokuPane::kWidth) {
        // Made once and then kept: if the window gets narrower later, the list is still placed
        // beside the pane. Its picks end in OnRegisteredPicked like those of the dialog, and the
        // dialog's button is switched off because OpenTouroku does nothing while the list exists.
        side_ = new CTourokuKoumokuPane(this);
        side_->List()->picked = [this](const KoujiKoumokuMeishouRec& rec) { OnRegisteredPicked(rec); };
        side_->show();
        if (CPaneButton* b = Button(kTouroku)) b->Enable(false);
    }
    if (side_) {
        // With 90 pixels to spare the gap is 30, which leaves 30 on either side; from 150 upwards
        // the gap stays at 50. When nothing is left over, the gap is 0 and the left edge is held
        // at 0 instead of going negative.
        const int spare = std::max(0, width() - w - CTourokuKoumokuPane::kWidth);
        const int gap = std::min(spare / 3, 50);
        const int left = (width() - (w + gap + CTourokuKoumokuPane::kWidth)) / 2;
        paneRect_.moveLeft(std::max(0, left));
        const int sideHeight = height() * 8 / 10;
        side_->setGeometry(paneRect_.right() + 1 + gap, (height() - sideHeight) / 2, CTourokuKoumokuPane::kWidth,
                           sideHeight);
    }
    const int left = paneRect_.left() + 6;
    // One running x per button row, since the table may list the buttons of both rows in any
    // mixture.
    int x[2] = {left, left};
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const ButtonSpec& s = kButtons[i];
        buttons_[i]->setGeometry(x[s.row], paneRect_.top() + buttonsTop + s.row * (kButtonHeight + 2), s.width,
                                 kButtonHeight);
        x[s.row] += s.width + 2;
    }
    grid_->setGeometry(left, paneRect_.top() + gridTop, paneRect_.width() - 12, gridHeight);
}

void CKoujiKouseiPane::resizeEvent(QResizeEvent*)
{
    Layout();
}

void CKoujiKouseiPane::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(paneRect_, palette().button());
    DrawRaisedEdge(p, this, paneRect_);
    const QRect bar(paneRect_.left() + 2, paneRect_.top() + 2, paneRect_.width() - 4, CaptionBarHeight(this));
    DrawWindowCaption(p, this, bar, windowTitle(), active_);
    // The edge is drawn two pixels outside the grid, within the margin Layout leaves around it;
    // drawn on the grid's own rectangle it would be covered by the child widget.
    DrawSunkenEdge(p, this, grid_->geometry().adjusted(-2, -2, 2, 2));
}

void CKoujiKouseiPane::keyPressEvent(QKeyEvent* e)
{
    // The grid's view gets the key first, so typing works while the pane itself has the focus;
    // only what it does not take goes to the base class.
    if (!OfferKeyToChild(this, grid_->View(), e)) QWidget::keyPressEvent(e);
}

void CKoujiKouseiPane::SetActive(bool active)
{
    active_ = active;
    if (side_) side_->SetActive(active);
    // The caption is painted by paintEvent from active_, so the new state shows only after a
    // repaint.
    update();
}

// Copies one record into the grid's three columns. An empty row is judged by its kind, not by its
// texts, so whatever bytes its fields still hold are not shown.
void CKoujiKouseiPane::ShowRow(int row)
{
    const KoujiKouseiRec& r = model_.Row(row);
    const bool empty = r.kind == kKoujiKouseiEmpty;
    grid_->SetCellValue(1, row, empty ? QString() : SjisToQString(Field(r.number, sizeof r.number)));
    grid_->SetCellValue(2, row, empty ? QString() : SjisToQString(Field(r.name, sizeof r.name)));
    grid_->SetCellValue(3, row, empty ? QString() : SjisToQString(Field(r.mark, sizeof r.mark)));
}

void CKoujiKouseiPane::ShowRows()
{
    grid_->SetRedraw(false);
    for (int r = 1; r <= kKoujiKouseiRows; ++r) ShowRow(r);
    grid_->SetRedraw(true);
}

void CKoujiKouseiPane::Notify(int code, int value, std::int32_t key)
{
    if (!sink_) return;
    SekisanNotify n = MakeNotify(EstimateIds::kKouseiPane, code, value);
    n.key = key;
    sink_(n);
}

// The common end of changes to the rows: the grid is brought in line first, so that whoever
// receives the notification finds the screen already matching the model.
void CKoujiKouseiPane::Changed()
{
    ShowRows();
    Notify(EstimateIds::kNotifyKouseiChanged);
}

int CKoujiKouseiPane::Reload()
{
    // Set before the result is known, so a load that failed is not tried again at each Show;
    // calling Reload is the way to read once more.
    loaded_ = true;
    WaitCursor wait;
    const int result = model_.Load();
    ShowRows();
    return result;
}

bool CKoujiKouseiPane::Save()
{
    // A write that failed keeps the old file; the user is told. A composition that could not be
    // read is never written over, and its message came with the load.
    if (model_.Save() != 0 || model_.Unreadable()) return true;
    // The error is fetched before the message is built, since later system calls could replace it.
    // When it is 0 the message goes out without a cause.
    const int err = LastSystemError();
    ShowMessage(WithCause("工事構成のファイルに書き込めません。", err ? SystemErrorText(err) : std::string()),
                kProductCaption, MsgIcon::Error);
    return false;
}

// The key is ignored, as the composition has no single item to show. A pending move and the undo
// are dropped, so neither lasts from one showing to the next.
void CKoujiKouseiPane::Show(std::int32_t)
{
    if (!loaded_) Reload();
    EndMove();
    model_.ClearUndo();
    ApplyCursorMovement();
    show();
    grid_->setFocus();
}

// Merges the composition of another file set into this one. Returns 0 when the file cannot be
// opened or read, and 1 otherwise, even if no row was taken over; only rows really merged are
// announced.
int CKoujiKouseiPane::MergeFromFileSet(const RenketuSource& source)
{
    CKoujiFileReader reader;
    if (!reader.Open(KoujiFileKind::KKS, source.path)) return 0;
    std::vector<KoujiKouseiRec> byRow;
    // The callback answers 1 for a record, 0 for the end and -1 for a read failure. All rows are
    // collected before the model is touched, so a file that fails halfway changes nothing here.
    const bool read = ReadKouseiSlots(
        [&reader](KoujiKouseiRec& rec) {
            if (reader.ReadKouseiRec(&rec)) return 1;
            return reader.Failed() ? -1 : 0;  // a short last record is the end of the file
        },
        byRow);
    if (!read) return 0;
    // The rows on screen are the ones merged into (the composition loads on its first showing).
    if (!loaded_) Reload();
    EndMove();
    model_.ClearUndo();
    if (model_.MergeRows(byRow) > 0) Changed();
    return 1;
}

void CKoujiKouseiPane::ApplyCursorMovement()
{
    ApplyEnterActionToGrid(*grid_);
}

// Gives a default KoumokuInfo, not an error, when the model has no item at that index; callers can
// tell by the key.
KoumokuInfo CKoujiKouseiPane::GetKoumoku(int index) const
{
    KoumokuInfo info;
    KoujiKouseiRec rec;
    if (model_.GetKoumoku(index, &rec) != 1) return info;
    info.key = rec.key;
    info.kind = rec.kind;
    info.name = Field(rec.name, sizeof rec.name);
    info.bugakeAmount = rec.bugakeMitsumori;
    info.resultAmount = rec.resultMitsumori;
    return info;
}

KoumokuInfo CKoujiKouseiPane::CurrentKoumoku() const
{
    const int row = model_.OpenRowNumber();
    if (!row) return {};
    KoumokuInfo info = GetKoumoku(row);
    // The row's key is compared with the open item's, so a row that gives no item or another one
    // yields an empty answer. OpenItem is not const, hence the cast; it is only read, and must
    // exist whenever the open row number is not 0.
    return info.key == const_cast<KoujiKousei&>(model_).OpenItem()->key ? info : KoumokuInfo{};
}

void CKoujiKouseiPane::StoreBugakeTotals(int index, const KoumokuTotals& t)
{
    // The index is a row number from 1. It is checked before Row is asked for the key, and both go
    // to the model, so the key and the row it was taken from travel together.
    if (index >= 1 && index <= kKoujiKouseiRows)
        model_.StoreBugakeTotals(model_.Row(index).key, t.v[0], t.v[1], t.v[2], index);
}

void CKoujiKouseiPane::StoreFukugouTotals(int index, const KoumokuTotals& t)
{
    if (index >= 1 && index <= kKoujiKouseiRows) model_.StoreFukugouTotals(model_.Row(index).key, t.v[0], t.v[1], index);
}

// Takes the totals by key instead of by row. Pair 1 needs three values and pair 2 needs two; with
// fewer, or with another pair number, nothing is stored and the array is not read.
void CKoujiKouseiPane::SetItemTotals(std::int32_t key, int pair, const std::int64_t* totals, int count)
{
    if (pair == 1 && count >= 3) model_.OnBugakeTotals(key, totals[0], totals[1], totals[2]);
    if (pair == 2 && count >= 2) model_.OnResultTotals(key, totals[0], totals[1]);
}

// Writes what was changed on an item back into its composition record. The switches and the
// repetition block come as pointers and are skipped when null. The two result sheets' last rows
// share one place in the record, so both codes make the same call. Other codes are ignored.
void CKoujiKouseiPane::Relay(const SekisanNotify& n)
{
    using namespace EstimateIds;
    const auto key = static_cast<std::int32_t>(n.key);
    switch (n.code) {
    case kNotifyKurikaeshi:
        if (n.kurikaeshi) model_.SetKurikaeshi(key, *n.kurikaeshi);
        break;
    case kNotifyFuzoku:
        if (n.fuzoku) model_.SetFuzokuFlags(key, n.fuzoku);
        break;
    case kNotifyKousuuChousei: model_.SetKousuuChousei(key, n.amounts[0]); break;
    case kNotifyBugakeLastRow: model_.SetBugakeLastRow(key, n.value); break;
    case kNotifyTantaiLastRow:
    case kNotifyFukugouLastRow: model_.SetResultLastRow(key, n.value); break;
    default: break;
    }
}

// Runs the names dialog only when the list is not already standing beside the pane. The state
// handed over is a member, so it outlives the dialog, which exists only during this call.
void CKoujiKouseiPane::OpenTouroku()
{
    if (side_) return;
    CTourokuKoumokuDlg dlg(this, &tourokuState_);
    dlg.picked = [this](const KoujiKoumokuMeishouRec& rec) { OnRegisteredPicked(rec); };
    dlg.DoModal();
}

void CKoujiKouseiPane::OnRegisteredPicked(const KoujiKoumokuMeishouRec& rec)
{
    AddRegisteredName(SjisFieldText(rec.name), rec.list);
}

void CKoujiKouseiPane::AddRegisteredName(const std::string& cp932Name, int list)
{
    EndMove();
    // Row 0 means the name was not added; the grid and the view are then left alone. Otherwise the
    // grid scrolls only if the new row is out of sight.
    const int row = model_.AddRegistered(cp932Name, list);
    if (!row) return;
    if (!grid_->IsCellVisible(1, row)) grid_->SetTopRow(row);
    Changed();
}

void CKoujiKouseiPane::SetSoukatuSuuryou(std::int32_t key, std::int32_t high, int quantity)
{
    model_.SetSoukatuSuuryou(key, high, quantity);
}

void CKoujiKouseiPane::SetKoumokuName(std::int32_t key, const std::string& cp932Text)
{
    int row = 0;
    // Redraws just the renamed row and sends no notification. The row is looked up only after the
    // model accepted the name.
    if (model_.SetKoumokuName(key, cp932Text) && model_.FindKoumoku(key, &row)) ShowRow(row);
}

void CKoujiKouseiPane::EndEdit()
{
    AbortGridInput(*grid_);
}

bool CKoujiKouseiPane::MoveMode() const { return rowCommands_->IsMoving(); }

void CKoujiKouseiPane::EndMove()
{
    // Must be worked out before the row commands end the move, since IsMoving is false afterwards
    // and the group's block would stay marked.
    const bool marked = rowCommands_->IsMoving() && moveCount_ > 1;
    rowCommands_->EndMove();
    if (marked) grid_->RunAction(CSpreadSheet::ActionDeselectBlock);
    moveCount_ = 0;
}

// Switched off while a cell is being edited and on again when the edit ends. The registered-names
// button is left out when the side list exists, or the end of an edit would bring back the button
// Layout switched off.
void CKoujiKouseiPane::EnableEditButtons(bool on)
{
    for (int id : {int(kInsert), int(kCopy), int(kMove), int(kDelete)})
        if (CPaneButton* b = Button(id)) b->Enable(on);
    if (!side_)
        if (CPaneButton* b = Button(kTouroku)) b->Enable(on);
}

// The row that commands act on, or 0 for none. A row scrolled out of view counts as none, so a
// command does not hit something the user cannot see.
int CKoujiKouseiPane::ActiveRowInView() const
{
    const int col = grid_->GetActiveCol(), row = grid_->GetActiveRow();
    if (row < 1 || row > kKoujiKouseiRows || col < 1) return 0;
    return grid_->IsCellVisible(col, row) ? row : 0;
}

// The return value says whether the id belongs to this pane; `enabled` is set only in that case.
// Row 0 is tested before Row is called, as the rows start at 1.
bool CKoujiKouseiPane::CommandState(int id, bool& enabled) const
{
    const int row = ActiveRowInView();
    switch (id) {
    case kOpenItem:
    case kMenuOpenItem: enabled = row && model_.Row(row).kind == kKoujiKouseiKoumoku; return true;
    case kSoukatu:
    case kMenuSoukatu: enabled = false; return true;
    // The hand-over wizards: the view runs them.
    case kRenketuIn:
    case kRenketuOut: enabled = true; return true;
    case kRepaint:
    case kHelp:
    case kHelpSekisan: enabled = true; return true;
    case kTouroku: enabled = side_ == nullptr; return true;
    case kInsert:
    case kMenuInsert: enabled = rowCommands_->CanInsert(); return true;
    case kMenuErase: enabled = rowCommands_->CanErase(); return true;
    case kDelete:
    case kMenuDelete: enabled = rowCommands_->CanDelete(); return true;
    case kRestore:
    case kMenuRestore: enabled = rowCommands_->CanRestore(); return true;
    case kCopy:
    case kMenuCopy: enabled = rowCommands_->CanCopy(); return true;
    case kMove: enabled = true; return true;
    default: return false;
    }
}

// Returns whether the id is one of the pane's, not whether anything happened: opening with no
// active row in view still returns true.
bool CKoujiKouseiPane::HandleCommand(int id)
{
    bool enabled = false;
    if (!CommandState(id, enabled)) return false;
    if (!enabled && (id == kRenketuIn || id == kRenketuOut)) return true;
    // The move command is left out because StartMove tells its second press by the move still
    // pending; ended here, that press would start a new move instead of cancelling.
    if (id != kMove) {
        // Every other command ends a pending move first.
        EndMove();
    }
    switch (id) {
    case kOpenItem:
    case kMenuOpenItem:
        if (const int row = ActiveRowInView()) OpenRow(row);
        break;
    case kSoukatu:
    case kMenuSoukatu: Notify(EstimateIds::kNotifySetMode, 3); break;
    case kTouroku: OpenTouroku(); break;
    case kInsert:
    case kMenuInsert: rowCommands_->Insert(); break;
    case kMenuErase: rowCommands_->Erase(); break;
    case kDelete:
    case kMenuDelete: rowCommands_->Delete(); break;
    case kRestore:
    case kMenuRestore: rowCommands_->Restore(false); break;
    case kCopy:
    case kMenuCopy: rowCommands_->Copy(); break;
    case kMove: StartMove(); break;
    case kRepaint: grid_->update(); break;
    case kRenketuIn: Notify(EstimateIds::kNotifyRenketuIn); break;
    case kRenketuOut: Notify(EstimateIds::kNotifyRenketuOut); break;
    case kHelp: OpenHelp(71538); break;
    case kHelpSekisan: OpenHelp(72576); break;
    default: break;
    }
    return true;
}

std::vector<MenuEntry> CKoujiKouseiPane::Menu() const
{
    // The work area's own commands (end, rounding, input aids, printing, CSV, break) stand beside
    // the pane's, as on the item and summary screens: the composition is where a job opens.
    auto C = [](int id, const char* text) { return MenuEntry::Command(id, QString::fromUtf8(text)); };
    return {
        C(EstimateIds::kCmdEndWork, "積算入力の終了"),
        MenuEntry::Popup(QStringLiteral("編集"),
                         {MenuEntry::Command(kMenuOpenItem, QStringLiteral("工事項目を開く")),
                          MenuEntry::Command(kMenuSoukatu, QStringLiteral("工事総括に移行")),
                          MenuEntry::Separator(),
                          MenuEntry::Command(kMenuInsert, QStringLiteral("空白行を挿入")),
                          MenuEntry::Command(kMenuErase, QStringLiteral("行を消去")),
                          MenuEntry::Command(kMenuDelete, QStringLiteral("行を削除")),
                          MenuEntry::Command(kMenuRestore, QStringLiteral("消去/削除した行の復活")),
                          MenuEntry::Command(kMenuCopy, QStringLiteral("工事項目の複写")),
                          MenuEntry::Separator(),
                          MenuEntry::Command(kRepaint, QStringLiteral("ｽﾌﾟﾚｯﾄﾞｼｰﾄの表示修復"))}),
        MenuEntry::Popup(
            QStringLiteral("設定"),
            {C(EstimateIds::kCmdHasuu, "端数処理"),
             InputAidsPopup(),
             ActiveCellMovePopup()}),
        C(EstimateIds::kCmdPrint, "印刷"),
        C(EstimateIds::kCmdCsv, "CSV出力"),
        MenuEntry::Popup(QStringLiteral("ヘルプ"),
                         {MenuEntry::Command(kHelp, QStringLiteral("ミトセユーザーズガイド")),
                          MenuEntry::Command(kHelpSekisan, QStringLiteral("積算入力の操作"))}),
        C(32000, "ブレーク"),
    };
}

void CKoujiKouseiPane::OpenRow(int row)
{
    // The model makes the row its open item and gives the record; null means the row cannot be
    // opened, and the view stays on the composition.
    KoujiKouseiRec* rec = model_.OpenRow(row);
    if (!rec) return;
    Notify(EstimateIds::kNotifySetMode, static_cast<int>(SekisanMode::Koumoku), rec->key);
}

// The first press picks up the active row, the second cancels. What is kept here, the row count
// and the column, is used by DropMove when the target is clicked.
void CKoujiKouseiPane::StartMove()
{
    if (rowCommands_->IsMoving()) {
        EndMove();
        return;
    }
    rowCommands_->ToggleMove();
    // The row commands may refuse to start, for instance on a row that does not move; then there
    // is no source row to mark.
    if (!rowCommands_->IsMoving()) return;
    const int row = rowCommands_->MoveSource();
    const int n = model_.MoveRowCount(row);
    moveCount_ = n;
    // The active column can be the row heading, 0, while the cursor can only be put back into a
    // data column.
    moveCol_ = std::max(1, grid_->GetActiveCol());
    // A row that is not an item takes its group along, and the block shows how far it reaches. A
    // group of 3 starting at row 4 is marked from row 4 to 4 + 3 - 1 = 6, over all three columns.
    if (model_.Row(row).kind != kKoujiKouseiKoumoku && n > 1) {
        grid_->SetCurrentCol(1);
        grid_->SetCurrentRow(row);
        grid_->SetBlockEndCol(3);
        grid_->SetBlockEndRow(row + n - 1);
        grid_->SetBlockMode(true);
        grid_->RunAction(CSpreadSheet::ActionSelectBlock);
        grid_->SetBlockMode(false);
    }
}

void CKoujiKouseiPane::OnClick(int /*col*/, int row)
{
    if (!rowCommands_->IsMoving()) return;
    // The group's mark goes before its rows move.
    if (moveCount_ > 1) grid_->RunAction(CSpreadSheet::ActionDeselectBlock);
    // Drop leads to DropMove, which reads moveCount_, so the count may be cleared only after this
    // call.
    rowCommands_->Drop(row);
    moveCount_ = 0;
}

// Carries out the move for RowTable. It returns false without a redraw or a notification when the
// target is outside the rows, is the source itself, or is refused by the model; the undo is gone
// in those cases too.
bool CKoujiKouseiPane::DropMove(int from, int row)
{
    const int n = moveCount_;
    // Any click that ends a move drops what restore could bring back.
    model_.ClearUndo();
    if (row < 1 || row > kKoujiKouseiRows || row == from) return false;
    grid_->SetRedraw(false);
    const bool moved = model_.Move(from, row);
    grid_->SetRedraw(true);
    if (!moved) return false;
    if (n > 1 || model_.Row(from).kind != kKoujiKouseiKoumoku) {
        grid_->SetCurrentCol(moveCol_);
        // Rows taken from above the target shift it up by their number. A group of 3 moved from
        // row 2 to row 10 puts the cursor on 10 - 3 = 7; moved upwards to row 1, the cursor goes
        // to row 1.
        grid_->SetCurrentRow(row > from ? row - n : row);
        grid_->RunAction(CSpreadSheet::ActionActivateCell);
    }
    Changed();
    return true;
}

void CKoujiKouseiPane::OnDoubleClick(int col, int row)
{
    // Column 0 is the row heading. Double clicks in the data columns or on the heading row open
    // nothing.
    if (col != 0 || row < 1 || row > kKoujiKouseiRows) return;
    const int active = grid_->GetActiveRow();
    if (active >= 1 && active <= kKoujiKouseiRows && model_.Row(active).kind == kKoujiKouseiKoumoku) OpenRow(row);
}

// Called when a cell's edit starts (mode 1) and when it ends. Either one ends a pending move,
// since the rows must not be waiting for a drop while text is typed.
void CKoujiKouseiPane::OnEditMode(int col, int row, int mode, bool changed)
{
    EndMove();
    if (row < 1 || row > kKoujiKouseiRows) return;
    if (mode == 1) {
        // The mark is not typed by hand, and an empty row takes its name first: the name is what
        // creates the item, so there is no record yet to hold a number.
        if (col == 3 || (col == 1 && model_.IsEmpty(row))) {
            grid_->SetEditMode(false);
            return;
        }
        EnableEditButtons(false);
        return;
    }
    if (changed) {
        // No value means the text cannot be written in Shift-JIS. The record then keeps its old
        // text, and ShowRow below puts that back into the cell.
        const std::optional<std::string> text = QStringToSjis(grid_->GetCellValue(col, row));
        if (col == 2 && model_.IsEmpty(row)) {
            // An empty name does not create an item, so leaving a blank row blank adds nothing.
            if (text && !text->empty()) model_.TypeNewKoumoku(row, *text);
        } else if (!model_.IsEmpty(row)) {
            // The record is copied, one field is replaced and the whole is stored again, so the
            // item keeps its key, totals and settings.
            KoujiKouseiRec rec = model_.Row(row);
            if (text) {
                if (col == 1) CopySjisField(rec.number, *text);
                if (col == 2) CopySjisField(rec.name, *text);
            }
            model_.SetRow(row, rec);
        }
        model_.MarkChanged();
        model_.ClearUndo();
        // Shows the text as it was stored, which can differ from what was typed, as the fields
        // have a fixed size.
        ShowRow(row);
        Notify(EstimateIds::kNotifyKouseiChanged);
    }
    EnableEditButtons(true);
}

// The sink captures the hub pointer by value and not `shared`, which is only a reference for this
// call. The hub must outlive the pane; without one, notifications are answered with 0. The pane
// becomes a child of the view, which deletes it.
IKouseiPane* MakeKoujiKouseiPane(QWidget* view, const SekisanShared& shared)
{
    ISekisanHub* owner = shared.hub;
    return new CKoujiKouseiPane(view, shared, [owner](const SekisanNotify& n) -> std::int64_t {
        return owner ? owner->OnNotify(n) : 0;
    });
}
