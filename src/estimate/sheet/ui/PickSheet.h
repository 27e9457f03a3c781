// What the unit and composite pick-up sheets share over their row tables (CTantaiHiroiTable,
// CFukugouHiroiTable): the table, the job's header, the CAD take-off, saving, the reduced screen,
// and the row commands (insert, delete, erase, restore, copy, move, sort, CAD, repaint and help)
// with their questions and states. Each sheet keeps its columns, its cell editing, what lies
// below its grid and its own commands.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/KoujiJouhou.h"
#include "common/MessageService.h"
#include "common/ui/GridInput.h"
#include "common/ui/RowCommands.h"
#include "common/ui/SpreadSheet.h"
#include "estimate/KoumokuPaneState.h"
#include "estimate/sheet/ui/CadHiroidashi.h"
#include "estimate/sheet/ui/HiroiSheetFrame.h"
#include "estimate/sheet/ui/SheetGrid.h"
#include "estimate/face/ui/KoumokuSheet.h"
#include "estimate/face/ui/SekisanPanes.h"
#include "ids/CommandIds.h"
#include "platform/Cp932.h"
#include "platform/ui/Help.h"

struct KoujiDirEntry;

template <class TableT>
class CPickSheet : public CHiroiSheetFrame, public IKoumokuSheet, public ICadHiroiSheet {
public:
    using Rec = std::remove_cvref_t<decltype(std::declval<const TableT&>().Row(1))>;
    static constexpr int kRows = TableT::kRows;

    std::function<void()> rebuild;  // the result and the take-off merge after a change

    // IKoumokuSheet
    QWidget* Widget() override { return this; }
    void Save() override
    {
        if (gridMade_) CommitCellEdit(*grid_);
        table_.Save();
    }
    void MarkUnsaved() override { table_.MarkModified(); }
    void SetRounding(int, int, bool) override {}
    int GridBottom() const override { return FrameGridBottom(); }
    void ShrinkBy(int dy) override { FrameShrinkBy(dy); }
    void RestoreSize() override { FrameRestoreSize(); }
    bool HandleCommand(int id) override;
    int ImportSource(const RenketuSource& source, KoujiDirEntry* directory) override
    {
        return ImportItemsFromFileSet(source.path, directory);
    }
    bool CommandEnabled(int id, bool& enabled) const override
    {
        enabled = IsCommandEnabled(id);
        return true;
    }

    bool IsCommandEnabled(int id) const;
    int ImportItemsFromFileSet(const std::filesystem::path& source, KoujiDirEntry* directory)
    {
        const int result = table_.ImportFromFileSet(source, directory);
        ShowAllRows();
        return result;
    }

    // ICadHiroiSheet
    CadHiroiJob CadJob() const override
    {
        return {table_.FileName(), table_.FolderKind(), SjisFieldText(header_.koujiMei1)};
    }
    void CadClearUndo() override { table_.ClearUndo(); }
    void RemoveCadRows() override
    {
        table_.DropRowsAndPack([](const Rec& r) { return r.cad != 0; });
        ShowAllRows();
        if (gridMade_) grid_->SetTopRow(1);
    }
    void EndCad(bool placed) override
    {
        cadRows_.clear();
        if (!placed) return;
        table_.MarkModified();
        if (rebuild) rebuild();
    }
    CCadHiroidashi& Cad() { return *cad_; }  // 6406

    virtual void ShowRow(int row) = 0;
    void ShowAllRows()
    {
        if (!gridMade_) return;
        grid_->SetRedraw(false);
        for (int r = 1; r <= kRows; ++r) ShowRow(r);
        grid_->SetRedraw(true);
    }

protected:
    explicit CPickSheet(QWidget* parent) : CHiroiSheetFrame(parent)
    {
        table_.SetRebuild([this] {
            if (rebuild) rebuild();
        });
    }

    // The row's name and spec (UTF-8) for the copy question.
    virtual std::string CopyCaption(int row) const = 0;
    // The sheet's other commands: whether `id` is one and enabled, and running it.
    virtual bool OtherCommandEnabled(int id) const = 0;
    virtual bool RunOtherCommand(int /*id*/) { return false; }
    // Move mode ended by a click on `row`: the row moves there. With `headerKeepsMove` a click
    // outside the rows leaves move mode on.
    void MoveOnClick(int row, bool headerKeepsMove);

    TableT table_;
    KoujiJouhouRec header_{};
    CCadHiroidashi* cad_ = nullptr;
    // The rows of the mapped items while a CAD take-off places them (key 0: a typed row).
    std::vector<Rec> cadRows_;
    int helpPage_ = 0, helpIndexPage_ = 0;

private:
    void DeleteSelected();
    void EraseSelected();
};

template <class TableT>
bool CPickSheet<TableT>::IsCommandEnabled(int id) const
{
    if (!gridMade_) return false;
    int a = 0, b = 0;
    const int row = ActiveRow(kRows);
    const bool inView = ActiveInView(kRows);
    switch (id) {
    case KoumokuCmd::kInsert: case CommandIds::kCmdInsertBlank: return inView && table_.CanInsert(row);
    case KoumokuCmd::kDelete: case CommandIds::kCmdDelete: return SelectedRows(kRows, a, b);
    case CommandIds::kCmdErase: return SelectedRows(kRows, a, b) && table_.AnyUsed(a, b);
    case KoumokuCmd::kRestore: case CommandIds::kCmdRestore: return table_.UndoCount() > 0;
    case KoumokuCmd::kCopy: return inView && table_.CanCopy(row);
    case KoumokuCmd::kMove: return MovePending() || (inView && row < kRows && table_.IsUsed(row));
    default: return OtherCommandEnabled(id);
    }
}

template <class TableT>
void CPickSheet<TableT>::DeleteSelected()
{
    int a = 0, b = 0;
    if (!SelectedRows(kRows, a, b)) return;
    if (table_.AnyUsed(a, b) &&
        ShowMessage(SelectedRowsQuestion(a, b, "削除"), "削除の確認", MsgIcon::Warning, MsgButtons::YesNo) != IDYES) {
        grid_->RunAction(CSpreadSheet::ActionDeselectBlock);
        return;
    }
    if (table_.DeleteRows(a, b)) ShowAllRows();
    grid_->RunAction(CSpreadSheet::ActionDeselectBlock);
}

template <class TableT>
void CPickSheet<TableT>::EraseSelected()
{
    int a = 0, b = 0;
    if (!SelectedRows(kRows, a, b) || !table_.AnyUsed(a, b)) return;
    if (ShowMessage(SelectedRowsQuestion(a, b, "消去"), "消去の確認", MsgIcon::Warning, MsgButtons::YesNo) == IDYES &&
        table_.EraseRows(a, b))
        ShowAllRows();
    grid_->RunAction(CSpreadSheet::ActionDeselectBlock);
}

template <class TableT>
bool CPickSheet<TableT>::HandleCommand(int id)
{
    if (!gridMade_) return false;
    if (SheetCommandEndsMove(id) && !(id == KoumokuCmd::kMove && MovePending())) EndMove();
    if (SheetCommandAbortsEdit(id)) AbortEdit();
    switch (id) {
    case KoumokuCmd::kInsert: case CommandIds::kCmdInsertBlank:
        if (IsCommandEnabled(id) && table_.InsertBlank(ActiveRow(kRows))) ShowAllRows();
        table_.ClearUndo();
        return true;
    case KoumokuCmd::kDelete: case CommandIds::kCmdDelete: DeleteSelected(); return true;
    case CommandIds::kCmdErase: EraseSelected(); return true;
    case KoumokuCmd::kRestore: case CommandIds::kCmdRestore:
        if (table_.Restore()) ShowAllRows();
        return true;
    case KoumokuCmd::kCopy: {
        const int row = ActiveRow(kRows);
        table_.ClearUndo();
        if (!IsCommandEnabled(id)) return true;
        if (ShowMessage(CopyCaption(row) + "\nを複写しますか？", "複写の確認", MsgIcon::Warning, MsgButtons::YesNo) == IDYES &&
            table_.Copy(row))
            ShowAllRows();
        return true;
    }
    case KoumokuCmd::kMove:
        table_.ClearUndo();
        if (MovePending()) EndMove();
        else if (IsCommandEnabled(id)) StartMove(ActiveRow(kRows));
        return true;
    case KoumokuCmd::kSort:
        if (table_.Sort()) ShowAllRows();
        return true;
    case KoumokuCmd::kCad: cad_->Start(); return true;
    case CommandIds::kCmdRepaint:
        grid_->update();
        update();
        return true;
    case KoumokuCmd::kHelpSheet: OpenHelp(helpPage_); return true;
    case CommandIds::kCmdHelpIndex: OpenHelp(helpIndexPage_); return true;
    default: return RunOtherCommand(id);
    }
}

template <class TableT>
void CPickSheet<TableT>::MoveOnClick(int row, bool headerKeepsMove)
{
    if (!MovePending()) return;
    if (headerKeepsMove && !TableT::InRange(row)) return;
    const int source = moveSource_;
    EndMove();
    table_.ClearUndo();
    if (TableT::InRange(row) && table_.Move(source, row)) ShowAllRows();
}
