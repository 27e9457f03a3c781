// The one-off input window's document: showing, loading and saving it, and the print result.
#include "oneoff/ui/TanpyouNyuuryokuWnd.h"

#include <array>
#include <cstring>
#include <filesystem>

#include "cad/CadKankyou.h"
#include "common/FailureMessages.h"
#include "common/MessageService.h"
#include "common/ui/PaneButton.h"
#include "common/ui/WaitCursor.h"
#include "customers/TokuisakiDb.h"
#include "estimate/sheet/ui/SheetGrid.h"
#include "materials/bugake/ui/ZairyouBrowseList.h"
#include "oneoff/TanpyouFile.h"
#include "platform/Cp932.h"

// Without a notifier nothing is sent. The message points at this window's own header and ledger
// row, which the next load overwrites, so a receiver must not hold on to the pointers.
void CTanpyouNyuuryokuWnd::Notify(int code)
{
    if (!notifier_) return;
    TanpyouNotify n;
    n.id = kTanpyouNyuuryokuWndId;
    n.code = code;
    n.header = &header_;
    n.row = &ledgerRow_;
    n.amounts[0] = header_.goukei;
    n.amounts[1] = header_.jikkouGoukei;
    notifier_(n);
}

void CTanpyouNyuuryokuWnd::ShowDocument(bool show, const TanpyouDaityouRec* row)
{
    EndMove();
    table_.ClearRestore();
    shown_ = show;
    if (!show) {
        hide();
        // SaveBeforeLeaving may already have saved; its flag prevents a second save here and is
        // used up by this one hide.
        if (loaded_ && !savedForLeaving_) SaveDocument();
        savedForLeaving_ = false;
        return;
    }
    savedForLeaving_ = false;
    // A document whose save failed is never loaded over: another is opened only once it is saved.
    if (row && !(loaded_ && (rowsChanged_ || headerChanged_) && !SaveDocument())) LoadDocument(*row);
    if (QWidget* cad = PaneButton(kBtnCad)) cad->setEnabled(TheCadKankyou().IsCadFound());
    setVisible(true);
    grid_->show();
    SelectPage(0);
    // LoadDocument resets both flags, so the lists are read again after a new document but not
    // when the same one is merely shown again.
    if (!materialsLoaded_) LoadMaterialLists();
    if (!compositesLoaded_) LoadCompositeLists();
    FillCombos();
    ApplyEnterMove();
    grid_->setFocus();
}

void CTanpyouNyuuryokuWnd::LoadDocument(const TanpyouDaityouRec& row)
{
    WaitCursor wait;
    ledgerRow_ = row;
    // Blanked before the read, so that a failed read cannot leave the previous document's header
    // in place.
    header_ = TanpyouJouhouRec{};
    CTanpyouFile::ReadJouhou(&header_, row.fileName, side_, 1);
    // Sent only after the ledger row and the header have both been replaced, since the message
    // carries pointers to them and the header's totals.
    Notify(kTanpyouNotifyHeader);
    headerChanged_ = false;
    print_ = TanpyouPrintResult{};
    print_.dated = true;
    print_.printedOn = side_ == 1 ? header_.seikyuuInsatsu : header_.mitsumoriInsatsu;
    const char* name = ledgerRow_.fileName;
    // The header's file name takes precedence and the ledger's stands in when it is empty, the
    // same rule as in FileName().
    jisha_ = ReadTanpyouOption(header_.fileName[0] ? header_.fileName : name, side_);
    // Stays blank when the customer code is 0, the database does not open or the code is not
    // found.
    customer_ = TokuisakiRec{};
    if (row.tokuisakiCode != 0) {
        CTokuisakiDb db;
        if (db.Open(0) == 1) db.ReadByCode(row.tokuisakiCode, &customer_);
    }
    sameCustomer_ = LoadSameCustomerHeaders(row.tokuisakiCode, row.key, side_);
    ZeiSettei().Load(zei_);
    table_.Clear();
    ReadTanpyouMeisaiFile(name, side_, table_.Rows());
    rowsChanged_ = false;
    RedrawRows(true);
    ReadFigures();
    ReadTanpyouFukugouFile(name, side_, table_.Slots());
    materialsLoaded_ = compositesLoaded_ = false;
    page_ = 0;
    // From here on, hiding the window or leaving it saves the document.
    loaded_ = true;
}

// Refreshes the figure bytes of material rows whose flag is 1. If the symbol database does not
// open, the figures stay as they were; the rows are not marked changed either way.
void CTanpyouNyuuryokuWnd::ReadFigures()
{
    CZairyouSymbolDb symbols;
    if (symbols.Open() != 1) return;
    for (TanpyouMeisaiRec& r : table_.Rows()) {
        if (r.kind != kTanpyouMaterial || r.part[TanpyouPart::kMaterialFlag] != 1) continue;
        ZairyouSymbolRec s{};
        const std::int64_t key = PartInt64(r, TanpyouPart::kMaterialKey);
        const bool found = key != 0 && symbols.Read(s, key) == 1 && s.key == key;
        // A key of 0, a failed read or a record with another key clears the figure, so no outdated
        // one remains. The zero array has 32 bytes, which kFigureBytes must not exceed.
        std::memcpy(r.part + TanpyouPart::kMaterialFigure, found ? s.displayFigure : std::array<unsigned char, 32>{}.data(),
                    TanpyouPart::kFigureBytes);
    }
}

std::string CTanpyouNyuuryokuWnd::FileName() const
{
    return header_.fileName[0] ? SjisFieldText(header_.fileName) : SjisFieldText(ledgerRow_.fileName);
}

bool CTanpyouNyuuryokuWnd::SaveBeforeLeaving()
{
    // A window with nothing loaded counts as saved. After a failure the flag stays false, so a
    // later hide tries again.
    savedForLeaving_ = !loaded_ || SaveDocument();
    return savedForLeaving_;
}

bool CTanpyouNyuuryokuWnd::SaveDocument()
{
    // Has to come before the changed flags are copied below, because the committed cell may itself
    // change a row.
    CommitCellEdit(*grid_);
    // Rows, composite copies, header, ledger row and own-company index as one unit: a kill or a
    // failure leaves the document as it was before this save or as after it. What could not be
    // saved stays marked changed for the next save.
    TanpyouSaveInput in;
    in.side = side_;
    in.fileName = ledgerRow_.fileName;
    in.header = &header_;
    in.rows = &table_.Rows();
    in.composites = &table_.Slots();
    in.rowsChanged = rowsChanged_;
    in.headerChanged = headerChanged_;
    in.print = print_;
    in.jisha = jisha_;
    const TanpyouSaveResult r = SaveTanpyouDocument(in);
    if (!r.saved) {
        // A failure already reported is not shown twice. When no file kind is given, the message
        // names the row file.
        if (!r.reported) {
            std::filesystem::path path;
            CTanpyouFile::MakePath(path, r.failedKind ? r.failedKind : kTanpyouMeisaiFile, in.fileName, side_);
            ShowFailure(WithCause("「" + MessageFileName(path) + "」に書き込めませんでした。", r.error), kProductCaption,
                        MsgIcon::Error);
        }
        return false;
    }
    rowsChanged_ = false;
    headerChanged_ = false;
    if (r.rowWritten) {
        // The ledger row is replaced before the notification, so that receivers see it as written.
        ledgerRow_ = r.row;
        Notify(kTanpyouNotifyRowWritten);
    }
    return true;
}

// Records a print in memory only; headerChanged_ makes the next save write it. The side decides
// which date and flag are set, and the other side's date is left alone.
void CTanpyouNyuuryokuWnd::SetPrintResult(std::int64_t sale, std::int64_t cost, PackedDate date)
{
    if (side_ == 1) {
        header_.seikyuuInsatsu = date;
        print_.invoice = true;
    } else {
        header_.mitsumoriInsatsu = date;
        print_.quotation = true;
    }
    print_.amounts[0] = sale;
    print_.amounts[1] = cost;
    print_.dated = true;
    print_.printedOn = date;
    headerChanged_ = true;
}
