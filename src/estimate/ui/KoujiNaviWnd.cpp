/*
 * Draws the strip above the estimate input and turns clicks on its two buttons into signals.
 * Setters copy the job and item figures into members and ask for a repaint, and paintEvent draws
 * from those copies and from the rectangles Relayout computed. The display mode picks which pair
 * of totals is drawn, while the labour display decides whether the labour button and the two rate
 * boxes appear. For an opened item, SetItemFlag must come before SetItemLabour, which reads the
 * stored byte to decide whether the labour button is enabled.
 */
#include "estimate/ui/KoujiNaviWnd.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTimer>
#include <cstring>

#include "common/CurrencyText.h"
#include "common/KoujiJouhou.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SjisText.h"
#include "common/ui/WindowFrame.h"
#include "estimate/fukugou/ui/FukugouKouchinDlg.h"
#include "estimate/face/EstimateIds.h"
#include "platform/Cp932.h"
#include "settings/ui/KouchinSetteiDlg.h"

namespace {

// The dialog frame around the client area.
constexpr int kFrame = 3;
// Byte positions in the labour block of the 64-bit rates drawn in the 技能 and 普通 boxes.
constexpr int kRoumuGinouOffset = 58;
constexpr int kRoumuFutsuuOffset = 21;

// Moves a layout rectangle inside the frame. NaviRect's right and bottom are exclusive but QRect's
// corner points are inclusive, hence the -1: left 10 and right 20 become 13 to 22, still 10 pixels
// wide.
QRect ToQRect(const NaviRect& r)
{
    return QRect(QPoint(r.left + kFrame, r.top + kFrame), QPoint(r.right + kFrame - 1, r.bottom + kFrame - 1));
}

bool IsSet(const NaviRect& r)
{
    return r.left > 0 && r.top > 0;
}

// The rates sit at offsets 21 and 58, which are not multiples of eight, so the value is copied out
// rather than read through a cast pointer.
std::int64_t ReadInt64(const unsigned char* p)
{
    std::int64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

}  // namespace

CKoujiNaviWnd::CKoujiNaviWnd(QWidget* parent, int parentWidth, int method) : QWidget(parent)
{
    setObjectName(QString::number(EstimateIds::kNavi));
    // Anything but 1 or 2 counts as 0, a job without the 切換 button; kirikae_ then stays null and
    // is tested before use.
    method_ = (method == 1 || method == 2) ? method : 0;
    // A unit or composite job opens on its own figures: the summary, the totals and the printed
    // documents show them until 切換 turns to the labour-rated view. Opened on the labour-rated
    // view, a job reopened or posted would show, print and record figures it was never quoted at.
    displayMode_ = method_;
    font_ = QFont(QStringLiteral("標準ゴシック"));
    font_.setPointSize(NaviFontPoints(parentWidth));
    setFont(font_);
    lineHeight_ = NaviLineHeight(parentWidth);
    setGeometry(0, 0, std::max(0, parentWidth - 2), NaviWindowHeight(parentWidth, kFrame));

    if (method_ != 0) {
        kirikae_ = new CPaneButton(this);
        kirikae_->Create(QStringLiteral("切換"), false, QRect(), this, EstimateIds::kNaviKirikae, 0);
        kirikae_->SetFont(&font_);
        connect(kirikae_, &CPaneButton::commandIssued, this, [this] { OnKirikae(); });
    }
    kouchin_ = new CPaneButton(this);
    kouchin_->Create(QStringLiteral("工賃設定"), false, QRect(), this, EstimateIds::kNaviKouchin, 0);
    kouchin_->SetFont(&font_);
    kouchin_->hide();
    connect(kouchin_, &CPaneButton::commandIssued, this, [this] { OnKouchinSettei(); });
    // The item's labour block is the labour settings dialog's record, byte for byte.
    static_assert(sizeof(KouchinSetteiRec) == kRoumuBlockSize);
    // The block is written back only on OK, so a cancelled dialog leaves the caller's bytes as
    // they were.
    kouchinDialog = [this](unsigned char block[kRoumuBlockSize], QPoint at) {
        KouchinSetteiRec rec;
        std::memcpy(&rec, block, sizeof rec);
        CKouchinSetteiDlg dlg(this);
        dlg.SetBlock(rec);
        dlg.SetPosition(at.x(), at.y());
        if (dlg.DoModal() != QDialog::Accepted) return false;
        std::memcpy(block, &dlg.Block(), sizeof rec);
        return true;
    };
    fukugouKouchinDialog = [this](QPoint at) {
        CFukugouKouchinDlg dlg(this);
        dlg.SetPosition(at);
        return dlg.DoModal() == QDialog::Accepted;
    };
    // Qt holds back a hidden widget's resize event until it is shown, so the first layout is done
    // here, after kouchin_ exists, because Relayout uses it untested.
    Relayout();
}

void CKoujiNaviWnd::Relayout()
{
    // Sample strings give the box widths, so a box keeps its size whatever value it shows. The
    // layout works without the frame, which ToQRect adds back.
    QFontMetrics m(font_);
    NaviTextWidths t;
    t.koujimei = m.horizontalAdvance(QStringLiteral("工事名"));
    t.goukei = m.horizontalAdvance(QStringLiteral("工事合計"));
    t.total = m.horizontalAdvance(QStringLiteral("+000,000,000,000,000"));
    t.keisan = m.horizontalAdvance(QStringLiteral("単体計算"));
    t.ginou = m.horizontalAdvance(QStringLiteral("技能"));
    t.rate = m.horizontalAdvance(QStringLiteral("+0,000,000"));
    layout_ = ComputeNaviLayout(t, width() - 2 * kFrame, height() - 2 * kFrame, lineHeight_, method_);
    if (kirikae_) kirikae_->setGeometry(ToQRect(layout_.kirikae));
    kouchin_->setGeometry(ToQRect(layout_.kouchin));
    update();
}

void CKoujiNaviWnd::resizeEvent(QResizeEvent*)
{
    Relayout();
}

void CKoujiNaviWnd::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange && kirikae_) {
        kirikae_->Enable(isEnabled());
        kirikae_->update();
    }
    QWidget::changeEvent(event);
}

// The name and both totals are copied out, and the open item is cleared because it belonged to the
// previous job. A null header leaves the shown figures alone.
void CKoujiNaviWnd::SetJobHeader(const KoujiJouhouRec* header)
{
    header_ = header;
    if (!header) return;
    jobName_ = SjisFieldText(header->koujiMei1);
    jobBugake_ = header->mitsumoriGoukei1;
    jobResult_ = header->mitsumoriGoukei2;
    ClearItem();
    update();
}

void CKoujiNaviWnd::SetJobName(const KoujiJouhouRec* header)
{
    if (!header) return;
    jobName_ = SjisFieldText(header->koujiMei1);
    update();
}

// Only entries 0 and 2 are used: the labour-rated total and the unit or composite one.
void CKoujiNaviWnd::SetJobTotals(const std::int64_t totals[4])
{
    jobBugake_ = totals[0];
    jobResult_ = totals[2];
    update();
}

void CKoujiNaviWnd::SetItem(const KoumokuInfo& item)
{
    itemKey_ = item.key;
    itemName_ = item.name.substr(0, SjisFitLength(item.name, 36));
    itemBugake_ = item.bugakeAmount;
    itemResult_ = item.resultAmount;
    update();
}

void CKoujiNaviWnd::SetItemFlag(unsigned char displayByte)
{
    displayByte_ = displayByte;
}

void CKoujiNaviWnd::SetItemLabour(const unsigned char block[kRoumuBlockSize])
{
    kouchinEnabled_ = displayByte_ != 'A';
    // Display mode 0 gives labour display 1 (button and rates), 2 gives 2 (button only), and 1
    // gives 0 (neither).
    labourDisplay_ = displayMode_ == 0 ? 1 : displayMode_ == 2 ? 2 : 0;
    std::memcpy(roumu_, block, kRoumuBlockSize);
    SetLabourDisplay(labourDisplay_);
}

void CKoujiNaviWnd::SetLabourDisplay(int state)
{
    if (state < 0 || state > 2) return;
    labourDisplay_ = state;
    kouchin_->setVisible(state != 0);
    // Without a composite labour-rate dialog the button stays disabled in the composite display.
    kouchin_->Enable(kouchinEnabled_ && (state != 2 || fukugouKouchinDialog));
    update();
}

void CKoujiNaviWnd::ClearItem()
{
    itemBugake_ = itemResult_ = 0;
    itemKey_ = 0;
    itemName_.clear();
    SetLabourDisplay(0);
}

// Acts only on unit jobs. Unlike OnKirikae it emits no signal and leaves the labour display as it
// is.
void CKoujiNaviWnd::SetDisplayMode(int mode)
{
    if (method_ != 1) return;
    displayMode_ = mode;
    update();
}

void CKoujiNaviWnd::OnKirikae()
{
    if (method_ != 1 && method_ != 2) return;
    // Toggles between 0 and the job's own method: a composite job goes 2, 0, 2.
    displayMode_ = displayMode_ == 0 ? method_ : 0;
    update();
    emit kirikae(displayMode_);
    // The item key is tested after the signal, so an item opened or cleared by a directly
    // connected slot is taken into account.
    if (displayMode_ == 0 && itemKey_ != 0) SetLabourDisplay(1);
    else if (displayMode_ == 2 && itemKey_ != 0) SetLabourDisplay(2);
    else SetLabourDisplay(0);
}

void CKoujiNaviWnd::OnKouchinSettei()
{
    const QPoint at = kouchin_->mapToGlobal(QPoint(0, kouchin_->height()));
    if (displayMode_ == 0) {
        unsigned char copy[kRoumuBlockSize];
        // The dialog edits a copy, so the old block remains for the comparison below, and OK
        // without a change sends nothing.
        std::memcpy(copy, roumu_, sizeof copy);
        if (!kouchinDialog || !kouchinDialog(copy, at)) return;
        if (std::memcmp(copy, roumu_, sizeof copy) == 0) return;
        std::memcpy(roumu_, copy, sizeof copy);
        update();
        // Sent once the dialog has closed completely.
        QTimer::singleShot(10, this, [this] { emit roumuChanged(roumu_); });
    } else if (displayMode_ == 2) {
        // There is no block to compare here, so every OK is reported.
        if (!fukugouKouchinDialog || !fukugouKouchinDialog(at)) return;
        QTimer::singleShot(10, this, [this] { emit fukugouKouchinChanged(); });
    }
}

QString CKoujiNaviWnd::TotalText(std::int64_t value)
{
    return QString::fromStdString(GroupedCurrencyText(value));
}

QString CKoujiNaviWnd::KeisanName() const
{
    if (method_ == 1 && displayMode_ == 1) return QStringLiteral("単体計算");
    if (method_ == 2 && displayMode_ == 2) return QStringLiteral("複合計算");
    return QStringLiteral("歩掛計算");
}

void CKoujiNaviWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(font_);
    p.fillRect(rect(), palette().color(QPalette::Button));
    DrawRaisedEdge(p, this, rect());

    struct Box {
        const NaviRect& r;
        const char* label;
        bool rate;
    } boxes[] = {
        {layout_.jobName, "工事名", false}, {layout_.jobTotal, "工事合計", false},
        {layout_.itemName, "項目名", false}, {layout_.itemTotal, "項目合計", false},
        {layout_.keisan, "", false}, {layout_.ginou, "技能", true}, {layout_.futsuu, "普通", true},
    };
    for (const Box& b : boxes) {
        // Rectangles the layout left at zero are skipped, and the two rate boxes are drawn only in
        // labour display 1.
        if (!IsSet(b.r) || (b.rate && labourDisplay_ != 1)) continue;
        const QRect r = ToQRect(b.r);
        p.fillRect(r, Qt::white);
        DrawSunkenEdge(p, this, r.adjusted(-2, -2, 2, 2));
        if (*b.label) {
            p.setPen(Qt::black);
            const QString label = QString::fromUtf8(b.label);
            const int w = p.fontMetrics().horizontalAdvance(label);
            // The label ends 4 pixels left of the box, clear of the 2-pixel edge: with the box at
            // 100 and a 40-pixel label, the text area runs from 52 to 96.
            p.drawText(QRect(r.left() - 4 - w - 4, r.top(), w + 4, r.height()),
                       Qt::AlignRight | Qt::AlignVCenter, label);
        }
    }

    p.setPen(Qt::black);
    if (isEnabled()) p.drawText(ToQRect(layout_.keisan), Qt::AlignCenter, KeisanName());
    const QRect jobName = ToQRect(layout_.jobName).adjusted(2, 0, -2, 0);
    const QRect itemName = ToQRect(layout_.itemName).adjusted(2, 0, -2, 0);
    p.drawText(jobName, Qt::AlignLeft | Qt::AlignVCenter, SjisToQString(jobName_));
    p.drawText(itemName, Qt::AlignLeft | Qt::AlignVCenter, SjisToQString(itemName_));

    const bool result = displayMode_ == 1 || displayMode_ == 2;
    if (!jobName_.empty())
        p.drawText(ToQRect(layout_.jobTotal).adjusted(2, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter,
                   TotalText(result ? jobResult_ : jobBugake_));
    // Key 0 means no open item, so the total stays blank instead of showing a zero.
    if (itemKey_ != 0)
        p.drawText(ToQRect(layout_.itemTotal).adjusted(2, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter,
                   TotalText(result ? itemResult_ : itemBugake_));
    // An item whose display byte is 'A' keeps its rate boxes in labour display 1, but they stay
    // empty.
    if (labourDisplay_ == 1 && kouchinEnabled_) {
        const NaviRect* rates[] = {&layout_.ginou, &layout_.futsuu};
        const int offsets[] = {kRoumuGinouOffset, kRoumuFutsuuOffset};
        for (int i = 0; i < 2; ++i) {
            // A box this narrow has no room for a figure once the text is inset by 2 pixels on
            // each side.
            if (rates[i]->Width() <= 10) continue;
            p.drawText(ToQRect(*rates[i]).adjusted(2, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter,
                       TotalText(ReadInt64(roumu_ + offsets[i])));
        }
    }
}
