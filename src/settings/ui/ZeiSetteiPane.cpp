/*
 * Edits a working copy of the tax settings, held in settei_, through two painted fields and four
 * radio buttons. One CInplaceEdit serves both fields: BeginEdit opens it, EndEdit destroys it, and
 * its editEnded signal leads to OnEditEnded, which stores or refuses the text. Radio clicks go
 * straight to the working copy. Commit saves that copy and the destructor saves what is still
 * modified, so a cancel has to call ClearModified before the pane is destroyed.
 */
#include "settings/ui/ZeiSetteiPane.h"

#include <QKeyEvent>
#include <QPainter>
#include <QRadioButton>

#include "common/CurrencyText.h"
#include "common/LayoutGlobals.h"
#include "common/MessageService.h"
#include "common/ui/WindowFrame.h"
#include "common/ui/InplaceEdit.h"
#include "common/ui/SjisText.h"
#include "platform/ui/Ime.h"
#include "settings/ui/SpacedLabel.h"

namespace {
// QRect takes its second corner as the last pixel inside, hence the - 1 on each edge: the name box
// covers x 56 to 146 and y 5 to 26, which is 91 by 22 pixels.
const QRect kNameBox(QPoint(56, 5), QPoint(147 - 1, 27 - 1));
const QRect kRateBox(QPoint(56, 34), QPoint(94 - 1, 56 - 1));
const QRect kRows[2] = {QRect(QPoint(3, 63), QPoint(291 - 1, 85 - 1)), QRect(QPoint(3, 92), QPoint(291 - 1, 114 - 1))};

// Centres a text line in the box and lifts it by one pixel. With both layout globals at 0, a
// 12-pixel font in the name box gives 5 + (22 - 12) / 2 - 1 = 9.
int TextTop(const QRect& box, int textHeight)
{
    return box.top() + (box.height() - textHeight - LayoutHeightAdjust) / 2 + LayoutTextOffset - 1;
}
}  // namespace

CZeiSetteiPane::CZeiSetteiPane(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }

CZeiSetteiPane::~CZeiSetteiPane()
{
    // Cancel has already dropped an open edit; otherwise its text counts like any other change.
    closing_ = true;
    // closing_ is already set here, so OnEditEnded does not give the focus to a pane that is being
    // destroyed.
    EndEdit(false);
    if (settei_.IsModified()) settei_.Commit();
}

void CZeiSetteiPane::ClearModified()
{
    // The edit has to be dropped as well as the flag cleared: one left open would still have its
    // text taken by the destructor.
    EndEdit(true);
    settei_.ClearModified();
}

QRect CZeiSetteiPane::FieldBox(int field) { return field == 2 ? kRateBox : kNameBox; }

bool CZeiSetteiPane::Create(const QRect& area, int controlId)
{
    setObjectName(QString::number(controlId));
    setWindowTitle(QStringLiteral("税設定"));
    const QSize size = GetPaneSize();
    setGeometry(area.left() + (area.width() - size.width()) / 2,
                area.top() + (area.height() - size.height()) / 2, size.width(), size.height());
    hide();
    for (int i = 0; i < 4; ++i) {
        const int seikyuu = i / 2, value = i % 2 == 0 ? 1 : 0;
        auto* b = new QRadioButton(value ? QStringLiteral("有り") : QStringLiteral("無し"), this);
        b->setObjectName(QString::number(1014 + i));
        // All four buttons share one parent, so Qt's own exclusion would treat them as a single
        // group, and choosing an invoice button would clear the quotation choice.
        b->setAutoExclusive(false);  // the pane checks its buttons itself
        const QRect row = kRows[seikyuu];
        const int left = row.left() + 183 + (value ? 0 : 61 + 5);
        b->setGeometry(left, row.top(), 61, row.height());
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QRadioButton::clicked, this, [this, seikyuu, value] { OnRadio(seikyuu, value); });
        radios_[i] = b;
    }
    settei_.LoadWorking();
    CheckRadios();
    return true;
}

// Derives all four buttons from the working copy. A flag that is neither 0 nor 1 leaves both
// buttons of its pair unchecked.
void CZeiSetteiPane::CheckRadios()
{
    const ZeiSetteiRec& rec = settei_.Working();
    radios_[0]->setChecked(rec.mitsumoriAri == 1);
    radios_[1]->setChecked(rec.mitsumoriAri == 0);
    radios_[2]->setChecked(rec.seikyuuAri == 1);
    radios_[3]->setChecked(rec.seikyuuAri == 0);
}

void CZeiSetteiPane::OnRadio(int seikyuu, int value)
{
    settei_.SetFlag(seikyuu, value);
    // Without auto-exclusion a click on the checked button unchecks it; setting the buttons from
    // the record again restores it, or clears its partner after a real change.
    CheckRadios();
}

void CZeiSetteiPane::Show(int show)
{
    if (show) {
        EndEdit(true);
        editing_ = 0;
        selected_ = 1;
        setVisible(true);
        update();
    } else {
        setVisible(false);
    }
    SetImeOpen(this, 0);
}

bool CZeiSetteiPane::TakeOpenEdit()
{
    // A refusal from an earlier edit, such as one ended by a click on the other field, can still
    // stand in refused_; it is cleared so that the test below sees only this edit's outcome.
    refused_ = 0;
    EndEdit(false);
    if (refused_ == 0) return true;
    const int field = refused_;
    const QString text = refusedText_;
    refused_ = 0;
    selected_ = field;
    update();
    BeginEdit(field);
    // BeginEdit loads the stored value, so the refused text has to be put back after it.
    edit_->setText(text);
    edit_->selectAll();
    return false;
}

bool CZeiSetteiPane::Commit()
{
    // A refused text gets its message but does not stop the save here; TakeOpenEdit is the call
    // that reports a refusal to the caller.
    EndEdit(false);
    return settei_.Commit();
}

void CZeiSetteiPane::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QFontMetrics fm(font());
    for (int field = 1; field <= 2; ++field) {
        const QRect box = FieldBox(field);
        p.fillRect(box, Qt::white);
        DrawSunkenEdge(p, this, box.adjusted(-2, -2, 2, 2));

        // Labels: 17-pixel characters spread over 51 pixels, from 54 pixels left of the box.
        const QString label = field == 1 ? QStringLiteral("税名称") : QStringLiteral("税率");
        const int n = static_cast<int>(label.size());
        // Three characters give a step of (51 - 51) / 2 + 17 = 17 and two give (51 - 34) / 1 + 17
        // = 34, so both labels end at the same x. The test on n avoids a division by zero.
        const int step = n > 1 ? (51 - n * 17) / (n - 1) + 17 : 0;
        const int top = TextTop(box, fm.height());
        p.setPen(Qt::black);
        DrawSpacedLabel(p, label, box.left() - 54, top, step);

        p.save();
        p.setClipRect(box);
        if (field == 1) {
            p.drawText(box.left() + 2, top + fm.ascent(), SjisToQString(settei_.Name()));
        } else {
            const QString rate = QString::fromStdString(GroupedCurrencyText(settei_.Working().rate));
            // Right-aligned: right() is the last pixel inside, so + 1 gives the box's outer edge
            // and - 2 the margin.
            p.drawText(box.right() + 1 - 2 - fm.horizontalAdvance(rate), top + fm.ascent(), rate);
        }
        p.restore();
        if (field == 2) p.drawText(box.right() + 1 + 3, top + fm.ascent(), QStringLiteral("％"));

        // The unselected field gets a white frame, which vanishes in the white fill. A one-pixel
        // pen draws a rectangle one pixel wider and higher than its size, hence the adjustment.
        p.setPen(field == selected_ ? Qt::black : Qt::white);
        p.setBrush(Qt::NoBrush);
        p.drawRect(box.adjusted(0, 0, -1, -1));
    }
    for (int side = 0; side < 2; ++side) {
        const QRect row = kRows[side];
        p.setPen(Qt::black);
        p.drawText(row.left(), TextTop(row, fm.height()) + fm.ascent(),
                   (side == 0 ? QStringLiteral("見積") : QStringLiteral("請求")) + QStringLiteral("作成時の税の有無"));
    }
}

void CZeiSetteiPane::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    for (int field = 1; field <= 2; ++field) {
        if (!FieldBox(field).contains(e->position().toPoint())) continue;
        // The other field's text is taken before the move. If it is refused, the message appears
        // but that field is not reopened; the clicked one opens with its stored value.
        if (editing_ != 0 && editing_ != field) EndEdit(false);
        selected_ = field;
        update();
        BeginEdit(field);
        return;
    }
}

void CZeiSetteiPane::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Up: selected_ = 1; update(); return;
    case Qt::Key_Down: selected_ = 2; update(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: BeginEdit(selected_); return;
    default: QWidget::keyPressEvent(e);
    }
}

void CZeiSetteiPane::BeginEdit(int field)
{
    EndEdit(false);
    // The object outlives each edit: Destroy leaves edit_ set, so the signal is connected once and
    // the byte limit installed once.
    if (!edit_) {
        edit_ = new CInplaceEdit(this);
        connect(edit_, &CInplaceEdit::editEnded, this, &CZeiSetteiPane::OnEditEnded);
        // The name field holds 10 bytes; the rate's four characters stay well inside that.
        LimitSjisBytes(edit_, static_cast<int>(ZeiSettei::kNameBytes));
    }
    const QRect box = FieldBox(field);
    edit_->setFrame(false);
    if (field == 1) {
        edit_->setAlignment(Qt::AlignLeft);
        // This limit counts characters, while the one installed above counts bytes, so double-byte
        // names reach the byte limit first. It is set on each opening because the rate field
        // lowers it to 4.
        edit_->setMaxLength(static_cast<int>(ZeiSettei::kNameBytes));
        edit_->setText(SjisToQString(settei_.Name()));
    } else {
        edit_->setAlignment(Qt::AlignRight);
        edit_->setMaxLength(4);
        edit_->setText(QString::fromStdString(GroupedCurrencyText(settei_.Working().rate)));
    }
    // Both fields open the edit under the same id, 1018, so editing_ is what tells OnEditEnded
    // which field its text belongs to.
    editing_ = field;
    edit_->Create(QRect(QPoint(box.left() + 3, box.top() + LayoutTextOffset - LayoutHeightAdjust / 2 + 1),
                        QPoint(box.right() - 2, box.bottom() - 1)),
                  this, 1018);
    SetImeOpen(edit_, field == 1 ? 1 : 0);
}

void CZeiSetteiPane::EndEdit(bool cancelled)
{
    if (editing_ == 0) return;
    // The cancel reaches OnEditEnded through dropEdit_. This and TakeOpenEdit count on editEnded
    // arriving before Destroy returns, as the flag is reset right after it.
    dropEdit_ = cancelled;
    edit_->Destroy();
    dropEdit_ = false;
}

void CZeiSetteiPane::OnEditEnded(int, bool cancelled)
{
    const int field = editing_;
    // Cleared before any message is shown, so that an EndEdit arriving meanwhile finds nothing
    // open and returns.
    editing_ = 0;
    if (!cancelled && !dropEdit_) {
        const QString text = edit_->text().left(30);
        const char* refusal = nullptr;
        if (field == 1) {
            if (auto sjis = QStringToSjis(text))
                settei_.SetName(*sjis);
            else
                refusal = "この文字は税名称に使用できません。";
        } else if (field == 2) {
            // A rate that is no number, or below zero, is refused with the words of the document's
            // tax dialog rather than dropped without one; the rate stays as it was.
            const std::optional<std::int64_t> rate = ParseCurrencyText(text.toStdString());
            if (!rate)
                refusal = "税率が不正です";
            else if (*rate < 0)
                refusal = "税率がマイナスです";
            else
                settei_.SetRate(*rate);
        }
        if (refusal) {
            if (field == 1)
                ShowMessage(refusal, kProductCaption, MsgIcon::Warning);
            else
                ShowMessage(refusal);
            // Kept for TakeOpenEdit, which reopens the field on this text; the working copy still
            // holds the old value.
            refused_ = field;
            refusedText_ = text;
        }
    }
    if (!closing_) setFocus();
    update();
}
