// The input mode of the one-off work area: the button row, the 500-row grid of one document and
// the picker area with its two pages (labour-rated materials, composites). Showing a document
// loads its header, own-company index, customer, the customer's other documents, the tax
// setting, rows, figures and composite copies; hiding saves them. The rows and their commands
// live in CTanpyouMeisaiTable; this window draws them, asks the user and routes the grid's
// events, the lists' clicks and the commands to it.
#pragma once

#include <QPointer>
#include <QWidget>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/TokuisakiRec.h"
#include "common/ui/RowCommands.h"
#include "oneoff/TanpyouMeisaiTable.h"
#include "oneoff/TanpyouNyuuryoku.h"
#include "oneoff/ui/TanpyouChildren.h"
#include "oneoff/ui/TanpyouToridashiDlg.h"
#include "settings/ZeiSettei.h"

class CFukugouBrowseList;
class CPaneButton;
class CSpreadSheet;
class CZairyouBrowseList;
class QComboBox;
struct FukugouPick;
struct ZairyouPick;

class CTanpyouNyuuryokuWnd : public QWidget, public ITanpyouNyuuryokuWnd {
    Q_OBJECT
public:
    // Controls.
    static constexpr int kGridId = 2201;
    static constexpr int kTableComboId = 2164, kKubunComboId = 2165, kFukugouKubunComboId = 3300;
    static constexpr int kSearchId = 6410, kFukugouSearchId = 6434;
    static constexpr int kDaiListId = 1103, kFukugouDaiListId = 3318;
    // Buttons (their commands).
    enum Button {
        kBtnInsert = 500, kBtnMove = 501, kBtnCopy = 502, kBtnDelete = 503, kBtnRestore = 513, kBtnTotal = 2208,
        kBtnSubtotal = 509, kBtnDiscount = 510, kBtnTax = 511, kBtnRepeat = 512, kBtnMatome = 6425,
        kBtnTakeOver = 2209, kBtnCad = 6406,
    };
    // Menu 349.
    enum Command {
        kCmdInsert = 32100, kCmdErase = 32102, kCmdDelete = 32103, kCmdRestore = 32104, kCmdMove = 32105,
        kCmdCopy = 32106, kCmdSort = 242, kCmdTotal = 32829, kCmdSubtotal = 32764, kCmdDiscount = 32715,
        kCmdComment = 32121, kCmdTax = 32786, kCmdRepaint = 32701, kCmdHelpGuide = 32933, kCmdHelpSheet = 57670,
        kCmdEndInput = 32896, kCmdPrint = 32898, kCmdCsv = 31113,
    };

    explicit CTanpyouNyuuryokuWnd(QWidget* view);
    // A document still shown is saved.
    ~CTanpyouNyuuryokuWnd() override;

    // ITanpyouChild
    QWidget* Widget() override { return this; }
    bool HandleCommand(int id) override;
    bool CommandState(int id, bool& enabled) const override;
    std::vector<MenuEntry> Menu() const override;
    void SetNotifier(TanpyouNotifier notifier) override { notifier_ = std::move(notifier); }

    // ITanpyouNyuuryokuWnd
    void SetSide(int side) override { side_ = side; }
    void ShowDocument(bool show, const TanpyouDaityouRec* row) override;
    bool SaveBeforeLeaving() override;
    TanpyouJouhouRec* Header() override { return &header_; }
    const TokuisakiRec* Customer() const override { return &customer_; }
    int JishaIndex() const override { return jisha_; }
    void SetJishaIndex(int index) override { jisha_ = index; }
    int GetLastUsedRow() const override { return table_.LastUsedIndex(); }
    void MarkHeaderChanged() override { headerChanged_ = true; }
    void SetPrintResult(std::int64_t sale, std::int64_t cost, PackedDate date) override;
    void ApplyEnterMove() override;
    const TanpyouMeisaiRec* Rows() const override { return table_.Rows().data(); }

    // The parts, for the view and for tests.
    CTanpyouMeisaiTable& Table() { return table_; }
    CSpreadSheet* Grid() const { return grid_; }
    CPaneButton* PaneButton(int id) const;
    CZairyouBrowseList* MaterialList(int i) const { return zairyou_[i]; }
    CFukugouBrowseList* CompositeList(int i) const { return fukugou_[i]; }
    QComboBox* Combo(int id) const;
    int Page() const { return page_; }
    void SelectPage(int page);
    QRect TabRect(int page) const;
    bool IsMoving() const { return rows_->IsMoving(); }
    bool RowsChanged() const { return rowsChanged_; }
    bool HeaderChanged() const { return headerChanged_; }
    const std::vector<TanpyouJouhouRec>& SameCustomerHeaders() const { return sameCustomer_; }
    ToridashiListMemory& ToridashiMemory() { return toridashi_; }

    // Picks (20001, 20207, 20070, 20074) and a document picked in dialog 353 (20095).
    void OnMaterialClicked(std::int64_t key);
    void OnCompositeClicked(std::int64_t key);
    void OnMaterialPicked(const ZairyouPick& pick);
    void OnCompositePicked(const FukugouPick& pick);
    void TakeOverDocument(const TanpyouJouhouRec& other);

    // CAD拾出: the drawing chooser, then (timers 10016, 10017) the CAD run and the pick-up.
    void OnCadHiroidashi();
    // The lists of the last CAD run through dialog 380 into the rows.
    void OnCadPickup();
    // CSV出力: dialog 234, then the document's CSV file in the chosen folder.
    void OnCsvOutput();

    void ShowRow(int row);
    void RedrawRows(bool full);
    // Recomputes every row, marks the header changed and sends 20094.
    void TotalRows();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    class RowTable;

    void SetUpRowCommands();
    void CreateControls();
    void SetUpGrid();
    void Layout();
    void FillCombos();
    void LoadMaterialLists();
    void LoadCompositeLists();
    void OnTableChanged(int index);
    void OnKubunChanged(int index);
    void OnFukugouKubunChanged(int index);
    void OnEditMode(int col, int row, int mode, bool changed);
    void OnClick(int col, int row);
    void OnDoubleClick(int col, int row);
    void OnDrawCell(int col, int row, QPainter* painter, const QRect& rect, int flag);
    void OnSearch(bool composite);
    void EnableButtons(bool on);
    void EndMove();
    void AbortEdit();
    int ActiveRow() const;
    bool ActiveCellVisible() const;
    bool SelectedRows(int& a, int& b) const;
    void Changed(bool full);
    void ChangedLater();
    void Full();
    void Discount(bool fromButton);
    void Comment();
    void EditTax();
    void Repetition();
    void TakeOver();
    void EditFukugouDetail(int row);
    void Calculator(int col, int row);
    void Notify(int code);
    QPoint DialogPos(int menuEntry) const;
    void LoadDocument(const TanpyouDaityouRec& row);
    // The figures of the flagged material rows, from the symbol table.
    void ReadFigures();
    std::string FileName() const;
    void RunCad();
    CadShuukeiCounts ReadCadShuukei(std::vector<CadShuukeiRec>& items) const;
    // False when the document could not be saved (said, and what it holds stays marked changed).
    bool SaveDocument();

    TanpyouNotifier notifier_;
    int side_ = 0;
    TanpyouJouhouRec header_{};
    TanpyouDaityouRec ledgerRow_{};
    bool loaded_ = false;
    bool shown_ = false;
    bool savedForLeaving_ = false;  // SaveBeforeLeaving saved it: the hide that follows need not
    bool headerChanged_ = false;
    bool rowsChanged_ = false;
    TokuisakiRec customer_{};
    std::vector<TanpyouJouhouRec> sameCustomer_;
    ZeiSetteiRec zei_{};
    int jisha_ = 0;
    CTanpyouMeisaiTable table_;
    TanpyouPrintResult print_;
    ToridashiListMemory toridashi_;

    // Picker state.
    int page_ = 0;
    int tableKind_ = 0;
    int kubun_ = 0;
    int fukugouKubun_ = 1;
    bool materialsLoaded_ = false;
    bool compositesLoaded_ = false;

    CSpreadSheet* grid_ = nullptr;
    std::map<int, CPaneButton*> buttons_;
    QComboBox* tableCombo_ = nullptr;
    QComboBox* kubunCombo_ = nullptr;
    QComboBox* fukugouKubunCombo_ = nullptr;
    CPaneButton* search_ = nullptr;
    CPaneButton* fukugouSearch_ = nullptr;
    CZairyouBrowseList* zairyou_[3] = {};
    CFukugouBrowseList* fukugou_[3] = {};
    std::unique_ptr<IRowTable> rowTable_;
    std::unique_ptr<CRowCommands> rows_;
    bool editing_ = false;
    bool wideColumns_ = false;
    std::filesystem::path drawing_;
    QRect pickerRect_;
};
