// Dialog 537 "単価から原価を算出": the cost rate of each rank by which its cost is derived from
// its price.
#pragma once

#include "materials/bugake/ui/RateDlg.h"

class CTankaKaraGenkaDlg : public CRateDlg {
    Q_OBJECT
public:
    static constexpr int kDialogId = 537;
    explicit CTankaKaraGenkaDlg(QWidget* parent = nullptr);
};
