/*
 * Builds the wizard's three dialogs from small helpers that give every control its numeric id as
 * object name. The start and confirm dialogs only report accept or reject. The folder dialog also
 * couples its drive list, folder list and path box through one folder walk: a choice in either
 * list moves the walk, writes the new path into the box and refills the folder list. Whatever the
 * box holds at acceptance is the result.
 */
#include "updater/ui/WizardDialogs.h"

#include <QApplication>
#include <QGuiApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ui/ModalDialogs.h"
#include "ids/UpdaterIds.h"
#include "platform/Cp932.h"
#include "updater/ui/BmpDraw.h"

namespace {

using namespace UpdaterIds;

// For the script's texts, which are CP932; folder texts are UTF-8 already and must not pass
// through here.
QString Sjis(const std::string& cp932) { return QString::fromStdString(Cp932ToUtf8(cp932)); }

// Wizard dialogs have a caption and no system menu (no close box).
void WizardLook(QDialog* dlg, int id, const QString& caption)
{
    dlg->setObjectName(QString::number(id));
    dlg->setWindowTitle(caption);
    dlg->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

QPushButton* Button(QWidget* parent, int id, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::number(id));
    // Qt makes a dialog's push buttons auto-default, so Enter would press whichever has the focus.
    // Switched off, Enter goes to the one button each dialog marks with setDefault.
    b->setAutoDefault(false);
    return b;
}

QPlainTextEdit* Notes(QWidget* parent, const std::string& cp932)
{
    auto* e = new QPlainTextEdit(parent);
    e->setObjectName(QString::number(kCtlNotes));
    e->setReadOnly(true);
    e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // No sideways scrolling: the edit's default line wrap breaks long lines at its width.
    e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    e->setPlainText(Sjis(cp932));
    return e;
}

CPictureFrame* Picture(QWidget* parent, std::filesystem::path file)
{
    auto* f = new CPictureFrame(std::move(file), parent);
    // The size is fixed, so a bitmap of any other proportion is distorted to fit the frame.
    f->setFixedSize(160, 260);
    return f;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

CStartDlg::CStartDlg(const std::string& masterFlag, const std::string& notes, std::filesystem::path picture,
                     QWidget* parent)
    : QDialog(parent)
{
    // A flag of 0 is a plain update; any other value keeps the caption of an update with the
    // material adjustment (only "1" converts, later).
    WizardLook(this, kDlgStart, DecimalValue(masterFlag) == 0 ? QStringLiteral("アップデート")
                                                               : QStringLiteral("マスタ調整機能付"));
    auto* grid = new QGridLayout(this);
    // The picture spans the three rows of the right-hand column: heading, notes and buttons.
    grid->addWidget(Picture(this, std::move(picture)), 0, 0, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("ｲﾝｽﾄｰﾙを開始します。\n下記の注意項目を確認して下さい。"), this), 0, 1);
    auto* notesEdit = Notes(this, notes);
    notesEdit->setMinimumSize(320, 180);
    grid->addWidget(notesEdit, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* start = Button(this, kCtlOk, QStringLiteral("開始"));
    start->setDefault(true);
    auto* cancel = Button(this, kCtlCancel, QStringLiteral("取消"));
    buttons->addWidget(start);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 2, 1);
    connect(start, &QPushButton::clicked, this, &QDialog::accept);
    // Esc ends in reject as well, so it counts as 取消 and the view closes the program.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    start->setFocus();
}

int CStartDlg::DoModal() { return RunModal(*this); }

// ---------------------------------------------------------------------------------------------

CInstallFolderDlg::CInstallFolderDlg(const std::array<std::string, kUninstallKeyCount>& uninstallKeys,
                                     const std::string& folder, const std::string& notes,
                                     std::filesystem::path picture, QWidget* parent)
    : QDialog(parent), folder_(folder), walk_(DriveTable::Drives())
{
    WizardLook(this, kDlgInstallFolder, QStringLiteral("アップデート"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(Picture(this, std::move(picture)), 0, 0, 6, 1);

    auto* driveLabel = new QLabel(QStringLiteral("ｲﾝｽﾄｰﾙ先\nﾄﾞﾗｲﾌﾞ"), this);
    drives_ = new QListWidget(this);
    drives_->setObjectName(QString::number(kCtlDriveList));
    drives_->setFixedWidth(90);
    // OnSelChangeDrive reads the drive letter back from the third character of this text, so the
    // form DriveItem gives and that index must change together.
    for (const Drive& d : walk_.Drives())
        drives_->addItem(QString::fromStdString(CFolderWalk::DriveItem(d.letter)));
    grid->addWidget(driveLabel, 0, 1);
    grid->addWidget(drives_, 1, 1, 2, 1);

    grid->addWidget(new QLabel(QStringLiteral("ｲﾝｽﾄｰﾙ先ﾌｫﾙﾀﾞ"), this), 0, 2);
    path_ = new QLineEdit(this);
    path_->setObjectName(QString::number(kCtlPathBox));
    grid->addWidget(path_, 1, 2);
    folders_ = new QListWidget(this);
    folders_->setObjectName(QString::number(kCtlFolderList));
    folders_->setMinimumSize(260, 140);
    grid->addWidget(folders_, 2, 2);

    auto* restore = new QCheckBox(QStringLiteral("更新前に戻す"), this);
    restore->setObjectName(QString::number(kCtlRestoreCheck));
    restore->setEnabled(false);
    restore->setVisible(false);

    auto* notesEdit = Notes(this, notes);
    notesEdit->setFixedHeight(90);
    grid->addWidget(notesEdit, 3, 1, 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* back = Button(this, kCtlBack, QStringLiteral("戻る"));
    auto* next = Button(this, kCtlOk, QStringLiteral("次へ"));
    next->setDefault(true);
    buttons->addWidget(back);
    buttons->addWidget(next);
    grid->addLayout(buttons, 4, 1, 1, 2);

    connect(next, &QPushButton::clicked, this, &QDialog::accept);
    // A result of its own, since the view must tell 戻る from Esc: Esc gives Rejected and leaves
    // only the background, 戻る reopens the start dialog.
    connect(back, &QPushButton::clicked, this, [this] { done(kResultBack); });
    connect(drives_, &QListWidget::itemSelectionChanged, this, &CInstallFolderDlg::OnSelChangeDrive);
    // A click enters the folder; Enter does too. The activation of a double-click is left out: its
    // first click has already entered the folder.
    connect(folders_, &QListWidget::itemActivated, this, [this] {
        if (QGuiApplication::mouseButtons() == Qt::NoButton) OnSelChangeFolder();
    });
    connect(folders_, &QListWidget::itemClicked, this, [this] { OnSelChangeFolder(); });

    // The path box: the folder so far, or the folder of the installed system's uninstall entry.
    path_->setText(QString::fromStdString(folder_));
    // A registered folder wins over the folder handed in, which stays in the box only when no
    // uninstall key yields one. Neither list is touched here, so the folder list is empty until a
    // drive is selected.
    if (std::optional<std::string> registered = PrefillFromUninstallKey(uninstallKeys))
        path_->setText(QString::fromStdString(*registered));
    // The focus would otherwise go to an earlier control; here Enter accepts the proposed folder
    // at once.
    next->setFocus();
}

void CInstallFolderDlg::OnSelChangeDrive()
{
    QListWidgetItem* item = drives_->currentItem();
    // The signal also comes when a selection is cleared, and the current item may then be one that
    // is not selected.
    if (!item || !item->isSelected()) return;
    const std::string text = item->text().toStdString();
    // Guards the index 2 below: the text needs at least three characters.
    if (text.size() < 3) return;
    // The walk moves first and returns the path for the box; FillFolderList then lists from the
    // walk's new position.
    path_->setText(QString::fromStdString(walk_.SelectDrive(text[2])));
    FillFolderList();
}

void CInstallFolderDlg::OnSelChangeFolder()
{
    QListWidgetItem* drive = drives_->currentItem();
    QListWidgetItem* item = folders_->currentItem();
    // Entering a folder needs a current drive too.
    if (!drive || !item) return;
    // A copy, because FillFolderList clears the list and deletes the item.
    QString name = item->text();
    // Takes off the one pair of brackets FillFolderList added: "[DATA]" has 6 characters, so
    // mid(1, 4) gives "DATA". A folder really named "[A]" is listed as "[[A]]" and comes back as
    // "[A]".
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']'))) name = name.mid(1, name.size() - 2);
    path_->setText(QString::fromStdString(walk_.EnterFolder(name.toStdString())));
    FillFolderList();
}

// Lists the subfolders of the walk's current folder, not of the text in the path box: a path typed
// by hand does not change the list.
void CInstallFolderDlg::FillFolderList()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    folders_->clear();
    for (const std::string& name : walk_.ListSubFolders())
        folders_->addItem(QStringLiteral("[%1]").arg(QString::fromStdString(name)));
    QApplication::restoreOverrideCursor();
}

// Overrides the virtual slot, so the 次へ button, though connected to QDialog::accept, lands here.
// The text is stored as it stands, without a check that the folder exists. 戻る and Esc do not come
// this way and leave folder_ as constructed.
void CInstallFolderDlg::accept()
{
    folder_ = path_->text().toStdString();
    QDialog::accept();
}

int CInstallFolderDlg::DoModal() { return RunModal(*this); }

// ---------------------------------------------------------------------------------------------

CConfirmDlg::CConfirmDlg(const std::string& folder, std::filesystem::path picture, QWidget* parent) : QDialog(parent)
{
    WizardLook(this, kDlgConfirm, QStringLiteral("アップデート"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(Picture(this, std::move(picture)), 0, 0, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("更新先："), this), 0, 1, Qt::AlignTop);
    auto* target = new QLabel(QString::fromStdString(folder), this);
    // The label showing the target folder carries the id that the other two dialogs give their
    // notes box.
    target->setObjectName(QString::number(kCtlNotes));
    target->setMinimumWidth(280);
    target->setWordWrap(true);
    grid->addWidget(target, 0, 2, Qt::AlignTop);
    // The empty middle row takes all spare height, keeping the folder at the top and the buttons
    // at the bottom.
    grid->setRowStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* update = Button(this, kCtlOk, QStringLiteral("更新"));
    update->setDefault(true);
    // Has the cancel id and rejects, so 戻る and Esc do the same here: the view returns to the
    // folder step.
    auto* back = Button(this, kCtlCancel, QStringLiteral("戻る"));
    buttons->addWidget(update);
    buttons->addWidget(back);
    grid->addLayout(buttons, 2, 1, 1, 2);
    connect(update, &QPushButton::clicked, this, &QDialog::accept);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    update->setFocus();
}

int CConfirmDlg::DoModal() { return RunModal(*this); }
