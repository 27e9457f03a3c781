/*
 * Fixes the shared picker to the title history and 12 bytes, and reads the newest title without
 * opening a dialog.
 */
#include "estimate/print/ui/KagamiKoumokuDlg.h"

#include "ids/PrintingIds.h"

using namespace PrintingIds;

CKagamiKoumokuDlg::CKagamiKoumokuDlg(QWidget* parent)
    : CKagamiPickerDlg(parent, kDlgKagamiKoumoku, kCmbKagamiKoumoku, KagamiRirekiKind::Koumoku, 12,
                       QStringLiteral("ＯＫ"), QSize(60, 103), 90)
{
}

bool CKagamiKoumokuDlg::ReadLastTitle(int invoiceSide, int line, std::string* text)
{
    // Both values stay set in the dialog afterwards.
    SetSide(invoiceSide);
    SetLine(line);
    return CKagamiRireki::ReadLastTitle(invoiceSide, line, text);
}
