// Dialog 372: the picker of a cover description body (at most 36 bytes) over the body history
// of a side and line.
#pragma once

#include "estimate/print/ui/KagamiPickerDlg.h"

class CKagamiHonbunDlg : public CKagamiPickerDlg {
    Q_OBJECT
public:
    explicit CKagamiHonbunDlg(QWidget* parent = nullptr);
};
