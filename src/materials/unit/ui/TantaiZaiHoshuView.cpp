/*
 * Runs the unit material master: builds four panes over the same area, shows one at a time and
 * routes menu commands, keys, resizing and activation to them. shown_ (0 before the panes exist,
 * then 1-4) is the state that the menu, the command handling and the list print all turn on. The
 * panes ask for a change through the Show methods, which all go through SwitchTo, where a failed
 * save stops the change. Backup, list print and the print job run through replaceable functions
 * held in statics, so one replacement serves every view.
 */
#include "materials/unit/ui/TantaiZaiHoshuView.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>

#include "common/OptionSettei.h"
#include "common/ui/BackupWizard.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/KeyForward.h"
#include "common/FailureMessages.h"
#include "materials/unit/ui/KoujiBunyaPane.h"
#include "materials/unit/ui/TantaiGroupPane.h"
#include "materials/unit/ui/TantaiShousaiPane.h"
#include "materials/unit/ui/TantaiSymbolPane.h"
#include "materials/unit/ui/TantaiZaiMenus.h"
#include "printing/ui/IchiranInsatsuDlg.h"
#include "platform/Cp932.h"
#include "printing/ui/PrintJobRunner.h"
#include "settings/JishaJouhou.h"

namespace {

// kCmdMoveFirst to kCmdMoveLast is a closed range, 32620-32628, handled as one block; an id added
// inside it would be taken as a cell move setting.
enum Command {
    kCmdClose = 900, kCmdBreak = 32000, kCmdHokan = 32973, kCmdFukugen = 32975, kCmdListPrint = 31104,
    kCmdSave = 57603, kCmdDentaku = 32611, kCmdTani = 32612, kCmdChuushaku = 32613, kCmdMoveFirst = 32620,
    kCmdMoveLast = 32628,
};
constexpr int kUnitCategory = 2;  // the unit material database in the backup wizard

// Range 0 can be chosen each time, range 1 only when the pane had a selection. The result stays
// empty when the dialog ends without printRequested, and the caller then prints nothing.
std::optional<IchiranInsatsuRequest> RunListPrintDlg(QWidget* owner,
                                                     const CTantaiZaiHoshuView::ListPrintPresets& presets)
{
    CIchiranInsatsuDlg dlg(owner);
    dlg.EnableRange(0);
    if (presets.selectionOffered) dlg.EnableRange(1);
    dlg.EnablePapers(kIchiranA4Yoko, -1);
    dlg.SetRangeChoice(0);
    dlg.SetPaperChoice(kIchiranA4Yoko);
    dlg.SetPosition(presets.topLeft.x(), presets.topLeft.y());
    std::optional<IchiranInsatsuRequest> chosen;
    QObject::connect(&dlg, &CIchiranInsatsuDlg::printRequested, &dlg,
                     [&chosen](const IchiranInsatsuRequest& request) { chosen = request; });
    dlg.DoModal();
    return chosen;
}

// Mode 2 becomes the wizard's restore flag; any other mode, such as the 1 that OnHokan passes,
// runs it as a backup.
bool RunHokanSheet(QWidget* owner, const QString& caption, int mode, int category)
{
    return RunBackupWizard(owner, {caption, mode == 2, category}) == QDialog::Accepted;
}

void RunJob(CTantaiZaiPrinter& printer, const std::string& documentName, QWidget* mainWindow)
{
    RunPrintJob(printer, documentName, mainWindow);
}

// A function-local static is built at its first use, so a runner can be installed before any view
// exists. Hokan and Print work the same way.
CTantaiZaiHoshuView::ListPrintRunner& ListPrint()
{
    static CTantaiZaiHoshuView::ListPrintRunner runner = RunListPrintDlg;
    return runner;
}
CTantaiZaiHoshuView::HokanRunner& Hokan()
{
    static CTantaiZaiHoshuView::HokanRunner runner = RunHokanSheet;
    return runner;
}
CTantaiZaiHoshuView::PrintRunner& Print()
{
    static CTantaiZaiHoshuView::PrintRunner runner = RunJob;
    return runner;
}

}  // namespace

void CTantaiZaiHoshuView::SetListPrintRunner(ListPrintRunner runner)
{
    ListPrint() = runner ? std::move(runner) : RunListPrintDlg;
}
void CTantaiZaiHoshuView::SetHokanRunner(HokanRunner runner) { Hokan() = runner ? std::move(runner) : RunHokanSheet; }
void CTantaiZaiHoshuView::SetPrintRunner(PrintRunner runner) { Print() = runner ? std::move(runner) : RunJob; }

CTantaiZaiHoshuView::CTantaiZaiHoshuView(const WorkAreaDoc& doc, QWidget* parent)
    : WorkAreaView(kTemplate, parent), doc_(doc)
{
    setFocusPolicy(Qt::StrongFocus);
}

// What the panes held was written by the work area's close (SaveForClose).
CTantaiZaiHoshuView::~CTantaiZaiHoshuView() = default;

bool CTantaiZaiHoshuView::SaveForClose()
{
    if (!bunya_) return true;
    // Every pane is written even when one fails; each keeps what it did not store, and the
    // panes that fail alike are told once.
    MessageGroup close;
    bool all = true;
    for (int pane = 1; pane <= 4; ++pane)
        if (!SavePane(pane)) all = false;
    return all;
}

void CTantaiZaiHoshuView::OnInitialUpdate()
{
    CreatePanes();
}

// bunya_ also serves as the mark that the panes exist: a second call returns here, and the other
// methods test it before they touch any pane. The hub is set before the first pane is shown, and
// shown_ is 0 at that point so that SwitchTo has no pane to save or hide.
void CTantaiZaiHoshuView::CreatePanes()
{
    if (bunya_) return;
    const QRect area = rect();
    bunya_ = new CKoujiBunyaPane;
    bunya_->Create(CKoujiBunyaPane::kId, this, area);
    group_ = new CTantaiGroupPane;
    group_->Create(CTantaiGroupPane::kId, this, area);
    symbol_ = new CTantaiSymbolPane;
    symbol_->Create(CTantaiSymbolPane::kId, this, area);
    shousai_ = new CTantaiShousaiPane;
    shousai_->Create(CTantaiShousaiPane::kId, this, area);
    for (CTantaiPane* pane : std::initializer_list<CTantaiPane*>{bunya_, group_, symbol_, shousai_}) pane->SetHub(this);
    connect(shousai_, &CTantaiShousaiPane::symbolChanged, symbol_, &CTantaiSymbolPane::UpdateSymbol);
    shown_ = 0;
    ShowKoujiBunya();
}

QWidget* CTantaiZaiHoshuView::PaneWidget(int pane) const
{
    switch (pane) {
    case 1: return bunya_;
    case 2: return group_;
    case 3: return symbol_;
    case 4: return shousai_;
    default: return nullptr;
    }
}

void CTantaiZaiHoshuView::ShowKoujiBunya()
{
    SwitchTo(1, [this] { bunya_->Show(true); });
}

// The record is used only within this call, but after the pane left has been saved, so the pointer
// must still be good once that save is done. The same holds for ShowSymbols and ShowShousai.
void CTantaiZaiHoshuView::ShowGroups(const KoujiBunyaRec* field)
{
    SwitchTo(2, [this, field] { group_->Show(true, field); });
}

void CTantaiZaiHoshuView::ShowSymbols(const TantaiGroupRec* group)
{
    SwitchTo(3, [this, group] { symbol_->Show(true, group); });
}

void CTantaiZaiHoshuView::ShowShousai(const TantaiSymbolRec* symbol)
{
    SwitchTo(4, [this, symbol] { shousai_->Show(true, symbol); });
}

// Going from the groups to the symbols, for example, runs SavePane(2), symbol_->Show(true, group),
// shown_ = 3, group_->Show(false, nullptr), then menuChanged. The signal comes last so that a
// listener calling MenuSpec gets the menu of the new pane. Asking for the pane already shown does
// nothing, not even a save.
void CTantaiZaiHoshuView::SwitchTo(int pane, const std::function<void()>& show)
{
    if (!bunya_ || pane == shown_) return;
    // The pane left is saved first: when its save fails (it said so) it stays on screen with its
    // edits rather than another pane being loaded over them.
    if (!SavePane(shown_)) return;
    show();
    const int previous = shown_;
    shown_ = pane;
    // The pane left saves as it hides.
    switch (previous) {
    case 1: bunya_->Show(false); break;
    case 2: group_->Show(false, nullptr); break;
    case 3: symbol_->Show(false, nullptr); break;
    case 4: shousai_->Show(false, nullptr); break;
    default: break;
    }
    emit menuChanged();
}

// Pane 0 counts as saved, which lets the first SwitchTo go through.
bool CTantaiZaiHoshuView::SavePane(int pane)
{
    switch (pane) {
    case 1: return bunya_->Save();
    case 2: return group_->Save();
    case 3: return symbol_->SaveSymbols();
    case 4: return shousai_->SaveDetail();
    default: return true;
    }
}

std::vector<MenuEntry> CTantaiZaiHoshuView::MenuSpec() const
{
    switch (shown_) {
    case 2: return group_->MenuSpec();
    case 3: return symbol_->MenuSpec();
    case 4: return shousai_->MenuSpec();
    default: return TantaiZaiMenu(kTantaiMenuKoujiBunya);
    }
}

bool CTantaiZaiHoshuView::PaneCommand(int id)
{
    switch (shown_) {
    case 1: return bunya_->OnCommand(id);
    case 2: return group_->OnCommand(id);
    case 3: return symbol_->OnCommand(id);
    case 4: return shousai_->OnCommand(id);
    default: return false;
    }
}

bool CTantaiZaiHoshuView::PaneCommandEnabled(int id) const
{
    switch (shown_) {
    case 1: return bunya_->IsCommandEnabled(id);
    case 2: return group_->IsCommandEnabled(id);
    case 3: return symbol_->IsCommandEnabled(id);
    case 4: return shousai_->IsCommandEnabled(id);
    default: return false;
    }
}

// The view answers for its own ids first and asks the pane only about the rest, the reverse of
// OnCommand. Backup and restore are enabled on pane 1 alone, although the group and symbol menus
// list them too.
bool CTantaiZaiHoshuView::IsCommandEnabled(int id) const
{
    switch (id) {
    case kCmdClose:
    case kCmdBreak: return WorkAreaView::IsCommandEnabled(id);
    case kCmdHokan:
    case kCmdFukugen: return shown_ == 1;
    case kCmdListPrint:
    case kCmdDentaku:
    case kCmdTani:
    case kCmdChuushaku: return shown_ != 0;
    default: break;
    }
    if (id >= kCmdMoveFirst && id <= kCmdMoveLast) return shown_ != 0;
    return PaneCommandEnabled(id);
}

// A pane that returns true for an id keeps it from the view, so a pane can handle a shared command
// itself. A backup or restore command that is disabled still counts as handled and goes no
// further.
bool CTantaiZaiHoshuView::OnCommand(int id)
{
    // The pane shown first.
    if (PaneCommand(id)) return true;
    COptionSettei& options = GlobalOptionSettei();
    switch (id) {
    case kCmdHokan:
    case kCmdFukugen:
        if (IsCommandEnabled(id)) OnHokan(id == kCmdFukugen);
        return true;
    case kCmdListPrint: OnListPrintDialog(); return true;
    case kCmdSave: return true;  // everything is written as it is left
    case kCmdDentaku: options.ToggleDentakuInput(); return true;
    case kCmdTani: options.ToggleTaniSelect(); return true;
    case kCmdChuushaku: options.ToggleChuushakuBikouSelect(); return true;
    default: break;
    }
    if (id >= kCmdMoveFirst && id <= kCmdMoveLast) {
        options.SetActiveCellMoveByCommand(static_cast<unsigned>(id));
        if (bunya_) bunya_->ApplyEnterAction();
        return true;
    }
    return WorkAreaView::OnCommand(id);
}

// Needs the panes to exist; OnCommand sees to that by calling it only while pane 1 is shown.
void CTantaiZaiHoshuView::OnHokan(bool restore)
{
    // Rows whose save failed are neither left out of a backup nor restored over.
    if (!bunya_->Save()) return;
    Hokan()(this, restore ? QStringLiteral("単体材料の復元") : QStringLiteral("単体材料の保管"), restore ? 2 : 1,
            kUnitCategory);
    // Whatever the wizard did, the work fields are read again after a restore.
    if (restore) bunya_->Load();
}

bool CTantaiZaiHoshuView::HasPaneSelection() const
{
    switch (shown_) {
    case 1: return bunya_->HasRowSelection();
    case 2: return group_->HasSelectedGroup();
    case 3: return symbol_->IsSelectedSymbolStored();
    default: return false;
    }
}

// The dialog opens one pixel below the list print entry of the menu bar, or at the view's top left
// corner when that entry isn't found. The entry is found by its index in the menu of the pane
// shown, so the menu id chosen here must match what MenuSpec shows.
void CTantaiZaiHoshuView::OnListPrintDialog()
{
    if (shown_ == 0) return;
    ListPrintPresets presets;
    const int menu = shown_ == 2 ? kTantaiMenuGroup : shown_ == 3 ? kTantaiMenuSymbol : kTantaiMenuKoujiBunya;
    const int entry = TantaiListPrintMenuIndex(menu);
    const std::optional<QPoint> below = FindBelowMenuBarEntry(this, entry);
    presets.topLeft = below ? *below + QPoint(0, 1) : mapToGlobal(QPoint(0, 0));
    presets.selectionOffered = HasPaneSelection();
    const std::optional<IchiranInsatsuRequest> choice = ListPrint()(this, presets);
    if (choice && choice->copies >= 1) OnListPrintRequest(choice->range, choice->copies, choice->paper);
}

// Only the group and symbol panes go on to print: kind 1 prints groups, kind 2 the symbols of the
// group whose key is passed.
void CTantaiZaiHoshuView::OnListPrintRequest(int range, int copies, int paper)
{
    if (shown_ == 1 || shown_ == 4 || shown_ == 0) return;
    ListPrintRequest r;
    r.range = range;
    r.copies = copies;
    r.paper = static_cast<std::int16_t>(paper);
    r.orientation = 0;
    const TantaiGroupRec* groups = group_->GetGroupSlots();
    if (shown_ == 2) {
        r.kind = 1;
        bool any = false;
        if (range == 1) {
            // Without a selection the slot is only held at 0 or above; HasSelectedGroup then
            // leaves `any` false and nothing is printed.
            r.groupSlot = std::max(0, group_->GetSelectedSlot());
            any = group_->HasSelectedGroup();
        } else {
            // A key of 0 marks an empty slot. The search ends at the first filled one, since one
            // group is enough to print.
            for (int s = 0; s < CTantaiGroupPane::kSlots && !any; ++s) any = groups[s].key != 0;
        }
        if (!any) return;
    } else {
        r.kind = 2;
        r.groupKey = symbol_->Group().key;
    }
    // Kept before Setup runs, so LastRequest also shows a request that Setup turned down, but not
    // one dropped above for want of groups.
    request_ = r;
    const KoujiBunyaRec& bunya = group_->KoujiBunya();
    // A work field with key 0 is passed as null. When Setup returns false, no job is started.
    if (!printer_.Setup(r, bunya.key != 0 ? &bunya : nullptr, groups, symbol_->GetSymbolSlots())) return;
    printer_.SetCompanyName(SjisFieldText(TheJishaJouhou().Rec(0).insatsuMeishou));
    PrintList();
}

void CTantaiZaiHoshuView::PrintList()
{
    // If the title can't be converted to code page 932, the job gets its name from an empty string
    // instead of failing.
    Print()(printer_, CutDocumentName(Utf8ToCp932("単体材料表").value_or(std::string())), window());
}

// All four panes are told, the hidden ones too, so a pane shown later already has the current
// state. The base class still gets every event.
void CTantaiZaiHoshuView::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::ActivationChange && bunya_) {
        const bool active = isActiveWindow();
        bunya_->SetActive(active);
        group_->SetActive(active);
        symbol_->SetActive(active);
        shousai_->SetActive(active);
    }
    WorkAreaView::changeEvent(e);
}

// Hidden panes are fitted as well, so SwitchTo needs no layout step of its own.
void CTantaiZaiHoshuView::resizeEvent(QResizeEvent*)
{
    if (!bunya_) return;
    bunya_->FitTo(rect());
    group_->FitTo(rect());
    symbol_->FitTo(rect());
    shousai_->FitTo(rect());
}

void CTantaiZaiHoshuView::keyPressEvent(QKeyEvent* e)
{
    // A key that reaches the view goes on to the pane shown.
    if (OfferKeyToChild(this, PaneWidget(shown_), e)) return;
    WorkAreaView::keyPressEvent(e);
}
