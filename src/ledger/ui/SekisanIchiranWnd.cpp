/*
 * Shows one drawer's jobs for a year and kind as a page of cards, and turns clicks, keys, buttons
 * and menus into commands. Activate sets the drawer, lays out the window and starts a short timer;
 * Reload then fills entries_, which may hold blank cards with key 0. The selection and page
 * position live in paging_, so code that changes them or entries_ must refresh the scroll bar, the
 * buttons and the drawing. OnCommand handles opening, searching and posting and passes other ids
 * to OnJobCommand. Opening a job only emits openRequested with its key and side.
 */
#include "ledger/ui/SekisanIchiranWnd.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QFontMetrics>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <algorithm>

#include "common/CardText.h"
#include "common/CurrencyText.h"
#include "common/KoujiFile.h"
#include "common/KoujiJouhou.h"
#include "common/LayoutGlobals.h"
#include "common/MessageService.h"
#include "common/WorkAreaKinds.h"
#include "common/ui/YearSpin.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "common/ui/WindowFrame.h"
#include "ids/LedgerIds.h"
#include "ids/ShellIds.h"
#include "ledger/SeikyuuTenkiSousa.h"
#include "ledger/ui/CabinetWnd.h"
#include "ledger/ui/KoujiKensakuDlg.h"
#include "ledger/ui/ShubetuCombo.h"
#include "platform/Cp932.h"
#include "platform/JobFileName.h"
#include "common/KanriBangouFile.h"
#include "platform/ui/Help.h"

using namespace LedgerIds;

namespace {

// What the list showed when it was last left, for the return from estimate input.
struct Remembered {
    // False until a list has been left once; Activate ignores the other fields while it is.
    bool set = false;
    HikidashiRec drawer;
    int year = 0;
    int kind = 0;
};
// Held for the whole process and not by one window, so a newly built list window can pick up where
// another was left.
Remembered g_remembered;

constexpr int kCmdKensakuButton = 245;
constexpr int kCmdShinki = 32120;
constexpr int kCmdFukusha = 32106;
constexpr int kCmdTenki = 32633;
constexpr int kCmdPopupTenki = 32823;
constexpr int kCmdMemo = 31133;
constexpr int kHelpIchiran = 66958;
constexpr int kHelpSousa = 72572;

const char* const kUnreadable = "工事情報が正しく読み取れないので開くことができません！";

struct ButtonDef {
    int id;
    const char* caption;
    bool red;
    const char* tip;
    int command;  // what the button does
};
// The table order is the left-to-right order on screen. The id becomes the object name only; the
// command is what the button sends to OnCommand.
const ButtonDef kButtons[] = {
    {1433, "ｷｬﾋﾞﾈｯﾄに戻る", false, nullptr, kCmdCabinetModoru},
    {1439, "積算入力に移行", false, "入力する工事案件をクリックして、このボタンをクリック", kCmdNyuuryokuIkou},
    {1434, "新規積算", false, "新規の積算案件を登録する", kCmdShinki},
    {1435, "複写", false, "複写する案件をクリックしてから、このボタンをクリック", kCmdFukusha},
    {1436, "変更", false, "変更する案件をクリックしてから、このボタンをクリック", kCmdHenkou},
    {1437, "削除", true, "削除する案件をクリックしてから、このボタンをクリック", kCmdSakujo},
    {245, "工事検索", false, nullptr, kCmdKensakuButton},
    {1554, "メモ編集", false, "メモを付加する案件をクリックしてから、このボタンをクリック", kCmdMemo},
    {1610, "請求へ転記", false, "請求に転記する見積案件をクリックしてから、このボタンをクリック", kCmdTenki},
};

QString DateText(const PackedDate& d)
{
    // Room for a ten-character date and its terminator.
    char out[11];
    FormatPackedDatePadded(d, out);
    return QString::fromLatin1(out);
}

}  // namespace

CSekisanIchiranWnd::CSekisanIchiranWnd(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("1422"));
    setFocusPolicy(Qt::StrongFocus);
    // The year survives between runs in a small file. A missing or unreadable value, or one
    // outside 1900 to 9999, falls back to the current fiscal year.
    year_ = ReadNendoFile(NendoFilePath()).value_or(CurrentFiscalYear());
    if (year_ < 1900 || year_ > 9999) year_ = CurrentFiscalYear();
    entries_.assign(kIchiranMinEntries, IchiranEntry{});

    cardArea_ = new QWidget(this);  // carries the cards' tooltip; the window draws the cards
    cardArea_->setObjectName(QStringLiteral("1423"));
    // Mouse events go straight to the window, whose own handlers work out which card was hit.
    cardArea_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setToolTip(QStringLiteral("ダブルクリックで工事案件を開く、または新規登録をします。"));

    scroll_ = new QScrollBar(Qt::Vertical, this);
    scroll_->setObjectName(QStringLiteral("1430"));
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int v) { ScrollToRow(v); });

    spin_ = new CYearSpin(this);
    spin_->setObjectName(QStringLiteral("1431"));
    spin_->setToolTip(QStringLiteral("積算年度を増減"));
    connect(spin_, &CYearSpin::yearChanged, this, [this](int year) {
        // Setting the spin to the year already shown must not cause another load.
        if (year == year_) return;
        year_ = year;
        Reload();
    });

    combo_ = new CShubetuCombo(this);
    combo_->Create(0, QRect(0, 0, 90, 24), this, 1432);
    combo_->setToolTip(QStringLiteral("見積、請求、総合請求の種別を選択"));
    // Selected before the signal is connected, so building the window doesn't start a load through
    // SetKind.
    combo_->SelectKind(0);
    connect(combo_, &QComboBox::currentIndexChanged, this, [this] {
        const int k = combo_->GetSelectedKind();
        if (k >= 0 && k != kind_) SetKind(k);
    });

    for (const ButtonDef& b : kButtons) {
        auto* button = new CPaneButton(this);
        button->Create(QString::fromUtf8(b.caption), b.red, QRect(0, 0, 80, 24), this, b.command, 0);
        button->setObjectName(QString::number(b.id));
        if (b.tip) button->setToolTip(QString::fromUtf8(b.tip));
        connect(button, &CPaneButton::commandIssued, this, [this](int id) { OnCommand(id); });
        buttons_.push_back(button);
    }

    // Activate starts this after show(), so the window can appear with blank cards before the
    // load. A timeout that finds the window hidden loads nothing.
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, [this] {
        if (isVisible()) Reload();
    });
    // An explicitly hidden child stays hidden when its parent is shown, so the list appears only
    // through Activate.
    hide();
}

CSekisanIchiranWnd::~CSekisanIchiranWnd()
{
    WriteNendoFile(NendoFilePath(), year_);
}

void CSekisanIchiranWnd::Create(const QRect& clientRect)
{
    const int scrollWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    layout_ = IchiranLayout::Compute(clientRect.width(), clientRect.height(), scrollWidth, CaptionBarHeight(this),
                                     LayoutHeightAdjust);
    setGeometry(clientRect.left() + layout_.window.left, clientRect.top() + layout_.window.top,
                layout_.window.Width(), layout_.window.Height());
    paging_.columns = layout_.columns;
    paging_.rows = layout_.rows;
    paging_.count = static_cast<int>(entries_.size());
    // The columns and rows may have changed with the window size, so the current scroll position
    // is applied again to the new grid.
    paging_.ScrollTo(paging_.ScrollPos());
    PlaceControls();
    UpdateScrollBar();
}

void CSekisanIchiranWnd::PlaceControls()
{
    const int top = layout_.captionHeight + 6;
    const int h = 24;
    drawerBox_ = QRect(6, top, 200, h);
    yearBox_ = QRect(drawerBox_.right() + 8, top, 100, h);
    // The spin sits inside the right end of the painted year box. The box spans x 213 to 312, so
    // the spin takes 296 to 311, and paintEvent keeps the year text clear of it.
    spin_->setGeometry(yearBox_.right() - 16, top + 1, 16, h - 2);
    kindLabel_ = QRect(yearBox_.right() + 8, top, 36, h);
    combo_->setGeometry(kindLabel_.right() + 2, top, 96, h);
    // The buttons in one row below the boxes, as wide as the window allows.
    const int rowTop = top + h + 4;
    const int avail = width() - 12;
    const int count = static_cast<int>(buttons_.size());
    // Equal widths with 2-pixel gaps, held between 40 and 110. In a 1000-pixel window with nine
    // buttons, 988 / 9 - 2 gives 107, and the last button starts at 878. The division needs
    // buttons_ filled, which the constructor does.
    const int w = std::clamp(avail / count - 2, 40, 110);
    for (int i = 0; i < count; ++i) buttons_[i]->setGeometry(6 + i * (w + 2), rowTop, w, h);
    const QRect cards = ToQRect(layout_.cardArea);
    cardArea_->setGeometry(cards);
    scroll_->setGeometry(cards.right() + 1, cards.top(), layout_.scrollBarWidth, cards.height());
}

QRect CSekisanIchiranWnd::ToQRect(const IchiranRect& r) const
{
    return QRect(r.left, r.top, r.Width(), r.Height());
}

void CSekisanIchiranWnd::Activate(int showFlag, const HikidashiRec* drawer)
{
    // A drawer passed in wins and keeps the current year and kind. Without one, the drawer, year
    // and kind of the last list left are restored together.
    if (showFlag) {
        if (drawer) {
            drawer_ = *drawer;
        } else if (g_remembered.set) {
            drawer_ = g_remembered.drawer;
            year_ = g_remembered.year;
            kind_ = g_remembered.kind;
        }
        // Cards of the previous drawer are dropped at once, so they can't be shown or acted on
        // while the load is pending.
        entries_.assign(kIchiranMinEntries, IchiranEntry{});
        paging_.count = kIchiranMinEntries;
        paging_.first = 0;
        paging_.selected = -1;
        {
            // Unblocked, the spin and the combo would each call Reload here, before the layout has
            // been computed.
            const QSignalBlocker block(spin_);
            spin_->SetYear(year_);
        }
        {
            const QSignalBlocker block(combo_);
            combo_->SelectKind(kind_);
        }
        // Laid out on every activation, because the parent may have been resized since. Create
        // reads entries_, so the reset above has to come first.
        if (QWidget* p = parentWidget()) Create(p->rect());
        show();
        setEnabled(true);
        UpdateButtons();
        setFocus();
        timer_->start();
    } else {
        // Saved before hiding, for a later activation without a drawer. The timer is stopped so
        // that a pending load doesn't run for a list already left.
        g_remembered = {true, drawer_, year_, kind_};
        WriteNendoFile(NendoFilePath(), year_);
        timer_->stop();
        hide();
        setEnabled(false);
    }
}

void CSekisanIchiranWnd::Reload()
{
    timer_->stop();  // a load the activation still has pending would only clear the selection
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const int count = drawer_.key != 0 ? LoadIchiran(drawer_.key, year_, kind_, entries_) : 0;
    (void)count;
    // Without a drawer there is nothing to load, and stale cards are replaced by blank ones.
    if (drawer_.key == 0) entries_.assign(kIchiranMinEntries, IchiranEntry{});
    QGuiApplication::restoreOverrideCursor();
    paging_.count = static_cast<int>(entries_.size());
    // Indexes from the old list mean nothing in the new one, so the view returns to the top with
    // no card selected.
    paging_.first = 0;
    paging_.selected = -1;
    UpdateScrollBar();
    UpdateButtons();
    update();
}

void CSekisanIchiranWnd::SetYear(int year)
{
    if (year < 1900 || year > 9999) return;
    // year_ is deliberately not assigned here: the spin's handler compares it with the new year
    // and would skip the reload if they were already equal.
    spin_->SetYear(year);  // reloads through its signal
}

void CSekisanIchiranWnd::SetKind(int kind)
{
    // Set before the reload, which reads it. Unlike a change in the combo, a call with the kind
    // already shown still reloads.
    kind_ = kind;
    {
        const QSignalBlocker block(combo_);
        combo_->SelectKind(kind);
    }
    Reload();
}

void CSekisanIchiranWnd::UpdateScrollBar()
{
    // Changing the range or value would signal ScrollToRow, which calls back into this method.
    const QSignalBlocker block(scroll_);
    scroll_->setRange(0, paging_.ScrollMax());
    scroll_->setPageStep(std::max(1, paging_.rows));
    scroll_->setSingleStep(1);
    scroll_->setValue(paging_.ScrollPos());
    scroll_->setEnabled(true);
}

void CSekisanIchiranWnd::UpdateButtons()
{
    // Button states are derived afresh from the selection, page, kind and transfer area, so this
    // must follow any change to them.
    for (CPaneButton* b : buttons_) b->Enable(IsCommandEnabled(b->CommandId()));
}

void CSekisanIchiranWnd::ScrollToRow(int row)
{
    paging_.ScrollTo(row);
    UpdateScrollBar();
    UpdateButtons();
    update();
}

void CSekisanIchiranWnd::Select(int index)
{
    // Blank cards can be selected too; HasRowAt decides whether the selection is a job.
    paging_.selected = index;
    UpdateButtons();
    update();
}

bool CSekisanIchiranWnd::HasRowAt(int index) const
{
    // A job counts only while its card is on the current page. Scrolling a selected job out of
    // view therefore disables the commands that need it, although paging_.selected still holds its
    // index.
    return index >= 0 && paging_.OnPage(index) && index < static_cast<int>(entries_.size()) &&
           entries_[static_cast<std::size_t>(index)].key > 0;
}

// ---- opening

std::optional<int> CSekisanIchiranWnd::ReadSelectedSide()
{
    // The side comes from the job's header file, not from the list's kind. An empty result means
    // the header could not be read.
    const std::optional<KoujiJouhouRec> header = ReadEntryHeader(paging_.selected);
    if (!header) return std::nullopt;
    return header->side;
}

std::optional<KoujiJouhouRec> CSekisanIchiranWnd::ReadEntryHeader(int index)
{
    if (index < 0 || index >= static_cast<int>(entries_.size())) return std::nullopt;
    const IchiranEntry& e = entries_[static_cast<std::size_t>(index)];
    SekisanDaityouRec row;
    bool ok = false;
    {
        CSekisanDaityouDb db;
        if (db.Open(0)) {
            // The row is accepted only if it carries the card's own key.
            ok = db.ReadDaityou(row, e.key) && row.key == e.key;
            db.Close();
        } else if (!db.Missing()) {
            return std::nullopt;  // the ledger has said why it cannot be read: the job is not in question
        }
    }
    // A name from a row is checked before any path is built from it.
    const std::string name = SjisFieldText(row.fileName);
    KoujiJouhouRec header{};
    // Each step runs only if the one before succeeded, so a missing row, a bad file name and an
    // unreadable header all end in the same message. The folder follows the list's kind: estimates
    // have their own, and the other kinds share the invoice folder.
    if (ok) ok = IsValidJobFileName(name);
    if (ok) ok = CKoujiFile::ReadHeader(&header, name, kind_ == kIchiranMitsumori ? kKoujiFolderMitsumori : kKoujiFolderSeikyuu);
    if (!ok) {
        ShowMessage(kUnreadable);
        return std::nullopt;
    }
    return header;
}

void CSekisanIchiranWnd::Open(int workAreaKind, std::int64_t key, int side, int keishiki)
{
    // Only packs the details and emits the signal; whoever is connected does the opening.
    WorkAreaHandOver handOver;
    handOver.side = side;
    handOver.rowValue = keishiki;
    handOver.returnFlag = 1;
    emit openRequested(workAreaKind, key, handOver);
}

bool CSekisanIchiranWnd::OpenInNyuuryoku()
{
    // Refuses a blank or off-page selection, and the combined invoice list, which has its own
    // route in OpenInSougouSeikyuu. kind_ is handed over as the side.
    if (!HasRowAt(paging_.selected) || kind_ == kIchiranSougou) return false;
    const IchiranEntry& e = entries_[static_cast<std::size_t>(paging_.selected)];
    Open(kWorkAreaSekisanNyuuryoku, e.key, kind_, e.keishiki);
    return true;
}

bool CSekisanIchiranWnd::OpenInSougouSeikyuu()
{
    if (!HasRowAt(paging_.selected) || kind_ != kIchiranSougou) return false;
    const IchiranEntry& e = entries_[static_cast<std::size_t>(paging_.selected)];
    Open(kWorkAreaSougouSeikyuu, e.key, kind_, e.keishiki);
    return true;
}

void CSekisanIchiranWnd::OpenSelected()
{
    if (!HasRowAt(paging_.selected)) return;
    const std::optional<int> side = ReadSelectedSide();
    if (!side) return;
    // The side in the header picks the route, and the chosen method then checks the list's kind as
    // well. If the two disagree, nothing opens.
    if (*side == 2)
        OpenInSougouSeikyuu();
    else
        OpenInNyuuryoku();
}

void CSekisanIchiranWnd::PostToInvoice(int index)
{
    if (kind_ != kIchiranMitsumori || !HasRowAt(index)) return;
    // The list is not reloaded: the job shows on the invoice side the next time it is loaded.
    const std::int64_t key = entries_[static_cast<std::size_t>(index)].key;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Numbers() reads the number file again unless its copy has unsaved changes, so posting works
    // from current numbers.
    PostJobToInvoice(key, &Numbers());
    QGuiApplication::restoreOverrideCursor();
}

void CSekisanIchiranWnd::OnKoujiKensaku()
{
    CKoujiKensakuDlg dlg(this);
    // The search dialog also accepts on Enter with no job chosen, which leaves jobKey at 0.
    if (dlg.DoModal() != QDialog::Accepted || dlg.jobKey == 0) return;
    // The job may lie in another drawer, so everything needed comes from the dialog and this
    // list's own drawer, year and kind stay as they are.
    Open(dlg.side == 2 ? kWorkAreaSougouSeikyuu : kWorkAreaSekisanNyuuryoku, dlg.jobKey, dlg.side, dlg.keishiki);
}

// ---- commands

std::vector<MenuEntry> CSekisanIchiranWnd::MenuSpec()
{
    using M = MenuEntry;
    std::vector<MenuEntry> cabinet = CCabinetWnd::MenuSpec();
    // The ids written as plain numbers here and in the backup popup have to match the constants
    // that OnJobCommand switches on.
    std::vector<M> menu = {
        M::Command(ShellIds::kCmdCloseWorkArea, QStringLiteral("積算管理の終了")),
        M::Popup(QStringLiteral("編集"),
                 {M::Command(kCmdHenkou, QStringLiteral("変更")), M::Command(kCmdSakujo, QStringLiteral("削除")),
                  M::Command(kCmdFukusha, QStringLiteral("複写")), M::Command(kCmdTenki, QStringLiteral("見積から請求に転記")),
                  M::Command(kCmdMemo, QStringLiteral("メモの編集")), M::Separator(),
                  M::Command(32630, QStringLiteral("移替領域に収納する")),
                  M::Command(32631, QStringLiteral("移替領域から取り出す")),
                  M::Command(32632, QStringLiteral("移し替えをキャンセル"))}),
        M::Popup(QStringLiteral("表示"), {M::Command(kCmdNyuuryokuIkou, QStringLiteral("積算入力に移行")),
                                          M::Command(kCmdSougouIkou, QStringLiteral("総合請求に移行")),
                                          M::Command(kCmdCabinetModoru, QStringLiteral("キャビネットに戻る"))}),
        M::Command(kCmdShinki, QStringLiteral("新規積算")),
    };
    // The settings and help menus are borrowed from the cabinet window by their caption. A caption
    // changed there and not here would drop the menu without any error.
    for (const MenuEntry& e : cabinet)
        if (e.text == QStringLiteral("設定")) menu.push_back(e);
    menu.push_back(M::Command(kCmdShuukei, QStringLiteral("集計")));
    menu.push_back(M::Popup(QStringLiteral("保管/復元"), {M::Command(31105, QStringLiteral("工事単独の保管")),
                                                          M::Command(31106, QStringLiteral("工事単独の復元"))}));
    for (const MenuEntry& e : cabinet)
        if (e.text == QStringLiteral("ヘルプ")) menu.push_back(e);
    menu.push_back(M::Command(ShellIds::kCmdBreak, QStringLiteral("ブレーク")));
    return menu;
}

bool CSekisanIchiranWnd::OnCommand(int id)
{
    switch (id) {
    case kCmdCabinetModoru: emit returnRequested(); return true;
    case kCmdNyuuryokuIkou:
        // Tested again here because a command can arrive by menu as well as from a button. A known
        // command returns true even when it is disabled and does nothing.
        if (IsCommandEnabled(id)) {
            const std::optional<int> side = ReadSelectedSide();
            // The header must confirm an estimate (0) or an invoice (1) before the input area is
            // opened.
            if (side && (*side == 0 || *side == 1)) OpenInNyuuryoku();
        }
        return true;
    case kCmdSougouIkou:
        if (IsCommandEnabled(id)) {
            const std::optional<int> side = ReadSelectedSide();
            if (side && *side == 2) OpenInSougouSeikyuu();
        }
        return true;
    case kCmdKensakuButton:
    case kCmdKoujiKensaku: OnKoujiKensaku(); return true;
    case kCmdTenki:
        if (IsCommandEnabled(id)) PostToInvoice(paging_.selected);
        return true;
    case kCmdPopupTenki:
        // The card under the pointer when the context menu opened.
        if (IsCommandEnabled(id)) PostToInvoice(contextIndex_);
        return true;
    case kCmdUsersGuide: OpenHelp(kHelpIchiran); return true;
    case kCmdSousa: OpenHelp(kHelpSousa); return true;
    // False comes back only from here, for an id that neither method knows.
    default: return OnJobCommand(id);
    }
}

bool CSekisanIchiranWnd::IsCommandEnabled(int id) const
{
    switch (id) {
    case kCmdCabinetModoru:
    case kCmdKensakuButton:
    case kCmdKoujiKensaku:
    case kCmdUsersGuide:
    case kCmdSousa: return true;
    // This and the next case exclude each other by kind, so for one selected job just one of the
    // two work areas is offered.
    case kCmdNyuuryokuIkou: return kind_ != kIchiranSougou && HasRowAt(paging_.selected);
    case kCmdSougouIkou: return kind_ == kIchiranSougou && HasRowAt(paging_.selected);
    case kCmdTenki: return kind_ == kIchiranMitsumori && HasRowAt(paging_.selected);
    default: return IsJobCommandEnabled(id);  // the context menu's posting among them
    }
}

// ---- input

int CSekisanIchiranWnd::IndexAt(const QPoint& pos) const
{
    const int slot = layout_.HitTest(pos.x(), pos.y());
    // Turns a place on the page into an index into entries_: with first = 6, slot 2 is entry 8.
    // The result can lie past the end of entries_, so callers check it before use.
    return slot < 0 ? -1 : paging_.first + slot;
}

void CSekisanIchiranWnd::mousePressEvent(QMouseEvent* e)
{
    setFocus();
    const int index = IndexAt(e->position().toPoint());
    // The right button selects as well, so the card is marked before the context menu works on it.
    if (index >= 0 && (e->button() == Qt::LeftButton || e->button() == Qt::RightButton)) Select(index);
    QWidget::mousePressEvent(e);
}

void CSekisanIchiranWnd::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    const int index = IndexAt(e->position().toPoint());
    if (index < 0) return;
    Select(index);
    // A card with a job opens it. A blank one starts a new job, shown on that same card, provided
    // a drawer is set.
    if (HasRowAt(index))
        OpenSelected();
    else if (drawer_.key != 0)
        NewJobOnCard(index);
}

void CSekisanIchiranWnd::keyPressEvent(QKeyEvent* e)
{
    int direction = -1;
    switch (e->key()) {
    case Qt::Key_Return:
    // Enter takes the estimate input route only, so it does nothing while the combined invoice
    // list is shown.
    case Qt::Key_Enter: OpenInNyuuryoku(); return;
    case Qt::Key_Left: direction = 0; break;
    case Qt::Key_Right: direction = 1; break;
    case Qt::Key_Up: direction = 2; break;
    case Qt::Key_Down: direction = 3; break;
    default: QWidget::keyPressEvent(e); return;
    }
    // The codes are 0 left, 1 right, 2 up and 3 down; other keys have already returned. The move
    // can change the page as well as the selection, hence the full refresh.
    paging_.Arrow(direction);
    UpdateScrollBar();
    UpdateButtons();
    update();
}

void CSekisanIchiranWnd::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    // The caption is drawn according to hasFocus(), so gaining or losing the focus needs a
    // repaint.
    update();
}

void CSekisanIchiranWnd::focusOutEvent(QFocusEvent* e)
{
    QWidget::focusOutEvent(e);
    update();
}

// ---- drawing

void CSekisanIchiranWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    DrawRaisedEdge(p, this, rect());
    const QRect bar(2, 2, width() - 4, layout_.captionHeight);
    DrawWindowCaption(p, this, bar, QStringLiteral("積算一覧"), hasFocus());

    // Header boxes.
    const QFontMetrics fm(font());
    // Draws a label and gives the rest of the rectangle to a white value box. The 18 pixels kept
    // free on the right leave room for the year spin.
    auto box = [&](const QRect& r, const QString& label, const QString& value) {
        const int lw = fm.horizontalAdvance(label) + 8;
        p.setPen(palette().windowText().color());
        p.drawText(QRect(r.left(), r.top(), lw, r.height()), Qt::AlignVCenter | Qt::AlignLeft, label);
        const QRect white(r.left() + lw, r.top(), r.width() - lw, r.height());
        p.fillRect(white, Qt::white);
        DrawSunkenEdge(p, this, white);
        p.setPen(Qt::black);
        p.drawText(white.adjusted(4, 0, -18, 0), Qt::AlignVCenter | Qt::AlignLeft, value);
    };
    box(drawerBox_, QStringLiteral("引出"), SjisFieldToQString(drawer_.name, sizeof drawer_.name));
    box(yearBox_, QStringLiteral("年度"), QString::asprintf("%4d", year_));
    p.setPen(palette().windowText().color());
    p.drawText(kindLabel_, Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("種別"));

    // Cards on grey grid lines.
    const QRect area = ToQRect(layout_.cardArea);
    // The grey shows through between the white cards and so forms the grid lines.
    p.fillRect(area, QColor(192, 192, 192));
    const int line = fm.height() + 2 + LayoutHeightAdjust;
    for (int slot = 0; slot < paging_.PageSize(); ++slot) {
        const int index = paging_.first + slot;
        const QRect card = ToQRect(layout_.CardRect(slot));
        // Painted before the index is checked, so slots past the end of the list still appear as
        // blank cards.
        p.fillRect(card, Qt::white);
        if (index >= static_cast<int>(entries_.size())) continue;
        const IchiranEntry& e = entries_[static_cast<std::size_t>(index)];
        if (e.key > 0) {
            p.setPen(Qt::black);
            const QRect t = card.adjusted(6, 3, -6, -3);
            // Text row n starts n line heights below the card's inner top edge; five rows, 0 to 4,
            // are used.
            auto row = [&](int n) { return QRect(t.left(), t.top() + n * line, t.width(), line); };
            p.drawText(row(0), Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("No.") + SjisFieldToQString(e.number, sizeof e.number));
            p.drawText(row(0), Qt::AlignRight | Qt::AlignVCenter, QString::fromUtf8(KeishikiName(e.keishiki)));
            p.drawText(row(1), Qt::AlignLeft | Qt::AlignVCenter, SjisFieldToQString(e.kenmei, sizeof e.kenmei));
            p.drawText(row(2), Qt::AlignLeft | Qt::AlignVCenter, SjisFieldToQString(e.tokuisaki, sizeof e.tokuisaki));
            const QString label = QString::fromUtf8(KingakuLabel(kind_));
            p.drawText(row(3), Qt::AlignLeft | Qt::AlignVCenter, label);
            // The stored yen sign is the byte 0x5C; the screen shows "¥".
            const QString amount = QString::fromStdString(ShowYenSign(Cp932ToUtf8(CardAmountText(e))));
            // The amount begins 5 pixels after its label, whose width varies with the list's kind.
            p.drawText(row(3).adjusted(fm.horizontalAdvance(label) + 5, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       amount);
            const QString made = QStringLiteral("作成日");
            const QString printed = QStringLiteral("印刷日");
            const int half = t.width() / 2;
            p.drawText(row(4), Qt::AlignLeft | Qt::AlignVCenter, made + QLatin1Char(' ') + DateText(e.sakusei));
            p.drawText(row(4).adjusted(half, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       printed + QLatin1Char(' ') + DateText(e.insatsu));
        }
        // Outside the key test, so a selected blank card is framed too. A one-pixel pen draws one
        // pixel beyond the rectangle's size, hence the extra 1 taken off: on a card 100 wide the
        // frames cover pixels 0 to 99 and 2 to 97.
        if (index == paging_.selected) {
            p.setPen(Qt::black);
            p.setBrush(Qt::NoBrush);
            p.drawRect(card.adjusted(0, 0, -1, -1));
            p.drawRect(card.adjusted(2, 2, -3, -3));
        }
    }
}
