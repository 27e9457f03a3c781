// Pane 1 "工事分野" of the unit material master: the work fields in a grid of 50 rows, with the
// row commands. A new work field and a copy are written at once, everything else when the pane
// is left. Opening a work field asks the view for its groups.
#pragma once

#include <QRect>
#include <QWidget>
#include <vector>

#include "common/ui/MenuSpec.h"
#include "common/ui/RowCommands.h"
#include "materials/ui/CategoryRowTable.h"
#include "materials/unit/TantaiRows.h"
#include "materials/unit/ui/TantaiPane.h"

class CPaneButton;
class CSpreadSheet;

class CKoujiBunyaPane : public CTantaiPane {
    Q_OBJECT
public:
    static constexpr int kId = 3101;
    static constexpr int kGridId = 3110;
    static constexpr int kOpenButton = 3120;
    static constexpr int kRows = KoujiBunyaLevel::kRows;

    CKoujiBunyaPane();

    // Makes the window (hidden) centred in `area` of `parent`, its buttons and its grid.
    bool Create(int id, QWidget* parent, const QRect& area);
    // Centres the window again in a new `area` of the view.
    void FitTo(const QRect& area);
    // Shown: the first showing loads, the deleted list is emptied; hidden: saves.
    void Show(bool show);
    // Reads the work fields again (after a restore of the master).
    void Load();
    // Takes over a cell edit and writes what changed; false when not all was stored.
    bool Save();
    void SetActive(bool active);
    void ApplyEnterAction();
    // A cell edit in progress ends as Enter would end it.
    void CommitEdit();
    // Asks the view for the groups of the active row's work field.
    void GoToGroups();

    bool OnCommand(int id) override;
    bool IsCommandEnabled(int id) const;
    std::vector<MenuEntry> MenuSpec() const;

    // Whole rows within the table are selected (the list print's selection).
    bool HasRowSelection() const;
    const KoujiBunyaRows& Rows() const { return rows_; }
    // The work field last handed to the view.
    const KoujiBunyaRec& Current() const { return handOver_; }
    CSpreadSheet* Grid() const { return grid_; }
    bool IsMoving() const { return commands_.IsMoving(); }

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    CRowCommands::Hooks CommandHooks();
    void OnEditMode(int col, int row, int mode, bool changed);
    void AbortEdit();
    void FillRow(int row);
    void FillGrid();
    void EnableRowButtons(bool on);

    KoujiBunyaRows rows_;
    CategoryRowTable<KoujiBunyaLevel> table_{rows_};
    CRowCommands commands_;
    CSpreadSheet* grid_ = nullptr;
    KoujiBunyaRec handOver_{};
    bool created_ = false;
    bool loaded_ = false;
};
