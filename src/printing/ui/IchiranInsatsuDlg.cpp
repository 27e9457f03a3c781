/*
 * Collects the range, paper and copies for a list print and passes them to the owner as one
 * request. The owner first enables the radios it offers and presets the choices; starting the
 * dialog then applies these masks and presets to the controls. The print button reads the controls
 * back, emits the request and closes the dialog, while refused copies keep it open and emit
 * nothing. Radio ids, choice values and mask bits all use the same index, which also decides the
 * picture painted at the top.
 */
#include "printing/ui/IchiranInsatsuDlg.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include "common/MessageService.h"
#include "common/NumberText.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/DialogUnits.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/WindowFrame.h"
#include "ids/PrintingIds.h"
#include "printing/ui/InsatsuPrinter.h"
#include "printing/ui/ShoshikiThumbnail.h"
#include "printing/ui/UpDownCtrl.h"

using namespace PrintingIds;

namespace {

// Turns dialog units into pixels; the picture box, in contrast, is laid out in pixels directly.
QRect Du(int x, int y, int w, int h)
{
    return QRect(kDialogUnits.X(x), kDialogUnits.Y(y), kDialogUnits.X(w), kDialogUnits.Y(h));
}

constexpr int kPictureTop = 10;

}  // namespace

CIchiranInsatsuDlg::CIchiranInsatsuDlg(QWidget* owner) : QDialog(owner), owner_(owner)
{
    setObjectName(QString::number(kDlgIchiranInsatsu));
    setWindowTitle(QStringLiteral("一覧印刷"));
    setFixedSize(kDialogUnits.X(204), kDialogUnits.Y(128));

    // QRect::bottom() is the last row inside the box, hence the + 1: the box covers rows 5 to 78,
    // so the controls count from row 79.
    const int top = PictureBox().bottom() + 1;  // the controls start below the picture
    auto at = [top](int x, int y, int w, int h) { return Du(x, y, w, h).translated(0, top); };
    auto radio = [this](int id, const QString& text, const QRect& r) {
        auto* b = new QRadioButton(text, this);
        b->setObjectName(QString::number(id));
        b->setGeometry(r);
        // Stays off until OnInitDialog applies the masks.
        b->setEnabled(false);
        return b;
    };
    (new QLabel(QStringLiteral("印刷範囲 ："), this))->setGeometry(at(8, 6, 40, 9));
    rangeRadios_[0] = radio(kRadListAll, QStringLiteral("全項目を印刷"), at(50, 5, 76, 11));
    rangeRadios_[1] = radio(kRadListSelection, QStringLiteral("選択部分を印刷"), at(50, 17, 76, 11));
    (new QLabel(QStringLiteral("用紙 ："), this))->setGeometry(at(8, 34, 40, 9));
    // The array order carries meaning: PictureId takes indexes 0 and 1 as landscape and 2 and 3 as
    // portrait, and the index is the paper choice sent in the request.
    paperRadios_[0] = radio(kRadListB4Yoko, QStringLiteral("B４横"), at(50, 33, 44, 11));
    paperRadios_[1] = radio(kRadListA4Yoko, QStringLiteral("Ａ４横"), at(96, 33, 44, 11));
    paperRadios_[2] = radio(kRadListB4Tate, QStringLiteral("Ｂ４縦"), at(50, 45, 44, 11));
    paperRadios_[3] = radio(kRadListA4Tate, QStringLiteral("Ａ４縦"), at(96, 45, 44, 11));
    rangeGroup_ = new QButtonGroup(this);
    // The explicit ids make checkedId() return the array index, or -1 when no radio is checked.
    for (int i = 0; i < 2; ++i) rangeGroup_->addButton(rangeRadios_[i], i);
    paperGroup_ = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) paperGroup_->addButton(paperRadios_[i], i);

    (new QLabel(QStringLiteral("部数 ："), this))->setGeometry(at(8, 64, 40, 9));
    copiesEdit_ = new QLineEdit(this);
    copiesEdit_->setObjectName(QString::number(kEdtCopies));
    copiesEdit_->setAlignment(Qt::AlignRight);
    // Whole numbers only, read when the dialog ends: a "." or a full-width digit is read there
    // (and a "." refused with its word), not dropped as it is typed. The input method stays out.
    copiesEdit_->setInputMethodHints(Qt::ImhDigitsOnly);
    copiesEdit_->setGeometry(at(50, 62, 30, 12));
    spin_ = new CUpDownCtrl(copiesEdit_, this);
    spin_->setObjectName(QString::number(kSpinCopies));
    spin_->setGeometry(at(80, 62, 7, 12));

    auto button = [this, at](int id, const QString& text, int y) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::number(id));
        b->setGeometry(at(142, y, 56, 14));
        return b;
    };
    print_ = button(kBtnListPrint, QStringLiteral("印刷実行"), 5);
    print_->setDefault(true);
    QPushButton* setup = button(kBtnListPrinterSetup, QStringLiteral("プリンタの設定"), 24);
    QPushButton* close = button(IDCANCEL, QStringLiteral("印刷終了"), 43);

    connect(print_, &QPushButton::clicked, this, &CIchiranInsatsuDlg::OnPrint);
    connect(setup, &QPushButton::clicked, this, [this] { CInsatsuPrinter::App().RunSetupDialog(this); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // The picture follows the paper radio.
    connect(paperGroup_, &QButtonGroup::idClicked, this, [this] { update(PictureBox().adjusted(2, 2, -2, -2)); });
}

// Bits add up over calls, so an owner offering both ranges calls this twice; nothing here takes a
// bit away again.
void CIchiranInsatsuDlg::EnableRange(int which) { rangeMask_ |= IchiranRangeBit(which); }

void CIchiranInsatsuDlg::EnablePapers(int a, int b)
{
    if (a != -1) paperMask_ |= IchiranPaperBit(a);
    if (b != -1) paperMask_ |= IchiranPaperBit(b);
}

QRect CIchiranInsatsuDlg::PictureBox() const
{
    // The 64 x 64 picture centred 10 pixels below the top, on white 10 pixels wider on each side
    // and 5 taller above and below.
    const int left = (width() - 64) / 2;
    // The width is 64 + 2 * 10 = 84 and the height 64 + 2 * 5 = 74. The constructor, the repaint
    // and paintEvent all take the box from here, so they stay in step.
    return QRect(left - 10, kPictureTop - 5, 84, 74);
}

int CIchiranInsatsuDlg::PictureId() const
{
    for (int i = 0; i < 4; ++i)
        if (paperRadios_[i]->isChecked()) return i < 2 ? kPicLandscape : kPicPortrait;
    // No paper is checked, and paintEvent then leaves the box white.
    return 0;
}

void CIchiranInsatsuDlg::OnInitDialog()
{
    // Both coordinates have to be non-zero: (0, 200) leaves the dialog where it opens.
    if (position_.x() != 0 && position_.y() != 0) PlaceDialogAt(this, position_);
    // A choice outside the array, such as the initial -1, leaves the group without a checked
    // radio.
    if (rangeChoice_ >= 0 && rangeChoice_ < 2) rangeRadios_[rangeChoice_]->setChecked(true);
    if (paperChoice_ >= 0 && paperChoice_ < 4) paperRadios_[paperChoice_]->setChecked(true);
    spin_->SetRange(1, 999);
    // The edit takes values up to 9999 that the arrows do not reach.
    copiesEdit_->setText(QString::number(copies_));
    // Bit i of a mask belongs to radio i: a range mask of 2 enables just 選択部分を印刷.
    for (int i = 0; i < 2; ++i) rangeRadios_[i]->setEnabled(rangeMask_ & (1 << i));
    for (int i = 0; i < 4; ++i) paperRadios_[i]->setEnabled(paperMask_ & (1 << i));
    print_->setEnabled(owner_ != nullptr);
}

int CIchiranInsatsuDlg::DoModal()
{
    OnInitDialog();
    RunModal(*this);
    // The run's own result is dropped, since the owner learns of a print through printRequested
    // and not from this value.
    return QDialog::Rejected;
}

// Reads the controls into the fields; false means the user has been told and the dialog must stay.
// The radio choices are already stored by then, which does no harm because the next try reads them
// again, but copies_ changes only after both checks pass.
bool CIchiranInsatsuDlg::TakeValues()
{
    rangeChoice_ = rangeGroup_->checkedId();
    paperChoice_ = paperGroup_->checkedId();
    const std::optional<std::int64_t> typed = ReadTypedInteger(copiesEdit_->text().toStdString());
    if (!typed) {
        ShowMessage("整数を入力してください。", kProductCaption, MsgIcon::Warning);
        copiesEdit_->setFocus();
        copiesEdit_->selectAll();
        return false;
    }
    // The limit is wider than the arrows' 1 to 999: a typed 1500 is accepted, 0 and 10000 are
    // refused.
    if (*typed < 1 || *typed > 9999) {
        // The list would print with copies nobody can have meant; the dialog stays for a fix.
        ShowMessage("部数は 1 から 9999 までの整数を入力してください。", kProductCaption, MsgIcon::Warning);
        copiesEdit_->setFocus();
        copiesEdit_->selectAll();
        return false;
    }
    copies_ = static_cast<int>(*typed);
    return true;
}

void CIchiranInsatsuDlg::OnPrint()
{
    // owner_ is a QPointer, so it reads as null once the widget is destroyed.
    if (!owner_ || !print_->isEnabled()) return;
    if (!TakeValues()) return;
    // The signal goes out before reject(), so directly connected slots finish while the dialog is
    // still open.
    emit printRequested(MakeIchiranInsatsuRequest(rangeChoice_, copies_, paperChoice_));
    reject();
}

void CIchiranInsatsuDlg::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter p(this);
    const QRect box = PictureBox();
    p.fillRect(box, Qt::white);
    DrawSunkenEdge(p, this, box);
    if (const int id = PictureId()) {
        const QPixmap pic = ShoshikiThumbnail(id);
        // Ten pixels in from the box edge is the (width() - 64) / 2 that PictureBox started from,
        // which centres a 64-pixel picture.
        if (!pic.isNull()) p.drawPixmap(box.left() + 10, kPictureTop, pic);
    }
}
