#include "common/ui/MyColorDlg.h"
#include "common/ui/ModalDialogs.h"

CMyColorDlg::CMyColorDlg(const QColor& initial, QWidget* parent) : QColorDialog(initial, parent)
{
    // The same dialog on every desktop, so its behaviour (and its tests) do not depend on one.
    setOption(QColorDialog::DontUseNativeDialog, true);
}

int CMyColorDlg::DoModal()
{
    if (!title_.isEmpty()) setWindowTitle(title_);
    if (!pos_.isNull()) move(pos_);
    return RunModal(*this);
}
