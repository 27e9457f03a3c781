// The self-drawn customer list: customer names in one column of rows 22 pixels high, a vertical
// scroll bar (1202), a click that selects a customer and tells the parent its code, and a
// double-click on the selected row that asks the parent for OK. No keyboard handling.
#pragma once

#include "common/ui/RowListCtrl.h"
#include "customers/TokuisakiList.h"

// Every user of the picker calls this first; the list needs no registration here, so it only
// reports success.
int RegisterTokuisakiListCtrlClass();

class CTokuisakiListCtrl : public CRowListCtrl {
    Q_OBJECT
public:
    explicit CTokuisakiListCtrl(QWidget* parent = nullptr) : CRowListCtrl(parent) {}

    // From the owner when one is given, else from the customer master. False when the master
    // did not open.
    bool Load(int bunruiFilter, const TokuisakiListRequest& owner);

    const CTokuisakiList& List() const { return list_; }

signals:
    // A row with a customer was clicked (sent again for a second click on the same row).
    void customerClicked(int code);

protected:
    int EntryCount() const override { return list_.Size(); }
    QString EntryText(int index) const override;
    bool EntryPickable(int index) const override;
    void EntryClicked(int index) override;
    int EntryLimit() const override { return CTokuisakiList::kMaxEntries; }

private:
    CTokuisakiList list_;
};
