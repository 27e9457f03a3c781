// The maintenance dialogs of the prepared composition items: 253 "付属品・雑材料", 256 "その他"
// and 258 "合　計". Each edits its list in a grid under four pane buttons (閉じる, 挿入, 移動,
// 削除), loads its file when it opens and writes it when it closes, however it closes: a list
// its file refuses keeps the dialog open with the edit, and the user is told why.
#pragma once

#include <QDialog>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "common/ui/RowCommands.h"
#include "materials/composite/FukugouSetteiFiles.h"
#include "materials/composite/FukugouSetteiRows.h"

class CPaneButton;
class CSpreadSheet;

class CFukugouSetteiDlg : public QDialog, protected IRowTable {
    Q_OBJECT
public:
    ~CFukugouSetteiDlg() override;
    int DoModal();

    CSpreadSheet* Grid() const { return grid_; }
    CPaneButton* Button(int commandId) const;
    void OnCommand(int commandId);
    bool IsMoving() const { return commands_->IsMoving(); }
    // Closing writes the list first; while its file refuses it the dialog stays.
    void done(int result) override;

protected:
    struct Spec {
        int dialogId;
        const char* caption;
        int gridId;
        int lines;
        std::vector<std::pair<const char*, int>> columns;  // caption, pixel width
        int maxWidth;
        int height;
        const char* deleteCaption;
        const char* fileName;  // the list's file, as a failed write names it
        const char* listName;  // the list, as a failed write names it
    };
    CFukugouSetteiDlg(QWidget* owner, const Spec& spec);
    // Builds the grid and the buttons; the subclass calls it once its list is loaded.
    void Build();

    // The list, as the subclass keeps it.
    virtual bool Holds(int line) const override = 0;
    virtual void ClearLine(int line) = 0;
    // Writes one line's texts into the grid (an empty line is left blank).
    virtual void FillLine(int line) = 0;
    virtual bool CanEditColumn(int col, int line) const = 0;
    // The grid's texts of an edited line into its item (an empty line first becomes an item).
    virtual void TakeEdit(int line) = 0;
    virtual bool IsRateColumn(int col) const = 0;
    virtual void SetRate(int line, std::int64_t rate) = 0;
    // A double-click on a code column: opens its picker; true when a code changed.
    virtual bool PickCode(int col, int line, const QPoint& at) = 0;
    // Writes the whole list to its file; false (with the cause in `error`) when refused.
    virtual bool SaveList(std::string& error) = 0;

    void RedrawAll();
    void ScheduleRedraw() { redraw_.start(); }
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

    const Spec spec_;

private:
    void OnEditMode(int col, int row, int mode, bool changed);
    void OnDoubleClick(int col, int row);
    void OnClick(int col, int row);
    void OpenCalculator(int line);
    void EnableButtons(bool on);

    CSpreadSheet* grid_ = nullptr;
    std::vector<CPaneButton*> buttons_;
    std::unique_ptr<CRowCommands> commands_;
    QTimer redraw_;  // 10029
};

// The shared half of the three dialogs over their record type.
template <class Rec>
class FukugouSetteiDlgT : public CFukugouSetteiDlg {
public:
    const std::vector<Rec>& Items() const { return rows_.items; }

protected:
    using CFukugouSetteiDlg::CFukugouSetteiDlg;

    int RowCount() const override { return rows_.Count(); }
    bool Holds(int line) const override { return rows_.Holds(line); }
    bool AnyStored(int first, int last) const override { return rows_.AnyHeld(first, last); }
    bool CanInsertRow(int line) const override { return rows_.CanInsert(line); }
    bool InsertRow(int line) override { return rows_.Insert(line); }
    bool CanCopyRow(int) const override { return false; }
    bool CopyRow(int) override { return false; }
    bool MoveRow(int from, int to) override { return rows_.Move(from, to); }
    void EraseRows(int, int) override {}
    void DeleteRows(int first, int last) override { rows_.Delete(first, last); }
    bool CanRestore() const override { return false; }
    int RemovedCount() const override { return 0; }
    QString RemovedText(int, int) const override { return {}; }
    void Restore(std::vector<int>) override {}
    void ClearLine(int line) override { rows_.At(line) = Rec{}; }

    FukugouSetteiRows<Rec> rows_;
};

class CFuzokuZatsuzaiDlg : public FukugouSetteiDlgT<FuzokuZatsuzaiRec> {
public:
    explicit CFuzokuZatsuzaiDlg(QWidget* owner = nullptr);
protected:
    bool SaveList(std::string& error) override;
    void FillLine(int line) override;
    bool CanEditColumn(int col, int line) const override;
    void TakeEdit(int line) override;
    bool IsRateColumn(int col) const override { return col == 3; }
    void SetRate(int line, std::int64_t rate) override { rows_.At(line).rate = rate; }
    bool PickCode(int col, int line, const QPoint& at) override;
};

class CFukugouSonotaDlg : public FukugouSetteiDlgT<FukugouSonotaRec> {
public:
    explicit CFukugouSonotaDlg(QWidget* owner = nullptr);
protected:
    bool SaveList(std::string& error) override;
    void FillLine(int line) override;
    bool CanEditColumn(int col, int line) const override;
    void TakeEdit(int line) override;
    bool IsRateColumn(int col) const override { return col == 3; }
    void SetRate(int line, std::int64_t rate) override { rows_.At(line).rate = rate; }
    bool PickCode(int col, int line, const QPoint& at) override;
};

class CFukugouGoukeiDlg : public FukugouSetteiDlgT<FukugouGoukeiRec> {
public:
    explicit CFukugouGoukeiDlg(QWidget* owner = nullptr);
protected:
    bool SaveList(std::string& error) override;
    void FillLine(int line) override;
    bool CanEditColumn(int col, int) const override { return col == 1; }
    void TakeEdit(int line) override;
    bool IsRateColumn(int) const override { return false; }
    void SetRate(int, std::int64_t) override {}
    bool PickCode(int col, int line, const QPoint& at) override;
};
