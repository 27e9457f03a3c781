// The unit pick-up sheet of a job item ("単体拾出", 6011): the grid of up to 200 unit rows (6409,
// 10 columns, the row's 16 × 16 figure drawn in column 1) and, below it, the work-field
// selector with the group and symbol palettes (1106). A symbol click opens dialog 194 and puts
// the unit into the first empty row; the rows and their commands live in CTantaiHiroiTable, this
// window draws them and routes the grid's events and the commands to it.
//
// The item pane hosts it through IKoumokuSheet and wires `rebuild` (the unit result and the
// take-off merge after a change), `mergeRows` (20123, a quantity from the result sheet) and
// `editState` (20012).
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include "common/KoujiJouhou.h"
#include "common/ui/SheetCursor.h"
#include "estimate/sheet/ui/CadHiroidashi.h"
#include "estimate/tantai/TantaiHiroiTable.h"
#include "estimate/tantai/TantaiSekisanTable.h"
#include "estimate/ui/KoujiKoumokuPane.h"

class CSpreadSheet;
class CKoujiBunyaSlctWnd;
struct KoujiDirEntry;

class CTantaiHiroidashiSheet : public QWidget,
                               public IKoumokuSheet,
                               public ITantaiHiroiSource,
                               public ICadHiroiSheet {
    Q_OBJECT
public:
    static constexpr int kSheetId = 6011;
    static constexpr int kGridId = 6409;
    static constexpr int kColumns = 10;

    explicit CTantaiHiroidashiSheet(QWidget* parent = nullptr);

    // Lays the window out at `rect` of its parent for the job (its header: file name, side, ranks).
    bool CreateSheet(const QRect& rect, const KoujiJouhouRec& header, std::string fileName);

    std::function<void()> rebuild;              // NotifyRebuild
    std::function<void()> mergeRows;            // 20123
    std::function<void(int state)> editState;   // 20012: 0 an edit started, 1 it ended
    std::function<QRect(int commandId)> paneButtonRect;  // a pane button in global pixels (505)

    // IKoumokuSheet
    QWidget* Widget() override { return this; }
    void ShowSheet(bool show) override;
    void Load(std::int32_t key, int fillGrid) override;
    void Save() override;
    void SetDisplayMode(int mode) override { displayMode_ = static_cast<unsigned char>(mode); }
    void SetRounding(int, int, bool) override {}
    bool CheckOpen() override { return true; }
    bool HandleCommand(int id) override;
    int GridBottom() const override;
    void ShrinkBy(int dy) override;
    void RestoreSize() override;
    void ApplyEnterAction() override;
    void SetItem(std::int32_t) override {}

    bool IsCommandEnabled(int id) const;

    // What the result sheet and the pane read and write.
    const TantaiHiroiRec* GetRows() const override { return table_.Rows(); }
    void SetQuantityFromResult(std::int64_t rowKey, std::int64_t quantity) override;
    void UpdateNamesFromResult(const TantaiKekkaRec& result) override;
    int ImportItemsFromFileSet(const std::filesystem::path& source, KoujiDirEntry* directory);

    // A symbol click (20002 from the selector): dialog 194 in its new mode.
    void OnPick(std::int64_t key);
    // Dialog 194 in its change mode on a picked row.
    void ChangeRow(int row);
    void AdjustPrices();  // 505
    CCadHiroidashi& Cad() { return *cad_; }  // 6406

    // ICadHiroiSheet
    CadHiroiJob CadJob() const override;
    void CadClearUndo() override { table_.ClearUndo(); }
    bool ReadCadMasters(const std::vector<CadShuukeiRec>& items, std::vector<CadMaterialName>& names) override;
    void RemoveCadRows() override;
    int PlaceCadItems(const std::vector<CadShuukeiRec>& items) override;
    void EndCad(bool placed) override;

    // The parts, for the pane and for tests.
    CTantaiHiroiTable& Table() { return table_; }
    CSpreadSheet* Grid() const { return grid_; }
    CKoujiBunyaSlctWnd* Selector() const { return selector_; }
    bool MovePending() const { return cursor_.State() == 1; }
    void ShowRow(int row);
    void ShowAllRows();

signals:
    // Keys the sheet does not take.
    void commandRequested(int id);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void SetUpGrid();
    void Layout();
    void OnEditMode(int col, int row, int mode, bool changed);
    void OnClick(int col, int row);
    void OnDoubleClick(int col, int row);
    void OnDrawCell(int col, int row, QPainter* painter, const QRect& rect, int flag);
    void ApplyCalculator(int col, int row, std::int64_t value);
    void EndMove();
    void AbortEdit();
    void Changed();
    bool SelectedRows(int& a, int& b) const;
    int ActiveRow() const;
    void Delete();
    void Erase();
    void SendEditState(int state);

    CTantaiHiroiTable table_;
    KoujiJouhouRec header_{};
    CCadHiroidashi* cad_ = nullptr;
    // The rows of the mapped units while a take-off places them (key 0: a free row).
    std::vector<TantaiHiroiRec> cadRows_;
    CSpreadSheet* grid_ = nullptr;
    CKoujiBunyaSlctWnd* selector_ = nullptr;
    CSheetCursor cursor_;
    int moveSource_ = 0;
    bool editing_ = false;
    bool created_ = false;
    bool gridMade_ = false;
    unsigned char displayMode_ = 0;
    QRect createdRect_;
    int shrunk_ = 0;
};
