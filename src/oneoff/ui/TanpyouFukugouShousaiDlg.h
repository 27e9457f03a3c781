// Dialog 274 "複合材料詳細": the one-off document's own copy of a composite, shown and edited as
// the estimate's composite detail dialog shows a pick-up row's composite (the same grids, rules
// and recomputation). The dialog works on `record`; the caller takes it back only after OK.
#pragma once

#include "estimate/fukugou/ui/FukugouShousaiDlg.h"
#include "oneoff/TanpyouMeisai.h"

class CTanpyouFukugouShousaiDlg : public CFukugouShousaiDlg {
    Q_OBJECT
public:
    static constexpr int kDialogId = 274;

    explicit CTanpyouFukugouShousaiDlg(QWidget* parent = nullptr);

    TanpyouFukugouRec record{};

    // The composite's texts, prices and rows go into the dialog and, after OK, back into `record`.
    int DoModal();
};
