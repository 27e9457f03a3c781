// The editing surface of one composite shared by the composition pane and the registration
// dialog: the header grid (品名, 規格, 単位, price and cost), the "複合計算" strip, the fifteen-row
// composition grid with its edit rules, double-clicks and row commands, and below them the
// picker area with its five tabs (主要材料, 付属雑材, 労務職種, その他, 合計). Every change of a row
// runs the change cycle: compute, show, and `compositeChanged`. The pane delays some steps by
// its timers; the dialog runs them at once.
#pragma once

#include <QWidget>
#include <array>
#include <functional>

#include "common/ui/RowCommands.h"
#include "materials/composite/FukugouKousei.h"
#include "materials/composite/FukugouTankaCalculator.h"

class CFukugouGoukeiList;
class CFukugouSonotaList;
class CFuzokuZatsuzaiList;
class CKouchinList;
class CPaneButton;
class CSpreadSheet;
class CZairyouBrowseList;
class QComboBox;
class QLabel;
struct ZairyouPick;

class CFukugouKouseiEditor : public QWidget, private IRowTable {
    Q_OBJECT
public:
    static constexpr int kHeaderGridId = 3304;
    static constexpr int kGridId = 3305;
    static constexpr int kKindCombo = 2164;
    static constexpr int kKubunCombo = 2165;
    static constexpr int kSearchButton = 6410;
    static constexpr int kFuzokuButton = 3313;
    static constexpr int kSonotaButton = 3314;
    static constexpr int kGoukeiButton = 3317;
    enum Tab { kTabZairyou = 0, kTabFuzoku, kTabRoumu, kTabSonota, kTabGoukei, kTabCount };

    // `delayed`: the pane's timers run the delayed steps; otherwise they run at once.
    CFukugouKouseiEditor(QWidget* parent, bool delayed);
    ~CFukugouKouseiEditor() override;

    // Lays out the grids and the picker area in `rect` of the parent; the list of the first
    // material table is not loaded yet.
    void Build(const QRect& rect);

    // The composite edited; `loaded` when it was read from the master (the header's unit picker
    // needs one). Shows the header and the rows and puts the current cell at the origin.
    void SetComposite(const FukugouShousaiRec& composite, bool loaded);
    FukugouShousaiRec& Composite() { return comp_; }
    const FukugouShousaiRec& Composite() const { return comp_; }

    // Recompute, show the rows and the header, `compositeChanged`.
    void ChangeCycle();
    void ShowRows();
    void ShowHeader();

    // The picker area.
    void ShowTab(int tab);
    int CurrentTab() const { return tab_; }
    // Loads list 1103 the first time it is asked (or always with `force`) from the table choice.
    void LoadFirstMaterials(bool force = false);
    void ResetTableChoice();
    const FukugouTableChoice& TableChoice() const { return choice_; }
    // Sets the two choosers from the table choice (the class chooser enabled as it allows).
    void SyncChoosers();

    // Row commands of the composition grid (the owner's buttons and menu).
    bool CanInsert() const { return commands_.CanInsert(); }
    bool CanDelete() const { return commands_.CanDelete(); }
    bool CanErase() const { return commands_.CanErase(); }
    bool CanMove() const { return commands_.IsMoving() || commands_.CanMove(); }
    void Insert() { commands_.Insert(); }
    void Delete() { commands_.Delete(); }
    void Erase() { commands_.Erase(); }
    void ToggleMove() { commands_.ToggleMove(); }
    void EndMove() { commands_.EndMove(); }
    bool IsMoving() const { return commands_.IsMoving(); }
    // An edit of either grid still open ends as Enter would (before a save).
    void CommitEdits();
    void ApplyEnterMove();
    void RepaintGrids();
    void SetPickerButtonsEnabled(bool on);

    CSpreadSheet* HeaderGrid() const { return header_; }
    CSpreadSheet* Grid() const { return grid_; }
    QRect TabRect(int tab) const;

signals:
    // After every change cycle (20201 of the pane).
    void compositeChanged();
    // A header text changed (the pane sends 20201; nothing is recomputed).
    void headerChanged();
    // An edit of a grid began (true) or ended (false): the owner's buttons follow.
    void editing(bool on);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    // IRowTable over the fifteen rows.
    int RowCount() const override { return kFukugouKouseiRows; }
    bool Holds(int row) const override;
    bool AnyStored(int first, int last) const override;
    bool CanInsertRow(int row) const override;
    bool InsertRow(int row) override;
    bool CanCopyRow(int) const override { return false; }
    bool CopyRow(int) override { return false; }
    bool MoveRow(int from, int to) override;
    void EraseRows(int first, int last) override;
    void DeleteRows(int first, int last) override;
    bool CanRestore() const override { return false; }
    int RemovedCount() const override { return 0; }
    QString RemovedText(int, int) const override { return {}; }
    void Restore(std::vector<int>) override {}

    void SetUpHeaderGrid();
    void SetUpGrid();
    void BuildPickers(const QRect& area);
    void ShowRow(int row);
    void Later(int ms, const std::function<void()>& step);

    void OnHeaderEdit(int col, int row, int mode, bool changed);
    void OnGridEdit(int col, int row, int mode, bool changed);
    void OnHeaderDoubleClick(int col, int row);
    void OnGridDoubleClick(int col, int row);
    void OnGridClick(int col, int row);
    void PickUnit(int row);  // 0: the header
    void RunCalculator(int col, int row);
    void ChangeDesignatedRow(int row);
    QRect CellScreenRect(int col, int row) const;

    // Picks.
    FukugouKouseiRec* FreeRow(bool silent);
    void OnKindChosen();
    void OnKubunChosen();
    void OnMaterialClicked(qint64 key);
    void TakeSearchPick(const ZairyouPick& pick);
    void OpenSearch();
    void OpenSettei(int button);

    FukugouShousaiRec comp_{};
    CFukugouTankaCalculator calculator_;
    bool delayed_ = false;
    bool loaded_ = false;
    CSpreadSheet* header_ = nullptr;
    CSpreadSheet* grid_ = nullptr;
    CRowCommands commands_;
    QRect stripRect_;
    QRect pickerRect_;
    int pendingDialogRow_ = 0;  // a double-click that opens a dialog instead of an edit
    int pendingDialogCol_ = 0;

    int tab_ = kTabZairyou;
    FukugouTableChoice choice_;
    bool firstLoaded_ = false;
    QComboBox* kindCombo_ = nullptr;
    QComboBox* kubunCombo_ = nullptr;
    CPaneButton* searchButton_ = nullptr;
    CZairyouBrowseList* majorList_ = nullptr;
    CZairyouBrowseList* middleList_ = nullptr;
    CZairyouBrowseList* materialList_ = nullptr;
    CFuzokuZatsuzaiList* fuzokuList_ = nullptr;
    CKouchinList* kouchinList_ = nullptr;
    CFukugouSonotaList* sonotaList_ = nullptr;
    CFukugouGoukeiList* goukeiList_ = nullptr;
    std::array<std::vector<QWidget*>, kTabCount> tabWidgets_;
    std::vector<CPaneButton*> pickerButtons_;
};
