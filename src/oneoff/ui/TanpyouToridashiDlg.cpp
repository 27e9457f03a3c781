/*
 * Turns each header into a text row for the base list dialog and passes the header behind a picked
 * row to the callback, with the row index as the only link.
 */
#include "oneoff/ui/TanpyouToridashiDlg.h"

#include <cstdio>

#include "common/ui/SjisField.h"

namespace {

const ToridashiListSpec kSpec = {
    353, "単票の取り出し", "得意先", 1248, 2210, {{"単票件名", 37.7, 0}, {"管理番号", 9.0, 0}, {"作成日", 11.0, 0}},
};

QString DateText(const PackedDate& d)
{
    char text[32];
    // Zero-padded: 2024, 3, 5 gives 2024/03/05, and an all-zero date shows as 0000/00/00, not
    // blank.
    std::snprintf(text, sizeof text, "%4.4d/%2.2d/%2.2d", d.year, d.month, d.day);
    return QString::fromLatin1(text);
}

// The number and date of the open document's side (1 the invoice).
std::vector<CToridashiListDlg::Row> Rows(const std::vector<TanpyouJouhouRec>& headers, int side)
{
    std::vector<CToridashiListDlg::Row> rows;
    rows.reserve(headers.size());
    // No header is skipped or moved, because OnPick looks it up by row index.
    for (const TanpyouJouhouRec& h : headers)
        rows.push_back({SjisFieldToQString(h.kenmei), SjisFieldToQString(side == 1 ? h.seikyuuNo : h.mitsumoriNo),
                        DateText(side == 1 ? h.seikyuuSakusei : h.mitsumoriSakusei)});
    return rows;
}

}  // namespace

// The rows are built once here, but headers_ refers to the caller's vector, which must outlive the
// dialog with its order unchanged.
CTanpyouToridashiDlg::CTanpyouToridashiDlg(QWidget* parent, const std::string& customerName,
                                           const std::vector<TanpyouJouhouRec>& headers, int side, QPoint defaultPos,
                                           ToridashiListMemory* memory)
    : CToridashiListDlg(parent, kSpec, customerName, Rows(headers, side), defaultPos, memory), headers_(headers)
{
}

void CTanpyouToridashiDlg::OnPick(std::size_t index)
{
    // Without a callback the pick does nothing; the index is not range-checked.
    if (picked) picked(headers_[index]);
}
