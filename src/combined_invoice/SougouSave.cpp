#include "combined_invoice/SougouSave.h"

#include "common/MessageService.h"
#include "common/OneSaveMessage.h"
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
    // One save, one message: a disk that refuses the first file refuses the others too.
    OneSaveMessage message;
    // The first step that fails ends the save; the unit puts back what went before it.
    bool ok = !unit.Refused() && saveFiles() && job.SaveJobHeader(db);
    if (ok && unit.IsOpen()) ok = unit.Commit();
    if (ok) return true;
    unit.RollBack(db);
    job.MarkHeaderChanged();
    if (putBack) putBack();
    message.SayOnce(KoujiSaveFailedText(unit));
    return false;
}
