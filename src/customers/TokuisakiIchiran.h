// The list logic of the customer master's list pane, apart from its window: which customers a
// load shows and how many there are, the search condition, the customers deleted while the
// pane lives (so they can be put back at their rows), and the rules for storing a row edited in
// place. The rows themselves live in the pane's grid, reached through ITokuisakiRows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "customers/TokuisakiDb.h"

#pragma pack(push, 1)
// One deleted customer kept for restoring.
struct TokuisakiSakujoRec {
    std::int32_t code;
    char name[61];
    std::int32_t row;  // the grid row it had
};
#pragma pack(pop)
static_assert(sizeof(TokuisakiSakujoRec) == 69);

// The grid rows as the list logic sees them (1-based). A row holds a customer exactly when it
// carries a customer code.
class ITokuisakiRows {
public:
    virtual ~ITokuisakiRows() = default;
    virtual int RowCount() const = 0;
    // Fills `out` from the row (cleared first); true when the row holds a customer.
    virtual bool ReadRow(int row, TokuisakiRec* out) const = 0;
    virtual void SetRow(int row, const TokuisakiRec& rec) = 0;
    // Blank row at `row`; the rows below move down (the last row falls off).
    virtual void InsertBlankRow(int row) = 0;
    // Rows first..last go; the rows below move up.
    virtual void DeleteRows(int first, int last) = 0;
    virtual void ClearRows() = 0;
    // By reading, then by customer code.
    virtual void SortByReading() = 0;
};

enum class TokuisakiEditResult {
    Written,      // stored (a new customer's row got its code)
    NotWritten,   // left as typed: no name, or an empty reading
    BadReading,   // a double-byte character in the reading: "ﾌﾘｶﾞﾅは半角カナで入力してください。"
    Failed,       // the database refused (it has said why)
};

class CTokuisakiIchiran {
public:
    static constexpr int kRows = 10000;
    static constexpr int kReadingColumn = 3;

    CTokuisakiIchiran();

    // The class table from the database (failures leave it empty).
    void LoadBunrui();
    TokuisakiBunruiRec* Bunrui() { return bunrui_; }
    const TokuisakiBunruiRec* Bunrui() const { return bunrui_; }

    // Search condition: a reading prefix (at most 36 bytes) and a class code (0 for all).
    void SetSearch(const std::string& cp932Reading, const TokuisakiBunruiRec& bunrui);
    std::string SearchReading() const;
    const TokuisakiBunruiRec& SearchBunrui() const { return searchBunrui_; }
    bool Matches(const TokuisakiRec& rec) const;

    // Clears the rows, counts every live customer and writes the matching ones (as many as the
    // rows hold) in reading order. False when the database did not open (its message is shown).
    bool LoadList(ITokuisakiRows& rows);
    int TotalCount() const { return total_; }
    int ShownCount() const { return shown_; }

    // The first row that holds no customer, 0 when every row is taken.
    static int FirstFreeRow(const ITokuisakiRows& rows);
    // Stores `rec` as a new customer and puts it into the first free row; the row, or 0 when
    // nothing was stored.
    int AddNew(ITokuisakiRows& rows, TokuisakiRec& rec);

    // The question before deleting rows first..last (CP932-free UTF-8), empty when none of them
    // holds a customer.
    static std::string DeleteQuestion(const ITokuisakiRows& rows, int first, int last);
    // Marks the customers of rows first..last deleted, records them and removes the rows.
    void DeleteRows(ITokuisakiRows& rows, int first, int last);
    const std::vector<TokuisakiSakujoRec>& Deleted() const { return deleted_; }
    // Restores the deleted customers whose entry is marked, each back at its former row (a
    // taken row is pushed down first), and drops the marked entries. `marked` runs parallel to
    // Deleted(); missing entries count as unmarked.
    void Restore(ITokuisakiRows& rows, const std::vector<bool>& marked);

    // After an in-place edit of `column` of `row` changed the cell.
    TokuisakiEditResult CommitEdit(ITokuisakiRows& rows, int row, int column);
    // Column 1 only may be edited in a row without a customer.
    static bool MayEdit(const ITokuisakiRows& rows, int row, int column);

    // Stores a new class or price rank for the customer of `row`; false when the row holds none
    // or the write failed.
    bool SetBunrui(ITokuisakiRows& rows, int row, std::int32_t code);
    bool SetPriceRank(ITokuisakiRows& rows, int row, std::int32_t rank);

    // The request of a picker owned by the work area: 1 with the row's customer in `out`, else 0.
    static int GetRecord(const ITokuisakiRows& rows, int row, TokuisakiRec* out);

    // Cell texts (CP932): the class name of a code ("   " when no slot has it), the rank text.
    static std::string BunruiName(const TokuisakiBunruiRec* table, std::int32_t code);
    static std::string RankText(std::int32_t rank);
    // The grid shows days 1 to 31 only: a stored day outside them reads back from the grid as 0.
    // Unless `editedColumn` is that day's column, such a 0 takes the stored day again, so that
    // writing the row back loses nothing.
    static void KeepUnshownDays(TokuisakiRec& rec, int editedColumn);
    static constexpr int kClosingDayColumn = 9;
    static constexpr int kPaymentDayColumn = 10;
    // True when the text holds no Shift-JIS lead byte.
    static bool IsSingleByteText(const char* cp932, std::size_t size);

private:
    static bool Store(TokuisakiRec& rec);

    TokuisakiBunruiRec bunrui_[kTokuisakiBunruiSlots];
    char searchReading_[37];
    TokuisakiBunruiRec searchBunrui_;
    std::vector<TokuisakiSakujoRec> deleted_;
    int total_ = 0;
    int shown_ = 0;
};
