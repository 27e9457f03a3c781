// The job-item name pane "工事項目 - 保守登録" of the environment settings: three lists of 100
// names (工事項目, 大区分, 小区分) on three tabs. The master is written when the pane closes, except
// by cancel.
#pragma once

#include "settings/KoujiKoumokuFile.h"
#include "settings/ui/MeishouListPane.h"

class CKoujiKoumokuHoshuPane : public CMeishouListPane {
    Q_OBJECT
public:
    static constexpr int kTabs = 3;

    CKoujiKoumokuHoshuPane();
    ~CKoujiKoumokuHoshuPane() override;

    bool Open(QWidget* parentView, int controlId = 921) { return CMeishouListPane::Open(parentView, controlId); }
    const CMeishouLists& Lists() const { return lists_; }

protected:
    CMeishouLists& ListsOf(int) override { return lists_; }
    int ListOf(int tab) const override { return tab; }
    void LoadLists() override;
    bool SaveLists() override;
    void ClearModified() override { lists_.SetModified(false); }
    void ClearDeletedLists() override { lists_.ClearDeleted(); }

private:
    CMeishouLists lists_;
    CKoujiKoumokuFile file_;
};
