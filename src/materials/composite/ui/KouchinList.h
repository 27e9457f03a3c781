// The self-drawn list of the 労務職種 tab of the composition pickers: the trades of the labour-rate
// master at their 行番号 with their quoted (標準工賃) and actual rates. Read once, when created; a
// click on a trade reports it.
#pragma once

#include <memory>

#include "common/ui/SelfDrawnList.h"
#include "settings/KouchinList.h"

class CKouchinList : public CSelfDrawnList {
    Q_OBJECT
public:
    static constexpr int kVScrollId = 3352;

    explicit CKouchinList(QWidget* parent = nullptr);
    ~CKouchinList() override;

    // Places the list (hidden) at `rect` of `parent` and loads the master; an owner makes it no
    // wider than the three columns and the scroll bar.
    bool Create(const QRect& rect, QWidget* parent, int controlId);
    const KouchinRec& Entry(int index) const { return (*table_)[static_cast<std::size_t>(index)]; }
    int RowCountLoaded() const { return rows_; }

signals:
    void tradeClicked(const KouchinRec* trade);  // 20202

protected:
    int Capacity() const override { return kKouchinSlots; }
    bool IsUsed(int index) const override { return Entry(index).key != 0; }
    QString CellText(int index, int column) const override;
    int UsedRows() const override { return rows_; }
    void RowClicked(int index) override { emit tradeClicked(&Entry(index)); }

private:
    std::unique_ptr<KouchinSlots> table_;
    int rows_ = 0;
};
