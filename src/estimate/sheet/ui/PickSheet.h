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
    bool Save() override
    {
        if (gridMade_) CommitCellEdit(*grid_);
        return table_.Save();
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
        // Insert, copy and move start from an active cell on screen; the last slot's row stays.
        CRowCommands::Hooks hooks;
        hooks.activeRow = [this] { return ActiveInView(kRows) ? ActiveRow(kRows) : 0; };
        hooks.copyQuestion = [this](int row) { return CopyCaption(row) + "\nを複写しますか？"; };
        SetUpRows(table_, false, std::move(hooks));
    }
    void RowsChanged() override { ShowAllRows(); }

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
};

template <class TableT>
bool CPickSheet<TableT>::IsCommandEnabled(int id) const
{
    if (!gridMade_) return false;
    switch (id) {
    case KoumokuCmd::kInsert: case CommandIds::kCmdInsertBlank: return rows_->CanInsert();
    case KoumokuCmd::kDelete: case CommandIds::kCmdDelete: return rows_->CanDelete();
    case CommandIds::kCmdErase: return rows_->CanErase();
    case KoumokuCmd::kRestore: case CommandIds::kCmdRestore: return rows_->CanRestore();
    case KoumokuCmd::kCopy: return rows_->CanCopy();
    case KoumokuCmd::kMove: return rows_->IsMoving() || rows_->CanMove();
    default: return OtherCommandEnabled(id);
    }
}

template <class TableT>
bool CPickSheet<TableT>::HandleCommand(int id)
{
    if (!gridMade_) return false;
    if (SheetCommandEndsMove(id) && !(id == KoumokuCmd::kMove && MovePending())) EndMove();
    if (SheetCommandAbortsEdit(id)) AbortEdit();
    switch (id) {
    case KoumokuCmd::kInsert: case CommandIds::kCmdInsertBlank:
        rows_->Insert();
        table_.ClearUndo();
        return true;
    case KoumokuCmd::kDelete: case CommandIds::kCmdDelete: rows_->Delete(); return true;
    case CommandIds::kCmdErase: rows_->Erase(); return true;
    case KoumokuCmd::kRestore: case CommandIds::kCmdRestore: rows_->Restore(false); return true;
    case KoumokuCmd::kCopy:
        table_.ClearUndo();
        rows_->Copy();
        return true;
    case KoumokuCmd::kMove:
        table_.ClearUndo();
        rows_->ToggleMove();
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
    table_.ClearUndo();
    rows_->Drop(row);
}
