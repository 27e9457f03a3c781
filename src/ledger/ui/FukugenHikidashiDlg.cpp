/*
 * Lists the drawers of the open ledger by name and turns the picked line into a drawer code. The
 * caller sets jobName and db before showing the dialog, because the first showEvent reads both to
 * fill the list. Each line carries an index into keys_, which accept uses to set hikidashiCode.
 */
#include "ledger/ui/FukugenHikidashiDlg.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ui/DialogButtons.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "ledger/SekisanDaityouDb.h"

namespace {
constexpr int kSeekGt = 3;
}

CFukugenHikidashiDlg::CFukugenHikidashiDlg() : QDialog(nullptr)
{
    setObjectName(QStringLiteral("396"));
    setWindowTitle(QStringLiteral("復元先の引き出しの選択"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("復元される積算データの入る引き出しが見つかりません。"), this));
    auto* form = new QFormLayout;
    auto* name = new QLineEdit(this);
    name->setObjectName(QStringLiteral("1363"));
    name->setReadOnly(true);
    form->addRow(QStringLiteral("工事名"), name);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("下のリスト中から引き出しを指定してください。"), this));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("1364"));
    // Sorting separates a line's row from the order of reading, so the row number can't serve as
    // an index into keys_.
    list_->setSortingEnabled(true);
    layout->addWidget(list_);
    DialogButtonRow buttons = MakeDialogButtons(this, QStringLiteral("OK"), QStringLiteral("復元を中止"));
    ok_ = buttons.ok;
    ok_->setEnabled(false);
    layout->addLayout(buttons.layout);
    connect(list_, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* current) { ok_->setEnabled(current != nullptr); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
}

void CFukugenHikidashiDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A later show event must not append the drawers a second time.
    if (initialised_) return;
    initialised_ = true;
    findChild<QLineEdit*>(QStringLiteral("1363"))->setText(jobName);
    // Drawers of every cabinet, by name alone; two of one name stay two lines with their own codes.
    if (db && db->IsOpen() && db->Seek(CSekisanDaityouDb::kHikidashi, 0, 0, kSeekGt)) {
        while (!db->IsEOF(CSekisanDaityouDb::kHikidashi)) {
            HikidashiRec r;
            if (!db->ReadHikidashi(r)) break;
            auto* line = new QListWidgetItem(SjisFieldToQString(r.name), list_);
            // The index is taken before the push_back, so it matches the key stored next: the
            // third drawer read gets 2 and its key is keys_[2], wherever sorting puts the line.
            line->setData(Qt::UserRole, static_cast<int>(keys_.size()));
            keys_.push_back(r.key);
            if (!db->MoveNext(CSekisanDaityouDb::kHikidashi)) break;
        }
    }
    list_->setCurrentItem(nullptr);
    ok_->setEnabled(false);
}

void CFukugenHikidashiDlg::accept()
{
    QListWidgetItem* line = list_->currentItem();
    // A line can be current without being selected; the dialog then stays open and hikidashiCode
    // keeps its value.
    if (!line || !line->isSelected()) return;
    const int index = line->data(Qt::UserRole).toInt();
    if (index < 0 || index >= static_cast<int>(keys_.size())) return;
    hikidashiCode = keys_[static_cast<std::size_t>(index)];
    QDialog::accept();
}
