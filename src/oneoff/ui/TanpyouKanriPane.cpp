#include "oneoff/ui/TanpyouKanriPane.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <cstring>

#include "common/CardText.h"
#include "common/MessageService.h"
#include "common/StringTable.h"
#include "common/ui/BackupWizard.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/MemoEditor.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SakujoKakuninDlg.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "common/ui/WaitCursor.h"
#include "common/ui/WindowFrame.h"
#include "customers/TokuisakiDb.h"
#include "ids/ShellIds.h"
#include "ledger/ui/ShubetuCombo.h"
#include "oneoff/TanpyouFile.h"
#include "oneoff/ui/TanpyouDaityouDlg.h"
#include "oneoff/ui/TanpyouJouhouDlg.h"
#include "oneoff/ui/TanpyouKensakuDlg.h"
#include "platform/Cp932.h"
#include "platform/ui/Help.h"
#include "printing/ui/UpDownCtrl.h"
#include "settings/ZeiSettei.h"

namespace {

enum Command {
    kCmdNewLedger = 32911,
    kCmdChangeLedger = 32913,
    kCmdDeleteLedger = 32914,
    kCmdNewSlip = 32912,
    kCmdChangeSlip = 32916,
    kCmdCopySlip = 32919,
    kCmdDeleteSlip = 32917,
    kCmdTenki = 32918,
    kCmdMemo = 31133,
    kCmdPutIn = 32630,
    kCmdTakeOut = 32631,
    kCmdCancelTransfer = 32632,
    kCmdOpen = 32915,
    kCmdHelp = 32923,
    kCmdHelpPane = 57670,
    kCmdShuukei = 32920,
    kCmdHokanYear = 32984,
    kCmdFukugenYear = 32985,
    kCmdHokanDaityou = 32986,
    kCmdFukugenDaityou = 32987,
    kCmdHokanOne = 31107,
    kCmdFukugenOne = 31108,
};
enum ButtonId {
    kBtnNewLedger = 5011,
    kBtnChangeLedger = 5012,
    kBtnDeleteLedger = 5013,
    kBtnNewSlip = 5014,
    kBtnChangeSlip = 5015,
    kBtnCopySlip = 5016,
    kBtnDeleteSlip = 5017,
    kBtnSearch = 245,
    kBtnMemo = 1554,
    kBtnTenki = 1610,
};
// Menu-bar entries where the dialogs of the menu commands stand: "編集↓" and "新規作成↓".
constexpr int kMenuEdit = 1;
constexpr int kMenuNew = 3;
constexpr int kHelpContext = 72599;
constexpr int kHelpPaneContext = 72600;
constexpr int kTitleBytes = 20;
constexpr int kNavy = 0x000080;

QString DateText(const PackedDate& d)
{
    char out[11];
    FormatPackedDatePadded(d, out);
    return QString::fromLatin1(out, 10);
}

// The folder pictures of the ledger cells (96 x 110): an open folder for the chosen ledger, a
// closed one for the others.
void DrawFolder(QPainter& p, const QRect& r, bool selected)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor body = selected ? QColor(255, 224, 128) : QColor(240, 200, 96);
    const QColor edge(128, 96, 0);
    const QRect tab(r.left() + 8, r.top() + 14, 34, 12);
    const QRect back(r.left() + 8, r.top() + 24, 80, 74);
    p.setPen(edge);
    p.setBrush(body.darker(110));
    p.drawRect(tab);
    p.drawRect(back);
    // Sheets inside.
    p.setBrush(Qt::white);
    p.drawRect(QRect(r.left() + 16, r.top() + (selected ? 18 : 30), 64, 50));
    p.setBrush(body);
    if (selected) {
        const QPolygon front({QPoint(r.left() + 8, r.top() + 98), QPoint(r.left() + 18, r.top() + 48),
                              QPoint(r.left() + 94, r.top() + 48), QPoint(r.left() + 88, r.top() + 98)});
        p.drawPolygon(front);
    } else {
        p.drawRect(QRect(r.left() + 8, r.top() + 40, 80, 58));
    }
    p.restore();
}

}  // namespace

QRect CTanpyouKanriPane::PaneRect(const QSize& parent)
{
    const TanpyouKanriRect r = TanpyouKanriPaneRect(parent.width(), parent.height());
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

CTanpyouKanriPane::CTanpyouKanriPane(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::number(kTanpyouKanriPaneId));
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
    ledgers_.resize(kLedgerSlots);
    slips_.resize(kSlipSlots);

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
        b->Create(QString::fromUtf8(d.caption), d.red, QRect(0, 1, 74, 27), this, d.id, d.id == kBtnSearch ? 0 : d.id);
        connect(b, &CPaneButton::commandIssued, this, &CTanpyouKanriPane::OnCommandButton);
        buttons_.push_back(b);
    }

    bangou_.Load();
    nendo_ = CurrentFiscalYear();
    int stored = 0;
    if (ReadTanpyouNendo(&stored)) nendo_ = stored;
    spin_->SetRange(1900, 9999);
    spin_->SetPos(nendo_);
    connect(yearBuddy_, &QLineEdit::textChanged, this, [this](const QString& text) {
        bool ok = false;
        const int year = text.toInt(&ok);
        if (ok && year != nendo_) SetNendo(year);
    });
    sideCombo_->SelectKind(0);
    connect(sideCombo_, &QComboBox::currentIndexChanged, this, [this] { SetSide(sideCombo_->GetSelectedKind()); });
    LoadLedgers();
}

CTanpyouKanriPane::~CTanpyouKanriPane()
{
    WriteTanpyouNendo(nendo_);
    bangou_.Save();
}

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
    if (show) UpdateButtons();
    setVisible(show);
}

// ---- layout and painting

void CTanpyouKanriPane::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    CalcLayout();
}

void CTanpyouKanriPane::CalcLayout()
{
    const int s = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    layout_ = CalcTanpyouKanriLayout(width(), height(), s);
    const auto rect = [](const TanpyouKanriRect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); };
    const QRect ledgers = rect(layout_.ledgers), slips = rect(layout_.slips), year = rect(layout_.year);
    ledgerBar_->setGeometry(ledgers.right() + 1 - s, ledgers.top(), s, ledgers.height());
    slipBar_->setGeometry(slips.right() + 1 - s, slips.top(), s, slips.height());
    spin_->setGeometry(year.right() + 1 - s, year.top(), s, year.height());
    sideCombo_->setGeometry(rect(layout_.side).adjusted(-2, -2, 2, 2));
    PlaceButtons();
    SetScrollRanges();
}

void CTanpyouKanriPane::PlaceButtons()
{
    const int slipLeft = layout_.slips.left;
    int x = 7;
    const auto place = [&](int id, int left, int width) {
        if (CPaneButton* b = Button(id)) b->setGeometry(left, 1, width, 27);
        x = left + width;
    };
    place(kBtnNewLedger, 7, 74);
    place(kBtnChangeLedger, x + 5, 74);
    place(kBtnDeleteLedger, x, 74);
    place(kBtnNewSlip, slipLeft - 2, 74);
    place(kBtnChangeSlip, x + 5, 42);
    place(kBtnCopySlip, x, 42);
    place(kBtnDeleteSlip, x + 5, 42);
    place(kBtnSearch, x + 5, 74);
    place(kBtnMemo, x, 74);
    place(kBtnTenki, x, 90);
    // The posting button exists only where it fits.
    if (CPaneButton* b = Button(kBtnTenki)) b->setVisible(x < width());
}

void CTanpyouKanriPane::SetScrollRanges()
{
    // Before the first layout there are no columns yet; the layout sets the ranges.
    if (layout_.ledgerColumns <= 0 || layout_.slipColumns <= 0) return;
    const auto range = [](int count, int columns, int rows) { return count < 2 ? 0 : std::max(0, (count - 1) / columns - rows + 1); };
    const QSignalBlocker a(ledgerBar_), b(slipBar_);
    ledgerBar_->setRange(0, ledgers_.size() < 2 ? 0 : static_cast<int>(ledgers_.size() - 1) / layout_.ledgerColumns);
    ledgerBar_->setPageStep(layout_.ledgerRows);
    slipBar_->setRange(0, range(static_cast<int>(slips_.size()), layout_.slipColumns, layout_.slipRows));
    slipBar_->setPageStep(layout_.slipRows);
}

QRect CTanpyouKanriPane::LedgerCellRect(int cell) const
{
    const int col = cell % layout_.ledgerColumns, row = cell / layout_.ledgerColumns;
    return QRect(layout_.ledgers.left + col * layout_.ledgerCellWidth, layout_.ledgers.top + row * layout_.ledgerCellHeight,
                 layout_.ledgerCellWidth, layout_.ledgerCellHeight);
}

QRect CTanpyouKanriPane::SlipCellRect(int cell) const
{
    const int col = cell % layout_.slipColumns, row = cell / layout_.slipColumns;
    return QRect(layout_.slips.left + 1 + col * (layout_.slipCellWidth + 1),
                 layout_.slips.top + 1 + row * (layout_.slipCellHeight + 1), layout_.slipCellWidth, layout_.slipCellHeight);
}

void CTanpyouKanriPane::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const auto rect = [](const TanpyouKanriRect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); };
    p.fillRect(this->rect(), palette().color(QPalette::Button));
    DrawRaisedEdge(p, this, this->rect());
    if (layout_.ledgerColumns <= 0 || layout_.slipColumns <= 0) return;
    const QRect ledgers = rect(layout_.ledgers), slips = rect(layout_.slips), name = rect(layout_.name),
                year = rect(layout_.year);
    const QFontMetrics fm(font());
    for (const QRect& r : {ledgers, slips, name, year}) {
        p.fillRect(r, Qt::white);
        DrawSunkenEdge(p, this, r.adjusted(-2, -2, 2, 2));
    }
    p.setPen(Qt::black);
    const auto label = [&](const QRect& field, const QString& text) {
        const int w = fm.horizontalAdvance(text);
        p.drawText(QRect(field.left() - 2 - 5 - w, field.top(), w, field.height()), Qt::AlignVCenter, text);
    };
    label(name, QStringLiteral("台帳"));
    label(year, QStringLiteral("年度"));
    label(rect(layout_.side), QStringLiteral("種別"));
    if (LedgerChosen()) p.drawText(name.adjusted(3, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, SjisFieldToQString(current_.name));
    p.save();
    p.setClipRect(year);
    p.drawText(year.adjusted(3, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QString::asprintf("%4d", nendo_));
    p.restore();

    // Ledger cells.
    p.save();
    p.setClipRect(ledgers.adjusted(0, 0, -ledgerBar_->width(), 0));
    for (int cell = 0; cell < layout_.ledgerColumns * (layout_.ledgerRows + 1); ++cell) DrawLedgerCell(p, cell);
    p.restore();

    // Document grid and cards.
    p.save();
    const QRect cards = slips.adjusted(0, 0, -slipBar_->width(), 0);
    p.setClipRect(cards);
    p.setPen(QColor(192, 192, 192));
    for (int c = 0; c <= layout_.slipColumns; ++c) {
        const int x = layout_.slips.left + c * (layout_.slipCellWidth + 1);
        p.drawLine(x, cards.top(), x, cards.bottom());
    }
    for (int r = 0; r <= layout_.slipRows; ++r) {
        const int y = layout_.slips.top + r * (layout_.slipCellHeight + 1);
        p.drawLine(cards.left(), y, cards.right(), y);
    }
    if (LedgerChosen())
        for (int cell = 0; cell < layout_.slipColumns * layout_.slipRows; ++cell) DrawSlipCard(p, cell);
    p.restore();
}

void CTanpyouKanriPane::DrawLedgerCell(QPainter& p, int cell)
{
    const QRect r = LedgerCellRect(cell);
    p.fillRect(r, Qt::white);
    const int index = cell + ledgerBar_->value() * layout_.ledgerColumns;
    if (index >= ledgerCount_) return;
    const bool selected = index == selLedger_;
    const int top = (r.top() + r.bottom() + 1 - 149) / 2;
    const QRect picture(r.left() + (r.width() - 96) / 2, top, 96, 110);
    DrawFolder(p, picture, selected);
    std::string first, second;
    SplitLedgerName(SjisFieldText(ledgers_[static_cast<std::size_t>(index)].name), &first, &second);
    const QFontMetrics fm(font());
    int y = top + 113;
    for (const std::string& line : {first, second}) {
        if (!line.empty()) {
            const QString text = SjisToQString(line);
            const int w = fm.horizontalAdvance(text);
            const QRect box(r.left() + (r.width() - w) / 2, y, w, fm.height());
            p.fillRect(box, selected ? QColor(QRgb(kNavy)) : QColor(Qt::white));
            p.setPen(selected ? Qt::white : Qt::black);
            p.drawText(box, Qt::AlignCenter, text);
        }
        y += 18;
    }
}

void CTanpyouKanriPane::DrawSlipCard(QPainter& p, int cell)
{
    const QRect r = SlipCellRect(cell);
    p.fillRect(r, Qt::white);
    const int index = cell + slipBar_->value() * layout_.slipColumns;
    if (index >= static_cast<int>(slips_.size())) return;
    const TanpyouKanriEntry& e = slips_[static_cast<std::size_t>(index)];
    if (e.row.key != 0) {
        p.save();
        p.setClipRect(r);
        p.setPen(Qt::black);
        const QFontMetrics fm(font());
        const int line = (r.height() - 4) / 5;
        int y = r.top() + (r.height() - 5 * line) / 2 + (line - fm.height()) / 2 + fm.ascent();
        const int x = r.left() + 2;
        const bool quote = side_ == 0;
        p.drawText(x, y, QStringLiteral("No.") + (quote ? SjisFieldToQString(e.row.mitsumoriNo) : SjisFieldToQString(e.row.seikyuuNo)));
        y += line;
        p.drawText(x, y, SjisFieldToQString(e.row.kenmei));
        y += line;
        p.drawText(x, y, SjisFieldToQString(e.customerName));
        y += line;
        const QString label = quote ? QStringLiteral("見積(印刷)額") : QStringLiteral("請求(印刷)額");
        p.drawText(x, y, label);
        const std::int64_t amount = quote ? e.row.mitsumoriKingaku : e.row.seikyuuKingaku;
        char yen[31];
        if (amount > 0 && FormatYen(amount, yen, sizeof yen)) {
            // The stored 0x5C is the yen sign; the substituted fonts would draw a backslash.
            QString text = QString::fromLatin1(yen + 1);
            text.prepend(QChar(0x00A5));
            p.drawText(r.left() + fm.horizontalAdvance(label) + 5, y, text);
        }
        y += line;
        p.drawText(x, y, QStringLiteral("作成日"));
        p.drawText(r.left() + 53, y, DateText(quote ? e.row.mitsumoriSakusei : e.row.seikyuuSakusei));
        const int px = std::max(r.left() + 143, r.left() + r.width() / 2);
        p.drawText(px, y, QStringLiteral("印刷日"));
        p.drawText(px + 51, y, DateText(quote ? e.row.mitsumoriInsatsu : e.row.seikyuuInsatsu));
        p.restore();
    }
    if (index == selSlip_) {
        p.save();
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(1, 1, -1, -1));
        p.restore();
    }
}

// ---- hit tests and mouse

int CTanpyouKanriPane::HitTestLedger(const QPoint& pt) const
{
    const int x = pt.x() - layout_.ledgers.left, y = pt.y() - layout_.ledgers.top;
    if (x < 0 || y < 0 || layout_.ledgerCellWidth <= 0 || layout_.ledgerCellHeight <= 0) return -1;
    const int col = x / layout_.ledgerCellWidth, row = y / layout_.ledgerCellHeight;
    if (col >= layout_.ledgerColumns || row >= layout_.ledgerRows) return -1;
    const QRect cell = LedgerCellRect(col + row * layout_.ledgerColumns);
    const QRect box(cell.left() + (cell.width() - 96) / 2, cell.top() + (cell.height() - 149) / 2, 96, 149);
    if (!box.contains(pt)) return -1;
    return col + (row + ledgerBar_->value()) * layout_.ledgerColumns;
}

int CTanpyouKanriPane::HitTestSlip(const QPoint& pt) const
{
    const int x = pt.x() - layout_.slips.left, y = pt.y() - layout_.slips.top;
    if (x < 0 || y < 0) return -1;
    const int col = x / (layout_.slipCellWidth + 1), row = y / (layout_.slipCellHeight + 1);
    if (col >= layout_.slipColumns || row >= layout_.slipRows) return -1;
    if (!SlipCellRect(col + row * layout_.slipColumns).contains(pt)) return -1;
    const int index = col + (row + slipBar_->value()) * layout_.slipColumns;
    return index < static_cast<int>(slips_.size()) ? index : -1;
}

bool CTanpyouKanriPane::IsLedgerVisible(int index) const
{
    const int first = ledgerBar_->value() * layout_.ledgerColumns;
    return index >= first && index < first + layout_.ledgerRows * layout_.ledgerColumns;
}

bool CTanpyouKanriPane::IsSlipVisible(int index) const
{
    const int first = slipBar_->value() * layout_.slipColumns;
    return index >= first && index < first + layout_.slipRows * layout_.slipColumns;
}

void CTanpyouKanriPane::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    const QPoint pt = e->position().toPoint();
    const int ledger = HitTestLedger(pt);
    if (ledger >= 0) {
        SelectLedger(ledger);
        return;
    }
    if (!LedgerChosen()) return;
    const int slip = HitTestSlip(pt);
    if (slip < 0) return;
    selSlip_ = slip;
    UpdateButtons();
    update();
}

void CTanpyouKanriPane::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !LedgerChosen()) return;
    const int slip = HitTestSlip(e->position().toPoint());
    if (slip < 0) return;
    selSlip_ = slip;
    if (SlipHasKey(slip)) {
        OpenSlip();
        return;
    }
    TanpyouDaityouRec row;
    if (NewSlip(&row, QPoint()) == 1) {
        PutSlipAt(slip, row);
        UpdateButtons();
        update();
    }
}

void CTanpyouKanriPane::wheelEvent(QWheelEvent* e)
{
    // The list under the mouse scrolls.
    const TanpyouKanriRect& l = layout_.ledgers;
    const QPoint pt = e->position().toPoint();
    const bool overLedgers = pt.x() >= l.left && pt.x() < l.right && pt.y() >= l.top && pt.y() < l.bottom;
    (overLedgers ? ledgerBar_ : slipBar_)
        ->triggerAction(e->angleDelta().y() > 0 ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd);
}

// ---- lists

int CTanpyouKanriPane::SlipCount() const
{
    return static_cast<int>(std::count_if(slips_.begin(), slips_.end(), [](const TanpyouKanriEntry& e) { return e.row.key != 0; }));
}

bool CTanpyouKanriPane::SlipHasKey(int index) const
{
    return index >= 0 && index < static_cast<int>(slips_.size()) && slips_[static_cast<std::size_t>(index)].row.key != 0;
}

void CTanpyouKanriPane::LoadLedgers()
{
    const std::vector<TanpyouFolderRec> loaded = LoadTanpyouLedgers(true);
    ledgers_ = loaded;
    ledgerCount_ = static_cast<int>(loaded.size());
    if (ledgers_.size() < kLedgerSlots) ledgers_.resize(kLedgerSlots);
    SetScrollRanges();
}

void CTanpyouKanriPane::LoadSlips()
{
    WaitCursor wait;
    std::vector<TanpyouKanriEntry> loaded = LoadTanpyouSlips(current_.key, nendo_, side_);
    slips_ = std::move(loaded);
    if (slips_.size() < kSlipSlots) slips_.resize(kSlipSlots);
    {
        const QSignalBlocker block(slipBar_);
        slipBar_->setValue(0);
    }
    SetScrollRanges();
    selSlip_ = -1;
    update();
}

void CTanpyouKanriPane::RunHokanWizard(int id)
{
    struct Run {
        int id;
        const char* caption;
        bool restore;
        int category;
    };
    static const Run kRuns[] = {
        {kCmdHokanYear, "年度別単票データの保管", false, 8}, {kCmdFukugenYear, "年度別単票データの復元", true, 8},
        {kCmdHokanOne, "単票データの保管", false, 10},        {kCmdFukugenOne, "単票データの復元", true, 10},
        {kCmdHokanDaityou, "単票台帳の保管", false, 7},       {kCmdFukugenDaityou, "単票台帳の復元", true, 7},
    };
    const auto run = std::find_if(std::begin(kRuns), std::end(kRuns), [id](const Run& r) { return r.id == id; });
    if (run == std::end(kRuns)) return;
    BackupWizardRequest request{QString::fromUtf8(run->caption), run->restore, run->category};
    if (id == kCmdHokanOne) request.jobKey = slips_[static_cast<std::size_t>(selSlip_)].row.key;
    RunBackupWizard(nullptr, request);
    // Backups change nothing here; a restore brings documents or the whole ledger back.
    if (!run->restore) return;
    if (run->category == 7)
        ResetLists();
    else
        ReloadSlips();
}

void CTanpyouKanriPane::ReloadSlips()
{
    if (!LedgerChosen()) return;
    LoadSlips();
    UpdateButtons();
}

void CTanpyouKanriPane::ResetLists()
{
    LoadLedgers();
    selLedger_ = -1;
    selSlip_ = -1;
    current_ = TanpyouFolderRec{};
    slips_.assign(kSlipSlots, TanpyouKanriEntry{});
    {
        const QSignalBlocker block(sideCombo_);
        side_ = 0;
        sideCombo_->SelectKind(0);
    }
    CancelTransfer();
    SetScrollRanges();
    UpdateButtons();
    update();
}

void CTanpyouKanriPane::SelectLedger(int index)
{
    if (index < 0 || index >= ledgerCount_ || index == selLedger_) return;
    selLedger_ = index;
    current_ = ledgers_[static_cast<std::size_t>(index)];
    LoadSlips();
    UpdateButtons();
    update();
}

void CTanpyouKanriPane::SetNendo(int year)
{
    nendo_ = year;
    {
        const QSignalBlocker block(yearBuddy_);
        spin_->SetPos(year);
    }
    if (LedgerChosen()) {
        LoadSlips();
        UpdateButtons();
    }
    update();
}

void CTanpyouKanriPane::SetSide(int side)
{
    if (side < 0 || side == side_) return;
    side_ = side;
    {
        const QSignalBlocker block(sideCombo_);
        sideCombo_->SelectKind(side);
    }
    if (LedgerChosen()) {
        LoadSlips();
        UpdateButtons();
    }
    update();
}

void CTanpyouKanriPane::PutSlipAt(int index, const TanpyouDaityouRec& row)
{
    if (index < 0) return;
    if (index >= static_cast<int>(slips_.size())) slips_.resize(static_cast<std::size_t>(index) + 1);
    TanpyouKanriEntry& e = slips_[static_cast<std::size_t>(index)];
    e.row = row;
    const std::string name = Utf8ToCp932(CustomerName(row.tokuisakiCode).toStdString()).value_or(std::string());
    CopySjisField(e.customerName, name);
}

void CTanpyouKanriPane::UpdateCurrentSlip(const TanpyouDaityouRec& row)
{
    if (!LedgerChosen() || row.key != currentEntry_.row.key || currentIndex_ < 0) return;
    currentEntry_.row = row;
    if (currentIndex_ < static_cast<int>(slips_.size())) slips_[static_cast<std::size_t>(currentIndex_)] = currentEntry_;
    update();
}

QString CTanpyouKanriPane::CustomerName(std::int32_t code) const
{
    if (code == 0) return {};
    CTokuisakiDb db;
    if (!db.Open(0)) return {};
    char name[61] = {};
    db.GetName(name, code);
    db.Close();
    return SjisFieldToQString(name);
}

CPaneButton* CTanpyouKanriPane::Button(int id) const
{
    for (CPaneButton* b : buttons_)
        if (b->CommandId() == id) return b;
    return nullptr;
}

void CTanpyouKanriPane::UpdateButtons()
{
    const bool ledger = selLedger_ >= 0 && LedgerChosen();
    const bool card = SlipHasKey(selSlip_);
    Button(kBtnNewLedger)->Enable(true);
    Button(kBtnSearch)->Enable(true);
    for (int id : {kBtnChangeLedger, kBtnDeleteLedger, kBtnNewSlip}) Button(id)->Enable(ledger);
    for (int id : {kBtnChangeSlip, kBtnCopySlip, kBtnDeleteSlip, kBtnMemo}) Button(id)->Enable(card);
    Button(kBtnTenki)->Enable(card && side_ == 0);
}

// ---- commands

void CTanpyouKanriPane::OnCommandButton(int id)
{
    const QPoint at = CommandDialogPos(this, kMenuEdit);
    switch (id) {
    case kBtnNewLedger: NewLedger(at); break;
    case kBtnChangeLedger:
        if (selLedger_ >= 0 && IsLedgerVisible(selLedger_)) ChangeLedger(selLedger_, at);
        break;
    case kBtnDeleteLedger:
        if (selLedger_ >= 0 && IsLedgerVisible(selLedger_)) DeleteLedger(selLedger_);
        break;
    case kBtnNewSlip: HandleCommand(kCmdNewSlip); break;
    case kBtnChangeSlip:
        if (SlipHasKey(selSlip_) && IsSlipVisible(selSlip_)) ChangeSlip(selSlip_, at);
        break;
    case kBtnCopySlip: HandleCommand(kCmdCopySlip); break;
    case kBtnDeleteSlip: HandleCommand(kCmdDeleteSlip); break;
    case kBtnMemo: HandleCommand(kCmdMemo); break;
    case kBtnTenki: HandleCommand(kCmdTenki); break;
    case kBtnSearch: OnSearch(); break;
    default: break;
    }
}

bool CTanpyouKanriPane::CommandState(int id, bool& enabled) const
{
    const bool ledgerShown = selLedger_ >= 0 && selLedger_ < ledgerCount_ && IsLedgerVisible(selLedger_);
    const bool cardShown = SlipHasKey(selSlip_) && IsSlipVisible(selSlip_);
    const bool transferable = !transfer_.empty() && LedgerChosen() && current_.key != transferSource_;
    switch (id) {
    case kCmdNewLedger:
    case kCmdHelp:
    case kCmdHelpPane:
    case kCmdHokanYear:
    case kCmdFukugenYear:
    case kCmdFukugenOne:
    case kCmdHokanDaityou:
    case kCmdFukugenDaityou: enabled = true; return true;
    case kCmdHokanOne: enabled = SlipHasKey(selSlip_); return true;
    case kCmdChangeLedger:
    case kCmdDeleteLedger: enabled = ledgerShown; return true;
    case kCmdNewSlip: enabled = LedgerChosen(); return true;
    case kCmdChangeSlip:
    case kCmdCopySlip:
    case kCmdDeleteSlip:
    case kCmdPutIn: enabled = cardShown; return true;
    case kCmdTenki: enabled = cardShown && side_ == 0; return true;
    case kCmdMemo: enabled = SlipHasKey(selSlip_); return true;
    case kCmdTakeOut: enabled = transferable; return true;
    case kCmdCancelTransfer: enabled = !transfer_.empty() && current_.key != transferSource_; return true;
    case kCmdOpen: enabled = LedgerChosen() && cardShown; return true;
    default: return false;
    }
}

bool CTanpyouKanriPane::HandleCommand(int id)
{
    bool enabled = false;
    if (!CommandState(id, enabled)) return false;
    if (!enabled) return true;
    const QPoint editAt = CommandDialogPos(this, kMenuEdit);
    const QPoint newAt = CommandDialogPos(this, kMenuNew);
    switch (id) {
    case kCmdHokanYear:
    case kCmdFukugenYear:
    case kCmdHokanOne:
    case kCmdFukugenOne:
    case kCmdHokanDaityou:
    case kCmdFukugenDaityou: RunHokanWizard(id); break;
    case kCmdNewLedger: NewLedger(newAt); break;
    case kCmdChangeLedger: ChangeLedger(selLedger_, editAt); break;
    case kCmdDeleteLedger: DeleteLedger(selLedger_); break;
    case kCmdNewSlip: {
        TanpyouDaityouRec row;
        if (NewSlip(&row, newAt) == 1) ReloadSlips();
        break;
    }
    case kCmdChangeSlip: ChangeSlip(selSlip_, editAt); break;
    case kCmdCopySlip: CopySlip(selSlip_); break;
    case kCmdDeleteSlip: DeleteSlip(selSlip_); break;
    case kCmdTenki: OnTenki(); break;
    case kCmdMemo: EditMemo(selSlip_); break;
    case kCmdPutIn: PutInTransferArea(selSlip_); break;
    case kCmdTakeOut: TakeFromTransferArea(); break;
    case kCmdCancelTransfer: CancelTransfer(); break;
    case kCmdOpen: OpenSlip(); break;
    case kCmdHelp: OpenHelp(kHelpContext); break;
    case kCmdHelpPane: OpenHelp(kHelpPaneContext); break;
    default: return false;
    }
    return true;
}

// ---- operations

void CTanpyouKanriPane::NewLedger(const QPoint& at)
{
    CTanpyouDaityouDlg dlg(this);
    dlg.x = at.x();
    dlg.y = at.y();
    if (dlg.DoModal() != QDialog::Accepted) return;
    TanpyouFolderRec rec;
    CopySjisField(rec.name, QStringToSjis(FitSjisBytes(dlg.title, kTitleBytes)).value_or(std::string()));
    CTanpyouDaityouDb db;
    if (!db.Open(1)) return;
    const bool stored = db.WriteFolder(&rec) == 1;
    db.Close();
    if (stored) ResetLists();
}

void CTanpyouKanriPane::ChangeLedger(int index, const QPoint& at)
{
    if (index < 0 || index >= ledgerCount_) return;
    TanpyouFolderRec& rec = ledgers_[static_cast<std::size_t>(index)];
    CTanpyouDaityouDlg dlg(this);
    dlg.change = 1;
    dlg.title = SjisFieldToQString(rec.name);
    dlg.x = at.x();
    dlg.y = at.y();
    if (dlg.DoModal() != QDialog::Accepted) return;
    const std::string title = QStringToSjis(FitSjisBytes(dlg.title, kTitleBytes)).value_or(std::string());
    if (title == SjisFieldText(rec.name)) return;
    TanpyouFolderRec changed = rec;
    CopySjisField(changed.name, title);
    CTanpyouDaityouDb db;
    if (!db.Open(1)) return;
    const bool stored = db.WriteFolder(&changed) == 1;
    db.Close();
    // A title the database did not take stays as it was on the screen as well.
    if (!stored) return;
    rec = changed;
    if (current_.key == rec.key) current_ = rec;
    update();
}

void CTanpyouKanriPane::DeleteLedger(int index)
{
    if (ledgerCount_ <= 0 || index < 0 || index >= ledgerCount_) return;
    const TanpyouFolderRec rec = ledgers_[static_cast<std::size_t>(index)];
    CSakujoKakuninDlg confirm(this);
    confirm.AddLine(QStringLiteral("台帳名：") + SjisFieldToQString(rec.name));
    if (RunModal(confirm) != QDialog::Accepted) return;
    {
        CTanpyouDaityouDb db;
        if (!db.Open(1)) return;
        const bool deleted = db.DeleteFolder(&rec.key) == 1;
        db.Close();
        if (!deleted) return;
    }
    DeleteTanpyouLedgerSlips(rec.key);
    ledgers_.erase(ledgers_.begin() + index);
    --ledgerCount_;
    if (ledgers_.size() < kLedgerSlots) ledgers_.resize(kLedgerSlots);
    if (current_.key == rec.key) {
        current_ = TanpyouFolderRec{};
        selSlip_ = -1;
        slips_.assign(kSlipSlots, TanpyouKanriEntry{});
    }
    selLedger_ = -1;
    for (int i = 0; i < ledgerCount_; ++i)
        if (current_.key != 0 && ledgers_[static_cast<std::size_t>(i)].key == current_.key) selLedger_ = i;
    SetScrollRanges();
    UpdateButtons();
    update();
}

int CTanpyouKanriPane::NewSlip(TanpyouDaityouRec* out, const QPoint& at)
{
    if (!LedgerChosen()) return 0;
    TanpyouJouhouRec h;
    InitTanpyouJouhou(&h);
    h.side = side_;
    const std::string number = bangou_.MakeNextNumber(side_);
    CopySjisField(side_ == 0 ? h.mitsumoriNo : h.seikyuuNo, number);
    h.nendo = nendo_;
    CTanpyouJouhouDlg dlg(this);
    dlg.mode = 1;
    dlg.header = &h;
    dlg.tokuisakiButtons = 1;
    dlg.x = at.x();
    dlg.y = at.y();
    if (dlg.DoModal() != QDialog::Accepted) return 0;
    // A name no file set uses yet, so two documents made within one millisecond never share files.
    CopySjisField(h.fileName, MakeUnusedJobFileName());
    (side_ == 0 ? h.mitsumoriSakusei : h.seikyuuSakusei) = TodayPackedDate();
    ZeiSettei zei;
    h.zeiMode = zei.IsZeiAri(side_) ? 1 : 0;
    TanpyouDaityouRec row = SlipRowOfHeader(h, current_.key);
    const int result = RegisterTanpyouSlip(&row, &h);
    bangou_.SetLastNumber(SjisFieldText(side_ == 0 ? h.mitsumoriNo : h.seikyuuNo), side_);
    if (result == 1 && out) *out = row;
    return result;
}

bool CTanpyouKanriPane::ReadHeader(const TanpyouKanriEntry& e, int side, TanpyouJouhouRec* header) const
{
    return CTanpyouFile::ReadJouhou(header, SjisFieldText(e.row.fileName).c_str(), side, 1) == 1;
}

void CTanpyouKanriPane::ChangeSlip(int index, const QPoint& at)
{
    if (!SlipHasKey(index)) return;
    TanpyouKanriEntry e = slips_[static_cast<std::size_t>(index)];
    TanpyouJouhouRec h;
    if (!ReadHeader(e, side_, &h)) return;
    CTanpyouJouhouDlg dlg(this);
    dlg.mode = 2;
    dlg.header = &h;
    dlg.x = at.x();
    dlg.y = at.y();
    if (dlg.DoModal() != QDialog::Accepted) return;
    TanpyouDaityouRec& r = e.row;
    const bool quote = h.side == 0;
    char* rowNumber = quote ? r.mitsumoriNo : r.seikyuuNo;
    const char* headerNumber = quote ? h.mitsumoriNo : h.seikyuuNo;
    if (SjisFieldText(rowNumber, 13) != SjisFieldText(headerNumber, 13)) {
        std::memcpy(rowNumber, headerNumber, 13);
        bangou_.SetLastNumber(SjisFieldText(headerNumber, 13), h.side);
    }
    (quote ? r.mitsumoriSakusei : r.seikyuuSakusei) = quote ? h.mitsumoriSakusei : h.seikyuuSakusei;
    (quote ? r.mitsumoriInsatsu : r.seikyuuInsatsu) = quote ? h.mitsumoriInsatsu : h.seikyuuInsatsu;
    std::memcpy(r.kenmei, h.kenmei, sizeof r.kenmei);
    r.nendo = h.nendo;
    r.tokuisakiCode = h.tokuisakiCode;
    UpdateTanpyouSlip(&r, &h, side_);
    ReloadSlips();
}

void CTanpyouKanriPane::CopySlip(int index)
{
    if (!SlipHasKey(index)) return;
    TanpyouKanriEntry e = slips_[static_cast<std::size_t>(index)];
    TanpyouJouhouRec h;
    if (!ReadHeader(e, side_, &h)) return;
    const std::string question = Cp932ToUtf8(SjisFieldText(h.kenmei)) + "\nを複写しますか？";
    if (ShowMessage(question, "複写の確認", MsgIcon::Warning, MsgButtons::YesNo) != IDYES) return;
    TanpyouDaityouRec& r = e.row;
    h.tanpyouCode = 0;
    r.key = 0;
    const std::string oldName = SjisFieldText(h.fileName);
    r.mitsumoriKingaku = r.seikyuuKingaku = r.jikkouKingaku = 0;
    CopySjisField(h.fileName, MakeUnusedJobFileName());
    h.side = side_;
    h.mitsumoriSakusei = h.mitsumoriInsatsu = h.seikyuuSakusei = h.seikyuuInsatsu = PackedDate{};
    (side_ == 0 ? h.mitsumoriSakusei : h.seikyuuSakusei) = TodayPackedDate();
    CopySjisField(side_ == 0 ? h.mitsumoriNo : h.seikyuuNo, bangou_.MakeNextNumber(side_));
    TakeSlipNamesAndDates(&r, h);
    CTanpyouFile::CopySet(oldName.c_str(), SjisFieldText(h.fileName).c_str(), side_);
    if (RegisterTanpyouSlip(&r, &h) == 1) {
        slips_.insert(slips_.begin() + index, e);
        bangou_.SetLastNumber(SjisFieldText(side_ == 0 ? h.mitsumoriNo : h.seikyuuNo), side_);
        SetScrollRanges();
    }
    update();
}

void CTanpyouKanriPane::DeleteSlip(int index)
{
    if (!SlipHasKey(index)) return;
    const TanpyouKanriEntry e = slips_[static_cast<std::size_t>(index)];
    CSakujoKakuninDlg confirm(this);
    confirm.AddLine(QStringLiteral("件　名：") + SjisFieldToQString(e.row.kenmei));
    confirm.AddLine(QStringLiteral("得意先：") + SjisFieldToQString(e.customerName));
    confirm.AddLine(QStringLiteral("種　別：") + (side_ == 0 ? QStringLiteral("見積") : QStringLiteral("請求")));
    if (RunModal(confirm) != QDialog::Accepted) return;
    // A row the database did not change stays listed.
    if (RemoveTanpyouSlipSide(e.row.key, side_) != 1) return;
    slips_.erase(slips_.begin() + index);
    if (slips_.size() < kSlipSlots) slips_.resize(kSlipSlots);
    if (selSlip_ >= static_cast<int>(slips_.size()) || !SlipHasKey(selSlip_)) selSlip_ = -1;
    SetScrollRanges();
    UpdateButtons();
    update();
}

void CTanpyouKanriPane::OnTenki()
{
    if (side_ != 0 || !SlipHasKey(selSlip_)) return;
    TanpyouKanriEntry e = slips_[static_cast<std::size_t>(selSlip_)];
    TanpyouJouhouRec h;
    if (!ReadHeader(e, 0, &h)) return;
    // One unit: a posting reported done is on the invoice side whole, and one that failed or was
    // killed left the invoice side and the row as they were.
    TanpyouDaityouRec& r = e.row;
    const TanpyouTenkiResult posted = PostTanpyouToInvoice(&r, &h);
    if (posted == TanpyouTenkiResult::CopyFailed) {
        ShowMessage("単票ファイルを請求側へ複写できませんでした。", kProductCaption, MsgIcon::Warning);
        return;
    }
    bangou_.SetLastNumber(SjisFieldText(h.mitsumoriNo), 1);
    if (posted != TanpyouTenkiResult::Posted) {
        ShowMessage("単票台帳または単票情報を書き込めませんでした。", kProductCaption, MsgIcon::Warning);
        return;
    }
    slips_[static_cast<std::size_t>(selSlip_)].row = r;
    ShowMessage(Cp932ToUtf8(SjisFieldText(e.row.kenmei)) + " を\n見積から請求へ転記しました。");
}

void CTanpyouKanriPane::OpenSlip()
{
    if (!SlipHasKey(selSlip_)) return;
    currentEntry_ = slips_[static_cast<std::size_t>(selSlip_)];
    currentIndex_ = selSlip_;
    TanpyouJouhouRec h;
    if (!ReadHeader(currentEntry_, side_, &h)) {
        ShowMessage("単票情報を読み出すことができません", "単票のオープン");
        return;
    }
    if (!notifier_) return;
    TanpyouNotify n;
    n.id = kTanpyouKanriPaneId;
    n.code = kTanpyouNotifyOpen;
    n.row = &currentEntry_.row;
    n.value = side_;
    notifier_(n);
}

void CTanpyouKanriPane::OnSearch()
{
    CTanpyouKensakuDlg dlg(this);
    if (dlg.DoModal() == QDialog::Accepted && dlg.Key() != 0) OpenFoundSlip(dlg.Key(), dlg.Side());
}

void CTanpyouKanriPane::OpenFoundSlip(std::int64_t key, int side)
{
    TanpyouKanriEntry found;
    {
        CTanpyouDaityouDb db;
        if (db.Open(0) != 1 || db.ReadSlip(&found.row, key) != 1 || found.row.key != key) return;
    }
    if (LedgerChosen()) {
        for (int i = 0; i < SlipCount(); ++i) {
            if (slips_[static_cast<std::size_t>(i)].row.key != key) continue;
            currentEntry_ = slips_[static_cast<std::size_t>(i)];
            currentIndex_ = i;
            if (side == side_) {
                selSlip_ = i;
                UpdateButtons();
                update();
            }
            break;
        }
    }
    TanpyouJouhouRec h;
    if (!ReadHeader(found, side, &h) || !notifier_) return;
    foundRow_ = found.row;
    TanpyouNotify n;
    n.id = kTanpyouKanriPaneId;
    n.code = kTanpyouNotifyOpen;
    n.row = &foundRow_;
    n.value = side;
    notifier_(n);
}

void CTanpyouKanriPane::PutInTransferArea(int index)
{
    if (!SlipHasKey(index)) return;
    if (transferSource_ != current_.key) {
        transfer_.clear();
        transferSource_ = current_.key;
    }
    const TanpyouKanriEntry& e = slips_[static_cast<std::size_t>(index)];
    for (const TanpyouKanriEntry& t : transfer_)
        if (t.row.key == e.row.key) return;
    transfer_.push_back(e);
}

void CTanpyouKanriPane::TakeFromTransferArea()
{
    if (transfer_.empty() || !LedgerChosen() || current_.key == transferSource_) return;
    std::vector<std::int64_t> keys;
    for (const TanpyouKanriEntry& t : transfer_) keys.push_back(t.row.key);
    if (!MoveTanpyouSlips(keys, current_.key))
        ShowMessage("単票管理データベースがオープンできないので、移し替えができません。");
    CancelTransfer();
    ReloadSlips();
}

void CTanpyouKanriPane::CancelTransfer()
{
    transfer_.clear();
    transferSource_ = 0;
}

void CTanpyouKanriPane::EditMemo(int index)
{
    if (!SlipHasKey(index)) return;
    const TanpyouKanriEntry& e = slips_[static_cast<std::size_t>(index)];
    std::filesystem::path memo;
    if (!CTanpyouFile::MakeMemoPath(memo, SjisFieldText(e.row.fileName))) return;
    RunMemoEditor(this, memo, SjisFieldText(e.row.kenmei) + "\r\n");
}
