// The composite pick-up sheet of a job item ("複合拾出", 6041): the grid of up to 500 composite
// rows (6431, 6 columns) and, below it, the 区分 drop-down (3300), the "材料検索" button (6434)
// and the three composite browse lists (3318 major, 3319 middle, 3320 composites). A click on a
// composite puts it into the first empty row; the rows and their commands live in
// CFukugouHiroiTable, this window draws them and routes the grid's events and the commands to it.
//
// The item pane hosts it through IKoumokuSheet and wires `rebuild` (the composite result and the
// take-off merge after a change) and `editState` (20012).
#pragma once

#include <functional>

#include "estimate/fukugou/FukugouHiroiTable.h"
#include "estimate/sheet/ui/PickSheet.h"

class CFukugouBrowseList;
class CPaneButton;
class QComboBox;
struct FukugouPick;

using CFukugouPickSheet = CPickSheet<CFukugouHiroiTable>;

class CFukugouHiroidashiSheet : public CFukugouPickSheet {
    Q_OBJECT
public:
    static constexpr int kSheetId = 6041;
    static constexpr int kGridId = 6431;
    static constexpr int kKubunComboId = 3300;
    static constexpr int kSearchId = 6434;
    static constexpr int kMajorListId = 3318;
    static constexpr int kMiddleListId = 3319;
    static constexpr int kCompositeListId = 3320;
    static constexpr int kColumns = 6;

    explicit CFukugouHiroidashiSheet(QWidget* parent = nullptr);

    // Lays the window out at `rect` of its parent for the job (its file name and side).
    bool CreateSheet(const QRect& rect, const KoujiJouhouRec& header, std::string fileName);

    // `rebuild` (RebuildFromFukugouResult) and `editState` are the pick-up sheets' own.
    std::function<QRect()> paneRect;           // the item pane on the screen (dialog 279's place)

    // IKoumokuSheet
    void ShowSheet(bool show) override;
    void Load(std::int32_t key, int fillGrid) override;
    void SetDisplayMode(int mode) override;
    bool CheckOpen() override;
    void ApplyEnterAction() override;

    // What the result sheet, the merge and the pane read and write.
    const FukugouHiroiRec* GetRows() const { return table_.Rows(); }
    void SyncRowFromResult(const SekisanKekkaRec& result);
    // The master's labour rates into the compositions (no rebuild: the caller rebuilds).
    using IKoumokuSheet::ApplyKouchin;
    void ApplyKouchin(const KouchinRec* table, int count);
    bool TakesKouchinTable() const override { return true; }
    bool ApplyKouchinTable(const KouchinRec* table, int rows) override
    {
        ApplyKouchin(table, rows);
        return true;
    }

    // A composite clicked in the third list, or picked in the search dialog (20207, 20074).
    void OnCompositeClicked(std::int64_t key);
    void OnSearchPick(const FukugouPick& pick);
    // Dialog 273 on a row taken from the master.
    void OpenDetail(int row);
    // 6407: the active row's composite registered in the master through dialog 279.
    void Register();

    // ICadHiroiSheet
    bool ReadCadMasters(const std::vector<CadShuukeiRec>& items, std::vector<CadMaterialName>& names) override;
    int PlaceCadItems(const std::vector<CadShuukeiRec>& items) override;

    // The parts, for the pane and for tests.
    CFukugouHiroiTable& Table() { return table_; }
    CFukugouBrowseList* List(int index) const { return lists_[index]; }
    QComboBox* KubunCombo() const { return kubunCombo_; }
    void ShowRow(int row) override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void SetUpGrid();
    void Layout() override;
    void OnKubunChanged(int index);
    void OnEditMode(int col, int row, int mode, bool changed);
    void OnDoubleClick(int col, int row);
    void Search();
    std::string CopyCaption(int row) const override;
    // Sort, repaint and CAD; 6407 on a row on screen. The result sheet's commands (小計, 値引,
    // 注釈 …) have no place here.
    bool OtherCommandEnabled(int id) const override;
    bool RunOtherCommand(int id) override;

    QComboBox* kubunCombo_ = nullptr;
    CPaneButton* search_ = nullptr;
    CFukugouBrowseList* lists_[3] = {};
    int kubun_ = 1;
    bool listsFilled_ = false;
};
