/*
 * Pane calls become short text lines in a list that the shared widget base keeps, in the order
 * they arrive. Beyond logging, a pane does little: it shows or hides itself, remembers a key or a
 * block, or answers from rows put into it beforehand. Plain getters leave no line. The factory at
 * the end hands these panes to the view, which then drives them through the pane interfaces.
 */
#include "estimate/ui/SekisanStandIns.h"

#include <QPainter>
#include <algorithm>
#include <cstring>

#include "common/ui/WindowFrame.h"

namespace {

// Joins name and number with one space, so Call("Show", 5) gives "Show 5". Counting compares whole
// strings, so a change of this format changes what callers must look for.
std::string Call(const char* name, long long a)
{
    return std::string(name) + " " + std::to_string(a);
}

// Builds on the one-number form: Call("SetItemTotals", 7, 1) gives "SetItemTotals 7 1".
std::string Call(const char* name, long long a, long long b)
{
    return Call(name, a) + " " + std::to_string(b);
}

}  // namespace

StandInWidget::StandInWidget(const QString& name, QWidget* parent) : QWidget(parent), name_(name)
{
    // An explicitly hidden child stays hidden when its parent is shown, so the pane appears only
    // once its own Show is called.
    hide();
}

// Matches the whole line: "Show 5" is not counted for "Show" or for "Show 50".
int StandInWidget::Count(const std::string& call) const
{
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

void StandInWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    // Drawn after the fill, which would otherwise cover the edge.
    DrawSunkenEdge(p, this, rect());
    p.drawText(rect(), Qt::AlignCenter, name_);
}

StandInKouseiPane::StandInKouseiPane(QWidget* parent) : StandInWidget(QStringLiteral("工事構成"), parent) {}

void StandInKouseiPane::Show(std::int32_t item)
{
    Record(Call("Show", item));
    show();
}

// Walks the rows by ascending index and takes the first with this key and kind 1. On failure the
// previous selection stays, though the call is logged either way.
bool StandInKouseiPane::SelectKoumoku(std::int32_t key)
{
    Record(Call("SelectKoumoku", key));
    for (const auto& [index, row] : rows) {
        if (row.key == key && row.kind == 1) {
            current = key;
            return true;
        }
    }
    return false;
}

// Uses find because operator[] would insert a row for an unknown index; such an index yields a
// default KoumokuInfo.
KoumokuInfo StandInKouseiPane::GetKoumoku(int index) const
{
    auto it = rows.find(index);
    return it == rows.end() ? KoumokuInfo{} : it->second;
}

// Looks the selection up by key on each call, so later edits to the row are seen. Kind is not
// tested here.
KoumokuInfo StandInKouseiPane::CurrentKoumoku() const
{
    for (const auto& [index, row] : rows)
        if (row.key == current) return row;
    return {};
}

void StandInKouseiPane::StoreBugakeTotals(int index, const KoumokuTotals& totals)
{
    // Only the first total reaches the log, and the rows stay unchanged; index 3 with v[0] = 500
    // gives "StoreBugakeTotals 3 500".
    Record(Call("StoreBugakeTotals", index, totals.v[0]));
}

void StandInKouseiPane::StoreFukugouTotals(int index, const KoumokuTotals& totals)
{
    Record(Call("StoreFukugouTotals", index, totals.v[2]));
}

void StandInKouseiPane::SetItemTotals(std::int32_t key, int pair, const std::int64_t* totals, int count)
{
    Record(Call("SetItemTotals", key, pair));
    for (auto& [index, row] : rows) {
        // A count below 1 keeps totals[0] from being read. There is no break, so rows sharing the
        // key are all updated: pair 1 sets bugakeAmount, any other pair resultAmount.
        if (row.key != key || count < 1) continue;
        (pair == 1 ? row.bugakeAmount : row.resultAmount) = totals[0];
    }
}

void StandInKouseiPane::Relay(const SekisanNotify& notify)
{
    Record(Call("Relay", notify.code, notify.key));
}

StandInSoukatuPane::StandInSoukatuPane(QWidget* parent) : StandInWidget(QStringLiteral("工事総括"), parent) {}

void StandInSoukatuPane::Show(std::int32_t item)
{
    Record(Call("Show", item));
    show();
}

void StandInSoukatuPane::ChangeKeisanFlag(int displayMode)
{
    Record(Call("ChangeKeisanFlag", displayMode));
}

void StandInSoukatuPane::SetChokusetsuKoujihi(int on)
{
    Record(Call("SetChokusetsuKoujihi", on));
}

void StandInSoukatuPane::SetItemTotals(std::int32_t key, int pair, const std::int64_t*, int)
{
    Record(Call("SetItemTotals", key, pair));
}

void StandInSoukatuPane::Relay(const SekisanNotify& notify)
{
    Record(Call("Relay", notify.code));
}

StandInKoumokuPane::StandInKoumokuPane(QWidget* parent) : StandInWidget(QStringLiteral("工事項目"), parent) {}

void StandInKoumokuPane::Show(std::int32_t item)
{
    Record(Call("Show", item));
    // Show also changes the open item, whereas LoadItem changes it without making the pane
    // visible.
    openKey = item;
    show();
}

void StandInKoumokuPane::LoadItem(std::int32_t key)
{
    Record(Call("LoadItem", key));
    openKey = key;
}

void StandInKoumokuPane::ClearItem()
{
    Record("ClearItem");
    openKey = 0;
}

void StandInKoumokuPane::SetFamily(int displayMode)
{
    Record(Call("SetFamily", displayMode));
}

void StandInKoumokuPane::OnFamilyChanged(int displayMode)
{
    Record(Call("OnFamilyChanged", displayMode));
}

void StandInKoumokuPane::GetRoumuBlock(unsigned char block[kRoumuBlockSize]) const
{
    // The array parameter is really a pointer, so the compiler does not check its size; the caller
    // must supply kRoumuBlockSize bytes.
    std::memcpy(block, roumu, kRoumuBlockSize);
}

void StandInKoumokuPane::ApplyRoumuSettings(const unsigned char block[kRoumuBlockSize])
{
    Record("ApplyRoumuSettings");
    std::memcpy(roumu, block, kRoumuBlockSize);
}

bool StandInKoumokuPane::RecomputeRounding(std::int32_t key, KoumokuTotals& totals,
                                           std::optional<KoumokuTotals>& unitTotals)
{
    Record(Call("RecomputeRounding", key));
    totals = KoumokuTotals{};
    // Clears whatever the caller's optional held from an earlier item, so no stale unit totals are
    // taken for this one's.
    unitTotals.reset();
    return true;
}

void StandInKoumokuPane::RefreshGoukeiRows(std::int32_t key)
{
    Record(Call("RefreshGoukeiRows", key));
}

bool StandInKoumokuPane::RecomputeFukugou(std::int32_t key, const KouchinRec*, int rows, KoumokuTotals& totals)
{
    Record(Call("RecomputeFukugou", key));
    // Only the row count is kept; the table pointer is never read, so it may be null.
    fukugouTableRows = rows;
    totals = KoumokuTotals{};
    return true;
}

StandInInsatsuWnd::StandInInsatsuWnd(QWidget* parent) : StandInWidget(QStringLiteral("印刷"), parent) {}

void StandInInsatsuWnd::Show(bool on, int displayMode)
{
    Record(Call("Show", on ? 1 : 0, displayMode));
    // One method both shows and hides, unlike the panes whose Show takes an item; Show(false, 2)
    // logs "Show 0 2".
    setVisible(on);
}

void StandInInsatsuWnd::SetJishaIndex(int index)
{
    Record(Call("SetJishaIndex", index));
    jisha = index;
}

StandInPreviewWnd::StandInPreviewWnd(QWidget* parent) : StandInWidget(QStringLiteral("印刷プレビュー"), parent) {}

void StandInPreviewWnd::Show(bool on)
{
    Record(Call("Show", on ? 1 : 0));
    setVisible(on);
}

// The lambdas ignore the shared data and capture nothing, so the factory can be copied and outlive
// this call. Each new widget belongs to its Qt parent, which deletes it; with a null parent the
// caller owns it.
SekisanChildFactory StandInChildFactory()
{
    SekisanChildFactory f;
    f.kousei = [](QWidget* parent, const SekisanShared&) { return new StandInKouseiPane(parent); };
    f.soukatu = [](QWidget* parent, const SekisanShared&) { return new StandInSoukatuPane(parent); };
    f.koumoku = [](QWidget* parent, const SekisanShared&) { return new StandInKoumokuPane(parent); };
    f.insatsu = [](QWidget* parent, const SekisanShared&) { return new StandInInsatsuWnd(parent); };
    f.preview = [](QWidget* parent, const SekisanShared&) { return new StandInPreviewWnd(parent); };
    return f;
}
