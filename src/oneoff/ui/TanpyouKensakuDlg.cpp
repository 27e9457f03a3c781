/*
 * Searches stored one-off documents by ledger name, customer name and fiscal year, and lets the
 * user pick one from a result grid. A search turns the filter fields into a query and writes one
 * grid row per hit, with the document's key and kind in two zero-width columns. A double-click
 * reads those columns back into key_ and side_ and accepts the dialog, so the grid itself is the
 * only store of the hits between search and choice. The two pick buttons merely fill the filter
 * text; the search still has to be run.
 */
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
#include "common/ui/SjisField.h"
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
// Grid columns count from 1, so these two are the sixth and seventh entries of the column table in
// SetUpSheet and must move with it.
constexpr int kKeyCol = 6;
constexpr int kKindCol = 7;

}  // namespace

CTanpyouKensakuDlg::CTanpyouKensakuDlg(QWidget* parent) : CKensakuDlgFrame("265", parent)
{
    QPushButton* pickLedger = nullptr;
    ledger_ = AddFilterField("検索台帳名", "1595", "1596", &pickLedger);
    QPushButton* pickCustomer = AddPickButton("1503", 36);
    sheet_->Create(QString(), QRect(), this, 1507);
    sheet_->setObjectName(QStringLiteral("1507"));
    for (QWidget* w : {static_cast<QWidget*>(ledger_), static_cast<QWidget*>(name_), static_cast<QWidget*>(yearEdit_)})
        w->installEventFilter(this);

    connect(search_, &QPushButton::clicked, this, &CTanpyouKensakuDlg::OnSearchRun);
    connect(pickLedger, &QPushButton::clicked, this, &CTanpyouKensakuDlg::OnPickLedger);
    connect(pickCustomer, &QPushButton::clicked, this, &CTanpyouKensakuDlg::OnPickCustomer);
    connect(sheet_, &CSpreadSheet::doubleClicked, this, &CTanpyouKensakuDlg::OnDblClickResult);

    SetUpSheet();
    year_->setValue(ThisFiscalYear());
}

void CTanpyouKensakuDlg::showEvent(QShowEvent* e)
{
    // Placed on the first show only, so a dialog shown again stays where the user moved it.
    if (!initialised_) {
        initialised_ = true;
        FitToBoundsWindow(this, 60, 97);  // centred on the main window
    }
    QDialog::showEvent(e);
}

bool CTanpyouKensakuDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Names are typed in Japanese, the year in digits.
    if (event->type() == QEvent::FocusIn) SetImeOpen(static_cast<QWidget*>(watched), watched == yearEdit_ ? 0 : 1);
    return CKensakuDlgFrame::eventFilter(watched, event);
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

QString CTanpyouKensakuDlg::GetEditText() const { return ledger_->text(); }

void CTanpyouKensakuDlg::OnSearchRun()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TanpyouKensakuQuery q;
    // Must come before the conversion check below, which may only turn the flag off; assigned
    // later, it would overwrite that result.
    q.yearValid = TypedYear(q.year);
    const std::optional<std::string> ledger = QStringToSjis(GetEditText());
    const std::optional<std::string> name = QStringToSjis(name_->text());
    if (!ledger || !name) q.yearValid = false;  // a character no stored name can hold matches nothing
    q.ledgerText = ledger.value_or(std::string());
    q.nameText = name.value_or(std::string());
    ClearRows(kCols);
    const TanpyouKensakuResult result = SearchTanpyou(q);

    // Indexed by the hit's kind, 0 to 2. The order is tied to OnDblClickResult, where 2 means both
    // sides exist and 1 is the invoice side.
    static const char* const kKinds[] = {"見積", "請求", "見積/請求"};
    CSpreadSheet& g = *sheet_;
    g.SetRedraw(false);
    for (const TanpyouKensakuHit& h : result.hits) {
        // Raised before use, so the first hit lands in row 1 and shownRows_ ends as the last
        // filled row, the bound a double-click is checked against.
        const int row = ++shownRows_;
        g.SetCellValue(1, row, SjisToQString(h.kenmei));
        g.SetCellValue(2, row, QString::number(h.nendo));
        g.SetCellValue(3, row, h.customerKnown ? SjisToQString(h.customerName) : QStringLiteral("（不明、登録なし）"));
        g.SetCellValue(4, row, h.kindShown ? QString::fromUtf8(kKinds[h.kind]) : QString());
        g.SetCellValue(5, row, SjisToQString(h.ledgerName));
        g.SetCellValue(kKeyCol, row, QString::fromStdString(ShuukeiKeyText(h.key)));
        // Stored even when the kind's label is left blank, because the double-click takes the side
        // from here.
        g.SetCellValue(kKindCol, row, h.kind);
    }
    g.SetRedraw(true);
    QApplication::restoreOverrideCursor();
    ReportFound(result.count, !result.hits.empty());
}

void CTanpyouKensakuDlg::OnDblClickResult(int col, int row)
{
    // Only the name column opens a document; rows past the last hit are ignored.
    if (col > 1 || row < 1 || row > shownRows_) return;
    if (sheet_->GetCellValue(1, row).isEmpty()) return;
    const std::int64_t key = ParseShuukeiKeyText(sheet_->GetCellValue(kKeyCol, row).toStdString());
    if (key == 0) return;
    int side = sheet_->GetCellValue(kKindCol, row).toInt();
    if (side == 2) side = AskMitsumoriSeikyuu(this);
    key_ = key;
    // A hit of kind 2 whose question returns 1 gives side 1; any other value gives 0.
    side_ = side == 1 ? 1 : 0;
    accept();
}

void CTanpyouKensakuDlg::OnPickLedger()
{
    CDaityouSentakuDlg dlg(this);
    const QPoint corner = ledger_->mapToGlobal(QPoint(0, ledger_->height())) + QPoint(-10, 4);
    dlg.x = corner.x();
    dlg.y = corner.y();
    if (dlg.DoModal() == QDialog::Accepted) ledger_->setText(SjisToQString(SjisFieldText(dlg.Picked().name)));
}

void CTanpyouKensakuDlg::OnPickCustomer()
{
    const QPoint corner = name_->mapToGlobal(QPoint(0, name_->height()));
    TokuisakiChoice choice;
    // Only the name is taken over, so the search matches by text and not by the chosen record.
    // Without a choice the field keeps its text.
    if (const std::optional<TokuisakiRec> picked = choice.RunExisting(this, corner + QPoint(-10, 4)))
        name_->setText(SjisFieldToQString(picked->name));
}
