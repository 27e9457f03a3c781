// Dialog 538 "定価から単価と原価を算出": the four price rates and the four cost rates by which
// prices and costs are derived from the list price (Rates(): 標準単価, 単価A-C, 標準原価, 原価A-C).
#pragma once

#include "materials/bugake/ui/RateDlg.h"

class CTeikaKaraTankaDlg : public CRateDlg {
    Q_OBJECT
public:
    static constexpr int kDialogId = 538;
    explicit CTeikaKaraTankaDlg(QWidget* parent = nullptr);
};
