/*
 * Hosts a summary sheet and an expense sheet in one rectangle, and steers commands, keys and focus
 * to whichever mode_ selects. The constructor connects the two: the summary's model reads its
 * expense rows from the expense sheet, whose change reports rebuild the summary. Reports from the
 * summary sheet pass through Forward to the sink under the pane's own id, except edit-state
 * reports, which lock or unlock buttons here. Title and grand totals are painted from the job
 * header and the model rather than held in widgets, so a change to them needs update(). Without a
 * job the header pointer is null and the code paths that read it test for that.
 */
#include "estimate/soukatu/ui/KoujiSoukatuPane.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>

#include "common/CurrencyText.h"
#include "common/KoujiJouhou.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/WaitCursor.h"
#include "common/ui/WindowFrame.h"
#include "common/ui/KeyForward.h"
#include "estimate/KoujiKousei.h"
#include "estimate/SekisanJob.h"
#include "estimate/SekisanOptions.h"
#include "estimate/face/EstimateIds.h"
#include "platform/ui/Ime.h"

namespace {

constexpr int kButtonHeight = 26;
constexpr int kBoxWidth = 166;
constexpr int kBoxHeight = 22;

// One row per button: the constructor creates from it, Layout places by it and ShowButtons filters
// by it, so a new button in the top row needs just a new entry.
struct ButtonSpec {
    const char* caption;
    int id;
    int tooltip;
    int width;
    int mode;  // 0 always, 1 summary, 2 expenses
    bool red;
    // Extra pixels to the right of the button, added to its width when Layout steps to the next
    // one.
    int gapAfter;
};

// The top row, in order; 経費入力 sits at the bottom left.
constexpr ButtonSpec kButtons[] = {
    {"工事構成に戻る", CKoujiSoukatuPane::kKousei, 6301, 122, 0, false, 0},
    {"工事項目に移る", CKoujiSoukatuPane::kKoumoku, 6302, 122, 0, false, 10},
    {"挿入", CSoukatuSekisanSheet::kInsert, 500, 42, 0, false, 0},
    {"削除", CSoukatuSekisanSheet::kDelete, 503, 42, 0, true, 0},
    {"復活", CSoukatuSekisanSheet::kRestore, 513, 42, 0, false, 10},
    {"積算", CSoukatuSekisanSheet::kSekisan, 6501, 42, 1, false, 0},
    {"小計", CSoukatuSekisanSheet::kShoukei, 509, 42, 1, false, 0},
    {"中計", CSoukatuSekisanSheet::kChuukei, 519, 42, 1, false, 0},
    {"値引", CSoukatuSekisanSheet::kNebiki, 510, 42, 1, false, 0},
    {"税", CSoukatuSekisanSheet::kZei, 511, 42, 1, false, 0},
    {"工事繰返", CSoukatuSekisanSheet::kKurikaeshi, 512, 74, 1, false, 0},
    {"前金設定", CSoukatuSekisanSheet::kMaeuke, 0, 74, 1, false, 0},
    {"並替", CKoujiSoukatuPane::kSort, 6423, 42, 2, false, 0},
    {"移動", CKoujiSoukatuPane::kMove, 501, 42, 2, false, 0},
};

// Disabled while a cell is being edited.
constexpr int kEditLocked[] = {CSoukatuSekisanSheet::kInsert,   CSoukatuSekisanSheet::kDelete,
                               CSoukatuSekisanSheet::kSekisan,  CSoukatuSekisanSheet::kShoukei,
                               CSoukatuSekisanSheet::kNebiki,   CSoukatuSekisanSheet::kZei,
                               CSoukatuSekisanSheet::kKurikaeshi, CKoujiSoukatuPane::kSort,
                               CKoujiSoukatuPane::kMove};

// The composition pane as the summary's source of job items.
class KouseiPaneSource : public ISoukatuKouseiSource {
public:
    explicit KouseiPaneSource(IKouseiPane* pane) : pane_(pane) {}
    bool GetKoumoku(int index, KoujiKouseiRec& out) const override
    {
        // The composition is asked for on each call and not kept, so a null pane or a null
        // composition simply reads as "no item".
        KoujiKousei* rows = pane_ ? pane_->Composition() : nullptr;
        return rows && rows->GetKoumoku(index, &out) == 1;
    }
    void SetKoumokuName(std::int32_t key, const std::string& cp932) override
    {
        if (pane_) pane_->SetKoumokuName(key, cp932);
    }
    void SetSoukatuSuuryou(std::int32_t key, int quantity) override
    {
        if (pane_) pane_->SetSoukatuSuuryou(key, 0, quantity);
    }

private:
    // Borrowed, not owned: the composition pane has to outlive this source.
    IKouseiPane* pane_;
};

}  // namespace

CKoujiSoukatuPane::CKoujiSoukatuPane(QWidget* parent, const SekisanShared& shared, ISoukatuKouseiSource* kousei,
                                     NotifySink sink, KeihiSheetMaker keihi)
    : QWidget(parent), shared_(shared), sink_(std::move(sink))
{
    setObjectName(QString::number(kId));
    setWindowTitle(QStringLiteral("工事総括"));
    setFocusPolicy(Qt::StrongFocus);
    // A pointer into the job, not a copy: totals changed there show up at the next repaint, and
    // the job has to stay alive as long as the pane. It is set before the sheets are made because
    // they receive it.
    header_ = shared_.job ? &shared_.job->Header() : nullptr;

    sheet_ = new CSoukatuSekisanSheet(this, header_, [this](const SekisanNotify& n) { Forward(n); });
    // The maker's result is used below without a test, so it must return a sheet.
    if (keihi) keihi_ = keihi(this);
    else if (header_) keihi_ = new CSoukatuKeihiPaneSheet(this, header_);
    else keihi_ = new CSoukatuKeihiStandIn(this);
    // An edit in either sheet locks the same buttons. Changed expense rows feed the summary, so
    // its rows are built again; other codes from this sheet are dropped.
    keihi_->notify = [this](int code, int value) {
        if (code == kNotifyEditState) OnEditState(value);
        if (code == kNotifyKeihiChanged) sheet_->BuildRows();
    };
    keihi_->Widget()->hide();
    SoukatuSekisan& m = sheet_->Model();
    m.SetKouseiSource(kousei);
    m.SetKeihiSource(keihi_);
    m.BindZei(shared_.zei);
    // The first two settings are handed over as addresses inside the options object, which must
    // therefore outlive the model's use of them. The flag is passed on its own, and later changes
    // to it arrive through SetChokusetsuKoujihi.
    if (shared_.options) {
        m.SetKurikaeshi(&shared_.options->kurikaeshi);
        m.SetMaeukekin(&shared_.options->maeukekin);
        m.SetChokusetsuKoujihiFlag(shared_.options->chokusetsuKoujihi);
    }

    // Without a job the side counts as 0, so the button tied to sides 1 and 2 is not created and
    // Button() returns null for it.
    const int side = header_ ? header_->side : 0;
    for (const ButtonSpec& spec : kButtons) {
        // 前金設定 exists for invoices only.
        if (spec.id == CSoukatuSekisanSheet::kMaeuke && side != 1 && side != 2) continue;
        auto* b = new CPaneButton(this);
        b->Create(QString::fromUtf8(spec.caption), spec.red, QRect(), this, spec.id, spec.tooltip);
        connect(b, &CPaneButton::commandIssued, this, [this](int id) { HandleCommand(id); });
        buttons_.push_back(b);
    }
    // Not in kButtons, so ShowButtons leaves it visible in both modes and Layout places it by its
    // id.
    auto* toggle = new CPaneButton(this);
    toggle->Create(QStringLiteral("経費入力開始"), false, QRect(), this, kKeihiToggle, 0);
    connect(toggle, &CPaneButton::commandIssued, this, [this](int id) { HandleCommand(id); });
    buttons_.push_back(toggle);
    // Needs the complete button list: the position of the sort button is taken from the 積算 button,
    // which must exist and be placed before it.
    Layout();
    ShowButtons();
}

CKoujiSoukatuPane::~CKoujiSoukatuPane() = default;

// Searches by command id and returns the first match, or null if the button was not created;
// callers have to allow for null.
CPaneButton* CKoujiSoukatuPane::Button(int id) const
{
    for (CPaneButton* b : buttons_)
        if (b->CommandId() == id) return b;
    return nullptr;
}

void CKoujiSoukatuPane::Forward(const SekisanNotify& n)
{
    // Edit state concerns just the pane's buttons, so it stops here and the sink does not see it.
    if (n.code == kNotifyEditState) {
        OnEditState(n.value);
        return;
    }
    // The copy carries the pane's id, so the receiver sees the pane as the sender and not the
    // inner sheet. The repaint is requested after the sink has run, and the boxes then read the
    // header's current totals.
    SekisanNotify out = n;
    out.id = kId;
    if (sink_) sink_(out);
    if (n.code == EstimateIds::kNotifyJobTotals) update();
}

// The value is 0 when an edit begins and nonzero when it ends, so it serves directly as the
// enabled state: 0 disables the locked buttons, 1 enables them again. Buttons of the hidden mode
// are switched too, so their state is right when the mode changes.
void CKoujiSoukatuPane::OnEditState(int value)
{
    for (int id : kEditLocked)
        if (CPaneButton* b = Button(id)) b->Enable(value != 0);
}

QString CKoujiSoukatuPane::Title() const
{
    QString t = QStringLiteral("工事総括");
    // Which pair is shown: the method pair, named by the job's own method, or the labour-rated one.
    t += QStringLiteral(" - ") + QString::fromUtf8(MethodPairName(sheet_->Model().GetKeisanFlag(), header_));
    t += header_ && header_->side != 0 ? QStringLiteral(" ［請求作業中］") : QStringLiteral(" ［見積作業中］");
    return t;
}

// Places everything from the current size, and runs again on each resize. Buttons of both modes
// are placed whether visible or not, so switching modes needs no new layout.
void CKoujiSoukatuPane::Layout()
{
    const int caption = CaptionBarHeight(this) + 2;
    const int top = caption + 3;
    int x = 5;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        CPaneButton* b = buttons_[i];
        if (b->CommandId() == kKeihiToggle) {
            b->setGeometry(5, height() - 28, 106, kButtonHeight);
            continue;
        }
        const ButtonSpec* spec = nullptr;
        for (const ButtonSpec& s : kButtons)
            if (s.id == b->CommandId()) spec = &s;
        if (!spec) continue;
        // The buttons of the expense mode take the places of the summary's.
        if (spec->id == kSort) x = Button(CSoukatuSekisanSheet::kSekisan)->x();
        b->setGeometry(x, top, spec->width, kButtonHeight);
        // Starting at x = 5, the first two buttons take 5 and 127, then 127 + 122 + 10 puts 挿入 at
        // 259. 復活 at 343 is followed by 積算 at 343 + 42 + 10 = 395, and 並替 goes back to that same
        // 395, with 移動 at 437.
        x += spec->width + spec->gapAfter;
    }
    // Leaves 3 pixels below the top buttons and 3 above the toggle. With caption = 24 and a height
    // of 600 the sheet starts at 56 and is 513 high, ending at 569, while the toggle starts at
    // 572. The lower limit of 0 keeps the height from going negative in a very low window.
    sheetRect_ = QRect(1, caption + 32, width() - 2, std::max(0, height() - caption - 32 - 31));
    sheet_->setGeometry(sheetRect_);
    keihi_->Widget()->setGeometry(sheetRect_);
}

QRect CKoujiSoukatuPane::TotalBox(int which) const
{
    const int bottom = height() - 4 - 2;
    const QRect right(width() - 7 - 2 - kBoxWidth, bottom - kBoxHeight, kBoxWidth, kBoxHeight);
    if (which == 1) return right;
    // The 80 pixels between the boxes hold the right box's label and the frames. In a pane of 800
    // by 600 the right box starts at x = 625 and this one at 625 - 80 - 166 = 379, both at y =
    // 572.
    return QRect(right.left() - 2 - 76 - 2 - kBoxWidth, right.top(), kBoxWidth, kBoxHeight);
}

QString CKoujiSoukatuPane::TotalText(int which) const
{
    if (!header_) return {};
    // Method 2 uses the second pair of totals whatever the flag says; method 1 uses it just while
    // the flag is 1. Every other case falls back to the first pair.
    const bool pair2 = header_->keisanHoushiki == 2 ||
                       (header_->keisanHoushiki == 1 && sheet_->Model().GetKeisanFlag() == 1);
    std::int64_t v = 0;
    if (which == 0) v = pair2 ? header_->mitsumoriGoukei2 : header_->mitsumoriGoukei1;
    else v = pair2 ? header_->jikkouGoukei2 : header_->jikkouGoukei1;
    return QString::fromStdString(GroupedCurrencyText(v));
}

void CKoujiSoukatuPane::resizeEvent(QResizeEvent*)
{
    Layout();
}

void CKoujiSoukatuPane::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    DrawRaisedEdge(p, this, rect());
    const QRect bar(2, 2, width() - 4, CaptionBarHeight(this));
    DrawWindowCaption(p, this, bar, Title(), active_);
    const char* labels[] = {"見積合計", "実行合計"};
    for (int i = 0; i < 2; ++i) {
        const QRect box = TotalBox(i);
        // The frame lies 2 pixels outside the box, so the white fill that follows does not cover
        // it.
        DrawSunkenEdge(p, this, box.adjusted(-2, -2, 2, 2));
        p.fillRect(box, Qt::white);
        p.setPen(Qt::black);
        const QRect label(box.left() - 2 - 72, box.top(), 68, box.height());
        p.drawText(label, Qt::AlignRight | Qt::AlignVCenter, QString::fromUtf8(labels[i]));
        // The clip cuts an overlong amount at the box edge instead of letting it run over the
        // label. It has to be undone before the next pass, or the second box would be drawn inside
        // the first one's clip and not appear.
        p.save();
        p.setClipRect(box);
        p.drawText(box.adjusted(0, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter, TotalText(i));
        p.restore();
    }
}

// Keys that reach the pane itself are offered to the sheet on show first; those it does not take
// get the default QWidget handling, which lets them go on to the parent.
void CKoujiSoukatuPane::keyPressEvent(QKeyEvent* e)
{
    QWidget* child = mode_ == 1 ? static_cast<QWidget*>(sheet_) : keihi_->Widget();
    if (!OfferKeyToChild(this, child, e)) QWidget::keyPressEvent(e);
}

void CKoujiSoukatuPane::ShowButtons()
{
    for (CPaneButton* b : buttons_) {
        for (const ButtonSpec& s : kButtons)
            if (s.id == b->CommandId()) b->setVisible(s.mode == 0 || s.mode == mode_);
    }
    // The caption names what the next click will do, not the current mode.
    if (CPaneButton* t = Button(kKeihiToggle))
        t->SetCaption(mode_ == 2 ? QStringLiteral("経費入力終了") : QStringLiteral("経費入力開始"), 0);
}

void CKoujiSoukatuPane::SetMode(int mode)
{
    // The old sheet is hidden while mode_ still names it; changing mode_ first would hide the
    // wrong one. Hiding also commits a cell edit in progress in the expense sheet before the other
    // sheet appears.
    if (mode_ == 1) sheet_->Show(false);
    else keihi_->ShowSheet(false);
    // Anything other than 2 counts as the summary, so mode_ holds just 1 or 2, which the tests
    // elsewhere rely on.
    mode_ = mode == 2 ? 2 : 1;
    ShowButtons();
    if (mode_ == 1) sheet_->Show(true);
    else keihi_->ShowSheet(true);
    update();
}

void CKoujiSoukatuPane::Show(std::int32_t item)
{
    // The key itself is not kept, just whether an item is open; GoToKoumoku uses this to decide if
    // there is one to go back to.
    itemOpen_ = item != 0;
    show();
    SetMode(1);
    SetImeOpen(this, 0);
    sheet_->setFocus();
}

void CKoujiSoukatuPane::SetActive(bool active)
{
    active_ = active;
    update();
    // Focus goes to the sheet on show, not to the pane. Deactivating changes the caption's look
    // but moves no focus.
    if (active) (mode_ == 1 ? static_cast<QWidget*>(sheet_) : keihi_->Widget())->setFocus();
}

void CKoujiSoukatuPane::Load()
{
    WaitCursor wait;
    sheet_->Load();
    if (header_) keihi_->Load(*header_);
}

// False can also mean that the summary was written and the expenses alone failed. Without a job
// the summary's result decides.
bool CKoujiSoukatuPane::Save()
{
    WaitCursor wait;
    // The expense rows wait for the summary rows: the save they belong to has failed already.
    return sheet_->Save() && (!header_ || keihi_->Save(*header_));
}

void CKoujiSoukatuPane::MarkUnsaved()
{
    sheet_->Model().SetDirty();
    keihi_->MarkUnsaved();
}

void CKoujiSoukatuPane::ChangeKeisanFlag(int displayMode)
{
    sheet_->ChangeKeisanFlag(displayMode);
    // Title and totals both depend on the flag, and they are painted by the pane, not by the
    // sheet.
    update();
}

// Pair 1 takes three totals and pair 2 takes two. A shorter array is ignored as a whole, so
// nothing is read past its end; extra values are not used.
void CKoujiSoukatuPane::SetItemTotals(std::int32_t key, int pair, const std::int64_t* totals, int count)
{
    if (pair == 1 && count >= 3) sheet_->UpdateKoumokuPair1(key, totals[0], totals[1], totals[2]);
    if (pair == 2 && count >= 2) sheet_->UpdateKoumokuPair2(key, totals[0], totals[1]);
}

// Goes to both sheets, so the hidden one has the setting too when it is next shown.
void CKoujiSoukatuPane::ApplyCursorMovement()
{
    sheet_->ApplyCursorMovement();
    keihi_->ApplyCursorMovement();
}

QPoint CKoujiSoukatuPane::ButtonPos(int id) const
{
    // The lower left corner of the button in screen coordinates; an id without a button gets the
    // point just under the caption bar.
    if (CPaneButton* b = Button(id)) return b->mapToGlobal(QPoint(0, b->height()));
    return mapToGlobal(QPoint(0, CaptionBarHeight(this)));
}

void CKoujiSoukatuPane::GoToKoumoku()
{
    // One selected cell of an item row opens that item; otherwise back to the open item.
    CSpreadSheet* g = sheet_->Grid();
    if (mode_ == 1 && g) {
        const int row = g->GetActiveRow();
        // A block of one cell counts as a single cell too. A block with -1 for both columns would
        // pass the equality tests as well, so it is ruled out separately.
        const bool single = !g->IsBlockSelected() || (g->GetSelBlockRow() == g->GetSelBlockEndRow() &&
                                                      g->GetSelBlockCol() == g->GetSelBlockEndCol() &&
                                                      g->GetSelBlockCol() != -1);
        // Keeps headings, and rows beyond the range read here, away from Row().
        if (single && row >= 1 && row <= kSoukatuRows - 1 && g->GetActiveCol() >= 1) {
            const SoukatuGyouRec& rec = sheet_->Model().Row(row);
            if (rec.kind == kSoukatuKoumoku) {
                SekisanNotify n = MakeNotify(kId, EstimateIds::kNotifyOpenItem);
                n.key = RowInt32(rec, kSoukatuItemKey);
                if (sink_) sink_(n);
                return;
            }
        }
    }
    // Reached for rows of other kinds, wider selections and the expense mode. With no item open,
    // nothing is sent.
    if (itemOpen_ && sink_) sink_(MakeNotify(kId, EstimateIds::kNotifySetMode, static_cast<int>(SekisanMode::Koumoku)));
}

// The return value says whether the id is known, and `enabled` is the answer for a known one. The
// pane's own commands stay enabled in both modes; the rest depend on the sheet on show.
bool CKoujiSoukatuPane::CommandState(int id, bool& enabled) const
{
    switch (id) {
    case kKeihiToggle:
    case kKousei:
    case kKoumoku:
    case kMenuKousei: enabled = true; return true;
    default: break;
    }
    if (mode_ == 1) return sheet_->CommandState(id, enabled);
    return keihi_->CommandState(id, enabled);
}

bool CKoujiSoukatuPane::HandleCommand(int id)
{
    switch (id) {
    case kKeihiToggle: SetMode(mode_ == 1 ? 2 : 1); return true;
    case kKousei:
    case kMenuKousei:
        if (sink_) sink_(MakeNotify(kId, EstimateIds::kNotifySetMode, static_cast<int>(SekisanMode::Kousei)));
        return true;
    case kKoumoku: GoToKoumoku(); return true;
    default: break;
    }
    if (mode_ == 1) {
        // The position is set before the command runs, so that the sheet already has it while
        // handling the command.
        if (Button(id)) sheet_->SetCommandPosition(ButtonPos(id));
        else sheet_->SetCommandPosition(mapToGlobal(QPoint(0, CaptionBarHeight(this))));
        return sheet_->HandleCommand(id);
    }
    return keihi_->HandleCommand(id);
}

// Entries carry just an id and a caption. The EstimateIds commands have no case in HandleCommand,
// so one arriving there would go on to the sheet on show.
std::vector<MenuEntry> CKoujiSoukatuPane::Menu() const
{
    using S = CSoukatuSekisanSheet;
    auto C = [](int id, const char* text) { return MenuEntry::Command(id, QString::fromUtf8(text)); };
    return {
        C(EstimateIds::kCmdEndWork, "積算入力の終了"),
        MenuEntry::Popup(QStringLiteral("編集"),
                         {C(S::kMenuInsert, "空白行を挿入"), C(S::kMenuErase, "行を消去"), C(S::kMenuDelete, "行を削除"),
                          C(kSort, "並べ替え"), C(S::kMenuShoukei, "小計を挿入"), C(S::kMenuNebiki, "値引きを挿入"),
                          C(S::kChuushaku, "注釈行を挿入"), C(S::kMenuRestore, "消去/削除した行の復活")}),
        MenuEntry::Popup(QStringLiteral("表示"), {C(kMenuSoukatu, "工事総括に移行"), C(kMenuKousei, "工事構成に戻る"),
                                                  C(S::kRepaint, "ｽﾌﾟﾚｯﾄﾞｼｰﾄの表示修復")}),
        MenuEntry::Popup(
            QStringLiteral("設定"),
            {C(EstimateIds::kCmdHasuu, "端数処理"), C(S::kMenuKurikaeshi, "工事計の繰返し"),
             C(S::kChokusetsu, "直接工事費計の有無"), C(S::kMenuZei, "税の設定"),
             InputAidsPopup(),
             ActiveCellMovePopup()}),
        C(EstimateIds::kCmdPrint, "印刷"),
        C(EstimateIds::kCmdCsv, "CSV出力"),
        MenuEntry::Popup(QStringLiteral("ヘルプ"),
                         {C(S::kHelpGuide, "ミトセユーザーズガイド"), C(S::kHelpSoukatu, "工事総括の操作")}),
        C(32000, "ブレーク"),
    };
}

ISoukatuPane* MakeKoujiSoukatuPane(QWidget* view, const SekisanShared& shared)
{
    ISekisanHub* owner = shared.hub;
    // The composition pane is fetched once, here, so it has to exist before this pane is made.
    // Without a hub the source has no items and the sink answers 0.
    auto* source = new KouseiPaneSource(owner ? owner->Kousei() : nullptr);
    auto* pane = new CKoujiSoukatuPane(view, shared, source, [owner](const SekisanNotify& n) -> std::int64_t {
        return owner ? owner->OnNotify(n) : 0;
    });
    // The source lives as long as the pane.
    QObject::connect(pane, &QObject::destroyed, [source] { delete source; });
    return pane;
}
