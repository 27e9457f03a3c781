/*
 * Runs a bar with two linked combo boxes, table kind and division, whose valid values are kind_
 * and kubun_ and not what the boxes show. Opening a list clears its confirmed flag, a user's
 * choice sets it, and the delayed close signal lets the handler either take the new value and emit
 * selectionChanged or show the stored value again. Create builds the boxes and restores the stored
 * choice, so it comes before any use of them; the destructor writes the choice back. The two free
 * functions at the end lay out and paint such a bar for the widget they are given.
 */
#include "materials/bugake/ui/ZairyouKubunWnd.h"

#include <QPainter>
#include <QStyle>
#include <QTimer>

#include "common/StringTable.h"
#include "materials/bugake/ZairyouDb.h"
#include "materials/bugake/ZairyouKubunFile.h"

void CZairyouKubunCombo::showPopup()
{
    open_ = true;
    emit listOpened();
    QComboBox::showPopup();
}

void CZairyouKubunCombo::hidePopup()
{
    QComboBox::hidePopup();
    // Qt can call hidePopup when no list is open; the flag allows one listClosed for each opening.
    if (!open_) return;
    open_ = false;
    // The list reports the confirmed item after it closed: the close is handled after that.
    QTimer::singleShot(0, this, [this] { emit listClosed(); });
}

CZairyouKubunWnd::CZairyouKubunWnd(QWidget* parent) : QWidget(parent) {}

CZairyouKubunWnd::~CZairyouKubunWnd()
{
    // Without Create the members hold only their defaults, and writing them would overwrite the
    // stored choice.
    if (table_) WriteZairyouKubunFile({kind_, kubun_});
}

QString CZairyouKubunWnd::GetTableName(int kind) { return QString::fromStdString(ZairyouTableName(kind)); }
QString CZairyouKubunWnd::GetKubunName(int division) { return QString::fromStdString(ZairyouKubunName(division)); }

bool CZairyouKubunWnd::Create(QWidget* parent, int id)
{
    // The layout needs the parent's width, and a second call would build the boxes again, so both
    // cases are refused.
    if (!parent || table_) return false;
    const KubunBarLayout layout = SetUpKubunBar(this, parent, id);
    font_ = layout.font;
    fontSize_ = layout.fontSize;
    const QFontMetrics fm(font_);
    const int a = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int w = fm.horizontalAdvance(QStringLiteral("材料表"));
    const int w2 = fm.horizontalAdvance(QStringLiteral("区分"));
    const int frame = 3, top = layout.top, comboH = layout.comboHeight;

    table_ = new CZairyouKubunCombo(this);
    table_->setObjectName(QString::number(kTableCombo));
    table_->setFont(font_);
    // The left edge leaves room for the label, which PaintKubunBar ends 3 pixels before the box:
    // with w = 42 the box starts at 53 and the label at 8. With a = 16 the width is 16 + 56 + 14 =
    // 86.
    table_->setGeometry(frame + w + 8, top, a + w * 8 / 6 + 14, comboH);
    table_->setToolTip(QString::fromStdString(ResString(kTableCombo)));
    for (int kind = 0; kind < CZairyouDb::kTableKinds; ++kind) {
        // Kind 3 can be missing, so a list index need not equal its kind. The kind is stored as
        // item data and looked up with findData.
        if (kind == 3 && !OldNekaTableExists()) continue;
        table_->addItem(GetTableName(kind), kind);
    }
    kubunCombo_ = new CZairyouKubunCombo(this);
    kubunCombo_->setObjectName(QString::number(kKubunCombo));
    kubunCombo_->setFont(font_);
    // QRect::right() is the last pixel inside the box, hence the + 1. The label then begins 10
    // pixels after the table box.
    kubunCombo_->setGeometry(table_->geometry().right() + 1 + w2 + 13, top, 2 * w2 + a + 14, comboH);
    kubunCombo_->setToolTip(QString::fromStdString(ResString(kKubunCombo)));
    for (int d = 1; d <= 6; ++d) kubunCombo_->addItem(GetKubunName(d), d);

    const ZairyouKubunChoice stored = ReadZairyouKubunFile();
    kind_ = stored.tableKind;
    kubun_ = stored.division;
    ShowKind();
    ShowKubun();

    connect(table_, &CZairyouKubunCombo::listOpened, this, [this] { tableConfirmed_ = false; });
    // Qt emits activated for a user's choice and not for setCurrentIndex, so ShowKind and
    // ShowKubun never count as a confirmation.
    connect(table_, &QComboBox::activated, this, [this](int) { tableConfirmed_ = true; });
    connect(table_, &CZairyouKubunCombo::listClosed, this, &CZairyouKubunWnd::OnTableClosed);
    connect(kubunCombo_, &CZairyouKubunCombo::listOpened, this, [this] { kubunConfirmed_ = false; });
    connect(kubunCombo_, &QComboBox::activated, this, [this](int) { kubunConfirmed_ = true; });
    connect(kubunCombo_, &CZairyouKubunCombo::listClosed, this, &CZairyouKubunWnd::OnKubunClosed);

    table_->setEnabled(false);
    kubunCombo_->setEnabled(false);
    // setParent in SetUpKubunBar hides a widget it moves to a new parent, so the bar has to be
    // shown explicitly.
    show();
    return true;
}

void CZairyouKubunWnd::ShowKind()
{
    // A kind without its entry (旧ネカ without its file) shows no selection and stays.
    table_->setCurrentIndex(table_->findData(kind_));
}

void CZairyouKubunWnd::ShowKubun()
{
    // Division 0 means that none applies, and index -1 clears the box.
    kubunCombo_->setCurrentIndex(kubun_ != 0 ? kubunCombo_->findData(kubun_) : -1);
}

void CZairyouKubunWnd::EnableCombos(bool enable)
{
    if (!table_) return;
    table_->setEnabled(enable);
    const bool divisions = enable && TableHasDivisions(kind_);
    kubunCombo_->setEnabled(divisions);
    // Only the display is cleared here; kubun_ keeps its value.
    if (!TableHasDivisions(kind_)) kubunCombo_->setCurrentIndex(-1);
}

void CZairyouKubunWnd::Select(int kind, int division)
{
    kind_ = kind;
    kubun_ = division;
    if (!table_) return;
    ShowKind();
    ShowKubun();
    // The division box follows the table box's state, so selecting values does not enable a bar
    // that was switched off.
    kubunCombo_->setEnabled(table_->isEnabled() && TableHasDivisions(kind_));
}

void CZairyouKubunWnd::OnTableClosed()
{
    const QVariant chosen = table_->currentData();
    // Moving through the list without confirming, an empty selection or the same kind again
    // changes nothing; the stored kind is put back on show.
    if (!tableConfirmed_ || !chosen.isValid() || chosen.toInt() == kind_) {
        ShowKind();
        return;
    }
    const int previous = kind_;
    kind_ = chosen.toInt();
    if (TableHasDivisions(kind_)) {
        kubunCombo_->setEnabled(true);
        // A division carries over from kinds 1 and 2: leaving kind 1 with division 4 for another
        // table with divisions keeps 4. Coming from a different kind, the division starts at 1.
        if (previous != 1 && previous != 2) kubun_ = 1;
        ShowKubun();
    } else {
        kubunCombo_->setEnabled(false);
        kubun_ = 0;
        kubunCombo_->setCurrentIndex(-1);
    }
    // Both members are final before the signal goes out, so a receiver reads the new values from
    // TableKind() and Kubun(), and may call Select to go back.
    emit selectionChanged(kind_, kubun_);
}

void CZairyouKubunWnd::OnKubunClosed()
{
    const QVariant chosen = kubunCombo_->currentData();
    if (!kubunConfirmed_ || !chosen.isValid() || chosen.toInt() == kubun_) {
        ShowKubun();
        return;
    }
    kubun_ = chosen.toInt();
    emit selectionChanged(kind_, kubun_);
}

void CZairyouKubunWnd::paintEvent(QPaintEvent*)
{
    PaintKubunBar(this, font_, {{QStringLiteral("材料表"), table_}, {QStringLiteral("区分"), kubunCombo_}});
}

KubunBarLayout SetUpKubunBar(QWidget* bar, QWidget* parent, int id)
{
    // A parent up to 1000 pixels wide gives an inner height of 26, a bar 32 high, top 5 and combo
    // height 26 - 4 + 1 = 23. A wider one gives 31, 37, 6 and 26.
    bar->setParent(parent);
    bar->setObjectName(QString::number(id));
    const int frame = 3;
    const bool narrow = parent->width() <= 1000;
    KubunBarLayout layout;
    layout.fontSize = narrow ? 110 : 120;
    const int inner = narrow ? 26 : 31;
    bar->setGeometry(0, 0, parent->width() - 3, inner + 2 * frame);
    layout.font = QFont(QStringLiteral("標準ゴシック"));
    layout.font.setPointSizeF(layout.fontSize / 10.0);
    bar->setFont(layout.font);
    layout.top = frame + (inner < 27 ? 2 : 3);
    layout.comboHeight = inner - 2 * (inner < 27 ? 2 : 3) + 1;
    return layout;
}

void PaintKubunBar(QWidget* bar, const QFont& font, std::initializer_list<std::pair<QString, const QWidget*>> labels)
{
    QPainter p(bar);
    const int w = bar->width(), h = bar->height();
    p.fillRect(bar->rect(), bar->palette().color(QPalette::Button));
    // The bar's dialog frame.
    p.setPen(bar->palette().color(QPalette::Light));
    p.drawLine(0, 0, w - 1, 0);
    p.drawLine(0, 0, 0, h - 1);
    p.setPen(bar->palette().color(QPalette::Dark));
    p.drawLine(0, h - 1, w - 1, h - 1);
    p.drawLine(w - 1, 0, w - 1, h - 1);
    p.setFont(font);
    p.setPen(Qt::black);
    const QFontMetrics fm(font);
    for (const auto& [text, combo] : labels) {
        // The boxes are null until they are created; their labels are then left out.
        if (!combo) continue;
        const QRect g = combo->geometry();
        // drawText takes the baseline, so the ascent is added to the centred top: a box at 5 with
        // height 23, and a font of height 15 and ascent 12, give 5 + 4 + 12 = 21.
        p.drawText(g.left() - 3 - fm.horizontalAdvance(text), g.top() + (g.height() - fm.height()) / 2 + fm.ascent(), text);
    }
}
