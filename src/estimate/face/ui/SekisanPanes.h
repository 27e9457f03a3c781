// What the estimate input view asks of its children. Each child of the work area is reached
// through its own interface, so that the composition, summary and item panes and the print
// windows can take the place of the stand-ins one at a time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/ui/MenuSpec.h"

class QWidget;
class SekisanJob;
struct SekisanOptions;
struct TokuisakiRec;
struct ZeiSetteiRec;
struct KouchinRec;
struct KagamiRec;
struct KoujiKouseiRec;
struct KoujiJouhouRec;
struct SoukatuGyouRec;
struct InsatsuShijiRec;
struct KurikaeshiBlock;
struct GoukeiSetteiRec;
class IKoumokuSource;
class IPrintOwner;
class ISekisanHub;
class KoujiKousei;

// What the estimate input view shows in its work area; the number is the one kNotifySetMode
// carries.
enum class SekisanMode { None = 0, Kousei = 1, Koumoku = 2, Soukatu = 3, Insatsu = 4, Preview = 5 };

// One WM_NOTIFY of a child: the sender's id, the code, and the values that travel with it.
struct SekisanNotify {
    int id = 0;
    int code = 0;
    std::int64_t key = 0;          // a job-item or job key
    int value = 0;                 // a mode, a flag, a row number
    std::int64_t amounts[4] = {};  // totals, in the order the sender reports them
    // kNotifyLayoutSaved: the form and paper whose layout was saved; kNotifyGentenHosei: the form
    // and paper of the preview shown and its origin correction.
    struct Layout {
        int form = 0;
        int paper = 0;
        int dx = 0;
        int dy = 0;
    } layout;
    // The records that travel with some codes, owned by the sender; each code carries its own.
    const KurikaeshiBlock* kurikaeshi = nullptr;  // kNotifyKurikaeshi: the item's repetition
    const std::uint8_t* fuzoku = nullptr;         // kNotifyFuzoku: the item's seven accessory switches
    const unsigned char* roumu = nullptr;         // kNotifyRoumu: the labour block (kRoumuBlockSize)
    const GoukeiSetteiRec* goukei = nullptr;      // kNotifyGoukeiSettei: the total-row names
    std::string path;              // the link import's estimate
};

inline SekisanNotify MakeNotify(int id, int code, int value = 0)
{
    SekisanNotify n;
    n.id = id;
    n.code = code;
    n.value = value;
    return n;
}

// The view's copies that the children read and change in place.
struct SekisanShared {
    SekisanJob* job = nullptr;
    SekisanOptions* options = nullptr;
    TokuisakiRec* customer = nullptr;
    ZeiSetteiRec* zei = nullptr;
    std::string* shikyuuName = nullptr;  // the supply-kind name (CP932)
    ISekisanHub* hub = nullptr;          // the view itself: where the children report
};

// The four amounts of a job item as a pane stores them (見積 and 実行 of each pair).
struct KoumokuTotals {
    std::int64_t v[4] = {};
};

// A composition row as the view and the navigator need it.
struct KoumokuInfo {
    std::int32_t key = 0;
    int kind = 0;         // 1 工事項目, 2 大区分, 3 小区分; 0 an empty row
    std::string name;     // CP932
    std::int64_t bugakeAmount = 0;
    std::int64_t resultAmount = 0;
};

// Common to every child.
class ISekisanChild {
public:
    virtual ~ISekisanChild() = default;
    virtual QWidget* Widget() = 0;
    // A command routed to the child shown; true when it handled it.
    virtual bool HandleCommand(int /*id*/) { return false; }
    // Whether the child decides the command's state; `enabled` is its answer.
    virtual bool CommandState(int /*id*/, bool& /*enabled*/) const { return false; }
    // The check mark of the command's menu entry: -1 when the child puts none there.
    virtual int CheckState(int /*id*/) const { return -1; }
    virtual void SetActive(bool /*active*/) {}
    virtual std::vector<MenuEntry> Menu() const { return {}; }
};

// The link import's source as the view hands it to both halves: another company's estimate,
// its job files named by folder and file name without extension, and its job header, from which
// the result sheet takes the source's labour settings.
struct RenketuSource {
    std::filesystem::path path;
    const KoujiJouhouRec* header = nullptr;
};

class IKouseiPane;

// What the children ask of the view that holds them.
class ISekisanHub {
public:
    // A notification of a child; the result goes back to the sender.
    virtual std::int64_t OnNotify(const SekisanNotify& notify) = 0;
    // New totals of the open item: its labour-rated pair (three values), its result pair (two).
    virtual void OnItemBugakeTotals(std::int32_t key, const std::int64_t totals[3]) = 0;
    virtual void OnItemResultTotals(std::int32_t key, const std::int64_t totals[2]) = 0;
    virtual IKouseiPane* Kousei() const = 0;

protected:
    ~ISekisanHub() = default;
};

// Composition pane (6002).
class IKouseiPane : public ISekisanChild {
public:
    virtual void Show(std::int32_t item) = 0;
    // False when the rows could not be written (the pane has said so).
    virtual bool Save() = 0;
    // Makes the row of the key the open item; false when no row has it.
    virtual bool SelectKoumoku(std::int32_t key) = 0;
    // Row `index` (1 … 1000).
    virtual KoumokuInfo GetKoumoku(int index) const = 0;
    virtual KoumokuInfo CurrentKoumoku() const = 0;
    virtual void StoreBugakeTotals(int index, const KoumokuTotals& totals) = 0;
    virtual void StoreFukugouTotals(int index, const KoumokuTotals& totals) = 0;
    // New totals of the open item: pair 1 (three values) or pair 2 (two values).
    virtual void SetItemTotals(std::int32_t key, int pair, const std::int64_t* totals, int count) = 0;
    // The rows' own reports (repetition, accessories, last rows, labour-hours adjustment).
    virtual void Relay(const SekisanNotify& notify) = 0;
    virtual void ApplyCursorMovement() = 0;
    // The link import's composition half: 1 when the source's .KKS was read to its end.
    virtual int MergeFromFileSet(const RenketuSource& /*source*/) { return 0; }
    // Rows 1 … 1000 for the CSV output (null: none held).
    virtual const KoujiKouseiRec* KouseiRows() const { return nullptr; }
    // The composition the pane holds (null: none).
    virtual KoujiKousei* Composition() { return nullptr; }
    // Values the job summary hands back to an item's row: its name (CP932) and its quantity.
    virtual void SetKoumokuName(std::int32_t /*key*/, const std::string& /*cp932Text*/) {}
    virtual void SetSoukatuSuuryou(std::int32_t /*key*/, std::int32_t /*high*/, int /*quantity*/) {}
};

// Summary pane (6003).
class ISoukatuPane : public ISekisanChild {
public:
    virtual void Show(std::int32_t item) = 0;
    virtual void Load() = 0;
    // False when the summary rows or its expense rows could not be written (the pane has said so
    // and they stay as not yet saved).
    virtual bool Save() = 0;
    // The rows as not yet saved: a save that was put back left the files without them.
    virtual void MarkUnsaved() = 0;
    virtual void Recompute() = 0;
    // Lists the composition's items anew (the summary's 積算), keeping the user's own rows.
    virtual void RebuildRows() {}
    virtual void ChangeKeisanFlag(int displayMode) = 0;
    virtual void SetChokusetsuKoujihi(int on) = 0;
    virtual void SetItemTotals(std::int32_t key, int pair, const std::int64_t* totals, int count) = 0;
    virtual void Relay(const SekisanNotify& notify) = 0;
    virtual void ApplyCursorMovement() = 0;
    // The 1040 summary rows for the CSV output (null: none held).
    virtual const SoukatuGyouRec* SoukatuRows() const { return nullptr; }
};

// Item pane (6006).
inline constexpr int kRoumuBlockSize = 97;

class IKoumokuPane : public ISekisanChild {
public:
    virtual void Show(std::int32_t item) = 0;
    virtual void LoadItem(std::int32_t key) = 0;
    // Saves the open item as one unit; a unit that cannot close is put back, the user told and
    // false returned (the rows stay in the sheets, unsaved). Within an open unit it saves into
    // that one and the unit's owner checks the close.
    virtual bool SaveItem() = 0;
    // The open item's sheets as not yet saved (see ISoukatuPane::MarkUnsaved).
    virtual void MarkUnsaved() = 0;
    virtual void ClearItem() = 0;
    virtual std::int32_t OpenItemKey() const = 0;
    virtual void SetFamily(int displayMode) = 0;
    virtual void OnFamilyChanged(int displayMode) = 0;
    virtual unsigned char DisplayByte() const = 0;
    virtual void GetRoumuBlock(unsigned char block[kRoumuBlockSize]) const = 0;
    virtual void ApplyRoumuSettings(const unsigned char block[kRoumuBlockSize]) = 0;
    // Recomputations of one item from its files; true with the item's new totals. A new
    // rounding gives the labour-rated pair and, for an item of the unit method, its result pair.
    virtual bool RecomputeRounding(std::int32_t key, KoumokuTotals& totals, std::optional<KoumokuTotals>& unitTotals) = 0;
    virtual void RefreshGoukeiRows(std::int32_t key) = 0;
    virtual bool RecomputeFukugou(std::int32_t key, const KouchinRec* table, int rows, KoumokuTotals& totals) = 0;
    virtual void RestoreHeight() = 0;
    virtual void ApplyCursorMovement() = 0;
    // The link import's sheet half: 1 when the labour-rated take-off, expense and result sheets
    // each imported without failure.
    virtual int ImportFromFileSet(const RenketuSource& /*source*/) { return 0; }
};

// Where a print window sends its notifications (20033, 20034, 20080, 20081, 20087, 20096,
// 20097-20099); the result goes back to it.
using SekisanNotifier = std::function<std::int64_t(const SekisanNotify&)>;

// Print window (2301) and preview window (2302).
class IInsatsuWnd : public ISekisanChild {
public:
    virtual void Show(bool show, int displayMode) = 0;
    virtual void SetJishaIndex(int index) = 0;
    virtual int GetJishaIndex() const = 0;
    virtual void SetNotifier(SekisanNotifier /*notifier*/) {}
    // The composition the window lists for the itemised statements (20112).
    virtual void SetKoumokuSource(const IKoumokuSource* /*source*/) {}
    virtual void ClearSelection() {}
    // The request the window built for its last 印刷開始 or ﾌﾟﾚﾋﾞｭｰ (the window owns it).
    virtual InsatsuShijiRec* Request() { return nullptr; }
    // The window's value for a job item: non-zero when chosen for the itemised statement.
    virtual int LookupKeyValue(std::int32_t /*key*/) const { return 0; }
    // The cover items, whose date the cover forms print.
    virtual const KagamiRec* Cover() const { return nullptr; }
    // 1 when the window covers the navigator's strip.
    virtual int FullSize() const { return 0; }
    // Writes the cover lines; false when the write failed (and said so).
    virtual bool SaveCover() { return true; }
};

class IPreviewWnd : public ISekisanChild {
public:
    virtual void Show(bool show) = 0;
    virtual void SetNotifier(SekisanNotifier /*notifier*/) {}
    // The pages are drawn by the owner.
    virtual void SetPrintOwner(IPrintOwner* /*owner*/) {}
    // The request and the job name shown by the next Show(true).
    virtual void SetRequest(InsatsuShijiRec* /*request*/, const std::string& /*jobName*/) {}
    virtual bool IsForm(int /*form*/, int /*paper*/) const { return false; }
    // Whether the page shown is drawn from the layout saved for the form and paper.
    virtual bool ShowsLayout(int /*form*/, int /*paper*/) const { return false; }
    virtual void Redraw() {}
};

// Makes the children; the default makes the stand-ins.
struct SekisanChildFactory {
    std::function<IKouseiPane*(QWidget* parent, const SekisanShared&)> kousei;
    std::function<ISoukatuPane*(QWidget* parent, const SekisanShared&)> soukatu;
    std::function<IKoumokuPane*(QWidget* parent, const SekisanShared&)> koumoku;
    std::function<IInsatsuWnd*(QWidget* parent, const SekisanShared&)> insatsu;
    std::function<IPreviewWnd*(QWidget* parent, const SekisanShared&)> preview;
};
SekisanChildFactory StandInChildFactory();
// The children of a running program: the panes built so far, stand-ins for the rest.
SekisanChildFactory EstimateChildFactory();
