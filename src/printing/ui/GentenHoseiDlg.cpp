/*
 * Lets the user edit the vertical and horizontal print-origin correction stored for one form and
 * paper. The caller sets the form, paper and the display values first, because the run begins by
 * reading the stored pair with them as the key. That pair fills the edits and is remembered as the
 * starting point. OK parses both edits, writes the pair to disk and only then takes the new values
 * over, so the getters never report a correction that failed to be written. The box on the left
 * paints straight from the dialog's fields.
 */
#include "printing/ui/GentenHoseiDlg.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include <limits>

#include "common/MessageService.h"
#include "common/NumberText.h"
#include "common/ui/DialogButtons.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/WindowFrame.h"
#include "ids/PrintingIds.h"
#include "platform/Cp932.h"
#include "printing/GentenHoseiFile.h"
#include "common/ui/ModalDialogs.h"
#include "printing/ui/ShoshikiThumbnail.h"

using namespace PrintingIds;

// The white box with the format's thumbnail, name and paper.
class CGentenHoseiDlg::ThumbnailBox : public QWidget {
public:
    // The dialog is also the Qt parent, so the pointer kept here stays valid as long as the box
    // exists.
    explicit ThumbnailBox(CGentenHoseiDlg* dlg) : QWidget(dlg), dlg_(dlg)
    {
        const QFontMetrics fm(font());
        // Sized from the font: the two text lines under the picture take the 2 * fm.height() part.
        setFixedSize(6 * fm.maxWidth() + 23 - 15, 2 * fm.height() + 91 - 15);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        DrawSunkenEdge(p, this, rect());
        // Form 0 means no format is set; the box stays white with its edge.
        if (dlg_->form_ == 0) return;
        const QPixmap pic = ShoshikiThumbnail(dlg_->thumbnail_);
        if (!pic.isNull()) p.drawPixmap((width() - pic.width()) / 2, 4, pic);
        const QFontMetrics fm(font());
        p.setPen(Qt::black);
        const QString name = QString::fromUtf8(Cp932ToUtf8(dlg_->name_).c_str());
        p.drawText(QRect(0, 74, width(), fm.height()), Qt::AlignHCenter | Qt::AlignTop, name);
        // Only the four sheet papers are named here.
        const int paper = dlg_->paper_;
        QString text;
        if (paper == kPaperB5 || paper == kPaperB4 || paper == kPaperA4 || paper == kPaperA3)
            text = QString::fromUtf8(Cp932ToUtf8(PaperText(paper)).c_str());
        // Orientation 0 adds 横 and any other value 縦, also when the paper was not named above.
        text += dlg_->orientation_ == 0 ? QStringLiteral(" 横") : QStringLiteral(" 縦");
        p.drawText(QRect(0, 74 + fm.height(), width(), fm.height()), Qt::AlignHCenter | Qt::AlignTop, text);
    }

private:
    CGentenHoseiDlg* dlg_;
};

CGentenHoseiDlg::CGentenHoseiDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(kDlgGentenHosei));
    setWindowTitle(QStringLiteral("原点位置の補正"));
    auto* top = new QHBoxLayout();
    box_ = new ThumbnailBox(this);
    top->addWidget(box_, 0, Qt::AlignTop);
    auto* grid = new QGridLayout();
    auto edit = [this](int id) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::number(id));
        e->setAlignment(Qt::AlignRight);
        // Eleven characters are just enough for the longest int, "-2147483648".
        e->setMaxLength(11);
        e->setFixedWidth(90);
        return e;
    };
    verticalEdit_ = edit(kCtlVertical);
    horizontalEdit_ = edit(kCtlHorizontal);
    grid->addWidget(new QLabel(QStringLiteral("縦補正量"), this), 0, 0);
    grid->addWidget(verticalEdit_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("横補正量"), this), 1, 0);
    grid->addWidget(horizontalEdit_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("＊0.01ｍｍ単位"), this), 2, 0, 1, 2);
    grid->setRowStretch(3, 1);
    top->addLayout(grid);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(15, 15, 15, 10);
    layout->addLayout(top);
    layout->addLayout(MakeDialogButtons(this).layout);
}

void CGentenHoseiDlg::OnInitDialog()
{
    const GentenHosei stored = CGentenHoseiFile::Read(form_, paper_);
    // The current values start as the stored ones, so after a cancel the getters return what is on
    // disk.
    startHorizontal_ = horizontal_ = stored.horizontal;
    startVertical_ = vertical_ = stored.vertical;
    verticalEdit_->setText(QString::number(stored.vertical));
    horizontalEdit_->setText(QString::number(stored.horizontal));
    result_ = 0;
}

int CGentenHoseiDlg::DoModal()
{
    OnInitDialog();
    adjustSize();
    // isNull is true only when both coordinates are 0, so (0, 40) still moves the dialog.
    if (!position_.isNull()) PlaceDialogAt(this, position_);
    return RunModal(*this);
}

void CGentenHoseiDlg::accept()
{
    // Gives 0 with ok false for text that is no integer or does not fit an int; the range is
    // tested on the 64-bit value, before the cast could cut it.
    const auto read = [](const QLineEdit* e, bool& ok) {
        const std::optional<std::int64_t> n = ReadTypedInteger(e->text().toStdString());
        ok = n && *n >= std::numeric_limits<int>::min() && *n <= std::numeric_limits<int>::max();
        return ok ? static_cast<int>(*n) : 0;
    };
    bool okV = false;
    bool okH = false;
    const int v = read(verticalEdit_, okV);
    const int h = read(horizontalEdit_, okH);
    if (!okV || !okH) {
        ShowMessage("整数を入力してください。", kProductCaption, MsgIcon::Warning);
        // When both edits are bad the vertical one, the upper, gets the focus first.
        QLineEdit* bad = okV ? horizontalEdit_ : verticalEdit_;
        bad->setFocus();
        bad->selectAll();
        return;
    }
    // The file takes the horizontal value first, the reverse of the order on screen.
    if (!CGentenHoseiFile::Write(form_, paper_, h, v)) {
        // The stored value stays: nobody may act on a correction that is not on disk. The dialog
        // stays open with the values typed, to try again or to cancel.
        ShowMessage("原点位置の補正を保存できませんでした。補正量は変更されていません。", kProductCaption, MsgIcon::Error);
        result_ = 0;
        verticalEdit_->setFocus();
        return;
    }
    horizontal_ = h;
    vertical_ = v;
    // Compared with the values at opening: with 0 and 50 stored, typing 0 and 50 again rewrites
    // the file but gives 0, while 0 and 60 gives 1.
    result_ = (h != startHorizontal_ || v != startVertical_) ? 1 : 0;
    QDialog::accept();
}
