/*
 * Lets the user edit one job's invoice lines in a grid and keeps the job's totals and tax state in
 * step with them. An edit, command or dialog changes a line in the model, a recalculation follows
 * where amounts may be affected, and the cells are then drawn again from the model. The job record
 * is only read here: new totals and tax modes leave by signal. Two pieces of state must be kept
 * apart, the job shown and the key whose lines are loaded, because the rounding command loads
 * other jobs into the same table. Loading replaces the table without saving, so unsaved lines have
 * to be saved first.
 */
#include "combined_invoice/ui/SeikyuuKoujiPane.h"

#include <algorithm>
#include <cstring>

#include "combined_invoice/SougouKousei.h"
#include "combined_invoice/ui/SougouIds.h"
#include "common/CurrencyText.h"
#include "common/MessageService.h"
#include "common/OptionSettei.h"
#include "common/SoukatuGyou.h"
#include "common/ui/DentakuDlg.h"
#include "common/ui/GridInput.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/NebikiDlg.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/TaniSentakuDlg.h"
#include "common/ui/WaitCursor.h"
#include "platform/Cp932.h"
#include "platform/ui/Help.h"
#include "platform/ui/Ime.h"
#include "settings/ui/BikouDialogs.h"
#include "settings/ui/ZeiDlg.h"
#include "common/FailureMessages.h"
#include "platform/SystemError.h"

using namespace SougouIds;

namespace {

// Menu-bar entries the dialogs open under: 編集 and 設定.
constexpr int kMenuEdit = 1, kMenuSettings = 2;

const std::vector<SougouButtonSpec> kButtons = {
    {"請求構成に戻る", kToKousei, false, 122, 0}, {"請求総括に移行", kToSoukatsu, false, 122, 0},
    {"挿入", kInsert, false, 42, 10},             {"削除", kDelete, true, 42, 0},
    {"復活", kRestore, false, 42, 0},              {"小計", kShoukei, false, 42, 0},
    {"中計", kChuukei, false, 42, 0},              {"値引", kNebiki, false, 42, 0},
    {"税", kZei, false, 42, 0},                    {"再取出", kRetake, false, 58, 10},
};

QColor KindColor(int kind)
{
    switch (kind) {
    case kSoukatuMidashi: return QColor(128, 128, 128);
    case kSoukatuKeihi: return QColor(0, 0, 128);
    case kSoukatuChuushaku: return QColor(80, 128, 80);
    case kSoukatuGoukei: return QColor(0, 128, 0);
    case kSoukatuNebiki: return QColor(192, 0, 0);
    case kSoukatuRitsu: return QColor(128, 64, 0);
    default: return QColor(0, 0, 0);
    }
}

// The unit text of a repetition line (8 bytes at +119, NUL-bounded).
std::string RepeatUnit(const SoukatuGyouRec& l)
{
    char unit[9] = {};
    std::memcpy(unit, l.param + (kSoukatuRepeatUnit - kSoukatuParam), 8);
    return SjisFieldText(unit);
}

// The text is cut to 8 bytes and all 9 bytes of the zeroed buffer are copied, so a shorter unit
// leaves nothing of a longer one behind and the field stays terminated.
void SetRepeatUnit(SoukatuGyouRec& l, const std::string& text)
{
    char unit[9] = {};
    CopySjisField(unit, text.substr(0, SjisFitLength(text, 8)));
    std::memcpy(l.param + (kSoukatuRepeatUnit - kSoukatuParam), unit, 9);
}

}  // namespace

CSeikyuuKoujiPane::CSeikyuuKoujiPane(QWidget* parent, const KoujiJouhouRec* header)
    : CSougouLinePane(parent, kSeikyuuPane, QStringLiteral("請求工事"), kButtons, 154, 146), header_(header)
{
    // Without a grid the constructor ends before the signals are connected; SaveLines tests grid_
    // for the same reason.
    if (!CreateGrid(kSeikyuuGrid, kSeikyuuLines, 20)) return;
    SetEditButtons({kInsert, kDelete, kShoukei, kNebiki, kZei, kRetake});
    connect(grid_, &CSpreadSheet::editModeChanged, this, &CSeikyuuKoujiPane::OnEditMode);
    connect(grid_, &CSpreadSheet::doubleClicked, this, &CSeikyuuKoujiPane::OnDoubleClick);
    hide();
}

void CSeikyuuKoujiPane::SetCalcMethod(int method)
{
    lines_.SetCalcMethod(method);
}

std::int32_t CSeikyuuKoujiPane::GetShownKey() const
{
    return job_ ? job_->lineKey : 0;
}

// Keeps the pointer to the job, not a copy, so the record must stay valid as long as it is shown.
void CSeikyuuKoujiPane::Show(bool on, const SougouKouseiRec* job)
{
    // Lines not yet saved are never loaded over: they are saved first, and when they cannot be
    // (the save has said so) the pane keeps them and the job they belong to.
    if (on && changed_ && !SaveLines()) job = nullptr;
    if (on && job) {
        job_ = job;
        LoadLines(job->lineKey, true);
        SetTotals(job->sale, job->cost);
        const std::string title =
            SjisFieldText(job->number) + " " + SjisFieldText(job->name1) + " " + SjisFieldText(job->name2);
        setWindowTitle(QStringLiteral("請求工事 - [") + SjisToQString(title) + QStringLiteral("］"));
    } else if (on && job_ && loadedKey_ != job_->lineKey && !changed_) {
        // The previous job comes back with its own lines, whatever the table held meanwhile.
        LoadLines(job_->lineKey, true);
        SetTotals(job_->sale, job_->cost);
    }
    ShowPane(on);
    // The result is not needed here: a failed save leaves changed_ set, and the next Show with
    // `on` tries again before it loads anything.
    if (!on) SaveLines();
    lines_.Rows().ClearRestore();
}

// Replaces the table without asking for a save and leaves job_ alone, so afterwards loadedKey_ may
// differ from the shown job's key. With no header the table stays empty, but the key is still
// recorded.
void CSeikyuuKoujiPane::LoadLines(std::int32_t key, bool redraw)
{
    WaitCursor wait;
    lines_.Clear();
    if (header_) lines_.Load(SjisFieldText(header_->fileName), key);
    if (redraw) RedrawLines(true);
    changed_ = false;
    loadedKey_ = key;
}

bool CSeikyuuKoujiPane::SaveLines()
{
    // An edit still open in a cell is committed first, because its end arrives in OnEditMode and
    // may set changed_, which the next line tests.
    if (grid_) CommitCellEdit(*grid_);
    // Key 0 means that no job's lines have been loaded, so there is nothing to write and the call
    // counts as a success.
    if (!changed_ || !header_ || loadedKey_ == 0) return true;
    // Clears an error left by some earlier operation, so that the message below does not name it
    // as the cause of this failure.
    ClearLastSystemError();
    // The lines are written under loadedKey_, not the shown job's key, since RecalcJob saves jobs
    // that are not on screen.
    if (!lines_.Save(SjisFieldText(header_->fileName), loadedKey_)) {
        // The lines stay on screen and changed: the next save, or closing, tries again.
        const int err = LastSystemError();
        ShowFailure(WithCause(kSeikyuuNotSaved, err ? SystemErrorText(err) : std::string()), kProductCaption,
                    MsgIcon::Warning);
        return false;
    }
    bool tax = false;
    // The tax state is taken from the lines themselves: one line of kind kSoukatuRitsu is enough
    // for mode 1, and the loop stops at the first.
    for (int n = 1; n <= kSeikyuuLines && !tax; ++n) tax = lines_.Line(n).kind == kSoukatuRitsu;
    emit jobTaxModeChanged(loadedKey_, tax ? 1 : 0);
    changed_ = false;
    return true;
}

// Works in the pane's own table, so the lines loaded before are lost unless they were saved.
// Afterwards loadedKey_ is this key while job_ is unchanged; ReloadJob, or Show through its key
// comparison, brings the shown job's lines back.
bool CSeikyuuKoujiPane::RecalcJob(std::int32_t key, std::int64_t& sale, std::int64_t& cost)
{
    LoadLines(key, false);
    // The silent run still sets changed_, which is what makes SaveLines write the lines; it sends
    // no signals and leaves the displayed totals alone.
    Recalculate(true);
    const bool saved = SaveLines();
    // Sale and cost are filled in even when the save failed, so the caller has to look at the
    // returned flag.
    sale = lines_.Sale(lines_.LastResult().grand);
    cost = lines_.Cost(lines_.LastResult().grand);
    return saved;
}

void CSeikyuuKoujiPane::ReloadJob(std::int32_t key)
{
    if (!job_ || key != job_->lineKey) return;
    LoadLines(key, true);
    SetTotals(job_->sale, job_->cost);
}

void CSeikyuuKoujiPane::Recalculate(bool silent)
{
    // The tax mode and rounding step are taken from the header again at each run, so a change made
    // there takes effect with the next recalculation.
    if (header_) {
        lines_.SetZeiMode(header_->zeiMode);
        lines_.SetRoundingUnit(header_->hasuuSettei[2].step);
    }
    const SeikyuuKoujiResult result = lines_.Recalculate();
    changed_ = true;
    if (silent) return;
    if (job_) {
        // A tax line reports mode 1 each time. Without one, 0 is reported only when the job stands
        // at 1, so a job in another mode gets no signal from here.
        if (result.hasTaxLine) emit jobTaxModeChanged(job_->lineKey, 1);
        else if (job_->zeiMode == 1) emit jobTaxModeChanged(job_->lineKey, 0);
    }
    SetTotals(lines_.Sale(result.grand), lines_.Cost(result.grand));
    emit jobTotalsChanged(result.grand, result.kousuu);
}

// Builds the texts of one line from the model. Text index k belongs to grid column k + 1: index 0
// is the name in column 1, index 3 the sale in column 4, index 8 the remark in column 9.
SougouLineCells CSeikyuuKoujiPane::CellsOf(int n) const
{
    SougouLineCells c;
    const SoukatuGyouRec& l = lines_.Line(n);
    c.color = KindColor(l.kind);
    if (l.kind == kSoukatuEmpty) return c;
    c.centred = l.kind == kSoukatuGoukei;
    c.text[0] = SjisFieldToQString(l.name);
    c.text[8] = SjisFieldToQString(l.bikou);
    // The subtype is read only from total lines, as the same parameter bytes serve other purposes
    // in other kinds; -1 stands for no total.
    const int sub = l.kind == kSoukatuGoukei ? RowInt32(l, kSoukatuGoukeiType) : -1;
    switch (l.kind) {
    case kSoukatuKoumoku:
        c.text[1] = QString::number(RowInt16(l, kSoukatuCount));
        c.text[2] = QStringLiteral("式");
        break;
    case kSoukatuKeihi:
        c.text[1] = QStringLiteral("1");
        c.text[2] = QStringLiteral("式");
        break;
    case kSoukatuKurikaeshi:
        c.text[1] = QString::number(RowInt32(l, kSoukatuRepeatCount));
        c.text[2] = SjisToQString(RepeatUnit(l));
        break;
    default: break;
    }
    // All four stored amounts are passed on, and the model picks the sale and cost of the pair
    // that its calculation method uses.
    GoukeiKingakuRec amounts;
    for (int k = 0; k < 4; ++k) amounts.amount[k] = l.amount[k];
    const std::int64_t sale = lines_.Sale(amounts), cost = lines_.Cost(amounts);
    const bool money = l.kind == kSoukatuKoumoku || l.kind == kSoukatuKeihi || l.kind == kSoukatuGoukei ||
                       l.kind == kSoukatuNebiki || l.kind == kSoukatuRitsu || l.kind == kSoukatuKurikaeshi;
    if (money) c.text[3] = Money(sale);
    // A discount lowers the sale only, so its cost cell stays blank.
    if (money && l.kind != kSoukatuNebiki) c.text[4] = Money(cost);
    const bool item = l.kind == kSoukatuKoumoku || l.kind == kSoukatuKurikaeshi;
    // Profit and rate appear on items, repetitions and the two totals named here; the other total
    // lines show sale and cost alone.
    if (item || sub == kSeikyuuChokusetsuKei || sub == kSeikyuuGoukei) {
        c.text[5] = Money(ProfitOf(sale, cost));
        c.text[6] = QString::fromStdString(CurrencyText(ProfitRateOf(sale, cost)));
    }
    if (item || sub == kSeikyuuChokusetsuKei) c.text[7] = QString::fromStdString(CurrencyText(l.kousuu));
    return c;
}

void CSeikyuuKoujiPane::RedrawLines(bool scroll) { RedrawAllLines(scroll); }

// Marks the lines unsaved even without a recalculation, then redraws at once. The dialog commands
// use StartRedrawTimer instead.
void CSeikyuuKoujiPane::Changed(bool recalc)
{
    if (recalc) Recalculate(false);
    changed_ = true;
    RedrawLines(false);
}

// ----- commands -----

bool CSeikyuuKoujiPane::CommandState(int id, bool& enabled) const
{
    const auto& t = lines_.Rows();
    if (LineCommandState(id, t, enabled)) return true;
    const int row = ActiveRowInView();
    // An insertion needs an active row that is itself empty or has an empty line somewhere below
    // it to take up the shift.
    const bool roomAtRow = row && (t.IsEmpty(row) || t.EmptyBelow(row) != 0);
    switch (id) {
    case kShoukei:
    case kMenuShoukei:
    case kChuukei:
    case kMenuNebiki: enabled = roomAtRow; return true;
    // Enabled on any active row, even in a full table, because on an existing discount the command
    // edits that line and needs no room. Nebiki tests the room itself when it has to insert.
    case kNebiki: enabled = row != 0; return true;
    case kZei:
    case kMenuZei: enabled = job_ != nullptr && header_ != nullptr; return true;
    case kRetake: enabled = job_ != nullptr; return true;
    case kToSoukatsu: enabled = true; return true;
    default: return false;
    }
}

bool CSeikyuuKoujiPane::HandleCommand(int id)
{
    bool run = false;
    // False means the id is not handled here and may be tried elsewhere. When run stays false the
    // id is consumed without being carried out.
    if (!BeginCommand(id, lines_.Rows(), run)) return false;
    if (!run || RunLineCommand(id, lines_.Rows(), [this](bool recalc) { Changed(recalc); })) return true;
    switch (id) {
    case kShoukei:
    case kMenuShoukei: InsertTotal(kSeikyuuShoukei); break;
    case kChuukei: InsertTotal(kSeikyuuChuukei); break;
    case kNebiki: Nebiki(kMenuEdit); break;
    case kMenuNebiki: Nebiki(kMenuEdit); break;
    case kZei:
    case kMenuZei: Zei(kMenuSettings); break;
    case kChuushaku: Chuushaku(); break;
    case kRetake: Retake(); break;
    case kToKousei: emit modeRequested(1, nullptr); break;
    case kToSoukatsu: emit modeRequested(2, job_); break;
    case kHelpGuide: OpenHelp(72594); break;
    case kHelpSougou: OpenHelp(72595); break;
    default: break;
    }
    return true;
}

std::vector<MenuEntry> CSeikyuuKoujiPane::Menu() const
{
    auto C = [](int id, const char* text) { return MenuEntry::Command(id, QString::fromUtf8(text)); };
    return {
        C(kCmdEnd, "総合請求の終了"),
        MenuEntry::Popup(QStringLiteral("編集"),
                         {C(kMenuOpenJob, "請求工事を開く"), C(kCmdToSummary, "請求総括に移行"),
                          MenuEntry::Separator(), C(kInsert, "空白を挿入"), C(kMenuErase, "行を消去"),
                          C(kDelete, "行を削除"), C(kMenuRestore, "消去/削除した行の復活"), MenuEntry::Separator(),
                          C(kMenuShoukei, "小計を挿入"), C(kMenuNebiki, "値引きを挿入"),
                          C(kChuushaku, "注釈行を挿入"), MenuEntry::Separator(),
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

void CSeikyuuKoujiPane::InsertTotal(int subKind)
{
    const int row = ActiveRowInView();
    // The model may refuse the insertion; then nothing is recalculated or marked as changed.
    if (row && lines_.InsertTotal(row, subKind)) Changed(true);
}

// Edits the discount in the active row, or inserts a new one there if the row holds something
// else. Both ways use the same dialog and end in the same recalculation.
void CSeikyuuKoujiPane::Nebiki(int menuEntry)
{
    const int row = ActiveRowInView();
    if (!row) return;
    const bool onNebiki = lines_.Line(row).kind == kSoukatuNebiki;
    const auto& t = lines_.Rows();
    if (!onNebiki && (row <= 1 || (!t.IsEmpty(row) && t.EmptyBelow(row) == 0))) return;
    CNebikiDlg dlg(this);
    dlg.constructionCost = 1;
    dlg.requestedPos = CommandPos(menuEntry);
    if (onNebiki) {
        const SoukatuGyouRec& l = lines_.Line(row);
        dlg.name = SjisFieldToQString(l.name);
        dlg.values.kind = RowInt32(l, kSoukatuNebikiType);
        dlg.values.method = RowInt32(l, kSoukatuNebikiMethod);
        dlg.values.amount = RowInt64(l, kSoukatuNebikiAmount);
        dlg.values.rate = RowInt64(l, kSoukatuNebikiRate);
        dlg.values.unit = RowInt64(l, kSoukatuNebikiUnit);
        // The base of an existing discount stays.
        dlg.enabledKinds = dlg.values.kind == kNebikiBaseKoujihi ? kOfferLineKoujihi
                           : dlg.values.kind == kNebikiBaseKeihi ? kOfferLineKeihi
                                                                 : kOfferLineZentai;
    } else {
        // The offered bases come as a set of flags. The equality tests below match only when
        // exactly one base is offered, which is then preselected; with several, the choice is left
        // to the dialog.
        const int offered = lines_.OfferedDiscounts(row);
        dlg.enabledKinds = static_cast<uint8_t>(offered);
        dlg.values = NebikiRec{};
        dlg.name = QStringLiteral("値引き");
        if (offered == kOfferLineKoujihi) {
            dlg.values.kind = kNebikiBaseKoujihi;
            dlg.name = QStringLiteral("工事費値引き");
        } else if (offered == kOfferLineKeihi) {
            dlg.values.kind = kNebikiBaseKeihi;
            dlg.name = QStringLiteral("経費値引き");
        } else if (offered == kOfferLineZentai) {
            dlg.values.kind = kNebikiBaseZentai;
        }
    }
    if (dlg.DoModal() != QDialog::Accepted) return;
    const NebikiRec v = dlg.values;
    const std::string name = Sjis(dlg.name, 47);
    if (onNebiki) {
        SoukatuGyouRec& l = lines_.Line(row);
        // The field is zeroed first so that no bytes of a longer old name remain behind a shorter
        // one. The kind is not written back, since the base of an existing discount is fixed.
        std::memset(l.name, 0, sizeof l.name);
        CopySjisField(l.name, name);
        SetRowInt32(l, kSoukatuNebikiMethod, v.method);
        SetRowInt64(l, kSoukatuNebikiAmount, v.amount);
        SetRowInt64(l, kSoukatuNebikiRate, v.rate);
        SetRowInt64(l, kSoukatuNebikiUnit, v.unit);
    } else {
        // A base or method outside the known values, such as one left unchosen, ends the command
        // without inserting a line.
        if (v.kind < kNebikiBaseKoujihi || v.kind > kNebikiBaseZentai || v.method < 1 || v.method > 3) return;
        if (!lines_.InsertDiscount(row, name, v.kind, v.method, v.amount, v.rate, v.unit)) return;
    }
    Recalculate(false);
    StartRedrawTimer();
}

void CSeikyuuKoujiPane::Zei(int menuEntry)
{
    if (!job_ || !getTaxSetting) return;
    ZeiSetteiRec zei{};
    if (!getTaxSetting(zei)) return;
    CZeiDlg dlg(this);
    dlg.label = SjisFieldText(zei.name);
    dlg.rate = zei.rate;
    dlg.mode = job_->zeiMode;
    const QPoint at = CommandPos(menuEntry);
    dlg.x = at.x();
    dlg.y = at.y();
    if (RunModal(dlg) != QDialog::Accepted) return;
    zei.rate = dlg.rate;
    // The rate goes back to the owner of the settings, while the mode belongs to this job and goes
    // out by the signal below.
    if (setTaxRate) setTaxRate(zei);
    const std::int32_t key = job_->lineKey;
    // Sent before Recalculate, which reads job_->zeiMode again to decide whether mode 0 must be
    // reported.
    emit jobTaxModeChanged(key, dlg.mode);
    lines_.ApplyTaxSetting(dlg.mode, SjisFieldText(zei.name), zei.rate);
    Recalculate(false);
    StartRedrawTimer();
}

void CSeikyuuKoujiPane::Chuushaku()
{
    const int row = ActiveRowInView();
    std::string note;
    if (!row || !AskNote(note)) return;
    if (!lines_.InsertNote(row, note)) return;
    // A note carries no amounts, so the lines are only marked unsaved and redrawn, without a
    // recalculation.
    changed_ = true;
    StartRedrawTimer();
}

// Reads from the job's own estimate file, whereas LoadLines and SaveLines use the file of the
// combined invoice's header. The result is unsaved until the next SaveLines.
void CSeikyuuKoujiPane::Retake()
{
    if (!job_) return;
    WaitCursor wait;
    // The estimate is read first; lines it could not replace stay as they were.
    if (!lines_.RetakeFromEstimate(SjisFieldText(job_->fileName))) return;
    Recalculate(false);
    changed_ = true;
    RedrawLines(true);
}

// ----- grid events -----

bool CSeikyuuKoujiPane::CanEdit(int col, int row) const
{
    const SoukatuGyouRec& l = lines_.Line(row);
    switch (col) {
    // The name can be typed on an empty line too; OnEditMode then turns that line into a note. The
    // remark in column 9 needs a line that already exists.
    case 1: return true;
    case 9: return l.kind != kSoukatuEmpty;
    case 2: return l.kind == kSoukatuKoumoku || l.kind == kSoukatuKurikaeshi;
    case 4:
        return l.kind == kSoukatuKoumoku ||
               (l.kind == kSoukatuNebiki && RowInt32(l, kSoukatuNebikiMethod) == kNebikiGaku);
    case 5: return l.kind == kSoukatuKoumoku;
    default: return false;
    }
}

// Values come in units of 1/10000. A typed count of 2.5 arrives as 25000 and is stored as 2, since
// the division drops the fraction; counts are then held to 0 through 9999, which also fits the
// 16-bit field of an item.
void CSeikyuuKoujiPane::TakeValue(int col, int row, std::int64_t value)
{
    SoukatuGyouRec& l = lines_.Line(row);
    // The four amounts form two sale and cost pairs: indexes 0 and 1, or 2 and 3 when the method
    // pair is in use. Only the pair in use is changed by a typed sale or cost.
    const int sale = lines_.UsesMethodPair() ? 2 : 0;
    if (col == 2) {
        const std::int64_t units = value / 10000;
        if (l.kind == kSoukatuKurikaeshi) {
            SetRowInt32(l, kSoukatuRepeatCount, static_cast<std::int32_t>(std::clamp<std::int64_t>(units, 0, 9999)));
        } else if (l.kind == kSoukatuKoumoku) {
            SetRowInt16(l, kSoukatuCount, static_cast<std::int16_t>(std::clamp<std::int64_t>(units, 0, 9999)));
            RecalcItemRowAmountsHeld(l);
        }
    } else if (col == 4) {
        l.amount[sale] = value;
        // A fixed discount also keeps its amount in the line's parameters, where the discount
        // dialog reads it, so both places must change together.
        if (l.kind == kSoukatuNebiki) SetRowInt64(l, kSoukatuNebikiAmount, value);
    } else if (col == 5) {
        l.amount[sale + 1] = value;
    }
}

void CSeikyuuKoujiPane::OnEditMode(int col, int row, int mode, bool changed)
{
    if (row < 1 || row > kSeikyuuLines) return;
    lines_.Rows().ClearRestore();
    // Mode 1 is the start of an edit, which is refused here if CanEdit says no; other modes are
    // its end.
    if (mode == 1) {
        if (!CanEdit(col, row)) {
            grid_->SetEditMode(false);
            return;
        }
        // The number columns are typed with the input method closed; if there is no editor widget
        // yet, the grid itself is addressed.
        if (col == 2 || col == 4 || col == 5) SetImeOpen(grid_->EditorWidget() ? grid_->EditorWidget() : grid_, 0);
        EnableEditButtons(false);
        return;
    }
    EnableEditButtons(true);
    if (!changed) return;
    SoukatuGyouRec& l = lines_.Line(row);
    if (l.kind == kSoukatuEmpty) {
        l = SoukatuGyouRec{};
        l.kind = kSoukatuChuushaku;
    }
    const QString text = grid_->GetCellValue(col, row);
    if (col == 1 || col == 9) {
        // Name and remark are both taken from their cells whichever was edited, cut to 47 and 20
        // bytes.
        std::memset(l.name, 0, sizeof l.name);
        std::memset(l.bikou, 0, sizeof l.bikou);
        CopySjisField(l.name, Sjis(grid_->GetCellValue(1, row), 47));
        CopySjisField(l.bikou, Sjis(grid_->GetCellValue(9, row), 20));
    } else if (col == 2 || col == 4 || col == 5) {
        // Text that is not a number changes nothing in the line, and the redraw below puts the old
        // figure back in the cell.
        if (const auto v = ParseCurrencyText(text.trimmed().toStdString())) TakeValue(col, row, *v);
    }
    Changed(true);
}

// Offers a calculator, a unit list or a remark list, depending on column and line kind, each only
// if its option is switched on. The cases exclude each other by column.
void CSeikyuuKoujiPane::OnDoubleClick(int col, int row)
{
    lines_.Rows().ClearRestore();
    if (row < 1 || row > kSeikyuuLines) return;
    const SoukatuGyouRec& l = lines_.Line(row);
    const COptionSettei& opt = GlobalOptionSettei();
    const bool discountAmount = l.kind == kSoukatuNebiki && RowInt32(l, kSoukatuNebikiMethod) == kNebikiGaku;
    const bool calculator = (col == 2 && l.kind == kSoukatuKurikaeshi) ||
                            (col == 4 && (l.kind == kSoukatuKoumoku || discountAmount)) ||
                            (col == 5 && l.kind == kSoukatuKoumoku);
    if (calculator && opt.IsDentakuInput() == 1) {
        CDentakuDlg dlg(this);
        dlg.SetCellRect(grid_->CellScreenRect(col, row));
        dlg.SetStartText(grid_->GetCellValue(col, row));
        if (dlg.DoModal() != QDialog::Accepted) return;
        const QString result = dlg.ResultText();
        // The cell shows thousands separators and the calculator's result is compared without
        // them, so 1200 against a shown 1,200 counts as no change and nothing is marked unsaved.
        if (result == grid_->GetCellValue(col, row).remove(QLatin1Char(','))) return;
        const auto v = ParseCurrencyText(result.toStdString());
        if (!v) return;
        TakeValue(col, row, *v);
        Recalculate(false);
        changed_ = true;
        StartRedrawTimer();
        return;
    }
    // CanEdit refuses column 3, so in this pane a repetition's unit is set through this list and
    // not by typing.
    if (col == 3 && l.kind == kSoukatuKurikaeshi && opt.IsTaniSelect() == 1) {
        CTaniSentakuDlg dlg(this);
        const QRect cell = grid_->CellScreenRect(col, row);
        dlg.requestedLeft = cell.right() + 1;
        dlg.requestedTop = cell.top();
        if (RunModal(dlg) != QDialog::Accepted) return;
        const std::string unit = dlg.PickedName();
        if (unit == RepeatUnit(l)) return;
        SetRepeatUnit(lines_.Line(row), unit);
        changed_ = true;
        // The unit does not enter the arithmetic, so redrawing this one row is enough.
        ShowCells(row, CellsOf(row));
        return;
    }
    if (col == 9 && l.kind != kSoukatuEmpty && opt.IsChuushakuBikouSelect() == 1) {
        CBikouSentakuDlg dlg(this);
        dlg.mode = 1;
        const QRect cell = grid_->CellScreenRect(col, row);
        dlg.position = cell.bottomLeft();
        dlg.cellWidth = cell.width();
        if (dlg.DoModal() != QDialog::Accepted) return;
        // The line is fetched again as a writable reference, because l is const; the remark is cut
        // to 20 bytes, as for a typed one.
        SoukatuGyouRec& target = lines_.Line(row);
        std::memset(target.bikou, 0, sizeof target.bikou);
        CopySjisField(target.bikou, dlg.result.substr(0, SjisFitLength(dlg.result, 20)));
        changed_ = true;
        ShowCells(row, CellsOf(row));
    }
}
