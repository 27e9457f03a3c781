/*
 * Builds and runs three modal dialogs that edit layout data: the measures and typeface of one
 * item, the choice of item kinds to insert, and the seal-box titles. Callers fill a dialog first,
 * by setters or through the constructor, and then call DoModal, which runs it through RunModal.
 * Widgets hold the working state while a dialog is open; the overridden accept checks it and
 * writes it back, and closes the dialog only if the input will do. The insert dialog has no result
 * of its own: it marks the caller's entries. Measures are whole hundredths of a millimetre inside
 * and millimetre text in the fields.
 */
#include "printing/ui/LayoutItemDlgs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/MessageService.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/ModalDialogs.h"
#include "platform/Cp932.h"
#include "printing/LayoutLimits.h"

namespace {

const QFont& DialogFont()
{
    // Built on the first call rather than at program start, because a QFont needs the application
    // object to exist.
    static const QFont f(QStringLiteral("ＭＳ Ｐゴシック"), 11);
    return f;
}

QString FromCp932(const std::string& s) { return QString::fromStdString(Cp932ToUtf8(s)); }
// A text that Utf8ToCp932 cannot convert comes back as an empty string, not as a shortened one.
std::string ToCp932(const QString& s) { return Utf8ToCp932(s.toStdString()).value_or(std::string()); }

// "OK" (1, default) and "ｷｬﾝｾﾙ" (2) at the right of a row.
QHBoxLayout* OkCancelRow(QDialog* d)
{
    auto* row = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), d);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), d);
    cancel->setObjectName(QStringLiteral("2"));
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    // QDialog::accept is virtual, so the connection reaches the dialog's own override and its
    // checks run before anything closes.
    QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
    return row;
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// Dialog 164

CLayoutShousaiDlg::CLayoutShousaiDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("詳細設定"));
    setFont(DialogFont());
    auto* box = new QVBoxLayout(this);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("項目名"), this));
    nameEdit_ = new QLineEdit(this);
    nameEdit_->setObjectName(QStringLiteral("1021"));
    nameEdit_->setReadOnly(true);
    nameRow->addWidget(nameEdit_);
    box->addLayout(nameRow);

    // The four number fields with their up-down arrows: 横 1022/1023, 縦 1024/1025, 長さ
    // 1026/1027, 高さ 1028/1029.
    static const char* const kLabels[4] = {"横", "縦", "長さ", "高さ"};
    // Fields 0 and 1 go into the first group, 2 and 3 into the second: i / 2 picks the group and i
    // % 2 the row, so i = 2 (長さ) lands in サイズ, row 0.
    auto* groups = new QHBoxLayout;
    QGridLayout* grids[2] = {};
    for (int g = 0; g < 2; ++g) {
        auto* group = new QGroupBox(g == 0 ? QStringLiteral("位置") : QStringLiteral("サイズ"), this);
        grids[g] = new QGridLayout(group);
        groups->addWidget(group);
    }
    for (int i = 0; i < 4; ++i) {
        const int id = 1022 + 2 * i;
        QGridLayout* grid = grids[i / 2];
        const int row = i % 2;
        grid->addWidget(new QLabel(QString::fromUtf8(kLabels[i]), this), row, 0);
        edits_[i] = new QLineEdit(this);
        edits_[i]->setObjectName(QString::number(id));
        // The same 31 characters that Filter, StepField and accept cut the text to; keep the four
        // in step.
        edits_[i]->setMaxLength(31);
        edits_[i]->setFixedWidth(70);
        grid->addWidget(edits_[i], row, 1);
        auto* updown = new QWidget(this);
        updown->setObjectName(QString::number(id + 1));
        auto* arrows = new QVBoxLayout(updown);
        arrows->setContentsMargins(0, 0, 0, 0);
        arrows->setSpacing(0);
        auto* up = new QToolButton(updown);
        up->setObjectName(QStringLiteral("up"));
        up->setArrowType(Qt::UpArrow);
        up->setFixedSize(16, 11);
        auto* down = new QToolButton(updown);
        down->setObjectName(QStringLiteral("down"));
        down->setArrowType(Qt::DownArrow);
        down->setFixedSize(16, 11);
        arrows->addWidget(up);
        arrows->addWidget(down);
        grid->addWidget(updown, row, 2);
        // textChanged also fires for setText, so values set by Init and StepField pass through
        // Filter just as typed ones do.
        connect(edits_[i], &QLineEdit::textChanged, this, [this, i] { Filter(i); });
        connect(up, &QToolButton::clicked, this, [this, i] { StepField(i, 1); });
        connect(down, &QToolButton::clicked, this, [this, i] { StepField(i, -1); });
    }
    box->addLayout(groups);

    auto* lower = new QHBoxLayout;
    auto* face = new QGroupBox(QStringLiteral("字体"), this);
    auto* faceBox = new QVBoxLayout(face);
    style_ = new QComboBox(face);
    style_->setObjectName(QStringLiteral("1030"));
    style_->addItems({QStringLiteral("ゴシック"), QStringLiteral("明朝")});
    faceBox->addWidget(style_);
    lower->addWidget(face);
    auto* steps = new QGroupBox(QStringLiteral("増減単位量"), this);
    auto* stepBox = new QHBoxLayout(steps);
    static const char* const kSteps[3] = {"1mm", "0.1mm", "0.01mm"};
    // Steps in hundredths of a millimetre, matching the labels above: 100 is 1mm, 1 is 0.01mm.
    static const int kStepValues[3] = {100, 10, 1};
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(kSteps[i]), steps);
        radio->setObjectName(QString::number(1031 + i));
        // Ticked before the connection below exists, so step_ is not set here; the 0.01mm button
        // must agree with its initial value of 1.
        radio->setChecked(i == 2);
        stepBox->addWidget(radio);
        const int value = kStepValues[i];
        // toggled fires for the button going off as well as for the one going on; only the latter
        // may set the step.
        connect(radio, &QRadioButton::toggled, this, [this, value](bool on) {
            if (on) step_ = value;
        });
    }
    lower->addWidget(steps);
    box->addLayout(lower);

    box->addLayout(OkCancelRow(this));
}

// Fills the fields from item_ and places the window. DoModal calls it, so the setters have to be
// called before that.
void CLayoutShousaiDlg::Init()
{
    if (!name_.isEmpty()) nameEdit_->setText(name_);
    const LayoutEditItem& e = item_;
    // In address mode the rectangle's edges are turned into place and size: left 1000 and right
    // 4000 show as 横 10 mm and 長さ 30 mm. accept does the reverse.
    const int values[4] = {address_ ? e.drawnRect[0] : e.x, address_ ? e.drawnRect[1] : e.y,
                           address_ ? e.drawnRect[2] - e.drawnRect[0] : e.length,
                           address_ ? e.drawnRect[3] - e.drawnRect[1] : e.height};
    for (int i = 0; i < 4; ++i) {
        // Set before the field, because setText runs Filter at once and Filter falls back on this
        // text.
        lastGood_[i] = QString::fromStdString(FormatMm(values[i]));
        edits_[i]->setText(lastGood_[i]);
    }
    // Style 1 is ゴシック; other values show as 明朝 and are stored as 0 on OK.
    style_->setCurrentIndex(e.style == 1 ? 0 : 1);
    // The size has to be settled before the placement below measures the window. A null point,
    // which for QPoint means (0, 0), ends the method here with the default place.
    adjustSize();
    if (wanted_.isNull()) return;
    // Beside the click, to its left or above it where the main window's client area ends there.
    int x = wanted_.x(), y = wanted_.y();
    if (QWidget* w = DialogBoundsWindow()) {
        // The area is in global pixels, less 2 at top and bottom. QRect::right() and bottom() name
        // the last pixel inside, hence the + 1 below: left 0 and width 800 give right() 799 and a
        // bound of 800.
        const QRect area = QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).adjusted(0, 2, 0, -2);
        const QSize size = frameGeometry().size();
        PlaceBesidePoint(x, y, size.width(), size.height(),
                         {area.left(), area.top(), area.right() + 1, area.bottom() + 1});
    }
    move(x, y);
}

int CLayoutShousaiDlg::DoModal()
{
    Init();
    return RunModal(*this);
}

// Runs after a change of field `index`. A text that passes becomes the new fallback; another is
// replaced by the last one that passed. An empty field passes, so that the user can clear it and
// type afresh.
void CLayoutShousaiDlg::Filter(int index)
{
    QLineEdit* e = edits_[index];
    const QString text = e->text().left(31);
    if (text.isEmpty() || IsLayoutMmText(text.toStdString())) {
        lastGood_[index] = e->text();
        return;
    }
    // A character other than a digit, "-" or "." is taken back at once.
    const QSignalBlocker block(e);
    // The refused character had moved the cursor one on, so it goes one back: an x typed into "12"
    // after the 1 gives "1x2" with the cursor at 2, and afterwards "12" with the cursor at 1. The
    // blocker keeps this setText from calling Filter again.
    const int cursor = std::max(0, e->cursorPosition() - 1);
    e->setText(lastGood_[index]);
    e->setCursorPosition(std::min(cursor, static_cast<int>(lastGood_[index].size())));
}

// Moves a field by one step_ for its arrow buttons. The upper limit is not applied here but in
// accept.
void CLayoutShousaiDlg::StepField(int index, int direction)
{
    QLineEdit* e = edits_[index];
    // An unreadable field counts as 0; stepping down stops at 0.
    int v = ParseMm(e->text().left(31).toStdString()).value_or(0);
    // With a step of 10, a field of 0.05 mm (5) goes down to 0 and up to 15.
    v = direction > 0 ? v + step_ : std::max(0, v - step_);
    e->setText(QString::fromStdString(FormatMm(v)));
}

// Checks the ranges, stores the numbers, then reports fields that are not numbers; the dialog
// stays open after either message. Until it closes with OK, item_ can hold a mix of new and old
// values, so Item() counts only after that.
void CLayoutShousaiDlg::accept()
{
    std::optional<int> v[4];
    for (int i = 0; i < 4; ++i) v[i] = ParseMm(edits_[i]->text().left(31).toStdString());
    // Places and lengths within 10 m, the height (a font's or a box's) within 1 m: the forms
    // draw with them, and nothing larger is ever printed. A box that must have a size takes no 0.
    for (int i = 0; i < 4; ++i) {
        const std::int32_t limit = i == 3 ? kLayoutFontLimit : kLayoutPlaceLimit;
        // With sizeRequired_ on, a 高さ of 0 is below 1 and refused. Otherwise negative values down
        // to -limit pass, for sizes as well as places.
        const std::int32_t least = sizeRequired_ && i >= 2 ? 1 : -limit;
        if (v[i] && (*v[i] < least || *v[i] > limit)) {
            ShowMessage("入力できる範囲を超えた数値があります！", "入力エラー", MsgIcon::Error);
            edits_[i]->setFocus();
            edits_[i]->selectAll();
            return;
        }
    }
    LayoutEditItem& e = item_;
    if (address_) {
        if (v[0]) e.drawnRect[0] = *v[0];
        if (v[1]) e.drawnRect[1] = *v[1];
        // Measured from the left edge stored just above, so the order matters: 横 1000 and 長さ 3000
        // give a right edge of 4000.
        if (v[2]) e.drawnRect[2] = e.drawnRect[0] + *v[2];
        if (v[3]) e.drawnRect[3] = e.drawnRect[1] + *v[3];
    } else {
        if (v[0]) e.x = *v[0];
        if (v[1]) e.y = *v[1];
        if (v[2]) e.length = *v[2];
        if (v[3]) e.height = *v[3];
    }
    if (!v[0] || !v[1] || !v[2] || !v[3]) {
        ShowMessage("数字でない文字が入力されています！", "入力エラー", MsgIcon::Error);
        return;
    }
    e.style = style_->currentIndex() == 0 ? 1 : 0;
    QDialog::accept();
}

// ----------------------------------------------------------------------------------------------
// Dialog 207

CLayoutSounyuuDlg::CLayoutSounyuuDlg(std::vector<InsertItemEntry>& entries, QWidget* owner)
    : QDialog(owner), entries_(entries)
{
    // entries_ refers to the caller's vector, which must outlive the dialog and keep its size,
    // since boxes_ is matched to it by index.
    setWindowTitle(QStringLiteral("挿入する項目の選択"));
    setFont(DialogFont());
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("1"));
    ok_->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel->setObjectName(QStringLiteral("2"));
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    const int count = static_cast<int>(entries_.size());
    // Without candidates there are no boxes, so AnyChosen stays false and OK does not close the
    // dialog.
    if (count <= 0) return;
    int columns = 0, rows = 0;
    LayoutInsertGrid(count, columns, rows);
    const QSize button = ok_->sizeHint();
    // A column takes 205 pixels, a row 27. Two columns of five rows give a width of 420 and a
    // height of 153 plus the button's.
    const int width = columns * 205 + 10;
    const int height = rows * 27 + 8 + button.height() + 10;
    setFixedSize(width, height);
    const int centre = width / 2;
    ok_->setGeometry(centre - 5 - button.width(), height - 10 - button.height(), button.width(), button.height());
    cancel->setGeometry(centre + 5, height - 10 - button.height(), button.width(), button.height());
    ok_->setEnabled(false);
    for (int i = 0; i < count; ++i) {
        const InsertItemEntry& c = entries_[static_cast<std::size_t>(i)];
        auto* b = new QCheckBox(QString::fromStdString(c.name), this);
        b->setObjectName(QString::number(208 + i));
        // Filled column by column: with five rows, i = 7 is column 1, row 2, at x 215 and y 59.
        b->setGeometry((i / rows) * 205 + 10, (i % rows) * 27 + 5, 195, 19);
        // A placed kind shows ticked and cannot be chosen.
        if (!(c.flags & kInsertFree)) {
            b->setChecked(true);
            b->setEnabled(false);
        }
        // Looks at the whole set again on a click, so unticking the last choice disables OK once
        // more.
        connect(b, &QCheckBox::clicked, this, [this] { ok_->setEnabled(AnyChosen()); });
        boxes_.push_back(b);
    }
    // Centred over the canvas.
    if (owner) move(owner->mapToGlobal(owner->rect().center()) - QPoint(width / 2, height / 2));
}

// Placed kinds are ticked too, so the tick alone proves nothing; the entry must also carry
// kInsertFree.
bool CLayoutSounyuuDlg::AnyChosen() const
{
    for (std::size_t i = 0; i < boxes_.size(); ++i)
        if ((entries_[i].flags & kInsertFree) && boxes_[i]->isChecked()) return true;
    return false;
}

int CLayoutSounyuuDlg::RunModalSelf() { return RunModal(*this); }

void CLayoutSounyuuDlg::accept()
{
    // Nothing chosen: OK does nothing; only ｷｬﾝｾﾙ leaves without a choice.
    if (!AnyChosen()) return;
    // The flag is added here and nowhere in this dialog removed. ｷｬﾝｾﾙ leaves the entries as they
    // came.
    for (std::size_t i = 0; i < boxes_.size(); ++i)
        if ((entries_[i].flags & kInsertFree) && boxes_[i]->isChecked()) entries_[i].flags |= kInsertChosen;
    QDialog::accept();
}

// ----------------------------------------------------------------------------------------------
// Dialog 211

CHankoYakushokuDlg::CHankoYakushokuDlg(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("はんこ枠の役職の設定"));
    setFont(DialogFont());
    auto* box = new QVBoxLayout(this);
    print_ = new QCheckBox(QStringLiteral("はんこ枠に役職名を印刷する"), this);
    print_->setObjectName(QStringLiteral("1170"));
    box->addWidget(print_);
    auto* grid = new QGridLayout;
    static const char* const kLabels[5] = {"役職１", "役職２", "役職３", "役職４", "役職５"};
    for (int i = 0; i < 5; ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(kLabels[i]), this), 0, i);
        edits_[i] = new QLineEdit(this);
        edits_[i]->setObjectName(QString::number(1171 + i));
        edits_[i]->setFixedWidth(64);
        // Matches the box, which starts unticked.
        edits_[i]->setEnabled(false);
        grid->addWidget(edits_[i], 1, i);
    }
    box->addLayout(grid);
    box->addLayout(OkCancelRow(this));
    connect(print_, &QCheckBox::clicked, this, &CHankoYakushokuDlg::EnableTitles);
}

// Copies the titles into the widgets. setChecked does not emit clicked, so the fields must be
// enabled or disabled by hand afterwards.
void CHankoYakushokuDlg::SetTitles(const LayoutSealTitles& t)
{
    titles_ = t;
    print_->setChecked(t.print);
    for (int i = 0; i < 5; ++i) edits_[i]->setText(FromCp932(t.titles[i]));
    EnableTitles();
}

// Disabling leaves the text in place, so titles survive switching the printing off and on.
void CHankoYakushokuDlg::EnableTitles()
{
    for (QLineEdit* e : edits_) e->setEnabled(print_->isChecked());
}

int CHankoYakushokuDlg::DoModal()
{
    EnableTitles();
    // Where asked, without fitting it to the screen.
    if (!wanted_.isNull()) move(wanted_);
    return RunModal(*this);
}

// Stores the five titles even when printing is off, so they are there when it is switched on
// again.
void CHankoYakushokuDlg::accept()
{
    titles_.print = print_->isChecked();
    for (int i = 0; i < 5; ++i) titles_.titles[i] = ToCp932(edits_[i]->text());
    QDialog::accept();
}
