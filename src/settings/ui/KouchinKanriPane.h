// The labour-rate pane "工賃管理" of the environment settings: the labour-rate master in a grid of
// 100 rows with the row commands, the calculator, and the choice of the standard trade. The
// rows live in a CKouchinKanriTable; the master is written when the pane closes, except by
// cancel.
#pragma once

#include <QRect>
#include <QWidget>
#include <array>
#include <memory>
#include <vector>

#include "common/ui/MenuSpec.h"
#include "settings/KouchinKanriTable.h"

class CHyoujunShokushu;
class CPaneButton;
class CRowCommands;
class CSpreadSheet;

class CKouchinKanriPane : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPaneId = 927;
    static constexpr int kMenuId = 131;
    static constexpr int kGridId = 1393;
    static constexpr int kAdoptId = 520;

    // `standard` is the standard trade the pane shows and adopts into.
    explicit CKouchinKanriPane(CHyoujunShokushu& standard);
    CKouchinKanriPane();
    // Destruction with the view saves what is still changed (as the pane's own close would).
    ~CKouchinKanriPane() override;

    // Builds the pane centred in `parentView`, loads the master and shows it.
    bool Open(QWidget* parentView, int controlId = kPaneId);
    // Takes over a cell edit in progress, saves a changed table, hands a changed standard trade
    // over and closes. False, the pane left open with its edits, when the table was not stored.
    bool Close();
    void SetActive(bool active);
    // The active-cell movement after Enter, from the global options.
    void ApplyEnterAction();

    // Commands routed to the pane (buttons, menu 131): true when handled.
    bool OnCommand(int id);
    bool IsCommandEnabled(int id) const;
    // Menu 131, which the main frame shows while the pane is open.
    static std::vector<MenuEntry> MenuSpec();

    CSpreadSheet* Grid() const { return grid_; }
    const CKouchinKanriTable& Table() const { return table_; }
    CPaneButton* Button(int id) const;
    bool IsMoving() const;
    bool IsActive() const { return active_; }
    // The standard-trade box (widget coordinates).
    QRect StandardBox() const { return box_; }
    int FrameWidth() const { return frame_; }
    int CaptionHeight() const { return caption_; }

signals:
    // The pane is gone (notification 20008 to the view).
    void closed();

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void SetUpGrid();
    void ShowRow(int row);
    void FillGrid();
    CKouchinKanriTable::RowInput ReadRow(int row, bool* ok) const;
    // The active row of the table, in view or not; 0 for none.
    int ActiveRow() const;
    void SetUpRowCommands();
    // Where the restore dialog opens.
    QPoint RestorePos() const;

    void OnEditMode(int col, int row, int mode, bool changed);
    void OnClick(int col, int row);
    void OnDoubleClick(int col, int row);
    void OpenCalculator(int col, int row);
    // Reads a grid row into its slot and shows it as the slot now is.
    void StoreRow(int row);

    void AdoptRow();
    void OnCancel();
    bool Finish(bool save);

    CHyoujunShokushu& standard_;
    CKouchinKanriTable table_;
    CSpreadSheet* grid_ = nullptr;
    std::array<CPaneButton*, 8> buttons_{};
    class RowTable;
    std::unique_ptr<RowTable> rowTable_;
    std::unique_ptr<CRowCommands> rowCommands_;
    bool active_ = false;
    bool opened_ = false;
    bool finished_ = false;
    int frame_ = 3;
    int caption_ = 18;
    QRect box_;
    int calcCol_ = 0, calcRow_ = 0;  // a double-click that opens the calculator instead of an edit
};
