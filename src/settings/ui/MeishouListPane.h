// The frame the tabbed name-list panes of the environment settings share (job-item names, remarks
// and notes): one single-column grid of 100 rows per tab over a CMeishouLists, the caption bar,
// the tab strip, the row buttons and the row commands, OK and cancel. Each pane gives its tabs,
// its lists, loading and saving.
#pragma once

#include <QRect>
#include <QWidget>
#include <memory>
#include <vector>

#include "settings/MeishouLists.h"

class CPaneButton;
class CRowCommands;
class CSpreadSheet;

class CMeishouListPane : public QWidget {
    Q_OBJECT
public:
    struct Tab {
        int gridId;
        const char* caption;  // the tab's label
        const char* column;   // the grid's column caption
        double width;         // column width
        int limit;            // text limit in bytes
    };
    struct Spec {
        const char* title;
        std::vector<Tab> tabs;
        int innerWidth;            // the window is this much wider than the scroll bar and frame
        int rowButtonLefts[5];     // 挿入, 移動 | 削除, 復活 edges: left of each and the right end
        int helpGuide, helpSousa;
    };

    explicit CMeishouListPane(Spec spec);
    ~CMeishouListPane() override;

    // Builds the pane centred in `parentView`, loads the lists and shows tab 0.
    bool Open(QWidget* parentView, int controlId);
    // Saves the changed lists and closes; false, the pane left open with its edits, when a list
    // was not written.
    bool Close();
    void SetActive(bool active);
    void ApplyEnterAction();

    bool OnCommand(int id);
    bool IsCommandEnabled(int id) const;

    int CurrentTab() const { return tab_; }
    void SelectTab(int tab);
    CSpreadSheet* Grid(int tab) const { return grids_[static_cast<std::size_t>(tab)]; }
    CPaneButton* Button(int id) const;
    bool IsMoving() const;
    QRect TabRect(int tab) const;
    QRect TabHitRect(int tab) const;

signals:
    void closed();  // 20008 to the view

protected:
    // The lists shown on a tab and the list's index in them.
    virtual CMeishouLists& ListsOf(int tab) = 0;
    const CMeishouLists& ListsOf(int tab) const { return const_cast<CMeishouListPane*>(this)->ListsOf(tab); }
    virtual int ListOf(int tab) const = 0;
    virtual void LoadLists() = 0;
    // Writes what changed; a failure is reported and keeps the changes.
    virtual bool SaveLists() = 0;
    virtual void ClearModified() = 0;
    virtual void ClearDeletedLists() = 0;
    // A tab's grid rectangle (the whole grid area unless a pane keeps room below one).
    virtual QRect GridRect(int /*tab*/) const { return gridArea_; }
    // Delete and erase take the active row alone, erase without asking and leave the selection
    // (by default they take a block, ask when a row holds a name and drop the block).
    virtual bool RemovesActiveRowOnly() const { return false; }
    // Hooks of the panes that have more than the grids.
    virtual void BeforeTabChange() {}
    virtual void BeforeOk() {}
    virtual void BeforeCancel() {}
    virtual void PaintExtras(QPainter&) {}
    virtual bool PressExtras(const QPoint&) { return false; }

    // Each pane's destructor calls this first: destruction with the view saves (while the pane's
    // lists still exist).
    void SaveOnDestruction();
    void ShowRows(int tab);
    int ActiveRow() const;
    bool ActiveIsVisibleCell() const;
    bool SelectedBlock(int& a, int& b) const;
    void EndMove();
    CSpreadSheet* CurrentGrid() const { return Grid(tab_); }
    int Frame() const { return frame_; }
    int Caption() const { return caption_; }
    QRect GridArea() const { return gridArea_; }

    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    class Rows;

    void SetUpRowCommands();
    QPoint RestorePos(bool fromButton) const;
    void EnableRowButtons(bool on);
    void OnEditMode(int col, int row, int mode, bool changed);
    void OnClick(int col, int row);
    void OnCancel();
    void TakeOverEdits();
    bool Finish(bool save);

    Spec spec_;
    std::vector<CSpreadSheet*> grids_;
    std::vector<CPaneButton*> buttons_;
    // The current tab's list as the row commands see it.
    std::unique_ptr<Rows> rows_;
    std::unique_ptr<CRowCommands> rowCommands_;
    int tab_ = 0;
    bool active_ = false;
    bool opened_ = false;
    bool finished_ = false;
    int frame_ = 3;
    int caption_ = 18;
    QRect gridArea_;
    QRect page_;
};
