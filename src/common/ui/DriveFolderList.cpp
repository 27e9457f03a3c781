/*
 * Keeps the list's lines next to the widget that shows them, so that a line number can be turned
 * back into a folder. FolderOfLine therefore answers for the path last given to Show.
 */
#include "common/ui/DriveFolderList.h"

#include <QListWidget>

#include "common/FolderList.h"

QString CDriveFolderList::RootOf(char letter) const
{
    const std::optional<Drive> d = DriveTable::Find(drives_, letter);
    return d ? QString::fromStdString(d->root.string()) : QString();
}

void CDriveFolderList::Show(const QString& path)
{
    const std::string p = path.toStdString();
    const std::optional<Drive> drive = DriveTable::Containing(drives_, p);
    const std::string root = drive ? drive->root.string() : std::string("/");
    drive_ = drive ? drive->letter : 0;
    lines_ = BuildFolderListLines(root, p);
    list_->clear();
    for (const std::string& l : lines_) list_->addItem(QString::fromStdString(l));
    list_->setCurrentRow(CurrentFolderLine(root, p));
}

QString CDriveFolderList::FolderOfLine(int n) const
{
    // The leading :: reaches the free function; unqualified, the name would find this member.
    return QString::fromStdString(::FolderOfLine(lines_, n));
}
