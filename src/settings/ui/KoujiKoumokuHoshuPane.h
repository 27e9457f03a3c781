// The job-item name pane "工事項目 - 保守登録" of the environment settings: three lists of 100
// names (工事項目, 大区分, 小区分) on three tabs, one single-column grid each, with the row
// commands. The lists are a CMeishouLists; the grids show them. The master is written when the
// pane closes, except by cancel.
#pragma once

#include <QRect>
#include <QWidget>
#include <array>

#include "common/ui/SheetCursor.h"
#include "settings/KoujiKoumokuFile.h"
#include "settings/MeishouLists.h"

class CPaneButton;
class CSpreadSheet;

class CKoujiKoumokuHoshuPane : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTabs = 3;

    CKoujiKoumokuHoshuPane();
    ~CKoujiKoumokuHoshuPane() override;

    bool Open(QWidget* parentView, int controlId = 921);
    void Close();
    void SetActive(bool active);
    void ApplyEnterAction();
    void Load();
    // Writes the master when modified; a failure is reported and keeps the changes.
    bool Save();

    bool OnCommand(int id);
    bool IsCommandEnabled(int id) const;

    int CurrentTab() const { return tab_; }
    void SelectTab(int tab);
    CSpreadSheet* Grid(int tab) const { return grids_[static_cast<std::size_t>(tab)]; }
    const CMeishouLists& Lists() const { return lists_; }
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

    CMeishouLists lists_;
    CKoujiKoumokuFile file_;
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
