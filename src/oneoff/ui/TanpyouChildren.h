// What the one-off view asks of the windows it owns. Each is reached through its own interface,
// so that the manager pane, the totals window, the input sheet, the totals bar and the print window
// can take the place of their stand-ins one at a time.
#pragma once

#include <QRect>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

#include "common/Keys.h"
#include "common/ui/MenuSpec.h"
#include "oneoff/TanpyouInsatsu.h"

class QWidget;
struct KagamiRec;
struct TanpyouDaityouRec;
struct TanpyouJouhouRec;
struct TanpyouMeisaiRec;
struct TokuisakiRec;
struct InsatsuShijiRec;

// Child ids of the work area.
inline constexpr int kTanpyouKanriPaneId = 5001;
inline constexpr int kTanpyouShuukeiWndId = 5002;
inline constexpr int kTanpyouGoukeiBarId = 2200;
inline constexpr int kTanpyouNyuuryokuWndId = 5001;
inline constexpr int kTanpyouInsatsuWndId = 2301;
inline constexpr int kTanpyouPreviewWndId = 2302;

// The notifications the windows send the view.
enum TanpyouNotifyCode {
    kTanpyouNotifyPrint = 20033,         // print window, preview: print the request
    kTanpyouNotifyPrintEnd = 20034,      // print window: leave print mode
    kTanpyouNotifyShuukeiPrint = 20035,  // totals window: print the totals list
    kTanpyouNotifyPreview = 20080,       // print window: preview the request
    kTanpyouNotifyPreviewEnd = 20081,    // preview window closed
    kTanpyouNotifyJobName = 20087,       // print window: the title of document `key` edited
    kTanpyouNotifyOpen = 20092,          // manager: open `row` on `value` (side)
    kTanpyouNotifyHeader = 20093,        // input sheet: header read
    kTanpyouNotifyTotals = 20094,        // input sheet: sale and cost totals recomputed
    kTanpyouNotifyRowWritten = 20113,    // input sheet: ledger row rewritten
};

struct TanpyouNotify {
    int id = 0;
    int code = 0;
    std::int64_t key = 0;
    int value = 0;
    std::int64_t amounts[2] = {};
    const TanpyouDaityouRec* row = nullptr;
    const TanpyouJouhouRec* header = nullptr;
    InsatsuShijiRec* request = nullptr;
};
using TanpyouNotifier = std::function<std::int64_t(const TanpyouNotify&)>;

class ITanpyouChild {
public:
    virtual ~ITanpyouChild() = default;
    virtual QWidget* Widget() = 0;
    // A command routed to the window shown; true when it handled it.
    virtual bool HandleCommand(int /*id*/) { return false; }
    // Whether the window decides the command's state; `enabled` is its answer.
    virtual bool CommandState(int /*id*/, bool& /*enabled*/) const { return false; }
    virtual void SetActive(bool /*active*/) {}
    // The menu the window installs while shown.
    virtual std::vector<MenuEntry> Menu() const { return {}; }
    virtual void SetNotifier(TanpyouNotifier /*notifier*/) {}
};

// Manager pane (5001): ledgers and documents.
class ITanpyouKanriPane : public ITanpyouChild {
public:
    virtual void Show(bool show) = 0;
    virtual void UpdateCurrentSlip(const TanpyouDaityouRec& row) = 0;
    // Where the pane stands in a view of that area.
    virtual QRect AreaIn(const QRect& view) const { return view; }
    // Writes a document number recorded whose write failed; false when it fails again (said so).
    virtual bool SaveNumbers() { return true; }
};

// Totals window (5002): also the source of the totals list's pages.
class ITanpyouShuukeiWnd : public ITanpyouChild, public ITanpyouShuukeiFace {
public:
    virtual void Show(bool show) = 0;
    virtual void ApplyEnterMove() = 0;
};

// Input sheet (5001) of one document.
class ITanpyouNyuuryokuWnd : public ITanpyouChild {
public:
    virtual void SetSide(int side) = 0;
    // Shows the document of `row` (null: the one already loaded), or hides and saves it.
    virtual void ShowDocument(bool show, const TanpyouDaityouRec* row) = 0;
    // Saves the loaded document before the sheet is left (hiding it then saves nothing more).
    // False when the save failed: it has said so, and the sheet stays with what it holds.
    virtual bool SaveBeforeLeaving() { return true; }
    virtual TanpyouJouhouRec* Header() = 0;
    virtual const TokuisakiRec* Customer() const = 0;
    virtual int JishaIndex() const = 0;
    virtual void SetJishaIndex(int index) = 0;
    // The index of the last used detail row, 0 when none.
    virtual int GetLastUsedRow() const = 0;
    virtual void MarkHeaderChanged() = 0;
    // A complete print of the document: its printed totals and print date.
    virtual void SetPrintResult(std::int64_t sale, std::int64_t cost, PackedDate date) = 0;
    virtual void ApplyEnterMove() = 0;
    // The 500 detail rows, row 1 first (null when the sheet holds none), for printing.
    virtual const TanpyouMeisaiRec* Rows() const { return nullptr; }
};

// Totals bar (2200) above the input sheet.
class ITanpyouGoukeiBar {
public:
    virtual ~ITanpyouGoukeiBar() = default;
    virtual QWidget* Widget() = 0;
    virtual void SetHeader(const TanpyouJouhouRec* header) = 0;
    virtual void SetTotals(std::int64_t sale, std::int64_t cost) = 0;
    virtual void SetTitle(const TanpyouJouhouRec* header) = 0;
};

// Print window (2301).
class ITanpyouInsatsuWnd : public ITanpyouChild {
public:
    // `header` and `customer` belong to the input sheet; the window stamps the print date and the
    // job name into the header and may rename the customer for this print.
    virtual void Show(bool show, TanpyouJouhouRec* header, TokuisakiRec* customer, int jishaIndex) = 0;
    // The page range and copies of a print; false when cancelled.
    virtual bool RunPrintRangeDialog(InsatsuShijiRec* request) = 0;
    // Puts back a job name edited but not kept; true when the header changed.
    virtual bool RestoreJobName() = 0;
    virtual int GetJishaIndex() const = 0;
    virtual const KagamiRec* Cover() const = 0;
    // Installs menu 350 again (after the layout editor).
    virtual void SetMainMenu() {}
    // Writes the cover lines; false when the write failed (and said so).
    virtual bool SaveCover() { return true; }
    // The view's area for the window changed; the window places itself in it.
    virtual void Place(const QRect& area) { Widget()->setGeometry(area); }
};

// Makes the windows; the default makes the stand-ins for those not built yet.
struct TanpyouChildFactory {
    std::function<ITanpyouKanriPane*(QWidget* parent)> kanri;
    std::function<ITanpyouShuukeiWnd*(QWidget* parent)> shuukei;
    std::function<ITanpyouGoukeiBar*(QWidget* parent)> goukei;
    std::function<ITanpyouNyuuryokuWnd*(QWidget* parent)> nyuuryoku;
    std::function<ITanpyouInsatsuWnd*(QWidget* parent)> insatsu;
    // The statement printer (null: statement pages print nothing).
    std::function<ITanpyouPrinterFace*()> printer;
};
TanpyouChildFactory TanpyouStandInFactory();
// The windows of the running program: those built so far, stand-ins for the rest.
TanpyouChildFactory TanpyouDefaultFactory();
