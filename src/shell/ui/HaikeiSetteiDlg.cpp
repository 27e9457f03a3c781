/*
 * Lets the user pick a background picture and how it is placed, then hands both to the shared
 * settings object. EditBackground seeds the dialog from TheHaikeiSettei(), runs it modally and
 * writes back only after OK. A path can come from typing or from Browse(), and both routes pass
 * PicturePathRefusal: TakeChosenFile() tests a chosen file before it reaches the edit, accept()
 * tests whatever the edit holds at the end. Text is Unicode inside the dialog and Shift-JIS in the
 * settings, so it is converted on the way in and out.
 */
#include "shell/ui/HaikeiSetteiDlg.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/MessageService.h"
#include "common/ui/DialogButtons.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/FileDialogSetup.h"
#include "common/ui/SjisText.h"
#include "ids/ShellIds.h"
#include "shell/SettingRefusal.h"
#include "platform/Cp932.h"
#include "platform/ui/Ime.h"
#include "common/ui/ModalDialogs.h"

using namespace ShellIds;

CHaikeiSetteiDlg::CHaikeiSetteiDlg(const QString& path, HaikeiPlacement placement, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QString::number(kDlgHaikei));
    setWindowTitle(QStringLiteral("背景の設定"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout();
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QString::number(kCtlHaikeiPath));
    edit_->setMinimumWidth(320);
    LimitSjisBytes(edit_, static_cast<int>(CHaikeiSettei::kPathMax));
    edit_->setText(path);
    auto* browse = new QPushButton(QStringLiteral("参照"), this);
    browse->setObjectName(QString::number(kCtlHaikeiBrowse));
    // Push buttons in a QDialog are auto-default, so without this Enter could open the file dialog
    // instead of confirming.
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, &CHaikeiSetteiDlg::Browse);
    row->addWidget(edit_, 1);
    row->addWidget(browse);
    layout->addLayout(row);

    auto* group = new QGroupBox(QStringLiteral("画像の配置"), this);
    group->setObjectName(QString::number(kCtlHaikeiGroup));
    auto* g = new QVBoxLayout(group);
    // The order must follow the values of HaikeiPlacement: the index is cast to the enum in
    // Placement(), selects the radio button to check below, and is added to kCtlHaikeiStretch for
    // the object name.
    const char* texts[3] = {"画面に合わせる", "中央に配置する", "敷き詰める"};
    for (int i = 0; i < 3; ++i) {
        radios_[i] = new QRadioButton(QString::fromUtf8(texts[i]), group);
        radios_[i]->setObjectName(QString::number(kCtlHaikeiStretch + i));
        g->addWidget(radios_[i]);
    }
    radios_[static_cast<int>(placement)]->setChecked(true);
    layout->addWidget(group);
    layout->addLayout(MakeDialogButtons(this).layout);
    edit_->setFocus();
    SetImeOpen(edit_, 0);
}

// Text without a line break comes back whole; "a.bmp" followed by a break and "b.bmp" gives
// "a.bmp".
QString CHaikeiSetteiDlg::Path() const { return edit_->text().section(QLatin1Char('\n'), 0, 0); }

HaikeiPlacement CHaikeiSetteiDlg::Placement() const
{
    for (int i = 0; i < 3; ++i)
        if (radios_[i]->isChecked()) return static_cast<HaikeiPlacement>(i);
    // Reached only if no radio button is checked.
    return HaikeiPlacement::Stretch;
}

QString CHaikeiSetteiDlg::StartFolder(const QString& current)
{
    // The folder of the picture in use, else the user's pictures, else the home folder.
    if (!current.isEmpty()) {
        // Only the folder has to exist, not the picture: for "C:/pic/a.bmp" the test is on
        // "C:/pic", so a deleted file still opens its old folder.
        const QDir dir = QFileInfo(current).absoluteDir();
        if (dir.exists()) return dir.absolutePath();
    }
    for (const QString& p : QStandardPaths::standardLocations(QStandardPaths::PicturesLocation))
        if (QDir(p).exists()) return p;
    return QDir::homePath();
}

void CHaikeiSetteiDlg::Browse()
{
    QFileDialog dlg(this, QString(), StartFolder(Path()), QStringLiteral("Bitmap(*.bmp)"));
    dlg.setFileMode(QFileDialog::ExistingFile);
    PrepareFileDialog(dlg);
    if (RunModal(dlg) == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
        TakeChosenFile(dlg.selectedFiles().first());
}

void CHaikeiSetteiDlg::TakeChosenFile(const QString& path)
{
    // The edit holds no more than the settings file keeps; a longer path would be dropped by the
    // edit without a word, so the user is told instead.
    if (const std::string refusal = PicturePathRefusal(path.toStdString()); !refusal.empty()) {
        ShowMessage(refusal, kProductCaption, MsgIcon::Warning);
        return;
    }
    // Replaces the edit's text only; nothing is stored until the dialog is accepted.
    edit_->setText(path);
}

void CHaikeiSetteiDlg::accept()
{
    // The settings file keeps the path in Shift-JIS; a name outside it cannot be kept.
    if (const std::string refusal = PicturePathRefusal(Path().toStdString()); !refusal.empty()) {
        ShowMessage(refusal, kProductCaption, MsgIcon::Warning);
        edit_->setFocus();
        return;
    }
    QDialog::accept();
}

int EditBackground(QWidget* parent, const QPoint& pos)
{
    CHaikeiSettei& s = TheHaikeiSettei();
    CHaikeiSetteiDlg dlg(SjisToQString(s.BackgroundPath()),
                         s.Background().placement, parent);
    PlaceDialogAt(&dlg, pos);
    const int result = RunModal(dlg);
    // Cancel leaves the settings untouched. Should the conversion yield nothing, an empty path is
    // stored.
    if (result == QDialog::Accepted)
        s.SetBackground(QStringToSjis(dlg.Path()).value_or(std::string()), dlg.Placement());
    return result;
}
