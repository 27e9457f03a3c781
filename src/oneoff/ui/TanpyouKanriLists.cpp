// The one-off manager pane's lists: the ledgers, the documents of the chosen ledger, year and side,
// and the buttons that follow them.
#include "oneoff/ui/TanpyouKanriPane.h"

#include <QScrollBar>
#include <algorithm>

#include "common/ui/PaneButton.h"
#include "common/ui/SjisField.h"
#include "common/ui/WaitCursor.h"
#include "customers/TokuisakiDb.h"
#include "ledger/ui/ShubetuCombo.h"
#include "oneoff/ui/TanpyouKanriLocal.h"
#include "platform/Cp932.h"
#include "printing/ui/UpDownCtrl.h"

using namespace tanpyou_kanri;

// The list is padded with blank entries whose key is 0, so its size says nothing about how many
// slips there are.
int CTanpyouKanriPane::SlipCount() const
{
    return static_cast<int>(std::count_if(slips_.begin(), slips_.end(), [](const TanpyouKanriEntry& e) { return e.row.key != 0; }));
}

bool CTanpyouKanriPane::SlipHasKey(int index) const
{
    return index >= 0 && index < static_cast<int>(slips_.size()) && slips_[static_cast<std::size_t>(index)].row.key != 0;
}

void CTanpyouKanriPane::LoadLedgers()
{
    const std::vector<TanpyouFolderRec> loaded = LoadTanpyouLedgers(true);
    ledgers_ = loaded;
    // The count is taken before padding: with three ledgers it stays 3, however many blank slots
    // follow.
    ledgerCount_ = static_cast<int>(loaded.size());
    if (ledgers_.size() < kLedgerSlots) ledgers_.resize(kLedgerSlots);
    SetScrollRanges();
}

// Reads the slips for the current ledger, year and side. The old selection is dropped, as its
// index belonged to the previous list, and callers follow with UpdateButtons to bring the buttons
// into line.
void CTanpyouKanriPane::LoadSlips()
{
    WaitCursor wait;
    std::vector<TanpyouKanriEntry> loaded = LoadTanpyouSlips(current_.key, nendo_, side_);
    slips_ = std::move(loaded);
    if (slips_.size() < kSlipSlots) slips_.resize(kSlipSlots);
    {
        // Blocked so that the jump back to the top does not fire the bar's change signal before
        // the ranges fit the new list.
        const QSignalBlocker block(slipBar_);
        slipBar_->setValue(0);
    }
    SetScrollRanges();
    selSlip_ = -1;
    update();
}

void CTanpyouKanriPane::ReloadSlips()
{
    if (!LedgerChosen()) return;
    LoadSlips();
    UpdateButtons();
}

// Returns the pane to the state with no ledger chosen and side 0. The year is kept.
void CTanpyouKanriPane::ResetLists()
{
    LoadLedgers();
    selLedger_ = -1;
    selSlip_ = -1;
    current_ = TanpyouFolderRec{};
    slips_.assign(kSlipSlots, TanpyouKanriEntry{});
    {
        const QSignalBlocker block(sideCombo_);
        side_ = 0;
        sideCombo_->SelectKind(0);
    }
    CancelTransfer();
    SetScrollRanges();
    UpdateButtons();
    update();
}

void CTanpyouKanriPane::SelectLedger(int index)
{
    // Choosing the selected ledger again is ignored, which avoids a reload that would lose the
    // slip selection.
    if (index < 0 || index >= ledgerCount_ || index == selLedger_) return;
    selLedger_ = index;
    current_ = ledgers_[static_cast<std::size_t>(index)];
    LoadSlips();
    UpdateButtons();
    update();
}

void CTanpyouKanriPane::SetNendo(int year)
{
    nendo_ = year;
    {
        // The year is written back to the control with signals blocked, so this does not report
        // itself as a new change. SetSide does the same for its combo.
        const QSignalBlocker block(yearBuddy_);
        spin_->SetPos(year);
    }
    if (LedgerChosen()) {
        LoadSlips();
        UpdateButtons();
    }
    update();
}

void CTanpyouKanriPane::SetSide(int side)
{
    // A negative side, as an empty combo selection would give, is ignored, and so is the side
    // already shown.
    if (side < 0 || side == side_) return;
    side_ = side;
    {
        const QSignalBlocker block(sideCombo_);
        sideCombo_->SelectKind(side);
    }
    if (LedgerChosen()) {
        LoadSlips();
        UpdateButtons();
    }
    update();
}

void CTanpyouKanriPane::PutSlipAt(int index, const TanpyouDaityouRec& row)
{
    if (index < 0) return;
    // Grows the list so that the index exists: with 10 entries and index 12 it becomes 13 long,
    // with blank entries at 10 and 11.
    if (index >= static_cast<int>(slips_.size())) slips_.resize(static_cast<std::size_t>(index) + 1);
    TanpyouKanriEntry& e = slips_[static_cast<std::size_t>(index)];
    e.row = row;
    const std::string name = Utf8ToCp932(CustomerName(row.tokuisakiCode).toStdString()).value_or(std::string());
    CopySjisField(e.customerName, name);
}

void CTanpyouKanriPane::UpdateCurrentSlip(const TanpyouDaityouRec& row)
{
    // Accepts only the row of the entry held as current; a row with another key is ignored. The
    // customer name stored with the entry is kept, as only the row is replaced.
    if (!LedgerChosen() || row.key != currentEntry_.row.key || currentIndex_ < 0) return;
    currentEntry_.row = row;
    if (currentIndex_ < static_cast<int>(slips_.size())) slips_[static_cast<std::size_t>(currentIndex_)] = currentEntry_;
    update();
}

QString CTanpyouKanriPane::CustomerName(std::int32_t code) const
{
    if (code == 0) return {};
    CTokuisakiDb db;
    if (!db.Open(0)) return {};
    // Filled with zeros, so if the lookup writes nothing the result is an empty name.
    char name[61] = {};
    db.GetName(name, code);
    db.Close();
    return SjisFieldToQString(name);
}

// Returns null for an id without a button. UpdateButtons uses the result unchecked, so each id it
// names must be among the buttons.
CPaneButton* CTanpyouKanriPane::Button(int id) const
{
    for (CPaneButton* b : buttons_)
        if (b->CommandId() == id) return b;
    return nullptr;
}

void CTanpyouKanriPane::UpdateButtons()
{
    // The buttons follow the selection alone, not whether it is visible, so one can be enabled
    // while its item is out of sight; the click is then ignored by the checks in OnCommandButton
    // and CommandState.
    const bool ledger = selLedger_ >= 0 && LedgerChosen();
    const bool card = SlipHasKey(selSlip_);
    Button(kBtnNewLedger)->Enable(true);
    Button(kBtnSearch)->Enable(true);
    for (int id : {kBtnChangeLedger, kBtnDeleteLedger, kBtnNewSlip}) Button(id)->Enable(ledger);
    for (int id : {kBtnChangeSlip, kBtnCopySlip, kBtnDeleteSlip, kBtnMemo}) Button(id)->Enable(card);
    Button(kBtnTenki)->Enable(card && side_ == 0);
}
