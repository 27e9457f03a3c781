// The expense items pane "経費項目 - 保守登録" of the environment settings: the four expense
// masters on four tabs, one grid of 40 rows each, with the row commands, the attribute and
// rate-base choices and the calculator. Each tab's rows are a CKeihiKoumokuRows; the grid shows
// them. Changed masters are written when the pane closes, except by cancel.
#pragma once

#include <QRect>
#include <QWidget>
#include <array>
#include <memory>

#include "settings/KeihiKoumokuRows.h"

class CPaneButton;
class CRowCommands;
class CSpreadSheet;

class CKeihiKoumokuPane : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTabs = 4;
    static constexpr int kMenuId = 130;

    CKeihiKoumokuPane();
    // Destruction with the view saves what is still changed (as the pane's own close would).
    ~CKeihiKoumokuPane() override;

    // Builds the pane centred in `parentView`, reads the four masters and shows tab 0.
    bool Open(QWidget* parentView, int controlId = 925);
    // Takes over cell edits in progress, saves the changed masters and closes; false, the pane
    // left open with its edits, when a master was not written.
    bool Close();
    void SetActive(bool active);
    // The active-cell movement after Enter, from the global options, for the four grids.
    void ApplyEnterAction();
    void Load();
    // Writes each changed master; a master that cannot be written is reported and keeps its
    // changes (its old file stays). True when all were written.
    bool Save();

    // Commands routed to the pane (buttons, menu 130): true when handled.
    bool OnCommand(int id);
    bool IsCommandEnabled(int id) const;

    int CurrentTab() const { return tab_; }
    void SelectTab(int tab);
    CSpreadSheet* Grid(int tab) const { return grids_[static_cast<std::size_t>(tab)]; }
    const CKeihiKoumokuRows& Rows(int tab) const { return rows_[static_cast<std::size_t>(tab)]; }
    CPaneButton* Button(int id) const;
    bool IsMoving() const;
    bool IsActive() const { return active_; }
    // Tab i's rectangle (widget coordinates) and the area a click selects it in.
    QRect TabRect(int tab) const;
    QRect TabHitRect(int tab) const;
    int FrameWidth() const { return frame_; }
    int CaptionHeight() const { return caption_; }

signals:
    // The pane is gone (notification 20008 to the view).
    void closed();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    class Table;

    CSpreadSheet* CurrentGrid() const { return Grid(tab_); }
    CKeihiKoumokuRows& CurrentRows() { return rows_[static_cast<std::size_t>(tab_)]; }
    void SetUpGrid(CSpreadSheet& g);
    void ShowRow(int tab, int r);
    void ShowRows(int tab);
    int ActiveRow() const;
    bool ActiveIsVisibleCell() const;
    bool SelectedBlock(int& a, int& b) const;
    void EndMove();
    void EnableRowButtons(bool on);

    void OnEditMode(int col, int row, int mode, bool changed);
    void OnDoubleClick(int col, int row);
    void OnClick(int col, int row);
    void ChooseAttribute(int row);
    void ChooseBase(int row);
    void OpenCalculator(int col, int row);

    void SetUpRowCommands();
    QPoint RestorePos(bool fromButton) const;
    void OnOk();
    void OnCancel();
    void TakeOverEdits();
    bool Finish(bool save);

    std::array<CKeihiKoumokuRows, kTabs> rows_{CKeihiKoumokuRows(1), CKeihiKoumokuRows(2), CKeihiKoumokuRows(6),
                                               CKeihiKoumokuRows(3)};
    std::array<CSpreadSheet*, kTabs> grids_{};
    std::array<CPaneButton*, 7> buttons_{};
    // The current tab's rows as the row commands see them.
    std::unique_ptr<Table> table_;
    std::unique_ptr<CRowCommands> rowCommands_;
    int tab_ = 0;
    bool active_ = false;
    bool opened_ = false;
    bool finished_ = false;
    int frame_ = 3;
    int caption_ = 18;
    QRect gridArea_;
    QRect page_;
    int calcCol_ = 0, calcRow_ = 0;  // a double-click that opens the calculator instead of an edit
};
