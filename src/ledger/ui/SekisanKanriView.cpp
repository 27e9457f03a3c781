/*
 * Switches the estimate ledger between its three child windows and turns their signals into mode
 * changes, work area requests and print jobs. The children exist only from OnInitialUpdate on, so
 * code that Qt may call earlier checks for them first. SetMode is the one place that changes
 * mode_, and the menu, focus, command routing and enabling all follow from that value.
 * previousMode_ holds just one step back, which is what leaving the aggregation returns to.
 */
#include "ledger/ui/SekisanKanriView.h"

#include "common/OptionSettei.h"
#include "common/ui/ModalDialogs.h"
#include "ids/LedgerIds.h"
#include "ledger/ui/CabinetWnd.h"
#include "ledger/ui/KoujiKensakuDlg.h"
#include "ledger/ui/SekisanIchiranWnd.h"
#include "ledger/ui/SekisanShuukeiWnd.h"
#include "platform/ui/Help.h"
#include "printing/ui/InsatsuPrinter.h"
#include "printing/ui/PrintJobRunner.h"
#include "common/ui/BackupWizard.h"

using namespace LedgerIds;

CSekisanKanriView::CSekisanKanriView(const WorkAreaDoc& doc, QWidget* parent)
    : WorkAreaView(WorkAreaTemplateId(kWorkAreaSekisanKanri), parent)
{
    doc_.param = doc.value;
    setFocusPolicy(Qt::StrongFocus);
}

CSekisanKanriView::~CSekisanKanriView()
{
    // The child windows are still alive here, because Qt deletes them only after this destructor
    // body has run.
    if (mode_ == 2 && list_) list_->Activate(0, nullptr);  // the list keeps its state first
}

void CSekisanKanriView::OnInitialUpdate()
{
    // A second call would create the children and their connections again, so it stops here.
    if (cabinet_) return;
    cabinet_ = new CCabinetWnd(this);
    list_ = new CSekisanIchiranWnd(this);
    shuukei_ = new CSekisanShuukeiWnd(this);
    cabinet_->Create(rect());
    list_->Create(rect());
    shuukei_->Create(this, rect());
    connect(list_, &CSekisanIchiranWnd::openRequested, this,
            [this](int kind, std::int64_t key, WorkAreaHandOver handOver) { emit workAreaRequested(kind, key, handOver); });
    connect(cabinet_, &CCabinetWnd::drawerOpened, this, [this](const HikidashiRec& d) { SetMode(2, &d); });
    connect(list_, &CSekisanIchiranWnd::returnRequested, this, [this] { SetMode(1); });
    connect(shuukei_, &CSekisanShuukeiWnd::printRequested, this, [this] {
        if (mode_ == 3) OnPrint();
    });
    // The cabinet is loaded before the first SetMode. mode_ is still 0 at that point, so SetMode
    // has no old child to deactivate. A nonzero parameter starts in the list with a null drawer.
    cabinet_->LoadInitialCabinet();
    SetMode(doc_.param != 0 ? 2 : 1);
}

void CSekisanKanriView::resizeEvent(QResizeEvent* e)
{
    WorkAreaView::resizeEvent(e);
    if (!cabinet_) return;
    cabinet_->Create(rect());
    list_->Create(rect());
    shuukei_->Create(this, rect());
}

// Shows the child of the new mode, then hides the old one. Asking for the current mode does
// nothing, so a drawer passed while the list is already shown is ignored. Going 1 to 3 leaves
// previousMode_ at 1; ending the aggregation then calls SetMode(1), after which previousMode_ is
// 3.
void CSekisanKanriView::SetMode(int mode, const HikidashiRec* drawer)
{
    if (mode == mode_) return;
    previousMode_ = mode_;
    switch (mode) {
    case 1: cabinet_->Activate(1); break;
    case 2: list_->Activate(1, drawer); break;
    case 3: shuukei_->Activate(1); break;
    default: break;
    }
    switch (previousMode_) {
    case 1: cabinet_->Activate(0); break;
    case 2: list_->Activate(0, nullptr); break;
    case 3: shuukei_->Activate(0); break;
    default: break;
    }
    // Both Activate calls above still see the old mode_. It must be set before menuChanged, since
    // MenuSpec picks the menu by it.
    mode_ = mode;
    emit menuChanged();
}

QWidget* CSekisanKanriView::ModeChild() const
{
    switch (mode_) {
    case 1: return cabinet_;
    case 2: return list_;
    case 3: return shuukei_;
    default: return nullptr;
    }
}

void CSekisanKanriView::focusInEvent(QFocusEvent* e)
{
    WorkAreaView::focusInEvent(e);
    if (QWidget* child = ModeChild()) child->setFocus();
}

std::vector<MenuEntry> CSekisanKanriView::MenuSpec() const
{
    switch (mode_) {
    case 2: return CSekisanIchiranWnd::MenuSpec();
    case 3: return CSekisanShuukeiWnd::MenuSpec();
    default: return CCabinetWnd::MenuSpec();
    }
}

bool CSekisanKanriView::ChildCommand(int id)
{
    switch (mode_) {
    case 1: return cabinet_->OnCommand(id);
    case 2: return list_->OnCommand(id);
    case 3: return shuukei_->OnCommand(id);
    default: return false;
    }
}

// Ids the view handles itself are decided first, and the shown child is asked only about the rest.
// Enabled does not mean effective: the aggregation command is enabled in mode 3 too, where
// OnCommand accepts it and changes nothing.
bool CSekisanKanriView::IsCommandEnabled(int id) const
{
    switch (id) {
    case kCmdNendoHokan:
    case kCmdNendoFukugen: return mode_ == 1;
    case kCmdKoujiKensaku:
    case kCmdShuukei:
    case kCmdShuukeiOwari:
    case kCmdPrinterSetup:
    case kCmdUsersGuide:
    case kCmdFileSave: return true;
    default: break;
    }
    if (id >= kCmdDentakuInput && id <= kCmdChuushakuSelect) return true;
    if (id >= kCmdCellMoveFirst && id <= kCmdCellMoveLast) return true;
    switch (mode_) {
    case 1: return cabinet_->IsCommandEnabled(id);
    case 2: return list_->IsCommandEnabled(id);
    case 3: return shuukei_->IsCommandEnabled(id);
    default: return true;
    }
}

bool CSekisanKanriView::OnCommand(int id)
{
    // The child's answer wins. The aggregation window, for instance, takes kCmdUsersGuide itself
    // and opens its own help page, so the view's page below is not reached in mode 3.
    if (ChildCommand(id)) return true;
    COptionSettei& options = GlobalOptionSettei();
    switch (id) {
    case kCmdKoujiKensaku: OnKoujiKensaku(); return true;
    case kCmdNendoHokan:
    case kCmdNendoFukugen:
        if (mode_ == 1) RunNendoWizard(id == kCmdNendoFukugen);
        return true;
    case kCmdShuukei:
        if (mode_ == 1 || mode_ == 2) SetMode(3);
        return true;
    case kCmdShuukeiOwari:
        // Returning to the list passes no drawer, so list_ gets a null pointer here.
        if (mode_ == 3) SetMode(previousMode_);
        return true;
    // The application's printer, which the aggregation printout uses.
    case kCmdPrinterSetup: CInsatsuPrinter::App().RunSetupDialog(this); return true;
    case kCmdDentakuInput: options.ToggleDentakuInput(); return true;
    case kCmdTaniSelect: options.ToggleTaniSelect(); return true;
    case kCmdChuushakuSelect: options.ToggleChuushakuBikouSelect(); return true;
    case kCmdUsersGuide: OpenHelp(kHelpView); return true;
    case kCmdFileSave: return true;
    default: break;
    }
    // Id 32627 is kept out of the options and falls through to false, as an unhandled command.
    if (id >= kCmdCellMoveFirst && id <= kCmdCellMoveLast && id != 32627) {
        options.SetActiveCellMoveByCommand(static_cast<unsigned>(id));
        return true;
    }
    return false;
}

void CSekisanKanriView::OnKoujiKensaku()
{
    CKoujiKensakuDlg dlg(this);
    // A job key of 0 means no job was chosen, even if the dialog was accepted.
    if (dlg.DoModal() != QDialog::Accepted || dlg.jobKey == 0) return;
    WorkAreaHandOver handOver;
    handOver.side = dlg.side;
    handOver.rowValue = dlg.keishiki;
    handOver.returnFlag = 0;
    emit workAreaRequested(dlg.side == 2 ? kWorkAreaSougouSeikyuu : kWorkAreaSekisanNyuuryoku, dlg.jobKey, handOver);
}

void CSekisanKanriView::RunNendoWizard(bool restore)
{
    RunBackupWizard(nullptr, {restore ? QStringLiteral("年度別積算データの復元") : QStringLiteral("年度別積算データの保管"),
                              restore, kCategoryNendo});
}

// Runs from the aggregation window's printRequested signal, and only in mode 3.
void CSekisanKanriView::OnPrint()
{
    // The aggregation window has stored paper, copies and its column table; the job runs its
    // print hooks on the application's printer without a print dialog.
    RunPrintJob(shuukei_->Printer(), shuukei_->GetPrintTitle(), window());
}
