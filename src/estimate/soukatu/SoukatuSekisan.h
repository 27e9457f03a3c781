// The job summary (工事総括) of an open estimate or invoice, without its window: the 1040 summary
// rows, their rebuild from the composition and the summary expenses, the totalling pass, the
// .SSK file, the row edits (blank, subtotal, comment, discount, tax, repetition, advance payment,
// direct-cost total, delete, clear, restore) and the tables the summary statement prints from.
// The grid window (ui/SoukatuSekisanSheet) shows these rows and turns the user's commands into
// the calls below.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/KoujiKouseiRec.h"
#include "common/SoukatuGyou.h"
#include "estimate/SekisanOptions.h"
#include "estimate/keihi/KeihiHiroiRec.h"
#include "settings/ZeiSettei.h"

struct KoujiJouhouRec;

// Where the summary takes the job items from and gives the user's changes back (the
// composition pane).
class ISoukatuKouseiSource {
public:
    virtual ~ISoukatuKouseiSource() = default;
    // Row 1 … 1000 of the composition: true with the record when the row is an item or heading.
    virtual bool GetKoumoku(int index, KoujiKouseiRec& out) const = 0;
    // The caption typed on the summary (CP932, leading blanks removed).
    virtual void SetKoumokuName(std::int32_t key, const std::string& cp932) = 0;
    virtual void SetSoukatuSuuryou(std::int32_t key, int quantity) = 0;
};

// The summary expense sheet as the summary reads it: row n (1 … 50) when it is used.
class ISoukatuKeihiSource {
public:
    virtual ~ISoukatuKeihiSource() = default;
    virtual bool GetRow(int n, KeihiHiroiRec& out) const = 0;
};

// The bits of the allowed discount types.
inline constexpr int kAllowKoujihi = 1;
inline constexpr int kAllowKeihi = 2;
inline constexpr int kAllowZentai = 4;

// What one row shows in the grid for the pair in view.
struct SoukatuRowView {
    bool showUri = false, showGen = false, showProfit = false, showKousuu = false;
    std::int64_t uri = 0, gen = 0, profit = 0;
    std::int64_t rate = 0;  // profit rate, percent × 10,000, to 0.1 %
    std::int64_t kousuu = 0;
    int count = 0;          // column 2; 0 = blank
    std::string unit;       // column 3 (CP932)
};

class SoukatuSekisan {
public:
    SoukatuSekisan();

    // What the summary reads and changes in place (owned by the view).
    void SetJobHeader(KoujiJouhouRec* header) { header_ = header; }
    void SetKurikaeshi(KurikaeshiRec* rec) { kurikaeshi_ = rec; }
    void SetMaeukekin(MaeukekinRec* rec) { maeuke_ = rec; }
    void SetKouseiSource(ISoukatuKouseiSource* source) { kousei_ = source; }
    void SetKeihiSource(ISoukatuKeihiSource* source) { keihi_ = source; }
    // Reports: the grand total after every totalling pass (20050), the tax state (20052).
    std::function<void(const GoukeiKingakuRec&)> onTotals;
    std::function<void(int)> onZeiMode;

    // 0 shows pair 1 (labour-rated), 1 and 2 pair 2.
    void SetKeisanFlag(int flag) { keisanFlag_ = flag; }
    int GetKeisanFlag() const { return keisanFlag_; }
    int GetChokusetsuKoujihiFlag() const { return chokusetsu_; }
    // 1 when taken; values other than 0 and 1 are refused (0).
    int SetChokusetsuKoujihiFlag(int flag);

    // The job's tax name and rate: the open job's copy (read once when the job opened, and
    // written back as the default rate by the job's owner when it saves) once bound, else the
    // summary's own. SetZeiRate changes it and marks the rate changed.
    void BindZei(ZeiSetteiRec* jobZei) { jobZei_ = jobZei; }
    const ZeiSetteiRec& Zei() const { return jobZei_ ? *jobZei_ : ownZei_; }
    void SetZei(const ZeiSetteiRec& zei) { ZeiRef() = zei; }
    void SetZeiRate(std::int64_t rate);
    bool ZeiRateChanged() const { return zeiRateChanged_; }

    // .SSK of the header's job and side. Load: rows whose number is 1 … 1040 go to their row,
    // others are dropped; no totalling. False when the file did not open (the summary is empty
    // then).
    bool Load();
    // Rewrites .SSK (only the non-empty rows, each with its number) when dirty, through the
    // store's temporary-file write; dirty is cleared only when the file was written. False when
    // the write failed (message shown).
    bool Save();
    bool Dirty() const { return dirty_; }
    void SetDirty() { dirty_ = true; }

    void BuildRows();
    void TotalRows();

    // Rows 1 … 1040.
    const SoukatuGyouRec& Row(int r) const { return rows_[static_cast<std::size_t>(r - 1)]; }
    SoukatuGyouRec& MutableRow(int r) { return rows_[static_cast<std::size_t>(r - 1)]; }
    const SoukatuGyouRec* GetRows() const { return rows_.data(); }
    // Index from 0 of the last non-empty row; 0 when none.
    int GetLastRowIndex() const;
    const GoukeiKingakuRec& GrandTotal() const { return grand_; }
    std::int64_t MaeukeAmount() const { return maeukeAmount_; }
    KurikaeshiRec* KurikaeshiSettings() const { return kurikaeshi_; }
    MaeukekinRec* MaeukekinBlock() const { return maeuke_; }

    // New per-unit totals of one job item (the first item row in 1 … 1000 with the key), then
    // a totalling pass.
    void UpdateKoumokuPair1(std::int32_t key, std::int64_t mitsumori, std::int64_t jikkou, std::int64_t kousuu);
    void UpdateKoumokuPair2(std::int32_t key, std::int64_t mitsumori, std::int64_t jikkou);
    void UpdateFromKoumoku();
    // Whether the summary has any row (it was built at least once).
    bool Built() const;

    // The grouped statement's tables.
    void BuildPrintRows();
    const SoukatuGyouRec* GetPrintRows() const { return print_.data(); }
    const SoukatuGyouRec* GetDetailRows() const { return detail_.data(); }
    int GetLastPrintRowIndex() const;
    int DetailCount() const { return detailCount_; }

    // What row r shows for the pair in view.
    SoukatuRowView ViewOf(int r) const;

    // ----- editing -----
    // Column 1 always, 2 for item and repetition rows, 4 for the advance row, 9 for non-empty rows.
    bool CanEditCell(int col, int r) const;
    // The row an insertion at r fills: r itself when empty, else the bottom-most empty row
    // below r (the rows between move down). 0 when there is no room.
    int RoomFor(int r) const;
    // Makes row r empty by moving rows down; false (nothing changed) without room.
    bool OpenRowAt(int r);
    // Removes row r: the rows below move up, the last row becomes empty.
    void RemoveRow(int r);

    bool InsertBlank(int r);
    bool InsertTotal(int r, int subKind);
    bool InsertComment(int r, std::string_view cp932);
    // Bits kAllow* of the discount types allowed at row r.
    int AllowedNebikiTypes(int r) const;
    bool InsertNebiki(int r, std::string_view name, std::int32_t type, std::int32_t method, std::int64_t amount,
                      std::int64_t rate, std::int64_t unit);
    // Edits an existing discount row: caption and the parameters (the type stays).
    void UpdateNebiki(int r, std::string_view name, std::int32_t method, std::int64_t amount, std::int64_t rate,
                      std::int64_t unit);
    // Sets the tax row for the mode (after the tax dialog): 1 refreshes or places it, 0 and 2
    // remove it. False when it could not be placed for lack of room (message shown).
    bool ApplyZeiMode(int mode);
    // Adds, refreshes or removes the repetition row by the settings.
    void ApplyKurikaeshi();
    // An amount of 0 or less removes the advance row and stores 0; a positive one refreshes the
    // row or places one.
    void ApplyMaeukekin(std::string_view name, std::int64_t amount);
    // Adds (1) or removes (0) the 直接工事費計 row.
    void ApplyChokusetsu(int flag);

    // Cell changes (col as in the grid). Texts are CP932.
    void SetCaptionAndRemark(int r, std::string_view caption, std::string_view remark);
    void SetCount(int r, int count);
    void SetMaeukeAmount(int r, std::int64_t amount);
    void SetRemark(int r, std::string_view remark);

    // Delete (rows move up) or clear (kinds 0) rows a … b, keeping them for Restore.
    void DeleteRows(int a, int b);
    void ClearRows(int a, int b);
    bool HasEmptyOrNot(int a, int b) const;  // any of a … b not empty
    // Puts back the rows of the last delete or clear; false when none are held.
    bool Restore();
    int UndoCount() const { return undoCount_; }
    int UndoMode() const { return undoMode_; }
    void ResetUndo() { undoCount_ = 0; }

    // A new total row's caption (CP932).
    static std::string GoukeiCaption(int subKind, int zeiMode);

private:
    ZeiSetteiRec& ZeiRef() { return jobZei_ ? *jobZei_ : ownZei_; }
    void BuildIfNeverBuilt();
    int ZeiMode() const;
    void PutTotalRow(std::vector<SoukatuGyouRec>& table, int& n, int subKind) const;
    int FindKind(int kind, int from = 1) const;
    int FindGoukei(int subKind) const;
    int LastRowOf(const std::function<bool(const SoukatuGyouRec&)>& pred) const;
    void SetRowNumbers();

    std::vector<SoukatuGyouRec> rows_, work_, undo_, print_, detail_;
    KoujiJouhouRec* header_ = nullptr;
    KurikaeshiRec* kurikaeshi_ = nullptr;
    MaeukekinRec* maeuke_ = nullptr;
    ISoukatuKouseiSource* kousei_ = nullptr;
    ISoukatuKeihiSource* keihi_ = nullptr;
    int keisanFlag_ = 0;
    int chokusetsu_ = 1;
    bool dirty_ = false;
    bool zeiRateChanged_ = false;
    ZeiSetteiRec* jobZei_ = nullptr;
    ZeiSetteiRec ownZei_ = DefaultZeiSettei();
    // What the last totalling pass left.
    GoukeiKingakuRec grand_;
    std::int64_t maeukeAmount_ = 0;
    int undoCount_ = 0;
    int undoMode_ = 0;
    int detailCount_ = 0;
};
