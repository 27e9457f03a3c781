/*
 * Fixes the shared picker to the body history, a 36-byte limit and its own size.
 */
#include "estimate/print/ui/KagamiHonbunDlg.h"

#include "ids/PrintingIds.h"

using namespace PrintingIds;

CKagamiHonbunDlg::CKagamiHonbunDlg(QWidget* parent)
    : CKagamiPickerDlg(parent, kDlgKagamiHonbun, kCmbKagamiHonbun, KagamiRirekiKind::Honbun, 36,
                       QStringLiteral("OK"), QSize(147, 103), 89)
{
}
