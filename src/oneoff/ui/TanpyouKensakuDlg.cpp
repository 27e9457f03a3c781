#include "oneoff/ui/TanpyouKensakuDlg.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>

#include "common/MessageService.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/ListGrid.h"
#include "common/ui/MitsumoriSeikyuuSentakuDlg.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/WindowFrame.h"
#include "customers/ui/TokuisakiChoice.h"
#include "ledger/SekisanShuukei.h"
#include "oneoff/TanpyouKensaku.h"
#include "oneoff/ui/DaityouSentakuDlg.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "platform/ui/Ime.h"

namespace {

constexpr int kCols = 7;
constexpr int kKeyCol = 6;
constexpr int kKindCol = 7;
constexpr int kGridTop = 63;
constexpr int kGridBottomGap = 29;

QString Text(const std::string& cp932) { return SjisToQString(cp932); }

}  // namespace

CTanpyouKensakuDlg::CTanpyouKensakuDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("265"));
    setWindowTitle(QStringLiteral("工事検索"));
    resize(640, 420);
    const auto label = [this](const char* text, int x, int y) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->move(x, y + 3);
    };
    label("工事年度", 8, 8);
    year_ = new QSpinBox(this);
    year_->setObjectName(QStringLiteral("1431"));
    year_->setRange(0, 9999);
    year_->setGroupSeparatorShown(false);
    year_->setAlignment(Qt::AlignRight);
    year_->setGeometry(72, 8, 70, 22);
    yearEdit_ = year_->findChild<QLineEdit*>();
    yearEdit_->setObjectName(QStringLiteral("1443"));
    label("検索台帳名", 156, 8);
    ledger_ = new QLineEdit(this);
    ledger_->setObjectName(QStringLiteral("1595"));
    ledger_->setGeometry(236, 8, 200, 22);
    auto* pickLedger = new QPushButton(QStringLiteral("参照"), this);
    pickLedger->setObjectName(QStringLiteral("1596"));
    pickLedger->setGeometry(440, 8, 50, 22);
    label("検索名称", 8, 36);
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("1504"));
    name_->setGeometry(72, 36, 364, 22);
    auto* pickCustomer = new QPushButton(QStringLiteral("参照"), this);
    pickCustomer->setObjectName(QStringLiteral("1503"));
    pickCustomer->setGeometry(440, 36, 50, 22);
    auto* run = new QPushButton(QStringLiteral("検索実行"), this);
    run->setObjectName(QStringLiteral("1505"));
    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    close->setObjectName(QStringLiteral("2"));
    count_ = new QLabel(QStringLiteral("検索数："), this);
    count_->setObjectName(QStringLiteral("1506"));
    for (QPushButton* b : {pickLedger, pickCustomer, run, close}) b->setAutoDefault(false);
    sheet_ = new CSpreadSheet(this);
    sheet_->Create(QString(), QRect(), this, 1507);
    sheet_->setObjectName(QStringLiteral("1507"));
    for (QWidget* w : {static_cast<QWidget*>(ledger_), static_cast<QWidget*>(name_), static_cast<QWidget*>(yearEdit_)})
        w->installEventFilter(this);

    connect(run, &QPushButton::clicked, this, &CTanpyouKensakuDlg::OnSearchRun);
    connect(pickLedger, &QPushButton::clicked, this, &CTanpyouKensakuDlg::OnPickLedger);
    connect(pickCustomer, &QPushButton::clicked, this, &CTanpyouKensakuDlg::OnPickCustomer);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(sheet_, &CSpreadSheet::doubleClicked, this, &CTanpyouKensakuDlg::OnDblClickResult);

    SetUpSheet();
    // The fiscal year of today's UTC date.
    const ClockTime now = Clock::NowUtc();
    year_->setValue(now.month <= 3 ? now.year - 1 : now.year);
}

void CTanpyouKensakuDlg::showEvent(QShowEvent* e)
{
    if (!initialised_) {
        initialised_ = true;
        FitToBoundsWindow(this, 60, 97);  // centred on the main window
    }
    QDialog::showEvent(e);
}

void CTanpyouKensakuDlg::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    const int w = width(), h = height();
    findChild<QPushButton*>(QStringLiteral("1505"))->setGeometry(w - 180, 8, 84, 24);
    findChild<QPushButton*>(QStringLiteral("2"))->setGeometry(w - 90, 8, 84, 24);
    count_->setGeometry(8, h - 24, 240, 20);
    sheet_->setGeometry(3, kGridTop, std::max(10, w - 6), std::max(10, h - kGridTop - kGridBottomGap));
}

void CTanpyouKensakuDlg::paintEvent(QPaintEvent* e)
{
    QDialog::paintEvent(e);
    QPainter p(this);
    DrawSunkenEdge(p, this, sheet_->geometry().adjusted(-2, -2, 2, 2));
}

bool CTanpyouKensakuDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Names are typed in Japanese, the year in digits.
    if (event->type() == QEvent::FocusIn) SetImeOpen(static_cast<QWidget*>(watched), watched == yearEdit_ ? 0 : 1);
    return QDialog::eventFilter(watched, event);
}

void CTanpyouKensakuDlg::SetUpSheet()
{
    constexpr int kStatic = CSpreadSheet::TypeStatic;
    static const ListGridColumn columns[kCols] = {
        {"件名・工事名", 49.86, kStatic, 0}, {"年度", 5, kStatic, 2}, {"得意先名", 37, kStatic, 0},
        {"種別", 10.5, kStatic, 2},          {"台帳名", 25, kStatic, 0}, {"", 0, kStatic, 0},
        {"", 0, CSpreadSheet::TypeInteger, 0},
    };
    SetUpListGrid(*sheet_, kTanpyouKensakuRows, columns, kCols);
}

void CTanpyouKensakuDlg::ClearSheet()
{
    CSpreadSheet& g = *sheet_;
    g.SetRedraw(false);
    for (int r = 1; r <= shownRows_; ++r)
        for (int c = 1; c <= kCols; ++c) g.SetCellValue(c, r, QString());
    shownRows_ = 0;
    g.SetTopRow(1);
    g.SetCurrentCol(0);
    g.SetCurrentRow(0);
    g.RunAction(CSpreadSheet::ActionActivateCell);
    g.SetRedraw(true);
}

QString CTanpyouKensakuDlg::GetEditText() const { return ledger_->text(); }

void CTanpyouKensakuDlg::OnSearchRun()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TanpyouKensakuQuery q;
    bool number = false;
    q.year = yearEdit_->text().trimmed().toInt(&number);
    q.yearValid = number && q.year >= 0 && q.year <= 9999;
    const std::optional<std::string> ledger = QStringToSjis(GetEditText());
    const std::optional<std::string> name = QStringToSjis(name_->text());
    if (!ledger || !name) q.yearValid = false;  // a character no stored name can hold matches nothing
    q.ledgerText = ledger.value_or(std::string());
    q.nameText = name.value_or(std::string());
    ClearSheet();
    const TanpyouKensakuResult result = SearchTanpyou(q);

    static const char* const kKinds[] = {"見積", "請求", "見積/請求"};
    CSpreadSheet& g = *sheet_;
    g.SetRedraw(false);
    for (const TanpyouKensakuHit& h : result.hits) {
        const int row = ++shownRows_;
        g.SetCellValue(1, row, Text(h.kenmei));
        g.SetCellValue(2, row, QString::number(h.nendo));
        g.SetCellValue(3, row, h.customerKnown ? Text(h.customerName) : QStringLiteral("（不明、登録なし）"));
        g.SetCellValue(4, row, h.kindShown ? QString::fromUtf8(kKinds[h.kind]) : QString());
        g.SetCellValue(5, row, Text(h.ledgerName));
        g.SetCellValue(kKeyCol, row, QString::fromStdString(ShuukeiKeyText(h.key)));
        g.SetCellValue(kKindCol, row, h.kind);
    }
    g.SetRedraw(true);
    count_->setText(QStringLiteral("検索数: %1件").arg(result.count));
    QApplication::restoreOverrideCursor();
    if (result.hits.empty())
        ShowMessage("検索条件に合致する工事は見つかりませんでした。", "検索結果");
    else
        ShowMessage(std::to_string(result.count) + "件の工事がみつかりました。", "検索結果");
}

void CTanpyouKensakuDlg::OnDblClickResult(int col, int row)
{
    if (col > 1 || row < 1 || row > shownRows_) return;
    if (sheet_->GetCellValue(1, row).isEmpty()) return;
    const std::int64_t key = ParseShuukeiKeyText(sheet_->GetCellValue(kKeyCol, row).toStdString());
    if (key == 0) return;
    int side = sheet_->GetCellValue(kKindCol, row).toInt();
    if (side == 2) side = AskMitsumoriSeikyuu(this);
    key_ = key;
    side_ = side == 1 ? 1 : 0;
    accept();
}

void CTanpyouKensakuDlg::OnPickLedger()
{
    CDaityouSentakuDlg dlg(this);
    const QPoint corner = ledger_->mapToGlobal(QPoint(0, ledger_->height())) + QPoint(-10, 4);
    dlg.x = corner.x();
    dlg.y = corner.y();
    if (dlg.DoModal() == QDialog::Accepted) ledger_->setText(Text(SjisFieldText(dlg.Picked().name)));
}

void CTanpyouKensakuDlg::OnPickCustomer()
{
    const QPoint corner = name_->mapToGlobal(QPoint(0, name_->height()));
    TokuisakiChoice choice;
    if (const std::optional<TokuisakiRec> picked = choice.RunExisting(this, corner + QPoint(-10, 4)))
        name_->setText(Text(SjisFieldText(picked->name)));
}
