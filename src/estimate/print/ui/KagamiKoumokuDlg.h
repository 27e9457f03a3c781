// Dialog 371: the picker of a cover description title (at most 12 bytes) over the title history
// of a side and line.
#pragma once

#include <string>

#include "estimate/print/ui/KagamiPickerDlg.h"

class CKagamiKoumokuDlg : public CKagamiPickerDlg {
    Q_OBJECT
public:
    explicit CKagamiKoumokuDlg(QWidget* parent = nullptr);

    // Sets the side and line and reads the newest title of their history into `text` (whole;
    // the caller cuts it to its field). False when there is no history or its first line is
    // empty. Used without showing the dialog.
    bool ReadLastTitle(int invoiceSide, int line, std::string* text);
};
