// Dialog 534 "原価から単価を算出": the surcharge rate of each rank by which its price is derived
// from its cost. The unit material master uses it too.
#pragma once

#include "materials/bugake/ui/RateDlg.h"

class CGenkaKaraTankaDlg : public CRateDlg {
    Q_OBJECT
public:
    static constexpr int kDialogId = 534;
    explicit CGenkaKaraTankaDlg(QWidget* parent = nullptr);
};
