/*
 * Runs the CSV output from the folder dialog to the written file. OnCsvOutput wraps the caller's
 * save and gather steps into two callbacks, and RunCsvOutputDialog calls them in that order once
 * the dialog has been accepted. The job is gathered after the save because CSekisanCsv reads item
 * rows back from the job files.
 */
#include "estimate/csv/ui/SekisanCsvOutput.h"

#include <QApplication>
#include <QPoint>

#include "common/KoujiJouhou.h"
#include "common/TokuisakiRec.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "platform/Cp932.h"
#include "settings/JishaJouhou.h"
#include "common/ui/CsvShuturyokuDlg.h"

// Only the two names are copied into the job. The header, summary and composition stay the
// caller's, so they must outlive the job and every CSekisanCsv made from it.
SekisanCsvJob MakeSekisanCsvJob(const KoujiJouhouRec& header, int side, const TokuisakiRec& customer,
                                int displayMode, const SoukatuGyouRec* soukatu, const KoujiKouseiRec* kousei)
{
    SekisanCsvJob job;
    job.header = &header;
    job.side = side;
    job.customerName = SjisFieldText(customer.name);
    job.jishaName = SjisFieldText(TheJishaJouhou().Rec(0).jishaMei);
    job.displayMode = displayMode;
    job.soukatu = soukatu;
    job.kousei = kousei;
    return job;
}

bool RunCsvOutputDialog(QWidget* parent, const KoujiJouhouRec& header, const QPoint& at,
                        const std::function<void()>& beforeWrite,
                        const std::function<bool(const std::filesystem::path& folder)>& write)
{
    return RunCsvOutputDialog(parent, SjisFieldToQString(header.koujiMei1),
                              SjisFieldToQString(header.fileName), at, beforeWrite, write);
}

bool RunCsvOutputDialog(QWidget* parent, const QString& jobName, const QString& fileName, const QPoint& at,
                        const std::function<void()>& beforeWrite,
                        const std::function<bool(const std::filesystem::path& folder)>& write)
{
    CCsvShuturyokuDlg dlg(parent);
    dlg.SetJobName(jobName);
    dlg.SetFileName(fileName);
    dlg.SetPosition(at);
    // Cancel leaves here, before beforeWrite, so it changes no file.
    if (dlg.DoModal() != QDialog::Accepted) return false;
    if (beforeWrite) beforeWrite();
    // Qt stacks override cursors, so a return added between this call and the restore would leave
    // the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = write && write(std::filesystem::path(dlg.Folder().toStdString()));
    QApplication::restoreOverrideCursor();
    return ok;
}

bool OnCsvOutput(QWidget* parent, const KoujiJouhouRec& header, const QPoint& at,
                 const std::function<bool()>& beforeWrite, const std::function<SekisanCsvJob()>& gather)
{
    bool saved = true;
    // A missing beforeWrite counts as a successful save. The dialog function takes a callback
    // without a result, so the answer is kept in `saved` for the write callback to test.
    const auto save = [&] { saved = !beforeWrite || beforeWrite(); };
    return RunCsvOutputDialog(parent, header, at, save, [&](const std::filesystem::path& folder) {
        // The item rows are read from the files, which do not hold what the failed save had.
        if (!saved) return false;
        const SekisanCsvJob job = gather ? gather() : SekisanCsvJob{};
        return CSekisanCsv(job).WriteCsv(folder);
    });
}
