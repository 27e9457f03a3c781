#include "materials/bugake/ZairyouSymbolDb.h"

#include <algorithm>
#include <cstring>

#include "common/DaoFieldIo.h"
#include "common/Folders.h"
#include "common/MessageService.h"

namespace {

using namespace dao_field;

enum Field { kId, kDisplay, kPrint, kCount };

DaoTable Table()
{
    const DaoField fields[] = {Currency("シンボルＩＤ"), Binary("行表示図形", 32), Binary("行印刷図形", 128)};
    return DeclareTable<kCount>(CZairyouSymbolDb::kTable, fields,
                                {Index(CZairyouSymbolDb::kKeyIndex, "シンボルＩＤ", dao_index::kPrimaryKey)});
}

std::filesystem::path DbPath()
{
    return Folders::Master() / CZairyouSymbolDb::kFileName;
}

// A stored figure shorter than its size fills only its own length; the rest stays zero.
template <std::size_t N>
void CopyFigure(unsigned char (&to)[N], const std::string& bytes)
{
    std::memset(to, 0, N);
    std::memcpy(to, bytes.data(), std::min(bytes.size(), N));
}

}  // namespace

CZairyouSymbolDb::CZairyouSymbolDb() = default;

CZairyouSymbolDb::~CZairyouSymbolDb()
{
    Close();
}

void CZairyouSymbolDb::Create()
{
    DaoDatabase db;
    try {
        db.Create(DbPath());
        db.CreateTable(Table());
        db.Close();
    } catch (const DaoException& e) {
        db.AbandonCreate();
        ShowMessage("材料シンボルデータベースを作成できません。\n" + e.Description());
    }
}

int CZairyouSymbolDb::Open()
{
    Close();
    std::error_code ec;
    if (!std::filesystem::exists(DbPath(), ec)) Create();
    open_ = Guarded(nullptr, Failure::AroundEngine("", "\n材料シンボルデータベースをオープンできません。"), [&] {
        db_.Open(DbPath(), DaoOpenMode::Shared, false);
        rs_.Open(db_, kTable);
        return 1;
    });
    if (!open_) db_.Close();  // closes the recordsets too
    return open_;
}

int CZairyouSymbolDb::OpenToLoad()
{
    Close();
    db_.MapFile(false);
    std::error_code ec;
    if (std::filesystem::exists(DbPath(), ec)) {
        // Quietly: whatever stops this open is met again by Open, which says so once.
        try {
            db_.Open(DbPath(), DaoOpenMode::Shared, true);
            rs_.Open(db_, kTable);
            open_ = 1;
            return open_;
        } catch (const DaoException&) {
            db_.Close();  // closes the recordset too
        }
    }
    return Open();
}

void CZairyouSymbolDb::Close()
{
    if (!open_) return;
    db_.Close();  // closes the recordsets too
    open_ = 0;
}

int CZairyouSymbolDb::Read(ZairyouSymbolRec& out, std::int64_t key)
{
    if (!open_) return 0;
    return Guarded(rs_, Failure::Silent(), [&] {
        if (key != 0 && !SeekEqual(rs_, kKeyIndex, key)) return 0;
        ZairyouSymbolRec r;
        r.key = rs_.GetField(kId).AsInt64();
        CopyFigure(r.displayFigure, rs_.GetField(kDisplay).AsBytes());
        CopyFigure(r.printFigure, rs_.GetField(kPrint).AsBytes());
        out = r;
        return 1;
    });
}

std::vector<ZairyouSymbolRec> CZairyouSymbolDb::ReadKeys(const std::vector<std::int64_t>& keys)
{
    std::vector<ZairyouSymbolRec> found;
    if (!open_ || keys.empty()) return found;
    found.reserve(keys.size());
    // Stepping over a few symbols of other materials is cheaper than a seek; a longer run (the
    // keys far apart) is sought over.
    constexpr int kMostSteps = 16;
    Guarded(rs_, Failure::Silent(), [&] {
        rs_.SetCurrentIndex(kKeyIndex);
        std::size_t i = 0;
        bool onRow = false;
        int steps = 0;
        while (i < keys.size()) {
            if (!onRow) {
                if (!rs_.Seek(">=", keys[i])) break;  // none at or above: the rest have none
                onRow = true;
                steps = 0;
            }
            std::int64_t key = 0;
            rs_.ReadInts(kId, 1, &key);  // no value made for each row the walk passes
            if (key > keys[i]) {
                ++i;  // this key has no symbol
                continue;
            }
            if (key == keys[i]) {
                ZairyouSymbolRec r;
                r.key = key;
                CopyFigure(r.displayFigure, rs_.GetField(kDisplay).AsBytes());
                CopyFigure(r.printFigure, rs_.GetField(kPrint).AsBytes());
                found.push_back(r);
                ++i;
                steps = 0;
            } else if (++steps > kMostSteps) {
                onRow = false;
                continue;
            }
            rs_.MoveNext();
            if (rs_.IsEOF()) break;
        }
        return 1;
    });
    return found;
}

void CZairyouSymbolDb::ReadPlaced(const std::vector<std::int64_t>& keys, std::vector<ZairyouSymbolRec>& out)
{
    out.assign(keys.size(), ZairyouSymbolRec{});
    if (!open_) return;
    // The places by key: one walk of the symbols in key order meets them all.
    std::vector<std::pair<std::int64_t, std::size_t>> wanted;
    wanted.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i] != 0) wanted.emplace_back(keys[i], i);
    std::sort(wanted.begin(), wanted.end());
    std::vector<std::int64_t> unique;
    unique.reserve(wanted.size());
    for (const auto& w : wanted)
        if (unique.empty() || unique.back() != w.first) unique.push_back(w.first);
    DaoReadGroup group(db_);
    const std::vector<ZairyouSymbolRec> found = ReadKeys(unique);
    // Both lists ascend by key; a key at two places gives both its symbol.
    auto w = wanted.begin();
    for (const ZairyouSymbolRec& s : found) {
        const std::int64_t key = s.key;  // a copy: the record's field is packed
        while (w != wanted.end() && w->first < key) ++w;
        for (; w != wanted.end() && w->first == key; ++w) out[w->second] = s;
    }
}

int CZairyouSymbolDb::Write(const ZairyouSymbolRec& rec)
{
    if (!open_) return 0;
    return Guarded(rs_, Failure::EngineText(), [&] {
        EditOrAdd(rs_, kKeyIndex, rec.key, kId);
        rs_.SetField(kDisplay, DaoValue::Binary(rec.displayFigure, sizeof rec.displayFigure));
        rs_.SetField(kPrint, DaoValue::Binary(rec.printFigure, sizeof rec.printFigure));
        rs_.Update();
        return 1;
    });
}
