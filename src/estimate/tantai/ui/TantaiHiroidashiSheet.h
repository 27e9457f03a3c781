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

#include <functional>

#include "estimate/sheet/ui/PickSheet.h"
#include "estimate/tantai/TantaiHiroiTable.h"
#include "estimate/tantai/TantaiSekisanTable.h"

class CKoujiBunyaSlctWnd;

using CTantaiPickSheet = CPickSheet<CTantaiHiroiTable>;

class CTantaiHiroidashiSheet : public CTantaiPickSheet, public ITantaiHiroiSource {
    Q_OBJECT
public:
    static constexpr int kSheetId = 6011;
    static constexpr int kGridId = 6409;
    static constexpr int kColumns = 10;

    explicit CTantaiHiroidashiSheet(QWidget* parent = nullptr);

    // Lays the window out at `rect` of its parent for the job (its header: file name, side, ranks).
    bool CreateSheet(const QRect& rect, const KoujiJouhouRec& header, std::string fileName);

    // `rebuild` (NotifyRebuild) and `editState` are the pick-up sheets' own.
    std::function<void()> mergeRows;            // 20123
    std::function<QRect(int commandId)> paneButtonRect;  // a pane button in global pixels (505)

    // IKoumokuSheet
    void ShowSheet(bool show) override;
    void Load(std::int32_t key, int fillGrid) override;
    void SetDisplayMode(int mode) override { displayMode_ = static_cast<unsigned char>(mode); }
    bool CheckOpen() override { return true; }
    void ApplyEnterAction() override;
    void SetItem(std::int32_t) override {}

    // What the result sheet and the pane read and write.
    const TantaiHiroiRec* GetRows() const override { return table_.Rows(); }
    void SetQuantityFromResult(std::int64_t rowKey, std::int64_t quantity) override;
    void UpdateNamesFromResult(const TantaiKekkaRec& result) override;

    // A symbol click (20002 from the selector): dialog 194 in its new mode.
    void OnPick(std::int64_t key);
    // Dialog 194 in its change mode on a picked row.
    void ChangeRow(int row);
    void AdjustPrices();  // 505

    // ICadHiroiSheet
    bool ReadCadMasters(const std::vector<CadShuukeiRec>& items, std::vector<CadMaterialName>& names) override;
    int PlaceCadItems(const std::vector<CadShuukeiRec>& items) override;

    // The parts, for the pane and for tests.
    CTantaiHiroiTable& Table() { return table_; }
    CKoujiBunyaSlctWnd* Selector() const { return selector_; }
    void ShowRow(int row) override;

signals:
    // Keys the sheet does not take.
    void commandRequested(int id);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void SetUpGrid();
    void Layout() override;
    void OnEditMode(int col, int row, int mode, bool changed);
    void OnDoubleClick(int col, int row);
    void OnDrawCell(int col, int row, QPainter* painter, const QRect& rect, int flag);
    void ApplyCalculator(int col, int row, std::int64_t value);
    std::string CopyCaption(int row) const override;
    // Every other command is enabled; 505 is the sheet's own.
    bool OtherCommandEnabled(int) const override { return true; }
    bool RunOtherCommand(int id) override;

    CKoujiBunyaSlctWnd* selector_ = nullptr;
};
