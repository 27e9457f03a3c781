/*
 * Lets the estimate's composite dialog edit a one-off document's composite by translating between
 * two record types. DoModal() copies record into the base dialog's row, runs the base dialog on
 * it, and copies the result back only on acceptance.
 */
#include "oneoff/ui/TanpyouFukugouShousaiDlg.h"

#include <cstring>

CTanpyouFukugouShousaiDlg::CTanpyouFukugouShousaiDlg(QWidget* parent) : CFukugouShousaiDlg(parent)
{
    setObjectName(QString::number(kDialogId));
}

int CTanpyouFukugouShousaiDlg::DoModal()
{
    // The two records hold the same fields in the same widths.
    static_assert(sizeof row.hinmei == sizeof record.fukugou.name && sizeof row.kikaku == sizeof record.fukugou.spec &&
                  sizeof row.tani == sizeof record.fukugou.unit && sizeof row.kousei == sizeof record.fukugou.rows);
    FukugouShousaiRec& f = record.fukugou;
    // Clears what an earlier run left in the fields that are not filled below.
    row = FukugouHiroiRec{};
    row.rowKey = record.linkKey;
    std::memcpy(row.hinmei, f.name, sizeof row.hinmei);
    std::memcpy(row.kikaku, f.spec, sizeof row.kikaku);
    std::memcpy(row.tani, f.unit, sizeof row.tani);
    row.fukugouKey = f.key;
    row.tanka = f.price;
    row.genka = f.cost;
    std::memcpy(static_cast<void*>(row.kousei), f.rows, sizeof row.kousei);
    const int result = CFukugouShousaiDlg::DoModal();
    // On cancel the edits stay in row, and record is still as the caller set it.
    if (result != QDialog::Accepted) return result;
    // The link key and composite key are not copied back, so record keeps its own.
    std::memcpy(f.name, row.hinmei, sizeof row.hinmei);
    std::memcpy(f.spec, row.kikaku, sizeof row.kikaku);
    std::memcpy(f.unit, row.tani, sizeof row.tani);
    f.price = row.tanka;
    f.cost = row.genka;
    std::memcpy(static_cast<void*>(f.rows), row.kousei, sizeof row.kousei);
    return result;
}
