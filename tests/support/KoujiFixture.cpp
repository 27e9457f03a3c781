/*
 * Builds job records in memory and writes them as job files through CKoujiFile, so that tests
 * start from known data. The small builders fill one record each, with every text passing through
 * SetText, and the writers open a file, write, and close it again. Two larger functions put these
 * together into whole jobs: the header goes first, then the item tree and each item's records,
 * tied together by the item key. Numbers follow from the row and item index, so a test can work
 * out what it should read back.
 */
#include "KoujiFixture.h"  // relative: the benchmark compiles this file too

#include <cstddef>
#include <cstring>

#include "common/Money.h"
#include "estimate/keihi/KeihiHiroiRec.h"
#include "platform/Cp932.h"
#include "platform/LittleEndian.h"

namespace fixture {

namespace {
// Both factors carry the kYen scale, so it is divided out once: 2 * kYen times 3 * kYen gives 6 *
// kYen.
std::int64_t MulQty(std::int64_t a, std::int64_t b) { return MulDiv(a, b, kYen); }
}  // namespace

// Writes a fixed-size CP932 field. `size` is the whole field and must be at least 1, as one byte
// is held back for the closing zero.
void SetText(char* field, std::size_t size, std::string_view utf8)
{
    // Text that cannot be converted leaves the field empty instead of failing.
    const std::string cp = Utf8ToCp932(utf8).value_or(std::string());
    const std::size_t n = SjisFitLength(cp, size - 1);
    // Clearing the whole field first ends the text with a zero and leaves no old bytes behind a
    // shorter one.
    std::memset(field, 0, size);
    std::memcpy(field, cp.data(), n);
}

KoujiJouhouRec Header(std::string_view fileName, int method, std::string_view name1, std::string_view name2,
                      std::string_view mitsumoriNo, std::string_view seikyuuNo, int side)
{
    KoujiJouhouRec h;
    Set(h.fileName, fileName);
    Set(h.koujiMei1, name1);
    Set(h.koujiMei2, name2);
    Set(h.mitsumoriNo, mitsumoriNo);
    Set(h.seikyuuNo, seikyuuNo);
    h.keisanHoushiki = method;
    h.side = side;
    return h;
}

// Makes an ordinary item row; a caller that wants a heading changes `kind` afterwards. The row
// number is stored in 16 bits.
KoujiKouseiRec Koumoku(std::int32_t key, std::string_view number, std::string_view name, int row)
{
    KoujiKouseiRec r;
    r.key = key;
    Set(r.number, number);
    Set(r.name, name);
    r.kind = kKoujiKouseiKoumoku;
    r.soukatuSuuryou = 1;
    r.rowNumber = static_cast<std::int16_t>(row);
    return r;
}

// Quantities and amounts are stored as given, already scaled; nothing checks that quantity times
// price equals the amount. Subtotal rows make use of that and pass 0 for quantity and prices.
SekisanKekkaRec Kekka(int rowNumber, int kind, std::string_view name, std::string_view spec, std::string_view unit,
                      std::int64_t qty, std::int64_t uriTanka, std::int64_t uriKingaku, std::int64_t genTanka,
                      std::int64_t genKingaku)
{
    SekisanKekkaRec r;
    Set(r.name, name);
    Set(r.kikaku, spec);
    Set(r.tani, unit);
    r.suuryou = qty;
    r.uriTanka = uriTanka;
    r.uriKingaku = uriKingaku;
    r.genTanka = genTanka;
    r.genKingaku = genKingaku;
    r.rowNumber = static_cast<std::int16_t>(rowNumber);
    r.kind = kind;
    return r;
}

// Takes its arguments in the same order as Kekka, but fills the record type of the TSK file, whose
// kinds are the kTantai ones.
TantaiKekkaRec Tantai(int rowNumber, int kind, std::string_view name, std::string_view spec, std::string_view unit,
                      std::int64_t qty, std::int64_t uriTanka, std::int64_t uriKingaku, std::int64_t genTanka,
                      std::int64_t genKingaku)
{
    TantaiKekkaRec r;
    Set(r.name, name);
    Set(r.kikaku, spec);
    Set(r.tani, unit);
    r.suuryou = qty;
    r.uriTanka = uriTanka;
    r.uriKingaku = uriKingaku;
    r.genTanka = genTanka;
    r.genKingaku = genKingaku;
    r.rowNumber = static_cast<std::int16_t>(rowNumber);
    r.kind = kind;
    return r;
}

// `rowKey` is what ties this row to others: a result row holds the same number at kKekkaHiroiKey,
// and a Kyoukyuu record in its own rowKey.
BugakeHiroiRec Hiroi(int rowNumber, std::int64_t rowKey, std::string_view name)
{
    BugakeHiroiRec r;
    r.kind = kHiroiZairyou;
    r.rowKey = rowKey;
    Set(r.hinmei, name);
    r.rowNumber = rowNumber;
    return r;
}

HiroiKyoukyuuRec Kyoukyuu(std::int64_t rowKey, int rowNumber, std::uint16_t options, std::string_view text)
{
    HiroiKyoukyuuRec r;
    r.rowKey = rowKey;
    r.rowNumber = rowNumber;
    r.shikyuuOptions = options;
    Set(r.shikyuuText, text);
    return r;
}

bool WriteHeader(const KoujiJouhouRec& header) { return CKoujiFile::WriteNewHeader(&header); }

bool WriteKousei(std::string_view fileName, int side, const std::vector<KoujiKouseiRec>& rows)
{
    CKoujiFile f;
    if (!f.Open(KoujiFileKind::KKS, kKoujiRewrite, fileName, side)) return false;
    bool ok = true;
    // After the first failed write the remaining rows are skipped.
    for (const KoujiKouseiRec& r : rows) ok = ok && f.WriteKouseiRec(&r);
    // Close stands first so that it runs even when a write has failed.
    return f.Close() && ok;
}

// Writes the records of one item. `records` must hold `count` records packed `size` bytes apart:
// with a size of 353, the third starts at byte 706.
bool WriteRecords(KoujiFileKind kind, std::string_view fileName, int side, std::int32_t key, const void* records,
                  int count, int size)
{
    CKoujiFile f;
    if (!f.Open(kind, kKoujiUpdate, fileName, side)) return false;
    // The item is chosen before any record is written, since WriteRecord itself takes no key.
    f.SelectItem(key);
    bool ok = true;
    const auto* p = static_cast<const unsigned char*>(records);
    for (int i = 0; i < count; ++i) ok = ok && f.WriteRecord(p + static_cast<std::size_t>(i) * size, size);
    // The item is committed only when every write went through; a count of 0 still commits.
    ok = ok && f.CommitItem() == KoujiCommitResult::Ok;
    return f.Close() && ok;
}

// Writes a job of `items` items with keys from 101 up, so three items get 101, 102 and 103. Each
// item has `rowsPerItem` result rows, the last of them a subtotal; that count must fit in 16 bits.
SampleJob WriteSampleJob(std::string_view fileName, int method, int items, int rowsPerItem)
{
    SampleJob job;
    job.header = Header(fileName, method, "見本ビル新築工事", "電気設備工事", "M-0001", "S-0001");
    WriteHeader(job.header);
    for (int i = 0; i < items; ++i) {
        const std::int32_t key = 101 + i;
        KoujiKouseiRec k = Koumoku(key, std::to_string(i + 1), "幹線設備工事 " + std::to_string(i + 1), i + 1);
        // Amounts grow with the item, so items can be told apart by them: the second has 240000
        // and 180000.
        k.bugakeMitsumori = M(120000.0 * (i + 1));
        k.bugakeJikkou = M(90000.0 * (i + 1));
        k.resultMitsumori = k.bugakeMitsumori;
        k.resultJikkou = k.bugakeJikkou;
        k.bugakeLastRow = static_cast<std::int16_t>(rowsPerItem);
        k.resultLastRow = static_cast<std::int16_t>(rowsPerItem);
        job.kousei.push_back(k);

        std::vector<SekisanKekkaRec> bsk;
        std::vector<BugakeHiroiRec> bzh;
        std::vector<HiroiKyoukyuuRec> hrx;
        std::vector<TantaiKekkaRec> tsk;
        std::vector<SekisanKekkaRec> fsk;
        // The last digit of the row number picks its kind, but the subtotal test comes first. With
        // ten rows, 5 is labour, 8 a note, 10 the subtotal and the other seven are materials; with
        // five rows, row 5 is the subtotal and there is no labour row.
        for (int r = 1; r <= rowsPerItem; ++r) {
            // Quantities run through 1 to 7: row 6 has 7 and row 7 starts again at 1.
            const std::int64_t qty = M(r % 7 + 1);
            const std::int64_t price = M(1200 + 10 * r);
            SekisanKekkaRec row;
            if (r == rowsPerItem) {
                // The subtotal is a fixed figure, not the sum of the rows above.
                row = Kekka(r, kKekkaGoukei, "小計", {}, {}, 0, 0, M(54321), 0, M(43210));
            } else if (r % 10 == 5) {
                row = Kekka(r, kKekkaRoumu, "電工", {}, "人", M(2.5), 0, M(45000), 0, M(37500));
                PutInt64(reinterpret_cast<unsigned char*>(&row) + kKekkaRoumuKousuu, M(2.5));
            } else if (r % 10 == 8) {
                row = Kekka(r, kKekkaChuushaku, "※ 既設配管を利用");
            } else {
                row = Kekka(r, kKekkaZairyou, "ＶＶＦケーブル", "2.0mm-3C", "m", qty, price, MulQty(qty, price), M(900),
                            MulQty(qty, M(900)));
                // The same key goes into the result row, its take-off row and, for row 3, the
                // supply record. It starts again for each item (row 3 is 5003 in all of them), so
                // it identifies a row only together with the item key.
                const std::int64_t hiroiKey = 5000 + r;
                PutInt64(reinterpret_cast<unsigned char*>(&row) + kKekkaHiroiKey, hiroiKey);
                PutInt64(reinterpret_cast<unsigned char*>(&row) + kKekkaGinouKousuu, M(0.125) * (r % 3));
                PutInt64(reinterpret_cast<unsigned char*>(&row) + kKekkaFutsuuKousuu, M(0.05));
                std::strcpy(row.bikou, "B1F");
                BugakeHiroiRec h = Hiroi(r, hiroiKey, "ＶＶＦケーブル");
                PutInt64(reinterpret_cast<unsigned char*>(&h) + offsetof(BugakeHiroiRec, suuryou), qty);
                PutInt64(reinterpret_cast<unsigned char*>(&h) + offsetof(BugakeHiroiRec, bugake), M(0.018));
                PutInt64(reinterpret_cast<unsigned char*>(&h) + offsetof(BugakeHiroiRec, ritsu), M(5));
                if (r % 10 == 3) {
                    // Set on both records so that the result row and its take-off row agree.
                    row.kyoukyuu = kKyoukyuuShikyuu;
                    h.kyoukyuu = kKyoukyuuShikyuu;
                    hrx.push_back(Kyoukyuu(hiroiKey, r, 0x0302));
                }
                if (r % 10 == 6) {
                    row.kyoukyuu = kKyoukyuuService;
                    h.kyoukyuu = kKyoukyuuService;
                }
                // Only material rows get here, so this list is shorter than the results: seven
                // against ten in a ten-row item.
                bzh.push_back(h);
            }
            bsk.push_back(row);
            TantaiKekkaRec t = r == rowsPerItem ? Tantai(r, kTantaiGoukei, "小計", {}, {}, 0, 0, M(54321), 0, M(43210))
                                                : Tantai(r, kTantaiZairyou, "コンセント", "2P15A", "個", qty, price,
                                                         MulQty(qty, price), M(800), MulQty(qty, M(800)));
            tsk.push_back(t);
            SekisanKekkaRec fr = r == rowsPerItem
                                     ? Kekka(r, 3, "小計", {}, {}, 0, 0, M(54321), 0, M(43210))
                                     : Kekka(r, 1, "分電盤", "L-1", "面", qty, price, MulQty(qty, price), M(700),
                                             MulQty(qty, M(700)));
            fsk.push_back(fr);
        }
        WriteItem(KoujiFileKind::BSK, fileName, 0, key, bsk);
        // This file is given its record size explicitly; the calls around it leave the size to
        // WriteItem's default.
        WriteItem(KoujiFileKind::BZH, fileName, 0, key, bzh, static_cast<int>(kBugakeHiroiFileSize));
        WriteItem(KoujiFileKind::HRX, fileName, 0, key, hrx);
        WriteItem(KoujiFileKind::TSK, fileName, 0, key, tsk);
        WriteItem(KoujiFileKind::FSK, fileName, 0, key, fsk);
    }
    // Written after the loop, because the tree rows are collected item by item.
    WriteKousei(fileName, 0, job.kousei);
    return job;
}

// Writes a small source job on side 4 in which one item, 702, has records but no row in the tree
// and is marked deleted.
KoujiJouhouRec WriteRenketuSource(std::string_view fileName)
{
    constexpr int kWork = 4;
    KoujiJouhouRec h = Header(fileName, 0, "他社見積", "", "T-0001", "");
    h.side = kWork;
    WriteHeader(h);
    KoujiKouseiRec heading = Koumoku(700, "1", "電気設備", 1);
    heading.kind = kKoujiKouseiDai;
    // Row numbers 1, 3 and 7 leave gaps, and the heading 700 gets no records of its own.
    WriteKousei(fileName, kWork, {heading, Koumoku(701, "1-1", "幹線設備（改）", 3), Koumoku(703, "2", "照明設備", 7)});
    for (std::int32_t key : {701, 702, 703}) {
        const std::string k = std::to_string(key);
        // Row keys derive from the item key, so they differ between items: 701 gives 7010 here and
        // 7011 for the expense row below.
        WriteItem(KoujiFileKind::BZH, fileName, kWork, key, std::vector<BugakeHiroiRec>{Hiroi(1, key * 10, "拾 " + k)},
                  353);
        KeihiHiroiRec keihi{};
        keihi.origin = 1;
        keihi.rowKey = static_cast<std::uint32_t>(key * 10 + 1);
        keihi.master.id = static_cast<std::uint32_t>(key);
        SetText(keihi.master.name, sizeof keihi.master.name, "経 " + k);
        keihi.master.attribute = 1;
        keihi.master.amount = M(1000);
        keihi.master.row = 1;
        WriteItem(KoujiFileKind::BKH, fileName, kWork, key, std::vector<KeihiHiroiRec>{keihi});
        WriteItem(KoujiFileKind::BSK, fileName, kWork, key,
                  std::vector<SekisanKekkaRec>{Kekka(1, kKekkaChuushaku, "結 " + k)});
        KoujiKoumokuOptionRec option{};
        option.suuryouRounding = 1;
        option.tankaRounding = 1;
        option.displayMode = 'A';
        WriteItem(KoujiFileKind::KEX, fileName, kWork, key, std::vector<KoujiKoumokuOptionRec>{option});
    }
    // Marked after the loop, so that the item's records are already in the files.
    const int deleted[] = {702};
    CKoujiFile::MarkItemsDeleted(deleted, 1, fileName, kWork);
    return h;
}

}  // namespace fixture
