// The take-off sheet of a job item, for the calculation method its adapter names (SekisanMethod;
// the labour-rated one: "歩掛材料の拾い出し", 6009): the row table's grid (the labour-rated 6409,
// 1000 rows × 29 columns in the user's column order), the strip with the material-table and
// division drop-downs (2164, 2165) and "材料検索" (6410), and the three material browse lists
// (1103-1105) from which rows are picked. The rows and their commands live in CHiroiTable;
// this window draws them and routes the grid's events, the lists' clicks and the commands to it.
//
// The item pane hosts it through IKoumokuSheet; the result sheet reaches it through
// IHiroiSource. The pane wires `rebuildResult` to its result sheet's Rebuild and
// `editState` to its 20012 handler.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "common/ColorRef.h"
#include "estimate/sheet/ui/CadHiroidashi.h"
#include "estimate/sheet/ui/HiroiSheetFrame.h"
#include "estimate/sheet/HiroiTable.h"
#include "estimate/sheet/SheetLinks.h"
#include "estimate/bugake/HiroiSettings.h"
#include "estimate/face/ui/KoumokuSheet.h"
#include "estimate/face/ui/SekisanPanes.h"

class CSpreadSheet;
class CPaneButton;
class CZairyouBrowseList;
class QComboBox;
struct ZairyouPick;

class CHiroidashiSheet : public CHiroiSheetFrame, public IKoumokuSheet, public IHiroiSource, public ICadHiroiSheet {
    Q_OBJECT
public:
    static constexpr int kTableComboId = 2164;
    static constexpr int kKubunComboId = 2165;
    static constexpr int kSearchId = 6410;
    static constexpr int kDaiListId = 1103;
    static constexpr int kChuuListId = 1104;
    static constexpr int kZaiListId = 1105;

    explicit CHiroidashiSheet(const SekisanMethod& method, QWidget* parent = nullptr);
    // Writes 材料表選択.inf and 材料欄幅.inf.
    ~CHiroidashiSheet() override;

    // Lays the window out at `rect` of its parent for the job (header for the ranks, null for
    // the standard prices). Reads the column order, colour, widths and table selection first.
    bool CreateSheet(const QRect& rect, std::string fileName, int folderKind, const KoujiJouhouRec* header);

    // Wiring by the item pane.
    std::function<void()> rebuildResult;        // the labour-rated result sheet's Rebuild (editState: the frame's)
    std::function<QRect(int commandId)> paneButtonRect;  // a pane button in global pixels (505)
    std::function<QPoint()> colourMenuAnchor;   // below-left of the "表示" menu item, global
    // A unit job's pick-up rows (kTantaiHiroiRows), merged into these rows (empty: none).
    std::function<const TantaiHiroiRec*()> tantaiRows;

    // IKoumokuSheet
    QWidget* Widget() override { return this; }
    void ShowSheet(bool show) override;
    void Load(std::int32_t key, int fillGrid) override;
    bool Save() override;
    void MarkUnsaved() override { table_.MarkModified(); }
    void SetDisplayMode(int mode) override;
    void SetRounding(int, int, bool) override {}
    bool CheckOpen() override { return true; }
    bool HandleCommand(int id) override;
    int GridBottom() const override { return FrameGridBottom(); }
    void ShrinkBy(int dy) override { FrameShrinkBy(dy); }
    void RestoreSize() override { FrameRestoreSize(); }
    void ApplyEnterAction() override;
    void MergeTantaiRows() override;
    int ImportSource(const RenketuSource& source, KoujiDirEntry* directory) override
    {
        return table_.ImportFromFileSet(source.path, directory);
    }
    bool CommandEnabled(int id, bool& enabled) const override
    {
        enabled = IsCommandEnabled(id);
        return true;
    }

    // IHiroiSource
    const BugakeHiroiRec* GetRows() const override { return table_.Rows(); }
    void SyncNameFromResult(const SekisanKekkaRec& row) override;
    void SyncPricesFromResult(const SekisanKekkaRec& row) override;
    void SetQuantitiesByKey(std::int64_t rowKey, const std::int64_t (&quantities)[6]) override;

    // Whether a command is enabled (the menu asks when it opens).
    bool IsCommandEnabled(int id) const;

    int GetGridBottom() const { return FrameGridBottom(); }

    // The parts, for the pane and for tests.
    CHiroiTable& Table() { return table_; }
    CZairyouBrowseList* List(int id) const;
    QComboBox* TableCombo() const { return tableCombo_; }
    QComboBox* KubunCombo() const { return kubunCombo_; }
    int TableKind() const { return tableKind_; }
    int Kubun() const { return kubun_; }
    const HiroiColumnTable& Columns() const { return columns_; }
    ColorRef SheetColour() const { return colour_; }
    // The grid column that shows a kind (0 when none), and the kind of a grid column.
    int ColumnOfKind(int kind) const;
    int KindOfColumn(int col) const;

    // The picks, as the lists and the search dialog hand them over (20001, 20070).
    void OnMaterialClicked(std::int64_t key);
    void OnSearchPick(const ZairyouPick& pick);

    // The commands that open dialogs.
    void AdjustPrices();   // 505
    void OnSheetColour();  // 31142
    void OnColumnOrder();  // 31144
    void OnSearch();       // 6410
    void OnRegister();     // 6407
    CCadHiroidashi& Cad() { return *cad_; }  // 6406

    // ICadHiroiSheet
    CadHiroiJob CadJob() const override;
    void CadClearUndo() override { table_.ClearUndo(); }
    bool ReadCadMasters(const std::vector<CadShuukeiRec>& items, std::vector<CadMaterialName>& names) override;
    void RemoveCadRows() override;
    int PlaceCadItems(const std::vector<CadShuukeiRec>& items) override;
    void EndCad(bool placed) override;

    void ShowRow(int row);
    void ShowAllRows();

signals:
    // The command of the sheet's own button and of keys the sheet does not take.
    void commandRequested(int id);

protected:
    void paintEvent(QPaintEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void SetUpGrid();
    void ApplyColumnColours();
    void Layout() override;
    void FillDropDowns();
    void OnTableChanged(int index);
    void OnKubunChanged(int index);
    void ReloadLists();
    void OnDaiClicked(std::int64_t key);
    void OnChuuClicked(std::int64_t key);
    void OnEditMode(int col, int row, int mode, bool changed);
    void OnClick(int col, int row);
    void OnDoubleClick(int col, int row);
    void OnColumnWidths(int c1, int c2);
    void OnCalculatorValue(int col, int row, std::int64_t value);
    void RowsChanged() override;
    void WriteWidths();

    CHiroiTable table_;
    const KoujiJouhouRec* header_ = nullptr;
    CCadHiroidashi* cad_ = nullptr;
    // The material and its middle category of each CAD item, while a take-off places them.
    std::vector<CadZairyouEntry> cadSlots_;  // material key 0: the item stays a typed row
    QComboBox* tableCombo_ = nullptr;
    QComboBox* kubunCombo_ = nullptr;
    CPaneButton* search_ = nullptr;
    CZairyouBrowseList* lists_[3] = {};
    bool listsFilled_ = false;
    int tableKind_ = 0;
    int kubun_ = 0;
    ColorRef colour_ = kHiroiDefaultColour;
    HiroiColumnTable columns_{};
    std::vector<ColumnWidthRec> widths_;
};
