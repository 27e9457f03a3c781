// The remarks and notes pane "備考・注釈 - 保守登録" of the environment settings: the notes for
// job items and for the summary, the remarks for job items and for the summary on four tabs (one
// single-column grid each), and the remark of supplied materials under the third. Each master is
// a CMeishouLists with its own modified flag; both are written when the pane closes, except by
// cancel.
#pragma once

#include <QRect>
#include <QWidget>
#include <array>

#include "common/ui/SheetCursor.h"
#include "settings/BikouFile.h"
#include "settings/MeishouLists.h"

class CPaneButton;
class CInplaceEdit;
class CSpreadSheet;

class CBikouChuushakuPane : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTabs = 4;

    CBikouChuushakuPane();
    ~CBikouChuushakuPane() override;

    bool Open(QWidget* parentView, int controlId = 924);
    void Close();
    void SetActive(bool active);
    void ApplyEnterAction();
    void Load();
    // Writes each changed master; a failure is reported and keeps that master's changes.
    bool Save();

    bool OnCommand(int id);
    bool IsCommandEnabled(int id) const;

    int CurrentTab() const { return tab_; }
    void SelectTab(int tab);
    CSpreadSheet* Grid(int tab) const { return grids_[static_cast<std::size_t>(tab)]; }
    const CMeishouLists& Notes() const { return notes_; }
    const CMeishouLists& Remarks() const { return remarks_; }
    const std::string& ShikyuuhinBikou() const { return shikyuuhin_; }
    // The supplied-material remark box (tab 2) and its edit while open.
    QRect ShikyuuhinBox() const { return box_; }
    CInplaceEdit* ShikyuuhinEdit() const { return boxEdit_; }
    void OpenShikyuuhinEdit();
    CPaneButton* Button(int id) const;
    bool IsMoving() const { return cursor_.State() == 1; }
    QRect TabRect(int tab) const;
    QRect TabHitRect(int tab) const;

signals:
    void closed();  // 20008 to the view

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    CSpreadSheet* CurrentGrid() const { return Grid(tab_); }
    CMeishouLists& ListsOf(int tab) { return tab < 2 ? notes_ : remarks_; }
    const CMeishouLists& ListsOf(int tab) const { return tab < 2 ? notes_ : remarks_; }
    static int ListOf(int tab) { return tab % 2; }
    void EndShikyuuhinEdit(bool take);
    void ShowRows(int tab);
    int ActiveRow() const;
    bool ActiveIsVisibleCell() const;
    bool SelectedBlock(int& a, int& b) const;
    void EndMove();
    void EnableRowButtons(bool on);
    void OnEditMode(int col, int row, int mode, bool changed);
    void OnClick(int col, int row);
    void InsertRow();
    void ToggleMove();
    void DeleteRows(bool erase);
    void RestoreRows(const QPoint& at);
    void OnCancel();
    void TakeOverEdits();
    void Finish(bool save);

    CMeishouLists notes_;
    CMeishouLists remarks_;
    std::string shikyuuhin_;
    CInplaceEdit* boxEdit_ = nullptr;
    QRect box_;
    QRect boxLabel_;
    std::array<CSpreadSheet*, kTabs> grids_{};
    std::array<CPaneButton*, 6> buttons_{};
    CSheetCursor cursor_;
    int moveFrom_ = 0;
    int tab_ = 0;
    bool active_ = false;
    bool opened_ = false;
    bool finished_ = false;
    int frame_ = 3;
    int caption_ = 18;
    QRect gridArea_;
    QRect page_;
};
