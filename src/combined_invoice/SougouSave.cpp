#include "combined_invoice/SougouSave.h"

#include "common/MessageService.h"
#include "estimate/SekisanJob.h"
#include "ledger/KoujiUnit.h"
#include "ledger/SekisanDaityouDb.h"
#include "platform/Cp932.h"

bool SaveSougouSeikyuu(SekisanJob& job, const std::function<bool()>& saveFiles, const std::function<void()>& putBack)
{
    // Only a save that writes the ledger row opens the ledger for the unit to keep the row; any
    // other keeps no copy of the row, which it leaves alone.
    CSekisanDaityouDb ledger;
    CSekisanDaityouDb* db = nullptr;
    CKoujiUnit unit;
    if (job.DaityouRowChanged()) {
        if (ledger.Open(1) == 1) db = &ledger;
        unit.BeginSave(job.FileName(), job.Header().koujiCode, job.Side(), db);
    } else {
        unit.BeginSaveFiles(job.FileName(), job.Header().koujiCode, job.Side(), SjisFieldText(job.Header().koujiMei1));
    }
    bool ok = saveFiles();
    ok = job.SaveJobHeader(db) && ok;
    if (unit.IsOpen() && !unit.Commit()) {
        unit.RollBack(db);
        job.MarkHeaderChanged();
        if (putBack) putBack();
        ShowMessage("積算結果ファイルに書き込めません。", kProductCaption, MsgIcon::Error);
        return false;
    }
    return ok;
}
