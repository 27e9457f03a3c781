// The composite pick-up sheet of a job item ("複合拾出", 6041): the grid of up to 500 composite
// rows (6431, 6 columns) and, below it, the 区分 drop-down (3300), the "材料検索" button (6434)
// and the three composite browse lists (3318 major, 3319 middle, 3320 composites). A click on a
// composite puts it into the first empty row; the rows and their commands live in
// CFukugouHiroiTable, this window draws them and routes the grid's events and the commands to it.
//
// The item pane hosts it through IKoumokuSheet and wires `rebuild` (the composite result and the
// take-off merge after a change) and `editState` (20012).
#pragma once

#include <QWidget>
#include <functional>

#include "common/KoujiJouhou.h"
#include "common/ui/SheetCursor.h"
#include "estimate/sheet/ui/CadHiroidashi.h"
#include "estimate/fukugou/FukugouHiroiTable.h"
#include "estimate/ui/KoujiKoumokuPane.h"

class CSpreadSheet;
class CFukugouBrowseList;
class CPaneButton;
class QComboBox;
struct FukugouPick;

class CFukugouHiroidashiSheet : public QWidget, public IKoumokuSheet, public ICadHiroiSheet {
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

    std::function<void()> rebuild;             // RebuildFromFukugouResult
    std::function<void(int state)> editState;  // 20012: 0 an edit started, 1 it ended
    std::function<QRect()> paneRect;           // the item pane on the screen (dialog 279's place)

    // IKoumokuSheet
    QWidget* Widget() override { return this; }
    void ShowSheet(bool show) override;
    void Load(std::int32_t key, int fillGrid) override;
    void Save() override;
    void SetDisplayMode(int mode) override;
    void SetRounding(int, int, bool) override {}
    bool CheckOpen() override;
    bool HandleCommand(int id) override;
    int GridBottom() const override;
    void ShrinkBy(int dy) override;
    void RestoreSize() override;
    void ApplyEnterAction() override;

    bool IsCommandEnabled(int id) const;

    // What the result sheet, the merge and the pane read and write.
    const FukugouHiroiRec* GetRows() const { return table_.Rows(); }
    void SyncRowFromResult(const SekisanKekkaRec& result);
    // The master's labour rates into the compositions (no rebuild: the caller rebuilds).
    using IKoumokuSheet::ApplyKouchin;
    void ApplyKouchin(const KouchinRec* table, int count);
    int ImportItemsFromFileSet(const std::filesystem::path& source, KoujiDirEntry* directory);

    // A composite clicked in the third list, or picked in the search dialog (20207, 20074).
    void OnCompositeClicked(std::int64_t key);
    void OnSearchPick(const FukugouPick& pick);
    // Dialog 273 on a row taken from the master.
    void OpenDetail(int row);
    // 6407: the active row's composite registered in the master through dialog 279.
    void Register();
    CCadHiroidashi& Cad() { return *cad_; }  // 6406

    // ICadHiroiSheet
    CadHiroiJob CadJob() const override;
    void CadClearUndo() override { table_.ClearUndo(); }
    bool ReadCadMasters(const std::vector<CadShuukeiRec>& items, std::vector<CadMaterialName>& names) override;
    void RemoveCadRows() override;
    int PlaceCadItems(const std::vector<CadShuukeiRec>& items) override;
    void EndCad(bool placed) override;

    // The parts, for the pane and for tests.
    CFukugouHiroiTable& Table() { return table_; }
    CSpreadSheet* Grid() const { return grid_; }
    CFukugouBrowseList* List(int index) const { return lists_[index]; }
    QComboBox* KubunCombo() const { return kubunCombo_; }
    bool MovePending() const { return cursor_.State() == 1; }
    void ShowRow(int row);
    void ShowAllRows();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void SetUpGrid();
    void Layout();
    void OnKubunChanged(int index);
    void OnEditMode(int col, int row, int mode, bool changed);
    void OnClick(int col, int row);
    void OnDoubleClick(int col, int row);
    void EndMove();
    void AbortEdit();
    void Changed();
    bool SelectedRows(int& a, int& b) const;
    int ActiveRow() const;
    bool ActiveInView() const;
    void Delete();
    void Erase();
    void Search();
    void SendEditState(int state);

    CFukugouHiroiTable table_;
    KoujiJouhouRec header_{};
    CCadHiroidashi* cad_ = nullptr;
    // The rows of the mapped composites while a take-off places them (key 0: a direct-entry row).
    std::vector<FukugouHiroiRec> cadRows_;
    CSpreadSheet* grid_ = nullptr;
    QComboBox* kubunCombo_ = nullptr;
    CPaneButton* search_ = nullptr;
    CFukugouBrowseList* lists_[3] = {};
    CSheetCursor cursor_;
    int kubun_ = 1;
    bool listsFilled_ = false;
    int moveSource_ = 0;
    bool editing_ = false;
    bool created_ = false;
    bool gridMade_ = false;
    unsigned char displayMode_ = 0;
    QRect createdRect_;
    QRect stripRect_;
    int shrunk_ = 0;
};
