/*
 * Searches the ledger by year, customer and job name, and lists the hits in a grid laid out at the
 * first showEvent. OnSearch writes each hit's key into a zero-width column beside the visible
 * text. A double-click reads that key back, fetches the job's current record and fills jobKey,
 * keishiki and side before accepting. The caller must test jobKey, since Enter also accepts but
 * leaves it as it was.
 */
#include "ledger/ui/KoujiKensakuDlg.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>

#include "common/CurrencyText.h"
#include "common/LayoutGlobals.h"
#include "common/MessageService.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/ListGrid.h"
#include "common/ui/MitsumoriSeikyuuSentakuDlg.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/WindowFrame.h"
#include "customers/ui/TokuisakiSentakuDlg.h"
#include "ids/LedgerIds.h"
#include "ledger/KoujiKensaku.h"
#include "ledger/SekisanDaityouDb.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "platform/ui/Help.h"

namespace {

// Sheet columns are numbered from 1, so the last two of the eight hold the key and the kind; both
// have zero width.
constexpr int kCols = 8;
constexpr int kKeyCol = 7;
constexpr int kKindCol = 8;

}  // namespace

CKoujiKensakuDlg::CKoujiKensakuDlg(QWidget* parent) : CKensakuDlgFrame("219", parent)
{
    // AddFilterField hands the field's browse button back through this pointer, so it can be
    // connected below.
    QPushButton* sansho = nullptr;
    customer_ = AddFilterField("検索得意先", "1445", "1503", &sansho);
    help_ = AddButton(QStringLiteral("ヘルプ"), "1550");

    connect(search_, &QPushButton::clicked, this, &CKoujiKensakuDlg::OnSearch);
    connect(sansho, &QPushButton::clicked, this, &CKoujiKensakuDlg::OnSansho);
    connect(help_, &QPushButton::clicked, this, [] { OpenHelp(LedgerIds::kHelpKoujiKensaku); });
    connect(sheet_, &CSpreadSheet::doubleClicked, this, &CKoujiKensakuDlg::OnDblClick);
}

int CKoujiKensakuDlg::GetDocumentKind(const SekisanDaityouRec& row) { return ::GetDocumentKind(row); }

void CKoujiKensakuDlg::showEvent(QShowEvent* e)
{
    if (!initialised_) {
        initialised_ = true;
        FitToBoundsWindow(this, 95, 95);
        CreateSheet();
        year_->setValue(ThisFiscalYear());
    }
    QDialog::showEvent(e);
}

void CKoujiKensakuDlg::resizeEvent(QResizeEvent* e)
{
    CKensakuDlgFrame::resizeEvent(e);
    help_->setGeometry(width() - 90, height() - 26, 84, 22);  // under the grid, at the right
}

void CKoujiKensakuDlg::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        accept();  // OK with no job chosen: the caller does nothing
        return;
    }
    QDialog::keyPressEvent(e);
}

void CKoujiKensakuDlg::CreateSheet()
{
    // On a primary screen up to 1024 pixels wide, the customer, cabinet and drawer columns each
    // give up 8 units, bringing the total from 176.36 down to 152.36.
    const bool narrow = QGuiApplication::primaryScreen() && QGuiApplication::primaryScreen()->geometry().width() <= 1024;
    struct Column {
        const char* caption;
        double width;
        double narrowWidth;
        int align;
    } columns[kCols] = {
        {"件名・工事名", 49.86, 49.86, 0}, {"年度", 5, 5, 2},        {"得意先名", 61, 53, 0},
        {"種別", 10.5, 10.5, 2},           {"キャビネット", 25, 17, 0}, {"引き出し", 25, 17, 0},
        {"", 0, 0, 0},                     {"", 0, 0, 0},
    };
    ListGridColumn list[kCols];
    for (int c = 0; c < kCols; ++c) {
        const Column& col = columns[c];
        // The array counts from 0 and the sheet from 1: c = 7 is column 8, the only integer
        // column.
        list[c] = {col.caption, narrow ? col.narrowWidth : col.width,
                   c + 1 == kKindCol ? CSpreadSheet::TypeInteger : CSpreadSheet::TypeStatic, col.align};
    }
    SetUpListGrid(*sheet_, kKoujiKensakuRows, list, kCols);
}

void CKoujiKensakuDlg::SetKeyCell(int row, std::int64_t key)
{
    // The 64-bit key is kept as currency text, and GetKeyCell must parse the same form.
    sheet_->SetCellValue(kKeyCol, row, QString::fromStdString(CurrencyText(key)));
}

std::int64_t CKoujiKensakuDlg::GetKeyCell(int row) const
{
    const std::string text = sheet_->GetCellValue(kKeyCol, row).toStdString();
    // An empty or unparsable cell gives 0, which OnDblClick takes as no job.
    if (text.empty()) return 0;
    return ParseCurrencyText(text).value_or(0);
}

void CKoujiKensakuDlg::OnSearch()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    KoujiKensakuQuery q;
    // TypedYear fills q.year and returns whether the typed year is usable.
    q.yearValid = TypedYear(q.year);
    const std::optional<std::string> customer = QStringToSjis(customer_->text());
    const std::optional<std::string> name = QStringToSjis(name_->text());
    if (!customer || !name) q.yearValid = false;  // a character no stored name can hold matches nothing
    q.customerText = customer.value_or(std::string());
    q.nameText = name.value_or(std::string());
    ClearRows(kCols);
    const KoujiKensakuResult result = SearchJobs(q);

    // Indexed by the hit's kind, so the order is fixed: 0 estimate, 1 invoice, 2 combined invoice,
    // 3 both estimate and invoice.
    static const char* const kKinds[] = {"見積", "請求", "総合請求", "見積/請求"};
    CSpreadSheet& g = *sheet_;
    g.SetRedraw(false);
    for (const KoujiKensakuHit& h : result.hits) {
        const int row = ++shownRows_;
        g.SetCellValue(1, row, SjisToQString(h.name));
        g.SetCellValue(2, row, QString::number(h.nendo));
        g.SetCellValue(3, row, h.customerKnown ? SjisToQString(h.customerName) : QStringLiteral("（不明、登録なし）"));
        g.SetCellValue(4, row, QString::fromUtf8(kKinds[h.kind]));
        g.SetCellValue(5, row, h.cabinetKnown ? SjisToQString(h.cabinetName) : QStringLiteral("（不明）"));
        g.SetCellValue(6, row, h.drawerKnown ? SjisToQString(h.drawerName) : QStringLiteral("（不明）"));
        SetKeyCell(row, h.key);
        g.SetCellValue(kKindCol, row, h.kind);
    }
    g.SetRedraw(true);
    QApplication::restoreOverrideCursor();
    ReportFound(result.count, !result.hits.empty());
}

void CKoujiKensakuDlg::OnSansho()
{
    CTokuisakiSentakuDlg dlg(this);
    const QPoint corner = customer_->mapToGlobal(QPoint(0, customer_->height()));
    dlg.requestedLeft = corner.x() - 10;
    dlg.requestedTop = corner.y() + 4;
    // Cancelling, or choosing an entry with code 0, leaves the typed customer text alone.
    if (dlg.DoModal() == QDialog::Accepted && dlg.ChosenCode() != 0)
        customer_->setText(SjisToQString(SjisFieldText(dlg.Result().name)));
}

bool CKoujiKensakuDlg::ReadJob(std::int64_t key, SekisanDaityouRec& row)
{
    CSekisanDaityouDb db;
    if (!db.Open(0)) return false;
    const bool ok = db.ReadDaityou(row, key) != 0;
    db.Close();
    return ok;
}

int CKoujiKensakuDlg::AskSide() { return AskMitsumoriSeikyuu(this); }

void CKoujiKensakuDlg::OnDblClick(int col, int row)
{
    // Only the job name column responds. Row 0 and rows past the grid's limit are ignored before
    // any cell is read.
    if (col > 1 || row < 1 || row > kKoujiKensakuRows) return;
    if (sheet_->GetCellValue(1, row).isEmpty()) return;
    const std::int64_t key = GetKeyCell(row);
    if (key == 0) return;
    SekisanDaityouRec job;
    // If the record can't be read, the dialog stays open and the result fields keep their values.
    if (!ReadJob(key, job)) return;
    jobKey = key;
    keishiki = job.keishiki;
    // The kind is worked out from the record just read, not from the kind column. Kind 3 has both
    // sides, so the user is asked which one to open.
    side = GetDocumentKind(job);
    if (side == 3) side = AskSide();
    accept();
}
