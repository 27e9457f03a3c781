/*
 * Switches a file dialog to Qt's own widgets and puts a proxy between its file model and its
 * views, which rewrites the display text of columns 1 to 3. Afterwards the date column is widened
 * to fit the proxy's date format.
 */
#include "common/ui/FileDialogSetup.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QStyle>
#include <QTreeView>
#include <algorithm>

namespace {

constexpr const char* kDateFormat = "yyyy/MM/dd HH:mm";

// The file model's size, type and date columns follow the system's locale, which an English
// or C session makes English; these say them in Japanese.
class JapaneseFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        // The name column and roles such as icons or alignment pass through unchanged, as does
        // everything while the source is not a file system model.
        if (role != Qt::DisplayRole || !files || !index.isValid() || index.column() < 1 || index.column() > 3)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        const QFileInfo info = files->fileInfo(source);
        switch (index.column()) {
        case 1:
            if (info.isDir()) return QString();
            // 1023 bytes are written out in full; 1536 go to the locale, which shows 1.5 of its
            // 1024-based unit.
            return info.size() < 1024 ? QStringLiteral("%1 バイト").arg(info.size())
                                      : QLocale(QLocale::Japanese, QLocale::Japan)
                                            .formattedDataSize(info.size(), 1, QLocale::DataSizeTraditionalFormat);
        case 2:
            if (info.isDir()) return QStringLiteral("フォルダ");
            // exists() follows the link, so this is a link whose target is gone.
            if (info.isSymLink() && !info.exists()) return QStringLiteral("ショートカット");
            return QIdentityProxyModel::data(index, role);
        default:
            return files->lastModified(source).toString(QString::fromLatin1(kDateFormat));
        }
    }
};

}  // namespace

void PrepareFileDialog(QFileDialog& dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // The dialog is the proxy's parent and deletes it.
    dialog.setProxyModel(new JapaneseFileColumns(&dialog));
    // Found by the object name Qt gives it; without a match the widths stay as they are.
    if (auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = tree->header();
        const QFontMetrics fm(tree->font());
        const int margin = 2 * tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 16;
        const int date = fm.horizontalAdvance(QStringLiteral("0000/00/00 00:00")) + margin;
        // The column is only ever widened here.
        if (header->count() > 3) header->resizeSection(3, std::max(header->sectionSize(3), date));
    }
}
