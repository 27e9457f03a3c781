/*
 * Shows a division combo, keeps the chosen division in kubun_ and carries it between sessions
 * through a file. Create fills the combo before LoadKubun, because SelectKubun finds an entry by
 * its item data. Each opening of the list clears confirmed_, a pick sets it, and OnCloseUp then
 * either accepts the pick or puts the old division back.
 */
#include "materials/composite/ui/FukugouKubunWnd.h"

#include <QStyle>

#include "common/StringTable.h"
#include "materials/bugake/ui/ZairyouKubunWnd.h"
#include "materials/composite/FukugouKubunFile.h"

CFukugouKubunWnd::CFukugouKubunWnd(QWidget* parent) : QWidget(parent) {}

CFukugouKubunWnd::~CFukugouKubunWnd()
{
    // Without a combo Create never got as far as reading the file, and saving would overwrite it
    // with the default 1.
    if (combo_) SaveKubun();
}

QString CFukugouKubunWnd::GetKubunName(int division)
{
    return QString::fromStdString(FukugouKubunName(division));
}

QComboBox* CFukugouKubunWnd::Combo() const { return combo_; }

bool CFukugouKubunWnd::Create(QWidget* parent, int id)
{
    if (!parent || combo_) return false;
    const KubunBarLayout layout = SetUpKubunBar(this, parent, id);
    font_ = layout.font;
    fontSize_ = layout.fontSize;
    const QFontMetrics fm(font_);
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int label = fm.horizontalAdvance(QStringLiteral("区分"));
    const int frame = 3, top = layout.top, comboH = layout.comboHeight;

    combo_ = new CZairyouKubunCombo(this);
    combo_->setObjectName(QString::number(kCombo));
    combo_->setFont(font_);
    // Room for four full-width characters, the arrow and 14 pixels: with 12-pixel characters and a
    // 16-pixel bar, 48 + 16 + 14 = 78.
    combo_->setGeometry(frame + label + 8, top, 4 * fm.horizontalAdvance(QChar(0x3042)) + bar + 14, comboH);
    combo_->setToolTip(QString::fromStdString(ResString(kCombo)));
    for (int division : kFukugouKubunOrder) combo_->addItem(GetKubunName(division), division);

    connect(combo_, &CZairyouKubunCombo::listOpened, this, [this] { confirmed_ = false; });
    connect(combo_, &QComboBox::activated, this, [this](int) { confirmed_ = true; });
    connect(combo_, &CZairyouKubunCombo::listClosed, this, &CFukugouKubunWnd::OnCloseUp);

    LoadKubun();
    combo_->setEnabled(false);
    show();
    return true;
}

void CFukugouKubunWnd::LoadKubun()
{
    kubun_ = ReadFukugouKubunFile();
    SelectKubun(kubun_);
}

void CFukugouKubunWnd::SelectKubun(int division)
{
    if (!combo_) return;
    const int index = combo_->findData(division);
    // An unknown division gives index -1, which clears the selection.
    combo_->setCurrentIndex(index);
    if (index >= 0) kubun_ = division;
}

void CFukugouKubunWnd::SaveKubun() const { WriteFukugouKubunFile(kubun_); }

void CFukugouKubunWnd::EnableCombo(bool enable)
{
    if (combo_) combo_->setEnabled(enable);
}

void CFukugouKubunWnd::OnCloseUp()
{
    const QVariant chosen = combo_->currentData();
    // Browsing the list moves the combo's selection, so an unconfirmed close must restore it;
    // repicking the same division emits nothing.
    if (!confirmed_ || !chosen.isValid() || chosen.toInt() == kubun_) {
        SelectKubun(kubun_);
        return;
    }
    kubun_ = chosen.toInt();
    emit kubunChanged(kubun_);
}

void CFukugouKubunWnd::paintEvent(QPaintEvent*)
{
    PaintKubunBar(this, font_, {{QStringLiteral("区分"), combo_}});
}
