#include "estimate/ui/KoujiKoumokuPane.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>
#include <cstring>
#include <initializer_list>

#include "cad/CadKankyou.h"
#include "common/KoujiFileReader.h"
#include "ids/CommandIds.h"
#include "ledger/KoujiUnit.h"
#include "common/MessageService.h"
#include "common/OneSaveMessage.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/MainWindowHeight.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/SjisText.h"
#include "common/ui/WaitCursor.h"
#include "common/ui/WindowFrame.h"
#include "common/ui/KeyForward.h"
#include "estimate/KoumokuPaneState.h"
#include "estimate/SekisanJob.h"
#include "estimate/SekisanOptions.h"
#include "estimate/fukugou/ui/FukugouHiroidashiSheet.h"
#include "estimate/fukugou/ui/FukugouSekisanSheet.h"
#include "estimate/keihi/ui/KeihiSheets.h"
#include "estimate/sheet/ui/HiroidashiSheet.h"
#include "estimate/sheet/ui/SekisanSheet.h"
#include "estimate/tantai/ui/TantaiHiroidashiSheet.h"
#include "estimate/tantai/ui/TantaiSekisanSheet.h"
#include "estimate/face/EstimateIds.h"
#include "estimate/ui/KoujiKouseiPane.h"
#include "estimate/face/ui/KoujiKurikaeshiDlg.h"
#include "estimate/ui/TankaHikakuDlg.h"
#include "platform/Cp932.h"
#include "platform/ui/Help.h"

using namespace KoumokuCmd;
// The pane's states are its sheets.
using SheetState = KoumokuState;

namespace {

constexpr int kButtonHeight = 24;
constexpr int kTimerKurikaeshiMs = 10;
constexpr int kMenuKurikaeshi = 32783;
constexpr int kMenuSoukatu = 32773;
constexpr int kMenuModoru = 32775;
constexpr int kMenuTankaHikaku = 32959;
constexpr int kMenuSuuryouRound = 31110;
constexpr int kMenuSuuryouNoRound = 31111;
constexpr int kMenuTankaRound = 31131;
constexpr int kMenuTankaNoRound = 31132;
constexpr int kMenuShukushou = 31140;
constexpr int kMenuZengamen = 31141;
constexpr int kHelpKoumoku = 57670;
// Menu-bar entries the dialogs open below (0 the first).
constexpr int kMenuEntryHenshuu = 1;
constexpr int kMenuEntryHyouji = 2;
constexpr int kMenuEntrySettei = 3;


struct ButtonSpec {
    const char* caption;
    KoumokuCmd::Id id;
    bool red;
    int row;    // 0 top, 1 bottom
    int width;
};

// Top row: the fixed group, then the result group or, in its place, the take-off group.
constexpr ButtonSpec kButtons[] = {
    {"材料入力開始", kZairyou, false, 1, 96},    {"経費入力開始", kKeihi, false, 1, 96},
    {"画面縮小", kShukushou, false, 1, 72},      {"工事構成に戻る", kModoru, false, 0, 104},
    {"工事総括に移行", kSoukatu, false, 0, 104}, {"挿入", kInsert, false, 0, 44},
    {"移動", kMove, false, 0, 44},               {"削除", kDelete, true, 0, 44},
    {"復活", kRestore, false, 0, 44},            {"積算", kSekisan, false, 0, 44},
    {"小計", kShoukei, false, 0, 44},            {"中計", kChuukei, false, 0, 44},
    {"値引", kNebiki, false, 0, 44},             {"合計繰返し", kKurikaeshi, false, 0, 80},
    {"同上付属品等", kFuzoku, false, 0, 92},     {"複写", kCopy, false, 0, 44},
    {"並替", kSort, false, 0, 44},               {"単価調整", kTankaChousei, false, 0, 68},
    {"CAD拾出", kCad, false, 0, 64},             {"材料登録", kZairyouTouroku, false, 0, 68},
    {"同材料まとめ", kMatome, false, 0, 92},     {"単価比較", kTankaHikaku, false, 0, 68},
};

// Commands of the sheets' own menu entries and buttons, whose state the shown sheet decides.
bool IsSheetCommand(int id)
{
    switch (id) {
    case KoumokuCmd::kInsert: case CommandIds::kCmdInsertBlank: case KoumokuCmd::kMove: case KoumokuCmd::kCopy: case KoumokuCmd::kDelete: case CommandIds::kCmdDelete: case CommandIds::kCmdErase: case KoumokuCmd::kRestore: case CommandIds::kCmdRestore:
    case KoumokuCmd::kSort: case KoumokuCmd::kTankaChousei: case KoumokuCmd::kShoukei: case KoumokuCmd::kNebiki: case KoumokuCmd::kChuukei: case KoumokuCmd::kFuzoku: case KoumokuCmd::kZairyouTouroku: case KoumokuCmd::kMatome: case KoumokuCmd::kMenuMatome:
    case KoumokuCmd::kMenuShoukei: case KoumokuCmd::kMenuNebiki: case KoumokuCmd::kMenuChuushaku: case KoumokuCmd::kMenuKousuu: case KoumokuCmd::kMenuFuzoku: case KoumokuCmd::kMenuRoumuUmu: case KoumokuCmd::kMenuHokyuuUmu: case KoumokuCmd::kMenuHasuuGyou:
        return true;
    default: return false;
    }
}

// The composite pick-up rows into the labour-rated take-off, whose result then follows them.
void MergeFukugou(CHiroidashiSheet* take, const CFukugouHiroidashiSheet* pick)
{
    if (!take || !pick) return;
    take->Table().MergeFukugouRows(pick->GetRows());
    take->ShowAllRows();
    take->Grid()->SetTopRow(1);
}

}  // namespace

CStandInKoumokuSheet::CStandInKoumokuSheet(const QString& name, int id, QWidget* parent)
    : QWidget(parent), name_(name)
{
    setObjectName(QString::number(id));
    hide();
}

void CStandInKoumokuSheet::ShowSheet(bool show)
{
    calls.push_back(show ? "ShowSheet 1" : "ShowSheet 0");
    setVisible(show);
}

void CStandInKoumokuSheet::Load(std::int32_t key, int fillGrid)
{
    calls.push_back("Load " + std::to_string(key) + " " + std::to_string(fillGrid));
}

void CStandInKoumokuSheet::SetDisplayMode(int mode)
{
    calls.push_back("SetDisplayMode " + std::to_string(mode));
}

void CStandInKoumokuSheet::SetRounding(int which, int value, bool changed)
{
    calls.push_back(std::string(changed ? "On" : "Set") + (which == 0 ? "SuuryouRounding " : "TankaRounding ") +
                    std::to_string(value));
}

bool CStandInKoumokuSheet::CheckOpen()
{
    calls.push_back("CheckOpen");
    return opens;
}

bool CStandInKoumokuSheet::HandleCommand(int id)
{
    // The sheet's own commands (rows, sort, subtotals …) come with the sheet.
    switch (id) {
    case kInsert: case kMove: case kCopy: case kDelete: case kTankaChousei: case kShoukei: case kNebiki:
    case kRestore: case kChuukei: case kSort: case kFuzoku: case kCad: case kZairyouTouroku: case kMatome:
        calls.push_back("Command " + std::to_string(id));
        return true;
    default: return false;
    }
}

void CStandInKoumokuSheet::Record(const std::string& operation, int value)
{
    calls.push_back(value ? operation + " " + std::to_string(value) : operation);
}

void CStandInKoumokuSheet::SetItem(std::int32_t key)
{
    Record("SetItem", key);
}

void CStandInKoumokuSheet::RebuildRows()
{
    for (const char* step : {"AbortInput", "BuildRows", "PushTotals", "FillGrid", "DiscardSavedRows", "EndMove"})
        Record(step);
}

void CStandInKoumokuSheet::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(Qt::darkGray);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.drawText(rect(), Qt::AlignCenter, name_);
}

CKoujiKoumokuPane::CKoujiKoumokuPane(QWidget* parent, const SekisanShared& shared, NotifySink sink,
                                     std::function<KoujiKouseiRec*(std::int32_t)> openRecord, Sheets sheets)
    : QWidget(parent), shared_(shared), sink_(std::move(sink)), openRecord_(std::move(openRecord))
{
    setObjectName(QString::number(EstimateIds::kKoumokuPane));
    setFocusPolicy(Qt::StrongFocus);
    WaitCursor wait;
    if (shared_.job) method_ = shared_.job->Header().keisanHoushiki;
    if (method_ != 1 && method_ != 2) method_ = 0;
    CreateSheets(shared_.job ? sheets : Sheets::StandIns);
    kurikaeshiTimer_ = new QTimer(this);
    kurikaeshiTimer_->setSingleShot(true);
    kurikaeshiTimer_->setInterval(kTimerKurikaeshiMs);
    connect(kurikaeshiTimer_, &QTimer::timeout, this, [this] {
        // The repetition reaches the result sheets once dialog 202 has gone.
        if (method_ == 2) {
            if (IKoumokuSheet* s = Sheet(SheetState::kFukugouSekisan)) s->ApplyKurikaeshi();
        } else {
            if (IKoumokuSheet* s = Sheet(SheetState::kBugakeSekisan)) s->ApplyKurikaeshi();
            if (method_ == 1)
                if (IKoumokuSheet* s = Sheet(SheetState::kTantaiSekisan)) s->ApplyKurikaeshi();
        }
    });
    cadFound_ = TheCadKankyou().Found();
    CreateButtons();
    hide();
}

CKoujiKoumokuPane::~CKoujiKoumokuPane()
{
    // The work area closing with the reduced screen on leaves the main window at full height.
    if (reduced_)
        if (IMainWindowHeight* frame = MainWindowHeight()) frame->RestoreHeight();
}

bool CKoujiKoumokuPane::CadStillFound() const
{
    // The CAD folder may have been emptied since start-up: the button follows it.
    return cadFound_ && TheCadKankyou().IsCadFound();
}

// Every calculation method registers here its three sheets (result, take-off, expenses) and the
// function that makes and wires them. The labour-rated sheets are in every job, the others only in
// a job of their method; the labour-rated method comes first, as the others' rows reach its
// take-off. A sheet its method does not make (no job to open it on) is a stand-in.
// One sheet of a method: its pane state, window id and the name its stand-in shows.
struct CKoujiKoumokuPane::SheetSpec {
    SheetState state;
    int id;
    const char* name;
};

struct CKoujiKoumokuPane::MethodSheets {
    SekisanMethodKind kind;
    SheetSpec result, hiroi, keihi;
    void (CKoujiKoumokuPane::*make)(const SheetPlace& place, IKoumokuSheet* made[3]);
};

struct CKoujiKoumokuPane::SheetPlace {
    QRect area;
    KoujiJouhouRec& header;
    std::string fileName;
};

const CKoujiKoumokuPane::MethodSheets CKoujiKoumokuPane::kMethodSheets[3] = {
    {SekisanMethodKind::Bugake,
     {SheetState::kBugakeSekisan, 6007, "積算結果"},
     {SheetState::kBugakeHiroi, 6009, "材料拾出"},
     {SheetState::kBugakeKeihi, 6010, "経費拾出"},
     &CKoujiKoumokuPane::MakeBugakeSheets},
    {SekisanMethodKind::Tantai,
     {SheetState::kTantaiSekisan, 6008, "単体計算"},
     {SheetState::kTantaiHiroi, 6011, "単体拾出"},
     {SheetState::kTantaiKeihi, 6012, "単体経費"},
     &CKoujiKoumokuPane::MakeTantaiSheets},
    {SekisanMethodKind::Fukugou,
     {SheetState::kFukugouSekisan, 6040, "複合計算"},
     {SheetState::kFukugouHiroi, 6041, "複合拾出"},
     {SheetState::kFukugouKeihi, 6042, "複合経費"},
     &CKoujiKoumokuPane::MakeFukugouSheets},
};

void CKoujiKoumokuPane::CreateSheets(Sheets sheets)
{
    // Laid out for real by Layout once the pane has its size.
    const QRect area(1, 60, std::max(width(), 640), std::max(height() - 100, 300));
    KoujiJouhouRec* header = shared_.job ? &shared_.job->Header() : nullptr;
    for (const MethodSheets& m : kMethodSheets) {
        if (m.kind != SekisanMethodKind::Bugake && static_cast<int>(m.kind) != method_) continue;
        IKoumokuSheet* made[3] = {};
        if (sheets == Sheets::Real && header) (this->*m.make)(SheetPlace{area, *header, shared_.job->FileName()}, made);
        const SheetSpec* specs[3] = {&m.result, &m.hiroi, &m.keihi};
        for (int i = 0; i < 3; ++i) {
            IKoumokuSheet* sheet = made[i];
            if (!sheet) sheet = new CStandInKoumokuSheet(QString::fromUtf8(specs[i]->name), specs[i]->id, this);
            sheet->Widget()->hide();
            sheets_.push_back({specs[i]->state, sheet});
        }
    }
    WireJobSettings();
}

CKeihiHiroiSheet* CKoujiKoumokuPane::MakeKeihiSheet(CKeihiHiroiSheet* sheet, const SheetSpec& spec,
                                                    const SheetPlace& place)
{
    sheet->CreateSheet(this, place.area, spec.id, &place.header);
    connect(sheet, &CKeihiHiroiSheet::editStateChanged, this, &CKoujiKoumokuPane::OnEditState);
    keihi_.push_back({spec.state, sheet});
    return sheet;
}

void CKoujiKoumokuPane::MakeBugakeSheets(const SheetPlace& place, IKoumokuSheet* made[3])
{
    // The result and take-off sheets are the one design of the shared sheets, on the method's
    // record adapter.
    const MethodSheets& m = kMethodSheets[0];
    const SekisanMethod* adapter = SekisanMethodOf(SekisanMethodKind::Bugake);
    if (!adapter) return;
    kekka_ = new CSekisanSheet(*adapter, this);
    kekka_->CreateSheet(this, place.area, m.result.id, place.header);
    hiroi_ = new CHiroidashiSheet(*adapter, this);
    hiroi_->CreateSheet(place.area, place.fileName, place.header.side, &place.header);
    CKeihiHiroiSheet* keihi = MakeKeihiSheet(new CBugakeKeihiSheet(this), m.keihi, place);
    made[0] = kekka_;
    made[1] = hiroi_;
    made[2] = keihi;
    WireBugakeSheets(keihi);
}

void CKoujiKoumokuPane::MakeTantaiSheets(const SheetPlace& place, IKoumokuSheet* made[3])
{
    const MethodSheets& m = kMethodSheets[1];
    auto* result = tantaiKekka_ = new CTantaiSekisanSheet(this);
    result->CreateSheet(this, place.area, m.result.id, place.header);
    // The pick-up sheet: its own rows, master and palettes.
    auto* pick = new CTantaiHiroidashiSheet(this);
    pick->CreateSheet(place.area, place.header, place.fileName);
    pick->rebuild = [this] { RebuildTantai(); };
    pick->mergeRows = [this] { OnTantaiMerge(); };
    pick->editState = [this](int state) { OnEditState(state); };
    pick->paneButtonRect = [this](int id) {
        CPaneButton* b = Button(id);
        return b ? QRect(b->mapToGlobal(QPoint(0, 0)), b->size()) : QRect();
    };
    CKeihiHiroiSheet* keihi = MakeKeihiSheet(new CTantaiKeihiSheet(this), m.keihi, place);
    // The expense rows feed the unit result.
    connect(keihi, &CKeihiHiroiSheet::rowsChanged, this, [this] { RebuildTantai(); });
    made[0] = result;
    made[1] = pick;
    made[2] = keihi;
    // A unit item is priced through the labour-rated take-off: its pick-up rows are merged there.
    if (hiroi_) hiroi_->tantaiRows = [pick] { return pick->GetRows(); };
    WireTantaiKekka(pick, keihi);
}

void CKoujiKoumokuPane::MakeFukugouSheets(const SheetPlace& place, IKoumokuSheet* made[3])
{
    // The composite result and pick-up sheets are sheets of their own.
    const MethodSheets& m = kMethodSheets[2];
    auto* result = new CFukugouSekisanSheet(this);
    result->CreateSheet(place.area, place.header, place.fileName);
    auto* pick = new CFukugouHiroidashiSheet(this);
    pick->CreateSheet(place.area, place.header, place.fileName);
    CKeihiHiroiSheet* keihi = MakeKeihiSheet(new CFukugouKeihiSheet(this), m.keihi, place);
    // The expense rows feed the composite result.
    connect(keihi, &CKeihiHiroiSheet::rowsChanged, this, [result] { result->Rebuild(); });
    made[0] = result;
    made[1] = pick;
    made[2] = keihi;
    WireFukugouSheets(result, pick, keihi);
}

void CKoujiKoumokuPane::WireJobSettings()
{
    // One source for every method: the view's header and options as they stand when a table
    // computes, never a copy taken when the job opened.
    if (shared_.job) jobSettings_.hasuu = &shared_.job->Header().hasuuSettei;
    if (shared_.options) jobSettings_.goukei = &shared_.options->goukei;
    for (const auto& [state, sheet] : sheets_) sheet->SetJobSettings(jobSettings_);
}

const KoujiKouseiRec* CKoujiKoumokuPane::CompositionRecord(std::int32_t key) const
{
    if (open_ && open_->key == key) return open_;
    KoujiKousei* kousei = Composition();
    int row = 0;
    if (!kousei || kousei->FindKoumoku(key, &row) != 1) return nullptr;
    return &kousei->Row(row);
}

KoujiKousei* CKoujiKoumokuPane::Composition() const
{
    IKouseiPane* kousei = shared_.hub ? shared_.hub->Kousei() : nullptr;
    return kousei ? kousei->Composition() : nullptr;
}

void CKoujiKoumokuPane::BindRecord(const KoujiKouseiRec* rec)
{
    for (const auto& [state, sheet] : sheets_) sheet->BindRecord(rec);
}

void CKoujiKoumokuPane::BeginRecompute(std::int32_t key)
{
    keptOption_ = option_;
    option_ = shared_.job ? ReadKoumokuOption(shared_.job->FileName(), shared_.job->Side(), key) : KoujiKoumokuOptionRec{};
    ApplyOption();
    const KoujiKouseiRec* own = CompositionRecord(key);
    if (own) recomputed_ = *own;
    BindRecord(own ? &recomputed_ : nullptr);
}

void CKoujiKoumokuPane::EndRecompute()
{
    option_ = keptOption_;
    BindRecord(open_);
    loadedKey_ = 0;
}

void CKoujiKoumokuPane::WireFukugouSheets(CFukugouSekisanSheet* result, CFukugouHiroidashiSheet* pick,
                                           CKeihiHiroiSheet* keihi)
{
    result->SetSourceSheets([pick] { return pick->GetRows(); }, &keihi->Table());
    if (shared_.options) result->SetViewSettings(&shared_.options->goukei);
    result->koumokuOf = openRecord_;
    result->onTotals = [this](std::int32_t key, std::int64_t uri, std::int64_t gen) { OnResultTotals(key, uri, gen); };
    result->onNotify = [this](const SekisanNotify& n) {
        if (n.code == EstimateIds::kNotifyEditState) {
            OnEditState(n.value);
        } else if (n.code == EstimateIds::kNotifyFukugouLastRow) {
            SekisanNotify out = n;
            out.id = EstimateIds::kKoumokuPane;
            if (sink_) sink_(out);
        }
    };
    // A composite row's text or quantity edited on the result: back to its pick-up row, and the
    // labour-rated take-off follows the pick-up rows.
    result->syncToHiroi = [this, pick](const SekisanKekkaRec& row) {
        pick->SyncRowFromResult(row);
        MergeFukugou(hiroi_, pick);
    };
    // Every change of pick-up rows: the composite result and the labour-rated take-off again.
    pick->rebuild = [this, result, pick] {
        WaitCursor wait;
        result->Rebuild();
        MergeFukugou(hiroi_, pick);
    };
    pick->editState = [this](int state) { OnEditState(state); };
    pick->paneRect = [this] { return QRect(mapToGlobal(QPoint(0, 0)), size()); };
}

void CKoujiKoumokuPane::WireTantaiKekka(CTantaiHiroidashiSheet* hiroi, CKeihiHiroiSheet* keihi)
{
    tantaiKekka_->SetSourceSheets(hiroi, &keihi->Table());
    if (shared_.options) tantaiKekka_->SetViewSettings(&shared_.options->goukei);
    tantaiKekka_->SetViewLink(shared_.shikyuuName ? *shared_.shikyuuName : std::string());
    tantaiKekka_->koumokuOf = openRecord_;
    tantaiKekka_->onTotals = [this](std::int32_t key, std::int64_t uri, std::int64_t gen) { OnResultTotals(key, uri, gen); };
    tantaiKekka_->onNotify = [this](const SekisanNotify& n) {
        if (n.code == EstimateIds::kNotifyEditState) OnEditState(n.value);
        if (n.code != EstimateIds::kNotifyTantaiLastRow || !sink_) return;
        SekisanNotify out = n;
        out.id = EstimateIds::kKoumokuPane;
        sink_(out);
    };
}

void CKoujiKoumokuPane::WireBugakeSheets(CKeihiHiroiSheet* keihi)
{
    kekka_->SetSourceSheets(hiroi_, &keihi->Table());
    keihi->SetResultSink(kekka_);
    hiroi_->rebuildResult = [this] { kekka_->Rebuild(); };
    hiroi_->editState = [this](int state) { OnEditState(state); };
    hiroi_->paneButtonRect = [this](int id) {
        CPaneButton* b = Button(id);
        return b ? QRect(b->mapToGlobal(QPoint(0, 0)), b->size()) : QRect();
    };
    hiroi_->colourMenuAnchor = [this] { return MenuAnchor(kMenuEntryHyouji); };
    connect(hiroi_, &CHiroidashiSheet::commandRequested, this, [this](int id) { HandleCommand(id); });
    if (shared_.options) kekka_->SetViewSettings(&shared_.options->goukei);
    kekka_->SetViewLink(shared_.shikyuuName ? *shared_.shikyuuName : std::string());
    kekka_->koumokuOf = openRecord_;
    kekka_->onTotals = [this](std::int32_t key, std::int64_t uri, std::int64_t gen, std::int64_t kousuu) {
        OnBugakeTotals(key, uri, gen, kousuu);
    };
    kekka_->onNotify = [this](const SekisanNotify& n) {
        switch (n.code) {
        case EstimateIds::kNotifyEditState: OnEditState(n.value); break;
        case EstimateIds::kNotifyFuzoku:
        case EstimateIds::kNotifyBugakeLastRow:
        case EstimateIds::kNotifyKousuuChousei: {
            // The view writes these into the composition; they come from the pane.
            SekisanNotify out = n;
            out.id = EstimateIds::kKoumokuPane;
            if (sink_) sink_(out);
            break;
        }
        default: break;
        }
    };
}

CKeihiHiroiSheet* CKoujiKoumokuPane::KeihiSheet(SheetState state) const
{
    for (const auto& [s, sheet] : keihi_)
        if (s == state) return sheet;
    return nullptr;
}

QPoint CKoujiKoumokuPane::MenuAnchor(int entry) const
{
    // Below the caption when the pane stands without the main window's menu.
    return BelowMenuBarEntry(this, entry, mapToGlobal(QPoint(0, CaptionBarHeight(this))));
}

void CKoujiKoumokuPane::SetAnchors(int command)
{
    // The result sheet's dialogs open below the pane's button, or below the menu's 編集 or 設定.
    const QPoint settings = MenuAnchor(kMenuEntrySettei);
    const QPoint edit = MenuAnchor(kMenuEntryHenshuu);
    CPaneButton* b = Button(command);
    const QPoint button = b ? b->mapToGlobal(QPoint(0, b->height() + 1)) : settings;
    for (const auto& [state, sheet] : sheets_) sheet->SetDialogAnchors(settings, edit, button);
}

std::vector<MenuEntry> CKoujiKoumokuPane::Menu() const
{
    auto C = [](int id, const char* text) { return MenuEntry::Command(id, QString::fromUtf8(text)); };
    return {
        C(EstimateIds::kCmdEndWork, "積算入力の終了"),
        MenuEntry::Popup(QStringLiteral("編集"),
                         {C(32100, "空白行を挿入"), C(32102, "行を消去"), C(32103, "行を削除"), C(242, "並べ替え"),
                          C(32764, "小計を挿入"), C(32715, "値引きを挿入"), C(32121, "注釈行を挿入"),
                          C(32957, "同一材料をまとめる"), C(32104, "消去/削除した行の復活")}),
        MenuEntry::Popup(QStringLiteral("表示"),
                         {C(kMenuSoukatu, "工事総括に移行"), C(kMenuModoru, "工事構成に戻る"), MenuEntry::Separator(),
                          C(kMenuShukushou, "縮小画面"), C(kMenuZengamen, "全画面"), MenuEntry::Separator(),
                          C(31142, "ｽﾌﾟﾚｯﾄﾞｼｰﾄの色"), C(31144, "欄の並び順の変更"),
                          C(32701, "ｽﾌﾟﾚｯﾄﾞｼｰﾄの表示修復"), C(kMenuTankaHikaku, "材料単価を比較一覧する")}),
        MenuEntry::Popup(
            QStringLiteral("設定"),
            {C(EstimateIds::kCmdHasuu, "端数処理"), C(kMenuKurikaeshi, "合計の繰返し"),
             C(EstimateIds::kCmdGoukeiMeishou, "材料計・経費計の行"), C(32790, "労務費の有無"),
             C(32787, "工数調整"), C(32788, "同上付属品等の有無"), C(32792, "端数調整行の指定"),
             MenuEntry::Popup(QStringLiteral("数量の四捨五入"),
                              {C(kMenuSuuryouRound, "小数点以下を四捨五入する"),
                               C(kMenuSuuryouNoRound, "数量の四捨五入を行わない")}),
             MenuEntry::Popup(QStringLiteral("単価の四捨五入"),
                              {C(kMenuTankaRound, "小数点以下を四捨五入する"),
                               C(kMenuTankaNoRound, "単価の四捨五入を行わない")}),
             InputAidsPopup(),
             ActiveCellMovePopup()}),
        C(EstimateIds::kCmdPrint, "印刷"),
        C(EstimateIds::kCmdCsv, "CSV出力"),
        MenuEntry::Popup(QStringLiteral("ヘルプ"),
                         {C(EstimateIds::kCmdHelp, "ミトセユーザーズガイド"), C(kHelpKoumoku, "積算入力の操作")}),
        C(32000, "ブレーク"),
    };
}

void CKoujiKoumokuPane::RebuildTantai()
{
    if (method_ != 1) return;
    WaitCursor wait;
    Sheet(SheetState::kTantaiSekisan)->Rebuild();
    // The pick-up rows reach the labour-rated take-off, whose result follows them.
    if (IKoumokuSheet* s = Sheet(SheetState::kBugakeHiroi)) s->MergeTantaiRows();
}

void CKoujiKoumokuPane::keyPressEvent(QKeyEvent* e)
{
    // Keys typed while the pane has the focus belong to the shown sheet.
    if (IKoumokuSheet* s = Sheet(state_); s && state_ >= SheetState::kBugakeSekisan && state_ <= SheetState::kFukugouKeihi && s->Widget()->isVisible())
        if (OfferKeyToChild(this, s->Widget(), e)) return;
    QWidget::keyPressEvent(e);
}

IKoumokuSheet* CKoujiKoumokuPane::Sheet(SheetState state) const
{
    for (const auto& [s, sheet] : sheets_)
        if (s == state) return sheet;
    return nullptr;
}

CStandInKoumokuSheet* CKoujiKoumokuPane::StandIn(SheetState state) const
{
    return dynamic_cast<CStandInKoumokuSheet*>(Sheet(state));
}

CPaneButton* CKoujiKoumokuPane::Button(int id) const
{
    for (CPaneButton* b : buttons_)
        if (b->CommandId() == id) return b;
    return nullptr;
}

void CKoujiKoumokuPane::CreateButtons()
{
    // 同材料まとめ and 単価比較 only when the take-off group fits in the pane's width.
    int takeOff = 0;
    for (const ButtonSpec& s : kButtons)
        if (s.row == 0 && KoumokuButtonShown(s.id, SheetState::kBugakeHiroi) && s.id != kMatome && s.id != kTankaHikaku)
            takeOff += s.width + 2;
    const int fixed = 104 * 2 + 44 * 4 + 6 * 2;
    const bool fits = parentWidget() == nullptr || fixed + takeOff + 92 + 68 + 16 <= parentWidget()->width();
    for (const ButtonSpec& s : kButtons) {
        if (!KoumokuButtonCreated(s.id, method_, cadFound_, fits)) continue;
        auto* b = new CPaneButton(this);
        b->Create(QString::fromUtf8(s.caption), s.red, QRect(), this, s.id,
                  KoumokuTooltip(s.id, SheetState::kBugakeSekisan));
        connect(b, &CPaneButton::commandIssued, this, [this](int id) { HandleCommand(id); });
        buttons_.push_back(b);
    }
}

void CKoujiKoumokuPane::Layout()
{
    const int caption = CaptionBarHeight(this);
    const QRect client = rect();
    // The reduced screen makes the pane itself lower: the bottom row and the boxes move up with it.
    const int bottomRow = client.bottom() - 2 - kButtonHeight;
    sheetArea_ = QRect(client.left() + 1, client.top() + caption + 32, client.width() - 2,
                       std::max(0, client.height() - caption - 32 - 31));
    int x[2] = {client.left() + 4, client.left() + 4};
    for (const ButtonSpec& s : kButtons) {
        CPaneButton* b = Button(s.id);
        if (!b) continue;
        const bool shown = KoumokuButtonShown(s.id, state_ == SheetState::kNone ? SheetState::kBugakeSekisan : state_);
        b->setVisible(shown);
        if (!shown) continue;
        const int y = s.row == 0 ? client.top() + caption + 4 : bottomRow;
        b->setGeometry(x[s.row], y, s.width, kButtonHeight);
        x[s.row] += s.width + 2;
    }
    const int boxWidth = width() >= 640 ? 138 : 130;
    const int labelWidth = 60;
    boxes_[1] = QRect(client.right() - 4 - boxWidth, bottomRow, boxWidth, kButtonHeight);
    boxes_[0] = QRect(boxes_[1].left() - labelWidth - 8 - boxWidth, bottomRow, boxWidth, kButtonHeight);
    // Only the shown sheet is sized: a hidden one gets its size when it is shown, so that a
    // sheet that rebuilds its children on a resize does so while it can draw them.
    if (IKoumokuSheet* s = Sheet(state_)) s->Widget()->setGeometry(sheetArea_);
}

void CKoujiKoumokuPane::resizeEvent(QResizeEvent*)
{
    Layout();
}

QString CKoujiKoumokuPane::Caption() const
{
    if (!open_) return QStringLiteral("工事項目");
    const int side = shared_.job ? shared_.job->Header().side : 0;
    return QString::fromStdString(KoumokuCaption(Cp932ToUtf8(SjisFieldText(open_->number)),
                                                 Cp932ToUtf8(SjisFieldText(open_->name)), state_, side));
}

QString CKoujiKoumokuPane::TotalText(int box) const
{
    if (!shown_ || !open_) return QString();
    const bool result = KoumokuShowsResultPair(method_, family_);
    const std::int64_t v = box == 0 ? (result ? open_->resultMitsumori : open_->bugakeMitsumori)
                                    : (result ? open_->resultJikkou : open_->bugakeJikkou);
    return QString::fromStdString(KoumokuTotalText(v));
}

void CKoujiKoumokuPane::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    DrawRaisedEdge(p, this, rect());
    DrawWindowCaption(p, this, QRect(2, 2, width() - 4, CaptionBarHeight(this)), Caption(), active_);
    const char* labels[2] = {"見積合計", "実行合計"};
    for (int i = 0; i < 2; ++i) {
        const QRect box = boxes_[i];
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(QRect(box.left() - 64, box.top(), 60, box.height()), Qt::AlignRight | Qt::AlignVCenter,
                   QString::fromUtf8(labels[i]));
        p.fillRect(box, Qt::white);
        DrawSunkenEdge(p, this, box);
        p.setPen(Qt::black);
        p.drawText(box.adjusted(2, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, TotalText(i));
    }
}

void CKoujiKoumokuPane::SetActive(bool active)
{
    active_ = active;
    if (active) setFocus();
    update();
}

void CKoujiKoumokuPane::Notify(int code, int value, std::int64_t key, const KurikaeshiBlock* kurikaeshi)
{
    if (!sink_) return;
    SekisanNotify n = MakeNotify(EstimateIds::kKoumokuPane, code, value);
    n.key = key;
    n.kurikaeshi = kurikaeshi;
    sink_(n);
}

void CKoujiKoumokuPane::ApplyOption()
{
    for (SheetState s : {SheetState::kBugakeSekisan, SheetState::kTantaiSekisan}) {
        if (IKoumokuSheet* sheet = Sheet(s)) {
            sheet->SetRounding(0, option_.suuryouRounding, false);
            sheet->SetRounding(1, option_.tankaRounding, false);
        }
    }
    for (SheetState s : {SheetState::kBugakeSekisan, SheetState::kBugakeHiroi, SheetState::kTantaiSekisan,
                         SheetState::kTantaiHiroi, SheetState::kFukugouSekisan, SheetState::kFukugouHiroi})
        if (IKoumokuSheet* sheet = Sheet(s)) sheet->SetDisplayMode(option_.displayMode);
}

void CKoujiKoumokuPane::LoadItem(std::int32_t key)
{
    WaitCursor wait;
    // The open item loaded again (after a recompute) is the one the sheets hold once more.
    if (open_ && open_->key == key) loadedKey_ = key;
    RefreshJobLinks();
    option_ = shared_.job ? ReadKoumokuOption(shared_.job->FileName(), shared_.job->Side(), key)
                          : KoujiKoumokuOptionRec{};
    ApplyOption();
    for (SheetState s : {SheetState::kBugakeHiroi, SheetState::kBugakeKeihi, SheetState::kBugakeSekisan}) Sheet(s)->Load(key, 1);
    const SheetState order[2][3] = {{SheetState::kTantaiHiroi, SheetState::kTantaiKeihi, SheetState::kTantaiSekisan},
                                    {SheetState::kFukugouSekisan, SheetState::kFukugouHiroi, SheetState::kFukugouKeihi}};
    if (method_ == 1 || method_ == 2)
        for (SheetState s : order[method_ - 1]) Sheet(s)->Load(key, 1);
    update();
}

bool CKoujiKoumokuPane::SaveItem()
{
    if (!open_) return true;
    putBack_ = false;
    WaitCursor wait;
    // A full disk refuses every file after the first: the user hears of the save once.
    OneSaveMessage message;
    // The item's files are saved as one (inside the job's whole save, that one covers them and
    // its close is the view's to check). A unit that cannot begin could put nothing back. An
    // item's save leaves the ledger row alone: the unit keeps no copy of it.
    CKoujiUnit unit;
    if (shared_.job)
        unit.BeginSaveFiles(shared_.job->FileName(), shared_.job->Header().koujiCode, shared_.job->Side(),
                            SjisFieldText(shared_.job->Header().koujiMei1));
    bool ok = !unit.Refused();
    // The steps stop at the first that fails: the unit puts back what went before it.
    const auto save = [&](std::initializer_list<SheetState> states) {
        for (SheetState s : states) ok = ok && Sheet(s)->Save();
    };
    save({SheetState::kBugakeHiroi, SheetState::kBugakeKeihi, SheetState::kBugakeSekisan});
    if (method_ == 2) save({SheetState::kFukugouSekisan, SheetState::kFukugouHiroi, SheetState::kFukugouKeihi});
    if (method_ == 1) save({SheetState::kTantaiHiroi, SheetState::kTantaiKeihi, SheetState::kTantaiSekisan});
    if (ok && shared_.job) ok = WriteKoumokuOption(shared_.job->FileName(), shared_.job->Side(), open_->key, option_);
    if (ok && unit.IsOpen()) ok = unit.Commit();
    if (ok) return true;
    // Put back: the files hold the item as before, so its rows stay in the sheets and go out
    // again with the next save, and the user is told. Within the job's save that one's
    // rollback puts back what this wrote.
    unit.RollBack();
    MarkUnsaved();
    message.SayOnce(KoujiSaveFailedText(unit));
    return false;
}

void CKoujiKoumokuPane::MarkUnsaved()
{
    // Without an open item the sheets hold nothing that a save wrote.
    if (!open_) return;
    putBack_ = true;
    for (const auto& [state, sheet] : sheets_) sheet->MarkUnsaved();
}

void CKoujiKoumokuPane::RefreshJobLinks()
{
    // The steps and total-line names are read where the view keeps them (WireJobSettings). The
    // labour-rated result keeps its own copy of the header for the labour defaults, which may
    // have changed in the view since, and so may the supply remark.
    if (tantaiKekka_) tantaiKekka_->SetViewLink(shared_.shikyuuName ? *shared_.shikyuuName : std::string());
    if (!kekka_ || !shared_.job) return;
    kekka_->Table().SetHeader(shared_.job->Header());
    kekka_->SetViewLink(shared_.shikyuuName ? *shared_.shikyuuName : std::string());
}

void CKoujiKoumokuPane::ClearItem()
{
    open_ = nullptr;
    putBack_ = false;
    loadedKey_ = 0;
    if (kekka_) kekka_->SetKoujiKoumoku(nullptr);
    else if (IKoumokuSheet* s = Sheet(SheetState::kBugakeSekisan)) s->SetItem(0);
    for (SheetState st : {SheetState::kTantaiSekisan, SheetState::kFukugouSekisan})
        if (IKoumokuSheet* s = Sheet(st)) s->SetItem(0);
}

void CKoujiKoumokuPane::Show(std::int32_t item)
{
    KoujiKouseiRec* rec = item && openRecord_ ? openRecord_(item) : nullptr;
    // The composition gives one record for whichever item is open: its key tells another item.
    if (rec && (rec != open_ || rec->key != loadedKey_)) {
        open_ = rec;
        loadedKey_ = rec->key;
        if (kekka_) kekka_->SetKoujiKoumoku(rec);
        else Sheet(SheetState::kBugakeSekisan)->SetItem(rec->key);
        for (SheetState s : {SheetState::kTantaiSekisan, SheetState::kFukugouSekisan})
            if (IKoumokuSheet* sheet = Sheet(s)) sheet->SetItem(rec->key);
        LoadItem(rec->key);
        show();
        shown_ = true;
        state_ = SheetState::kNone;
        SetState(KoumokuInitialState(method_, family_));
    } else {
        show();
        shown_ = true;
        if (state_ == SheetState::kNone) SetState(KoumokuInitialState(method_, family_));
        else SetState(state_);
        Notify(EstimateIds::kNotifyUnitSheet, state_ >= SheetState::kTantaiSekisan && state_ <= SheetState::kTantaiKeihi ? 1 : 0);
    }
    for (int id : {kZairyou, kKeihi, kShukushou})
        if (CPaneButton* b = Button(id)) b->Enable(true);
    QGuiApplication::inputMethod()->hide();
    update();
}

void CKoujiKoumokuPane::SetState(SheetState state)
{
    if (state != state_ && Sheet(state_)) Sheet(state_)->ShowSheet(false);
    state_ = state;
    Layout();
    if (CPaneButton* b = Button(kSort)) b->SetTooltipId(KoumokuTooltip(kSort, state));
    if (IKoumokuSheet* s = Sheet(state)) s->ShowSheet(true);
    if (CPaneButton* b = Button(kCad)) b->Enable(KoumokuButtonEnabled(kCad, state, method_, CadStillFound(), false));
    if (CPaneButton* b = Button(kCopy)) b->Enable(KoumokuButtonEnabled(kCopy, state, method_, false, editing_));
    if (CPaneButton* b = Button(kZairyou))
        b->SetCaption(QString::fromStdString(KoumokuZairyouCaption(state)), KoumokuTooltip(kZairyou, state));
    if (CPaneButton* b = Button(kKeihi)) b->SetCaption(QString::fromStdString(KoumokuKeihiCaption(state)), kKeihi);
    update();
}

void CKoujiKoumokuPane::Toggle(KoumokuCmd::Id command)
{
    Notify(EstimateIds::kNotifySaveAll);
    const SheetState next = KoumokuToggle(state_, command, [this] {
        IKoumokuSheet* s = Sheet(SheetState::kFukugouHiroi);
        return !s || (state_ != SheetState::kFukugouSekisan && state_ != SheetState::kFukugouKeihi) || s->CheckOpen();
    }(), [this] {
        IKoumokuSheet* s = Sheet(SheetState::kFukugouKeihi);
        return !s || (state_ != SheetState::kFukugouSekisan && state_ != SheetState::kFukugouHiroi) || s->CheckOpen();
    }());
    if (next != state_) SetState(next);
    else if (CPaneButton* b = Button(kZairyou)) {
        b->SetCaption(QString::fromStdString(KoumokuZairyouCaption(state_)), KoumokuTooltip(kZairyou, state_));
        if (CPaneButton* k = Button(kKeihi)) k->SetCaption(QString::fromStdString(KoumokuKeihiCaption(state_)), kKeihi);
    }
}

void CKoujiKoumokuPane::OnFamilyChanged(int family)
{
    if (!shown_) return;
    const SheetState next = KoumokuFamilyState(method_, state_, family);
    if (next == state_) return;
    family_ = family;
    SetState(next);
}

void CKoujiKoumokuPane::OnBugakeTotals(std::int32_t key, std::int64_t mitsumori, std::int64_t jikkou, std::int64_t kousuu)
{
    if (!open_ || open_->key != key) return;
    if (shared_.hub) {
        const std::int64_t t[3] = {mitsumori, jikkou, kousuu};
        shared_.hub->OnItemBugakeTotals(key, t);
    }
    update();
}

void CKoujiKoumokuPane::OnResultTotals(std::int32_t key, std::int64_t mitsumori, std::int64_t jikkou)
{
    if (!open_ || open_->key != key) return;
    if (shared_.hub) {
        const std::int64_t t[2] = {mitsumori, jikkou};
        shared_.hub->OnItemResultTotals(key, t);
    }
    update();
}

void CKoujiKoumokuPane::OnEditState(int state)
{
    editing_ = state == 0;
    for (CPaneButton* b : buttons_) {
        // Every button was made from kButtons: its id is one of the pane's commands.
        const auto id = static_cast<KoumokuCmd::Id>(b->CommandId());
        switch (id) {
        case kSekisan: case kShoukei: case kChuukei: case kNebiki: case kKurikaeshi: case kFuzoku: case kInsert:
        case kDelete: case kRestore: case kCopy: case kSort: case kMove: case kZairyouTouroku: case kTankaChousei:
        case kMatome: case kCad:
            b->Enable(KoumokuButtonEnabled(id, state_, method_, id == kCad && CadStillFound(), editing_));
            break;
        default: break;
        }
    }
}

void CKoujiKoumokuPane::OnTantaiMerge()
{
    if (IKoumokuSheet* s = Sheet(SheetState::kBugakeHiroi)) s->MergeTantaiRows();
    if (IKoumokuSheet* s = Sheet(SheetState::kBugakeSekisan)) s->Recalc();
    update();
}

static_assert(kRoumuBlockSize == kBugakeRoumuBlockSize);

void CKoujiKoumokuPane::GetRoumuBlock(unsigned char block[kRoumuBlockSize]) const
{
    std::memset(block, 0, kRoumuBlockSize);
    if (kekka_) std::memcpy(block, static_cast<const void*>(&kekka_->Table().Roumu()), kRoumuBlockSize);
}

void CKoujiKoumokuPane::ApplyRoumuSettings(const unsigned char* block)
{
    if (kekka_) {
        // Without a labour row there is nothing to reprice: the rows are built again instead.
        if (block && kekka_->HasRoumuRow()) kekka_->SetRoumuSettings(block);
        else if (block) {
            kekka_->Table().SetRoumuBlock(block);
            kekka_->Rebuild();
        }
    } else if (IKoumokuSheet* s = Sheet(SheetState::kBugakeSekisan)) {
        s->ApplyRoumuSettings();
    }
}

bool CKoujiKoumokuPane::RecomputeRounding(std::int32_t key, KoumokuTotals& totals,
                                          std::optional<KoumokuTotals>& unitTotals)
{
    unitTotals.reset();
    BeginRecompute(key);
    Sheet(SheetState::kBugakeHiroi)->Load(key, 0);
    if (!kekka_) {
        Sheet(SheetState::kBugakeSekisan)->LoadAndTotal(key);
        EndRecompute();
        return false;
    }
    RefreshJobLinks();
    SekisanReport report;
    kekka_->LoadAndTotal(key, &report);
    totals = KoumokuTotals{};
    totals.v[0] = report.uri;
    totals.v[1] = report.gen;
    totals.v[2] = report.kousuu;
    // The job's own method rounds its total with the same steps: its pair is new too.
    unitTotals = RecomputeOwnResult(key);
    EndRecompute();
    return true;
}

std::optional<KoumokuTotals> CKoujiKoumokuPane::RecomputeOwnResult(std::int32_t key)
{
    if (method_ != 1 && method_ != 2) return std::nullopt;
    IKoumokuSheet* result = Sheet(kMethodSheets[method_].result.state);
    KoumokuTotals own;
    if (!result || !result->OwnPair(own)) return std::nullopt;
    result->LoadAndTotal(key);
    result->OwnPair(own);
    return own;
}

void CKoujiKoumokuPane::RefreshGoukeiRows(std::int32_t key)
{
    if (key == 0) return;
    WaitCursor wait;
    BeginRecompute(key);
    RefreshJobLinks();
    for (SheetState s : {SheetState::kBugakeSekisan, SheetState::kTantaiSekisan, SheetState::kFukugouSekisan}) {
        IKoumokuSheet* sheet = Sheet(s);
        if (!sheet) continue;
        sheet->Load(key, 0);
        sheet->SetGoukeiRows();
        sheet->Save();
    }
    EndRecompute();
}

bool CKoujiKoumokuPane::RecomputeFukugou(std::int32_t key, const KouchinRec* table, int rows, KoumokuTotals& totals)
{
    if (method_ != 2) return false;
    IKoumokuSheet* result = Sheet(SheetState::kFukugouSekisan);
    IKoumokuSheet* pick = Sheet(SheetState::kFukugouHiroi);
    KoumokuTotals own;
    if (!result || !pick || !result->OwnPair(own) || !pick->TakesKouchinTable()) return false;
    BeginRecompute(key);
    pick->Load(key, 0);
    result->Load(key, 0);
    pick->ApplyKouchinTable(table, rows);
    result->RefreshPricesAndTotal();
    result->Save();
    pick->Save();
    totals = KoumokuTotals{};
    result->OwnPair(totals);
    EndRecompute();
    return true;
}

void CKoujiKoumokuPane::SetReduced(bool on)
{
    if (on == reduced_) return;
    reduced_ = on;
    IMainWindowHeight* frame = MainWindowHeight();
    // The pane's new height is taken before the main window changes: the view may lay the pane
    // out again at once while the window is resized, or only later under a window manager.
    if (on) {
        reducedBy_ = Sheet(SheetState::kBugakeHiroi)->GridBottom();
        const int target = std::max(0, height() - reducedBy_);
        if (frame) frame->ShrinkHeight(reducedBy_);
        for (const auto& [s, sheet] : sheets_) sheet->ShrinkBy(reducedBy_);
        resize(width(), target);
    } else {
        const int target = height() + reducedBy_;
        reducedBy_ = 0;
        if (frame) frame->RestoreHeight();
        for (const auto& [s, sheet] : sheets_) sheet->RestoreSize();
        resize(width(), target);
    }
    if (CPaneButton* b = Button(kShukushou)) b->SetCaption(on ? QStringLiteral("画面拡大") : QStringLiteral("画面縮小"), kShukushou);
    Layout();
    update();
}

void CKoujiKoumokuPane::RestoreHeight()
{
    SetReduced(false);
}

void CKoujiKoumokuPane::ApplyCursorMovement()
{
    for (const auto& [s, sheet] : sheets_) sheet->ApplyEnterAction();
}

int CKoujiKoumokuPane::ImportSheet(SheetState state, const RenketuSource& source, KoujiDirEntry* directory)
{
    IKoumokuSheet* sheet = Sheet(state);
    return sheet ? sheet->ImportSource(source, directory) : 0;
}

void CKoujiKoumokuPane::ImportOptions(const RenketuSource& source)
{
    if (!shared_.job) return;
    CKoujiFileReader kex;
    if (!kex.Open(KoujiFileKind::KEX, source.path)) return;  // a source without options gives none
    std::vector<KoujiDirEntry> directory(kKoujiDirEntryCount);
    // A directory read short keeps what came; the keys past it are 0.
    kex.LoadDirectory(directory.data());
    for (const KoujiDirEntry& entry : directory) {
        const std::int32_t key = entry.key;
        if (key == 0 || entry.deleted != 0 || entry.reserved[0] != 0 || entry.reserved[1] != 0 ||
            entry.reserved[2] != 0)
            continue;
        KoujiKoumokuOptionRec rec;
        if (kex.ReadRec64(key, &rec)) WriteKoumokuOption(shared_.job->FileName(), shared_.job->Side(), key, rec);
    }
}

int CKoujiKoumokuPane::ImportFromFileSet(const RenketuSource& source)
{
    if (!source.header) return 0;
    WaitCursor wait;
    // The import runs only while the composition is shown: no item is open on the sheets, whose
    // last imported rows are read again when an item is opened.
    RefreshJobLinks();
    std::vector<KoujiDirEntry> directory(kKoujiDirEntryCount);
    const int hiroi = ImportSheet(SheetState::kBugakeHiroi, source, directory.data());
    const int keihi = ImportSheet(SheetState::kBugakeKeihi, source, directory.data());
    const int kekka = ImportSheet(SheetState::kBugakeSekisan, source, directory.data());
    // Only the open job's method takes part: a unit source's unit sheets stay out of a
    // labour-rated job.
    if (method_ == 1)
        for (SheetState s : {SheetState::kTantaiHiroi, SheetState::kTantaiKeihi, SheetState::kTantaiSekisan}) ImportSheet(s, source, directory.data());
    if (method_ == 2)
        for (SheetState s : {SheetState::kFukugouHiroi, SheetState::kFukugouKeihi, SheetState::kFukugouSekisan}) ImportSheet(s, source, directory.data());
    ImportOptions(source);
    return hiroi == 1 && keihi == 1 && kekka == 1 ? 1 : 0;
}

void CKoujiKoumokuPane::SetRoundingByte(int which, int value)
{
    (which == 0 ? option_.suuryouRounding : option_.tankaRounding) = static_cast<std::uint8_t>(value);
    for (SheetState s : {SheetState::kBugakeSekisan, SheetState::kTantaiSekisan})
        if (IKoumokuSheet* sheet = Sheet(s)) sheet->SetRounding(which, value, true);
}

void CKoujiKoumokuPane::Kurikaeshi(bool fromMenu)
{
    if (!open_) return;
    CKoujiKurikaeshiDlg dlg(this);
    CPaneButton* b = Button(kKurikaeshi);
    const QPoint at = fromMenu || !b ? MenuAnchor(kMenuEntrySettei) : b->mapToGlobal(QPoint(0, b->height() + 1));
    dlg.x = at.x();
    dlg.y = at.y();
    dlg.name = SjisFieldText(open_->kurikaeshi.name);
    dlg.unit = SjisFieldText(open_->kurikaeshi.unit);
    dlg.count = open_->kurikaeshi.count;
    dlg.choice = open_->kurikaeshi.count != 0 ? 0 : 1;
    if (dlg.DoModal() != QDialog::Accepted) return;
    KurikaeshiBlock block;
    block.count = dlg.choice == 0 ? dlg.count : 0;
    CopySjisField(block.name, dlg.name);  // cut at 32 bytes on a character boundary
    CopySjisField(block.unit, dlg.unit);
    pendingKurikaeshi_ = block;
    Notify(EstimateIds::kNotifyKurikaeshi, 0, open_->key, &pendingKurikaeshi_);
    kurikaeshiTimer_->start();
}

void CKoujiKoumokuPane::TankaHikaku()
{
    if (!shared_.job) return;
    const KoujiKousei* kousei = Composition();
    CTankaHikakuDlg dlg(this);
    dlg.SetKoujiJouhou(&shared_.job->Header());
    dlg.SetKousei(kousei);
    dlg.DoModal();
}

bool CKoujiKoumokuPane::CommandState(int id, bool& enabled) const
{
    switch (id) {
    case kMenuKurikaeshi: enabled = open_ && (state_ == SheetState::kBugakeSekisan || state_ == SheetState::kTantaiSekisan); return true;
    case kMenuTankaHikaku: enabled = state_ == SheetState::kBugakeSekisan || state_ == SheetState::kBugakeHiroi; return true;
    case kMenuSuuryouRound:
    case kMenuSuuryouNoRound:
    case kMenuTankaRound:
    case kMenuTankaNoRound: enabled = method_ != 2; return true;
    case kMenuShukushou: enabled = !reduced_; return true;
    case kMenuZengamen: enabled = reduced_; return true;
    default: break;
    }
    // The row commands are the shown sheet's to decide.
    if (!IsSheetCommand(id)) return false;
    IKoumokuSheet* s = Sheet(state_);
    return s && s->CommandEnabled(id, enabled);
}

int CKoujiKoumokuPane::CheckState(int id) const
{
    // The rounding entries mark the open item's switches; the size entries the current size.
    switch (id) {
    case kMenuSuuryouRound: return option_.suuryouRounding == 1 ? 1 : 0;
    case kMenuSuuryouNoRound: return option_.suuryouRounding == 1 ? 0 : 1;
    case kMenuTankaRound: return option_.tankaRounding == 1 ? 1 : 0;
    case kMenuTankaNoRound: return option_.tankaRounding == 1 ? 0 : 1;
    case kMenuShukushou: return reduced_ ? 1 : 0;
    case kMenuZengamen: return reduced_ ? 0 : 1;
    default: return -1;
    }
}

bool CKoujiKoumokuPane::HandleCommand(int id)
{
    // The shown sheet first (unit sheets only in unit jobs, composite ones only in composite jobs).
    SetAnchors(id);
    if (IKoumokuSheet* s = Sheet(state_); s && s->HandleCommand(id)) return true;
    switch (id) {
    case kModoru:
    case kMenuModoru:
        Notify(EstimateIds::kNotifySaveAll);
        // A job save that was put back has said so: the item stays open with its rows (its own
        // save on the way out would only fail and say it again).
        if (putBack_) return true;
        Notify(EstimateIds::kNotifySetMode, static_cast<int>(SekisanMode::Kousei));
        return true;
    case kSoukatu:
    case kMenuSoukatu: Notify(EstimateIds::kNotifySetMode, static_cast<int>(SekisanMode::Soukatu), OpenItemKey()); return true;
    case kZairyou: Toggle(kZairyou); return true;
    case kKeihi: Toggle(kKeihi); return true;
    case kSekisan:
        if (state_ >= SheetState::kBugakeSekisan && state_ <= SheetState::kBugakeKeihi) Sheet(SheetState::kBugakeSekisan)->Rebuild();
        else if (method_ == 1 && state_ >= SheetState::kTantaiSekisan && state_ <= SheetState::kTantaiKeihi)
            RebuildTantai();
        else if (method_ == 2 && (state_ == SheetState::kFukugouSekisan || state_ == SheetState::kFukugouHiroi))
            Sheet(SheetState::kFukugouSekisan)->Rebuild();
        return true;
    case kKurikaeshi: Kurikaeshi(false); return true;
    case kMenuKurikaeshi: Kurikaeshi(true); return true;
    case kHelpKoumoku: OpenHelp(72576); return true;
    case kTankaHikaku:
        // The take-off rows on screen take part in the comparison.
        Sheet(SheetState::kBugakeHiroi)->Save();
        TankaHikaku();
        return true;
    case kMenuTankaHikaku: TankaHikaku(); return true;
    case kCad:
        // The take-off sheets (states 2, 5, 8) run it; elsewhere the button is disabled.
        return true;
    case kShukushou: SetReduced(!reduced_); return true;
    case kMenuShukushou: SetReduced(true); return true;
    case kMenuZengamen: SetReduced(false); return true;
    case kMenuSuuryouRound: if (method_ != 2) SetRoundingByte(0, 1); return true;
    case kMenuSuuryouNoRound: if (method_ != 2) SetRoundingByte(0, 0); return true;
    case kMenuTankaRound: if (method_ != 2) SetRoundingByte(1, 1); return true;
    case kMenuTankaNoRound: if (method_ != 2) SetRoundingByte(1, 0); return true;
    default: return false;
    }
}

void CKoujiKoumokuPane::hideEvent(QHideEvent* e)
{
    // Leaving the item: its sheet goes, the frame gets its full height back.
    if (shown_ && !isHidden()) {
        QWidget::hideEvent(e);
        return;  // only the view around it was hidden
    }
    if (shown_) {
        if (IKoumokuSheet* s = Sheet(state_)) s->ShowSheet(false);
        for (int id : {kZairyou, kKeihi, kShukushou})
            if (CPaneButton* b = Button(id)) b->Enable(false);
        SetReduced(false);
        shown_ = false;
        QGuiApplication::inputMethod()->hide();
    }
    QWidget::hideEvent(e);
}

IKoumokuPane* MakeKoujiKoumokuPane(QWidget* view, const SekisanShared& shared)
{
    ISekisanHub* owner = shared.hub;
    auto sink = [owner](const SekisanNotify& n) -> std::int64_t { return owner ? owner->OnNotify(n) : 0; };
    auto record = [owner](std::int32_t key) -> KoujiKouseiRec* {
        KoujiKousei* kousei = owner && owner->Kousei() ? owner->Kousei()->Composition() : nullptr;
        if (!kousei) return nullptr;
        KoujiKouseiRec* open = kousei->OpenItem();
        return open && open->key == key ? open : kousei->SelectKoumoku(key);
    };
    return new CKoujiKoumokuPane(view, shared, sink, record);
}
