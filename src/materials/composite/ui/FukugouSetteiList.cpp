/*
 * Gives three self-drawn lists their columns, records and cell texts. Create sets the columns,
 * gives the table its fixed length and calls Reload, which reads the file into that table, resets
 * the view and asks for a repaint. CellText makes a text from the record at each call, so no texts
 * are kept here that could go stale after a reload. The lists share this pattern and differ in
 * record type, entry count, file and columns.
 */
#include "materials/composite/ui/FukugouSetteiList.h"

#include <QApplication>
#include <QPalette>

#include "common/CurrencyText.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "platform/Cp932.h"

namespace {
// Read when a list is constructed, so the colour handed to the base is the palette's at that
// moment.
QColor HeaderFace() { return QApplication::palette().color(QPalette::Button); }
QString Utf8(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// ---- accessories

CFuzokuZatsuzaiList::CFuzokuZatsuzaiList(QWidget* parent) : CSelfDrawnList(parent, 3350, 0, HeaderFace(), 2) {}

bool CFuzokuZatsuzaiList::Create(const QRect& rect, QWidget* parent, int controlId)
{
    Place(rect, parent, controlId);
    SetColumns({{QStringLiteral("名　　称"), 130}, {QStringLiteral("概要・規格"), 170},
                {QStringLiteral("率"), 60, true}, {QStringLiteral("計算方法"), -1}});
    // The length must be set before Reload, which passes the current size to Load as the room
    // available; an empty table would offer room for 0 records.
    table_.entries.assign(kFuzokuZatsuzaiEntries, FuzokuZatsuzaiRec{});
    Reload();
    return true;
}

void CFuzokuZatsuzaiList::Reload()
{
    CFuzokuZatsuzaiFile().Load(table_.entries.data(), static_cast<int>(table_.entries.size()));
    ResetView();
    update();
}

// The index isn't checked, so it must lie below Capacity(). The default case serves column 3.
QString CFuzokuZatsuzaiList::CellText(int index, int column) const
{
    const FuzokuZatsuzaiRec& r = table_.entries[static_cast<std::size_t>(index)];
    switch (column) {
    case 0: return SjisFieldToQString(r.name);
    case 1: return SjisFieldToQString(r.spec);
    case 2: return Utf8(GroupedCurrencyText(r.rate));
    default: return Utf8(KeisanHouhouName(r.method));
    }
}

// ---- other costs

CFukugouSonotaList::CFukugouSonotaList(QWidget* parent) : CSelfDrawnList(parent, 3351, 0, HeaderFace(), 2) {}

bool CFukugouSonotaList::Create(const QRect& rect, QWidget* parent, int controlId)
{
    Place(rect, parent, controlId);
    SetColumns({{QStringLiteral("名　　称"), 110}, {QStringLiteral("概要・規格"), 160},
                {QStringLiteral("率"), 50, true}, {QStringLiteral("属性"), 60}, {QStringLiteral("計算方法"), -1}});
    table_.entries.assign(kFukugouSonotaEntries, FukugouSonotaRec{});
    Reload();
    return true;
}

void CFukugouSonotaList::Reload()
{
    CFukugouSonotaFile().Load(table_.entries.data(), static_cast<int>(table_.entries.size()));
    ResetView();
    update();
}

// The case numbers follow the order given to SetColumns: the kind is column 3 here, which moves
// the method to column 4, the default case. A new column has to be added in both places.
QString CFukugouSonotaList::CellText(int index, int column) const
{
    const FukugouSonotaRec& r = table_.entries[static_cast<std::size_t>(index)];
    switch (column) {
    case 0: return SjisFieldToQString(r.name);
    case 1: return SjisFieldToQString(r.spec);
    case 2: return Utf8(GroupedCurrencyText(r.rate));
    case 3: return Utf8(ZokuseiName(r.kind));
    default: return Utf8(KeisanHouhouName(r.method));
    }
}

// ---- totals

CFukugouGoukeiList::CFukugouGoukeiList(QWidget* parent) : CSelfDrawnList(parent, 3363, 0, HeaderFace(), 2) {}

bool CFukugouGoukeiList::Create(const QRect& rect, QWidget* parent, int controlId)
{
    Place(rect, parent, controlId);
    SetColumns({{QStringLiteral("名　　称"), 130}, {QStringLiteral("四捨五入"), 150}, {QStringLiteral("計算方法"), -1}});
    table_.entries.assign(kFukugouGoukeiEntries, FukugouGoukeiRec{});
    Reload();
    return true;
}

void CFukugouGoukeiList::Reload()
{
    CFukugouGoukeiFile().Load(table_.entries.data(), static_cast<int>(table_.entries.size()));
    ResetView();
    update();
}

// Only the name is text in the record; the rounding and the method are codes turned into their
// names here.
QString CFukugouGoukeiList::CellText(int index, int column) const
{
    const FukugouGoukeiRec& r = table_.entries[static_cast<std::size_t>(index)];
    switch (column) {
    case 0: return SjisFieldToQString(r.name);
    case 1: return Utf8(ShishaGonyuuName(r.rounding));
    default: return Utf8(KeisanHouhouName(r.method));
    }
}
