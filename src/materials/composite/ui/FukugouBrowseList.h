// The self-drawn, read-only browser of one level of the composite master (major categories of
// a division, middle categories of a major, composites of a middle category), rows at their
// 行番号, with a header and two scroll bars. A click on a used row reports its key.
#pragma once

#include <cstdint>

#include "common/ui/SelfDrawnList.h"
#include "materials/composite/FukugouBrowseEntries.h"

class CFukugouBrowseList : public CSelfDrawnList {
    Q_OBJECT
public:
    static constexpr int kVScrollId = 1374;
    static constexpr int kHScrollId = 1375;

    explicit CFukugouBrowseList(QWidget* parent = nullptr);

    // Mode 1 major, 2 middle, 3 composites; the list is placed hidden at `rect` of `parent`.
    bool Create(int mode, const QRect& rect, QWidget* parent, int controlId);
    // Mode 1 takes the division, modes 2 and 3 the parent key; selection and scrolling reset.
    void Load(std::int64_t parentKey, int division);
    void Clear();

    // Modes 1 and 2: the key of the last row clicked while one is selected; mode 3 always 0 (the
    // composite's key comes only with the click).
    std::int64_t GetSelectedKey() const;
    int NextRowNumber() const { return entries_.NextRowNumber(); }
    int Division() const { return division_; }
    std::int64_t ParentKey() const { return parentKey_; }
    const FukugouBrowseEntries& Entries() const { return entries_; }

signals:
    void compositeClicked(qint64 key);  // 20207

protected:
    int Capacity() const override { return entries_.Capacity(); }
    bool IsUsed(int index) const override { return entries_.Entry(index).key != 0; }
    QString CellText(int index, int column) const override;
    int UsedRows() const override { return entries_.HighestRow(); }
    int LongestText() const override { return entries_.LongestText(); }
    void RowClicked(int index) override;

private:
    FukugouBrowseEntries entries_;
    int division_ = 1;
    std::int64_t parentKey_ = 0;
    std::int64_t lastClickedKey_ = 0;
};
