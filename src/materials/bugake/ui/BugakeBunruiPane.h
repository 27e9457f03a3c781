// What the major- and middle-category panes of the labour-rated material master share: the
// self-drawn window with its caption bar, the row buttons, the grid over a CategoryRows table,
// loading, saving (also on hiding), the name-edit rules and the row commands with their
// questions. Each pane adds its first button row, its columns and the level it opens.
#pragma once

#include <QRect>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "common/ui/MenuSpec.h"
#include "common/ui/RowCommands.h"
#include "materials/bugake/CategoryRows.h"
#include "materials/ui/CategoryRowTable.h"

class CPaneButton;
class CSpreadSheet;
class QPainter;

// The signals of both panes (templates cannot declare signals).
class CBugakeBunruiPaneBase : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

signals:
    // The pane was shown: its menu becomes the main window's (through the delayed update).
    void menuRequested();
};

template <class Level>
class BugakeBunruiPane : public CBugakeBunruiPaneBase {
public:
    using Rows = CategoryRows<Level>;
    using Rec = typename Level::Rec;
    static constexpr int kRows = Level::kRows;

    BugakeBunruiPane();
    // The view saves its panes before it destroys them; nothing is written here.
    ~BugakeBunruiPane() override = default;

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
    void Load();
    void FillGrid();
    int ActiveRow() const { return commands_.ActiveRow(); }
    bool ActiveCellInView() const { return commands_.ActiveCellInView(); }
    bool SelectedRows(int& first, int& last) const { return commands_.SelectedRows(first, last); }
    void EndMove() { commands_.EndMove(); }
    void EnableRowButtons(bool on);
    // The end of a name edit in column 1 (put back or cleared as the table says).
    void EndNameEdit(int row);
    // Shows the pane and its menu, ends a waiting move, applies the Enter movement.
    void ShowCommon();
    void HideCommon();

    void StoreCopyArea();
    void TakeOutCopyArea();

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

private:
    CRowCommands::Hooks CommandHooks();
    void OnEditMode(int col, int row, int mode, bool changed);
};

extern template class BugakeBunruiPane<MajorLevel>;
extern template class BugakeBunruiPane<MiddleLevel>;
