// The one-off manager pane: its controls, the year and side it starts with, and its menu.
#include "oneoff/ui/TanpyouKanriPane.h"

#include <QLineEdit>
#include <QScrollBar>

#include "common/StringTable.h"
#include "common/ui/PaneButton.h"
#include "ids/ShellIds.h"
#include "ledger/ui/ShubetuCombo.h"
#include "oneoff/ui/TanpyouKanriLocal.h"
#include "printing/ui/UpDownCtrl.h"

using namespace tanpyou_kanri;

// Builds the pane's controls, gives them their starting year and side, and supplies the menu. The
// constructor sets each starting value before it connects the matching signal, so nothing reloads
// halfway, and loads the ledgers once at the end. From then on a changed year goes to SetNendo, a
// changed side to SetSide and a button press to OnCommandButton. The destructor stores the year
// for the next start.
QRect CTanpyouKanriPane::PaneRect(const QSize& parent)
{
    const TanpyouKanriRect r = TanpyouKanriPaneRect(parent.width(), parent.height());
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

// Controls are made here without final places; CalcLayout positions them on a resize. They are
// children of the pane, so Qt deletes them with it.
CTanpyouKanriPane::CTanpyouKanriPane(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::number(kTanpyouKanriPaneId));
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
    // Both lists start as fixed runs of empty slots; a card slot without a key is a place where a
    // new document can go.
    ledgers_.resize(kLedgerSlots);
    slips_.resize(kSlipSlots);

    // This field is never shown: it carries the year as text from the spin control to the handler
    // below, and paintEvent draws the visible year from nendo_.
    yearBuddy_ = new QLineEdit(this);
    yearBuddy_->hide();
    spin_ = new CUpDownCtrl(yearBuddy_, this);
    spin_->setObjectName(QStringLiteral("1431"));
    spin_->setToolTip(QString::fromStdString(ResString(1431)));
    sideCombo_ = new CShubetuCombo(this);
    sideCombo_->Create(1, QRect(0, 0, 80, 22), this, 1442);
    sideCombo_->setToolTip(QString::fromStdString(ResString(1442)));
    ledgerBar_ = new QScrollBar(Qt::Vertical, this);
    ledgerBar_->setObjectName(QStringLiteral("5020"));
    slipBar_ = new QScrollBar(Qt::Vertical, this);
    slipBar_->setObjectName(QStringLiteral("5021"));
    // A repaint is enough, since the cells read the bar's value each time they are drawn.
    connect(ledgerBar_, &QScrollBar::valueChanged, this, [this] { update(); });
    connect(slipBar_, &QScrollBar::valueChanged, this, [this] { update(); });

    struct Def {
        const char* caption;
        int id;
        bool red;
    };
    const Def defs[] = {{"新規台帳", kBtnNewLedger, false}, {"台帳変更", kBtnChangeLedger, false},
                        {"台帳削除", kBtnDeleteLedger, true}, {"新規単票", kBtnNewSlip, false},
                        {"変更", kBtnChangeSlip, false},      {"複写", kBtnCopySlip, false},
                        {"削除", kBtnDeleteSlip, true},       {"工事検索", kBtnSearch, false},
                        {"メモ編集", kBtnMemo, false},        {"請求へ転記", kBtnTenki, false}};
    for (const Def& d : defs) {
        auto* b = new CPaneButton(this);
        // The rectangle is provisional; PlaceButtons later gives each button its own position and
        // width.
        b->Create(QString::fromUtf8(d.caption), d.red, QRect(0, 1, 74, 27), this, d.id, d.id == kBtnSearch ? 0 : d.id);
        connect(b, &CPaneButton::commandIssued, this, &CTanpyouKanriPane::OnCommandButton);
        buttons_.push_back(b);
    }

    bangou_.Load();
    nendo_ = CurrentFiscalYear();
    int stored = 0;
    // The stored year wins over the current fiscal year, which remains when nothing could be read.
    if (ReadTanpyouNendo(&stored)) nendo_ = stored;
    spin_->SetRange(1900, 9999);
    spin_->SetPos(nendo_);
    connect(yearBuddy_, &QLineEdit::textChanged, this, [this](const QString& text) {
        bool ok = false;
        const int year = text.toInt(&ok);
        // Text that is no number is ignored, and so is the year already set, which spares a
        // needless reload.
        if (ok && year != nendo_) SetNendo(year);
    });
    sideCombo_->SelectKind(0);
    // Connected after SelectKind, so choosing side 0 at the start does not run SetSide.
    connect(sideCombo_, &QComboBox::currentIndexChanged, this, [this] { SetSide(sideCombo_->GetSelectedKind()); });
    // Last, when the bars, buttons, year and side are all in place.
    LoadLedgers();
}

CTanpyouKanriPane::~CTanpyouKanriPane()
{
    // Written on every close, whether or not the year was changed.
    WriteTanpyouNendo(nendo_);
    // Each number was written when it was taken; one whose write failed was told then and asked
    // about at the work area's close, which the user let go: it is not tried again here.
    if (bangou_.Changed()) bangou_.Load();
}

// Meant for a number whose document is already written: ChangeSlip and OnTenki call it only after
// their write succeeded. The kind is the side, 0 for quotes and 1 for invoices, so a posting
// records the quote's number under 1.
void CTanpyouKanriPane::RecordNumber(std::string_view number, int kind)
{
    bangou_.SetLastNumber(number, kind);
    bangou_.Save();
}

// Builds the same list at each call. Closing the work area and the break use the shell's own ids,
// the other entries those of tanpyou_kanri; a new entry needs its id handled in HandleCommand as
// well.
std::vector<MenuEntry> CTanpyouKanriPane::Menu() const
{
    using E = MenuEntry;
    return {
        E::Command(ShellIds::kCmdCloseWorkArea, QStringLiteral("単発帳票管理の終了")),
        E::Popup(QStringLiteral("編集↓"),
                 {E::Command(kCmdChangeLedger, QStringLiteral("台帳の変更")),
                  E::Command(kCmdDeleteLedger, QStringLiteral("台帳の削除")), E::Separator(),
                  E::Command(kCmdChangeSlip, QStringLiteral("単票の変更")),
                  E::Command(kCmdCopySlip, QStringLiteral("単票の複写")),
                  E::Command(kCmdDeleteSlip, QStringLiteral("単票の削除")), E::Separator(),
                  E::Command(kCmdTenki, QStringLiteral("見積から請求に転記")),
                  E::Command(kCmdMemo, QStringLiteral("メモの編集")), E::Separator(),
                  E::Command(kCmdPutIn, QStringLiteral("移替領域に収納する")),
                  E::Command(kCmdTakeOut, QStringLiteral("移替領域から取り出す")),
                  E::Command(kCmdCancelTransfer, QStringLiteral("移し替えをキャンセル"))}),
        E::Command(kCmdOpen, QStringLiteral("単発帳票を開く")),
        E::Popup(QStringLiteral("新規作成↓"), {E::Command(kCmdNewLedger, QStringLiteral("単票台帳の作成")),
                                               E::Command(kCmdNewSlip, QStringLiteral("新規単票の作成"))}),
        E::Command(kCmdShuukei, QStringLiteral("集計")),
        E::Popup(QStringLiteral("保管/復元↓"),
                 {E::Command(kCmdHokanYear, QStringLiteral("単票データの年度別保管")),
                  E::Command(kCmdFukugenYear, QStringLiteral("単票データの年度別復元")), E::Separator(),
                  E::Command(kCmdHokanOne, QStringLiteral("一個の単票データの保管")),
                  E::Command(kCmdFukugenOne, QStringLiteral("一個の単票データの復元")), E::Separator(),
                  E::Command(kCmdHokanDaityou, QStringLiteral("単票台帳の保管")),
                  E::Command(kCmdFukugenDaityou, QStringLiteral("単票台帳の復元"))}),
        E::Popup(QStringLiteral("ヘルプ↓"), {E::Command(kCmdHelp, QStringLiteral("ミトセユーザーズガイド")),
                                             E::Command(kCmdHelpPane, QStringLiteral("単票管理の操作"))}),
        E::Command(ShellIds::kCmdBreak, QStringLiteral("ブレーク")),
    };
}

void CTanpyouKanriPane::Show(bool show)
{
    // Done before the pane appears, so the buttons do not show an outdated state first.
    if (show) UpdateButtons();
    setVisible(show);
}
