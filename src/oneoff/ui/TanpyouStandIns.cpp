/*
 * Simple child windows that let the view of the one-off work area switch modes and route commands.
 * Calls from the view are written to a log with Record, as a name followed by the arguments, and a
 * few also change the widget's visibility or its public fields. The input window goes further: it
 * reads the header of the opened document from its file and reports it through the notifier.
 * TanpyouStandInFactory at the end is the entry point that hands the view a creator for each
 * window.
 */
#include "oneoff/ui/TanpyouStandIns.h"

#include "ids/ShellIds.h"
#include "oneoff/TanpyouDaityouDb.h"
#include "oneoff/TanpyouFile.h"
#include "printing/ui/InsatsuHaniDlg.h"

namespace {

using E = MenuEntry;

E Break() { return E::Command(ShellIds::kCmdBreak, QStringLiteral("ブレーク")); }

}  // namespace

StandInTanpyouKanriPane::StandInTanpyouKanriPane(QWidget* parent)
    : StandInWidget(QStringLiteral("単発帳票管理"), parent)
{
}

std::vector<MenuEntry> StandInTanpyouKanriPane::Menu() const
{
    return {E::Command(ShellIds::kCmdCloseWorkArea, QStringLiteral("単発帳票管理の終了")),
            E::Command(32920, QStringLiteral("集計")),
            E::Popup(QStringLiteral("ヘルプ↓"), {E::Command(32923, QStringLiteral("ミトセユーザーズガイド"))}),
            Break()};
}

void StandInTanpyouKanriPane::Show(bool show)
{
    Record(show ? "Show 1" : "Show 0");
    setVisible(show);
}

void StandInTanpyouKanriPane::UpdateCurrentSlip(const TanpyouDaityouRec& row)
{
    // Only the key of the row is logged, so key 12 gives "UpdateCurrentSlip 12".
    Record("UpdateCurrentSlip " + std::to_string(row.key));
}

StandInTanpyouShuukeiWnd::StandInTanpyouShuukeiWnd(QWidget* parent) : StandInWidget(QStringLiteral("単票集計"), parent) {}

std::vector<MenuEntry> StandInTanpyouShuukeiWnd::Menu() const
{
    return {E::Command(32935, QStringLiteral("単票集計の終了")), E::Command(57606, QStringLiteral("プリンタの設定")),
            Break()};
}

void StandInTanpyouShuukeiWnd::Show(bool show)
{
    Record(show ? "Show 1" : "Show 0");
    setVisible(show);
}

int StandInTanpyouShuukeiWnd::GetRowsPerPage(int paper) const
{
    // 37 rows on B4 and 29 on A4. Other papers give 0, which a caller must rule out before
    // dividing by it.
    return paper == kPaperB4 ? 37 : paper == kPaperA4 ? 29 : 0;
}

StandInTanpyouGoukeiBar::StandInTanpyouGoukeiBar(QWidget* parent) : StandInWidget(QStringLiteral("合計"), parent)
{
    setFixedHeight(28);
}

void StandInTanpyouGoukeiBar::SetHeader(const TanpyouJouhouRec* header)
{
    // A null header is accepted and logged as code 0, so the log does not tell it from a header
    // whose code is 0.
    Record("SetHeader " + std::to_string(header ? header->tanpyouCode : 0));
}

void StandInTanpyouGoukeiBar::SetTotals(std::int64_t sale, std::int64_t cost)
{
    Record("SetTotals " + std::to_string(sale) + " " + std::to_string(cost));
}

void StandInTanpyouGoukeiBar::SetTitle(const TanpyouJouhouRec* header)
{
    Record("SetTitle " + std::to_string(header ? header->tanpyouCode : 0));
}

StandInTanpyouNyuuryokuWnd::StandInTanpyouNyuuryokuWnd(QWidget* parent)
    : StandInWidget(QStringLiteral("単票入力"), parent)
{
}

std::vector<MenuEntry> StandInTanpyouNyuuryokuWnd::Menu() const
{
    return {E::Command(32896, QStringLiteral("単票入力の終了")), E::Command(32898, QStringLiteral("印刷")),
            E::Popup(QStringLiteral("設定"), {InputAidsPopup(), ActiveCellMovePopup()}),
            E::Popup(QStringLiteral("ヘルプ↓"), {E::Command(32923, QStringLiteral("ミトセユーザーズガイド"))}),
            Break()};
}

// Call this before ShowDocument, which reads the document's header for the side stored here.
void StandInTanpyouNyuuryokuWnd::SetSide(int s)
{
    side = s;
    Record("SetSide " + std::to_string(s));
}

void StandInTanpyouNyuuryokuWnd::ShowDocument(bool show, const TanpyouDaityouRec* row)
{
    // The row part is left out for a null row: "ShowDocument 1 row 12" with key 12, plain
    // "ShowDocument 1" without a row.
    Record(std::string(show ? "ShowDocument 1" : "ShowDocument 0") + (row ? " row " + std::to_string(row->key) : ""));
    if (show && row) {
        // The header of the document opened, so that the print mode has one to show.
        TanpyouJouhouRec h;
        // Reads into a local record first, so a failed read leaves the previous header in place
        // and sends no notification.
        if (CTanpyouFile::ReadJouhou(&h, row->fileName, side, 1)) {
            header = h;
            if (notifier_) {
                TanpyouNotify n;
                n.id = kTanpyouNyuuryokuWndId;
                n.code = kTanpyouNotifyHeader;
                // The notification carries a pointer to the member and not to the local h, which
                // is gone once the block ends.
                n.header = &header;
                notifier_(n);
            }
        }
    }
    // The window is shown or hidden whether or not a header was read.
    setVisible(show);
}

void StandInTanpyouNyuuryokuWnd::SetJishaIndex(int index)
{
    jisha = index;
    Record("SetJishaIndex " + std::to_string(index));
}

void StandInTanpyouNyuuryokuWnd::SetPrintResult(std::int64_t sale, std::int64_t cost, PackedDate date)
{
    // Of the date only the year goes into the log.
    Record("SetPrintResult " + std::to_string(sale) + " " + std::to_string(cost) + " " + std::to_string(date.year));
}

StandInTanpyouInsatsuWnd::StandInTanpyouInsatsuWnd(QWidget* parent) : StandInWidget(QStringLiteral("単票印刷"), parent)
{
}

std::vector<MenuEntry> StandInTanpyouInsatsuWnd::Menu() const
{
    return {E::Command(32897, QStringLiteral("単票印刷の終了")), E::Command(57606, QStringLiteral("プリンタの設定")),
            E::Command(32899, QStringLiteral("レイアウト編集")),
            E::Popup(QStringLiteral("文字サイズ"),
                     {E::Command(32989, QStringLiteral("大きい文字")), E::Command(32988, QStringLiteral("小さい文字"))}),
            Break()};
}

void StandInTanpyouInsatsuWnd::Show(bool show, TanpyouJouhouRec* header, TokuisakiRec*, int jishaIndex)
{
    Record(std::string(show ? "Show 1 " : "Show 0 ") + std::to_string(header ? header->tanpyouCode : 0) + " " +
           std::to_string(jishaIndex));
    // Hiding keeps the index of the last showing, so GetJishaIndex still returns it afterwards.
    if (show) jisha = jishaIndex;
    setVisible(show);
}

// With useRangeDialog set, the dialog is run and may fill in the request. Otherwise rangeAnswer is
// returned at once and the request stays as the caller passed it.
bool StandInTanpyouInsatsuWnd::RunPrintRangeDialog(InsatsuShijiRec* request)
{
    Record("RunPrintRangeDialog");
    return useRangeDialog ? RunInsatsuHaniDlg(request, this) : rangeAnswer;
}

bool StandInTanpyouInsatsuWnd::RestoreJobName()
{
    Record("RestoreJobName");
    // Reports the flag without clearing it, so repeated calls give the same answer until the flag
    // is changed from outside.
    return jobNameChanged;
}

TanpyouChildFactory TanpyouStandInFactory()
{
    TanpyouChildFactory f;
    // Like the creators below, returns a new widget under the given parent, and Qt deletes it
    // together with that parent.
    f.kanri = [](QWidget* parent) { return new StandInTanpyouKanriPane(parent); };
    f.shuukei = [](QWidget* parent) { return new StandInTanpyouShuukeiWnd(parent); };
    f.goukei = [](QWidget* parent) { return new StandInTanpyouGoukeiBar(parent); };
    f.nyuuryoku = [](QWidget* parent) { return new StandInTanpyouNyuuryokuWnd(parent); };
    f.insatsu = [](QWidget* parent) { return new StandInTanpyouInsatsuWnd(parent); };
    // There is no printer here, so the view must cope with a null result. The return type is
    // spelled out because the lambda would otherwise return std::nullptr_t.
    f.printer = []() -> ITanpyouPrinterFace* { return nullptr; };
    return f;
}
