/*
 * Shows the details of one job in read-only fields and asks whether to delete it; the dialog
 * itself deletes nothing and only returns the answer. The constructor builds empty fields named by
 * control id, and the first showEvent finds them by those names and fills them. The caller
 * therefore has to set header, sakuseiBi and the position before DoModal.
 */
#include "ledger/ui/SekisanSakujoDlg.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/KoujiJouhou.h"
#include "common/ui/DialogButtons.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "common/ui/TwoLineEdit.h"
#include "ledger/SekisanIchiran.h"
#include "platform/Cp932.h"

namespace {

// The id becomes the object name, which is the only link showEvent has to the field.
QLineEdit* Shown(QWidget* parent, int id)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::number(id));
    e->setReadOnly(true);
    return e;
}

}  // namespace

CSekisanSakujoDlg::CSekisanSakujoDlg() : QDialog(nullptr)
{
    setObjectName(QStringLiteral("161"));
    setWindowTitle(QStringLiteral("削除の確認"));  // the caption of the system's other delete confirmations
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* name = new CTwoLineEdit(this);
    name->setObjectName(QStringLiteral("1133"));
    name->setReadOnly(true);
    form->addRow(QStringLiteral("工事名"), name);
    form->addRow(QStringLiteral("管理番号"), Shown(this, 1135));
    form->addRow(QStringLiteral("年度"), Shown(this, 1130));
    form->addRow(QStringLiteral("種別"), Shown(this, 1131));
    form->addRow(QStringLiteral("計算方式"), Shown(this, 1132));
    form->addRow(QStringLiteral("作成日"), Shown(this, 1136));
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("上記の積算データを削除します。よろしいですか？"), this));
    DialogButtonRow buttons = MakeDialogButtons(this, QStringLiteral("削除実行"), QStringLiteral("ｷｬﾝｾﾙ"));
    // Enter confirms the deletion, as this is the default button.
    buttons.ok->setDefault(true);
    layout->addLayout(buttons.layout);
}

void CSekisanSakujoDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Filling and placing happen on the first show only; header fields changed later are not
    // picked up.
    if (initialised_) return;
    initialised_ = true;
    if (header) {
        const KoujiJouhouRec& h = *header;
        findChild<QPlainTextEdit*>(QStringLiteral("1133"))
            ->setPlainText(SjisFieldToQString(h.koujiMei1) + QLatin1Char('\n') +
                           SjisFieldToQString(h.koujiMei2));
        // The lookup is not checked for null, so each id used here must match one created in the
        // constructor. The number shown depends on the side: mitsumoriNo for kKoujiSideMitsumori,
        // seikyuuNo for the others.
        auto set = [this](int id, const QString& text) { findChild<QLineEdit*>(QString::number(id))->setText(text); };
        set(1135, SjisFieldToQString(h.side == kKoujiSideMitsumori ? h.mitsumoriNo : h.seikyuuNo));
        set(1130, QString::number(h.nendo));
        set(1131, h.side == 0 ? QStringLiteral("見積") : h.side == 1 ? QStringLiteral("請求") : QStringLiteral("総合請求"));
        set(1132, QString::fromUtf8(KeishikiName(h.keisanHoushiki)));
        set(1136, sakuseiBi);
    }
    if (x != 0 || y != 0) {
        // The size has to be settled before it is measured, because the texts have just been
        // filled in.
        adjustSize();
        const QSize size = frameGeometry().size();
        QPoint p(x, y);
        if (QWidget* w = DialogBoundsWindow()) {
            const QRect area(w->mapToGlobal(QPoint(0, 0)), w->size());
            // A dialog that would cross the right or lower edge opens to the other side of the
            // point instead. With an area from 0 to 999 the limit is 998: x = 800 and a width of
            // 200 give 1000, so the dialog moves to 600.
            if (x + size.width() > area.right() + 1 - 2) p.setX(x - size.width());
            if (y + size.height() > area.bottom() + 1 - 2) p.setY(y - size.height());
        }
        move(p);
    }
}
