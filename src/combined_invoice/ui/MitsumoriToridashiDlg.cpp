/*
 * Shows one row per estimate and hands the picked estimate's whole record, with the target row, to
 * the callback. Rows keep the order of the list, so a row's index is also its index in the list.
 */
#include "combined_invoice/ui/MitsumoriToridashiDlg.h"

#include "combined_invoice/ui/SougouIds.h"
#include "common/Keys.h"
#include "common/ui/SjisField.h"

namespace {

const ToridashiListSpec kSpec = {
    SougouIds::kDlgToridashi,
    "工事見積の取り出し",
    "請求先",
    SougouIds::kToridashiCustomer,
    SougouIds::kToridashiGrid,
    {{"工事名称", 37.7, 0}, {"管理番号", 13.0, 2}, {"作成日", 11.0, 2}},
};

std::vector<CToridashiListDlg::Row> Rows(const std::vector<KoujiJouhouRec>& list)
{
    std::vector<CToridashiListDlg::Row> rows;
    rows.reserve(list.size());
    for (const KoujiJouhouRec& h : list)
        rows.push_back({SjisFieldToQString(h.koujiMei1), SjisFieldToQString(h.mitsumoriNo),
                        QString::fromStdString(FormatPackedDate(h.mitsumoriSakusei))});
    return rows;
}

}  // namespace

// The list is held by reference and read again at a pick, so the caller's vector must outlive the
// dialog and keep its order meanwhile.
CMitsumoriToridashiDlg::CMitsumoriToridashiDlg(QWidget* parent, const std::string& customerName,
                                               const std::vector<KoujiJouhouRec>& list, int targetRow,
                                               ToridashiListMemory* state)
    : CToridashiListDlg(parent, kSpec, customerName, Rows(list), QPoint(), state), list_(list), target_(targetRow)
{
}

void CMitsumoriToridashiDlg::OnPick(std::size_t index)
{
    if (taken) taken(list_[index], target_);
}
