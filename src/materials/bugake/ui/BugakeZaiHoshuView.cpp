/*
 * Drives three level panes that share one table and division. OnInitialUpdate makes the selector
 * bar, and a timer then runs CreatePanes; until then major_ is null, level_ is 0 and ShowLevel
 * does nothing. ShowLevel saves the level being left, shows the new one, hides the old one and
 * sets level_ last. Commands are offered to the shown pane first and then handled by the view. A
 * selector change, an import, a backup and a restore start with SaveAll and stop when it fails.
 * Dialogs and print jobs run through replaceable runners.
 */
#include "materials/bugake/ui/BugakeZaiHoshuView.h"

#include <QApplication>
#include <QEvent>
#include <QMenuBar>
#include <QTimer>

#include "common/OptionSettei.h"
#include "common/ui/DialogPlacement.h"
#include "materials/bugake/ZairyouKubunFile.h"
#include "materials/bugake/ui/BugakeZaiChuubunruiPane.h"
#include "materials/bugake/ui/BugakeZaiDaibunruiPane.h"
#include "materials/bugake/ui/BugakeZaiMenus.h"
#include "materials/bugake/ui/ShousaiPaneHost.h"
#include "materials/bugake/ui/ShousaiPaneHostPane.h"
#include "materials/bugake/ui/ZairyouKubunWnd.h"
#include "platform/Cp932.h"
#include "platform/ui/Help.h"
#include "printing/ui/IchiranInsatsuDlg.h"
#include "printing/ui/PrintJobRunner.h"
#include "settings/JishaJouhou.h"
#include "common/ui/BackupWizard.h"
#include "common/FailureMessages.h"

namespace {

// Several of these ids stand as plain numbers in BugakeZaiMenu, such as 31010 and 32704, so a
// change here needs the same change there. kCmdMoveFirst to kCmdMoveLast is a closed range of nine
// ids, 32620 to 32628, that is handled as one command.
enum Command {
    kCmdClose = 900, kCmdBreak = 32000, kCmdTorikomi = 31010, kCmdHokan = 31021, kCmdFukugen = 31022,
    kCmdListPrint = 32704, kCmdHelp = 31125, kCmdDentaku = 32611, kCmdTani = 32612, kCmdChuushaku = 32613,
    kCmdMoveFirst = 32620, kCmdMoveLast = 32628,
};
constexpr int kHelpContext = 72557;
constexpr int kMaterialCategory = 1;  // the labour-rated material tables
constexpr int kListPrintMenuItem = 4;  // the fifth item of the menu bar
constexpr int kPrintNameField = 11;

std::optional<IchiranInsatsuRequest> RunListPrintDlg(QWidget* owner, const CBugakeZaiHoshuView::ListPrintPresets& presets)
{
    CIchiranInsatsuDlg dlg(owner);
    dlg.EnableRange(0);
    if (presets.selectionOffered) dlg.EnableRange(1);
    dlg.EnablePapers(kIchiranB4Yoko, kIchiranA4Yoko);
    dlg.SetRangeChoice(presets.selectionOffered ? 1 : 0);
    dlg.SetPaperChoice(kIchiranB4Yoko);
    dlg.SetPosition(presets.topLeft.x(), presets.topLeft.y());
    std::optional<IchiranInsatsuRequest> chosen;
    // The request arrives by signal while DoModal runs and is kept in a local. If the dialog
    // closes without sending one, chosen stays empty and the caller prints nothing.
    QObject::connect(&dlg, &CIchiranInsatsuDlg::printRequested, &dlg,
                     [&chosen](const IchiranInsatsuRequest& request) { chosen = request; });
    dlg.DoModal();
    return chosen;
}

bool RunHokanSheet(QWidget* owner, const QString& caption, int mode, int category)
{
    return RunBackupWizard(owner, {caption, mode == 2, category}) == QDialog::Accepted;
}

void RunJob(CBugakeZaiPrinter& printer, const std::string& documentName, QWidget* mainWindow)
{
    RunPrintJob(printer, documentName, mainWindow);
}

IShousaiPaneHost* MakeShousaiPane() { return new CShousaiPaneHostPane; }

// The runners sit in function-local statics, which are set up on first use. A runner may therefore
// be installed while other source files are still initialising their own statics.
CBugakeZaiHoshuView::ListPrintRunner& ListPrint()
{
    static CBugakeZaiHoshuView::ListPrintRunner runner = RunListPrintDlg;
    return runner;
}
CBugakeZaiHoshuView::HokanRunner& Hokan()
{
    static CBugakeZaiHoshuView::HokanRunner runner = RunHokanSheet;
    return runner;
}
// The price-book import wizard lies above the master: it installs its runner at start. Without
// one (a program built without it) the command stays disabled.
CBugakeZaiHoshuView::TorikomiRunner& InstalledTorikomi()
{
    static CBugakeZaiHoshuView::TorikomiRunner runner;
    return runner;
}
CBugakeZaiHoshuView::TorikomiRunner& Torikomi()
{
    // Takes a copy of the installed runner at the first call only. A later change of
    // InstalledTorikomi does not reach this one by itself.
    static CBugakeZaiHoshuView::TorikomiRunner runner = InstalledTorikomi();
    return runner;
}
CBugakeZaiHoshuView::PrintRunner& Print()
{
    static CBugakeZaiHoshuView::PrintRunner runner = RunJob;
    return runner;
}
std::function<IShousaiPaneHost*()>& ShousaiFactory()
{
    static std::function<IShousaiPaneHost*()> factory = MakeShousaiPane;
    return factory;
}

// Stands for "reload" where a level is shown without a record of its own.
constexpr ZaiLevelRecord kReload{nullptr, nullptr, true};

}  // namespace

void CBugakeZaiHoshuView::SetListPrintRunner(ListPrintRunner runner)
{
    ListPrint() = runner ? std::move(runner) : RunListPrintDlg;
}
void CBugakeZaiHoshuView::SetHokanRunner(HokanRunner runner) { Hokan() = runner ? std::move(runner) : RunHokanSheet; }
void CBugakeZaiHoshuView::SetTorikomiRunner(TorikomiRunner runner)
{
    Torikomi() = runner ? std::move(runner) : InstalledTorikomi();
}
void CBugakeZaiHoshuView::InstallTorikomiRunner(TorikomiRunner runner)
{
    // Both are set: the first is what SetTorikomiRunner falls back to when given an empty
    // function, the second is what the command runs. The copy has to come before the move, which
    // leaves runner without a usable value.
    InstalledTorikomi() = runner;
    Torikomi() = std::move(runner);
}
void CBugakeZaiHoshuView::SetPrintRunner(PrintRunner runner) { Print() = runner ? std::move(runner) : RunJob; }
void CBugakeZaiHoshuView::SetShousaiPaneFactory(std::function<IShousaiPaneHost*()> factory)
{
    ShousaiFactory() = factory ? std::move(factory) : MakeShousaiPane;
}

CBugakeZaiHoshuView::CBugakeZaiHoshuView(const WorkAreaDoc& doc, QWidget* parent)
    : WorkAreaView(kTemplate, parent), doc_(doc)
{
}

// Unsaved rows of every level were written by the work area's close (SaveForClose).
CBugakeZaiHoshuView::~CBugakeZaiHoshuView() = default;

bool CBugakeZaiHoshuView::SaveForClose()
{
    // The levels that fail alike are told once.
    MessageGroup close;
    return SaveAll();
}

std::vector<MenuEntry> CBugakeZaiHoshuView::MenuSpec() const
{
    // At level 0 the panes do not exist yet, so the default branch builds the major menu without
    // touching a pane.
    switch (level_) {
    case 2: return middle_->MenuSpec();
    case 3: return detail_->MenuSpec();
    default: return BugakeZaiMenu(kBugakeMenuMajor);
    }
}

void CBugakeZaiHoshuView::OnInitialUpdate()
{
    // A second call would otherwise make a second bar and connect it too.
    if (bar_) return;
    bar_ = new CZairyouKubunWnd(this);
    bar_->Create(this, CZairyouKubunWnd::kId);
    connect(bar_, &CZairyouKubunWnd::selectionChanged, this, &CBugakeZaiHoshuView::OnSelectionChanged);
    // The view is the timer's context object, so the call is dropped if the view is destroyed
    // within the 5 ms.
    QTimer::singleShot(5, this, &CBugakeZaiHoshuView::CreatePanes);
}

void CBugakeZaiHoshuView::CreatePanes()
{
    if (major_) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QRect area = rect().adjusted(0, bar_->height(), 0, 0);
    major_ = new CBugakeZaiDaibunruiPane;
    major_->Create(CBugakeZaiDaibunruiPane::kId, this, area);
    middle_ = new CBugakeZaiChuubunruiPane;
    middle_->Create(CBugakeZaiChuubunruiPane::kId, this, area);
    detail_ = ShousaiFactory()();
    detail_->Create(IShousaiPaneHost::kId, this, area);
    // The panes learn their table and division before ShowLevel below loads the first rows; the
    // other way round the load would run for a table not yet chosen.
    SetAllTables(bar_->TableKind(), bar_->Kubun());

    // In these three connections a record also sets the reload flag and a null record clears it.
    // Going back up without a record therefore shows the upper level with the rows it already
    // holds.
    connect(major_, &CBugakeZaiDaibunruiPane::levelRequested, this,
            [this](int level, const ZairyouDaibunruiRec* rec) { OnLevelRequest(level, {rec, nullptr, rec != nullptr}); });
    connect(middle_, &CBugakeZaiChuubunruiPane::levelRequested, this,
            [this](int level, const ZairyouChuubunruiRec* rec) { OnLevelRequest(level, {nullptr, rec, rec != nullptr}); });
    detail_->levelRequested = [this](int level, const ZairyouChuubunruiRec* rec) {
        OnLevelRequest(level, {nullptr, rec, rec != nullptr});
    };

    // Level 0 makes ShowLevel treat this as a change of level with nothing to leave: SaveLevel(0)
    // returns true and no pane is hidden.
    level_ = 0;
    ShowLevel(1, kReload);
    bar_->EnableCombos(true);
    QApplication::restoreOverrideCursor();
}

void CBugakeZaiHoshuView::SetAllTables(int kind, int division)
{
    major_->SetTableKind(static_cast<unsigned>(kind), division);
    middle_->SetTableKind(static_cast<unsigned>(kind), division);
    detail_->SetMaterialTable(static_cast<unsigned>(kind), division);
}

bool CBugakeZaiHoshuView::SaveAll()
{
    // Every level is written even when one fails; each keeps what it did not store.
    bool all = true;
    if (major_ && !major_->Save()) all = false;
    if (middle_ && !middle_->Save()) all = false;
    if (detail_ && !detail_->SaveRows()) all = false;
    return all;
}

bool CBugakeZaiHoshuView::SaveLevel(int level)
{
    switch (level) {
    case 1: return major_->Save();
    case 2: return middle_->Save();
    case 3: return detail_->SaveRows();
    default: return true;
    }
}

void CBugakeZaiHoshuView::ShowLevel(int level, const ZaiLevelRecord& record)
{
    // Testing major_ is enough to know whether the panes are there, since CreatePanes makes all
    // three in one go.
    if (!major_ || level < 1 || level > 3) return;
    // The level left is saved first: when its save fails (it said so) it stays on screen with
    // its edits rather than another level being loaded over them.
    if (level != level_ && !SaveLevel(level_)) return;
    // The new pane is shown before the old one is hidden, and the record may point into the pane
    // being left, as with the major pane's handOver_. For a step from 1 to 2 the order is: save
    // major, load middle, hide major, level_ = 2.
    switch (level) {
    case 1: major_->ShowPane(true, record.reload); break;
    case 2: middle_->ShowPane(true, record.major); break;
    default: detail_->ShowPane(true, record.middle); break;
    }
    if (level != level_) {
        // Hiding saves the pane.
        switch (level_) {
        case 1: major_->ShowPane(false, false); break;
        case 2: middle_->ShowPane(false, nullptr); break;
        case 3: detail_->ShowPane(false, nullptr); break;
        default: break;
        }
    }
    // MenuSpec chooses by level_, so it has to be set before menuChanged is emitted; otherwise a
    // listener asking for the menu would get that of the level just left.
    level_ = level;
    emit menuChanged();
}

void CBugakeZaiHoshuView::OnLevelRequest(int level, const ZaiLevelRecord& record)
{
    // ShowLevel called with the current level loads its record again. A pane's request for the
    // level already shown stops here instead.
    if (level < 1 || level > 3 || level == level_) return;
    ShowLevel(level, record);
}

void CBugakeZaiHoshuView::OnSelectionChanged(int tableKind, int division)
{
    // A change made before the panes exist is not lost, because CreatePanes reads the current
    // choice from the bar.
    if (!major_) return;
    // Override cursors stack, so both ways out below, the failed save included, need their own
    // restoreOverrideCursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Saving has to precede SetAllTables: the edited rows belong to the old table and division,
    // which the panes forget once the new ones are set.
    if (!SaveAll()) {
        // The rows not stored stay shown under the table and division they belong to.
        bar_->Select(major_->TableKind(), major_->Division());
        QApplication::restoreOverrideCursor();
        return;
    }
    SetAllTables(tableKind, division);
    // Only the shown major pane can simply read its rows again. From level 2 or 3 the view goes
    // back to the major categories, because the category that was open belongs to the former
    // table.
    if (level_ == 1) major_->Reload();
    else ShowLevel(1, kReload);
    QApplication::restoreOverrideCursor();
}

bool CBugakeZaiHoshuView::PaneCommand(int id)
{
    switch (level_) {
    case 1: return major_->OnCommand(id);
    case 2: return middle_->OnCommand(id);
    case 3: return detail_->OnCommand(id);
    default: return false;
    }
}

bool CBugakeZaiHoshuView::IsCommandEnabled(int id) const
{
    switch (id) {
    case kCmdClose:
    case kCmdBreak: return WorkAreaView::IsCommandEnabled(id);
    // The import needs an installed runner, the major level and table kind 2; elsewhere the menu
    // item stays but is disabled.
    case kCmdTorikomi: return Torikomi() && level_ == 1 && bar_ && bar_->TableKind() == 2;
    case kCmdHokan:
    case kCmdFukugen:
    case kCmdListPrint:
    case kCmdDentaku:
    case kCmdTani:
    case kCmdChuushaku: return true;
    default: break;
    }
    if (id >= kCmdMoveFirst && id <= kCmdMoveLast) return true;
    switch (level_) {
    case 1: return major_->IsCommandEnabled(id);
    case 2: return middle_->IsCommandEnabled(id);
    case 3: return detail_->IsCommandEnabled(id);
    // Without a pane to ask, only help is offered among the ids that reach this point.
    default: return id == kCmdHelp;
    }
}

bool CBugakeZaiHoshuView::OnCommand(int id)
{
    // The pane shown first.
    if (PaneCommand(id)) return true;
    COptionSettei& options = GlobalOptionSettei();
    switch (id) {
    case kCmdTorikomi:
        // A disabled import still counts as handled, so the id does not travel on to the base
        // class.
        if (IsCommandEnabled(id)) OnTorikomi();
        return true;
    case kCmdHokan:
    case kCmdFukugen: OnHokan(id == kCmdFukugen); return true;
    case kCmdListPrint: OnListPrintDialog(); return true;
    case kCmdHelp: OpenHelp(kHelpContext); return true;
    case kCmdDentaku: options.ToggleDentakuInput(); return true;
    case kCmdTani: options.ToggleTaniSelect(); return true;
    case kCmdChuushaku: options.ToggleChuushakuBikouSelect(); return true;
    default: break;
    }
    if (id >= kCmdMoveFirst && id <= kCmdMoveLast) {
        // The whole id is passed on as the setting, not an index into the range. Only the pane on
        // screen is updated at once.
        options.SetActiveCellMoveByCommand(static_cast<unsigned>(id));
        ApplyEnterMove();
        return true;
    }
    return WorkAreaView::OnCommand(id);
}

void CBugakeZaiHoshuView::ApplyEnterMove()
{
    switch (level_) {
    case 1: major_->ApplyEnterMove(); break;
    case 2: middle_->ApplyEnterMove(); break;
    case 3: detail_->ApplyEnterMove(); break;
    default: break;
    }
}

void CBugakeZaiHoshuView::OnTorikomi()
{
    // Unsaved rows are written before the import touches the tables, and the major rows are read
    // again only when the runner reports success. With a failed save the import does not start.
    if (!SaveAll()) return;
    if (Torikomi()(this, QStringLiteral("建設物価データベースの取り込み"))) major_->Reload();
}

void CBugakeZaiHoshuView::OnHokan(bool restore)
{
    // Every level is saved first, and a restore starts again from the major categories: rows
    // held by a lower level would otherwise be written over the restored tables when it is left.
    // Rows whose save failed are neither left out of a backup nor restored over.
    if (!SaveAll()) return;
    // Mode 2 restores and mode 1 backs up. The wizard's result is not looked at, so after a
    // restore run the rows are read again whether or not it was finished.
    Hokan()(this, restore ? QStringLiteral("歩掛材料の復元") : QStringLiteral("歩掛材料の保管"), restore ? 2 : 1,
            kMaterialCategory);
    if (!restore || !major_) return;
    if (level_ == 1) major_->Reload();
    else ShowLevel(1, kReload);
}

void CBugakeZaiHoshuView::OnListPrintDialog()
{
    ListPrintPresets presets;
    // One pixel further down than the menu's own dialogs.
    const std::optional<QPoint> below = FindBelowMenuBarEntry(this, kListPrintMenuItem);
    // If the menu bar entry cannot be found, the dialog opens at the view's own top left corner.
    presets.topLeft = below ? *below + QPoint(0, 1) : mapToGlobal(QPoint(0, 0));
    if (level_ == 2) presets.selectionOffered = middle_->HasRowSelection();
    else if (level_ == 3) presets.selectionOffered = detail_->HasRowSelection();
    const std::optional<IchiranInsatsuRequest> choice = ListPrint()(this, presets);
    // A request for fewer than one copy is treated like a cancelled dialog.
    if (choice && choice->copies >= 1) OnListPrint(choice->range, choice->copies, choice->paper, choice->orientation);
}

void CBugakeZaiHoshuView::OnListPrint(int range, int copies, int paper, int /*orientation: always landscape*/)
{
    // The major categories have no list to print.
    if (level_ != 2 && level_ != 3) return;
    BugakeZaiPrintRequest request;
    // The printer takes CP932 text; a name that cannot be converted is printed as empty rather
    // than stopping the job.
    request.tableName = Utf8ToCp932(ZairyouTableName(bar_->TableKind())).value_or(std::string());
    request.kubunName = Utf8ToCp932(ZairyouKubunName(bar_->Kubun())).value_or(std::string());
    request.range = range;
    request.copies = copies;
    request.paper = paper;
    const ZairyouChuubunruiRec* items = nullptr;
    int itemCount = 0;
    if (level_ == 2) {
        request.source = 1;
        request.firstRow = 1;
        request.lastRow = MiddleLevel::kRows;
        if (range == 1) {
            request.firstRow = middle_->GetSelectedFirstRow();
            request.lastRow = middle_->GetSelectedLastRow();
        }
        // A selection dragged upwards gives its rows in reverse, so rows 9 to 4 become 4 to 9.
        if (request.firstRow > request.lastRow) std::swap(request.firstRow, request.lastRow);
        if (!middle_->HasStoredRows(request.firstRow, request.lastRow)) return;
        // The items start at entry 1 and cover the whole pane, while firstRow and lastRow pick the
        // part to print. Row numbers thus mean the same with and without a selection.
        items = &middle_->GetRows().Entry(1);
        itemCount = MiddleLevel::kRows;
    } else {
        request.source = 2;
        request.firstRow = 1;
        request.lastRow = IShousaiPaneHost::kRows;
        if (range == 1) {
            request.firstRow = detail_->GetSelectedFirstRow();
            request.lastRow = detail_->GetSelectedLastRow();
        }
        if (request.firstRow > request.lastRow) std::swap(request.firstRow, request.lastRow);
        // Here the list consists of materials, taken from GetRows below; the single item is the
        // middle category they belong to.
        items = &detail_->CurrentMiddle();
        itemCount = 1;
    }
    if (!printer_.Prepare(request, middle_->Major(), items, itemCount, detail_->GetRows(), bar_->TableKind(),
                          bar_->Kubun()))
        return;
    printer_.SetCompanyName(JishaFieldText(TheJishaJouhou().Rec(0), kPrintNameField));
    Print()(printer_, CutDocumentName(printer_.DocumentName()), window());
}

void CBugakeZaiHoshuView::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::ActivationChange && major_) {
        const bool active = isActiveWindow();
        major_->SetActive(active);
        middle_->SetActive(active);
        detail_->SetActive(active);
    }
    WorkAreaView::changeEvent(e);
}

void CBugakeZaiHoshuView::resizeEvent(QResizeEvent*)
{
    // The bar exists a little earlier than the panes, so a resize in between adjusts the bar
    // alone.
    if (bar_) bar_->resize(width() - 3, bar_->height());
    if (!major_) return;
    const QRect area = rect().adjusted(0, bar_->height(), 0, 0);
    major_->FitTo(area);
    middle_->FitTo(area);
}
