// The remarks and notes pane "備考・注釈 - 保守登録" of the environment settings: the notes for
// job items and for the summary, the remarks for job items and for the summary on four tabs, and
// the remark of supplied materials under the third. Each master is a CMeishouLists with its own
// modified flag; both are written when the pane closes, except by cancel.
#pragma once

#include <string>

#include "settings/BikouFile.h"
#include "settings/ui/MeishouListPane.h"

class CInplaceEdit;

class CBikouChuushakuPane : public CMeishouListPane {
    Q_OBJECT
public:
    static constexpr int kTabs = 4;

    CBikouChuushakuPane();
    ~CBikouChuushakuPane() override;

    bool Open(QWidget* parentView, int controlId = 924);
    const CMeishouLists& Notes() const { return notes_; }
    const CMeishouLists& Remarks() const { return remarks_; }
    const std::string& ShikyuuhinBikou() const { return shikyuuhin_; }
    // The supplied-material remark box (tab 2) and its edit while open.
    QRect ShikyuuhinBox() const { return box_; }
    CInplaceEdit* ShikyuuhinEdit() const { return boxEdit_; }
    void OpenShikyuuhinEdit();

protected:
    CMeishouLists& ListsOf(int tab) override { return tab < 2 ? notes_ : remarks_; }
    int ListOf(int tab) const override { return tab % 2; }
    void LoadLists() override;
    bool SaveLists() override;
    void ClearModified() override;
    void ClearDeletedLists() override;
    QRect GridRect(int tab) const override;
    // One row: a named row is asked about before a delete; an erase never asks.
    bool RemovesActiveRowOnly() const override { return true; }
    void BeforeTabChange() override { EndShikyuuhinEdit(false); }
    // A remark still being typed is kept, as grid edits are.
    void BeforeOk() override { EndShikyuuhinEdit(true); }
    void BeforeCancel() override { EndShikyuuhinEdit(false); }
    void PaintExtras(QPainter& p) override;
    bool PressExtras(const QPoint& at) override;

private:
    void EndShikyuuhinEdit(bool take);

    CMeishouLists notes_;
    CMeishouLists remarks_;
    std::string shikyuuhin_;
    CInplaceEdit* boxEdit_ = nullptr;
    QRect box_;
    QRect boxLabel_;
    int shortBottom_ = 0;
};
