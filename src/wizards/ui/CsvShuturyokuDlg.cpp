/*
 * Lets the user pick the folder a CSV goes to; nothing here writes the CSV itself. DoModal fills
 * the labels and the drive box, shows the root and runs the dialog. From then on each double click
 * goes through ShowFolder, which rebuilds the list and the path label together. That label is the
 * state accept reads back, so it must always hold the folder the list shows.
 */
#include "wizards/ui/CsvShuturyokuDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>

#include "common/FolderList.h"
#include "common/ui/DialogButtons.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/ModalDialogs.h"

namespace {
// This system has one file tree; its root stands for the one fixed disk.
const QString kRoot = QStringLiteral("/");
}  // namespace

CCsvShuturyokuDlg::CCsvShuturyokuDlg(QWidget* parent) : QDialog(parent)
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
    grid->addWidget(list_, 5, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("ドライブ"), this), 6, 0);
    drives_ = new QComboBox(this);
    drives_->setObjectName(QString::number(kDriveCombo));
    grid->addWidget(drives_, 6, 1);
    grid->addLayout(MakeDialogButtons(this, QStringLiteral("出力実行")).layout, 7, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    // The row number is handed on, not the item, because ShowFolder clears the list and thereby
    // deletes the item that was clicked.
    connect(list_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { OnFolderDblClk(list_->row(item)); });
    // activated also fires when the entry already shown is picked again; the comparison then keeps
    // the folder the user has reached instead of jumping back to the root.
    connect(drives_, &QComboBox::activated, this, [this](int i) {
        const QString root = drives_->itemData(i).toString();
        if (root.compare(drive_, Qt::CaseInsensitive) != 0) ShowFolder(root);
    });
}

void CCsvShuturyokuDlg::FillDriveList()
{
    // Emptied first, so that a second DoModal on the same object does not list the drive twice.
    drives_->clear();
    drives_->addItem(kRoot + QStringLiteral(" (ハードディスク)"), kRoot);
    drives_->setCurrentIndex(0);
}

void CCsvShuturyokuDlg::ShowFolder(const QString& path)
{
    path_->setText(path);
    lines_ = BuildFolderListLines(path.toStdString());
    list_->clear();
    for (const std::string& l : lines_) list_->addItem(QString::fromStdString(l));
    drive_ = kRoot;
    // The line of the last path component: the last line before the sub-folders.
    int current = 0;
    // Counts the path's components: "/" gives 0 and "/home/user" gives 2. With 2, lines indented
    // by up to 2 belong to the path and deeper ones are its sub-folders, so the loop ends on the
    // last line that is not deeper.
    const int depth = static_cast<int>(QStringView(path).split(u'/', Qt::SkipEmptyParts).size());
    for (int i = 1; i < static_cast<int>(lines_.size()); ++i)
        if (GetIndentDepth(lines_[static_cast<std::size_t>(i)]) <= depth) current = i;
    list_->setCurrentRow(current);
}

QString CCsvShuturyokuDlg::ShownPath() const { return path_->text(); }

void CCsvShuturyokuDlg::OnFolderDblClk(int n)
{
    if (n < 0 || n >= static_cast<int>(lines_.size())) return;
    // FolderOfLine needs the same lines_ the list was filled from, since n indexes both;
    // ShowFolder replaces the two together.
    ShowFolder(QString::fromStdString(FolderOfLine(lines_, n)));
}

int CCsvShuturyokuDlg::DoModal()
{
    if (!jobName_.isEmpty()) jobLabel_->setText(jobName_);
    if (!fileName_.isEmpty()) fileLabel_->setText(fileName_ + QStringLiteral(".CSV"));
    // The box must be filled before ShowFolder, which takes its starting path from the current
    // entry's data.
    FillDriveList();
    ShowFolder(drives_->currentData().toString());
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
    // Stored before the base accept ends the dialog, and only on this way out: a cancelled run
    // leaves folder_ as it was.
    folder_ = shown;
    QDialog::accept();
}
