/*
 * Gathers the costs of a job's items per major material category and divides the resulting list
 * into pages. Aggregate walks the composition, and CollectKoumoku turns each item into one column
 * while MergeKoumoku folds its categories into the list's rows; the repetition column and the
 * sorting follow once all items are in. A column holds no amounts itself but marks a range of the
 * shared amounts_, so entries are appended there and never moved. Paginate counts the finished
 * rows and columns and therefore comes after Aggregate, while Bind merely stores what the page
 * drawing reads.
 */
#include "estimate/print/ZairyouIchiranForm.h"

#include <cstring>
#include <algorithm>
#include <filesystem>
#include <limits>
#include <new>

#include "common/Folders.h"
#include "common/BugakeKekkaFile.h"
#include "common/KoujiFile.h"
#include "common/KoujiKouseiRec.h"
#include "common/Money.h"
#include "common/SoukatuGyou.h"
#include "materials/bugake/ZairyouDb.h"
#include "platform/Cp932.h"
#include "printing/MeisaiCells.h"

namespace {

// Copies at most `max` bytes of a NUL-terminated CP932 field, never splitting a character.
void CopyCut(char* to, std::size_t toSize, const char* from, std::size_t fromSize, std::size_t max)
{
    // The length is bounded by the field, so a field filled to its last byte needs no NUL. With
    // max 30 and 29 bytes taken, a double-byte character would make 31, so the copy ends at 29.
    // The second test keeps one byte of the target for the NUL.
    const std::size_t len = strnlen(from, fromSize);
    std::size_t n = 0;
    while (n < len) {
        const std::size_t step = IsSjisLeadByte(static_cast<unsigned char>(from[n])) && n + 1 < len ? 2 : 1;
        if (n + step > max || n + step >= toSize) break;
        n += step;
    }
    std::memcpy(to, from, n);
    to[n] = '\0';
}

void AddTo(IchiranKingakuRec& to, std::int64_t uri, std::int64_t gen)
{
    to.uri = MeisaiSum(to.uri, uri);
    to.gen = MeisaiSum(to.gen, gen);
}

}  // namespace

CZairyouIchiranForm::CZairyouIchiranForm()
{
    // The tables are created closed; LookUpDaibunrui opens one when a material first needs it.
    for (auto& db : dbs_) db = std::make_unique<CZairyouDb>();
}

CZairyouIchiranForm::~CZairyouIchiranForm() { FreeWork(); }

std::string CZairyouIchiranForm::FormatGrouped(std::int64_t value) { return MeisaiAmountText(value); }

void CZairyouIchiranForm::FreeWork()
{
    // Swapping with an empty vector gives the memory back, which clear would not. With pages_
    // empty, PrintPage draws nothing until the next Aggregate and Paginate.
    std::vector<IchiranGyouRec>().swap(rows_);
    std::vector<IchiranKingakuRec>().swap(amounts_);
    std::vector<IchiranRetsuRec>().swap(columns_);
    std::vector<IchiranPageRec>().swap(pages_);
    item_ = {};
    grand_ = {};
    shoukei_ = {};
}

void CZairyouIchiranForm::CloseTables()
{
    for (auto& db : dbs_) db->Close();
}

bool CZairyouIchiranForm::FindDaibunruiKey(const SekisanKekkaRec& row, std::int64_t* key, int* tableKind)
{
    // Goes from the result row to its take-off row, and from there to the material table and key.
    // False tells the caller to count the row under the others; the outputs are written only on
    // true.
    const std::int64_t hiroiKey = RecInt64(row, kKekkaHiroiKey);
    if (hiroiKey == 0) return false;
    const BugakeHiroiRec* h = nullptr;
    for (int i = 0; i < hiroiCount_ && !h; ++i)
        if (hiroi_[i].rowKey != 0 && hiroi_[i].rowKey == hiroiKey) h = &hiroi_[i];
    if (!h) return false;
    const int kind = h->sourceTable;
    // The kind indexes both found_ and dbs_, which have four entries.
    if (kind < 0 || kind > 3) return false;
    // The tables do not change while the job is walked: each material is looked up once.
    const std::int64_t materialKey = h->sourceKey;  // a copy: the take-off record is packed
    const auto cached = found_[static_cast<std::size_t>(kind)].find(materialKey);
    if (cached != found_[static_cast<std::size_t>(kind)].end()) {
        // A stored 0 is a remembered miss, so a material without a category is not searched for
        // again in the tables.
        if (cached->second == 0) return false;
        *key = cached->second;
        *tableKind = kind;
        return true;
    }
    const std::int64_t majorKey = LookUpDaibunrui(kind, materialKey);
    found_[static_cast<std::size_t>(kind)].emplace(materialKey, majorKey);
    if (majorKey == 0) return false;
    *key = majorKey;
    *tableKind = kind;
    return true;
}

std::int64_t CZairyouIchiranForm::LookUpDaibunrui(int kind, std::int64_t materialKey)
{
    CZairyouDb& db = *dbs_[kind];
    // A negative kind is taken as a table not opened yet. Once open it stays so for the following
    // items, until CloseTables at the end of Aggregate.
    if (db.GetKubun() < 0) {
        // A table that is not there is not made by printing: its materials count as others.
        std::error_code ec;
        // With the error code argument a failing check gives false instead of throwing, and so
        // ends like an absent file.
        if (!std::filesystem::exists(Folders::Master() / CZairyouDb::kFileNames[kind], ec)) return 0;
        if (!db.Open(kind, 0)) return 0;
    }
    // Key 0 would read whatever row the table stands on.
    ZairyouShousaiRec detail{};
    ZairyouChuubunruiRec middle{};
    ZairyouDaibunruiRec major{};
    if (materialKey == 0 || !db.ReadDetail(detail, materialKey)) return 0;
    const std::int64_t middleKey = detail.parentKey;
    if (middleKey == 0 || !db.ReadMiddle(middle, middleKey)) return 0;
    const std::int64_t majorKey = middle.parentKey;
    if (majorKey == 0 || !db.ReadMajor(major, majorKey)) return 0;
    return major.key;
}

void CZairyouIchiranForm::AddKingaku(std::size_t first, int type, std::int64_t key, int tableKind,
                                     const SekisanKekkaRec& row)
{
    // The search starts at the item's own first entry, so a category met in an earlier item gets a
    // new entry here. If item 1 filled entries 0 to 8, item 2 starts at 9 and leaves those alone.
    for (std::size_t i = first; i < amounts_.size(); ++i) {
        IchiranKingakuRec& a = amounts_[i];
        // Keys are compared together with their table, because the same key in two tables means
        // two categories. The others form one entry per item, whatever table they came from.
        const bool same = type == kIchiranDaibunrui
                              ? a.type == kIchiranDaibunrui && a.key == key && a.tableKind == tableKind
                              : a.type == kIchiranSonota;
        if (!same) continue;
        AddTo(a, row.uriKingaku, row.genKingaku);
        return;
    }
    IchiranKingakuRec a;
    a.type = type;
    a.key = type == kIchiranDaibunrui ? key : 0;
    a.tableKind = type == kIchiranDaibunrui ? tableKind : -1;
    a.uri = row.uriKingaku;
    a.gen = row.genKingaku;
    amounts_.push_back(a);
}

void CZairyouIchiranForm::MergeKoumoku(std::size_t first)
{
    // Adds the item's category entries to the rows of the whole list, making a row at the first
    // meeting. The tables must still be open here, since a new row reads its name and number from
    // them.
    for (std::size_t i = first; i < amounts_.size(); ++i) {
        const IchiranKingakuRec a = amounts_[i];
        if (a.type != kIchiranDaibunrui && a.type != kIchiranSonota) continue;
        IchiranGyouRec* found = nullptr;
        for (IchiranGyouRec& r : rows_) {
            if (r.type != a.type) continue;
            if (a.type == kIchiranDaibunrui && (r.key != a.key || r.tableKind != a.tableKind)) continue;
            found = &r;
            break;
        }
        if (found) {
            found->uriTotal = MeisaiSum(found->uriTotal, a.uri);
            found->genTotal = MeisaiSum(found->genTotal, a.gen);
            continue;
        }
        IchiranGyouRec r;
        r.type = a.type;
        r.key = a.key;
        r.tableKind = a.type == kIchiranDaibunrui ? a.tableKind : -1;
        r.uriTotal = a.uri;
        r.genTotal = a.gen;
        if (a.type == kIchiranDaibunrui) {
            // The category was just found through the same table, which is still open; a read
            // that fails now leaves the row without a name at number 0.
            ZairyouDaibunruiRec major{};
            CZairyouDb& db = *dbs_[a.tableKind];
            if (a.key != 0 && db.ReadMajor(major, a.key)) {
                CopyCut(r.name, sizeof r.name, major.name, sizeof major.name, sizeof r.name - 1);
                r.rowNumber = major.row;
            }
        } else {
            CopyCut(r.name, sizeof r.name, MeisaiCp("その他").c_str(), MeisaiCp("その他").size() + 1, 30);
        }
        rows_.push_back(r);
    }
}

void CZairyouIchiranForm::CollectKoumoku(const KoujiKouseiRec& item, CKoujiFile* bzh, CBugakeKekkaFile* bsk)
{
    IchiranRetsuRec column;
    CopyCut(column.name, sizeof column.name, item.name, sizeof item.name, 36);
    const std::size_t first = amounts_.size();
    column.first = static_cast<std::int32_t>(first);

    // Slots past the rows read keep key 0 and match no result row.
    item_ = {};
    int read = 0;
    if (bzh) {
        // Sets the take-off file to this item before its rows are read; at most kBugakeHiroiRows
        // of them fit the buffer.
        bzh->SelectItem(item.key);
        BugakeHiroiRec rec;
        for (; read < kBugakeHiroiRows && bzh->ReadBugakeZairyouRec(&rec); ++read) hiroi_[read] = rec;
    }
    // FindDaibunruiKey searches no further than this count. The buffer is shared by all items, so
    // the count keeps rows of a longer previous item out of the match.
    hiroiCount_ = read;
    if (bsk) {
        bsk->ForEachRow(
            item.key,
            [&](const SekisanKekkaRec& row) {
                switch (row.kind) {
                case kKekkaZairyou: {
                    // Two sources are looked up in the material tables, two go directly to the
                    // others, and a row of any other source adds nothing.
                    const int source = RecInt32(row, kKekkaHiroiKind);
                    std::int64_t key = 0;
                    int tableKind = 0;
                    if (source == kHiroiZairyou || source == kHiroiTantaiBuhin) {
                        if (FindDaibunruiKey(row, &key, &tableKind))
                            AddKingaku(first, kIchiranDaibunrui, key, tableKind, row);
                        else
                            AddKingaku(first, kIchiranSonota, 0, -1, row);
                    } else if (source == kHiroiNyuuryoku || source == kHiroiTantai) {
                        AddKingaku(first, kIchiranSonota, 0, -1, row);
                    }
                    break;
                }
                // Entry e of item_ is amount type e + 2, so expenses in entry 1 become type 3 and
                // labour in entry 2 becomes type 4.
                case kKekkaKeihi: AddTo(item_[1], row.uriKingaku, row.genKingaku); break;
                case kKekkaRoumu: AddTo(item_[2], row.uriKingaku, row.genKingaku); break;
                case kKekkaZaiKeihi:
                case kKekkaFuzoku: AddTo(item_[0], row.uriKingaku, row.genKingaku); break;
                case kKekkaNebiki: AddTo(item_[3], row.uriKingaku, row.genKingaku); break;
                default: break;
                }
            },
            [&](std::int64_t q) {
                // The quantity is counted in units of kYen: a q of twice kYen doubles the amounts.
                // Starting at first keeps the columns of earlier items unscaled.
                for (std::size_t i = first; i < amounts_.size(); ++i) {
                    amounts_[i].uri = MulDiv(amounts_[i].uri, q, kYen);
                    amounts_[i].gen = MulDiv(amounts_[i].gen, q, kYen);
                }
                for (int e = 0; e < 4; ++e) {
                    item_[static_cast<std::size_t>(e)].uri = MulDiv(item_[static_cast<std::size_t>(e)].uri, q, kYen);
                    item_[static_cast<std::size_t>(e)].gen = MulDiv(item_[static_cast<std::size_t>(e)].gen, q, kYen);
                }
            });
    }
    // Must follow the scaling, so that the row totals include the quantity.
    MergeKoumoku(first);
    // These two come from the composition record and are set after the scaling, so the quantity
    // does not touch them. Type 6 fills only uri and type 7 only gen, the sides PrintAmounts
    // prints for them.
    item_[4].uri = item.bugakeMitsumori;
    item_[5].gen = item.bugakeJikkou;
    for (std::size_t e = 0; e < item_.size(); ++e) AddTo(grand_[e], item_[e].uri, item_[e].gen);
    // The seventh entry, 決定, gets no amount and is left out. An item with three categories thus
    // ends with a count of 3 + 6 = 9.
    for (std::size_t e = 0; e < 6; ++e) {
        IchiranKingakuRec a = item_[e];
        a.type = static_cast<std::int32_t>(e + 2);
        a.key = 0;
        a.tableKind = 0;
        amounts_.push_back(a);
    }
    column.count = static_cast<std::int32_t>(amounts_.size() - first);
    columns_.push_back(column);
}

void CZairyouIchiranForm::ApplyKurikaeshi(const SoukatuGyouRec* rows)
{
    if (!rows) return;
    const SoukatuGyouRec* rep = nullptr;
    // The first repetition row decides and later ones are ignored. Without one, or with a count of
    // zero or less, no column is added and the totals stay as they are.
    for (int i = 0; i < kSoukatuRows && !rep; ++i)
        if (rows[i].kind == kSoukatuKurikaeshi) rep = &rows[i];
    if (!rep) return;
    const std::int64_t n = RowInt32(*rep, kSoukatuRepeatCount);
    if (n <= 0) return;
    IchiranRetsuRec column;
    CopyCut(column.name, sizeof column.name, rep->name, sizeof rep->name, 36);
    const std::size_t first = amounts_.size();
    column.first = static_cast<std::int32_t>(first);
    for (IchiranGyouRec& r : rows_) {
        // The totals are multiplied in place and copied to the new column: with n = 3 a total of
        // 1000 becomes 3000 in both. As the last column it falls in the last column block, where
        // the total column prints these totals instead of adding up cells.
        r.uriTotal = MulDiv(r.uriTotal, n, 1);
        r.genTotal = MulDiv(r.genTotal, n, 1);
        IchiranKingakuRec a;
        a.type = r.type;
        a.key = r.key;
        a.tableKind = r.tableKind;
        a.uri = r.uriTotal;
        a.gen = r.genTotal;
        amounts_.push_back(a);
    }
    for (std::size_t e = 0; e < 6; ++e) {
        grand_[e].uri = MulDiv(grand_[e].uri, n, 1);
        grand_[e].gen = MulDiv(grand_[e].gen, n, 1);
        IchiranKingakuRec a = grand_[e];
        a.type = static_cast<std::int32_t>(e + 2);
        a.key = 0;
        a.tableKind = 0;
        amounts_.push_back(a);
    }
    column.count = static_cast<std::int32_t>(amounts_.size() - first);
    columns_.push_back(column);
}

void CZairyouIchiranForm::SortGyou()
{
    // Category rows by ascending number (equal numbers latest first), "その他" last.
    const auto before = [](const IchiranGyouRec& x, const IchiranGyouRec& y) {
        // True for equal numbers too, so this is no strict ordering and must not be given to
        // std::sort. Rows A 3, B 1, C 3 end as B, C, A, because C also passes the equal A.
        return x.type == kIchiranDaibunrui && (y.type == kIchiranSonota || x.rowNumber <= y.rowNumber);
    };
    for (std::size_t i = 1; i < rows_.size(); ++i) {
        const IchiranGyouRec x = rows_[i];
        std::size_t j = i;
        while (j > 0 && before(x, rows_[j - 1])) {
            rows_[j] = rows_[j - 1];
            --j;
        }
        rows_[j] = x;
    }
}

int CZairyouIchiranForm::Aggregate(const IKoumokuSource* kousei, const SoukatuGyouRec* rows,
                                   std::string_view fileName, int folderKind)
{
    // A failed allocation returns before onProgressBegin, so neither callback runs and the tables
    // of the last run stay untouched.
    hiroi_.reset(new (std::nothrow) BugakeHiroiRec[kBugakeHiroiRows]);
    if (!hiroi_) return 0;
    if (onProgressBegin) onProgressBegin("材料一覧の集計中...");
    int result = 1;
    try {
        rows_.clear();
        amounts_.clear();
        columns_.clear();
        pages_.clear();
        // Clearing keeps the capacity, so this reserves only on the first run or after FreeWork.
        if (rows_.capacity() == 0) rows_.reserve(100);
        if (amounts_.capacity() == 0) amounts_.reserve(2000);
        if (columns_.capacity() == 0) columns_.reserve(100);
        grand_ = {};
        for (auto& f : found_) f.clear();
        // Each file is opened once for the whole job; a file that does not open gives no rows.
        CKoujiFile bzh;
        CBugakeKekkaFile bsk;
        // Without a composition no file is opened, and the result is an empty list with return
        // value 1.
        const bool haveBzh = kousei && bzh.Open(KoujiFileKind::BZH, kKoujiRead, fileName, folderKind);
        const bool haveBsk = kousei && bsk.Open(fileName, folderKind);
        for (int n = 1; kousei && n <= kKoujiKouseiRows; ++n) {
            KoujiKouseiRec item;
            // Positions count from 1. Empty places, rows without a key and other kinds give no
            // column.
            if (kousei->GetKoumoku(n, &item) != 1 || item.key == 0 || item.kind != kKoujiKouseiKoumoku) continue;
            CollectKoumoku(item, haveBzh ? &bzh : nullptr, haveBsk ? &bsk : nullptr);
        }
        if (haveBzh) bzh.Close();
        if (haveBsk) bsk.Close();
        ApplyKurikaeshi(rows);
        SortGyou();
    } catch (const std::bad_alloc&) {
        // Nothing half-gathered is printed.
        rows_.clear();
        amounts_.clear();
        columns_.clear();
        grand_ = {};
        result = 0;
    }
    // Runs after success and after a caught allocation failure alike, so the tables are closed and
    // the progress display is taken down either way.
    CloseTables();
    hiroi_.reset();
    for (auto& f : found_) f.clear();
    if (onProgressEnd) onProgressEnd();
    return result;
}

std::vector<IchiranPageRec> CZairyouIchiranForm::PlanPages(int rows, int columns)
{
    // Both counts round up and are at least 1, so an empty list still gets a page. For 12 columns
    // cb = 21 / 10 = 2. For 37 rows rb = 87 / 44 = 1, but for 38 it is 88 / 44 = 2, since the
    // seven summary lines no longer fit; that second block then holds no rows.
    const int cb = std::max(1, (columns + kIchiranColumns - 1) / kIchiranColumns);
    const int rb = std::max(1, (rows + kIchiranSummaryLines + kIchiranLines - 1) / kIchiranLines);
    std::vector<IchiranPageRec> pages;
    pages.reserve(static_cast<std::size_t>(rb) * static_cast<std::size_t>(cb));
    for (int r = 0; r < rb; ++r)
        for (int c = 0; c < cb; ++c) {
            IchiranPageRec p;
            p.firstRow = r * kIchiranLines;
            p.firstColumn = c * kIchiranColumns;
            // With two blocks each way the flags run 0, 1, 2, 3, and a single page has 3.
            p.flags = static_cast<std::uint8_t>((r == rb - 1 ? 2 : 0) | (c == cb - 1 ? 1 : 0));
            pages.push_back(p);
        }
    return pages;
}

int CZairyouIchiranForm::Paginate()
{
    pages_ = PlanPages(static_cast<int>(rows_.size()), static_cast<int>(columns_.size()));
    return static_cast<int>(pages_.size());
}

void CZairyouIchiranForm::Bind(const InsatsuShijiRec& /*request*/, const KoujiJouhouRec* header,
                               const TokuisakiRec* customer, int /*company*/)
{
    // Either pointer may be null; the page then leaves out the fields that would come from it. The
    // request and the company are not used.
    header_ = header;
    customer_ = customer;
}
