/*
 * Fills the cards of one drawer, fiscal year and document kind, then works out where they lie on
 * the window and which are shown and selected. LoadIchiran walks the ledger rows of the drawer,
 * keeps those of the year that are dated for the kind, and has MakeIchiranEntry turn each into a
 * card with the customer's name. IchiranLayout and IchiranPaging both count the places of a page
 * row by row from 0, so a slot on the window is an entry's index less `first`. The chosen year is
 * kept apart from this, as four bytes in a small file.
 */
#include "ledger/SekisanIchiran.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "common/CardText.h"
#include "common/CurrencyText.h"
#include "common/Folders.h"
#include "customers/TokuisakiDb.h"
#include "ledger/CabinetModel.h"
#include "ledger/SekisanDaityouDb.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"

// The reference points into `row`: it holds only while the row lives, and shows another job's date
// once the row is read again. A kind outside the enum gets the estimate's date.
const PackedDate& IchiranCreationDate(const SekisanDaityouRec& row, int kind)
{
    switch (kind) {
    case kIchiranSeikyuu: return row.seikyuuSakusei;
    case kIchiranSougou: return row.sougouSakusei;
    default: return row.mitsumoriSakusei;
    }
}

bool IsListedOnKind(const SekisanDaityouRec& row, int kind)
{
    return IsValidLedgerDate(IchiranCreationDate(row, kind));
}

IchiranEntry MakeIchiranEntry(const SekisanDaityouRec& row, int kind, const std::string& customerName)
{
    IchiranEntry e;
    e.key = row.key;
    // Only the dates differ for all three kinds: kind 2 shows the same number and amount fields as
    // kind 1, beside its own creation and print dates.
    const bool mitsumori = kind == kIchiranMitsumori;
    CopySjisField(e.number, SjisFieldText(mitsumori ? row.mitsumoriNo : row.seikyuuNo));
    CopySjisField(e.kenmei, SjisFieldText(row.kenmei1));
    // 60 bytes at most, though the field has room for one more.
    CopySjisField(e.tokuisaki, 61, customerName);
    e.keishiki = row.keishiki;
    e.amount = mitsumori ? row.teishutsuKingaku : row.seikyuuKingaku;
    e.sakusei = IchiranCreationDate(row, kind);
    switch (kind) {
    case kIchiranSeikyuu: e.insatsu = row.seikyuuInsatsu; break;
    case kIchiranSougou: e.insatsu = row.sougouInsatsu; break;
    default: e.insatsu = row.mitsumoriInsatsu; break;
    }
    return e;
}

namespace {
// The ledger fields MakeIchiranEntry and IsListedOnKind use for a kind.
std::vector<int> CardFields(int kind)
{
    using F = daityou_field::Field;
    // The list has to cover each member that the two functions read. LoadIchiran reuses one row
    // for the whole walk, so a field left out here would keep the value of an earlier job. Drawer
    // and year are not in it because ReadDaityouListFields has already read them.
    const bool mitsumori = kind == kIchiranMitsumori;
    std::vector<int> fields = {F::kKey, F::kKenmei1, F::kTokuisaki, F::kKeishiki,
                               mitsumori ? F::kMitsumoriNo : F::kSeikyuuNo, mitsumori ? F::kTeishutsu : F::kSeikyuu};
    switch (kind) {
    case kIchiranSeikyuu: fields.insert(fields.end(), {F::kSeikyuuSakusei, F::kSeikyuuInsatsu}); break;
    case kIchiranSougou: fields.insert(fields.end(), {F::kSougouSakusei, F::kSougouInsatsu}); break;
    default: fields.insert(fields.end(), {F::kMitsumoriSakusei, F::kMitsumoriInsatsu}); break;
    }
    return fields;
}
}  // namespace

int LoadIchiran(std::int64_t drawerKey, int year, int kind, std::vector<IchiranEntry>& entries)
{
    // Whatever the caller had is replaced by 100 empty cards (key 0), which stay as they are if
    // the ledger does not open.
    entries.assign(kIchiranMinEntries, IchiranEntry{});
    CTokuisakiDb customers;
    customers.Open(0);
    // Both files are opened for this one pass: read, not mapped.
    customers.Database().MapFile(false);
    // The name look-ups in one read of the customer file, not one each.
    const DaoReadGroup customerReads(customers.Database());
    CSekisanDaityouDb ledger;
    int taken = 0;
    if (ledger.Open(0)) {
        ledger.ReadOnePass();
        constexpr int kDaityou = CSekisanDaityouDb::kDaityou;
        SekisanDaityouRec row;
        // Most rows of the walk are skipped, and a card shows few of a taken row's fields.
        const std::vector<int> cardFields = CardFields(kind);
        ledger.LimitDaityouReads(cardFields);
        // A drawer lists many jobs of few customers: each customer's name is read once per load.
        std::unordered_map<std::int32_t, std::string> names;
        // Only the drawer and the year are read first: a drawer holds the jobs of every year, and
        // most rows of a scan are skipped.
        bool ok = ledger.Seek(kDaityou, 1, drawerKey, 2) != 0 && ledger.ReadDaityouListFields(row) != 0;
        // A failed move or read ends the walk just as the last row does, and the jobs taken up to
        // then are still sorted and returned.
        while (ok) {
            if (row.hikidashiKey != drawerKey) break;  // the index ends the drawer's rows
            // The order of the tests matters. After ReadDaityouListFields only the drawer and year
            // belong to the current row, so IsListedOnKind may look at the dates only once
            // ReadDaityouFields has succeeded.
            if (row.nendo == year && ledger.ReadDaityouFields(row, cardFields) && IsListedOnKind(row, kind)) {
                const std::int32_t code = row.tokuisakiCode;  // a packed member, read by value
                auto name = names.find(code);
                // With the customer file closed the name is an empty text, which is cached like
                // any other, so the job is still listed, without a customer.
                if (name == names.end()) {
                    char text[sizeof TokuisakiRec::name] = {};
                    if (customers.IsOpen()) customers.GetName(text, code);
                    name = names.emplace(code, SjisFieldText(text)).first;
                }
                const IchiranEntry e = MakeIchiranEntry(row, kind, name->second);
                // The first 100 jobs overwrite the empty cards and job 101 is the first to be
                // appended, so `taken` is always the index of the next place.
                if (taken < static_cast<int>(entries.size()))
                    entries[static_cast<std::size_t>(taken)] = e;
                else
                    entries.push_back(e);
                ++taken;
            }
            ok = ledger.MoveNext(kDaityou) && !ledger.IsEOF(kDaityou) && ledger.ReadDaityouListFields(row);
        }
        ledger.Close();
    }
    customers.Close();
    // Only the taken part is sorted; the empty cards must stay behind it. Keys 12, 30 and 7 become
    // 30, 12, 7.
    std::sort(entries.begin(), entries.begin() + taken,
              [](const IchiranEntry& a, const IchiranEntry& b) { return a.key > b.key; });
    return taken;
}

const char* KingakuLabel(int kind)
{
    switch (kind) {
    case kIchiranSeikyuu: return "請求(印刷)額";
    case kIchiranSougou: return "総合(印刷)額";
    default: return "見積(印刷)額";
    }
}

std::string CardAmountText(const IchiranEntry& e)
{
    if (e.amount <= 0 || e.insatsu.year == 0) return {};
    char text[31];
    return FormatYen(e.amount, text, sizeof text) ? std::string(text) : std::string();
}

// ---- layout

namespace {
constexpr int kHeaderHeight = 60;  // the header boxes and buttons above the cards
constexpr int kMargin = 6;
}  // namespace

IchiranLayout IchiranLayout::Compute(int clientWidth, int clientHeight, int scrollBarWidth, int captionHeight,
                                     int heightAdjust)
{
    IchiranLayout l;
    l.scrollBarWidth = scrollBarWidth;
    l.captionHeight = captionHeight;
    l.pitchY = 104 + 5 * heightAdjust;
    // For a client width of 1000 and a scroll bar of 17, (1000 - 17 - 14) / 297 gives 3 columns;
    // the window is then 891 + 17 + 13 = 921 wide and stands at left 39.
    l.columns = std::max(1, (clientWidth - scrollBarWidth - 14) / kCardPitchX);
    l.rows = std::max(1, (clientHeight - captionHeight - 67) / l.pitchY);
    // The 13 is the left margin of 6 plus 7 at the right edge; the 74 below is the header's 60
    // plus 14 under the cards. Both must be changed together with kMargin and kHeaderHeight.
    const int width = l.columns * kCardPitchX + scrollBarWidth + 13;
    const int height = captionHeight + l.rows * l.pitchY + 74;
    // A parent too small for even one card makes the difference negative; the window then starts
    // at 0 and runs over the right or bottom edge.
    l.window.left = std::max(0, (clientWidth - width) / 2);
    l.window.top = std::max(0, (clientHeight - height) / 2);
    l.window.right = l.window.left + width;
    l.window.bottom = l.window.top + height;
    l.cardArea.left = kMargin;
    l.cardArea.top = captionHeight + kHeaderHeight;
    l.cardArea.right = l.cardArea.left + l.columns * kCardPitchX;
    l.cardArea.bottom = l.cardArea.top + l.rows * l.pitchY;
    return l;
}

IchiranRect IchiranLayout::CardRect(int slot) const
{
    const int col = slot % columns;
    const int row = slot / columns;
    IchiranRect r;
    // The 3 pixels on each side make up the 6 between pitch 297 and width 291. With 3 columns,
    // slot 4 is column 1, row 1, so its left is 6 + 297 + 3 = 306.
    r.left = cardArea.left + col * kCardPitchX + 3;
    r.top = cardArea.top + row * pitchY + 3;
    r.right = r.left + kCardWidth;
    r.bottom = r.top + pitchY - 6;
    return r;
}

int IchiranLayout::HitTest(int x, int y) const
{
    for (int slot = 0; slot < PageSize(); ++slot) {
        const IchiranRect r = CardRect(slot);
        // With the 6 pixels between neighbouring cards, the shrinking leaves a strip of 10 where a
        // point hits nothing.
        if (x >= r.left + 2 && x < r.right - 2 && y >= r.top + 2 && y < r.bottom - 2) return slot;
    }
    return -1;
}

// ---- paging

int IchiranPaging::ScrollMax() const
{
    const int page = PageSize();
    if (page <= 0 || count <= page) return 0;
    // Rounded up to whole pages, so the last scroll position begins a page: 100 entries on pages
    // of 3 x 5 make 7 pages, the range is 5 x 6 = 30 card rows, and the last page starts at entry
    // 90.
    const int pages = (count + page - 1) / page;
    return rows * (pages - 1);
}

void IchiranPaging::ScrollTo(int row)
{
    // Clamping the row before multiplying keeps `first` a multiple of `columns`, which ScrollPos
    // and the row and column sums in Arrow rely on.
    first = std::clamp(row, 0, ScrollMax()) * columns;
}

void IchiranPaging::Arrow(int direction)
{
    // The first press only selects and does not move, also when the page was scrolled away from
    // the selected card.
    if (selected < 0 || !OnPage(selected)) {
        selected = first;
        return;
    }
    const int place = selected - first;
    const int col = place % columns;
    const int row = place / columns;
    switch (direction) {
    case 0:
        if (col > 0) --selected;
        break;
    case 1:
        if (col + 1 < columns) ++selected;
        break;
    case 2:
        if (row > 0) {
            selected -= columns;
        } else if (ScrollPos() > 0) {
            // ScrollTo changes `first`, so the selection is set afterwards from the saved place.
            // With 3 columns, first 15 and selected 16, up gives first 12 and selected 13.
            ScrollTo(ScrollPos() - 1);
            selected = first + place;
        }
        break;
    case 3:
        if (row + 1 < rows) {
            selected += columns;
        } else if (ScrollPos() < ScrollMax()) {
            ScrollTo(ScrollPos() + 1);
            selected = first + place;
        }
        break;
    default: break;
    }
}

// ---- 積算年度.ini

std::filesystem::path NendoFilePath() { return Folders::Home() / "積算年度.ini"; }

std::optional<int> ReadNendoFile(const std::filesystem::path& path)
{
    const std::optional<std::string> data = ReadWholeFile(path, 4096);
    if (!data || data->size() < 4) return std::nullopt;
    const auto* b = reinterpret_cast<const unsigned char*>(data->data());
    // The bytes are put together one by one, so the host's byte order does not matter: E8 07 00 00
    // reads as 2024. The top byte is made unsigned first, since shifting it as an int could run
    // into the sign bit.
    const std::uint32_t v = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    return static_cast<std::int32_t>(v);
}

bool WriteNendoFile(const std::filesystem::path& path, int year)
{
    // Split as unsigned, so that a negative year also goes through ReadNendoFile unchanged.
    const auto v = static_cast<std::uint32_t>(year);
    const char bytes[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                           static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
    return WriteFileAtomic(path, bytes, 4);
}
