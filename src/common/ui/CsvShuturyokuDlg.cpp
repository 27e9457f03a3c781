/*
 * Lets the user pick the folder a CSV export goes to. DoModal fills the labels and the drive list,
 * shows the root of the first hard disk and runs the dialog. Choosing another drive or
 * double-clicking a list line then leads to ShowFolder, which changes the path line and the list
 * together. OK takes its result from the path line, so the two have to stay in step.
 */
#include "common/ui/CsvShuturyokuDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>

#include "common/ui/DialogButtons.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/ModalDialogs.h"

CCsvShuturyokuDlg::CCsvShuturyokuDlg(QWidget* parent) : QDialog(parent), folders_(nullptr)
{
    setObjectName(QString::number(kId));
    setWindowTitle(QStringLiteral("CSV出力"));
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPointSize(11);
    setFont(f);
    auto* grid = new QGridLayout(this);
    jobLabel_ = new QLabel(this);
    jobLabel_->setObjectName(QString::number(kJobName));
    jobLabel_->setAlignment(Qt::AlignCenter);
    grid->addWidget(jobLabel_, 0, 0, 1, 2);
    fileLabel_ = new QLabel(this);
    fileLabel_->setObjectName(QString::number(kFileName));
    fileLabel_->setAlignment(Qt::AlignCenter);
    grid->addWidget(fileLabel_, 1, 0, 1, 2);
    auto* fixed = new QLabel(QStringLiteral("のデータをＣＳＶ形式で出力します．"), this);
    fixed->setAlignment(Qt::AlignCenter);
    grid->addWidget(fixed, 2, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("出力先のディレクトリを選択してください。"), this), 3, 0, 1, 2);
    path_ = new QLabel(this);
    path_->setObjectName(QString::number(kFolderPath));
    path_->setFrameShape(QFrame::Panel);
    path_->setFrameShadow(QFrame::Sunken);
    grid->addWidget(path_, 4, 0, 1, 2);
    list_ = new QListWidget(this);
    list_->setObjectName(QString::number(kFolderList));
    list_->setMinimumSize(360, 200);
    list_->setToolTip(QStringLiteral("ダブルクリックして、ディレクトリを選択"));
    // The list widget does not exist yet in the initialiser list, so folders_ starts with null and
    // is bound here, before a folder can be shown.
    folders_ = CDriveFolderList(list_);
    grid->addWidget(list_, 5, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("ドライブ"), this), 6, 0);
    drives_ = new QComboBox(this);
    drives_->setObjectName(QString::number(kDriveCombo));
    grid->addWidget(drives_, 6, 1);
    grid->addLayout(MakeDialogButtons(this, QStringLiteral("出力実行")).layout, 7, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    connect(list_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { OnFolderDblClk(list_->row(item)); });
    // activated reports only the user's own choice, so setCurrentIndex in FillDriveList does not
    // trigger OnDriveSelEndOk; DoModal shows the starting folder itself.
    connect(drives_, &QComboBox::activated, this, &CCsvShuturyokuDlg::OnDriveSelEndOk);
}

void CCsvShuturyokuDlg::FillDriveList()
{
    folders_.SetDrives(DriveTable::Drives());
    drives_->clear();
    int firstHardDisk = -1;
    for (const Drive& d : folders_.Drives()) {
        const std::string label = DriveTable::ListLabel(d);
        if (label.empty()) continue;
        // The count before addItem is the index this drive is about to get: with one removable
        // drive already added, the first hard disk gets index 1.
        if (firstHardDisk < 0 && d.type == DriveType::Fixed) firstHardDisk = drives_->count();
        // Unlabelled drives are skipped, so a combo index need not match the position in Drives();
        // the letter is kept as item data instead.
        drives_->addItem(QString::fromStdString(label), QChar(d.letter));
    }
    // Without a hard disk nothing is selected and OK has no folder to give.
    drives_->setCurrentIndex(firstHardDisk);
}

void CCsvShuturyokuDlg::OnDriveSelEndOk(int index)
{
    if (index < 0) return;
    const char letter = static_cast<char>(drives_->itemData(index).toChar().toLatin1());
    // Confirming the drive already shown keeps the folder opened on it instead of jumping back to
    // the root.
    if (letter == folders_.ShownDrive()) return;
    const QString root = folders_.RootOf(letter);
    if (!root.isEmpty()) ShowFolder(root);
}

void CCsvShuturyokuDlg::ShowFolder(const QString& path)
{
    path_->setText(path);
    folders_.Show(path);
}

QString CCsvShuturyokuDlg::ShownPath() const { return path_->text(); }

void CCsvShuturyokuDlg::OnFolderDblClk(int n)
{
    if (n < 0 || n >= folders_.LineCount()) return;
    ShowFolder(folders_.FolderOfLine(n));
}

int CCsvShuturyokuDlg::DoModal()
{
    // An empty name leaves the label's present text alone.
    if (!jobName_.isEmpty()) jobLabel_->setText(jobName_);
    if (!fileName_.isEmpty()) fileLabel_->setText(fileName_ + QStringLiteral(".CSV"));
    FillDriveList();
    const QString root = folders_.RootOf(static_cast<char>(drives_->currentData().toChar().toLatin1()));
    if (!root.isEmpty()) ShowFolder(root);
    if (!pos_.isNull()) {
        adjustSize();
        PlaceDialogAt(this, pos_);
    }
    return RunModal(*this);
}

void CCsvShuturyokuDlg::accept()
{
    const QString shown = path_->text().left(kMaxPath);
    // Without a folder there is nothing to return: the dialog stays open.
    if (shown.isEmpty()) return;
    // Set only on OK, so after a cancel Folder() still gives the result of an earlier accepted
    // run, or an empty string.
    folder_ = shown;
    QDialog::accept();
}
