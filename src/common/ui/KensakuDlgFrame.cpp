/*
 * Creates the controls a job-search dialog shares and handles their layout, year input, grid
 * clearing and result report. The constructor fixes only the fields on the left; resizeEvent
 * places the buttons, count and grid, and paintEvent draws the edge around wherever that put the
 * grid. ClearRows depends on shownRows_, which the code here only resets to zero, so whoever fills
 * the grid must set it to the number of rows written.
 */
#include "common/ui/KensakuDlgFrame.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>
#include <string>

#include "common/MessageService.h"
#include "common/NumberText.h"
#include "common/ui/NumberSpinBox.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/WindowFrame.h"
#include "platform/Clock.h"

namespace {

constexpr int kGridTop = 63;
constexpr int kGridBottomGap = 29;

}  // namespace

CKensakuDlgFrame::CKensakuDlgFrame(const char* id, QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::fromLatin1(id));
    setWindowTitle(QStringLiteral("工事検索"));
    // The dialog is still hidden, so Qt holds the resize event back until it is shown. By then the
    // buttons, count and grid that resizeEvent moves exist.
    resize(640, 420);
    AddLabel("工事年度", 8, 8);
    year_ = new CNumberSpinBox(this);
    year_->setObjectName(QStringLiteral("1431"));
    year_->setRange(0, 9999);
    year_->setGroupSeparatorShown(false);
    year_->setAlignment(Qt::AlignRight);
    year_->setGeometry(72, 8, 70, 22);
    // The spin box keeps its line edit as a child and its accessor is protected, so the edit is
    // found by type. TypedYear reads the raw text from it.
    yearEdit_ = year_->findChild<QLineEdit*>();
    yearEdit_->setObjectName(QStringLiteral("1443"));
    AddLabel("検索名称", 8, 36);
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("1504"));
    name_->setGeometry(72, 36, 364, 22);
    search_ = AddButton(QStringLiteral("検索実行"), "1505");
    close_ = AddButton(QStringLiteral("閉じる"), "2");
    count_ = new QLabel(QStringLiteral("検索数："), this);
    count_->setObjectName(QStringLiteral("1506"));
    sheet_ = new CSpreadSheet(this);
    sheet_->setObjectName(QStringLiteral("1507"));
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
}

void CKensakuDlgFrame::AddLabel(const char* text, int x, int y)
{
    auto* l = new QLabel(QString::fromUtf8(text), this);
    l->move(x, y + 3);
}

QLineEdit* CKensakuDlgFrame::AddFilterField(const char* label, const char* editId, const char* pickId,
                                            QPushButton** pick)
{
    // The position is fixed, so a second filter field would lie on top of the first.
    AddLabel(label, 156, 8);
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(editId));
    edit->setGeometry(236, 8, 200, 22);
    *pick = AddPickButton(pickId, 8);
    return edit;
}

QPushButton* CKensakuDlgFrame::AddPickButton(const char* id, int y)
{
    return AddButton(QStringLiteral("参照"), id, QRect(440, y, 50, 22));
}

QPushButton* CKensakuDlgFrame::AddButton(const QString& caption, const char* id, const QRect& r)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(id));
    b->setAutoDefault(false);
    // The default QRect() is invalid, which leaves the button unplaced until its owner lays it
    // out.
    if (r.isValid()) b->setGeometry(r);
    return b;
}

int CKensakuDlgFrame::ThisFiscalYear()
{
    const ClockTime now = Clock::NowUtc();
    // January to March belong to the fiscal year begun the April before: March 2025 gives 2024,
    // April 2025 gives 2025.
    return now.month <= 3 ? now.year - 1 : now.year;
}

bool CKensakuDlgFrame::TypedYear(int& year) const
{
    const std::optional<std::int64_t> typed = ReadTypedInteger(yearEdit_->text().toStdString());
    // On failure `year` keeps the caller's value.
    if (!typed || *typed < 0 || *typed > 9999) return false;
    year = static_cast<int>(*typed);
    return true;
}

void CKensakuDlgFrame::ClearRows(int cols)
{
    CSpreadSheet& g = *sheet_;
    g.SetRedraw(false);
    // Row 0 holds the captions and column 0 the row numbers, so both loops start at 1. Three hits
    // in five columns clear 15 cells.
    for (int r = 1; r <= shownRows_; ++r)
        for (int c = 1; c <= cols; ++c) g.SetCellValue(c, r, QString());
    shownRows_ = 0;
    g.SetTopRow(1);
    g.SetCurrentCol(0);
    g.SetCurrentRow(0);
    g.RunAction(CSpreadSheet::ActionActivateCell);
    g.SetRedraw(true);
}

void CKensakuDlgFrame::ReportFound(int count, bool any)
{
    count_->setText(QStringLiteral("検索数: %1件").arg(count));
    if (!any)
        ShowMessage("検索条件に合致する工事は見つかりませんでした。", "検索結果");
    else
        ShowMessage(std::to_string(count) + "件の工事がみつかりました。", "検索結果");
}

void CKensakuDlgFrame::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // The search and close buttons stay at the top right, the count at the bottom.
    const int w = width(), h = height();
    search_->setGeometry(w - 180, 8, 84, 24);
    close_->setGeometry(w - 90, 8, 84, 24);
    count_->setGeometry(8, h - 24, 240, 20);
    // At 640 x 420 the grid is 634 wide and 420 - 63 - 29 = 328 high, ending 5 pixels above the
    // count. The lower bound of 10 keeps the size positive in a tiny window.
    sheet_->setGeometry(3, kGridTop, std::max(10, w - 6), std::max(10, h - kGridTop - kGridBottomGap));
}

void CKensakuDlgFrame::paintEvent(QPaintEvent* e)
{
    QDialog::paintEvent(e);
    QPainter p(this);
    DrawSunkenEdge(p, this, sheet_->geometry().adjusted(-2, -2, 2, 2));
}
