/*
 * Lets the user walk to a folder and pick one drawing in it. Opening, a double click on a folder
 * and a change of drive all end in ShowFolder, which refills the lists, empties the name and
 * disables OK until a file is selected. The current folder is held in one static string shared by
 * all instances and is updated on each move, so it outlives the dialog even after a cancel. The
 * constructor only builds the controls; OnInitDialog has to fill them before the dialog runs.
 */
#include "cad/ui/ZumenSanshouDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/Folders.h"
#include "common/MessageService.h"
#include "common/ui/DialogButtons.h"
#include "common/ui/ModalDialogs.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"

namespace {

// Returned by reference so that callers assign through it; the string is created at the first call
// and lasts until the program ends.
QString& Remembered()
{
    static QString folder;
    return folder;
}

// A drawing the browser lists: "*.tcf" whose extension from the first dot is .TCF or .OTCF.
bool IsListedDrawing(const QString& name)
{
    if (!name.endsWith(QStringLiteral(".tcf"), Qt::CaseInsensitive)) return false;
    // The suffix test above guarantees a dot, so indexOf cannot give -1. "plan.old.tcf" passes
    // that test but is dropped here, since its extension from the first dot is ".old.tcf".
    const QString ext = name.mid(name.indexOf(u'.'));
    return ext.compare(QStringLiteral(".tcf"), Qt::CaseInsensitive) == 0 ||
           ext.compare(QStringLiteral(".otcf"), Qt::CaseInsensitive) == 0;
}

}  // namespace

QString CZumenSanshouDlg::RememberedFolder() { return Remembered(); }
void CZumenSanshouDlg::SetRememberedFolder(const QString& folder) { Remembered() = folder; }

CZumenSanshouDlg::CZumenSanshouDlg(QWidget* parent) : QDialog(parent), folders_(nullptr)
{
    setObjectName(QString::number(kId));
    setWindowTitle(QStringLiteral("図面ファイル参照"));
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPointSize(11);
    setFont(f);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("ファイル名"), this), 0, 0);
    name_ = new QLineEdit(this);
    name_->setObjectName(QString::number(kFileName));
    name_->setReadOnly(true);
    grid->addWidget(name_, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("ディレクトリ"), this), 0, 1);
    folderText_ = new QLabel(this);
    folderText_->setObjectName(QString::number(kFolder));
    folderText_->setMinimumWidth(200);
    grid->addWidget(folderText_, 1, 1);
    files_ = new QListWidget(this);
    files_->setObjectName(QString::number(kFileList));
    files_->setToolTip(QStringLiteral("クリックして図面ファイルを選択"));
    grid->addWidget(files_, 2, 0);
    list_ = new QListWidget(this);
    list_->setObjectName(QString::number(kFolderList));
    list_->setToolTip(QStringLiteral("ダブルクリックして、ディレクトリを選択"));
    grid->addWidget(list_, 2, 1);
    // The member starts with a null list because the widget does not exist when the initialisers
    // run; it has to be replaced here, before any folder is shown.
    folders_ = CDriveFolderList(list_);
    grid->addWidget(new QLabel(QStringLiteral("ファイルの種類"), this), 3, 0);
    grid->addWidget(new QLabel(QStringLiteral("ドライブ"), this), 3, 1);
    type_ = new QComboBox(this);
    type_->setObjectName(QString::number(kTypeCombo));
    grid->addWidget(type_, 4, 0);
    drives_ = new QComboBox(this);
    drives_->setObjectName(QString::number(kDriveCombo));
    grid->addWidget(drives_, 4, 1);
    const DialogButtonRow buttons = MakeDialogButtons(this);
    ok_ = buttons.ok;
    grid->addLayout(buttons.layout, 5, 0, 1, 2);
    setMinimumSize(372, 300);

    connect(list_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { OnFolderDblClk(list_->row(item)); });
    connect(drives_, &QComboBox::activated, this, &CZumenSanshouDlg::OnDriveSelEndOk);
    // The name field is read-only, so selecting a file is how it gets filled and OK enabled. An
    // empty text means no current item and must not enable OK.
    connect(files_, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        if (text.isEmpty()) return;
        name_->setText(text);
        ok_->setEnabled(true);
    });
}

int CZumenSanshouDlg::DoModal()
{
    OnInitDialog();
    return RunModal(*this);
}

void CZumenSanshouDlg::OnInitDialog()
{
    if (QWidget* p = parentWidget()) {
        // The size has to be settled before the move, since the centring uses half of it.
        adjustSize();
        const QRect pr = p->window()->frameGeometry();
        move(pr.center() - rect().center());
    }
    type_->clear();
    type_->addItem(QStringLiteral("CADﾌｧｲﾙ"));
    type_->setCurrentIndex(0);
    if (Remembered().isEmpty()) Remembered() = QString::fromStdString(Folders::Home().string());
    folders_.SetDrives(DriveTable::Drives());
    drives_->clear();
    // CD-ROM drives are left out of the box but stay in folders_, so the drive holding the
    // remembered folder may have no entry here.
    for (const Drive& d : folders_.Drives())
        if (d.type != DriveType::CdRom) drives_->addItem(QStringLiteral("%1:").arg(QChar(d.letter)), QChar(d.letter));
    const std::optional<Drive> holder = DriveTable::Containing(folders_.Drives(), Remembered().toStdString());
    const int held = holder ? drives_->findData(QChar(holder->letter)) : -1;
    // Falls back to the first drive when the holder is not in the box, and to no selection when
    // the box is empty. This does not emit activated, so OnDriveSelEndOk does not replace the
    // remembered folder with a root.
    drives_->setCurrentIndex(held >= 0 ? held : (drives_->count() ? 0 : -1));
    QString start = Remembered();
    // Reached when the home folder is empty as well: the root of the selected drive is shown
    // instead.
    if (start.isEmpty()) start = folders_.RootOf(static_cast<char>(drives_->currentData().toChar().toLatin1()));
    ShowFolder(start);
}

void CZumenSanshouDlg::ShowFolder(const QString& path)
{
    folderText_->setText(path);
    folders_.Show(path);
    Remembered() = path;
    name_->clear();
    ok_->setEnabled(false);
    files_->clear();
    QStringList names;
    std::error_code ec;
    // A folder that cannot be opened gives an end iterator, and so an empty file list, instead of
    // an exception.
    for (const auto& e : std::filesystem::directory_iterator(Utf8Path(path.toStdString()), ec)) {
        const QString name = QString::fromStdString(e.path().filename().string());
        // The file test keeps out a folder that happens to be named like a drawing.
        if (IsListedDrawing(name) && e.is_regular_file(ec)) names << name;
    }
    // Directory iteration has no fixed order. This sort is case-sensitive, so "B.tcf" comes before
    // "a.tcf".
    names.sort();
    files_->addItems(names);
}

void CZumenSanshouDlg::OnFolderDblClk(int line)
{
    if (line < 0 || line >= folders_.LineCount()) return;
    ShowFolder(folders_.FolderOfLine(line));
}

void CZumenSanshouDlg::OnDriveSelEndOk(int index)
{
    if (index < 0) return;
    const char letter = static_cast<char>(drives_->itemData(index).toChar().toLatin1());
    // Picking the drive already shown keeps the current folder instead of jumping back to its
    // root.
    if (letter == folders_.ShownDrive()) return;
    const QString root = folders_.RootOf(letter);
    if (!root.isEmpty()) ShowFolder(root);
}

void CZumenSanshouDlg::accept()
{
    Remembered() = folderText_->text();
    fileName_ = name_->text();
    // The limit applies to folder and name together in CP932 bytes: 200 + 56 = 256 passes, 200 +
    // 57 is refused. Both values are already stored by then, so the file name counts only if the
    // dialog ended with OK.
    if (Cp932Length(Remembered().toStdString()) + Cp932Length(fileName_.toStdString()) > 256) {
        ShowMessage("図面のパス名が長すぎます。", "確認");
        return;
    }
    QDialog::accept();
}
