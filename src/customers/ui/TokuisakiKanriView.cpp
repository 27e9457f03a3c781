/*
 * Hosts the customer list, the postcard window and the label window on one work area and shows one
 * of them according to mode_: 1 for the list, 3 for postcards, 2 for labels. OnInitialUpdate
 * creates the three windows, after which SwitchMode changes between them and emits menuChanged so
 * that MenuSpec is read again. A layout editor can be laid over modes 2 and 3 without changing
 * mode_, and while it is shown it gets first say on commands, their enabling and their check
 * marks. The list stays alive while hidden, because the customer picker used by the other two
 * windows reads its rows through RequestCustomer.
 */
#include "customers/ui/TokuisakiKanriView.h"

#include <QEvent>
#include <QMenuBar>

#include "common/MessageService.h"
#include "common/OptionSettei.h"
#include "common/ui/BackupWizard.h"
#include "common/ui/DialogPlacement.h"
#include "customers/ui/TokuisakiIchiranPane.h"
#include "platform/Cp932.h"
#include "platform/ui/Help.h"
#include "printing/InsatsuShoshiki.h"
#include "customers/ui/TokuisakiSentakuDlg.h"
#include "customers/AtenaLayoutBinding.h"
#include "customers/ui/HagakiInsatsuWnd.h"
#include "customers/ui/TakkuShiiruWnd.h"
#include "printing/ui/LayoutHenshuuWnd.h"
#include "printing/ui/IchiranInsatsuDlg.h"
#include "printing/ui/InsatsuPrinter.h"
#include "printing/ui/PrintJobRunner.h"
#include "settings/JishaJouhou.h"

namespace {

constexpr int kTemplate = 128;
constexpr int kCmdClose = 900;
constexpr int kCmdListPrint = 32777;
constexpr int kCmdLabels = 32778;
constexpr int kCmdPostcards = 32779;
constexpr int kCmdPrintEnd = 32828;
constexpr int kCmdLayout1 = 32670, kCmdLayout2 = 32671, kCmdLayoutEnd = 32785;
constexpr int kCmdPrinterSetup = 57606;
constexpr int kCmdMoveFirst = 32620, kCmdMoveLast = 32628;
constexpr int kCmdBackup = 4003, kCmdRestore = 4004;
constexpr int kCmdHelp = 31129;
// Position, counted from 0, of the 印刷↓ popup in the mode 1 menu: 終了 0, 編集 1, 新規登録 2, 表示 3, 設定 4,
// 印刷 5. The print dialog is placed under this entry, so adding or removing a menu entry before it
// means changing this number too.
constexpr int kMenuPrint = 5;

// The list-print dialog 361: presets in, the request of 印刷実行 out.
std::optional<IchiranInsatsuRequest> RunIchiranInsatsuDlg(QWidget* owner, const IchiranInsatsuPresets& presets)
{
    CIchiranInsatsuDlg dlg(owner);
    if (presets.allEnabled) dlg.EnableRange(0);
    if (presets.selectionEnabled) dlg.EnableRange(1);
    dlg.EnablePapers(presets.paperA, presets.paperB);
    dlg.SetRangeChoice(presets.presetRange);
    dlg.SetPaperChoice(presets.presetPaper);
    dlg.SetPosition(presets.topLeft.x(), presets.topLeft.y());
    std::optional<IchiranInsatsuRequest> chosen;
    QObject::connect(&dlg, &CIchiranInsatsuDlg::printRequested, &dlg,
                     [&chosen](const IchiranInsatsuRequest& request) { chosen = request; });
    dlg.DoModal();
    return chosen;
}

// Held in a function-local static, so the runner is shared by all views and is built on first use,
// starting with the real dialog.
IchiranInsatsuRunner& InsatsuRunner()
{
    static IchiranInsatsuRunner runner = RunIchiranInsatsuDlg;
    return runner;
}

std::function<std::string()>& CompanyName()
{
    static std::function<std::string()> source;
    return source;
}

}  // namespace

// An empty runner puts the real dialog back instead of leaving nothing to call.
void CTokuisakiKanriView::SetIchiranInsatsuRunner(IchiranInsatsuRunner runner)
{
    InsatsuRunner() = runner ? std::move(runner) : RunIchiranInsatsuDlg;
}
// An empty source is allowed: OnListPrint then takes the name from the own-company record.
void CTokuisakiKanriView::SetCompanyNameSource(std::function<std::string()> source) { CompanyName() = std::move(source); }

CTokuisakiKanriView::CTokuisakiKanriView(const WorkAreaDoc& doc, QWidget* parent) : WorkAreaView(kTemplate, parent), doc_(doc)
{
    // The pane covers the view: no flicker from painting the background under it.
    setAttribute(Qt::WA_NoSystemBackground);
}

// Nothing is deleted here: the list, postcard and label windows have this view as their Qt parent
// and go with it.
CTokuisakiKanriView::~CTokuisakiKanriView() = default;

// The answer depends on the state at the moment of the call, so whatever changes mode_ or shows or
// hides the editor must emit menuChanged afterwards. The editor is tested first because mode_ is
// still 2 or 3 beneath it.
std::vector<MenuEntry> CTokuisakiKanriView::MenuSpec() const
{
    using E = MenuEntry;
    if (EditorShown()) return CLayoutHenshuuWnd::MenuSpec();
    if (mode_ == 2) return CTakkuShiiruWnd::MenuSpec();
    if (mode_ == 3)
        return {
            E::Command(kCmdPrintEnd, QStringLiteral("印刷の終了")),
            E::Command(kCmdPrinterSetup, QStringLiteral("プリンタの設定")),
            E::Command(kCmdLayout1, QStringLiteral("レイアウト編集")),
            E::Popup(QStringLiteral("ヘルプ↓"), {E::Command(31130, QStringLiteral("ミトセユーザーズガイド")),
                                                  E::Command(57670, QStringLiteral("はがき印刷の操作"))}),
            E::Command(32000, QStringLiteral("ブレーク")),
        };
    return {
        E::Command(kCmdClose, QStringLiteral("得意先管理の終了")),
        E::Popup(QStringLiteral("編集↓"), {E::Command(32100, QStringLiteral("空白行を挿入")),
                                            E::Command(32103, QStringLiteral("得意先の削除")),
                                            E::Command(507, QStringLiteral("ﾌﾘｶﾞﾅ順に整列")),
                                            E::Command(32110, QStringLiteral("変更")), E::Separator(),
                                            E::Command(32104, QStringLiteral("削除した得意先の復活"))}),
        E::Command(32776, QStringLiteral("新規登録")),
        E::Popup(QStringLiteral("表示↓"), {E::Command(32701, QStringLiteral("ｽﾌﾟﾚｯﾄﾞｼｰﾄの表示修復"))}),
        E::Popup(QStringLiteral("設定↓"),
                 {E::Command(32780, QStringLiteral("得意先分類の登録・修正")), E::Separator(),
                  ActiveCellMovePopup()}),
        E::Popup(QStringLiteral("印刷↓"), {E::Command(kCmdListPrint, QStringLiteral("得意先一覧")),
                                            E::Command(kCmdLabels, QStringLiteral("タックシール")),
                                            E::Command(kCmdPostcards, QStringLiteral("は   が   き"))}),
        E::Popup(QStringLiteral("保管/復元↓"), {E::Command(kCmdBackup, QStringLiteral("全得意先の保管")),
                                                E::Command(kCmdRestore, QStringLiteral("全得意先の復元"))}),
        E::Popup(QStringLiteral("ヘルプ↓"), {E::Command(kCmdHelp, QStringLiteral("ミトセユーザーズガイド")),
                                              E::Command(57670, QStringLiteral("得意先管理の操作"))}),
        E::Command(32000, QStringLiteral("ブレーク")),
    };
}

void CTokuisakiKanriView::OnInitialUpdate()
{
    // A second call does nothing; otherwise the windows would be created and connected twice.
    if (pane_) return;
    pane_ = new CTokuisakiIchiranPane(this);
    pane_->Create(CTokuisakiIchiranPane::kId, rect(), this);
    connect(pane_, &CTokuisakiIchiranPane::menuRequested, this, &WorkAreaView::menuChanged);
    hagaki_ = new CHagakiInsatsuWnd(this);
    hagaki_->Create(rect());
    // Both print windows get their customers through the same picker, which fills `chosen` only
    // when it returns true.
    hagaki_->SetPicker([this](QPoint at, TokuisakiRec& chosen) { return PickCustomer(at, chosen); });
    connect(hagaki_, &CHagakiInsatsuWnd::printRequested, this, &CTokuisakiKanriView::OnHagakiPrint);
    connect(hagaki_, &CHagakiInsatsuWnd::closeRequested, this, [this] { SwitchMode(1, false); });
    takku_ = new CTakkuShiiruWnd(this);
    takku_->Create(rect());
    takku_->SetPicker([this](QPoint at, TokuisakiRec& chosen) { return PickCustomer(at, chosen); });
    connect(takku_, &CTakkuShiiruWnd::printRequested, this, &CTokuisakiKanriView::OnTakkuPrint);
    connect(takku_, &CTakkuShiiruWnd::closeRequested, this, [this] { SwitchMode(1, false); });
    // Comes last because SwitchMode refuses modes whose window doesn't exist and uses pane_
    // unchecked for mode 1. This is the call that asks the pane to load its list; the later
    // returns to mode 1 pass false and keep the rows as they are.
    SwitchMode(1, true);
}

void CTokuisakiKanriView::resizeEvent(QResizeEvent*)
{
    // A resize can arrive before OnInitialUpdate, hence the null checks. The pane keeps the 2
    // pixel margin it has from its own Create: a view of 800 by 600 gives a pane of 798 by 598.
    // The other windows are fitted by calling Create again, so their Create must bear repeated
    // calls.
    if (pane_) pane_->setGeometry(rect().adjusted(0, 0, -2, -2));
    if (hagaki_) hagaki_->Create(rect());
    if (takku_) takku_->Create(rect());
    if (layout_) layout_->Create(rect());
}

void CTokuisakiKanriView::changeEvent(QEvent* e)
{
    // Hidden windows are told as well, so each one has the right activation state when it is next
    // shown.
    if (e->type() == QEvent::ActivationChange && pane_) pane_->SetActive(isActiveWindow());
    if (e->type() == QEvent::ActivationChange && hagaki_) hagaki_->SetActive(isActiveWindow());
    if (e->type() == QEvent::ActivationChange && takku_) takku_->SetActive(isActiveWindow());
    if (e->type() == QEvent::ActivationChange && layout_) layout_->SetActive(isActiveWindow());
    WorkAreaView::changeEvent(e);
}

// `reload` matters only when going to mode 1. A request for the current mode, or for a print
// window that doesn't exist, changes nothing and emits nothing.
void CTokuisakiKanriView::SwitchMode(int mode, bool reload)
{
    if (mode == mode_) return;
    if (mode != 1 && !(mode == 3 && hagaki_) && !(mode == 2 && takku_)) return;
    const int previous = mode_;
    // Set before any window is shown or hidden, so code that asks this view for its state during
    // those calls already sees the new mode. The new window is shown before the old one is hidden.
    mode_ = mode;
    if (mode == 1) pane_->Show(true, reload);
    else if (mode == 2) takku_->Show(true);
    else hagaki_->Show(true);
    if (previous == 1) pane_->Show(false, false);
    else if (previous == 2 && takku_) takku_->Show(false);
    else if (previous == 3 && hagaki_) hagaki_->Show(false);
    emit menuChanged();
}

bool CTokuisakiKanriView::EditorShown() const { return layout_ && layout_->IsShown(); }

bool CTokuisakiKanriView::IsCommandEnabled(int id) const
{
    if (EditorShown()) {
        // An empty optional means the editor has no opinion on this id, and the normal rules below
        // decide.
        if (const std::optional<bool> enabled = layout_->EnabledState(id)) return *enabled;
        if (id == kCmdLayoutEnd) return true;
    }
    switch (id) {
    // Needs at least one row on show: a search that leaves 0 rows disables list printing even when
    // the master has customers.
    case kCmdListPrint: return mode_ == 1 && pane_ && pane_->GetShownCount() > 0 && static_cast<bool>(InsatsuRunner());
    case kCmdPostcards: return mode_ == 1 && hagaki_;
    case kCmdLabels: return mode_ == 1 && takku_;
    case kCmdPrintEnd:
    case kCmdPrinterSetup: return mode_ == 2 || mode_ == 3;
    case kCmdLayout1: return mode_ == 3 && !EditorShown();
    case kCmdLayout2: return mode_ == 2 && !EditorShown();
    // Reached only without the editor, since the check above has already answered true while it is
    // shown.
    case kCmdLayoutEnd: return false;
    case kCmdBackup:
    case kCmdRestore: return mode_ == 1;
    default: break;
    }
    // The pane's answer is final in mode 1, whereas a false from the postcard or label window
    // below still lets the base class decide.
    if (mode_ == 1 && pane_) return pane_->IsCommandEnabled(id);
    if (mode_ == 3 && hagaki_ && hagaki_->IsCommandEnabled(id)) return true;
    if (mode_ == 2 && takku_ && takku_->IsCommandEnabled(id)) return true;
    return WorkAreaView::IsCommandEnabled(id);
}

// The order is editor, then the window of the current mode, then this view's own ids, then the
// base class. The cases below return true even when the mode doesn't fit, so such a command is
// swallowed and doesn't reach the base class.
bool CTokuisakiKanriView::OnCommand(int id)
{
    // The active child first: the layout editor while it is shown.
    if (EditorShown() && layout_->OnCommand(id)) return true;
    // Help is kept from the pane so that it reaches the switch below, where the topic is picked by
    // mode.
    if (mode_ == 1 && pane_ && id != kCmdHelp && pane_->OnCommand(id)) return true;
    if (mode_ == 3 && hagaki_ && !EditorShown() && hagaki_->OnCommand(id)) return true;
    if (mode_ == 2 && takku_ && !EditorShown() && takku_->OnCommand(id)) return true;
    if (id >= kCmdMoveFirst && id <= kCmdMoveLast) {
        GlobalOptionSettei().SetActiveCellMoveByCommand(static_cast<unsigned>(id));
        // Done in every mode, so a hidden list already follows the new setting when it comes back.
        if (pane_) pane_->ApplyEnterMove();
        return true;
    }
    switch (id) {
    case kCmdListPrint:
        if (IsCommandEnabled(id)) OnListPrintDialog();
        return true;
    case kCmdPostcards:
        if (mode_ == 1) SwitchMode(3, false);
        return true;
    case kCmdLabels:
        if (mode_ == 1) SwitchMode(2, false);
        return true;
    case kCmdLayout1:
        if (mode_ == 3) OpenLayoutEditor();
        return true;
    case kCmdLayout2:
        if (mode_ == 2) OpenLayoutEditor();
        return true;
    case kCmdLayoutEnd:
        CloseLayoutEditor();
        return true;

    case kCmdPrintEnd: SwitchMode(1, false); return true;
    case kCmdPrinterSetup:
        CInsatsuPrinter::App().RunSetupDialog(window());
        // The postcard window is told at once because the printer setup may have changed under it.
        if (mode_ == 3 && hagaki_) hagaki_->OnPrinterChanged();
        return true;
    case kCmdBackup:
    case kCmdRestore:
        if (mode_ == 1) OnHokanFukugen(id == kCmdRestore);
        return true;
    case kCmdHelp: OpenHelp(mode_ == 1 ? 69537 : 72607); return true;
    default: return WorkAreaView::OnCommand(id);
    }
}

void CTokuisakiKanriView::OnListPrintDialog()
{
    IchiranInsatsuPresets req;
    req.topLeft = BelowMenuBarEntry(this, kMenuPrint, mapToGlobal(QPoint(0, 0)));
    req.presetRange = 0;
    req.presetPaper = 0;
    req.allEnabled = true;
    req.selectionEnabled = pane_->HasRowSelection();
    req.paperA = 0;
    req.paperB = 1;
    const std::optional<IchiranInsatsuRequest> choice = InsatsuRunner()(this, req);
    // A dialog closed without a request, or a request for fewer than 1 copy, prints nothing.
    if (choice && choice->copies >= 1) OnListPrint(choice->range, choice->copies, choice->paper, choice->orientation);
}

void CTokuisakiKanriView::OnListPrint(int range, int copies, int paper, int /*orientation: always landscape*/)
{
    if (mode_ != 1 || !pane_) return;
    // The job belongs to the pane, so the paper, copies and range are set through it before the
    // sources are attached and the job is run.
    pane_->SetPrintJob(paper, copies, range);
    // The first own company's name: the footer prints only under one.
    const std::string company = CompanyName() ? CompanyName()() : JishaFieldText(TheJishaJouhou().Rec(0), 0);
    CTokuisakiIchiranPrint& job = pane_->PrintJob();
    // The job pulls its customers row by row from the pane's list, so it prints what the grid
    // holds, in the grid's order, and not a fresh read of the master.
    job.SetSources([this](int row, TokuisakiRec* rec) { return pane_->GetRecord(row, rec); }, pane_->Bunrui(), company);
    RunPrintJob(job, Utf8ToCp932("得意先一覧").value(), window());
}

// `n` is a grid row of the list pane. Before the pane exists the answer is 0, the same as for a
// row without a customer.
int CTokuisakiKanriView::RequestCustomer(int n, TokuisakiRec* rec) const
{
    return pane_ ? pane_->GetRecord(n, rec) : 0;
}

void CTokuisakiKanriView::OnHokanFukugen(bool restore)
{
    const QString caption = restore ? QStringLiteral("得意先の復元") : QStringLiteral("得意先の保管");
    RunBackupWizard(this, {caption, restore, 3});
    // Whatever the wizard did, a restore reads the classes and the list again.
    if (restore && pane_) pane_->Reload();
}

int CTokuisakiKanriView::CommandCheckState(int id) const
{
    if (EditorShown()) {
        if (const std::optional<int> check = layout_->CheckState(id)) return *check;
    }
    return WorkAreaView::CommandCheckState(id);
}

void CTokuisakiKanriView::OpenLayoutEditor()
{
    if (mode_ != 2 && mode_ != 3) return;
    // The editor is created on first use and then kept. The connection sits inside this block so
    // that it is made once; outside it, each opening would add another reload per save.
    if (!layout_) {
        layout_ = CLayoutHenshuuWnd::CreateOver(MakeAtenaLayoutBinding, this);
        if (!layout_) return;
        // A saved layout: the window on show reads it again.
        connect(layout_, &CLayoutHenshuuWnd::layoutSaved, this, [this](int, int) {
            // mode_ is looked at when the save happens, not when the editor was created, because
            // the same editor serves both postcards and labels.
            if (mode_ == 3 && hagaki_) hagaki_->LoadLayout();
            if (mode_ == 2 && takku_) takku_->LoadLayout();
        });
    }
    // The second argument tells the editor which layout to open: 2 from the label window, 1 from
    // the postcard window.
    layout_->Show(1, mode_ == 2 ? 2 : 1);
    pane_->Show(false, false);
    // Plain hide, with mode_ left alone, so that CloseLayoutEditor knows which window to bring
    // back with show.
    if (hagaki_) hagaki_->hide();
    if (takku_) takku_->hide();
    emit menuChanged();
}

void CTokuisakiKanriView::CloseLayoutEditor()
{
    if ((mode_ != 2 && mode_ != 3) || !EditorShown()) return;
    // Leave must come before the window underneath is shown again; when it returns false the
    // editor stays up and the menu is unchanged.
    if (!layout_->Leave()) return;  // the user stays on a layout whose save failed
    if (mode_ == 3 && hagaki_) {
        hagaki_->show();
        hagaki_->update();
    }
    if (mode_ == 2 && takku_) {
        takku_->show();
        takku_->update();
    }
    emit menuChanged();
}

// The label window is itself the print job. The mode check drops a request that arrives after the
// view has left mode 2.
void CTokuisakiKanriView::OnTakkuPrint()
{
    if (mode_ != 2 || !takku_) return;
    RunPrintJob(*takku_, Utf8ToCp932("得意先タックシール").value(), window());
}

void CTokuisakiKanriView::OnHagakiPrint()
{
    if (mode_ != 3 || !hagaki_) return;
    RunPrintJob(*hagaki_, Utf8ToCp932("はがき").value(), window());
}

bool CTokuisakiKanriView::PickCustomer(QPoint globalPos, TokuisakiRec& chosen)
{
    // The picker itself stays inside the main window's client area.
    CTokuisakiSentakuDlg dlg;
    dlg.requestedLeft = globalPos.x();
    dlg.requestedTop = globalPos.y();
    // The dialog fetches its rows from the list pane through this callback, so it offers the
    // customers as the list currently holds them.
    dlg.owner = [this](int n, TokuisakiRec* rec) { return RequestCustomer(n, rec); };
    // Code 0 counts as no customer even when the dialog was accepted. `chosen` is left untouched
    // on this path, so the caller keeps its earlier record.
    if (dlg.DoModal() != QDialog::Accepted || dlg.ChosenCode() == 0) return false;
    chosen = dlg.Result();
    return true;
}
