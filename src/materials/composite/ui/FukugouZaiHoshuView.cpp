/*
 * Hosts the division bar and the four panes of the composite master and shows one pane at a time.
 * It is built in two steps: OnInitialUpdate makes the bar and a timer then makes the panes, so
 * until that has run major_ is null and current_ is 0. Panes ask for a switch by signal, and
 * ShowPane saves the pane being left before it opens the next. A command is offered to the pane
 * shown first and then to the view's own handling. Printing, backup and recalculation go through
 * replaceable functions kept in statics, which all views share.
 */
#include "materials/composite/ui/FukugouZaiHoshuView.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include "common/OptionSettei.h"
#include "platform/Cp932.h"
#include "common/ui/BackupWizard.h"
#include "common/ui/DialogPlacement.h"
#include "common/FailureMessages.h"
#include "materials/composite/ui/FukugouKubunWnd.h"
#include "materials/composite/ui/FukugouListPrint.h"
#include "materials/composite/ui/FukugouSaikeisanDlg.h"
#include "materials/composite/ui/FukugouZaiChuubunruiPane.h"
#include "materials/composite/ui/FukugouZaiDaibunruiPane.h"
#include "materials/composite/ui/FukugouZaiMenus.h"
#include "materials/composite/ui/FukugouZaiShousaiPane.h"
#include "printing/ui/IchiranInsatsuDlg.h"

namespace {

enum Command {
    kCmdClose = 900, kCmdBreak = 32000, kCmdHokan = 31005, kCmdFukugen = 31006, kCmdSaikeisan = 31007,
    kCmdListPrint = 32704, kCmdDentaku = 32611, kCmdTani = 32612, kCmdChuushaku = 32613,
    kCmdMoveFirst = 32620, kCmdMoveLast = 32628,
};
constexpr int kFukugouCategory = 11;   // the composite master's file set in the backup wizard
constexpr int kListPrintMenuItem = 4;  // the fifth item of the menu bar

// Runs the dialog modally and returns the request its signal delivered, or nothing when it closes
// without sending one. Range 0 can be chosen in either case; range 1 is enabled, and preset, only
// when the pane has whole rows selected.
std::optional<IchiranInsatsuRequest> RunListPrintDlg(QWidget* owner,
                                                     const CFukugouZaiHoshuView::ListPrintPresets& presets)
{
    CIchiranInsatsuDlg dlg(owner);
    dlg.EnableRange(0);
    if (presets.selectionOffered) dlg.EnableRange(1);
    dlg.EnablePapers(kIchiranB4Tate, kIchiranA4Tate);
    dlg.SetRangeChoice(presets.selectionOffered ? 1 : 0);
    dlg.SetPaperChoice(kIchiranA4Tate);
    dlg.SetPosition(presets.topLeft.x(), presets.topLeft.y());
    std::optional<IchiranInsatsuRequest> chosen;
    QObject::connect(&dlg, &CIchiranInsatsuDlg::printRequested, &dlg,
                     [&chosen](const IchiranInsatsuRequest& request) { chosen = request; });
    dlg.DoModal();
    return chosen;
}

// OnHokan passes mode 2 for a restore and 1 for a backup; the wizard itself is only told whether
// the mode is 2.
bool RunHokanSheet(QWidget* owner, const QString& caption, int mode, int category)
{
    return RunBackupWizard(owner, {caption, mode == 2, category}) == QDialog::Accepted;
}

void RunSaikeisan(QWidget* parent)
{
    CFukugouSaikeisanDlg dlg(parent);
    dlg.DoModal();
}

// Returns a reference to the one runner held for the whole program, made with the default on first
// use, so that the setter can replace it in place. The three accessors below work the same way.
CFukugouZaiHoshuView::ListPrintRunner& ListPrint()
{
    static CFukugouZaiHoshuView::ListPrintRunner runner = RunListPrintDlg;
    return runner;
}
// The list printout "[複合材料一覧表]" from what the panes hold.
bool PrintFukugouList(const FukugouListPrintRequest& request, const CFukugouZaiHoshuView::ListPrintData& data,
                      QWidget* mainWindow)
{
    // Static, so the same printer object serves later calls too.
    static CFukugouZaiPrinter printer;
    std::vector<FukugouChuubunruiRec> middles(CFukugouZaiPrinter::kMiddles);
    // Kind 1 hands over the full set of middle categories, while kind 2 needs only the one its
    // composites belong to, in the first element. Entry counts rows from 1 and the vector from 0,
    // so row 1 lands at index 0.
    if (request.kind == 1 && data.middles) {
        for (int r = 1; r <= CFukugouZaiPrinter::kMiddles; ++r) middles[static_cast<std::size_t>(r - 1)] = data.middles->Entry(r);
    } else {
        middles[0] = data.middle;
    }
    // Without composite rows the vector keeps its default records, so the printer still gets a
    // full-sized array.
    std::vector<FukugouShousaiHeadRec> composites(CFukugouZaiPrinter::kItems);
    if (data.composites)
        for (int r = 1; r <= CFukugouZaiPrinter::kItems; ++r) composites[static_cast<std::size_t>(r - 1)] = data.composites->Entry(r);
    return RunFukugouListPrint(printer, request, data.division, &data.major, middles.data(), composites.data(),
                               mainWindow);
}

CFukugouZaiHoshuView::ListPrinter& Printer()
{
    static CFukugouZaiHoshuView::ListPrinter printer = PrintFukugouList;
    return printer;
}
CFukugouZaiHoshuView::HokanRunner& Hokan()
{
    static CFukugouZaiHoshuView::HokanRunner runner = RunHokanSheet;
    return runner;
}
CFukugouZaiHoshuView::SaikeisanRunner& Saikeisan()
{
    static CFukugouZaiHoshuView::SaikeisanRunner runner = RunSaikeisan;
    return runner;
}

}  // namespace

void CFukugouZaiHoshuView::SetListPrintRunner(ListPrintRunner runner)
{
    // An empty function is swapped for the default here, so ListPrint() can be called without
    // testing it first.
    ListPrint() = runner ? std::move(runner) : RunListPrintDlg;
}
void CFukugouZaiHoshuView::SetListPrinter(ListPrinter printer)
{
    Printer() = printer ? std::move(printer) : PrintFukugouList;
}
void CFukugouZaiHoshuView::SetHokanRunner(HokanRunner runner) { Hokan() = runner ? std::move(runner) : RunHokanSheet; }
void CFukugouZaiHoshuView::SetSaikeisanRunner(SaikeisanRunner runner)
{
    Saikeisan() = runner ? std::move(runner) : RunSaikeisan;
}

CFukugouZaiHoshuView::CFukugouZaiHoshuView(const WorkAreaDoc& doc, QWidget* parent)
    : WorkAreaView(kTemplate, parent), doc_(doc)
{
}

// Every pane was written by the work area's close (SaveForClose).
CFukugouZaiHoshuView::~CFukugouZaiHoshuView() = default;

bool CFukugouZaiHoshuView::SaveForClose()
{
    // The panes that fail alike are told once.
    MessageGroup close;
    return SaveAll();
}

bool CFukugouZaiHoshuView::SaveAll()
{
    // Every pane is written even when one fails; each keeps what it did not store.
    bool all = true;
    // The order runs from the composition up to the major categories. The null tests let this run
    // before CreatePanes has made the panes.
    if (kousei_ && !kousei_->Save()) all = false;
    if (detail_ && !detail_->Save()) all = false;
    if (middle_ && !middle_->Save()) all = false;
    if (major_ && !major_->Save()) all = false;
    return all;
}

bool CFukugouZaiHoshuView::SavePane(int pane)
{
    // Pane 0, the state before the first pane is shown, has nothing to save and counts as saved;
    // otherwise ShowPane could not open pane 1.
    switch (pane) {
    case 1: return major_->Save();
    case 2: return middle_->Save();
    case 3: return detail_->Save();
    case 4: return kousei_->Save();
    default: return true;
    }
}

std::vector<MenuEntry> CFukugouZaiHoshuView::MenuSpec() const
{
    // The default case builds the major menu without touching major_, because the menu can be
    // asked for before the panes exist.
    switch (current_) {
    case 2: return middle_->MenuSpec();
    case 3: return detail_->MenuSpec();
    case 4: return kousei_->MenuSpec();
    default: return FukugouZaiMenu(kFukugouMenuMajor);
    }
}

void CFukugouZaiHoshuView::OnInitialUpdate()
{
    if (bar_) return;
    bar_ = new CFukugouKubunWnd(this);
    bar_->Create(this, CFukugouKubunWnd::kId);
    connect(bar_, &CFukugouKubunWnd::kubunChanged, this, &CFukugouZaiHoshuView::OnNotifyKubunChanged);
    // The timer call is tied to this view, so it is dropped if the view is destroyed within the 5
    // ms.
    QTimer::singleShot(5, this, &CFukugouZaiHoshuView::CreatePanes);
}

void CFukugouZaiHoshuView::CreatePanes()
{
    if (major_) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QRect area = rect().adjusted(0, bar_->height(), 0, 0);
    major_ = new CFukugouZaiDaibunruiPane;
    major_->Create(CFukugouZaiDaibunruiPane::kId, this, area);
    // The division has to be set before ShowPane(1) below, which reads the rows; a new pane starts
    // with division -1.
    major_->SetKubun(bar_->Kubun());
    middle_ = new CFukugouZaiChuubunruiPane;
    middle_->Create(CFukugouZaiChuubunruiPane::kId, this, area);
    detail_ = new CFukugouZaiShousaiPane;
    detail_->Create(CFukugouZaiShousaiPane::kId, this, area);
    detail_->SetKouseiAvailable(true);
    kousei_ = new CFukugouZaiKouseiPane;
    kousei_->Create(CFukugouZaiKouseiPane::kId, this, area);
    // Pane 4 sends no record, so the pane it asks for reopens with what it already held.
    connect(kousei_, &CFukugouZaiKouseiPane::paneRequested, this, [this](int target) { OnNotifyPaneSwitch(target, {}); });
    connect(kousei_, &CFukugouZaiKouseiPane::compositeChanged, this, &CFukugouZaiHoshuView::OnNotifyKouseiChanged);

    // The record travels in the field of its own level, and ShowOne picks the field by target:
    // pane 2 opens with major, pane 3 with middle and pane 4 with composite. A target whose field
    // is null reopens as it was.
    connect(major_, &CFukugouZaiDaibunruiPane::paneRequested, this,
            [this](int target, const FukugouDaibunruiRec* rec) { OnNotifyPaneSwitch(target, {rec, nullptr, nullptr}); });
    connect(middle_, &CFukugouZaiChuubunruiPane::paneRequested, this,
            [this](int target, const FukugouChuubunruiRec* rec) { OnNotifyPaneSwitch(target, {nullptr, rec, nullptr}); });
    connect(detail_, &CFukugouZaiShousaiPane::paneRequested, this,
            [this](int target, const FukugouShousaiHeadRec* rec) { OnNotifyPaneSwitch(target, {nullptr, nullptr, rec}); });

    // With current_ at 0, ShowPane finds no earlier pane to save or hide.
    current_ = 0;
    ShowPane(1, {});
    bar_->EnableCombo(true);
    QApplication::restoreOverrideCursor();
}

void CFukugouZaiHoshuView::ShowOne(int pane, bool show, const FukugouPaneRecord& record)
{
    switch (pane) {
    case 1: major_->Show(show); break;
    case 2: middle_->Show(show, record.major); break;
    case 3: detail_->Show(show, record.middle); break;
    case 4: kousei_->Show(show, record.composite); break;
    default: break;
    }
}

// Going from pane 2 to pane 3, for example, saves 2, shows 3 with record.middle, sets current_ to
// 3, hides 2 and then announces the new menu. Asking for the pane already shown does nothing, so
// its record is not loaded either.
void CFukugouZaiHoshuView::ShowPane(int pane, const FukugouPaneRecord& record)
{
    if (!major_ || pane < 1 || pane > 4 || pane == current_) return;
    // The pane left is saved first: when its save fails (it said so) it stays on screen with its
    // edits rather than another pane being loaded over them.
    if (!SavePane(current_)) return;
    ShowOne(pane, true, record);
    const int previous = current_;
    current_ = pane;
    // Hiding saves the pane left.
    ShowOne(previous, false, {});
    emit menuChanged();
}

void CFukugouZaiHoshuView::OnNotifyPaneSwitch(int target, const FukugouPaneRecord& record)
{
    if (target < 1 || target > 4 || target == current_) return;
    ShowPane(target, record);
}

void CFukugouZaiHoshuView::OnNotifyKubunChanged(int division)
{
    // Before the panes exist there is nothing to switch: CreatePanes takes the division from the
    // bar itself.
    if (!major_) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!SaveAll()) {
        // The rows not stored stay shown under the division they belong to.
        bar_->SelectKubun(major_->Division());
        QApplication::restoreOverrideCursor();
        return;
    }
    // This only marks the major rows as not loaded; the Show that follows reads them for the new
    // division.
    major_->SetKubun(division);
    // ShowPane returns at once for the pane already shown, so pane 1 has to be told directly to
    // read its rows again.
    if (current_ == 1) major_->Show(true);
    else ShowPane(1, {});
    QApplication::restoreOverrideCursor();
}

void CFukugouZaiHoshuView::OnNotifyKouseiChanged(const FukugouShousaiHeadRec& composite)
{
    // Passes the edited head on to pane 3, so that its list agrees with the composition when the
    // user goes back.
    if (current_ == 4) detail_->RefreshComposite(composite);
}

bool CFukugouZaiHoshuView::PaneCommand(int id)
{
    // False means the pane did not take the id, and OnCommand goes on to the view's own commands.
    switch (current_) {
    case 1: return major_->OnCommand(id);
    case 2: return middle_->OnCommand(id);
    case 3: return detail_->OnCommand(id);
    case 4: return kousei_->OnCommand(id);
    default: return false;
    }
}

bool CFukugouZaiHoshuView::IsCommandEnabled(int id) const
{
    // The ids the view handles itself are decided first, and the rest are left to the pane shown.
    // Before the first pane is shown, current_ is 0 and those are off.
    switch (id) {
    case kCmdClose:
    case kCmdBreak: return WorkAreaView::IsCommandEnabled(id);
    // The backup saves the panes first: off until they exist, a moment after the work area opens.
    case kCmdHokan:
    case kCmdFukugen: return major_ != nullptr;
    // These four act on the whole master or on the global options, so they do not depend on the
    // pane shown.
    case kCmdSaikeisan:
    case kCmdDentaku:
    case kCmdTani:
    case kCmdChuushaku: return true;
    case kCmdListPrint: return current_ == 2 || current_ == 3;  // the panes whose menu offers it
    default: break;
    }
    if (id >= kCmdMoveFirst && id <= kCmdMoveLast) return true;
    switch (current_) {
    case 1: return major_->IsCommandEnabled(id);
    case 2: return middle_->IsCommandEnabled(id);
    case 3: return detail_->IsCommandEnabled(id);
    case 4: return kousei_->IsCommandEnabled(id);
    default: return false;
    }
}

bool CFukugouZaiHoshuView::OnCommand(int id)
{
    // The pane shown first.
    if (PaneCommand(id)) return true;
    COptionSettei& options = GlobalOptionSettei();
    switch (id) {
    case kCmdHokan:
    case kCmdFukugen: OnHokan(id == kCmdFukugen); return true;
    case kCmdSaikeisan: Saikeisan()(this); return true;
    case kCmdListPrint:
        // The id counts as handled even when printing is off in this pane, so it does not reach
        // the base class.
        if (IsCommandEnabled(id)) OnListPrint();
        return true;
    case kCmdDentaku: options.ToggleDentakuInput(); return true;
    case kCmdTani: options.ToggleTaniSelect(); return true;
    case kCmdChuushaku: options.ToggleChuushakuBikouSelect(); return true;
    default: break;
    }
    if (id >= kCmdMoveFirst && id <= kCmdMoveLast) {
        // The direction goes into the global options under its command id, 32620 to 32628, and
        // ApplyEnterMove then has the pane shown take it over. Pane 4 also applies it again at
        // every show.
        options.SetActiveCellMoveByCommand(static_cast<unsigned>(id));
        ApplyEnterMove();
        return true;
    }
    return WorkAreaView::OnCommand(id);
}

void CFukugouZaiHoshuView::ApplyEnterMove()
{
    switch (current_) {
    case 1: major_->ApplyEnterMove(); break;
    case 2: middle_->ApplyEnterMove(); break;
    case 3: detail_->ApplyEnterMove(); break;
    case 4: kousei_->ApplyEnterMove(); break;
    default: break;
    }
}

void CFukugouZaiHoshuView::OnHokan(bool restore)
{
    if (!major_) return;
    // Rows whose save failed are neither left out of a backup nor restored over.
    if (!major_->Save()) return;
    Hokan()(nullptr, restore ? QStringLiteral("複合材料の復元") : QStringLiteral("複合材料の保管"), restore ? 2 : 1,
            kFukugouCategory);
    // The runner's result is not used: pane 1 is asked to read its rows again even when the
    // restore was cancelled.
    if (restore) major_->ReloadRows();
}

// Pane 4 has no whole-row selection to print and answers false, as does the state before the panes
// exist.
bool CFukugouZaiHoshuView::HasPaneSelection() const
{
    switch (current_) {
    case 1: return major_->IsWholeRowSelection();
    case 2: return middle_->IsWholeRowSelection();
    case 3: return detail_->IsWholeRowSelection();
    default: return false;
    }
}

void CFukugouZaiHoshuView::OnListPrint()
{
    ListPrintPresets presets;
    const std::optional<QPoint> below = FindBelowMenuBarEntry(this, kListPrintMenuItem);
    // The dialog opens one pixel under the menu item: a point found at (200, 50) gives (200, 51).
    // When the item is not found, it opens at the view's top left corner.
    presets.topLeft = below ? *below + QPoint(0, 1) : mapToGlobal(QPoint(0, 0));
    presets.selectionOffered = HasPaneSelection();
    const std::optional<IchiranInsatsuRequest> choice = ListPrint()(this, presets);
    // A dialog closed without a request, or a count below 1, prints nothing.
    if (choice && choice->copies >= 1) OnListPrintRequest(choice->range, choice->copies, choice->paper, choice->orientation);
}

// Builds the request from the dialog's choices and the rows of the pane shown, then hands it to
// the printer with the pane data. Only panes 2 and 3 have a list: pane 2 prints as kind 1, pane 3
// as kind 2.
void CFukugouZaiHoshuView::OnListPrintRequest(int range, int copies, int paper, int orientation)
{
    if (current_ != 2 && current_ != 3) return;
    FukugouListPrintRequest r;
    r.range = range;
    r.copies = copies;
    r.paper = static_cast<std::int16_t>(paper);
    r.orientation = static_cast<std::int16_t>(orientation);
    r.kind = current_ == 2 ? 1 : 2;
    bool stored = false;
    if (current_ == 2) {
        // This sets firstRow and lastRow in the request, so it has to come before HasStoredRows,
        // which tests that range.
        SetFukugouPrintRange(r, middle_->GetSelectedFirstRow(), middle_->GetSelectedLastRow(), FukugouMiddleLevel::kRows);
        stored = middle_->HasStoredRows(r.firstRow, r.lastRow);
    } else {
        SetFukugouPrintRange(r, detail_->GetSelectedFirstRow(), detail_->GetSelectedLastRow(), FukugouDetailLevel::kRows);
        stored = detail_->HasStoredRows(r.firstRow, r.lastRow);
    }
    // Kept before the test below, so LastPrintRequest also shows a request that printed nothing;
    // its division name has not been filled in at that point.
    request_ = r;
    // A range without a stored row prints nothing, silently.
    if (!stored) return;
    // A name that cannot be converted to CP932 becomes empty rather than stopping the print.
    request_.divisionName = Utf8ToCp932(bar_->GetCurrentKubunName().toStdString()).value_or(std::string());
    ListPrintData data;
    data.division = bar_->Kubun();
    data.major = middle_->Major();
    // The two row sets are passed as pointers into the panes, not copied, so they must not change
    // while the printer runs. Both are set for either kind, and the kind in the request tells
    // which one is listed.
    data.middles = &middle_->GetRows();
    data.middle = detail_->Middle();
    data.composites = &detail_->GetRows();
    Printer()(request_, data, window());
}

void CFukugouZaiHoshuView::changeEvent(QEvent* e)
{
    // The window can be activated before CreatePanes has run, hence the test of major_. Hidden
    // panes are told as well, because a pane may use the state when it is next shown: pane 4 takes
    // the focus then only if it is active.
    if (e->type() == QEvent::ActivationChange && major_) {
        const bool active = isActiveWindow();
        major_->SetActive(active);
        middle_->SetActive(active);
        detail_->SetActive(active);
        kousei_->SetActive(active);
    }
    WorkAreaView::changeEvent(e);
}
