// What the category panes of the material masters share (a level type per pane, as
// CategoryRows has it): the self-drawn window with its caption bar, the row buttons, the grid
// over a CategoryRows table, loading, saving (also on hiding), the name-edit rules and the row
// commands with their questions. Each pane adds its first button row, its columns and the level
// it opens. The definitions are in CategoryPaneImpl.h, instantiated by each master.
#pragma once

#include <QRect>
#include <QTimer>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "common/ui/MenuSpec.h"
#include "common/ui/RowCommands.h"
#include "materials/CategoryRows.h"
#include "materials/ui/CategoryRowTable.h"

class CPaneButton;
class CSpreadSheet;
class QPainter;

// The signals of both panes (templates cannot declare signals).
class CCategoryPaneBase : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

signals:
    // The pane was shown: its menu becomes the main window's (through the delayed update).
    void menuRequested();
};

template <class Level>
class CategoryPane : public CCategoryPaneBase {
public:
    using Rows = CategoryRows<Level>;
    using Rec = typename Level::Rec;
    static constexpr int kRows = Level::kRows;

    CategoryPane();
    // The view saves its panes before it destroys them; nothing is written here.
    ~CategoryPane() override = default;

    // Makes the window centred in `area` of `parent` (hidden until the view shows it), its
    // buttons and its grid. The modified flag is cleared and the active flag set.
    bool Create(int id, QWidget* parent, const QRect& area);
    bool IsCreated() const { return created_; }
    // Centres the window again in a new `area` of the view (96 % of its height), the grid
    // following the window's height.
    void FitTo(const QRect& area);
    // Kinds of 5 and above are ignored.
    void SetTableKind(unsigned kind, int division);
    int TableKind() const { return rows_.TableKind(); }
    int Division() const { return rows_.Division(); }
    // Takes over a cell edit and writes a changed table; false when not all of it was stored
    // (the modified flag stays, so the next save tries again).
    bool Save();
    // Rows whose save failed are written before another load takes their place: true when they
    // still could not be (said so), and nothing may be loaded over them.
    bool KeepsUnsavedRows();
    void SetActive(bool active);
    bool IsActive() const { return active_; }
    // A cell edit in progress ends as Enter would end it / is dropped with the input-mode message.
    void CommitEdit();
    void AbortEdit();
    // The grid's Enter movement becomes the global option's.
    void ApplyEnterMove();

    // Commands routed to the pane while it is shown (its buttons run the same): true when handled.
    virtual bool OnCommand(int id);
    virtual bool IsCommandEnabled(int id) const;
    // The pane's menu bar.
    virtual std::vector<MenuEntry> MenuSpec() const = 0;

    bool CanInsertRow() const;
    bool CanDeleteRows() const;
    bool CanCopyRow() const;

    // For the list printing and the list-print dialog.
    int GetSelectedFirstRow() const;
    int GetSelectedLastRow() const;
    // Whole rows within the table are selected.
    bool HasRowSelection() const;
    const Rows& GetRows() const { return rows_; }
    bool HasStoredRows(int first, int last) const { return rows_.AnyStored(first, last); }

    CSpreadSheet* Grid() const { return grid_; }
    CPaneButton* Button(int id) const;
    bool IsMoving() const { return commands_.IsMoving(); }
    bool IsModified() const { return rows_.IsModified(); }
    int CaptionHeight() const { return caption_; }
    int FrameWidth() const { return frame_; }

protected:
    // The first button row (and, on the middle level, the major-category box); `top` is the
    // row's top in widget pixels, `left` the client's left edge.
    virtual void CreateTopRow(int left, int top) = 0;
    virtual int PaneWidth() const = 0;  // without the scroll bar and the frame
    // The window's width in `area`; by default the scroll bar, PaneWidth and the frame.
    virtual int WindowWidth(const QRect& area) const;
    // The pane's own questions and restore dialog, where they differ from the levels' defaults.
    virtual void AdjustHooks(CRowCommands::Hooks&) {}
    virtual int Columns() const = 0;
    virtual void SetUpColumns() = 0;
    // Grid row `row` from its entry; an empty entry clears the row.
    virtual void FillRow(int row) = 0;
    // An edit begins: false refuses it.
    virtual bool BeginEdit(int col, int row) = 0;
    // A changed edit ended.
    virtual void EndEdit(int col, int row) = 0;
    // "大分類" or "中分類": the questions' captions and the restore dialog's kind.
    virtual const char* LevelName() const = 0;
    // The window's caption; the level's name unless the master names its panes.
    virtual const char* Caption() const { return LevelName(); }
    virtual int RestoreKind() const = 0;
    // The help contexts of 31125 and 57670.
    virtual int GuideHelp() const = 0;
    virtual int ScreenHelp() const = 0;
    // A double-click on a cell (column 0 opens the active row's level).
    virtual void OnDoubleClick(int col, int row) = 0;
    virtual void OnRightClick(int /*kind*/, int /*col*/, int /*row*/) {}
    virtual void PaintExtras(QPainter&) {}
    virtual QRect ExcludedBox() const { return {}; }

    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

    CPaneButton* AddButton(int id, const char* caption, bool red, const QRect& r);
    // Reads the table afresh; false, the rows held kept, when unsaved rows could not be written.
    bool Load();
    void FillGrid();
    int ActiveRow() const { return commands_.ActiveRow(); }
    bool ActiveCellInView() const { return commands_.ActiveCellInView(); }
    bool SelectedRows(int& first, int& last) const { return commands_.SelectedRows(first, last); }
    void EndMove() { commands_.EndMove(); }
    void EnableRowButtons(bool on);
    // The end of a name edit in column 1 (put back or cleared as the table says); Unchanged
    // also for a text that cannot be stored (said so).
    NameEdit EndNameEdit(int row);
    // The CP932 text of a cell; nothing (said so, and the row shown again) when it cannot be.
    std::optional<std::string> CellSjis(int col, int row);
    // Shows the pane and its menu, ends a waiting move, applies the Enter movement.
    void ShowCommon();
    void HideCommon();

    void StoreCopyArea();
    void TakeOutCopyArea();

    // The first row of a pane under a parent: the label and the white box naming the parent,
    // then the open and back buttons (124 x 26 pixels each).
    void CreateParentRow(int left, int top, const char* label, int openId, const char* openCaption, int backId,
                         const char* backCaption, int back2Id = 0, const char* back2Caption = nullptr);
    // `parentName`: CP932, empty for none.
    void PaintParentBox(QPainter& p, const char* label, const std::string& parentName);
    // The transfer area's commands: whole rows selected or the active row.
    bool CanStoreTransfer() const;
    void StoreTransfer();
    void TakeOutTransfer();

    Rows rows_;
    CategoryRowTable<Level> table_{rows_};
    CRowCommands commands_;
    CSpreadSheet* grid_ = nullptr;
    std::vector<CPaneButton*> buttons_;
    bool active_ = false;
    bool created_ = false;
    int frame_ = 3;
    int caption_ = 18;
    int gridId_ = 0;
    QRect box_;  // the parent's box (widget pixels), for panes under a parent

private:
    CRowCommands::Hooks CommandHooks();
    void OnEditMode(int col, int row, int mode, bool changed);
};
