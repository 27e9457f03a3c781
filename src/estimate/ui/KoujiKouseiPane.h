// The job composition pane (6002): the composition's rows in a grid (number, name, material
// mark), the row commands above it, and the open item handed to the item pane.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "estimate/KoujiKousei.h"
#include "estimate/face/ui/SekisanPanes.h"
#include "estimate/ui/TourokuKoumokuPicker.h"

class CRowCommands;

class CPaneButton;
class CSpreadSheet;
struct KoujiJouhouRec;

class CKoujiKouseiPane : public QWidget, public IKouseiPane {
    Q_OBJECT
public:
    // Command ids (buttons and menu 123).
    enum Command {
        kOpenItem = 6201, kMenuOpenItem = 32774, kSoukatu = 6202, kMenuSoukatu = 32773,
        kTouroku = 6203, kInsert = 500, kMenuInsert = 32100, kMenuErase = 32102,
        kDelete = 503, kMenuDelete = 32103, kRestore = 513, kMenuRestore = 32104,
        kCopy = 6204, kMenuCopy = 32106, kMove = 501, kRepaint = 32701,
        kRenketuIn = 112, kRenketuOut = 113, kHelp = 31120, kHelpSekisan = 57670,
    };

    using NotifySink = std::function<std::int64_t(const SekisanNotify&)>;
    CKoujiKouseiPane(QWidget* parent, const SekisanShared& shared, NotifySink sink);
    ~CKoujiKouseiPane() override;

    // IKouseiPane
    QWidget* Widget() override { return this; }
    bool HandleCommand(int id) override;
    bool CommandState(int id, bool& enabled) const override;
    void SetActive(bool active) override;
    std::vector<MenuEntry> Menu() const override;
    void Show(std::int32_t item) override;
    bool Save() override;
    bool SelectKoumoku(std::int32_t key) override { return model_.SelectKoumoku(key) != nullptr; }
    KoumokuInfo GetKoumoku(int index) const override;
    KoumokuInfo CurrentKoumoku() const override;
    void StoreBugakeTotals(int index, const KoumokuTotals& totals) override;
    void StoreFukugouTotals(int index, const KoumokuTotals& totals) override;
    void SetItemTotals(std::int32_t key, int pair, const std::int64_t* totals, int count) override;
    void Relay(const SekisanNotify& notify) override;
    void ApplyCursorMovement() override;
    int MergeFromFileSet(const RenketuSource& source) override;

    // A registered name (20030): list 0 job item, 1 大区分, 2 小区分.
    void AddRegisteredName(const std::string& cp932Name, int list);
    // Values from the job summary.
    void SetSoukatuSuuryou(std::int32_t key, std::int32_t high, int quantity) override;
    void SetKoumokuName(std::int32_t key, const std::string& cp932Text) override;

    // Reads .KKS again into the grid (the first showing does it once); the load's result.
    int Reload();

    KoujiKousei& Model() { return model_; }
    KoujiKousei* Composition() override { return &model_; }
    const KoujiKouseiRec* KouseiRows() const override { return &model_.Row(1); }
    CSpreadSheet* Grid() const { return grid_; }
    CPaneButton* Button(int id) const;
    // The registered-names side pane, when the work area is wide enough for it.
    CTourokuKoumokuPane* SidePane() const { return side_; }
    QRect PaneRect() const { return paneRect_; }
    bool MoveMode() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void SetUpGrid();
    void Layout();
    void ShowRow(int row);
    void ShowRows();
    void Notify(int code, int value = 0, std::int32_t key = 0);
    void Changed();  // 20032 after a change of rows
    void EndEdit();
    void EndMove();
    void EnableEditButtons(bool on);
    int ActiveRowInView() const;

    void OnEditMode(int col, int row, int mode, bool changed);
    void OnClick(int col, int row);
    void OnDoubleClick(int col, int row);
    void OpenRow(int row);
    void StartMove();
    // The click that ends a move: the rows move to `row` (a heading with its group); whether
    // anything moved.
    bool DropMove(int from, int row);
    void OpenTouroku();
    void OnRegisteredPicked(const KoujiKoumokuMeishouRec& rec);

    KoujiKousei model_;
    SekisanShared shared_;
    NotifySink sink_;
    CSpreadSheet* grid_ = nullptr;
    std::vector<CPaneButton*> buttons_;
    // The grid's row commands. A heading moves with its group: the rows the move takes, marked
    // while it waits for its click, and the column the cursor comes back to afterwards.
    class RowTable;
    std::unique_ptr<RowTable> rowTable_;
    std::unique_ptr<CRowCommands> rowCommands_;
    int moveCount_ = 0;
    int moveCol_ = 1;
    bool loaded_ = false;
    bool active_ = true;
    QRect paneRect_;
    CTourokuKoumokuPane* side_ = nullptr;
    TourokuKoumokuState tourokuState_{};  // dialog 217's lists as it last left them
};

// The pane as the view's composition child.
IKouseiPane* MakeKoujiKouseiPane(QWidget* view, const SekisanShared& shared);
