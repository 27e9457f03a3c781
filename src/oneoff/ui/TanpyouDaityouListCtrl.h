// The self-drawn list of one-off ledgers: titles in rows 22 pixels high over a grid of at least
// 100 rows, a vertical scroll bar (1202), a click that selects a ledger and tells the host (20124),
// and a double-click on the selected ledger that asks the host for OK.
#pragma once

#include <vector>

#include "common/ui/RowListCtrl.h"
#include "oneoff/TanpyouDaityouDb.h"

class CTanpyouDaityouListCtrl : public CRowListCtrl {
    Q_OBJECT
public:
    static constexpr int kMinSlots = 100;

    explicit CTanpyouDaityouListCtrl(QWidget* parent = nullptr);

    // Lays the rows out from the present size: top row 0, nothing selected.
    void Setup() { InitLayout(); }
    // Reads the ledgers again (the ledger database's stored order) and repaints.
    void LoadLedgers();

    int Count() const { return count_; }
    const std::vector<TanpyouFolderRec>& Ledgers() const { return ledgers_; }

signals:
    void ledgerClicked(const TanpyouFolderRec& ledger);  // 20124

protected:
    int EntryCount() const override { return count_; }
    QString EntryText(int index) const override;
    bool EntryPickable(int index) const override { return ledgers_[static_cast<std::size_t>(index)].key != 0; }
    void EntryClicked(int index) override { emit ledgerClicked(ledgers_[static_cast<std::size_t>(index)]); }

private:
    std::vector<TanpyouFolderRec> ledgers_;
    int count_ = 0;
};
