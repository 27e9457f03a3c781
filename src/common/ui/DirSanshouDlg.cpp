#include "common/ui/DirSanshouDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>

#include "common/FolderList.h"
#include "common/ui/DialogButtons.h"
#include "ids/CommonDialogIds.h"
#include "common/ui/ModalDialogs.h"

using namespace CommonDialogIds;

CDirSanshouDlg::CDirSanshouDlg(QWidget* parent) : QDialog(parent)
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
    // This system has one file tree: its root is the one fixed "drive".
    drives_->addItem(QStringLiteral("/"));
    grid->addWidget(drives_, 1, 0, Qt::AlignTop);
    list_ = new QListWidget(this);
    list_->setObjectName(QString::number(kCtlFolderList));
    list_->setMinimumSize(380, 180);
    grid->addWidget(list_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("*ダブルクリックして選択"), this), 2, 0, 1, 2);
    grid->addLayout(MakeDialogButtons(this).layout, 3, 0, 1, 2);
    connect(list_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { OpenLine(list_->row(item)); });
    connect(drives_, &QComboBox::activated, this, [this](int) {
        if (!edit_->text().startsWith(drives_->currentText())) Fill(drives_->currentText());
    });
}

void CDirSanshouDlg::Fill(const QString& path)
{
    lines_ = BuildFolderListLines(path.toStdString());
    list_->clear();
    for (const std::string& l : lines_) list_->addItem(QString::fromStdString(l));
    edit_->setText(path);
}

void CDirSanshouDlg::OpenLine(int n)
{
    if (n < 0 || n >= static_cast<int>(lines_.size())) return;
    Fill(QString::fromStdString(FolderOfLine(lines_, n)));
}

int CDirSanshouDlg::DoModal()
{
    drives_->setCurrentIndex(0);
    Fill(path_.isEmpty() ? drives_->currentText() : path_);
    if (!pos_.isNull()) {
        // Pulled left or up so that it stays inside the desktop.
        adjustSize();
        QPoint p = pos_;
        if (const QScreen* s = screen()) {
            const QRect d = s->availableGeometry();
            p.setX(std::min(p.x(), d.right() + 1 - frameGeometry().width()));
            p.setY(std::min(p.y(), d.bottom() + 1 - frameGeometry().height()));
        }
        move(p);
    }
    return RunModal(*this);
}

void CDirSanshouDlg::accept()
{
    path_ = edit_->text();
    QDialog::accept();
}
