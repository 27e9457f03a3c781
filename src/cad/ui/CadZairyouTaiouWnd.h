// The CAD-material mapping window "ＣＡＤ材料対応表" of the environment settings (button 928,
// there only when the companion CAD was found): the mapping rows of one CAD subgroup in grid 2163
// (the CAD symbol's code, name and spec typed by the user, beside them the names of the mapped
// labour-rated, unit and composite materials), the group and subgroup lists with their dialogs
// 148 and 150, and below the grid the material panels from which a material is mapped to the
// active row. Every change of a row is written at once.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "cad/CadZairyouTaiouDb.h"
#include "cad/ui/CadTaiouSlots.h"
#include "common/ui/MenuSpec.h"
#include "materials/composite/FukugouKousei.h"
#include "materials/unit/TantaiDb.h"

class CFukugouBrowseList;
class CPaneButton;
class CRowCommands;
class CSpreadSheet;
class CZairyouBrowseList;
class QComboBox;

// The unit-material selector of panel 1 and the unit reader belong to the unit pick-up sheet; the
// program hands them in (the environment settings cannot reach that sheet).
struct CadTantaiServices {
    // Makes the selector (hidden) at `rect` of `parent`; `picked` gets the clicked unit's key.
    // `show` shows or hides it (loading its work fields when first shown).
    struct Panel {
        QWidget* widget = nullptr;
        std::function<void(bool)> show;
    };
    std::function<Panel(QWidget* parent, const QRect& rect, std::function<void(qint64)> picked)> makePanel;
    // The unit detail of a key: 1 read, 0 not.
    std::function<int(std::int64_t key, TantaiShousaiRec& out)> load;
};

class CCadZairyouTaiouWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr int kId = 928;
    static constexpr int kGridId = 2163;
    static constexpr int kGroupList = 2161;
    static constexpr int kSubGroupList = 2162;

    static void SetTantaiServices(CadTantaiServices services);

    CCadZairyouTaiouWnd();
    // Going with the view reports nothing: the view is going too.
    ~CCadZairyouTaiouWnd() override;

    // Creates the window over `view`'s client area less 2 pixels at the right and the bottom,
    // loads the first group and subgroup, active and shown. False when it could not be made.
    bool Open(QWidget* view, int controlId = kId);
    // Destroys the window; `closed` tells the view.
    void Close();
    void SetActive(bool active);
    bool IsActive() const { return active_; }
    void ApplyCellMoveOption();
    // 2160, 500, 503, 513, 32104, 1394, 1395, 32701, 31121, 57670: true when handled.
    bool OnCommand(int id);
    bool IsCommandEnabled(int id) const;
    CPaneButton* CloseButton() const { return close_; }
    CPaneButton* Button(int id) const;
    int CaptionHeight() const { return caption_; }

    // Reads the groups, the first group's subgroups and the first subgroup's rows again.
    void Reload();
    void ShowPanel(int panel);
    int Panel() const { return panel_; }
    CSpreadSheet* Grid() const { return grid_; }
    QComboBox* GroupList() const { return groupList_; }
    QComboBox* SubGroupList() const { return subGroupList_; }
    const CCadTaiouSlots& Rows() const { return rows_; }
    const FukugouTableChoice& TableChoice() const { return choice_; }
    QWidget* TantaiPanel() const { return tantaiPanel_.widget; }

    // The material assignments to the active row (the panels' picks).
    void AssignBugakeMaterial(std::int64_t key);
    void AssignTantaiMaterial(std::int64_t key);
    void AssignFukugouMaterial(std::int64_t key);

    // A new CAD材料ＩＤ by the time-key rule, above the last one this window issued.
    std::int64_t NewCadMaterialId();

signals:
    // Notification 20008 with the window's id: the window is gone.
    void closed(int id);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void Build();
    void BuildPanels(const QRect& area);
    void LoadGroups(CCadZairyouTaiouDb& db);
    void LoadSubGroups(CCadZairyouTaiouDb& db, std::int32_t group);
    void LoadTaiouRows(CCadZairyouTaiouDb& db, std::int32_t subGroup);
    void FillGroupList();
    void FillSubGroupList(bool select);
    void RefreshGrid();
    void ShowSlotTexts(int row);
    std::int32_t SelectedGroup() const;
    std::int32_t SelectedSubGroup() const;
    void OnGroupChange();
    void OnSubGroupChange();
    void OnEditMode(int col, int row, int mode, bool changed);
    bool CheckSymbolCode(const QString& text);
    void WriteTaiouRow(const CadZairyouTaiouRec& rec);
    void OnInsertRow();
    void OnDeleteRows();
    void OnRestoreRows();
    void OnGroupRegister();
    void OnSubGroupRegister();
    void OnGridClick(int col, int row);
    void OnTableChange();
    void OnKubunChange();
    void OnFukugouKubunChange();
    void SyncChoosers();
    void EnableForEdit(bool on);
    // The active row when the active cell is at least partly in view, else 0.
    int ActiveRowInView() const;
    bool RowHasCode(int row) const;

    CPaneButton* close_ = nullptr;
    std::vector<CPaneButton*> buttons_;
    QComboBox* groupList_ = nullptr;
    QComboBox* subGroupList_ = nullptr;
    CSpreadSheet* grid_ = nullptr;
    QRect panelRect_;

    // Panel 0: labour-rated materials; 1: units; 2: composites.
    QComboBox* kindCombo_ = nullptr;
    QComboBox* kubunCombo_ = nullptr;
    CZairyouBrowseList* bugake_[3] = {};
    CadTantaiServices::Panel tantaiPanel_;
    QComboBox* fukugouKubunCombo_ = nullptr;
    CFukugouBrowseList* fukugou_[3] = {};
    int panel_ = 0;
    FukugouTableChoice choice_;
    int fukugouKubun_ = 1;

    std::array<CadGroupRec, kCadGroupSlots> groups_{};
    std::array<CadSubGroupRec, kCadGroupSlots> subGroups_{};
    CCadTaiouSlots rows_;
    // The slots' insert, delete and restore through the grid's row commands.
    class RowTable;
    std::unique_ptr<RowTable> rowTable_;
    std::unique_ptr<CRowCommands> rowCommands_;
    std::int64_t lastKey_ = 0;

    int id_ = kId;
    int caption_ = 18;
    bool active_ = false;
    bool closing_ = false;
};
