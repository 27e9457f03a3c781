// Pane 4 "単体詳細" of the unit material master: the unit behind one symbol (its row of name,
// 規格, unit, cost and prices), the symbol's figure and name, the unit's two
// compositions (埋込, 露出) of ten named categories of five rows, and a browser of the
// labour-rated material tables whose materials are taken over (転記) into the unit row or into
// a composition row. The unit is written when the pane is left; the category names and a
// changed symbol at once.
#pragma once

#include <QRect>
#include <QString>
#include <memory>
#include <vector>

#include "common/ui/MenuSpec.h"
#include "common/ui/RowCommands.h"
#include "materials/unit/TantaiShousaiData.h"
#include "materials/unit/ui/TantaiPane.h"

class CInplaceEdit;
class CSpreadSheet;
class CZairyouBrowseList;
class QComboBox;

class CTantaiShousaiPane : public CTantaiPane {
    Q_OBJECT
public:
    static constexpr int kId = 3104;
    static constexpr int kUnitGridId = 3111;
    static constexpr int kKouseiGridId = 3112;
    static constexpr int kTargetComboId = 3113;
    static constexpr int kTableComboId = 2164;
    static constexpr int kKubunComboId = 2165;
    static constexpr int kNameEditId = 180;

    CTantaiShousaiPane();
    ~CTantaiShousaiPane() override;

    bool Create(int id, QWidget* parent, const QRect& area);
    void FitTo(const QRect& area);
    // Shown with a symbol (its slot in the symbol pane); hidden: saves.
    void Show(bool show, const TantaiSymbolRec* symbol);
    void SetActive(bool active);
    // Writes the unit when it changed (an open cell edit counts).
    bool SaveDetail();

    bool OnCommand(int id) override;
    bool IsCommandEnabled(int id) const;
    std::vector<MenuEntry> MenuSpec() const;

    // 0 none, 1 the unit row, 2 the composition grid.
    int Target() const;
    void SetTarget(int target);
    // The browser's table (0 標準, 1 独自) and 区分.
    void ChooseTable(int kind);
    void ChooseKubun(int kubun);
    // A click on a row of list 1103-1105 with its key.
    void OnListClicked(int listId, std::int64_t key);
    void SelectComposition(int composition);
    void SelectCategory(int category);
    void EditCategoryName(int category);

    const TantaiShousaiData& Data() const { return data_; }
    CSpreadSheet* UnitGrid() const { return unitGrid_; }
    CSpreadSheet* KouseiGrid() const { return kouseiGrid_; }
    CZairyouBrowseList* List(int id) const;
    QComboBox* TargetCombo() const { return targetCombo_; }
    QComboBox* TableCombo() const { return tableCombo_; }
    QComboBox* KubunCombo() const { return kubunCombo_; }
    CInplaceEdit* NameEdit() const { return nameEdit_; }
    // Where the pane draws: the symbol box, the two tabs, the category list (rows of equal
    // height, the marker column at its left).
    QRect SymbolBox() const { return symbolBox_; }
    QRect TabRect(int composition) const;
    QRect CategoryRowRect(int category) const;
    QRect MarkerRect(int category) const;
    // The symbol box's name as drawn: broken after at most 16 bytes, never inside a character.
    static std::vector<std::string> SymbolNameLines(const std::string& cp932);

signals:
    // The symbol was changed and written here; the symbol pane's slot takes it.
    void symbolChanged(const TantaiSymbolRec& symbol);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    class KouseiTable;

    void Layout();
    void SetUpUnitGrid();
    void SetUpKouseiGrid();
    void FillUnitRow();
    void ReadUnitRowBack();
    void ShowCategory();
    void ShowKouseiRow(int r);
    void LoadFirstList();
    void SyncBrowserCombos();
    void EnableEditButtons(bool on);
    void EndPending();
    void EndNameEdit();
    void OnUnitEditMode(int col, int row, int mode, bool changed);
    void OnKouseiEditMode(int col, int row, int mode, bool changed);
    void OnUnitDoubleClick(int col, int row);
    void OnKouseiDoubleClick(int col, int row);
    void OnKouseiClick(int col, int row);
    void RunCalculator(CSpreadSheet& grid, int col, int row, int timerMs, bool kousei);
    void ChangeSymbol();
    void DeleteUnitRow(bool erase);
    bool WholeUnitRowSelected() const;
    bool KouseiInsertable() const;
    void OnMaterialClicked(std::int64_t key);

    TantaiShousaiData data_;
    TantaiSymbolRec symbol_{};
    bool hasSymbol_ = false;
    std::unique_ptr<KouseiTable> table_;
    std::unique_ptr<CRowCommands> commands_;
    CSpreadSheet* unitGrid_ = nullptr;
    CSpreadSheet* kouseiGrid_ = nullptr;
    CZairyouBrowseList* lists_[3] = {};
    QComboBox* targetCombo_ = nullptr;
    QComboBox* tableCombo_ = nullptr;
    QComboBox* kubunCombo_ = nullptr;
    CInplaceEdit* nameEdit_ = nullptr;
    int nameEditCategory_ = -1;
    QRect symbolBox_;
    QRect tabs_;
    QRect categories_;
    int tableKind_ = 0;
    int kubun_ = 0;
    bool listsLoaded_ = false;
    bool created_ = false;
    bool editing_ = false;
};
