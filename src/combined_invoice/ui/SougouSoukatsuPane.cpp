/*
 * Keeps the summary rows of the combined invoice on screen and turns buttons, menu commands,
 * dialogs and cell edits into changes of the model behind them. A change that affects amounts runs
 * through Sync, which hands the tax settings to the model, then a recalculation, then Report,
 * which emits the totals; a change of text only marks the rows as changed. The tax mode is read
 * from the header, while the rate is held here in zei_ until SaveRows. Rebuild and
 * UpdateAllJobRows read the composition pane, so they do nothing until SetKouseiPane has been
 * called.
 */
#include "combined_invoice/ui/SougouSoukatsuPane.h"

#include <cstring>

#include "combined_invoice/SeikyuuKoujiLines.h"
#include "combined_invoice/ui/SougouIds.h"
#include "combined_invoice/ui/SougouKouseiPane.h"
#include "common/CurrencyText.h"
#include "common/MessageService.h"
#include "common/OptionSettei.h"
#include "common/ui/GridInput.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/NebikiDlg.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/WaitCursor.h"
#include "platform/Cp932.h"
#include "platform/ui/Help.h"
#include "settings/ui/BikouDialogs.h"
#include "settings/ui/ZeiDlg.h"

using namespace SougouIds;

namespace {

// These equal the positions of the popups 編集 and 設定 in Menu(), counted from 0, and are handed to
// CommandPos to place the dialogs. Reordering the top level of Menu() means changing them too.
constexpr int kMenuEdit = 1, kMenuSettings = 2;

// The discount button sends kNebiki and the menu sends kMenuNebiki. They are not interchangeable:
// only the button can edit an existing discount.
const std::vector<SougouButtonSpec> kButtons = {
    {"請求構成に戻る", kToKousei, false, 122, 0}, {"請求工事に移る", kToSeikyuu, false, 122, 0},
    {"挿入", kInsert, false, 42, 10},             {"値引", kNebiki, false, 42, 0},
    {"税", kZei, false, 42, 0},                    {"削除", kDelete, true, 42, 5},
    {"復活", kRestore, false, 42, 0},
};

// Job rows have no case of their own and take the default black, as do empty rows.
QColor KindColor(int kind)
{
    switch (kind) {
    case kSoukatsuOther: return QColor(128, 128, 128);
    case kSoukatsuNote: return QColor(80, 128, 80);
    case kSoukatsuTotal: return QColor(0, 128, 0);
    case kSoukatsuDiscount: return QColor(192, 0, 0);
    case kSoukatsuTax: return QColor(128, 64, 0);
    default: return QColor(0, 0, 0);
    }
}

}  // namespace

// The header may be null, so its uses are guarded. zei_ holds defaults until LoadRows fetches the
// system's setting.
CSougouSoukatsuPane::CSougouSoukatsuPane(QWidget* parent, const KoujiJouhouRec* header)
    : CSougouLinePane(parent, kSoukatsuPane, QStringLiteral("総合請求総括"), kButtons, 138, 130), header_(header)
{
    if (header_) model_.SetInvoice(SjisFieldText(header_->fileName));
    zei_ = DefaultZeiSettei();
    if (!CreateGrid(kSoukatsuGrid, kSoukatsuRows, 36)) {
        ShowMessage("総括積算スプレッドシートが作成できません。");
        return;
    }
    SetEditButtons({kInsert, kDelete, kNebiki, kZei});
    connect(grid_, &CSpreadSheet::editModeChanged, this, &CSougouSoukatsuPane::OnEditMode);
    connect(grid_, &CSpreadSheet::doubleClicked, this, &CSougouSoukatsuPane::OnDoubleClick);
    hide();
}

// The header owns the tax mode and zei_ the name and rate, so both are pushed again before each
// recalculation; otherwise a mode changed in the header since the last call would be missed.
void CSougouSoukatsuPane::Sync()
{
    if (header_) model_.SetZeiMode(header_->zeiMode);
    model_.SetTax(SjisFieldText(zei_.name), zei_.rate);
}

// Shows the rows and totals as stored: Sync at the end passes on the tax setting but nothing is
// recalculated, so loading alone changes no amount.
void CSougouSoukatsuPane::LoadRows()
{
    {
        WaitCursor wait;
        model_.Load();
    }
    RedrawRows(true);
    if (header_) {
        // SetDataPtr must come before LoadRows to matter here: method 0 shows mitsumoriGoukei1 and
        // jikkouGoukei1, any other value the pair ending in 2.
        const bool pair2 = method_ != 0;
        SetTotals(pair2 ? header_->mitsumoriGoukei2 : header_->mitsumoriGoukei1,
                  pair2 ? header_->jikkouGoukei2 : header_->jikkouGoukei1);
    }
    ZeiSettei().Load(zei_);
    // The rate has just been read, so SaveRows has no reason to write it back.
    taxChanged_ = false;
    Sync();
}

// An open cell is committed first, because its text reaches the row only when editing ends; saving
// before that would lose what was just typed.
bool CSougouSoukatsuPane::SaveRows()
{
    if (grid_) CommitCellEdit(*grid_);
    const bool saved = model_.Save();
    // A rate changed here becomes the system's default rate.
    if (taxChanged_ && ZeiSettei().SaveZeiritsu(zei_.rate)) taxChanged_ = false;
    // The result speaks for the rows only. If the rate could not be written, taxChanged_ stays set
    // and the next save tries again.
    return saved;
}

// fromJob_ is updated only on showing and is used later by ToSeikyuu. Restore data is dropped on
// hiding as well as on showing, so it does not outlive a change of pane.
void CSougouSoukatsuPane::Show(bool on, const SougouKouseiRec* job)
{
    if (on) fromJob_ = job != nullptr;
    ShowPane(on);
    model_.Rows().ClearRestore();
}

// A negative zeiState means there is no tax state to pass on; 0 is a real state and is emitted.
void CSougouSoukatsuPane::Report(const SougouSoukatsuResult& result)
{
    if (result.zeiState >= 0) emit taxStateChanged(result.zeiState);
    emit totalsChanged(result.sale, result.cost);
    SetTotals(result.sale, result.cost);
}

void CSougouSoukatsuPane::Rebuild()
{
    if (!kousei_) return;
    WaitCursor wait;
    Sync();
    const SougouSoukatsuResult result = model_.Rebuild(kousei_->Model());
    RedrawRows(true);
    Report(result);
}

// Unlike Rebuild, which redraws at once from the top, this leaves the redraw to the timer.
void CSougouSoukatsuPane::Recalculate()
{
    Sync();
    Report(model_.Recalculate());
    StartRedrawTimer();
}

void CSougouSoukatsuPane::UpdateJobRow(const SougouKouseiRec& job)
{
    Sync();
    // When the model reports no update, the recalculation and its signals are skipped.
    if (!model_.UpdateJobRow(job.lineKey, job.sale, job.cost, job.kousuu)) return;
    Recalculate();
}

// Updates the jobs one by one but recalculates once at the end, and only if at least one row was
// updated.
void CSougouSoukatsuPane::UpdateAllJobRows()
{
    if (!kousei_) return;
    Sync();
    bool any = false;
    for (int line = 1; line <= kSougouKouseiRows; ++line) {
        SougouKouseiRec job;
        if (kousei_->GetRow(line, &job) != 1 || job.kind != kSougouKouji) continue;
        // The call must stay left of the ||. With "any || UpdateJobRow(...)", the first updated
        // job would stop all later ones from being updated.
        any = model_.UpdateJobRow(job.lineKey, job.sale, job.cost, job.kousuu) || any;
    }
    if (any) Recalculate();
}

bool CSougouSoukatsuPane::GetTaxSetting(ZeiSetteiRec& out) const
{
    out = zei_;
    return true;
}

// Setting the same rate again does not mark it for saving. The amounts are not recalculated here;
// the caller does that, as Zei does.
void CSougouSoukatsuPane::SetTaxRate(std::int64_t rate)
{
    if (rate == zei_.rate) return;
    zei_.rate = rate;
    taxChanged_ = true;
    Sync();
}

// Converts the model's 1-based row to an index: last row 5 gives 4. Both 1 and 0 give 0, so the
// result cannot tell one used row from none.
int CSougouSoukatsuPane::GetLastUsedRow() const
{
    const int last = model_.Rows().LastUsed();
    return last ? last - 1 : 0;
}

std::int32_t CSougouSoukatsuPane::GetSelectedJobKey() const
{
    int a = 0, b = 0;
    if (!SelectedRows(a, b) || a != b) return 0;
    const SougouSoukatsuRec& row = model_.Row(a);
    // The meaning of paramA depends on the kind: the line key on a job row, the base on a discount
    // row, the sort of total on a total row.
    return row.kind == kSoukatsuJob ? row.paramA : 0;
}

// text[n] belongs to grid column n + 1, so the name is column 1 and the remark column 9, the two
// columns OnEditMode reads back.
SougouLineCells CSougouSoukatsuPane::CellsOf(int r) const
{
    SougouLineCells c;
    const SougouSoukatsuRec& row = model_.Row(r);
    c.color = KindColor(row.kind);
    if (row.kind == kSoukatsuEmpty) return c;
    c.centred = row.kind == kSoukatsuTotal;
    c.text[0] = SjisFieldToQString(row.name);
    c.text[8] = SjisFieldToQString(row.bikou);
    const bool job = row.kind == kSoukatsuJob;
    if (job) {
        c.text[1] = QStringLiteral("1");
        c.text[2] = QStringLiteral("式");
        c.text[7] = QString::fromStdString(CurrencyText(row.kousuu));
    }
    const std::int64_t sale = row.sale, cost = row.cost;
    if (job || row.kind == kSoukatsuTotal || row.kind == kSoukatsuDiscount || row.kind == kSoukatsuTax)
        c.text[3] = Money(sale);
    if (job || row.kind == kSoukatsuTotal || row.kind == kSoukatsuTax) c.text[4] = Money(cost);
    // Among the total rows only 合計 shows profit and rate; the others leave both cells blank.
    if (job || (row.kind == kSoukatsuTotal && row.paramA == kSoukatsuGoukei)) {
        c.text[5] = Money(ProfitOf(sale, cost));
        c.text[6] = QString::fromStdString(CurrencyText(ProfitRateOf(sale, cost)));
    }
    return c;
}

void CSougouSoukatsuPane::RedrawRows(bool toTop) { RedrawAllLines(toTop); }

// ----- commands -----

bool CSougouSoukatsuPane::CommandState(int id, bool& enabled) const
{
    const auto& t = model_.Rows();
    if (LineCommandState(id, t, enabled)) return true;
    const int row = ActiveRowInView();
    switch (id) {
    case kNebiki: enabled = row != 0; return true;
    // The menu entry inserts a row, so it needs this row empty or an empty one below. The button
    // may also edit a discount in place, so it asks only for an active row and Nebiki tests the
    // rest.
    case kMenuNebiki: enabled = row && (t.IsEmpty(row) || t.EmptyBelow(row) != 0); return true;
    case kZei:
    case kMenuZei: enabled = header_ != nullptr; return true;
    case kToSeikyuu: enabled = true; return true;
    default: return false;
    }
}

// Returns true for a command that was recognised but not run; false means only that BeginCommand
// did not take it.
bool CSougouSoukatsuPane::HandleCommand(int id)
{
    bool run = false;
    if (!BeginCommand(id, model_.Rows(), run)) return false;
    const auto changed = [this](bool recalc) {
        if (recalc) {
            Sync();
            Report(model_.Recalculate());
        } else {
            model_.MarkChanged();
        }
        RedrawRows(false);
    };
    if (!run || RunLineCommand(id, model_.Rows(), changed)) return true;
    switch (id) {
    case kNebiki: Nebiki(false); break;
    case kMenuNebiki: Nebiki(true); break;
    case kZei:
    case kMenuZei: Zei(kMenuSettings); break;
    case kChuushaku: Chuushaku(); break;
    case kToKousei: emit modeRequested(1, nullptr); break;
    case kToSeikyuu: ToSeikyuu(); break;
    case kHelpGuide: OpenHelp(71567); break;
    case kHelpSougou: OpenHelp(72596); break;
    default: break;
    }
    return true;
}

std::vector<MenuEntry> CSougouSoukatsuPane::Menu() const
{
    auto C = [](int id, const char* text) { return MenuEntry::Command(id, QString::fromUtf8(text)); };
    return {
        C(kCmdEnd, "総合請求の終了"),
        MenuEntry::Popup(QStringLiteral("編集"),
                         {C(kInsert, "空白を挿入"), C(kMenuErase, "行を消去"), C(kDelete, "行を削除"),
                          C(kMenuRestore, "消去/削除した行の復活"), MenuEntry::Separator(),
                          C(kMenuNebiki, "値引きを挿入"), C(kChuushaku, "注釈行を挿入"), MenuEntry::Separator(),
                          C(kRepaint, "ｽﾌﾟﾚｯﾄﾞｼｰﾄの表示修復")}),
        MenuEntry::Popup(QStringLiteral("設定"), {C(kCmdHasuu, "端数処理"), C(kMenuZei, "税の設定"),
                                                 MenuEntry::Separator(), InputAidsPopup(), ActiveCellMovePopup()}),
        C(kCmdPrint, "印刷"),
        C(kCmdCsv, "CSV出力"),
        MenuEntry::Popup(QStringLiteral("ヘルプ"),
                         {C(kHelpGuide, "ミトセユーザーズガイド"), C(kHelpSougou, "総合請求の操作")}),
        C(kCmdBreak, "ブレーク"),
    };
}

// From the button, a discount row is edited in place; in all other cases a new discount is
// inserted at the active row.
void CSougouSoukatsuPane::Nebiki(bool fromMenu)
{
    const int row = ActiveRowInView();
    if (!row) return;
    const bool onNebiki = !fromMenu && model_.Row(row).kind == kSoukatsuDiscount;
    const auto& t = model_.Rows();
    // Row 1 is refused for the button but not for the menu. Either way a filled row with no empty
    // row below it ends here, before the dialog opens.
    if (!onNebiki && ((!fromMenu && row <= 1) || (!t.IsEmpty(row) && t.EmptyBelow(row) == 0))) return;
    CNebikiDlg dlg(this);
    dlg.constructionCost = 1;
    dlg.requestedPos = CommandPos(kMenuEdit);
    if (onNebiki) {
        const SougouSoukatsuRec& d = model_.Row(row);
        dlg.name = SjisFieldToQString(d.name);
        dlg.values.kind = d.paramA;
        dlg.values.method = d.paramB;
        dlg.values.amount = d.amount;
        dlg.values.rate = d.rate;
        dlg.values.unit = d.unit;
        // Editing offers only the base the discount already has, and paramA is not written back
        // afterwards, so a discount never changes its base here.
        dlg.enabledKinds = d.paramA == kSoukatsuBaseKoujihi ? kOfferKoujihi : kOfferZentai;
    } else {
        // What may be offered depends on the row. If exactly one base is offered it is
        // preselected; otherwise the kind starts at 0 and the user has to choose.
        const int offered = model_.OfferedDiscounts(row);
        dlg.enabledKinds = static_cast<uint8_t>(offered);
        dlg.values = NebikiRec{};
        dlg.name = QStringLiteral("値引き");
        if (offered == kOfferKoujihi) {
            dlg.values.kind = kSoukatsuBaseKoujihi;
            dlg.name = QStringLiteral("工事費値引き");
        } else if (offered == kOfferZentai) {
            dlg.values.kind = kSoukatsuBaseZentai;
        }
    }
    if (dlg.DoModal() != QDialog::Accepted) return;
    const NebikiRec v = dlg.values;
    const std::string name = Sjis(dlg.name, 47);
    Sync();
    if (onNebiki) {
        SougouSoukatsuRec& d = model_.Rows().Row(row);
        // Cleared first so that no tail of a longer old name remains in the field.
        std::memset(d.name, 0, sizeof d.name);
        CopySjisField(d.name, name);
        d.paramB = v.method;
        d.amount = v.amount;
        d.rate = v.rate;
        d.unit = v.unit;
    } else {
        // A kind still at 0 or a method outside 1 to 3 inserts nothing.
        if ((v.kind != kSoukatsuBaseKoujihi && v.kind != kSoukatsuBaseZentai) || v.method < 1 || v.method > 3) return;
        if (!model_.InsertDiscount(row, name, v.kind, v.method, v.amount, v.rate, v.unit)) return;
    }
    Recalculate();
}

// The order matters: the mode is emitted before Sync, and Recalculate syncs from the header once
// more. The receiver of taxStateChanged must therefore have stored the new mode in the header by
// then, or the old one would replace it in the model.
void CSougouSoukatsuPane::Zei(int menuEntry)
{
    if (!header_) return;
    CZeiDlg dlg(this);
    dlg.label = SjisFieldText(zei_.name);
    dlg.rate = zei_.rate;
    dlg.mode = header_->zeiMode;
    const QPoint at = CommandPos(menuEntry);
    dlg.x = at.x();
    dlg.y = at.y();
    if (RunModal(dlg) != QDialog::Accepted) return;
    SetTaxRate(dlg.rate);
    emit taxStateChanged(dlg.mode);
    Sync();
    model_.SetZeiMode(dlg.mode);
    model_.ApplyTaxSetting(dlg.mode);
    Recalculate();
}

void CSougouSoukatsuPane::Chuushaku()
{
    const int row = ActiveRowInView();
    std::string text;
    if (!row || !AskNote(text)) return;
    // Room is made only after the text has been entered, so cancelling the question moves no rows.
    if (!model_.Rows().MakeRoom(row)) return;
    SougouSoukatsuRec note;
    note.kind = kSoukatsuNote;
    CopySjisField(note.name, text);
    model_.Rows().Row(row) = note;
    model_.MarkChanged();
    StartRedrawTimer();
}

// A selected job row takes precedence. Without one, the button returns to mode 3 only if the pane
// was last shown with a job; otherwise it does nothing.
void CSougouSoukatsuPane::ToSeikyuu()
{
    if (const std::int32_t key = GetSelectedJobKey()) {
        emit jobRequested(key);
        return;
    }
    if (fromJob_) emit modeRequested(3, nullptr);
}

// ----- grid events -----

void CSougouSoukatsuPane::OnEditMode(int col, int row, int mode, bool changed)
{
    if (row < 1 || row > kSoukatsuRows) return;
    model_.Rows().ClearRestore();
    const SougouSoukatsuRec& current = model_.Row(row);
    // Mode 1 reports the start of an edit, any other value its end. Only the name, and the remark
    // of a non-empty row, may be edited; elsewhere the edit is cancelled at once.
    if (mode == 1) {
        if (!(col == 1 || (col == 9 && current.kind != kSoukatsuEmpty))) {
            grid_->SetEditMode(false);
            return;
        }
        EnableEditButtons(false);
        return;
    }
    // Comes before the test of changed, so the buttons return even after an edit that altered
    // nothing.
    EnableEditButtons(true);
    if (!changed) return;
    SougouSoukatsuRec& r = model_.Rows().Row(row);
    // Typing into an empty row makes it a note; a row of another kind keeps its kind and amounts.
    if (r.kind == kSoukatsuEmpty) {
        r = SougouSoukatsuRec{};
        r.kind = kSoukatsuNote;
    }
    std::memset(r.name, 0, sizeof r.name);
    std::memset(r.bikou, 0, sizeof r.bikou);
    CopySjisField(r.name, Sjis(grid_->GetCellValue(1, row), 47));
    CopySjisField(r.bikou, Sjis(grid_->GetCellValue(9, row), 36));
    ShowCells(row, CellsOf(row));
    model_.MarkChanged();
}

void CSougouSoukatsuPane::OnDoubleClick(int col, int row)
{
    model_.Rows().ClearRestore();
    if (row < 1 || row > kSoukatsuRows) return;
    const SougouSoukatsuRec& r = model_.Row(row);
    // Column 0 opens the job of a job row and ignores other kinds.
    if (col == 0) {
        if (r.kind == kSoukatsuJob) emit jobRequested(r.paramA);
        return;
    }
    if (col == 9 && r.kind != kSoukatsuEmpty && GlobalOptionSettei().IsChuushakuBikouSelect() == 1) {
        CBikouSentakuDlg dlg(this);
        dlg.mode = 1;
        const QRect cell = grid_->CellScreenRect(col, row);
        dlg.position = cell.topRight();
        dlg.cellWidth = cell.width();
        if (dlg.DoModal() != QDialog::Accepted) return;
        SougouSoukatsuRec& target = model_.Rows().Row(row);
        std::memset(target.bikou, 0, sizeof target.bikou);
        // Cut to the same 36 bytes as a remark typed into the cell.
        CopySjisField(target.bikou, dlg.result.substr(0, SjisFitLength(dlg.result, 36)));
        ShowCells(row, CellsOf(row));
        model_.MarkChanged();
    }
}
