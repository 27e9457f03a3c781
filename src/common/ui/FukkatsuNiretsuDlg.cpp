/*
 * Adds a second text per row to the two-column form of CFukkatsuDlg.
 */
#include "common/ui/FukkatsuNiretsuDlg.h"

CFukkatsuNiretsuDlg::CFukkatsuNiretsuDlg(QWidget* parent) : CFukkatsuDlg(parent, 2)
{
    setObjectName(QStringLiteral("532"));
}

void CFukkatsuNiretsuDlg::SetRow(const QString& first, const QString& second, int index)
{
    CFukkatsuDlg::SetRow(first, index);
    // texts2_ gets its size from the base's SetRowCount.
    if (index >= 0 && static_cast<std::size_t>(index) < texts2_.size()) texts2_[static_cast<std::size_t>(index)] = second;
}
