/*
 * Runs one CAD take-off for a sheet as a chain of three steps: Start asks for a drawing, Launch
 * runs the CAD on it, and Read turns the CAD's lists into rows through the sheet's interface.
 * pending_ names the step the single-shot timer will run next and also blocks a second start while
 * one waits; drawing_ carries the chosen path along. The next step is armed only on success, so a
 * cancelled chooser or a launch result other than 1 ends the chain.
 */
#include "estimate/sheet/ui/CadHiroidashi.h"

#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <new>

#include "cad/CadKankyou.h"
#include "cad/ui/CadShuukeiDlg.h"
#include "cad/ui/CadZumenDlg.h"
#include "common/MessageService.h"
#include "common/ui/SjisText.h"
#include "common/ui/WaitCursor.h"

CCadHiroidashi::CCadHiroidashi(ICadHiroiSheet& sheet, const CadHiroiRule& rule, QWidget* parent)
    : QObject(parent), sheet_(sheet), rule_(rule), parent_(parent), timer_(new QTimer(this))
{
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &CCadHiroidashi::OnTimer);
}

void CCadHiroidashi::Arm(int step, int ms)
{
    // One timer slot for both steps, as the sheet has one.
    pending_ = step;
    timer_->start(ms);
}

void CCadHiroidashi::OnTimer()
{
    const int step = pending_;
    // Cleared before the step runs, because Launch arms the read step from inside this call and a
    // later reset would wipe it.
    pending_ = 0;
    if (step == kLaunchTimer) Launch();
    else if (step == kReadTimer) Read();
}

void CCadHiroidashi::Start()
{
    if (pending_ != 0) return;  // a take-off already under way
    drawing_.clear();
    const CadHiroiJob job = sheet_.CadJob();
    CCadZumenDlg dlg(parent_);
    dlg.SetJobFileName(job.fileName);
    dlg.SetFolderKind(job.side);
    dlg.SetDefaultTitle(SjisToQString(job.name));
    if (dlg.DoModal() == QDialog::Accepted && !dlg.Path().isEmpty()) {
        drawing_ = dlg.Path();
        Arm(kLaunchTimer, 10);
    }
    sheet_.CadClearUndo();
}

void CCadHiroidashi::Launch()
{
    // The CAD runs until the user closes it; its lists are read only after a run was made.
    if (TheCadKankyou().LaunchCad(std::filesystem::path(drawing_.toStdString())) == 1) Arm(kReadTimer, 3);
}

void CCadHiroidashi::Read()
{
    const char* caption = rule_.caption;
    std::vector<CadShuukeiRec> items;
    try {
        // Reserving the full capacity first lets a shortage of memory end here with a message,
        // before the sheet has been touched.
        items.reserve(rule_.capacity);
    } catch (const std::bad_alloc&) {
        ShowMessage("メモリ不足で集計材料を入れるテーブルが確保できません！", caption);
        return;
    }
    const CCadKankyou& cad = TheCadKankyou();
    const CadShuukeiCounts counts = ReadCadShuukei(cad.RunListFiles(),
                                                   rule_.capacity, rule_.kind, items);
    if (items.empty()) {
        const std::string refused = CadRefusedLinesText(counts);
        ShowMessage(refused.empty() ? std::string("ＣＡＤで集計された材料はありません。")
                                    : "ＣＡＤで集計された材料はありません。\n" + refused,
                    caption);
        return;
    }
    std::vector<CadMaterialName> names;
    if (!sheet_.ReadCadMasters(items, names)) {
        // From ReadCadMasters on, each way out passes through EndCad, which lets go of the master
        // data kept for placing.
        sheet_.EndCad(false);
        return;
    }

    CCadShuukeiDlg dlg(parent_);
    dlg.SetDrawing(drawing_);
    dlg.SetMode(rule_.mode);
    dlg.SetItems(&items, counts.seen, counts.kept);
    dlg.SetRefused(CadRefusedLinesText(counts));
    dlg.SetMaterialNames(&names);
    if (dlg.DoModal() != QDialog::Accepted) {
        sheet_.EndCad(false);
        sheet_.CadClearUndo();
        return;
    }
    {
        WaitCursor wait;
        // Must come before placing: the new rows get the same CAD mark and would be removed with
        // the old ones.
        if (dlg.Choice() == 1) sheet_.RemoveCadRows();
        sheet_.PlaceCadItems(items);
        sheet_.EndCad(true);
    }
    sheet_.CadClearUndo();
}
