#include "estimate/ui/SekisanNyuuryokuView.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QResizeEvent>
#include <QTimer>
#include <cstring>
#include <memory>
#include <optional>
#include <set>

#include "common/ItemLoopFiles.h"
#include "common/KoujiFile.h"
#include "common/KoujiFileReader.h"
#include "common/HasuuChange.h"
#include "common/MessageService.h"
#include "common/OneSaveMessage.h"
#include "common/OptionSettei.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/GridInput.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/RenketuWizard.h"
#include "common/ui/SjisText.h"
#include "customers/TokuisakiDb.h"
#include "estimate/csv/ui/SekisanCsvOutput.h"
#include "estimate/KoujiKousei.h"
#include "estimate/RenketuKeys.h"
#include "estimate/print/SekisanInsatsu.h"
#include "estimate/soukatu/SoukatuSekisan.h"
#include "estimate/soukatu/ui/KoujiSoukatuPane.h"
#include "estimate/face/EstimateIds.h"
#include "estimate/ui/GoukeiMeishouDlg.h"
#include "estimate/ui/KoujiKouseiPane.h"
#include "estimate/ui/KoujiNaviWnd.h"
#include "estimate/ui/SekisanStandIns.h"
#include "estimate/print/KoumokuSource.h"
#include "estimate/print/SekisanLayoutBinding.h"
#include "ledger/KoujiUnit.h"
#include "ledger/SekisanDaityouDb.h"
#include "printing/ui/InsatsuHaniDlg.h"
#include "printing/ui/InsatsuPrinter.h"
#include "printing/ui/LayoutHenshuuWnd.h"
#include "printing/ui/PrintJobRunner.h"
#include "settings/JishaJouhou.h"
#include "settings/ui/ShinchokuDlg.h"
#include "platform/BinaryFile.h"
#include "platform/Cp932.h"
#include "platform/JobFileName.h"
#include "platform/ui/Help.h"
#include "settings/KouchinDb.h"
#include "settings/ui/HasuuShoriDlg.h"

using namespace EstimateIds;

namespace {

constexpr int kTemplate = 123;
constexpr int kKoumokuCount = 1000;
constexpr int kKouchinRows = 100;
constexpr int kHelpContext = 72575;
constexpr int kTitleBytes = 256;

class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
};

enum Recompute { kRecomputeRounding, kRecomputeGoukei, kRecomputeFukugou };

// A composition pane seen through its interface only (stand-ins): items with key, kind and name.
class KouseiPaneSource : public IKoumokuSource {
public:
    explicit KouseiPaneSource(const IKouseiPane* pane) : pane_(pane) {}
    int GetKoumoku(int n, KoujiKouseiRec* rec) const override
    {
        if (n < 1 || n > kKoujiKouseiRows) return 0;
        const KoumokuInfo info = pane_->GetKoumoku(n);
        *rec = KoujiKouseiRec{};
        if (info.kind == 0) return 0;
        rec->key = info.key;
        rec->kind = info.kind;
        CopySjisField(rec->name, info.name);
        return 1;
    }

private:
    const IKouseiPane* pane_;
};

}  // namespace

CSekisanNyuuryokuView::CSekisanNyuuryokuView(const WorkAreaDoc& doc, QWidget* parent)
    : CSekisanNyuuryokuView(doc, parent, EstimateChildFactory(), nullptr)
{
}

CSekisanNyuuryokuView::CSekisanNyuuryokuView(const WorkAreaDoc& doc, QWidget* parent, SekisanChildFactory factory,
                                             ISekisanOptionSources* sources)
    : WorkAreaView(kTemplate, parent), doc_(doc), factory_(std::move(factory)),
      sources_(sources ? sources : &DefaultSekisanOptionSources()), print_(std::make_unique<CSekisanInsatsu>())
{
    shared_.job = &job_;
    shared_.options = &options_;
    shared_.customer = &customer_;
    shared_.zei = &zei_;
    shared_.shikyuuName = &shikyuu_;
    shared_.hub = this;
    zei_ = DefaultZeiSettei();
    zeiDefaultRate_ = zei_.rate;
    print_->onRecord = [this](std::int64_t total, std::int64_t cost, PackedDate date) {
        job_.RecordPrintedQuotation(total, cost, date);
    };
    // The gatherings before printing say what they do while the user waits.
    const auto begin = [this](std::string_view text) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        progress_ = std::make_unique<CShinchokuDlg>(this);
        progress_->ShowText(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
    };
    const auto end = [this] {
        progress_.reset();
        QGuiApplication::restoreOverrideCursor();
    };
    if (IKubunGenkaFace* kubun = print_->KubunGenka()) kubun->SetProgress(begin, end);
    if (IZairyouShuukeiFace* shuukei = print_->ZairyouShuukei()) shuukei->SetProgress(begin, end);
    if (IZairyouIchiranFace* ichiran = print_->ZairyouIchiran()) ichiran->SetProgress(begin, end);
}

CSekisanNyuuryokuView::~CSekisanNyuuryokuView()
{
    // The job was saved by the work area's close (SaveForClose), where the user could stay.
    // The preview outlives the print state it draws from (children go after the members).
    if (preview_) {
        preview_->Show(false);
        preview_->SetPrintOwner(nullptr);
    }
}

std::vector<MenuEntry> CSekisanNyuuryokuView::MenuSpec() const
{
    if (layout_ && layout_->IsShown()) return CLayoutHenshuuWnd::MenuSpec();
    if (ISekisanChild* child = ChildOfMode()) {
        std::vector<MenuEntry> menu = child->Menu();
        if (!menu.empty()) return menu;
    }
    return {
        MenuEntry::Popup(QStringLiteral("ファイル"),
                         {MenuEntry::Command(kCmdPrint, QStringLiteral("印刷")),
                          MenuEntry::Command(kCmdCsv, QStringLiteral("CSV出力")),
                          MenuEntry::Separator(),
                          MenuEntry::Command(kCmdRenketuOut, QStringLiteral("連結出力")),
                          MenuEntry::Command(kCmdRenketuIn, QStringLiteral("連結取込")),
                          MenuEntry::Separator(),
                          MenuEntry::Command(kCmdEndWork, QStringLiteral("積算入力の終了"))}),
        MenuEntry::Popup(QStringLiteral("設定"),
                         {MenuEntry::Command(kCmdHasuu, QStringLiteral("端数処理")),
                          MenuEntry::Command(kCmdDentaku, QStringLiteral("電卓による数値入力")),
                          MenuEntry::Command(kCmdTaniSelect, QStringLiteral("単位マスターから選択")),
                          MenuEntry::Command(kCmdBikouSelect, QStringLiteral("注釈・備考マスターから選択"))}),
        MenuEntry::Popup(QStringLiteral("ヘルプ"),
                         {MenuEntry::Command(kCmdHelp, QStringLiteral("ミトセユーザーズガイド"))}),
    };
}

ISekisanChild* CSekisanNyuuryokuView::ChildOfMode() const
{
    switch (mode_) {
    case SekisanMode::Kousei: return kousei_;
    case SekisanMode::Koumoku: return koumoku_;
    case SekisanMode::Soukatu: return soukatu_;
    case SekisanMode::Insatsu: return insatsu_;
    case SekisanMode::Preview: return preview_;
    default: return nullptr;
    }
}

void CSekisanNyuuryokuView::OnInitialUpdate()
{
    if (navi_) return;
    // The navigator is made for the calculation method the opener handed over.
    MakeNavi(doc_.handOver.rowValue);
    // The job is read after the frame has shown the view.
    QTimer::singleShot(5, this, [this] { OpenJob(); });
}

void CSekisanNyuuryokuView::MakeNavi(int method)
{
    navi_ = new CKoujiNaviWnd(this, width(), (method == 1 || method == 2) ? method : 0);
    navi_->setEnabled(false);
    navi_->show();
    connect(navi_, &CKoujiNaviWnd::kirikae, this, [this](int displayMode) {
        SekisanNotify n = MakeNotify(kNavi, kNotifyKirikae);
        n.value = displayMode;
        OnNotify(n);
    });
    connect(navi_, &CKoujiNaviWnd::roumuChanged, this, [this](const unsigned char* block) {
        SekisanNotify n = MakeNotify(kNavi, kNotifyRoumu);
        n.roumu = block;
        OnNotify(n);
    });
    connect(navi_, &CKoujiNaviWnd::fukugouKouchinChanged, this, [this] {
        OnNotify(MakeNotify(kNavi, kNotifyFukugouKouchin));
    });
}

bool CSekisanNyuuryokuView::OpenJob()
{
    if (tried_ || !navi_) return open_;
    tried_ = true;
    BusyCursor busy;
    // A damaged job file is told once while the job is open, once more when it is opened again.
    ForgetKoujiFileReports();
    job_.SetKey(doc_.ledgerKey);
    job_.SetSide(doc_.handOver.side);
    ledger_ = std::make_unique<CSekisanDaityouDb>();
    if (!job_.ReadJobHeader(ledger_.get())) {
        ledger_.reset();
        ShowMessage(kSekisanOpenFailure, kProductCaption, MsgIcon::Warning);
        emit closeRequested();
        return false;
    }
    KoujiJouhouRec& header = job_.Header();
    const QString suffix = header.side != 0 ? QStringLiteral(" ［請求作業中］") : QStringLiteral(" ［見積作業中］");
    const QString name = QStringLiteral("積算入力");
    setWindowTitle(FitSjisBytes(name + suffix, kTitleBytes - 1));
    if (window() != this) window()->setWindowTitle(FitSjisBytes(window()->windowTitle() + suffix, kTitleBytes - 1));

    // A navigator made for another method than the job's is made again (it decides the 切換
    // button).
    const int method = header.keisanHoushiki;
    if (navi_->Method() != ((method == 1 || method == 2) ? method : 0)) {
        auto* old = navi_;
        MakeNavi(method);
        delete old;
    }
    navi_->SetJobHeader(&header);

    customer_ = TokuisakiRec{};
    if (header.tokuisakiCode != 0) {
        CTokuisakiDb db;
        if (db.Open(0) == 1) {
            if (db.ReadByCode(header.tokuisakiCode, &customer_) != 1) customer_ = TokuisakiRec{};
            db.Close();
        }
    }
    LoadSekisanOptions(options_, job_.FileName(), job_.Side(), header.tokuisakiCode, *sources_);
    // The job's tax settings, read once here and handed to the panes with the job.
    ZeiSettei().Load(zei_);
    zeiDefaultRate_ = zei_.rate;
    shikyuu_ = Utf8ToCp932("支給品").value_or(std::string());
    std::string kind5 = sources_->ReadShikyuuKind();
    if (!kind5.empty()) shikyuu_ = kind5.substr(0, SjisFitLength(kind5, 20));

    CreateChildren();
    open_ = true;
    SetMode(SekisanMode::Kousei);
    navi_->setEnabled(true);
    return true;
}

void CSekisanNyuuryokuView::CreateChildren()
{
    kousei_ = factory_.kousei(this, shared_);
    soukatu_ = factory_.soukatu(this, shared_);
    soukatu_->ChangeKeisanFlag(navi_->DisplayMode());
    soukatu_->SetChokusetsuKoujihi(options_.chokusetsuKoujihi);
    soukatu_->Load();
    koumoku_ = factory_.koumoku(this, shared_);
    insatsu_ = factory_.insatsu(this, shared_);
    if (options_.jishaRead) insatsu_->SetJishaIndex(options_.jishaIndex);
    preview_ = factory_.preview(this, shared_);
    for (ISekisanChild* c : std::initializer_list<ISekisanChild*>{kousei_, soukatu_, koumoku_, insatsu_, preview_})
        c->Widget()->hide();
    const SekisanNotifier notifier = [this](const SekisanNotify& n) { return OnNotify(n); };
    insatsu_->SetNotifier(notifier);
    insatsu_->SetKoumokuSource(KouseiSource());
    preview_->SetNotifier(notifier);
    preview_->SetPrintOwner(print_.get());
    LayoutChildren();
}

void CSekisanNyuuryokuView::LayoutChildren()
{
    if (navi_) navi_->setGeometry(0, 0, std::max(0, width() - 2), navi_->height());
    if (!kousei_) return;
    const int top = navi_ ? navi_->height() : 0;
    const QRect pane(0, top, width(), std::max(0, height() - top));
    for (ISekisanChild* c : std::initializer_list<ISekisanChild*>{kousei_, soukatu_, koumoku_, insatsu_})
        c->Widget()->setGeometry(pane);
    // A narrow preview takes the navigator's strip as well.
    preview_->Widget()->setGeometry(width() >= 640 ? pane : rect());
}

void CSekisanNyuuryokuView::resizeEvent(QResizeEvent* event)
{
    LayoutChildren();
    if (layout_) layout_->Create(rect());
    WorkAreaView::resizeEvent(event);
}

void CSekisanNyuuryokuView::SetMode(SekisanMode mode, std::int32_t item)
{
    if (mode == mode_ || !open_) return;
    CommitGridEdits(this);
    // An item that could not be saved stays open with its rows in the sheets: from the
    // composition or the summary another item would be loaded over them. Printing returns to
    // the same item and goes on.
    if (mode_ == SekisanMode::Koumoku && !koumoku_->SaveItem() && mode != SekisanMode::Insatsu) return;
    switch (mode) {
    case SekisanMode::Kousei:
        koumoku_->ClearItem();
        kousei_->Show(item);
        break;
    case SekisanMode::Koumoku: {
        KoumokuInfo info = kousei_->CurrentKoumoku();
        if (item != 0 && info.key != item) info.key = item;
        navi_->SetItem(info);
        koumoku_->SetFamily(navi_->DisplayMode());
        koumoku_->Show(item != 0 ? item : koumoku_->OpenItemKey());
        navi_->SetItemFlag(koumoku_->DisplayByte());
        unsigned char block[kRoumuBlockSize];
        koumoku_->GetRoumuBlock(block);
        navi_->SetItemLabour(block);
        break;
    }
    case SekisanMode::Soukatu: soukatu_->Show(item); break;
    case SekisanMode::Insatsu:
        insatsu_->Show(true, navi_->DisplayMode());
        insatsu_->Widget()->setFocus();
        break;
    case SekisanMode::Preview:
        preview_->Show(true);
        preview_->Widget()->setFocus();
        break;
    default: return;
    }
    switch (mode_) {
    case SekisanMode::Kousei: kousei_->Widget()->hide(); break;
    case SekisanMode::Koumoku:
        koumoku_->Widget()->hide();
        navi_->ClearItem();
        break;
    case SekisanMode::Soukatu: soukatu_->Widget()->hide(); break;
    case SekisanMode::Insatsu: insatsu_->Show(false, navi_->DisplayMode()); break;
    case SekisanMode::Preview: preview_->Show(false); break;
    default: break;
    }
    mode_ = mode;
    emit menuChanged();
}

bool CSekisanNyuuryokuView::OnCommand(int id)
{
    // While the layout editor is shown, its commands go to it first.
    if (layout_ && layout_->IsShown() && layout_->OnCommand(id)) return true;
    if (ISekisanChild* child = ChildOfMode(); child && child->HandleCommand(id)) return true;
    COptionSettei& opt = GlobalOptionSettei();
    switch (id) {
    case kCmdEndWork: OnEndWork(); return true;
    case kCmdPrint:
        if (!open_) return true;
        // What would be printed after a save that did not reach the files is not what they hold.
        if (!SaveAll()) return true;
        if (mode_ != SekisanMode::Insatsu && mode_ != SekisanMode::Preview) SetPrintMode(1);
        return true;
    case kCmdEndPrint:
        if (mode_ == SekisanMode::Insatsu || mode_ == SekisanMode::Preview) SetPrintMode(0);
        return true;
    case kCmdPrinterSetup: CInsatsuPrinter::App().RunSetupDialog(this); return true;
    case kCmdLayout:
    case kCmdLayoutEnd: OnLayoutCommand(id); return true;
    case kCmdHasuu: OnHasuu(); return true;
    case kCmdDentaku: opt.ToggleDentakuInput(); return true;
    case kCmdTaniSelect: opt.ToggleTaniSelect(); return true;
    case kCmdBikouSelect: opt.ToggleChuushakuBikouSelect(); return true;
    case kCmdSmallText:
    case kCmdLargeText: opt.SetFormTextSize(id == kCmdLargeText ? 1 : 0); return true;
    case kCmdRenketuOut:
    case kCmdRenketuIn: OnRenketu(id); return true;
    case kCmdHelp: OpenHelp(kHelpContext); return true;
    case kCmdFileSave: return true;
    case kCmdCsv: OnCsv(); return true;
    case kCmdGoukeiMeishou:
        if (mode_ != SekisanMode::Koumoku) return false;
        RunGoukeiMeishouDlg(CommandDialogPos(this, 3));
        return true;
    default: break;
    }
    if (id >= kCmdMoveFirst && id <= kCmdMoveLast) {
        opt.SetActiveCellMoveByCommand(static_cast<unsigned>(id));
        if (kousei_) {
            kousei_->ApplyCursorMovement();
            koumoku_->ApplyCursorMovement();
            soukatu_->ApplyCursorMovement();
        }
        return true;
    }
    return WorkAreaView::OnCommand(id);
}

bool CSekisanNyuuryokuView::IsCommandEnabled(int id) const
{
    if (layout_ && layout_->IsShown()) {
        if (const std::optional<bool> enabled = layout_->EnabledState(id)) return *enabled;
        if (id == kCmdLayoutEnd) return true;
    }
    if (ISekisanChild* child = ChildOfMode()) {
        bool enabled = true;
        if (child->CommandState(id, enabled)) return enabled;
    }
    switch (id) {
    // The hand-over export and import run from the composition only (the composition pane's
    // requests for them too). レイアウト終了 needs the editor shown.
    case kCmdRenketuOut:
    case kCmdRenketuIn: return open_ && mode_ == SekisanMode::Kousei;
    case kCmdLayoutEnd: return false;
    case kCmdHasuu: return true;
    case kCmdEndPrint:
    case kCmdLayout: return mode_ == SekisanMode::Insatsu || mode_ == SekisanMode::Preview;
    default: return WorkAreaView::IsCommandEnabled(id);
    }
}

std::int64_t CSekisanNyuuryokuView::OnNotify(const SekisanNotify& n)
{
    if (!open_) return 0;
    switch (n.code) {
    case kNotifyKirikae:
        if (mode_ == SekisanMode::Koumoku) koumoku_->OnFamilyChanged(n.value);
        soukatu_->ChangeKeisanFlag(n.value);
        return 1;
    case kNotifyUnitSheet:
        navi_->SetDisplayMode(n.value);
        return 1;
    case kNotifyRoumu:
        if (mode_ == SekisanMode::Koumoku && n.roumu) koumoku_->ApplyRoumuSettings(n.roumu);
        return 1;
    case kNotifyFukugouKouchin:
        RecomputeFukugouAll();
        return 1;
    case kNotifySetMode:
        SetMode(static_cast<SekisanMode>(n.value), static_cast<std::int32_t>(n.key));
        return 1;
    case kNotifyKouseiChanged:
        soukatu_->Relay(n);
        koumoku_->ClearItem();
        return 1;
    case kNotifyPrintEnd:
        OnCommand(kCmdEndPrint);
        return 1;
    case kNotifyOpenItem:
        if (kousei_->SelectKoumoku(static_cast<std::int32_t>(n.key))) SetMode(SekisanMode::Koumoku, static_cast<std::int32_t>(n.key));
        return 1;
    case kNotifyJobTotals:
        job_.SetJobTotals(n.amounts);
        navi_->SetJobTotals(n.amounts);
        return 1;
    case kNotifyZeiMode:
        job_.SetZeiMode(n.value);
        return 1;
    case kNotifyKurikaeshi:
    case kNotifyFuzoku:
    case kNotifyBugakeLastRow:
    case kNotifyTantaiLastRow:
    case kNotifyFukugouLastRow:
    case kNotifyKousuuChousei:
        kousei_->Relay(n);
        return 1;
    case kNotifyPreviewEnd:
        if (mode_ == SekisanMode::Preview) SetMode(SekisanMode::Insatsu);
        return 1;
    case kNotifyPrint: {
        InsatsuShijiRec* request = n.id == kInsatsuWnd ? insatsu_->Request() : print_->Request();
        OnPrintRequest(request);
        return 1;
    }
    case kNotifyPreview:
        OnPreviewRequest(insatsu_->Request());
        return 1;
    case kNotifyLayoutSaved:
        // The editor saves the cover sheets under the quotations' forms: an invoice's preview
        // reads the same layout file.
        if (mode_ == SekisanMode::Preview && preview_->ShowsLayout(n.layout.form, n.layout.paper)) {
            FillPrintJob();
            print_->BuildPageList();
            preview_->Redraw();
        }
        return 1;
    case kNotifyGentenHosei: {
        const InsatsuShijiRec* r = print_->Request();
        if (r && r->form == n.layout.form && r->paper == n.layout.paper)
            print_->SetGentenHosei(n.layout.dx, n.layout.dy);
        return 1;
    }
    case kNotifyShuukei:
    case kNotifyIchiran:
    case kNotifyKubunGenka:
        FillPrintJob();
        return print_->Aggregate(n.code);
    case kNotifyPageCount: return print_->PageCount();
    case kNotifyJobDataChanged:
        if (n.key == job_.Key()) {
            job_.MarkHeaderChanged();
            job_.MarkNamesChanged();
            navi_->SetJobName(&job_.Header());
        }
        return 1;
    case kNotifyGoukeiSettei: {
        const GoukeiSetteiRec* rec = n.goukei;
        if (!rec || SameGoukeiSettei(*rec, options_.goukei)) return 1;
        const GoukeiSetteiRec before = options_.goukei;
        SetGoukeiSettei(rec);
        // The items keep their old total lines when the recompute could not be saved: so do
        // the job's settings, and the same names asked for again are recomputed then.
        if (!RecomputeAll(kRecomputeGoukei, nullptr, 0)) options_.goukei = before;
        return 1;
    }
    case kNotifyKouseiRequest: return 1;
    case kNotifyRenketuIn:
        if (mode_ == SekisanMode::Kousei) OnCommand(kCmdRenketuIn);
        return 1;
    case kNotifyRenketuOut:
        if (mode_ == SekisanMode::Kousei) OnCommand(kCmdRenketuOut);
        return 1;
    case kNotifyMerge: return MergeEstimate(n);
    case kNotifySaveAll: {
        BusyCursor busy;
        SaveAll();
        return 1;
    }
    default: return 0;
    }
}

void CSekisanNyuuryokuView::OnRenketu(int id)
{
    if (!IsCommandEnabled(id)) return;
    // The job's files on disk are made current first: the export copies them, the import merges
    // into them.
    // After a save that did not reach the files they do not hold what is on screen: the export
    // would hand them over, the import merge another estimate into them.
    if (!SaveAll()) return;
    RenketuWizardRequest request;
    request.torikomi = id == kCmdRenketuIn;
    request.header = &job_.Header();
    if (request.torikomi)
        request.merge = [this](const std::string& path) {
            SekisanNotify n = MakeNotify(0, kNotifyMerge);
            n.path = path;
            return static_cast<int>(OnNotify(n));
        };
    RunRenketuWizard(this, request);
}

int CSekisanNyuuryokuView::MergeEstimate(const SekisanNotify& notify)
{
    // The path names another company's estimate without its extension. It is kept whole (a
    // cut path could name some other file), and its last part must be a job file name before
    // any file of it is opened. It runs only while the composition is shown, so that no item is
    // open on the sheets it uses.
    if (mode_ != SekisanMode::Kousei) return 0;
    RenketuSource source;
    source.path = std::filesystem::path(notify.path);
    if (!IsValidJobFileName(source.path.filename().string())) return 0;
    KoujiJouhouRec header{};
    CKoujiFileReader reader;
    if (!reader.ReadHeaderFile(source.path, &header)) return 0;
    source.header = &header;
    // An import adds: a source item whose key the open job holds (on screen or in its files) is
    // a different item and comes in under a new key, read from a copy of the source's files.
    std::set<std::int32_t> taken = JobItemKeys(job_.FileName(), job_.Side());
    int rowsBefore = 0;
    for (int i = 1; i <= kKoujiKouseiRows; ++i)
        if (const std::int32_t key = kousei_->GetKoumoku(i).key) {
            taken.insert(key);
            ++rowsBefore;
        }
    std::uint32_t next = KouseiKeyFromClock(KouseiClockNow());
    const auto keys = RenketuKeyMap(SourceItemKeys(source.path), taken,
                                    [&next] { return static_cast<std::int32_t>(next++); });
    const std::filesystem::path staging = RenketuStagingFolder();
    std::error_code ec;
    std::filesystem::remove_all(staging, ec);
    struct Cleanup {
        std::filesystem::path folder;
        ~Cleanup()
        {
            std::error_code e;
            std::filesystem::remove_all(folder, e);
        }
    } cleanup{staging};
    const std::optional<std::filesystem::path> staged = StageRenketuSource(source.path, keys, staging);
    if (!staged) return 0;
    source.path = *staged;
    // An import is one change of the job: the items' sheets it writes and the composition rows
    // that name them are stored together or not at all, so that no sheet keeps rows of items the
    // composition never held. What is on screen is saved first (a refused save imports nothing),
    // so a refused import goes back to the composition just saved.
    if (!SaveAll()) return 0;
    OneSaveMessage message;
    CKoujiUnit unit;
    unit.BeginSave(job_.FileName(), job_.Header().koujiCode, job_.Side());
    if (unit.Refused()) {
        message.SayOnce(KoujiSaveFailedText(unit));
        return 0;
    }
    int merged = koumoku_->ImportFromFileSet(source);
    if (merged == 1) merged = kousei_->MergeFromFileSet(source);
    const bool stored = merged == 1 && SaveAll();
    if (stored && (!unit.IsOpen() || unit.Commit())) {
        // The summary lists the items anew: the merged ones and the job's total with them.
        int rowsAfter = 0;
        for (int i = 1; i <= kKoujiKouseiRows; ++i)
            if (kousei_->GetKoumoku(i).key) ++rowsAfter;
        if (rowsAfter != rowsBefore) soukatu_->RebuildRows();
        return 1;
    }
    // A save that failed has said why; a unit that could not close says it here.
    if (stored) message.SayOnce(KoujiSaveFailedText(unit));
    unit.RollBack();
    if (auto* pane = dynamic_cast<CKoujiKouseiPane*>(kousei_)) pane->Reload();
    return 0;
}

void CSekisanNyuuryokuView::OnItemBugakeTotals(std::int32_t key, const std::int64_t totals[3])
{
    kousei_->SetItemTotals(key, 1, totals, 3);
    soukatu_->SetItemTotals(key, 1, totals, 3);
    if (kousei_->CurrentKoumoku().key == key) RefreshNaviItem();
}

void CSekisanNyuuryokuView::OnItemResultTotals(std::int32_t key, const std::int64_t totals[2])
{
    kousei_->SetItemTotals(key, 2, totals, 2);
    soukatu_->SetItemTotals(key, 2, totals, 2);
    if (kousei_->CurrentKoumoku().key == key) RefreshNaviItem();
}

void CSekisanNyuuryokuView::RefreshNaviItem()
{
    KoumokuInfo info = kousei_->CurrentKoumoku();
    if (info.key != 0) navi_->SetItem(info);
}

void CSekisanNyuuryokuView::OnCsv()
{
    if (!open_) return;
    // Dialog 234 stands below the menu bar's sixth entry; the open item is saved only on OK.
    const QPoint at = CommandDialogPos(this, 5);
    OnCsvOutput(
        this, job_.Header(), at, [this] { return mode_ != SekisanMode::Koumoku || koumoku_->SaveItem(); },
        [this] {
            return MakeSekisanCsvJob(job_.Header(), job_.Side(), customer_, navi_->DisplayMode(),
                                     soukatu_ ? soukatu_->SoukatuRows() : nullptr,
                                     kousei_ ? kousei_->KouseiRows() : nullptr);
        });
}

void CSekisanNyuuryokuView::OnHasuu()
{
    if (!open_) return;
    CHasuuShoriDlg dlg(this);
    dlg.set = job_.Header().hasuuSettei;
    // Under the fourth menu-bar entry.
    const QPoint at = CommandDialogPos(this, 3);
    dlg.x = at.x();
    dlg.y = at.y();
    if (RunModal(dlg) != QDialog::Accepted) return;
    const HasuuSetteiSet before = job_.Header().hasuuSettei;
    if (!TakeChangedHasuu(job_.Header().hasuuSettei, dlg.set)) return;
    // The summary's totals report that follows marks the header changed; the new steps are
    // part of the header whatever the summary reports.
    job_.MarkHeaderChanged();
    // A recompute that could not be saved leaves the job as it was, the steps included.
    if (!RecomputeAll(kRecomputeRounding, nullptr, 0)) job_.Header().hasuuSettei = before;
}

bool CSekisanNyuuryokuView::RecomputeAll(int what, const KouchinRec* table, int rows)
{
    BusyCursor busy;
    // Every item reads the same job files: each is opened and read once for the whole run.
    BinaryReadSession reads;
    std::int32_t openKey = 0;
    if (mode_ == SekisanMode::Koumoku) {
        openKey = koumoku_->OpenItemKey();
        if (!koumoku_->SaveItem()) return false;  // the reload after it would drop the unsaved rows
    }
    // The items are saved as one: after a kill or a failed save the job is the one before the
    // recompute or the one after it, never some items of each.
    // The ledger row is not part of it (a recompute leaves the row alone): the unit reads none.
    CKoujiUnit unit;
    unit.Begin(KoujiUnitKind::Save, job_.FileName(), 0, {job_.Side() == 0 ? 0 : 1});
    struct ItemTotals {
        int row;
        std::optional<KoumokuTotals> bugake, fukugou;
    };
    std::vector<ItemTotals> computed;
    std::string failure;
    {
        // The item files are opened once and written at the end, not once per item.
        KoujiJobFiles files(job_.FileName(), job_.Side());
        // Each of them is also opened once as a store file, its directory read once, rather
        // than once per item and sheet; it goes before the files are stored.
        ItemLoopFiles loop(job_.FileName(), job_.Side());
        for (int i = 1; i <= kKoumokuCount; ++i) {
            KoumokuInfo row = kousei_->GetKoumoku(i);
            if (row.kind != 1 || row.key == 0) continue;
            KoumokuTotals totals;
            ItemTotals item{i, std::nullopt, std::nullopt};
            switch (what) {
            case kRecomputeRounding:
                if (koumoku_->RecomputeRounding(row.key, totals, item.fukugou)) item.bugake = totals;
                break;
            case kRecomputeGoukei: koumoku_->RefreshGoukeiRows(row.key); break;
            case kRecomputeFukugou:
                if (koumoku_->RecomputeFukugou(row.key, table, rows, totals)) item.fukugou = totals;
                break;
            default: break;
            }
            if (item.bugake || item.fukugou) computed.push_back(item);
        }
        const bool loopClosed = loop.Close();
        if (!files.Store())
            failure = files.FailedExtension() == ".BEX" ? std::string("労務費設定ファイルに書き込めません。")
                                                         : "積算結果ファイルに書き込めません。" + files.LastError();
        else if (!loopClosed)
            failure = "積算結果ファイルに書き込めません。";
    }
    // A unit that cannot be closed would be rolled back when it goes: the composition must not
    // take totals its items no longer hold.
    if (failure.empty() && unit.IsOpen() && !unit.Commit()) failure = "積算結果ファイルに書き込めません。";
    const bool saved = failure.empty();
    if (saved) {
        // The composition takes the new totals only once the items that give them are saved.
        for (const ItemTotals& item : computed) {
            if (item.bugake) kousei_->StoreBugakeTotals(item.row, *item.bugake);
            if (item.fukugou) kousei_->StoreFukugouTotals(item.row, *item.fukugou);
        }
        soukatu_->Recompute();
    } else {
        unit.RollBack();
        ShowMessage(failure, kProductCaption, MsgIcon::Error);
    }
    if (mode_ == SekisanMode::Koumoku) {
        reopenKey_ = openKey;
        QTimer::singleShot(50, this, [this] {
            if (koumoku_) koumoku_->LoadItem(reopenKey_);
        });
        RefreshNaviItem();
    }
    return saved;
}

void CSekisanNyuuryokuView::RecomputeFukugouAll()
{
    if (job_.Header().keisanHoushiki != 2 || mode_ != SekisanMode::Koumoku) return;
    std::vector<KouchinRec> table(kKouchinRows);
    std::memset(table.data(), 0, table.size() * sizeof(KouchinRec));
    int taken = 0;
    CKouchinDb db;
    if (db.Open(0) == 1) {
        if (db.Seek(0, 4) == 1) {
            KouchinRec rec;
            while (taken < kKouchinRows && db.Read(rec, 0) == 1) {
                if (rec.key != 0 && rec.row >= 1 && rec.row <= kKouchinRows) table[taken++] = rec;
                db.MoveNext();
            }
        }
        db.Close();
    }
    RecomputeAll(kRecomputeFukugou, table.data(), taken);
}

void CSekisanNyuuryokuView::SetGoukeiSettei(const GoukeiSetteiRec* rec)
{
    if (rec && !SameGoukeiSettei(*rec, options_.goukei)) options_.goukei = *rec;
}

void CSekisanNyuuryokuView::RunGoukeiMeishouDlg(const QPoint& at)
{
    CGoukeiMeishouDlg dlg(this);
    const GoukeiSetteiRec& g = options_.goukei;
    dlg.zairyouName = SjisToQString(SjisFieldText(g.zairyouName));
    dlg.keihiName = SjisToQString(SjisFieldText(g.keihiName));
    dlg.zairyouSwitch = g.zairyouNashi != 0 ? 1 : 0;
    dlg.keihiSwitch = g.keihiNashi != 0 ? 1 : 0;
    dlg.position = at;
    if (dlg.DoModal() != QDialog::Accepted) return;
    GoukeiSetteiRec block;
    std::memset(&block, 0, sizeof block);
    CopySjisField(block.zairyouName, QStringToSjis(FitSjisBytes(dlg.zairyouName, 20)).value_or(std::string()));
    CopySjisField(block.keihiName, QStringToSjis(FitSjisBytes(dlg.keihiName, 20)).value_or(std::string()));
    block.zairyouNashi = dlg.zairyouSwitch == 1 ? 1 : 0;
    block.keihiNashi = dlg.keihiSwitch == 1 ? 1 : 0;
    SekisanNotify n = MakeNotify(kKoumokuPane, kNotifyGoukeiSettei);
    n.goukei = &block;
    OnNotify(n);
}

bool CSekisanNyuuryokuView::SaveItemSummaryKousei()
{
    // The first step that fails ends the save: its unit puts back what went before it, and a
    // summary or composition written after a failed item would count rows that were not stored.
    return koumoku_->SaveItem() && soukatu_->Save() && kousei_->Save();
}

bool CSekisanNyuuryokuView::SaveOptions()
{
    options_.jishaIndex = insatsu_->GetJishaIndex();
    return SaveSekisanOptions(options_, job_.FileName(), job_.Side(), job_.Header().tokuisakiCode, *sources_);
}

bool CSekisanNyuuryokuView::SaveAll()
{
    if (!open_) return true;
    CommitGridEdits(this);
    job_.SetSide(doc_.handOver.side);
    // The job's files and its ledger row are saved as one: a kill leaves the job as it was
    // before the save or as after it. Only a save that writes the row opens the ledger for the
    // unit to keep the row (and serves the header with it); any other keeps no copy of the row,
    // which it leaves alone, and the header's save reads the row through the view's connection
    // when the header changed.
    // The names and amounts flags come from printing, never from the steps below.
    CSekisanDaityouDb ledger;
    CSekisanDaityouDb* db = nullptr;
    CKoujiUnit unit;
    if (job_.DaityouRowChanged()) {
        if (ledger.Open(1) == 1) db = &ledger;
        unit.BeginSave(job_.FileName(), job_.Header().koujiCode, job_.Side(), db);
    } else {
        unit.BeginSaveFiles(job_.FileName(), job_.Header().koujiCode, job_.Side(),
                            SjisFieldText(job_.Header().koujiMei1));
    }
    // One save, one message: a disk that refuses the first file refuses the others too.
    OneSaveMessage message;
    bool saved = !unit.Refused() && SaveItemSummaryKousei();
    if (saved) {
        // A header left unwritten stays marked for the next save; a ledger row refused is a
        // failed step too: its flags stay, and the unit puts the header back with it.
        const bool rowWritten = job_.SaveJobHeader(db, ledger_.get());
        saved = rowWritten && !job_.HeaderChanged();
    }
    saved = saved && SaveOptions();
    if (saved && unit.IsOpen()) saved = unit.Commit();
    if (saved) {
        // A rate changed on the summary becomes the default rate of new documents.
        if (zei_.rate != zeiDefaultRate_ && ZeiSettei().SaveZeiritsu(zei_.rate)) zeiDefaultRate_ = zei_.rate;
        return true;
    }
    // A step that failed, or a unit that cannot close, puts the whole save back: the job on disk
    // is the one before this save, so the user is told once, and the header, the item's sheets
    // and the summary go out again with the next save (the composition is written whenever its
    // file differs).
    unit.RollBack(db);
    job_.MarkHeaderChanged();
    koumoku_->MarkUnsaved();
    soukatu_->MarkUnsaved();
    message.SayOnce(KoujiSaveFailedText(unit));
    return false;
}

bool CSekisanNyuuryokuView::SaveForClose()
{
    if (!open_) return true;
    // Both are tried: a cover that could not be written does not keep the job's rows unsaved.
    // One close, one message: a disk that refuses the cover refuses the job's files too.
    OneSaveMessage message;
    const bool cover = !insatsu_ || insatsu_->SaveCover();
    return SaveAll() && cover;
}

void CSekisanNyuuryokuView::OnEndWork()
{
    if (!open_) {
        emit closeRequested();
        return;
    }
    // The work area's close saves the job and its cover once, and over a failed save asks as every
    // other road out does; いいえ keeps the work area with what is on screen.
    koumoku_->RestoreHeight();
    emit workAreaRequested(kWorkAreaSekisanKanri, doc_.handOver.returnFlag, doc_.handOver);
}

const IKoumokuSource* CSekisanNyuuryokuView::KouseiSource()
{
    if (!kouseiSource_ && kousei_) {
        if (auto* pane = dynamic_cast<CKoujiKouseiPane*>(kousei_))
            kouseiSource_ = std::make_unique<KoujiKouseiSource>(pane->Model());
        else
            kouseiSource_ = std::make_unique<KouseiPaneSource>(kousei_);
    }
    return kouseiSource_.get();
}

SoukatuSekisan* CSekisanNyuuryokuView::SoukatuModel()
{
    if (auto* pane = dynamic_cast<CKoujiSoukatuPane*>(soukatu_); pane && pane->Sheet()) return &pane->Sheet()->Model();
    // A summary pane without rows to print (stand-ins) prints an empty summary.
    if (!emptySoukatu_) emptySoukatu_ = std::make_unique<SoukatuSekisan>();
    return emptySoukatu_.get();
}

void CSekisanNyuuryokuView::FillPrintJob()
{
    SekisanInsatsuJob job;
    job.header = &job_.Header();
    job.customer = &customer_;
    job.zei = &zei_;
    job.cover = insatsu_ ? insatsu_->Cover() : nullptr;
    job.kousei = KouseiSource();
    job.soukatu = SoukatuModel();
    job.lookupKeyValue = [this](std::int32_t key) { return insatsu_ ? insatsu_->LookupKeyValue(key) : 0; };
    job.displayMode = navi_ ? navi_->DisplayMode() : 0;
    job.side = job_.Header().side;
    job.jishaIndex = insatsu_ ? insatsu_->GetJishaIndex() : 0;
    job.koumutenKeishiki = KoumutenKeishiki();
    job.textSize = GlobalOptionSettei().GetFormTextSize();
    print_->SetJob(job);
}

void CSekisanNyuuryokuView::SetPrintMode(int on)
{
    if (!insatsu_ || !open_) return;
    if (on) {
        navi_->setEnabled(false);
        if (insatsu_->FullSize()) navi_->hide();
        insatsu_->ClearSelection();
        printReturnMode_ = mode_;
        SetMode(SekisanMode::Insatsu);
        return;
    }
    // Leaving printing leaves the editor too, offering a changed layout for saving; a layout
    // whose save failed keeps the editor when the user stays with it.
    if (layout_ && layout_->IsShown() && !layout_->Leave()) return;
    navi_->show();
    navi_->setEnabled(true);
    print_->FreeWork();
    SetMode(printReturnMode_);
}

void CSekisanNyuuryokuView::OnPreviewRequest(InsatsuShijiRec* request)
{
    if (mode_ != SekisanMode::Insatsu || !request) return;
    print_->SetRequest(request);
    print_->ReadGentenHosei();
    FillPrintJob();
    const KoujiJouhouRec& h = job_.Header();
    preview_->SetRequest(request, std::string(h.koujiMei1, strnlen(h.koujiMei1, sizeof h.koujiMei1)));
    SetMode(SekisanMode::Preview);
    // Without a printer the preview does not open: back to the print window.
    if (mode_ == SekisanMode::Preview && preview_->Widget()->isHidden()) SetMode(SekisanMode::Insatsu);
}

void CSekisanNyuuryokuView::OnPrintRequest(InsatsuShijiRec* request)
{
    if (!request || (mode_ != SekisanMode::Insatsu && mode_ != SekisanMode::Preview)) return;
    print_->SetRequest(request);
    if (!RunInsatsuHaniDlg(request, this)) return;
    print_->ReadGentenHosei();
    FillPrintJob();
    RunPrintJob(*print_, print_->DocumentName(), window(), nullptr,
                QString::fromStdString(Cp932ToUtf8(print_->FileTitle())));
    // The end of printing frees the forms' pages (the envelope, the cover page, the statements);
    // a preview still shown binds them again, or it would show blank pages.
    if (mode_ == SekisanMode::Preview) {
        FillPrintJob();
        print_->BuildPageList();
        preview_->Redraw();
    }
}

void CSekisanNyuuryokuView::OnLayoutCommand(int id)
{
    if (mode_ != SekisanMode::Insatsu && mode_ != SekisanMode::Preview) return;
    if (id == kCmdLayout) {
        if (!layout_) {
            layout_ = CLayoutHenshuuWnd::CreateOver(MakeSekisanLayoutBinding, this);
            if (!layout_) return;
            connect(layout_, &CLayoutHenshuuWnd::layoutSaved, this, [this](int form, int paper) {
                SekisanNotify n = MakeNotify(CLayoutHenshuuWnd::kId, kNotifyLayoutSaved);
                n.layout.form = form;
                n.layout.paper = paper;
                OnNotify(n);
            });
        }
        layout_->Show(1, 0);
        insatsu_->Widget()->hide();
        preview_->Widget()->hide();
        navi_->hide();
        emit menuChanged();
        return;
    }
    if (!layout_ || !layout_->IsShown()) return;
    if (!layout_->Leave()) return;
    if (mode_ == SekisanMode::Insatsu) insatsu_->Widget()->show();
    else preview_->Widget()->show();
    if (!insatsu_->FullSize()) navi_->show();
    emit menuChanged();
}

int CSekisanNyuuryokuView::CommandCheckState(int id) const
{
    if (layout_ && layout_->IsShown()) {
        if (const std::optional<int> check = layout_->CheckState(id)) return *check;
    }
    if (ISekisanChild* child = ChildOfMode()) {
        if (const int check = child->CheckState(id); check >= 0) return check;
    }
    return WorkAreaView::CommandCheckState(id);
}
