// Dialog 353 "単票の取り出し": the customer's other one-off documents; each click on one asks the
// input sheet to take it in as a row, and the dialog stays open for more until "閉じる".
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/ui/ToridashiListDlg.h"
#include "oneoff/TanpyouJouhou.h"

class CTanpyouToridashiDlg : public CToridashiListDlg {
    Q_OBJECT
public:
    // `customerName` in CP932; `headers` and `memory` (kept by the input sheet) stay the caller's.
    CTanpyouToridashiDlg(QWidget* parent, const std::string& customerName, const std::vector<TanpyouJouhouRec>& headers,
                         int side, QPoint defaultPos, ToridashiListMemory* memory);

    // 20095: a document was picked.
    std::function<void(const TanpyouJouhouRec&)> picked;

private:
    void OnPick(std::size_t index) override;

    const std::vector<TanpyouJouhouRec>& headers_;
};
