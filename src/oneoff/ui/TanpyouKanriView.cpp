#include "oneoff/ui/TanpyouKanriView.h"

#include <QResizeEvent>
#include <cstring>

#include "common/MessageService.h"
#include "common/OptionSettei.h"
#include "oneoff/TanpyouJouhou.h"
#include "oneoff/TanpyouLayoutBinding.h"
#include "platform/Cp932.h"
#include "platform/ui/Help.h"
#include "printing/ui/InsatsuPreviewWnd.h"
#include "printing/ui/InsatsuPrinter.h"
#include "printing/ui/LayoutHenshuuWnd.h"
#include "printing/ui/PrintJobRunner.h"

namespace {

constexpr int kTemplate = 125;
constexpr int kHelpContext = 72598;
// Below these widths the print window and the preview use the totals bar's strip as well.
constexpr int kPrintBarWidth = 645;
constexpr int kPreviewBarWidth = 640;
constexpr int kPreviewMenu = 350;

enum Command {
    kCmdEndInput = 32896,
    kCmdPrint = 32898,
    kCmdEndPrint = 32897,
    kCmdShuukei = 32920,
    kCmdEndShuukei = 32935,
    kCmdLayout = 32899,
    kCmdLayoutEnd = 32785,
    kCmdDentaku = 32611,
    kCmdTaniSelect = 32612,
    kCmdBikouSelect = 32613,
    kCmdMoveFirst = 32620,
    kCmdMoveLast = 32628,
    kCmdSmallText = 32988,
    kCmdLargeText = 32989,
    kCmdPrinterSetup = 57606,
    kCmdHelp = 32923,
    kCmdSwallowed = 57603,
};

}  // namespace

CTanpyouKanriView::CTanpyouKanriView(const WorkAreaDoc& doc, QWidget* parent)
    : CTanpyouKanriView(doc, parent, TanpyouDefaultFactory())
{
}

CTanpyouKanriView::CTanpyouKanriView(const WorkAreaDoc& doc, QWidget* parent, TanpyouChildFactory factory)
    : WorkAreaView(kTemplate, parent), doc_(doc), factory_(std::move(factory)),
      print_(std::make_unique<CTanpyouInsatsu>())
{
    print_->onPrintResult = [this](std::int64_t sale, std::int64_t cost, PackedDate date) {
        if (nyuuryoku_) nyuuryoku_->SetPrintResult(sale, cost, date);
    };
}

CTanpyouKanriView::~CTanpyouKanriView()
{
    // The preview draws through the print state, which goes before the children. What the work
    // area held was saved by its close (SaveForClose), where the user could stay.
    if (preview_) preview_->Show(0, nullptr);
}

bool CTanpyouKanriView::SaveForClose()
{
    if (!created_ || !nyuuryoku_) return true;
    // A document number whose write failed when it was taken is written now, or asked about.
    const bool numbers = !kanri_ || kanri_->SaveNumbers();
    bool cover = true;
    if (insatsu_ && (mode_ == 4 || mode_ == 5)) {
        // Closed in print mode: what the print changed is kept as leaving print mode keeps it,
        // the cover first, then the sheet's header, options and ledger row.
        TakePrintResults();
        cover = insatsu_->SaveCover();
    } else if (mode_ != 3) {
        return numbers;
    }
    return nyuuryoku_->SaveBeforeLeaving() && cover && numbers;
}

QString CTanpyouKanriView::TitlePart() const
{
    // The manager shows the work area's own name; the preview keeps the print mode's title.
    switch (mode_) {
    case 2: return QStringLiteral("単票集計");
    case 3: return QStringLiteral("単票入力");
    case 4:
    case 5: return QStringLiteral("単票印刷");
    default: return {};
    }
}

void CTanpyouKanriView::OnInitialUpdate()
{
    if (created_) return;
    CreateChildren();
    mode_ = 0;
    SwitchMode(1);
}

void CTanpyouKanriView::CreateChildren()
{
    created_ = true;
    const TanpyouNotifier notifier = [this](const TanpyouNotify& n) { return OnNotify(n); };
    kanri_ = factory_.kanri(this);
    shuukei_ = factory_.shuukei(this);
    goukei_ = factory_.goukei(this);
    nyuuryoku_ = factory_.nyuuryoku(this);
    insatsu_ = factory_.insatsu(this);
    for (ITanpyouChild* child : {static_cast<ITanpyouChild*>(kanri_), static_cast<ITanpyouChild*>(shuukei_),
                                 static_cast<ITanpyouChild*>(nyuuryoku_), static_cast<ITanpyouChild*>(insatsu_)}) {
        child->SetNotifier(notifier);
        child->Widget()->hide();
    }
    goukei_->Widget()->hide();
    if (factory_.printer) printer_.reset(factory_.printer());
    print_->SetPrinter(printer_.get());
    print_->SetShuukei(shuukei_);

    preview_ = new CInsatsuPreviewWnd();
    preview_->Create(print_.get(), this, rect(), kTanpyouPreviewWndId);
    preview_->SetMainMenu(kPreviewMenu);
    connect(preview_, &CInsatsuPreviewWnd::printRequested, this,
            [this](InsatsuShijiRec* request) { Notify(kTanpyouNotifyPrint, request); });
    connect(preview_, &CInsatsuPreviewWnd::previewClosed, this, [this] { Notify(kTanpyouNotifyPreviewEnd, nullptr); });
    connect(preview_, &CInsatsuPreviewWnd::menuChanged, this, &WorkAreaView::menuChanged);
    LayoutChildren();
}

std::int64_t CTanpyouKanriView::Notify(int code, InsatsuShijiRec* request)
{
    TanpyouNotify n;
    n.id = kTanpyouPreviewWndId;
    n.code = code;
    n.request = request;
    return OnNotify(n);
}

void CTanpyouKanriView::resizeEvent(QResizeEvent* event)
{
    WorkAreaView::resizeEvent(event);
    LayoutChildren();
}

void CTanpyouKanriView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange) OnActivateView(isActiveWindow());
    WorkAreaView::changeEvent(event);
}

void CTanpyouKanriView::LayoutChildren()
{
    if (!created_) return;
    const QRect r = rect();
    const int h = goukei_->Widget()->height();
    kanri_->Widget()->setGeometry(kanri_->AreaIn(r));
    shuukei_->Widget()->setGeometry(r);
    goukei_->Widget()->setGeometry(0, 0, r.width(), h);
    nyuuryoku_->Widget()->setGeometry(r.adjusted(0, h, 0, 0));
    insatsu_->Place(r.adjusted(0, r.width() > kPrintBarWidth ? h : 0, -1, -1));
    preview_->setGeometry(r.adjusted(0, r.width() > kPreviewBarWidth ? h : 0, 0, 0));
    if (mode_ == 4 && !LayoutShown()) goukei_->Widget()->setVisible(r.width() >= kPrintBarWidth);
    if (layout_) layout_->Create(r);
}

bool CTanpyouKanriView::LayoutShown() const { return layout_ && layout_->IsShown() == 1; }

ITanpyouChild* CTanpyouKanriView::ChildOfMode() const
{
    switch (mode_) {
    case 1: return kanri_;
    case 2: return shuukei_;
    case 3: return nyuuryoku_;
    case 4: return insatsu_;
    default: return nullptr;
    }
}

std::vector<MenuEntry> CTanpyouKanriView::MenuSpec() const
{
    if (LayoutShown()) return CLayoutHenshuuWnd::MenuSpec();
    // The preview keeps the print mode's menu.
    if (mode_ == 5 && preview_) return preview_->MenuSpec();
    if (ITanpyouChild* child = ChildOfMode()) return child->Menu();
    return PlainWorkAreaMenu(kTemplate);
}

void CTanpyouKanriView::SwitchMode(int mode, const TanpyouDaityouRec* row, InsatsuShijiRec* request)
{
    if (!created_ || mode == mode_ || mode < 1 || mode > 5) return;
    // The input sheet is saved before it is left: a document that could not be saved stays on
    // screen with what was typed (the save has said so), rather than hidden and read over.
    if (mode_ == 3 && !nyuuryoku_->SaveBeforeLeaving()) return;
    const int old = mode_;
    ShowMode(mode, true, row, request);
    // Without a printer the preview does not open: the print window stays.
    if (mode == 5 && preview_->isHidden()) return;
    ShowMode(old, false, nullptr, nullptr);
    mode_ = mode;
    LayoutChildren();
    emit menuChanged();
    emit titleChanged();
}

void CTanpyouKanriView::ShowMode(int mode, bool show, const TanpyouDaityouRec* row, InsatsuShijiRec* request)
{
    switch (mode) {
    case 1:
        kanri_->Show(show);
        if (show) goukei_->Widget()->hide();
        break;
    case 2: shuukei_->Show(show); break;
    case 3:
        if (show) goukei_->Widget()->show();
        nyuuryoku_->ShowDocument(show, show ? row : nullptr);
        break;
    case 4:
        if (show) {
            // The input sheet's customer record is its own, not shared: the print window may rename
            // the addressee in it for this print.
            insatsu_->Show(true, nyuuryoku_->Header(), const_cast<TokuisakiRec*>(nyuuryoku_->Customer()),
                           nyuuryoku_->JishaIndex());
            if (width() < kPrintBarWidth) goukei_->Widget()->hide();
        } else {
            insatsu_->Show(false, nullptr, nullptr, 0);
        }
        break;
    case 5:
        if (show) {
            const TanpyouJouhouRec* h = nyuuryoku_->Header();
            preview_->Show(1, request, h ? SjisFieldText(h->kenmei) : std::string());
        } else {
            preview_->Show(0, nullptr);
        }
        break;
    default: break;
    }
}

bool CTanpyouKanriView::OnCommand(int id)
{
    // While the layout editor is shown it takes the commands before the print or preview window.
    if (LayoutShown()) {
        if (layout_->OnCommand(id)) return true;
    } else {
        if (mode_ == 5 && preview_ && preview_->OnCommand(id)) return true;
        if (ITanpyouChild* child = ChildOfMode(); child && child->HandleCommand(id)) return true;
    }
    COptionSettei& opt = GlobalOptionSettei();
    switch (id) {
    case kCmdEndInput:
        if (mode_ == 3) SwitchMode(1);
        return true;
    case kCmdPrint:
        if (mode_ == 3) SwitchMode(4);
        return true;
    case kCmdEndPrint: LeavePrintMode(); return true;
    case kCmdShuukei:
        if (mode_ == 1) SwitchMode(2);
        return true;
    case kCmdEndShuukei:
        if (mode_ == 2) SwitchMode(1);
        return true;
    case kCmdLayout:
        if (mode_ == 4 || mode_ == 5) OpenLayoutEditor();
        return true;
    case kCmdLayoutEnd:
        if (mode_ == 4 || mode_ == 5) CloseLayoutEditor();
        return true;
    case kCmdDentaku: opt.ToggleDentakuInput(); return true;
    case kCmdTaniSelect: opt.ToggleTaniSelect(); return true;
    case kCmdBikouSelect: opt.ToggleChuushakuBikouSelect(); return true;
    case kCmdSmallText:
    case kCmdLargeText:
        opt.SetFormTextSize(id == kCmdLargeText ? 1 : 0);
        if (mode_ == 5) preview_->Redraw();
        return true;
    case kCmdPrinterSetup: CInsatsuPrinter::App().RunSetupDialog(window()); return true;
    case kCmdHelp: OpenHelp(kHelpContext); return true;
    case kCmdSwallowed: return true;
    default: break;
    }
    if (id >= kCmdMoveFirst && id <= kCmdMoveLast) {
        opt.SetActiveCellMoveByCommand(static_cast<unsigned>(id));
        if (mode_ == 2) shuukei_->ApplyEnterMove();
        if (mode_ == 3) nyuuryoku_->ApplyEnterMove();
        return true;
    }
    return WorkAreaView::OnCommand(id);
}

bool CTanpyouKanriView::IsCommandEnabled(int id) const
{
    if (LayoutShown()) {
        if (const std::optional<bool> enabled = layout_->EnabledState(id)) return *enabled;
        if (id == kCmdLayoutEnd) return true;
        if (id == kCmdLayout || id == kCmdEndPrint) return false;
    } else if (ITanpyouChild* child = ChildOfMode()) {
        bool enabled = true;
        if (child->CommandState(id, enabled)) return enabled;
    }
    switch (id) {
    case kCmdEndInput:
    case kCmdPrint: return mode_ == 3;
    case kCmdEndPrint:
    case kCmdLayout: return mode_ == 4 || mode_ == 5;
    case kCmdShuukei: return mode_ == 1;
    case kCmdEndShuukei: return mode_ == 2;
    case kCmdLayoutEnd: return false;
    default: return WorkAreaView::IsCommandEnabled(id);
    }
}

int CTanpyouKanriView::CommandCheckState(int id) const
{
    if (LayoutShown()) {
        if (const std::optional<int> check = layout_->CheckState(id)) return *check;
    }
    return WorkAreaView::CommandCheckState(id);
}

void CTanpyouKanriView::OnActivateView(bool active)
{
    if (mode_ == 2) shuukei_->SetActive(active);
    if (LayoutShown()) layout_->SetActive(active);
    else if (mode_ == 4) insatsu_->SetActive(active);
}

void CTanpyouKanriView::LeavePrintMode()
{
    if (mode_ != 4 && mode_ != 5) return;
    // Leaving printing leaves the editor too, offering a changed layout for saving.
    if (LayoutShown()) CloseLayoutEditor();
    if (LayoutShown()) return;  // the user stays on a layout whose save failed
    TakePrintResults();
    // A cover that could not be written keeps the print window with it (the write said so).
    if (!insatsu_->SaveCover()) return;
    SwitchMode(3);
}

void CTanpyouKanriView::TakePrintResults()
{
    if (insatsu_->RestoreJobName()) {
        nyuuryoku_->MarkHeaderChanged();
        goukei_->SetTitle(nyuuryoku_->Header());
    }
    nyuuryoku_->SetJishaIndex(insatsu_->GetJishaIndex());
}

void CTanpyouKanriView::OpenLayoutEditor()
{
    if (!layout_) {
        // Says itself when it cannot be made; the mode stays.
        layout_ = CLayoutHenshuuWnd::CreateOver(MakeTanpyouLayoutBinding, this);
        if (!layout_) return;
        // The preview of the form whose layout was saved is drawn again from a fresh page list;
        // a print binds the layout anew anyway.
        connect(layout_, &CLayoutHenshuuWnd::layoutSaved, this, [this](int form, int paper) {
            if (mode_ != 5 || !preview_->IsForm(form, paper)) return;
            FillPrintJob();
            print_->BuildPageList();
            preview_->Redraw();
        });
    }
    if (LayoutShown()) return;
    layout_->Show(1, 0);
    insatsu_->Widget()->hide();
    preview_->hide();
    goukei_->Widget()->hide();
    emit menuChanged();
}

void CTanpyouKanriView::CloseLayoutEditor()
{
    if (!LayoutShown()) return;
    if (!layout_->Leave()) return;  // the user stays on a layout whose save failed
    if (mode_ == 4) {
        insatsu_->Widget()->show();
        insatsu_->SetMainMenu();
    } else {
        preview_->show();
        preview_->SetMainMenu(kPreviewMenu);
    }
    goukei_->Widget()->show();
    LayoutChildren();
    emit menuChanged();
}

std::int64_t CTanpyouKanriView::OnNotify(const TanpyouNotify& n)
{
    if (!created_) return 0;
    switch (n.code) {
    case kTanpyouNotifyPrint: OnPrintRequest(n.request); return 1;
    case kTanpyouNotifyPrintEnd: LeavePrintMode(); return 1;
    case kTanpyouNotifyShuukeiPrint:
        print_->SetRequest(n.request);
        if (mode_ == 2 && n.request) {
            print_->ReadGentenHosei();
            RunJob();
        }
        return 1;
    case kTanpyouNotifyPreview: OnPreviewRequest(n.request); return 1;
    case kTanpyouNotifyPreviewEnd:
        if (mode_ == 5) SwitchMode(4);
        return 1;
    case kTanpyouNotifyJobName: {
        TanpyouJouhouRec* h = nyuuryoku_->Header();
        if (h && h->tanpyouCode == n.key) {
            nyuuryoku_->MarkHeaderChanged();
            goukei_->SetTitle(h);
        }
        return 1;
    }
    case kTanpyouNotifyOpen:
        nyuuryoku_->SetSide(n.value);
        SwitchMode(3, n.row);
        return 1;
    case kTanpyouNotifyHeader: goukei_->SetHeader(n.header); return 1;
    case kTanpyouNotifyTotals: goukei_->SetTotals(n.amounts[0], n.amounts[1]); return 1;
    case kTanpyouNotifyRowWritten:
        if (n.row) kanri_->UpdateCurrentSlip(*n.row);
        return 1;
    default: return 0;
    }
}

void CTanpyouKanriView::OnPrintRequest(InsatsuShijiRec* request)
{
    if (!request) return;
    print_->SetRequest(request);
    if (!insatsu_->RunPrintRangeDialog(request)) return;
    print_->ReadGentenHosei();
    RunJob();
}

void CTanpyouKanriView::OnPreviewRequest(InsatsuShijiRec* request)
{
    if (mode_ != 4 || !request) return;
    // The print window reads its cover again when the preview ends: what was typed is written
    // first, and a cover that could not be written keeps the print window with it (it said so).
    if (!insatsu_->SaveCover()) return;
    print_->SetRequest(request);
    print_->ReadGentenHosei();
    FillPrintJob();
    SwitchMode(5, nullptr, request);
}

void CTanpyouKanriView::FillPrintJob()
{
    TanpyouInsatsuJob job;
    job.header = nyuuryoku_->Header();
    job.customer = nyuuryoku_->Customer();
    job.cover = insatsu_->Cover();
    job.rows = nyuuryoku_->Rows();
    job.lastRow = nyuuryoku_->GetLastUsedRow();
    job.side = job.header ? job.header->side : 0;
    job.jishaIndex = insatsu_->GetJishaIndex();
    job.textSize = GlobalOptionSettei().GetFormTextSize();
    print_->SetJob(job);
}

void CTanpyouKanriView::RunJob()
{
    FillPrintJob();
    RunPrintJob(*print_, print_->DocumentName(), window(), nullptr,
                QString::fromStdString(Cp932ToUtf8(print_->FileTitle())));
    // The end of printing frees the forms' pages (the envelope, the cover page); a preview still
    // shown binds them again, or it would show a blank page.
    if (mode_ == 5) {
        FillPrintJob();
        print_->BuildPageList();
        preview_->Redraw();
    }
}
