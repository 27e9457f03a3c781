// Dialog 337 "工事見積の取り出し": the estimates of the billing customer that may be taken into
// the combined invoice. A click on an estimate takes it in at once; the dialog stays open, so
// several can be taken one after another.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/KoujiJouhou.h"
#include "common/ui/ToridashiListDlg.h"

class CMitsumoriToridashiDlg : public CToridashiListDlg {
    Q_OBJECT
public:
    // `state` is kept by the composition pane.
    CMitsumoriToridashiDlg(QWidget* parent, const std::string& customerName, const std::vector<KoujiJouhouRec>& list,
                           int targetRow, ToridashiListMemory* state);

    // 20101: the chosen estimate's header and the target row.
    std::function<void(const KoujiJouhouRec&, int target)> taken;

private:
    void OnPick(std::size_t index) override;

    const std::vector<KoujiJouhouRec>& list_;
    int target_ = 0;
};
