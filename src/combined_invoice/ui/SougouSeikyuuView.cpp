#include "combined_invoice/ui/SougouSeikyuuView.h"

#include <QGuiApplication>
#include <QResizeEvent>
#include <QTimer>
#include <cstring>

#include "combined_invoice/SougouCsv.h"
#include "combined_invoice/SougouInsatsu.h"
#include "combined_invoice/SougouSave.h"
#include "combined_invoice/ui/SeikyuuKoujiPane.h"
#include "combined_invoice/ui/SougouIds.h"
#include "combined_invoice/ui/SougouKouseiPane.h"
#include "combined_invoice/ui/SougouNaviWnd.h"
#include "combined_invoice/ui/SougouSoukatsuPane.h"
#include "common/HasuuChange.h"
#include "common/KoujiFile.h"
#include "common/MessageService.h"
#include "common/OneSaveMessage.h"
#include "common/OptionSettei.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/GridInput.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "common/ui/WaitCursor.h"
#include "customers/TokuisakiDb.h"
#include "estimate/csv/ui/SekisanCsvOutput.h"
#include "estimate/print/SekisanLayoutBinding.h"
#include "estimate/print/ui/InsatsuWnd.h"
#include "platform/Cp932.h"
#include "ids/PrintingIds.h"
#include "printing/ui/InsatsuHaniDlg.h"
#include "printing/ui/InsatsuPreviewWnd.h"
#include "printing/ui/InsatsuPrinter.h"
#include "printing/ui/LayoutHenshuuWnd.h"
#include "printing/ui/PrintJobRunner.h"
#include "settings/JishaJouhou.h"
#include "platform/ui/Help.h"
#include "settings/ui/HasuuShoriDlg.h"

using namespace SougouIds;
using PrintingIds::kCmdGentenHosei;
using PrintingIds::kCmdHelpIndex;
using PrintingIds::kCmdKoumutenKeishiki;
using PrintingIds::kCmdUsersGuide;

namespace {

constexpr int kTemplate = 124;
constexpr int kTitleBytes = 256;
constexpr int kInsatsuWndId = 2301;
constexpr int kPreviewWndId = 2302;

}  // namespace

CSougouSeikyuuView::CSougouSeikyuuView(const WorkAreaDoc& doc, QWidget* parent)
    : WorkAreaView(kTemplate, parent), doc_(doc), print_(std::make_unique<CSougouInsatsu>())
{
    setPaintsBackground(false);
    // A complete print of a cover-sheet form: the print date and the ledger row's amount.
    print_->onStamp = [this](std::int64_t sale, std::int64_t cost, PackedDate date) {
        job_.RecordPrintedQuotation(sale, cost, date);
    };
}

CSougouSeikyuuView::~CSougouSeikyuuView()
{
    // The invoice was saved by the work area's close (SaveForClose), where the user could stay.
    // The preview ends its run while the print state it draws from is still whole.
    if (preview_) preview_->Show(0, nullptr);
}

std::vector<MenuEntry> CSougouSeikyuuView::MenuSpec() const
{
    if (layout_ && layout_->IsShown()) return CLayoutHenshuuWnd::MenuSpec();
    switch (mode_) {
    case 4: return insatsu_->MenuSpec();
    case 5: return preview_->MenuSpec();
    case 2: return soukatsu_->Menu();
    case 3: return seikyuu_->Menu();
    case 1: return kousei_->Menu();
    default: return PlainWorkAreaMenu(kTemplate);
    }
}

QWidget* CSougouSeikyuuView::ChildOfMode(int mode) const
{
    switch (mode) {
    case 1: return kousei_;
    case 2: return soukatsu_;
    case 3: return seikyuu_;
    case 4: return insatsu_;
    case 5: return preview_;
    default: return nullptr;
    }
}

void CSougouSeikyuuView::OnInitialUpdate()
{
    if (navi_) return;
    navi_ = new CSougouNaviWnd(this, width(), doc_.handOver.rowValue);
    navi_->show();
    navi_->setEnabled(false);
    // The invoice is read after the frame has shown the view.
    QTimer::singleShot(5, this, [this] { OpenJob(); });
}

bool CSougouSeikyuuView::OpenJob()
{
    if (tried_ || !navi_) return open_;
    tried_ = true;
    WaitCursor wait;
    // A damaged job file is told once while the job is open, once more when it is opened again.
    ForgetKoujiFileReports();
    job_.SetKey(doc_.ledgerKey);
    job_.SetSide(kKoujiSideSougouSeikyuu);
    // The ledger row's file name may come from a restored archive: the job store reads only a
    // name that passes the job-file-name check, so a bad one is an unreadable job.
    if (!job_.ReadJobHeader()) {
        ShowMessage(kSougouOpenFailure, kProductCaption);
        emit closeRequested();
        return false;
    }
    KoujiJouhouRec& header = job_.Header();
    if (header.side == kKoujiSideSougouSeikyuu) {
        const QString suffix = QStringLiteral(" ［請求作業中］");
        setWindowTitle(FitSjisBytes(QStringLiteral("総合請求") + suffix, kTitleBytes - 1));
        if (window() != this)
            window()->setWindowTitle(FitSjisBytes(window()->windowTitle() + suffix, kTitleBytes - 1));
    }
    navi_->SetHeader(header);
    customer_ = TokuisakiRec{};
    if (header.tokuisakiCode != 0) {
        CTokuisakiDb db;
        if (db.Open(0) == 1) {
            if (db.ReadByCode(header.tokuisakiCode, &customer_) != 1) customer_ = TokuisakiRec{};
            db.Close();
        }
    }
    CreateChildren();
    open_ = true;
    SetViewMode(1);
    navi_->setEnabled(true);
    return true;
}

void CSougouSeikyuuView::CreateChildren()
{
    KoujiJouhouRec* header = &job_.Header();
    const int method = navi_->MethodPair() ? 1 : 0;
    kousei_ = new CSougouKouseiPane(this, header, header->tokuisakiCode, SjisFieldText(customer_.name));
    kousei_->hide();
    soukatsu_ = new CSougouSoukatsuPane(this, header);
    soukatsu_->SetKouseiPane(kousei_);
    soukatsu_->SetDataPtr(method);
    soukatsu_->LoadRows();
    seikyuu_ = new CSeikyuuKoujiPane(this, header);
    seikyuu_->SetCalcMethod(method);

    // 20102, 20103 and 20108 of the composition.
    connect(kousei_, &CSougouKouseiPane::rowsChanged, this, [this] { soukatsu_->Rebuild(); });
    connect(kousei_, &CSougouKouseiPane::modeRequested, this,
            [this](int mode, const SougouKouseiRec* job) { SetViewMode(mode, job); });
    connect(kousei_, &CSougouKouseiPane::jobTotalsChanged, this,
            [this](const SougouKouseiRec& job) { soukatsu_->UpdateJobRow(job); });
    // 20103, 20036, 20104 and 20105 of the summary.
    connect(soukatsu_, &CSougouSoukatsuPane::modeRequested, this,
            [this](int mode, const SougouKouseiRec* job) { SetViewMode(mode, job); });
    connect(soukatsu_, &CSougouSoukatsuPane::jobRequested, this, [this](std::int32_t key) {
        if (const SougouKouseiRec* job = kousei_->FindJobByKey(key)) SetViewMode(3, job);
    });
    connect(soukatsu_, &CSougouSoukatsuPane::totalsChanged, this, [this](std::int64_t sale, std::int64_t cost) {
        UpdateHeaderTotals(sale, cost);
        navi_->SetTotal(sale, cost);
    });
    connect(soukatsu_, &CSougouSoukatsuPane::taxStateChanged, this, [this](int mode) { SetHeaderTaxMode(mode); });
    // 20103, 20106, 20109, 20110 and 20111 of the invoice lines.
    connect(seikyuu_, &CSeikyuuKoujiPane::modeRequested, this,
            [this](int mode, const SougouKouseiRec* job) { SetViewMode(mode, job); });
    connect(seikyuu_, &CSeikyuuKoujiPane::jobTotalsChanged, this,
            [this](const GoukeiKingakuRec& total, std::int64_t kousuu) {
                kousei_->UpdateJobTotals(total, kousuu);
                navi_->SetItemTotal(total);
            });
    connect(seikyuu_, &CSeikyuuKoujiPane::jobTaxModeChanged, this,
            [this](std::int32_t key, int mode) { kousei_->SetJobTaxMode(key, mode); });
    seikyuu_->getTaxSetting = [this](ZeiSetteiRec& zei) { return soukatsu_->GetTaxSetting(zei); };
    seikyuu_->setTaxRate = [this](const ZeiSetteiRec& zei) { soukatsu_->SetTaxRate(zei.rate); };

    insatsu_ = new CInsatsuWnd;
    insatsu_->SetOwner(this);
    insatsu_->Create(this, rect().adjusted(0, navi_->height(), 0, 0), kInsatsuWndId, header);
    insatsu_->hide();
    connect(insatsu_, &CInsatsuWnd::menuChanged, this, [this] { emit menuChanged(); });
    preview_ = new CInsatsuPreviewWnd;
    preview_->Create(print_.get(), this, rect(), kPreviewWndId);
    preview_->hide();
    connect(preview_, &CInsatsuPreviewWnd::printRequested, this, [this](InsatsuShijiRec* r) { OnPrintRequest(r); });
    connect(preview_, &CInsatsuPreviewWnd::previewClosed, this, [this] {
        if (mode_ == 5) SetViewMode(4);
    });
    connect(preview_, &CInsatsuPreviewWnd::gentenHoseiChanged, this, [this](int form, int paper, int dx, int dy) {
        const InsatsuShijiRec* r = print_->Request();
        if (r && r->form == form && r->paper == paper) print_->SetGentenHosei(dx, dy);
    });
    connect(preview_, &CInsatsuPreviewWnd::menuChanged, this, [this] { emit menuChanged(); });
    LayoutChildren();
}

void CSougouSeikyuuView::LayoutChildren()
{
    if (!navi_) return;
    navi_->resize(std::max(0, width() - 2), navi_->height());
    const QRect work = rect().adjusted(0, navi_->height(), 0, 0);
    for (QWidget* pane : {static_cast<QWidget*>(kousei_), static_cast<QWidget*>(soukatsu_),
                          static_cast<QWidget*>(seikyuu_), static_cast<QWidget*>(insatsu_)})
        if (pane) pane->setGeometry(work);
    // The preview takes the whole view on a small screen.
    if (preview_) preview_->setGeometry(width() > 640 ? work : rect());
}

void CSougouSeikyuuView::resizeEvent(QResizeEvent*)
{
    LayoutChildren();
    if (layout_) layout_->Create(rect());
}

void CSougouSeikyuuView::ShowChild(int mode, bool show, const SougouKouseiRec* record)
{
    switch (mode) {
    case 1: kousei_->Show(show); break;
    case 2: soukatsu_->Show(show, show ? record : nullptr); break;
    case 3:
        seikyuu_->Show(show, show ? record : nullptr);
        if (show) {
            if (const SougouKouseiRec* job = record ? record : seikyuu_->ShownJob()) navi_->SetItem(*job);
        } else {
            navi_->ClearItem();
        }
        break;
    case 4: insatsu_->Show(show ? 1 : 0, navi_->MethodPair() ? 1 : 0, &customer_); break;
    case 5:
        if (show) {
            const KoujiJouhouRec& h = job_.Header();
            preview_->Show(1, print_->Request(), SjisFieldText(h.koujiMei1));
        } else {
            preview_->Show(0, nullptr);
        }
        break;
    default: break;
    }
}

void CSougouSeikyuuView::SetViewMode(int mode, const SougouKouseiRec* record)
{
    if (!open_ || mode == mode_ || mode < 1 || mode > 5) return;
    CommitGridEdits(this);
    // Hiding the invoice-lines pane saves its lines: lines that could not be saved keep the pane
    // (it has said so), as another job's lines would be loaded over them and the composition
    // and the summary already count them.
    if (mode_ == 3 && !seikyuu_->SaveLines()) return;
    const int old = mode_;
    ShowChild(mode, true, record);
    if (old) ShowChild(old, false, nullptr);
    mode_ = mode;
    if (QWidget* child = ChildOfMode(mode)) child->setFocus();
    emit menuChanged();
}

void CSougouSeikyuuView::ShowPrinting(bool on)
{
    if (!open_) return;
    if (on) {
        if (mode_ == 4 || mode_ == 5) return;
        // Lines that cannot be saved keep their pane (see SetViewMode), the navigator with it.
        if (mode_ == 3 && !seikyuu_->SaveLines()) return;
        if (insatsu_->SmallScreen()) navi_->hide();
        navi_->setEnabled(false);
        printReturnMode_ = mode_;
        insatsu_->ClearSelection();
        SetViewMode(4);
        return;
    }
    if (mode_ != 4 && mode_ != 5) return;
    // Leaving printing closes the editor's canvas, offering a changed layout for saving.
    if (layout_ && layout_->IsShown() && !layout_->Leave()) return;
    navi_->show();
    navi_->setEnabled(true);
    SetViewMode(printReturnMode_ >= 1 && printReturnMode_ <= 3 ? printReturnMode_ : 1);
}

void CSougouSeikyuuView::FillPrintJob()
{
    SougouInsatsuJob job;
    job.header = &job_.Header();
    job.customer = &customer_;
    job.cover = &insatsu_->Model().Kagami();
    job.kousei = &kousei_->Model();
    job.summary = soukatsu_->GetRows();
    job.lastSummaryRow = soukatsu_->GetLastUsedRow();
    job.methodPair = navi_->MethodPair() ? 1 : 0;
    job.jishaIndex = insatsu_->GetJishaIndex();
    job.textSize = GlobalOptionSettei().GetFormTextSize();
    print_->SetJob(job);
}

void CSougouSeikyuuView::OnPrintRequest(InsatsuShijiRec* request)
{
    if (!request || (mode_ != 4 && mode_ != 5)) return;
    print_->SetRequest(request);
    // Dialog 203 cancelled: nothing is printed.
    if (!RunInsatsuHaniDlg(request, this)) return;
    print_->ReadGentenHosei();
    FillPrintJob();
    RunPrintJob(*print_, print_->DocumentName(), window(), nullptr,
                QString::fromStdString(Cp932ToUtf8(print_->FileTitle())));
    // The end of printing frees the forms' pages (the envelope, the cover page); a preview still
    // shown binds them again, or it would show a blank page.
    if (mode_ == 5) {
        FillPrintJob();
        print_->BuildPageTable();
        preview_->Redraw();
    }
}

void CSougouSeikyuuView::OnPreviewRequest(InsatsuShijiRec* request)
{
    if (mode_ != 4 || !request) return;
    print_->SetRequest(request);
    print_->ReadGentenHosei();
    FillPrintJob();
    SetViewMode(5);
    // Without a printer the preview does not open: back to the print window.
    if (mode_ == 5 && preview_->isHidden()) SetViewMode(4);
}

void CSougouSeikyuuView::OnPrintEnd() { ShowPrinting(false); }

void CSougouSeikyuuView::OnJobNameEdited(std::int32_t, std::int32_t)
{
    // The print window edited the combined invoice's name in the header.
    job_.MarkHeaderChanged();
    navi_->SetHeader(job_.Header());
}

void CSougouSeikyuuView::OnLayoutCommand(int id)
{
    if (mode_ != 4 && mode_ != 5) return;
    if (id == kCmdLayout) {
        if (!layout_) {
            layout_ = CLayoutHenshuuWnd::CreateOver(MakeSekisanLayoutBinding, this);
            if (!layout_) return;
            // A layout saved for the form the preview shows is drawn again from a fresh table. The
            // editor saves the cover sheets under the quotations' forms, whose layout files the
            // combined invoice's share.
            connect(layout_, &CLayoutHenshuuWnd::layoutSaved, this, [this](int form, int paper) {
                if (mode_ != 5 || !preview_->ShowsLayout(form, paper)) return;
                FillPrintJob();
                print_->BuildPageTable();
                preview_->Redraw();
            });
        }
        layout_->Show(1, 0);
        insatsu_->hide();
        preview_->hide();
        navi_->hide();
        emit menuChanged();
        return;
    }
    if (!layout_ || !layout_->IsShown()) return;
    if (!layout_->Leave()) return;  // the user stays on a layout whose save failed
    if (mode_ == 4) {
        insatsu_->show();
        insatsu_->SetMainMenu();
    } else {
        preview_->show();
        preview_->SetMainMenu(222);
    }
    if (!insatsu_->SmallScreen()) navi_->show();
    emit menuChanged();
}

void CSougouSeikyuuView::UpdateHeaderTotals(std::int64_t sale, std::int64_t cost)
{
    KoujiJouhouRec& h = job_.Header();
    if (h.keisanHoushiki != 0) {
        h.mitsumoriGoukei2 = sale;
        h.jikkouGoukei2 = cost;
    } else {
        h.mitsumoriGoukei1 = sale;
        h.jikkouGoukei1 = cost;
    }
    job_.MarkHeaderChanged();
}

void CSougouSeikyuuView::SetHeaderTaxMode(int mode)
{
    job_.Header().zeiMode = mode;
    job_.MarkHeaderChanged();
}

void CSougouSeikyuuView::OnRounding()
{
    if (!open_) return;
    CHasuuShoriDlg dlg(this);
    dlg.set = job_.Header().hasuuSettei;
    const QPoint at = CommandDialogPos(this, 3);
    dlg.x = at.x();
    dlg.y = at.y() + 1;
    if (RunModal(dlg) != QDialog::Accepted) return;
    HasuuSetteiSet steps = job_.Header().hasuuSettei;
    if (!TakeChangedHasuu(steps, dlg.set)) return;
    // The recompute reloads the shown job's lines from their file: lines that cannot be saved
    // first would be dropped, so the steps stay as they were (the save has said so).
    if (mode_ == 3 && !seikyuu_->SaveLines()) return;
    TakeChangedHasuu(job_.Header().hasuuSettei, steps);
    job_.MarkHeaderChanged();
    RecalcAllJobs();
}

void CSougouSeikyuuView::RecalcAllJobs()
{
    WaitCursor wait;
    std::int32_t shown = 0;
    // The caller saved the shown job's lines; each job's recomputed lines are saved in turn, and a
    // job whose lines could not be stored keeps the amounts of the lines it has on disk. A disk
    // that refuses one job refuses the next: told once.
    OneSaveMessage message;
    if (mode_ == 3) shown = seikyuu_->GetShownKey();
    for (int row = 1; row <= kSougouKouseiRows; ++row) {
        SougouKouseiRec job;
        if (kousei_->GetRow(row, &job) != 1 || job.kind != kSougouKouji || job.lineKey == 0) continue;
        std::int64_t sale = 0, cost = 0;
        if (seikyuu_->RecalcJob(job.lineKey, sale, cost)) kousei_->SetJobAmounts(job.lineKey, row, sale, cost);
    }
    soukatsu_->UpdateAllJobRows();
    // The lines pane now holds the last job recomputed. The job it shows gets its lines back:
    // once the recomputation is over when the pane is on screen (timer 10011), at once when it is
    // not, so that it never shows one job's name over another's lines, nor saves them as its own.
    if (mode_ == 3) {
        reloadKey_ = shown;
        QTimer::singleShot(50, this, [this] {
            if (seikyuu_) seikyuu_->ReloadJob(reloadKey_);
        });
        if (const SougouKouseiRec* job = seikyuu_->ShownJob()) navi_->SetItem(*job);
    } else if (seikyuu_->GetShownKey() != 0) {
        seikyuu_->ReloadJob(seikyuu_->GetShownKey());
    }
}

bool CSougouSeikyuuView::SaveAll()
{
    if (!open_) return true;
    CommitGridEdits(this);
    // The lines, the summary, the composition, the header and the ledger row as one unit.
    return SaveSougouSeikyuu(
        job_,
        [this] { return seikyuu_->SaveLines() && soukatsu_->SaveRows() && kousei_->SaveRows(); },
        [this] {
            seikyuu_->MarkUnsaved();
            soukatsu_->Model().MarkChanged();
            kousei_->Model().MarkChanged();
        });
}

bool CSougouSeikyuuView::SaveForClose()
{
    if (!open_) return true;
    // One close, one message: a disk that refuses the cover refuses the invoice's files too.
    OneSaveMessage message;
    const bool cover = !insatsu_ || insatsu_->SaveCover();
    return SaveAll() && cover;
}

void CSougouSeikyuuView::OnEnd()
{
    if (!open_) {
        emit closeRequested();
        return;
    }
    // The work area's close saves the invoice and its cover once, and asks over a failed save.
    emit workAreaRequested(kWorkAreaSekisanKanri, doc_.handOver.returnFlag, doc_.handOver);
}

bool CSougouSeikyuuView::OnCommand(int id)
{
    // While the layout editor is shown, its commands go to it first.
    if (layout_ && layout_->IsShown() && layout_->OnCommand(id)) return true;
    if (!open_) {
        if (id == kCmdEnd) {
            emit closeRequested();
            return true;
        }
        return WorkAreaView::OnCommand(id);
    }
    switch (mode_) {
    case 1:
        if (kousei_->HandleCommand(id)) return true;
        break;
    case 2:
        if (soukatsu_->HandleCommand(id)) return true;
        break;
    case 3:
        if (seikyuu_->HandleCommand(id)) return true;
        break;
    case 4:
        if (insatsu_->OnCommand(id)) return true;
        break;
    case 5:
        if (preview_->OnCommand(id)) return true;
        break;
    default: break;
    }
    COptionSettei& opt = GlobalOptionSettei();
    switch (id) {
    case kCmdEnd: OnEnd(); return true;
    case kCmdToSummary:
        if (mode_ == 1) SetViewMode(2);
        else if (mode_ == 3) SetViewMode(2, seikyuu_->ShownJob());
        return true;
    case kCmdDentaku: opt.ToggleDentakuInput(); return true;
    case kCmdTaniSelect: opt.ToggleTaniSelect(); return true;
    case kCmdBikouSelect: opt.ToggleChuushakuBikouSelect(); return true;
    case kCmdHasuu: OnRounding(); return true;
    case kCmdCsv: OnCsvOutput(); return true;
    case kCmdPrint:
        if (mode_ != 4 && mode_ != 5) ShowPrinting(true);
        return true;
    case kCmdEndPrint: ShowPrinting(false); return true;
    case kCmdLayout:
    case kCmdLayoutEnd: OnLayoutCommand(id); return true;
    case kCmdSmallText:
    case kCmdLargeText:
        opt.SetFormTextSize(id == kCmdLargeText ? 1 : 0);
        if (mode_ == 5) {
            FillPrintJob();
            preview_->Redraw();
        }
        return true;
    case kCmdPrinterSetup: CInsatsuPrinter::App().RunSetupDialog(this); return true;
    case kCmdSave: return true;
    case kHelpGuide: OpenHelp(72592); return true;
    default: break;
    }
    if (id >= kCmdMoveFirst && id <= kCmdMoveLast) {
        opt.SetActiveCellMoveByCommand(static_cast<unsigned>(id));
        kousei_->ApplyCursorMovement();
        soukatsu_->ApplyCursorMovement();
        seikyuu_->ApplyCursorMovement();
        return true;
    }
    return WorkAreaView::OnCommand(id);
}

bool CSougouSeikyuuView::IsCommandEnabled(int id) const
{
    if (!open_) return id == kCmdEnd;
    if (layout_ && layout_->IsShown()) {
        if (const std::optional<bool> enabled = layout_->EnabledState(id)) return *enabled;
        if (id == kCmdLayoutEnd) return true;
    }
    bool enabled = true;
    switch (mode_) {
    case 1:
        if (kousei_->CommandState(id, enabled)) return enabled;
        break;
    case 2:
        if (soukatsu_->CommandState(id, enabled)) return enabled;
        break;
    case 3:
        if (seikyuu_->CommandState(id, enabled)) return enabled;
        break;
    case 4:
        // The print window's own commands. 工務店形式 switches the flag the estimates' cover
        // sheets follow; the combined invoice's own pages do not change with it.
        if (id == kCmdGentenHosei || id == kCmdUsersGuide || id == kCmdHelpIndex || id == kCmdKoumutenKeishiki)
            return true;
        break;
    default: break;
    }
    switch (id) {
    case kCmdToSummary: return mode_ == 1 || mode_ == 3;
    case kCmdPrint: return mode_ >= 1 && mode_ <= 3;
    case kCmdEndPrint:
    case kCmdLayout: return mode_ == 4 || mode_ == 5;
    case kCmdLayoutEnd: return false;
    case kMenuOpenJob: return false;
    default: return WorkAreaView::IsCommandEnabled(id);
    }
}

void CSougouSeikyuuView::OnCsvOutput()
{
    // Dialog 234 stands below the menu bar's sixth entry; the shown job's lines are saved first
    // so that the file holds them.
    const KoujiJouhouRec& header = job_.Header();
    bool saved = true;
    std::filesystem::path written;
    // The file is named after the invoice, as its PDF is, and the dialog shows that name.
    const bool ok = RunCsvOutputDialog(
        this, SjisFieldToQString(header.koujiMei1), QString::fromStdString(SougouCsvName(header)),
        CommandDialogPos(this, 5), [this, &saved] { saved = mode_ != 3 || seikyuu_->SaveLines(); },
        [this, &header, &saved, &written](const std::filesystem::path& folder) {
            // The jobs' lines are read from their file, which does not hold what the failed save
            // had (it said so).
            if (!saved) return false;
            SougouCsvJob job;
            job.header = &header;
            job.customerName = SjisFieldText(customer_.name);
            job.jishaName = SjisFieldText(TheJishaJouhou().Rec(0).jishaMei);
            job.methodPair = navi_->MethodPair();
            job.summary = soukatsu_->GetRows();
            job.kousei = &kousei_->Model();
            return WriteSougouCsv(folder, job, &written);
        });
    if (ok)
        ShowMessage("CSVファイルを「" + written.string() + "」に保存しました。", kProductCaption, MsgIcon::Information);
}

int CSougouSeikyuuView::CommandCheckState(int id) const
{
    if (layout_ && layout_->IsShown()) {
        if (const std::optional<int> check = layout_->CheckState(id)) return *check;
    }
    if (mode_ == 4) {
        if (const int check = insatsu_->CommandCheckState(id); check >= 0) return check;
    }
    return WorkAreaView::CommandCheckState(id);
}
