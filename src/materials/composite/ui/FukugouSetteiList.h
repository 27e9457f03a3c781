// The self-drawn lists of the prepared composition items beside the composition grid: the
// accessories (scroll bar 3350), the other costs (3351) and the total lines (3363). Each loads its
// file when created and on Reload, and reports a clicked item with a pointer into its table.
#pragma once

#include <vector>

#include "common/ui/SelfDrawnList.h"
#include "materials/composite/FukugouSetteiFiles.h"

// What the three lists share: the table of entries, loading and the click rule.
template <class Rec>
class FukugouSetteiEntries {
public:
    // Create sets the length and Reload keeps it, so an entry's index is also its row. An entry
    // whose method is 0 counts as unused.
    std::vector<Rec> entries;
    // Gives the row after the last used entry, not the number of used ones, so gaps before it are
    // included: methods 1, 0, 2, 0 give 3. An empty table or one with all methods 0 gives 0.
    int UsedRows() const
    {
        // Searches from the end, with i one above the index tested, so i can be returned directly
        // as the row count.
        for (int i = static_cast<int>(entries.size()); i > 0; --i)
            if (entries[static_cast<std::size_t>(i - 1)].method != 0) return i;
        return 0;
    }
};

class CFuzokuZatsuzaiList : public CSelfDrawnList {
    Q_OBJECT
public:
    explicit CFuzokuZatsuzaiList(QWidget* parent = nullptr);
    bool Create(const QRect& rect, QWidget* parent, int controlId);
    void Reload();
    // The whole table, unused entries included; test the method before using a record.
    const std::vector<FuzokuZatsuzaiRec>& Items() const { return table_.entries; }
signals:
    // The pointer leads into the list's own table, whose storage Reload loads into again. A
    // receiver that needs the record beyond that must copy it.
    void itemClicked(const FuzokuZatsuzaiRec* item);  // 20204
protected:
    int Capacity() const override { return static_cast<int>(table_.entries.size()); }
    // Tests this one entry, so a gap is unused here although UsedRows() counts its row.
    bool IsUsed(int i) const override { return table_.entries[static_cast<std::size_t>(i)].method != 0; }
    QString CellText(int index, int column) const override;
    int UsedRows() const override { return table_.UsedRows(); }
    void RowClicked(int index) override { emit itemClicked(&table_.entries[static_cast<std::size_t>(index)]); }
private:
    FukugouSetteiEntries<FuzokuZatsuzaiRec> table_;
};

// Same rules as the accessories list, over records that also carry a kind.
class CFukugouSonotaList : public CSelfDrawnList {
    Q_OBJECT
public:
    explicit CFukugouSonotaList(QWidget* parent = nullptr);
    bool Create(const QRect& rect, QWidget* parent, int controlId);
    void Reload();
    const std::vector<FukugouSonotaRec>& Items() const { return table_.entries; }
signals:
    void itemClicked(const FukugouSonotaRec* item);  // 20205
protected:
    // 0 until Create has given the table its length.
    int Capacity() const override { return static_cast<int>(table_.entries.size()); }
    bool IsUsed(int i) const override { return table_.entries[static_cast<std::size_t>(i)].method != 0; }
    QString CellText(int index, int column) const override;
    int UsedRows() const override { return table_.UsedRows(); }
    // Emits for the index as given, with no test for an unused entry or for the range here.
    void RowClicked(int index) override { emit itemClicked(&table_.entries[static_cast<std::size_t>(index)]); }
private:
    FukugouSetteiEntries<FukugouSonotaRec> table_;
};

// Same rules again, over records that have a rounding instead of a specification and a rate.
class CFukugouGoukeiList : public CSelfDrawnList {
    Q_OBJECT
public:
    explicit CFukugouGoukeiList(QWidget* parent = nullptr);
    bool Create(const QRect& rect, QWidget* parent, int controlId);
    void Reload();
    const std::vector<FukugouGoukeiRec>& Items() const { return table_.entries; }
signals:
    // Points into the table as the other lists' signals do, so it must not outlive this list.
    void itemClicked(const FukugouGoukeiRec* item);  // 20206
protected:
    int Capacity() const override { return static_cast<int>(table_.entries.size()); }
    bool IsUsed(int i) const override { return table_.entries[static_cast<std::size_t>(i)].method != 0; }
    QString CellText(int index, int column) const override;
    int UsedRows() const override { return table_.UsedRows(); }
    void RowClicked(int index) override { emit itemClicked(&table_.entries[static_cast<std::size_t>(index)]); }
private:
    FukugouSetteiEntries<FukugouGoukeiRec> table_;
};
