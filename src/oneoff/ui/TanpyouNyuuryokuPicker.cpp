// The one-off input window's picker area: the combos, the two pages' lists, picks and searches.
#include "oneoff/ui/TanpyouNyuuryokuWnd.h"

#include <QComboBox>

#include "estimate/sheet/ui/SheetGrid.h"
#include "materials/bugake/ui/ZairyouBrowseList.h"
#include "materials/bugake/ui/ZairyouKensakuDlg.h"
#include "materials/composite/ui/FukugouBrowseList.h"

namespace {

// Fills the picker's combos, loads its three-level lists and turns a picked material or composite
// into a new grid row. A combo change updates tableKind_, kubun_ or fukugouKubun_ and reloads the
// first list, which empties the two below it. Rows arrive by a click in the third list or from the
// search dialog; both ways end in an insert into the row table, followed by the changed flag and a
// redraw, or by the full message when the insert returns 0.
struct ComboItem {
    const char* text;
    int value;
};
constexpr ComboItem kTables[] = {{"標準", 0}, {"独自", 1}, {"建設物価", 2}, {"旧ネカ", 3}, {"複合単価", 4}};
// その他 is 6 here but 0 for composites. For materials, kubun_ 0 already means that the table has no
// kubun.
constexpr ComboItem kKubuns[] = {{"電気設備", 1}, {"機械設備", 2}, {"建築資材", 3},
                                 {"土木資材", 4}, {"共通資材", 5}, {"その他", 6}};
constexpr ComboItem kFukugouKubuns[] = {{"電気設備", 1}, {"機械設備", 2}, {"建築資材", 3},
                                        {"土木資材", 4}, {"共通資材", 5}, {"その他", 0}};

bool HasNoKubun(int tableKind) { return tableKind == 0 || tableKind == 3; }

}  // namespace

// Rebuilds all three combos from the state members. This is safe to call from the combo handlers,
// because the window listens to activated, which Qt sends for user choices only and not for
// setCurrentIndex.
void CTanpyouNyuuryokuWnd::FillCombos()
{
    tableCombo_->clear();
    for (const ComboItem& t : kTables) {
        if (t.value == 3 && !OldNekaTableExists()) continue;
        tableCombo_->addItem(QString::fromUtf8(t.text), t.value);
    }
    kubunCombo_->clear();
    for (const ComboItem& k : kKubuns) kubunCombo_->addItem(QString::fromUtf8(k.text), k.value);
    fukugouKubunCombo_->clear();
    for (const ComboItem& k : kFukugouKubuns) fukugouKubunCombo_->addItem(QString::fromUtf8(k.text), k.value);
    // A value missing from the list gives -1 from findData, and the first entry is selected
    // instead. The kubun combo shows no selection when kubun_ is 0.
    tableCombo_->setCurrentIndex(std::max(0, tableCombo_->findData(tableKind_)));
    kubunCombo_->setCurrentIndex(kubun_ > 0 ? kubunCombo_->findData(kubun_) : -1);
    kubunCombo_->setEnabled(!HasNoKubun(tableKind_));
    fukugouKubunCombo_->setCurrentIndex(std::max(0, fukugouKubunCombo_->findData(fukugouKubun_)));
}

// Only the first level is loaded, with parent key 0; the lower lists belong to the old selection
// and are emptied.
void CTanpyouNyuuryokuWnd::LoadMaterialLists()
{
    const int selection[2] = {tableKind_, kubun_};
    zairyou_[0]->Load(0, selection);
    zairyou_[1]->Clear();
    zairyou_[2]->Clear();
    materialsLoaded_ = true;
}

void CTanpyouNyuuryokuWnd::LoadCompositeLists()
{
    fukugou_[0]->Load(0, fukugouKubun_);
    fukugou_[1]->Clear();
    fukugou_[2]->Clear();
    compositesLoaded_ = true;
}

void CTanpyouNyuuryokuWnd::OnTableChanged(int index)
{
    const int kind = tableCombo_->itemData(index).toInt();
    // Keeps kubun_ fitting the table: from 0 to 2 it becomes 1, from 2 to 4 a chosen 5 stays, and
    // back to 0 it becomes 0. The old tableKind_ is needed for this, so it is replaced only
    // afterwards.
    if (HasNoKubun(kind)) kubun_ = 0;
    else if (HasNoKubun(tableKind_)) kubun_ = 1;
    tableKind_ = kind;
    FillCombos();
    LoadMaterialLists();
}

void CTanpyouNyuuryokuWnd::OnKubunChanged(int index)
{
    const int kubun = kubunCombo_->itemData(index).toInt();
    if (HasNoKubun(tableKind_) || kubun == kubun_) return;
    kubun_ = kubun;
    FillCombos();
    LoadMaterialLists();
}

void CTanpyouNyuuryokuWnd::OnFukugouKubunChanged(int index)
{
    fukugouKubun_ = fukugouKubunCombo_->itemData(index).toInt();
    LoadCompositeLists();
}

void CTanpyouNyuuryokuWnd::OnMaterialClicked(std::int64_t key)
{
    EndMove();
    ZairyouShousaiRec m{};
    if (!zairyou_[2]->ReadMaterial(m, key)) return;
    ZairyouChuubunruiRec middle{};
    zairyou_[2]->ReadMiddle(middle, m.parentKey);
    ZairyouSymbolRec symbol{};
    // The key is compared as well, so a figure is used only if it belongs to the clicked material.
    const bool hasFigure = zairyou_[2]->GetSelectedSymbol(symbol, key) && symbol.key == key;
    // Packs the three list selections into one sortable number. Indexes 2, 3 and 4 from the first
    // to the third list give 200000 + 1500 + 4 + 1 = 201505. The order holds while the third index
    // stays below 500 and the second below 200.
    const std::int32_t position = zairyou_[2]->GetSelectedIndex() + 500 * zairyou_[1]->GetSelectedIndex() +
                                  100000 * zairyou_[0]->GetSelectedIndex() + 1;
    const int row = table_.InsertMaterial(m, middle, header_, position, hasFigure ? symbol.displayFigure : nullptr);
    if (!row) return Full();
    rowsChanged_ = true;
    RedrawRows(false);
    if (!grid_->IsCellVisible(TanpyouCol::kName, row)) grid_->SetTopRow(row);
}

void CTanpyouNyuuryokuWnd::OnCompositeClicked(std::int64_t key)
{
    EndMove();
    FukugouShousaiRec c{};
    if (ReadFukugouZairyou(key, &c) != 1) return;
    // Same scheme with other steps: first index 1, second 2 and c.row 7 give 60000 + 600 + 7 + 1 =
    // 60608.
    const std::int32_t position =
        c.row + 300 * fukugou_[1]->GetSelectedIndex() + 60000 * fukugou_[0]->GetSelectedIndex() + 1;
    const int row = table_.InsertComposite(c, position);
    if (!row) return Full();
    rowsChanged_ = true;
    RedrawRows(false);
    if (!grid_->IsCellVisible(TanpyouCol::kName, row)) grid_->SetTopRow(row);
}

// A search pick has no list selection behind it, so the position comes with the pick and the
// figure is read from the symbol database. If that fails, the row is inserted without a figure.
void CTanpyouNyuuryokuWnd::OnMaterialPicked(const ZairyouPick& pick)
{
    ZairyouSymbolRec symbol{};
    bool hasFigure = false;
    CZairyouSymbolDb db;
    if (db.Open() == 1) hasFigure = db.Read(symbol, pick.material.key) == 1 && symbol.key == pick.material.key;
    const int row = table_.InsertMaterial(pick.material, pick.middle, header_, pick.position,
                                          hasFigure ? symbol.displayFigure : nullptr);
    if (!row) return Full();
    rowsChanged_ = true;
    RedrawRows(false);
}

void CTanpyouNyuuryokuWnd::OnCompositePicked(const FukugouPick& pick)
{
    if (!table_.InsertComposite(pick.material, pick.position)) return Full();
    rowsChanged_ = true;
    RedrawRows(false);
}

// The dialog reports picks by signal, and each one inserts a row through the handlers above. The
// connections end with the dialog, which lives on this stack frame.
void CTanpyouNyuuryokuWnd::OnSearch(bool composite)
{
    EndMove();
    CZairyouKensakuDlg dlg(this);
    dlg.SetTableKind(tableKind_);
    dlg.SetComposite(composite);
    connect(&dlg, &CZairyouKensakuDlg::zairyouPicked, this, [this](const ZairyouPick& p) { OnMaterialPicked(p); });
    connect(&dlg, &CZairyouKensakuDlg::fukugouPicked, this, [this](const FukugouPick& p) { OnCompositePicked(p); });
    dlg.DoModal();
    grid_->update();
}
