/*
 * Edits three fixed-length lists in a grid, with one base class for the window and a derived class
 * for each list. A derived constructor sizes and loads rows_ and then calls Build, which makes the
 * buttons, the grid and the row commands. Typed text returns through OnEditMode to TakeEdit, and
 * picked codes through OnDoubleClick to PickCode. Both change rows_ first, and a scheduled redraw
 * refills the grid from it, so the rows are the data and the cells a view. The lists are written
 * when done() closes the dialog.
 */
#include "materials/composite/ui/FukugouSetteiDlg.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <algorithm>

#include "common/CurrencyText.h"
#include "common/FailureMessages.h"
#include "common/LayoutGlobals.h"
#include "common/MessageService.h"
#include "common/OptionSettei.h"
#include "common/ui/DentakuDlg.h"
#include "common/ui/GridInput.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/WindowFrame.h"
#include "materials/composite/ui/FukugouPickerDlg.h"
#include "platform/Cp932.h"

namespace {
// Command numbers of the four buttons, as OnCommand receives them.
enum { kClose = 522, kInsert = 500, kMove = 501, kDelete = 503 };
constexpr int kButtonTop = 4;
constexpr int kButtonHeight = 26;

QString Utf8(const std::string& s) { return QString::fromStdString(s); }

// The grid's text as CP932 cut to the field at a character boundary; nothing when a character
// has no CP932 code.
template <std::size_t N>
bool TakeText(CSpreadSheet& grid, int col, int row, char (&field)[N])
{
    // On failure the field keeps its old content, so the next redraw brings the stored text back
    // into the cell.
    const auto text = QStringToSjis(grid.GetCellValue(col, row));
    if (!text) return false;
    CopySjisField(field, *text);
    return true;
}
}  // namespace

CFukugouSetteiDlg::CFukugouSetteiDlg(QWidget* owner, const Spec& spec) : QDialog(owner), spec_(spec)
{
    setObjectName(QString::number(spec.dialogId));
    setWindowTitle(QString::fromUtf8(spec.caption));
    // Fires once, 50 ms after a start, so a redraw started inside a grid event runs after that
    // event has returned.
    redraw_.setSingleShot(true);
    redraw_.setInterval(50);
    connect(&redraw_, &QTimer::timeout, this, &CFukugouSetteiDlg::RedrawAll);
}

CFukugouSetteiDlg::~CFukugouSetteiDlg() = default;

int CFukugouSetteiDlg::DoModal() { return RunModal(*this); }

// QDialog's accept and reject both end here, which makes it the one place to save. Returning
// without QDialog::done keeps the dialog open.
void CFukugouSetteiDlg::done(int result)
{
    // Must come before the save, or text still in an open cell editor would be missing from the
    // file.
    if (grid_) CommitCellEdit(*grid_);
    std::string error;
    if (!SaveList(error)) {
        ShowFailure(WithCause(std::string("「") + spec_.fileName + "」に書き込めませんでした。" + spec_.listName +
                                  "の変更は保存されていません。",
                              error),
                    kProductCaption, MsgIcon::Warning);
        // いいえ, the default, stays with the list; はい closes without it, as a work area does.
        if (ShowMessage("保存できなかったデータがあります。\n" + std::string(spec_.listName) + "の設定を閉じますか？",
                        kProductCaption, MsgIcon::Question, MsgButtons::YesNo, IDNO) != IDYES)
            return;
    }
    QDialog::done(result);
}

// Null when no button has this command number.
CPaneButton* CFukugouSetteiDlg::Button(int commandId) const
{
    for (CPaneButton* b : buttons_)
        if (b->CommandId() == commandId) return b;
    return nullptr;
}

// Has to be called from the derived constructor, after its rows are loaded: RedrawAll at the end
// calls the virtual FillLine, which during the base constructor would not reach the derived class.
void CFukugouSetteiDlg::Build()
{
    // As wide as the owner less 12 pixels (70 % of the screen without one), as high as the
    // list needs, centred on the owner.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
    int w = parentWidget() ? parentWidget()->width() - 12 : screenWidth * 70 / 100;
    // An owner 1024 pixels wide gives 1012, which a maximum of 1008 cuts to 1008; a very narrow
    // owner still gets 300.
    w = std::clamp(w, 300, spec_.maxWidth);
    const int h = style()->pixelMetric(QStyle::PM_ScrollBarExtent) + spec_.height;
    resize(w, h);

    struct B { int id; const char* caption; bool red; int tooltip; };
    static const B kButtons[] = {
        {kClose, "閉じる", false, 0}, {kInsert, "挿入", false, 500}, {kMove, "移動", false, 501}, {kDelete, "削除", true, 503}};
    int x = 4;
    for (const B& b : kButtons) {
        auto* button = new CPaneButton(this);
        button->Create(QString::fromUtf8(b.caption), b.red, QRect(x, kButtonTop, b.id == kClose ? 56 : 42, kButtonHeight),
                       this, b.id, b.tooltip);
        connect(button, &CPaneButton::commandIssued, this, &CFukugouSetteiDlg::OnCommand);
        buttons_.push_back(button);
        // The close button is wider and set apart by 12 pixels, the others by 2: the buttons start
        // at x = 4, 72, 116 and 160.
        x += (b.id == kClose ? 56 : 42) + (b.id == kClose ? 12 : 2);
    }

    grid_ = new CSpreadSheet(this);
    // The grid starts at 4 + 26 + 6 = 36 and is h - 40 high, leaving 4 pixels below it.
    // resizeEvent repeats these sums, so change both together.
    grid_->Create(QString(), QRect(4, kButtonTop + kButtonHeight + 6, w - 8, h - kButtonTop - kButtonHeight - 10), this,
                  spec_.gridId);
    CSpreadSheet& g = *grid_;
    g.SetMaxCols(static_cast<int>(spec_.columns.size()));
    g.SetMaxRows(spec_.lines);
    g.SetRowHeight(-1, DefaultGridRowHeight);
    g.SetRowHeight(0, DefaultGridRowHeight);
    g.SetSelectOptions(6);
    for (int c = 1; c <= static_cast<int>(spec_.columns.size()); ++c) {
        const auto& [caption, width] = spec_.columns[static_cast<std::size_t>(c - 1)];
        g.SetCurrentCol(c);
        g.SetCurrentRow(-1);
        // Name, description and rate are typed (the total list: the name only); codes are shown.
        const bool typed = c == 1 || (spec_.columns.size() > 3 && c <= 3);
        g.SetCellType(typed ? CSpreadSheet::TypeText : CSpreadSheet::TypeStatic);
        if (c == 1) g.SetMaxTextLength(32);
        if (c == 2 && typed) g.SetMaxTextLength(36);
        if (IsRateColumn(c)) g.SetHAlign(1);
        g.SetColWidthPixels(c, width);
        // Row 0 holds the captions; data lines therefore count from 1, here and in the rows_
        // lookups.
        g.SetCellValue(c, 0, QString::fromUtf8(caption));
    }
    g.SetGrayAreaColor(palette().color(QPalette::Dark));
    g.SetCurrentCol(0);
    g.SetCurrentRow(0);
    g.RunAction(CSpreadSheet::ActionActivateCell);

    CRowCommands::Hooks hooks;
    hooks.abortEdit = [this] { AbortGridInput(*grid_); };
    // Whatever the change was, the whole grid is refilled, since an insert, a move or a delete can
    // shift many lines.
    hooks.changed = [this](CRowCommands::Change, int, int) { RedrawAll(); };
    hooks.deleteCaption = spec_.deleteCaption;
    hooks.dialogParent = [this] { return static_cast<QWidget*>(this); };
    // The row commands work on the list through this interface and need not know which record type
    // it holds.
    IRowTable& table = *this;
    // Made before the grid's signals are connected, because OnClick uses commands_ without a
    // check.
    commands_ = std::make_unique<CRowCommands>(table, hooks);
    commands_->SetGrid(grid_);
    connect(grid_, &CSpreadSheet::editModeChanged, this, &CFukugouSetteiDlg::OnEditMode);
    connect(grid_, &CSpreadSheet::doubleClicked, this, &CFukugouSetteiDlg::OnDoubleClick);
    connect(grid_, &CSpreadSheet::clicked, this, &CFukugouSetteiDlg::OnClick);
    RedrawAll();
    if (parentWidget()) {
        const QRect o = parentWidget()->geometry();
        // The centre is taken in the owner's own coordinates and mapped to the screen, as move()
        // on a top-level window expects. An owner 1024 wide at screen x = 0 puts a 1008-wide
        // dialog at 512 - 504 = 8.
        const QPoint centre = parentWidget()->mapToGlobal(QPoint(o.width() / 2, o.height() / 2));
        move(centre.x() - w / 2, centre.y() - h / 2);
    }
}

void CFukugouSetteiDlg::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // The grid does not exist until Build has made it, and Build resizes the dialog before that.
    if (grid_) grid_->setGeometry(4, kButtonTop + kButtonHeight + 6, width() - 8, height() - kButtonTop - kButtonHeight - 10);
}

void CFukugouSetteiDlg::paintEvent(QPaintEvent* e)
{
    QDialog::paintEvent(e);
    QPainter p(this);
    // Drawn two pixels outside the grid, because the grid covers whatever the dialog paints
    // beneath it.
    if (grid_) DrawSunkenEdge(p, this, grid_->geometry().adjusted(-2, -2, 2, 2));
}

void CFukugouSetteiDlg::RedrawAll()
{
    if (!grid_) return;
    grid_->SetRedraw(false);
    for (int line = 1; line <= spec_.lines; ++line) {
        // Every cell is blanked first, so a line that no longer holds an entry does not keep its
        // old text.
        for (int c = 1; c <= static_cast<int>(spec_.columns.size()); ++c) grid_->SetCellValue(c, line, QString());
        if (Holds(line)) FillLine(line);
    }
    grid_->SetRedraw(true);
}

void CFukugouSetteiDlg::EnableButtons(bool on)
{
    for (CPaneButton* b : buttons_) b->Enable(on);
}

void CFukugouSetteiDlg::OnCommand(int commandId)
{
    switch (commandId) {
    // close() leads through QDialog's reject to done(), so this button saves as well.
    case kClose: close(); break;
    case kInsert: commands_->Insert(); break;
    case kDelete: commands_->Delete(); break;
    case kMove: commands_->ToggleMove(); break;
    default: break;
    }
}

// Mode 1 means that an editor is opening, other modes that it has ended. Opening is where an edit
// can be refused; ending is where the text is taken over.
void CFukugouSetteiDlg::OnEditMode(int col, int row, int mode, bool changed)
{
    if (mode == 1) {
        // With the calculator option on, rate cells are not typed into; OnDoubleClick opens the
        // calculator for them.
        const bool calculator = IsRateColumn(col) && GlobalOptionSettei().IsDentakuInput();
        if (row < 1 || row > spec_.lines || !CanEditColumn(col, row) || calculator) {
            grid_->SetEditMode(false);
            return;
        }
        // While an editor is open the buttons are off, so the line under it cannot be moved or
        // deleted by them before its text is taken.
        EnableButtons(false);
        return;
    }
    EnableButtons(true);
    // An unchanged edit must stop here: on an empty line TakeEdit would start a new entry.
    if (!changed || row < 1 || row > spec_.lines) return;
    TakeEdit(row);
    ScheduleRedraw();
}

void CFukugouSetteiDlg::OnClick(int, int row)
{
    // A click on a data line is offered as the target of a move; the caption row is left out.
    if (row >= 1) commands_->Drop(row);
}

void CFukugouSetteiDlg::OnDoubleClick(int col, int row)
{
    if (row < 1 || row > spec_.lines || !Holds(row)) return;
    if (IsRateColumn(col)) {
        if (!GlobalOptionSettei().IsDentakuInput()) return;  // edited as text
        // The grid opens its editor after this event: that edit is refused, the calculator opens
        // once the event has returned.
        QTimer::singleShot(0, this, [this, row] { OpenCalculator(row); });
        return;
    }
    // The position is read now and captured by value, as the picker opens only after this event
    // has returned.
    const QPoint at = grid_->CellScreenRect(col, row).topLeft();
    QTimer::singleShot(0, this, [this, col, row, at] {
        if (grid_->GetEditMode()) grid_->SetEditMode(false);
        // The line is tested again because the list may have changed before the timer ran. A false
        // result from PickCode means nothing changed, so no redraw is needed.
        if (Holds(row) && PickCode(col, row, at)) ScheduleRedraw();
    });
}

void CFukugouSetteiDlg::OpenCalculator(int row)
{
    if (grid_->GetEditMode()) grid_->SetEditMode(false);
    if (!Holds(row)) return;
    // The rate is column 3 in both lists that have one.
    int rateCol = 3;
    CDentakuDlg calc(this);
    calc.SetCellRect(grid_->CellScreenRect(rateCol, row));
    calc.SetStartText(grid_->GetCellValue(rateCol, row));
    if (calc.DoModal() != QDialog::Accepted) return;
    // A result that does not parse leaves the old rate in place.
    if (const auto value = ParseCurrencyText(calc.ResultText().toStdString())) {
        SetRate(row, *value);
        ScheduleRedraw();
    }
}

// ---- 253 accessories and sundries

CFuzokuZatsuzaiDlg::CFuzokuZatsuzaiDlg(QWidget* owner)
    : FukugouSetteiDlgT(owner, Spec{253, "付属品・雑材料", 3306, kFuzokuZatsuzaiEntries,
                                    {{"名　称", 220}, {"概要・規格", 250}, {"率", 80}, {"計算方法", 200}}, 1008, 615,
                                    "付属品/雑材料の削除", CFuzokuZatsuzaiFile::kFileName, "付属品・雑材料"})
{
    // The list has its full length before Load writes through the raw pointer, and keeps empty
    // records where the file supplies none.
    rows_.items.assign(kFuzokuZatsuzaiEntries, FuzokuZatsuzaiRec{});
    CFuzokuZatsuzaiFile().Load(rows_.items.data(), rows_.Count());
    Build();
}

bool CFuzokuZatsuzaiDlg::SaveList(std::string& error)
{
    // Only a result of 1 counts as saved; otherwise done() shows the error text and asks whether
    // to close.
    return CFuzokuZatsuzaiFile().Save(rows_.items.data(), rows_.Count(), &error) == 1;
}

// The name can be typed on an empty line, which is how an entry begins; description and rate need
// an existing one.
bool CFuzokuZatsuzaiDlg::CanEditColumn(int col, int line) const { return col == 1 || ((col == 2 || col == 3) && Holds(line)); }

void CFuzokuZatsuzaiDlg::FillLine(int line)
{
    const FuzokuZatsuzaiRec& r = rows_.At(line);
    Grid()->SetCellValue(1, line, SjisFieldToQString(r.name));
    Grid()->SetCellValue(2, line, SjisFieldToQString(r.spec));
    Grid()->SetCellValue(3, line, Utf8(GroupedCurrencyText(r.rate)));
    Grid()->SetCellValue(4, line, Utf8(KeisanHouhouName(r.method)));
}

void CFuzokuZatsuzaiDlg::TakeEdit(int line)
{
    FuzokuZatsuzaiRec& r = rows_.At(line);
    // Method 0 is treated as an unused line: the record is reset and given a default method before
    // the typed text goes in, so nothing left over shows up in the new entry.
    if (r.method == 0) {
        r = FuzokuZatsuzaiRec{};
        r.method = kHouhouShuyouZairyou;
    }
    TakeText(*Grid(), 1, line, r.name);
    TakeText(*Grid(), 2, line, r.spec);
    // Text that is not a number leaves the rate unchanged, and the redraw shows the stored value
    // again.
    if (const auto rate = ParseCurrencyText(Grid()->GetCellValue(3, line).toStdString())) r.rate = *rate;
}

bool CFuzokuZatsuzaiDlg::PickCode(int col, int line, const QPoint& at)
{
    if (col != 4) return false;
    CKeisanHouhouDlg dlg(this);
    dlg.rowType = kKouseiFuzokuZatsuzai;
    dlg.current = rows_.At(line).method;
    // Right-aligned at the cell's left edge, the picker opens beside the cell and leaves it
    // visible unless the window bounds push it over.
    dlg.x = at.x(), dlg.y = at.y(), dlg.rightAligned = true;
    // Cancelling and choosing the same method both count as no change.
    if (dlg.DoModal() != QDialog::Accepted || dlg.Result() == rows_.At(line).method) return false;
    rows_.At(line).method = dlg.Result();
    return true;
}

// ---- 256 other costs

CFukugouSonotaDlg::CFukugouSonotaDlg(QWidget* owner)
    : FukugouSetteiDlgT(owner, Spec{256, "その他", 3307, kFukugouSonotaEntries,
                                    {{"名　称", 200}, {"概要・規格", 250}, {"率", 80}, {"属性", 90}, {"計算方法", 200}},
                                    1008, 615, "その他の削除", CFukugouSonotaFile::kFileName, "その他"})
{
    // Same order as in the other lists: size, load, then Build, which already draws the rows.
    rows_.items.assign(kFukugouSonotaEntries, FukugouSonotaRec{});
    CFukugouSonotaFile().Load(rows_.items.data(), rows_.Count());
    Build();
}

bool CFukugouSonotaDlg::SaveList(std::string& error)
{
    return CFukugouSonotaFile().Save(rows_.items.data(), rows_.Count(), &error) == 1;
}

bool CFukugouSonotaDlg::CanEditColumn(int col, int line) const { return col == 1 || ((col == 2 || col == 3) && Holds(line)); }

void CFukugouSonotaDlg::FillLine(int line)
{
    const FukugouSonotaRec& r = rows_.At(line);
    Grid()->SetCellValue(1, line, SjisFieldToQString(r.name));
    Grid()->SetCellValue(2, line, SjisFieldToQString(r.spec));
    Grid()->SetCellValue(3, line, Utf8(GroupedCurrencyText(r.rate)));
    Grid()->SetCellValue(4, line, Utf8(ZokuseiName(r.kind)));
    Grid()->SetCellValue(5, line, Utf8(KeisanHouhouName(r.method)));
}

void CFukugouSonotaDlg::TakeEdit(int line)
{
    FukugouSonotaRec& r = rows_.At(line);
    // A new entry needs a kind as well as a method, since columns 4 and 5 show both and their
    // pickers preselect them.
    if (r.method == 0) {
        r = FukugouSonotaRec{};
        r.method = kHouhouTougaiGoukeiRitsu;
        r.kind = kZokuseiSonota;
    }
    TakeText(*Grid(), 1, line, r.name);
    TakeText(*Grid(), 2, line, r.spec);
    if (const auto rate = ParseCurrencyText(Grid()->GetCellValue(3, line).toStdString())) r.rate = *rate;
}

bool CFukugouSonotaDlg::PickCode(int col, int line, const QPoint& at)
{
    // A reference into rows_, so the assignments below change the list itself. Column 4 picks the
    // kind and column 5 the method; a double-click on other columns changes nothing.
    FukugouSonotaRec& r = rows_.At(line);
    if (col == 4) {
        CZokuseiSentakuDlg dlg(this);
        dlg.rowType = kKouseiSonota;
        dlg.current = r.kind;
        dlg.x = at.x(), dlg.y = at.y(), dlg.rightAligned = true;
        if (dlg.DoModal() != QDialog::Accepted || dlg.Result() == r.kind) return false;
        r.kind = dlg.Result();
        return true;
    }
    if (col != 5) return false;
    CKeisanHouhouDlg dlg(this);
    dlg.rowType = kKouseiSonota;
    dlg.current = r.method;
    dlg.x = at.x(), dlg.y = at.y(), dlg.rightAligned = true;
    if (dlg.DoModal() != QDialog::Accepted || dlg.Result() == r.method) return false;
    r.method = dlg.Result();
    return true;
}

// ---- 258 totals

CFukugouGoukeiDlg::CFukugouGoukeiDlg(QWidget* owner)
    : FukugouSetteiDlgT(owner, Spec{258, "合　計", 3308, kFukugouGoukeiEntries,
                                    {{"名　称", 260}, {"四捨五入", 220}, {"計算方法", 220}}, 884, 500, "その他の削除",
                                    CFukugouGoukeiFile::kFileName, "合計"})
{
    // The totals have no rate or description, so their columns 2 and 3 are both codes chosen by
    // picker.
    rows_.items.assign(kFukugouGoukeiEntries, FukugouGoukeiRec{});
    CFukugouGoukeiFile().Load(rows_.items.data(), rows_.Count());
    Build();
}

bool CFukugouGoukeiDlg::SaveList(std::string& error)
{
    return CFukugouGoukeiFile().Save(rows_.items.data(), rows_.Count(), &error) == 1;
}

void CFukugouGoukeiDlg::FillLine(int line)
{
    const FukugouGoukeiRec& r = rows_.At(line);
    Grid()->SetCellValue(1, line, SjisFieldToQString(r.name));
    Grid()->SetCellValue(2, line, Utf8(ShishaGonyuuName(r.rounding)));
    Grid()->SetCellValue(3, line, Utf8(KeisanHouhouName(r.method)));
}

void CFukugouGoukeiDlg::TakeEdit(int line)
{
    FukugouGoukeiRec& r = rows_.At(line);
    // A new total starts with a default method and rounding; after that the name is the one field
    // taken from typing.
    if (r.method == 0) {
        r = FukugouGoukeiRec{};
        r.method = kHouhouTougaiGoukei;
        r.rounding = kShishaGonyuuEn;
    }
    TakeText(*Grid(), 1, line, r.name);
}

bool CFukugouGoukeiDlg::PickCode(int col, int line, const QPoint& at)
{
    FukugouGoukeiRec& r = rows_.At(line);
    if (col == 2) {
        CShishaGonyuuDlg dlg(this);
        dlg.current = r.rounding;
        // Left-aligned, unlike the method picker below: the list starts at the cell's left edge
        // and extends to the right.
        dlg.x = at.x(), dlg.y = at.y(), dlg.rightAligned = false;
        if (dlg.DoModal() != QDialog::Accepted || dlg.Result() == r.rounding) return false;
        r.rounding = dlg.Result();
        return true;
    }
    if (col != 3) return false;
    CKeisanHouhouDlg dlg(this);
    // The row type decides which methods the picker offers, here those for totals.
    dlg.rowType = kKouseiGoukei;
    dlg.current = r.method;
    dlg.x = at.x(), dlg.y = at.y(), dlg.rightAligned = true;
    if (dlg.DoModal() != QDialog::Accepted || dlg.Result() == r.method) return false;
    r.method = dlg.Result();
    return true;
}
