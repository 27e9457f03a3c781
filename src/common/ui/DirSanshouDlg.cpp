/*
 * Lets the user choose a folder by typing it, by picking a fixed drive or by double-clicking
 * through a folder list. DoModal fills the drives, picks the starting folder from path_ and runs
 * the dialog. Later choices go through Fill, which updates the list and the edit line together. OK
 * stores the edit line's text in path_, where the next run starts from.
 */
#include "common/ui/DirSanshouDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>

#include "common/ui/DialogButtons.h"
#include "ids/CommonDialogIds.h"
#include "common/ui/ModalDialogs.h"

using namespace CommonDialogIds;

CDirSanshouDlg::CDirSanshouDlg(QWidget* parent) : QDialog(parent), folders_(nullptr)
{
    setObjectName(QString::number(kDlgDirSanshou));
    setWindowTitle(QStringLiteral("参照"));
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPointSize(11);
    setFont(f);
    auto* grid = new QGridLayout(this);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QString::number(kCtlFolderPath));
    grid->addWidget(edit_, 0, 0, 1, 2);
    drives_ = new QComboBox(this);
    drives_->setObjectName(QString::number(kCtlDriveCombo));
    grid->addWidget(drives_, 1, 0, Qt::AlignTop);
    list_ = new QListWidget(this);
    list_->setObjectName(QString::number(kCtlFolderList));
    list_->setMinimumSize(380, 180);
    // Bound only now, because the list widget did not exist when folders_ was initialised with
    // null.
    folders_ = CDriveFolderList(list_);
    grid->addWidget(list_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("*ダブルクリックして選択"), this), 2, 0, 1, 2);
    grid->addLayout(MakeDialogButtons(this).layout, 3, 0, 1, 2);
    connect(list_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { OpenLine(list_->row(item)); });
    connect(drives_, &QComboBox::activated, this, &CDirSanshouDlg::OnDriveSelEndOk);
}

void CDirSanshouDlg::Fill(const QString& path)
{
    folders_.Show(path);
    edit_->setText(path);
}

void CDirSanshouDlg::OnDriveSelEndOk(int index)
{
    if (index < 0) return;
    const char letter = static_cast<char>(drives_->itemData(index).toChar().toLatin1());
    // Picking the drive already shown must not throw the user back from a subfolder to its root.
    if (letter == folders_.ShownDrive()) return;
    const QString root = folders_.RootOf(letter);
    if (!root.isEmpty()) Fill(root);
}

void CDirSanshouDlg::OpenLine(int n)
{
    if (n < 0 || n >= folders_.LineCount()) return;
    Fill(folders_.FolderOfLine(n));
}

int CDirSanshouDlg::DoModal()
{
    // The fixed drives as "C:"; the one that holds the path is selected, else the first.
    folders_.SetDrives(DriveTable::Drives());
    drives_->clear();
    for (const Drive& d : folders_.Drives())
        if (d.type == DriveType::Fixed) drives_->addItem(QStringLiteral("%1:").arg(QChar(d.letter)), QChar(d.letter));
    const std::optional<Drive> holder = DriveTable::Containing(folders_.Drives(), path_.toStdString());
    // held is -1 when the path lies on no known drive or on one that is not fixed. With C: and D:
    // listed, a path on D: selects index 1, otherwise index 0 is taken, or -1 when the combo is
    // empty.
    const int held = holder && holder->type == DriveType::Fixed ? drives_->findData(QChar(holder->letter)) : -1;
    drives_->setCurrentIndex(held >= 0 ? held : (drives_->count() > 0 ? 0 : -1));
    QString start = path_;
    if (start.isEmpty()) {
        // Only an empty path falls back to the selected drive's root; a given path is shown as it
        // is, even when its drive is not in the combo.
        start = folders_.RootOf(static_cast<char>(drives_->currentData().toChar().toLatin1()));
    }
    Fill(start);
    if (!pos_.isNull()) {
        // Pulled left or up so that it stays inside the desktop.
        adjustSize();
        QPoint p = pos_;
        if (const QScreen* s = screen()) {
            const QRect d = s->availableGeometry();
            // With right() at 1919 and a frame 420 wide, a requested x of 1700 becomes 1500;
            // smaller requests pass unchanged.
            p.setX(std::min(p.x(), d.right() + 1 - frameGeometry().width()));
            p.setY(std::min(p.y(), d.bottom() + 1 - frameGeometry().height()));
        }
        move(p);
    }
    return RunModal(*this);
}

void CDirSanshouDlg::accept()
{
    // Typed text is taken as it stands, without a check that the folder exists or that the list
    // shows it.
    path_ = edit_->text();
    QDialog::accept();
}
