/*
 * Supplies two expense sheets behind one interface, so that the pane can use either without
 * knowing which. The first keeps its rows in a fixed array, reads and writes them through
 * CKoujiFile and copies them into a plain grid. The second leaves rows and file work to its base
 * sheet and turns that sheet's Qt signals into calls of notify. With both, the owner sets notify
 * after construction and learns through it that rows have changed.
 */
#include "estimate/soukatu/ui/SoukatuKeihiSheetFace.h"

#include <algorithm>

#include "common/CurrencyText.h"
#include "common/KoujiFile.h"
#include "common/KoujiJouhou.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "estimate/soukatu/ui/SoukatuSekisanSheet.h"
#include "ids/CommandIds.h"
#include "platform/Cp932.h"

CSoukatuKeihiStandIn::CSoukatuKeihiStandIn(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::number(kId));
    grid_ = new CSpreadSheet(this);
    grid_->Create(QString(), QRect(), this, 1392);
    grid_->SetMaxCols(4);
    grid_->SetMaxRows(kKeihiHiroiRows);
    const char* titles[] = {"総括経費名称", "経費属性", "固定経費額", "経費率(％)"};
    const double widths[] = {31, 17, 13, 13};
    for (int c = 1; c <= 4; ++c) {
        // SetCellType takes no position and works on the current cell, so row and column are set
        // first.
        grid_->SetCurrentRow(-1);
        grid_->SetCurrentCol(c);
        grid_->SetCellType(CSpreadSheet::TypeStatic);
        grid_->SetColWidth(c, widths[c - 1]);
        grid_->SetCellValue(c, 0, QString::fromUtf8(titles[c - 1]));
    }
}

void CSoukatuKeihiStandIn::resizeEvent(QResizeEvent*)
{
    grid_->setGeometry(rect());
}

// Rows count from 1, and a rowKey of 0 marks an empty one. On false, `out` is left untouched.
bool CSoukatuKeihiStandIn::GetRow(int n, KeihiHiroiRec& out) const
{
    if (n < 1 || n > kKeihiHiroiRows || rows_[n - 1].rowKey == 0) return false;
    out = rows_[n - 1];
    return true;
}

void CSoukatuKeihiStandIn::SetRow(int n, const KeihiHiroiRec& row)
{
    if (n < 1 || n > kKeihiHiroiRows) return;
    rows_[n - 1] = row;
    // The position wins over any row number the record brought along, so slot and stored number
    // agree.
    rows_[n - 1].master.row = static_cast<std::int16_t>(n);
    changed_ = true;
    ShowRows();
    // Reported last, because the receiver may read the rows back at once through GetRow.
    if (notify) notify(kNotifyKeihiChanged, 0);
}

bool CSoukatuKeihiStandIn::Load(const KoujiJouhouRec& header)
{
    // Cleared before the file is opened, so a failed open leaves an empty, unchanged sheet and not
    // the rows of the job loaded before.
    for (auto& r : rows_) r = KeihiHiroiRec{};
    changed_ = false;
    CKoujiFile file;
    bool ok = file.Open(KoujiFileKind::SKH, kKoujiRead, SjisFieldText(header.fileName), header.side);
    if (ok) {
        KeihiHiroiRec rec;
        for (int i = 0; i < kKeihiHiroiRows && file.ReadKeihiRec(&rec); ++i) {
            // Records go by their stored number, not by their order in the file: records numbered
            // 3 and 7 land in rows_[2] and rows_[6] and leave gaps. Numbers outside the range are
            // skipped, and of two records with the same number the later one stays.
            const int n = rec.master.row;
            if (n < 1 || n > kKeihiHiroiRows) continue;
            TerminateSjisField(rec.master.name, sizeof rec.master.name);
            rows_[n - 1] = rec;
        }
        file.Close();
    }
    ShowRows();
    return ok;
}

bool CSoukatuKeihiStandIn::Save(const KoujiJouhouRec& header)
{
    // With nothing changed the file is not opened, and this counts as success.
    if (!changed_) return true;
    CKoujiFile file;
    if (!file.Open(KoujiFileKind::SKH, kKoujiRewrite, SjisFieldText(header.fileName), header.side)) return false;
    bool ok = true;
    for (int n = 1; n <= kKeihiHiroiRows && ok; ++n) {
        // Empty rows are not written; the row number in each record lets Load restore the gaps.
        if (rows_[n - 1].rowKey == 0) continue;
        KeihiHiroiRec rec = rows_[n - 1];
        rec.master.row = static_cast<std::int16_t>(n);
        ok = file.WriteKeihiRec(&rec);
    }
    // Close stands first so that it runs even after a failed write. Its own failure also fails the
    // save, and changed_ then stays set so that the next Save writes again.
    ok = file.Close() && ok;
    if (ok) changed_ = false;
    return ok;
}

// Writes every cell of every row, so rows that have become empty are blanked as well.
void CSoukatuKeihiStandIn::ShowRows()
{
    for (int n = 1; n <= kKeihiHiroiRows; ++n) {
        const KeihiHiroiRec& r = rows_[n - 1];
        const bool used = r.rowKey != 0;
        const std::int32_t attribute = r.master.attribute;
        grid_->SetCellValue(1, n, used ? SjisToQString(SjisFieldText(r.master.name)) : QString());
        grid_->SetCellValue(2, n, used ? QString::number(attribute) : QString());
        // Attribute 1 shows the amount in column 3, and attributes above 1 show the rate in column
        // 4. For 0 or less both stay blank.
        grid_->SetCellValue(3, n, used && attribute == 1 ? QString::fromStdString(GroupedCurrencyText(r.master.amount)) : QString());
        grid_->SetCellValue(4, n, used && attribute > 1 ? QString::fromStdString(CurrencyText(r.master.rate)) : QString());
    }
}

CSoukatuKeihiPaneSheet::CSoukatuKeihiPaneSheet(QWidget* parent, const KoujiJouhouRec* header)
    : CSoukatuKeihiSheet(parent)
{
    // A starting size at least 640 wide: a parent 300 wide gives 640, one 900 wide gives 900. The
    // pane's Layout sets the real geometry later.
    CreateSheet(parent, QRect(0, 0, std::max(parent ? parent->width() : 0, 640), 400), kId, header);
    hide();
    // Connected after CreateSheet, so signals sent during creation do not reach notify. It is
    // tested at each signal because the owner sets it later.
    connect(this, &CKeihiHiroiSheet::editStateChanged, this, [this](int state) {
        if (notify) notify(kNotifyEditState, state);
    });
    connect(this, &CKeihiHiroiSheet::rowsChanged, this, [this] {
        if (notify) notify(kNotifyKeihiChanged, 0);
    });
}

// The header passed in is not used, and the result is true whatever LoadSummary meets.
bool CSoukatuKeihiPaneSheet::Load(const KoujiJouhouRec&)
{
    LoadSummary();
    return true;
}

bool CSoukatuKeihiPaneSheet::Save(const KoujiJouhouRec&)
{
    return SaveSummary();
}

bool CSoukatuKeihiPaneSheet::CommandState(int id, bool& enabled) const
{
    switch (id) {
    // Just these ids are answered for; with any other the result is false and `enabled` keeps its
    // value.
    case CommandIds::kBtnInsert: case CommandIds::kCmdInsertBlank: case CommandIds::kCmdErase: case CommandIds::kBtnDelete: case CommandIds::kCmdDelete: case CommandIds::kBtnRestore: case CommandIds::kCmdRestore: case CommandIds::kCmdSort: case CommandIds::kBtnMove:
        enabled = IsCommandEnabled(id);
        return true;
    default: return false;
    }
}
