/*
 * Asks for the pages and copies of one print request and shows the format it will print. The edits
 * are filled from the request at the start, but the answers stay in the dialog's own fields, which
 * change only when OK has passed every check. RunInsatsuHaniDlg is the wrapper that ties this
 * together: it hands over the request, runs the dialog and copies the four answers back after an
 * OK. The request is held by pointer and also read while painting, so it has to outlive the
 * dialog.
 */
#include "printing/ui/InsatsuHaniDlg.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <algorithm>
#include <limits>

#include "common/MessageService.h"
#include "common/NumberText.h"
#include "common/ui/DialogUnits.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "common/ui/WindowFrame.h"
#include "ids/PrintingIds.h"
#include "printing/InsatsuHani.h"
#include "printing/ui/InsatsuPrinter.h"
#include "printing/ui/ShoshikiThumbnail.h"
#include "printing/ui/UpDownCtrl.h"

using namespace PrintingIds;

namespace {

// The template's 11-point face.
constexpr DialogUnits kUnits{8, 16};
// Uses this dialog's own units rather than the shared kDialogUnits, to match the font set in the
// constructor.
QRect Du(int x, int y, int w, int h) { return QRect(kUnits.X(x), kUnits.Y(y), kUnits.X(w), kUnits.Y(h)); }

QLineEdit* NumberEdit(QWidget* parent, int id, const QRect& r)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::number(id));
    e->setAlignment(Qt::AlignRight);
    // Whole numbers only, read when the dialog ends: a "." or a full-width digit is read there
    // (and a "." refused with its word), not dropped as it is typed. The input method stays out.
    e->setInputMethodHints(Qt::ImhDigitsOnly);
    e->setGeometry(r);
    return e;
}

// An integer as every integer field takes it: optional blanks around an optional sign and digits
// that fit an int.
bool ParseInt(const QString& text, int* value)
{
    const std::optional<std::int64_t> v = ReadTypedInteger(text.toStdString());
    // On failure *value is left untouched. The range is tested in 64 bits, so 2147483648 is
    // refused instead of wrapping to a negative number.
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) return false;
    *value = static_cast<int>(*v);
    return true;
}

}  // namespace

CInsatsuHaniDlg::CInsatsuHaniDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(kDlgInsatsuHani));
    setWindowTitle(QStringLiteral("印刷"));
    // Has to come before BoxRect() is used below, because the box is measured with the dialog's
    // font.
    setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 11));
    setFixedSize(kUnits.X(217), kUnits.Y(101));

    const int left = BoxRect().right() + 1 + kUnits.X(8);
    // Shifts a control right of the picture box, so the column moves along when a wider font
    // widens the box.
    auto at = [left](int x, int y, int w, int h) { return Du(x, y, w, h).translated(left, 0); };
    all_ = new QRadioButton(QStringLiteral("全部を印刷"), this);
    all_->setObjectName(QString::number(kRadAllPages));
    all_->setGeometry(at(0, 8, 80, 11));
    range_ = new QRadioButton(QStringLiteral("ページ指定"), this);
    range_->setObjectName(QString::number(kRadPageRange));
    range_->setGeometry(at(0, 24, 80, 11));
    auto* group = new QButtonGroup(this);
    group->addButton(all_);
    group->addButton(range_);

    first_ = NumberEdit(this, kEdtFirstPage, at(10, 38, 28, 12));
    (new QLabel(QStringLiteral("から"), this))->setGeometry(at(40, 40, 16, 9));
    last_ = NumberEdit(this, kEdtLastPage, at(58, 38, 28, 12));
    (new QLabel(QStringLiteral("まで"), this))->setGeometry(at(88, 40, 16, 9));

    (new QLabel(QStringLiteral("部数"), this))->setGeometry(at(0, 64, 20, 9));
    copiesEdit_ = NumberEdit(this, kEdtCopies, at(22, 62, 28, 12));
    spin_ = new CUpDownCtrl(copiesEdit_, this);
    spin_->setObjectName(QString::number(kSpinCopies));
    spin_->setGeometry(at(50, 62, 7, 12));

    // These use plain Du, without the shift: the buttons keep their place whatever the width of
    // the box.
    AddOkCancelButtons(this, Du(164, 6, 48, 14), Du(164, 24, 48, 14));

    // Where the print goes, below the rest: the printer (and its queue's state) or a PDF file.
    printer_ = new QLabel(this);
    printer_->setObjectName(QStringLiteral("PrinterName"));
    printer_->setGeometry(Du(6, 88, 206, 10));

    // clicked is not emitted by setChecked, so OnInitDialog has to set up the page edits itself.
    connect(all_, &QRadioButton::clicked, this, &CInsatsuHaniDlg::OnAllPages);
    connect(range_, &QRadioButton::clicked, this, &CInsatsuHaniDlg::OnPageRange);
}

QRect CInsatsuHaniDlg::BoxRect() const
{
    const QFontMetrics fm(font());
    // Room for six full-width characters plus 8, but at least 72 pixels, from x = 6. A character
    // 10 wide gives max(72, 68) = 72, one 15 wide gives 98.
    const int right = std::max(72, 6 * fm.horizontalAdvance(QChar(0x3042)) + 8) + 6;
    // QRect's corner constructor includes the bottom-right point, hence the - 1 in both
    // coordinates.
    return QRect(QPoint(6, 6), QPoint(right - 1, 2 * fm.height() + 83 - 1));
}

// Resets the controls for a run. Copies start at 1 whatever the request holds, and without a
// request the dialog opens on all pages.
void CInsatsuHaniDlg::OnInitDialog()
{
    printer_->setText(QStringLiteral("出力先: ") + PrintDestinationText());
    copies_ = 1;
    copiesEdit_->setText(QString::number(copies_));
    if (request_ && request_->pageRange != 0) {
        range_->setChecked(true);
        first_->setEnabled(true);
        last_->setEnabled(true);
        first_->setText(QString::number(request_->firstPage));
        // The request's first page is offered again but its last page is not, so the user states
        // the end anew.
        last_->clear();
    } else {
        all_->setChecked(true);
        first_->setEnabled(false);
        last_->setEnabled(false);
        first_->clear();
        last_->clear();
    }
    spin_->SetRange(1, 999);
    spin_->SetPos(copies_);
}

int CInsatsuHaniDlg::DoModal()
{
    OnInitDialog();
    return RunModal(*this);
}

void CInsatsuHaniDlg::OnAllPages()
{
    // The edits are emptied as well as disabled, so no page number stays visible that will not be
    // used.
    first_->setEnabled(false);
    last_->setEnabled(false);
    first_->clear();
    last_->clear();
}

void CInsatsuHaniDlg::OnPageRange()
{
    first_->setEnabled(true);
    last_->setEnabled(true);
    // A click on the radio while it is already checked comes here too and puts the pages back to 1
    // and blank.
    first_->setText(QStringLiteral("1"));
    last_->clear();
}

// Checks in order the page texts, the range they make and the copies; the first failure shows its
// message, puts the focus on the edit concerned and leaves without closing.
void CInsatsuHaniDlg::accept()
{
    // A page typed that is no whole number ("1.5", letters) gets its word, as copies do, and is
    // not read as another page; an empty one keeps its meaning (no first page, or to the first).
    if (range_->isChecked()) {
        // With 全部を印刷 chosen this loop is skipped, so the page texts are not checked here.
        for (QLineEdit* page : {first_, last_}) {
            int value = 0;
            // The parsed value is dropped; this is just a test, and MakeInsatsuHani below works
            // from the texts itself.
            if (page->text().trimmed().isEmpty() || ParseInt(page->text(), &value)) continue;
            ShowMessage("整数を入力してください。", kProductCaption, MsgIcon::Warning);
            page->setFocus();
            page->selectAll();
            return;
        }
    }
    InsatsuHaniChoice choice;
    if (!MakeInsatsuHani(range_->isChecked(), first_->text().trimmed().toStdString(),
                         last_->text().trimmed().toStdString(), &choice)) {
        // A range from page 0 would print nothing at all.
        ShowMessage("印刷を開始するページを入力してください。", kProductCaption, MsgIcon::Warning);
        first_->setFocus();
        first_->selectAll();
        return;
    }
    int copies = 0;
    if (!ParseInt(copiesEdit_->text(), &copies)) {
        ShowMessage("整数を入力してください。", kProductCaption, MsgIcon::Warning);
        copiesEdit_->setFocus();
        copiesEdit_->selectAll();
        return;
    }
    // Reached once everything has passed, so a refused OK followed by a cancel leaves the earlier
    // values in place.
    pageRange_ = choice.pageRange;
    firstPage_ = choice.firstPage;
    lastPage_ = choice.lastPage;
    copies_ = copies;
    QDialog::accept();
}

void CInsatsuHaniDlg::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter p(this);
    const QRect box = BoxRect();
    p.fillRect(box, Qt::white);
    DrawSunkenEdge(p, this, box);
    // Without a request the white box with its edge is all there is to draw.
    if (!request_) return;
    const QPixmap pic = ShoshikiThumbnail(request_->thumbnail);
    if (!pic.isNull()) p.drawPixmap(box.left() + (box.width() - pic.width()) / 2, box.top() + 4, pic);
    const QFontMetrics fm(font());
    p.setPen(Qt::black);
    // The name starts 72 pixels below the top of the box, under the picture, and the paper text
    // follows one font height lower. BoxRect's 2 * fm.height() leaves room for both lines.
    const QRect line1(box.left(), box.top() + 72, box.width(), fm.height());
    p.drawText(line1, Qt::AlignHCenter | Qt::AlignTop, SjisFieldToQString(request_->name));
    p.drawText(line1.translated(0, fm.height()), Qt::AlignHCenter | Qt::AlignTop,
               SjisFieldToQString(request_->paperText));
}

bool RunInsatsuHaniDlg(InsatsuShijiRec* request, QWidget* parent)
{
    if (!request) return false;
    CInsatsuHaniDlg dlg(parent);
    dlg.SetRequest(request);
    // After a cancel the request is exactly as it was, so the caller can offer the dialog again
    // with it.
    if (dlg.DoModal() != QDialog::Accepted) return false;
    request->pageRange = dlg.PageRange();
    request->firstPage = dlg.FirstPage();
    request->lastPage = dlg.LastPage();
    request->copies = dlg.Copies();
    return true;
}
