// The one-off input window's CAD pick-up and CSV output.
#include "oneoff/ui/TanpyouNyuuryokuWnd.h"

#include <QTimer>
#include <filesystem>

#include "cad/CadKankyou.h"
#include "cad/ui/CadShuukeiDlg.h"
#include "cad/ui/CadZumenDlg.h"
#include "common/MessageService.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SjisField.h"
#include "estimate/csv/ui/SekisanCsvOutput.h"
#include "estimate/sheet/ui/SheetGrid.h"
#include "oneoff/TanpyouCsv.h"
#include "platform/Cp932.h"
#include "settings/JishaJouhou.h"

namespace {

// The menu bar entry the CSV dialog opens below.
constexpr int kCsvMenuEntry = 4;
// The CAD run waits for the chooser to close, the reading for the CAD's files to settle.
constexpr int kCadRunMs = 10;
constexpr int kCadReadMs = 3;
constexpr const char* kCadCaption = "CAD集計";

}  // namespace

// Starts a chain that runs over the event loop: the chooser sets drawing_, a timer calls RunCad,
// and a second timer calls OnCadPickup to read the result.
void CTanpyouNyuuryokuWnd::OnCadHiroidashi()
{
    EndMove();
    AbortEdit();
    // Cleared before the chooser opens, so a cancel leaves no earlier drawing behind; RunCad does
    // nothing on an empty path.
    drawing_.clear();
    CCadZumenDlg dlg(this);
    dlg.SetDefaultTitle(SjisFieldToQString(header_.kenmei));
    dlg.SetOneOffFileName(FileName());
    dlg.SetFolderKind(side_);
    dlg.SetOneOff(true);
    if (dlg.DoModal() != QDialog::Accepted) return;
    drawing_ = std::filesystem::path(dlg.Path().toStdString());
    QTimer::singleShot(kCadRunMs, this, [this] { RunCad(); });
    table_.ClearRestore();
}

void CTanpyouNyuuryokuWnd::RunCad()
{
    // Only a return of 1 counts as a launch; on any other value no reading is scheduled.
    if (drawing_.empty() || TheCadKankyou().LaunchCad(drawing_) != 1) return;
    QTimer::singleShot(kCadReadMs, this, [this] { OnCadPickup(); });
}

CadShuukeiCounts CTanpyouNyuuryokuWnd::ReadCadShuukei(std::vector<CadShuukeiRec>& items) const
{
    const CCadKankyou& cad = TheCadKankyou();
    // The leading :: is needed, since this member hides the free function of the same name.
    return ::ReadCadShuukei(cad.RunListFiles(), kTanpyouRows,
                            CadShuukeiKind::Bugake, items);
}

void CTanpyouNyuuryokuWnd::OnCadPickup()
{
    std::vector<CadShuukeiRec> items;
    try {
        // Reserved up front so that a shortage of memory is reported before any CAD list is read
        // and before the rows are touched.
        items.reserve(kTanpyouRows);
    } catch (const std::bad_alloc&) {
        ShowMessage("メモリ不足で集計材料を入れるテーブルが確保できません！", kCadCaption, MsgIcon::Error);
        return;
    }
    const CadShuukeiCounts counts = ReadCadShuukei(items);
    // With nothing kept the sheet stays as it is; lines that were refused are added to the
    // message, so the user can tell them from an empty result.
    if (counts.kept == 0) {
        const std::string refused = CadRefusedLinesText(counts);
        ShowMessage(refused.empty() ? std::string("ＣＡＤで集計された材料はありません。")
                                    : "ＣＡＤで集計された材料はありません。\n" + refused,
                    kCadCaption);
        return;
    }
    const std::vector<CadZairyouEntry> entries = ReadCadZairyou(items);
    std::vector<CadMaterialName> names(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ZairyouShousaiRec& m = entries[i].material;
        // An entry with material key 0 keeps a blank pair, which holds names and entries in step
        // index by index.
        if (m.key != 0) names[i] = {SjisFieldText(m.name), SjisFieldText(m.spec)};
    }
    CCadShuukeiDlg dlg(this);
    dlg.SetDrawing(QString::fromStdString(drawing_.string()));
    dlg.SetMode(0);
    // The dialog receives the addresses of items and names; both are declared before it and so
    // outlive it.
    dlg.SetItems(&items, counts.seen, counts.kept);
    dlg.SetRefused(CadRefusedLinesText(counts));
    dlg.SetMaterialNames(&names);
    if (dlg.DoModal() != QDialog::Accepted) return;
    int first = 0;
    // Full and NoRoom return before the totals, the redraw and the changed mark. On Done, first is
    // the row the view is scrolled to.
    switch (table_.InsertCadRows(items, entries, header_, dlg.Choice() == 1, &first)) {
    case CTanpyouMeisaiTable::CadResult::Full: ShowMessage("データが満杯です。", kCadCaption); return;
    case CTanpyouMeisaiTable::CadResult::NoRoom:
        ShowMessage("集計レコード数分の空白を挿入できません。", kCadCaption);
        return;
    case CTanpyouMeisaiTable::CadResult::Done: break;
    }
    // Totals come before the redraw so that the new sums are drawn. ReadFigures then fills in the
    // rows' figures, which is why the grid is updated once more at the end.
    TotalRows();
    RedrawRows(true);
    rowsChanged_ = true;
    ReadFigures();
    if (!grid_->IsCellVisible(TanpyouCol::kName, first)) grid_->SetTopRow(first);
    grid_->update();
}

void CTanpyouNyuuryokuWnd::OnCsvOutput()
{
    EndMove();
    // The open cell is committed, not aborted, so that a value still being typed is in the rows
    // when they are written.
    CommitCellEdit(*grid_);
    const std::string customer = SjisFieldText(customer_.name);
    const std::string jisha = SjisFieldText(TheJishaJouhou().Rec(0).jishaMei);
    RunCsvOutputDialog(this, SjisFieldToQString(header_.kenmei), QString::fromStdString(FileName()), DialogPos(kCsvMenuEntry), nullptr,
                       [&](const std::filesystem::path& folder) {
                           return WriteTanpyouCsv(folder, header_, table_.Rows(), customer, jisha);
                       });
}
