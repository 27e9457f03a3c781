/*
 * Copies material categories by reading the children of one entry into memory and writing them
 * under a new parent. The levels nest: copying a major category copies its middle categories, and
 * each one written takes its detail rows along. The level structs pass their calls on to these
 * functions, and a take-out runs the same copy from a table of another kind, opened for that call.
 * Failed writes are collected into the result and do not stop the copy.
 */
#include "materials/bugake/CategoryRows.h"

#include "materials/CategoryRowsImpl.h"

#include <algorithm>

#include "common/DaoFieldIo.h"
#include "common/MessageService.h"
#include "materials/bugake/ZairyouSymbolDb.h"
#include "platform/Cp932.h"

namespace {

constexpr int kEqual = 2;
constexpr std::size_t kMaxMiddlesPerMajor = 200;
constexpr std::size_t kMaxDetailsPerMiddle = 500;

}  // namespace

std::vector<ZairyouChuubunruiRec> ReadMiddlesOf(CZairyouDb& db, std::int64_t majorKey)
{
    std::vector<ZairyouChuubunruiRec> out;
    if (majorKey == 0 || !db.Seek(1, 1, majorKey, kEqual)) return out;
    // The seek finds the first child and the walk relies on siblings following it in the index:
    // the first row with another parent ends the list.
    while (out.size() < kMaxMiddlesPerMajor && !db.IsEOF(1)) {
        ZairyouChuubunruiRec r{};
        if (!db.ReadMiddle(r, 0) || r.parentKey != majorKey) break;
        out.push_back(r);
        if (db.MoveNext(1)) break;
    }
    return out;
}

std::vector<ZairyouShousaiRec> ReadDetailsOf(CZairyouDb& db, std::int64_t middleKey)
{
    std::vector<ZairyouShousaiRec> out;
    if (middleKey == 0 || !db.Seek(2, 1, middleKey, kEqual)) return out;
    while (out.size() < kMaxDetailsPerMiddle && !db.IsEOF(2)) {
        ZairyouShousaiRec r{};
        if (!db.ReadDetail(r, 0) || r.parentKey != middleKey) break;
        out.push_back(r);
        if (db.MoveNext(2)) break;
    }
    return out;
}

bool CopyDetails(CZairyouDb& src, std::int64_t from, CZairyouDb& dst, std::int64_t toMiddle,
                 CZairyouSymbolDb* symbols)
{
    bool ok = true;
    // The list is complete before the first write, so `src` and `dst` may be the same database:
    // new rows cannot join the walk.
    for (ZairyouShousaiRec d : ReadDetailsOf(src, from)) {
        // Kept because the write replaces the key, while the line symbol is still looked up under
        // the source row's key.
        const std::int64_t sourceKey = d.key;
        d.key = 0;
        d.parentKey = toMiddle;
        if (!dst.WriteDetail(d)) {
            ok = false;
            continue;
        }
        if (!symbols) continue;
        ZairyouSymbolRec s{};
        if (symbols->Read(s, sourceKey)) {
            // Relies on WriteDetail having put the new row's key into `d`.
            s.key = d.key;
            if (!symbols->Write(s)) ok = false;
        }
    }
    return ok;
}

bool CopyMiddles(CZairyouDb& src, std::int64_t from, CZairyouDb& dst, std::int64_t toMajor,
                 CZairyouSymbolDb* symbols)
{
    bool ok = true;
    for (ZairyouChuubunruiRec m : ReadMiddlesOf(src, from)) {
        const std::int64_t sourceKey = m.key;
        m.key = 0;
        m.parentKey = toMajor;
        if (!dst.WriteMiddle(m)) {
            ok = false;
            // Without a written parent there is no key to hang the materials on, so they are left
            // out too.
            continue;
        }
        if (!CopyDetails(src, sourceKey, dst, m.key, symbols)) ok = false;
    }
    return ok;
}

bool MajorLevel::SeekOwner(Db& db, std::int64_t division)
{
    return db.Seek(0, 2, division, kEqual) != 0;
}

bool MiddleLevel::SeekOwner(Db& db, std::int64_t major)
{
    return db.Seek(1, 1, major, kEqual) != 0;
}

bool MajorLevel::CopyChildren(Db& db, std::int64_t from, std::int64_t to)
{
    // Copies within one table pass no symbol table, so line symbols stay behind.
    return CopyMiddles(db, from, db, to, nullptr);
}

bool MajorLevel::CopyChildren(Db& src, std::int64_t from, Db& dst, std::int64_t to, CZairyouSymbolDb* symbols)
{
    return CopyMiddles(src, from, dst, to, symbols);
}

bool MiddleLevel::CopyChildren(Db& db, std::int64_t from, std::int64_t to)
{
    return CopyDetails(db, from, db, to, nullptr);
}

bool MiddleLevel::CopyChildren(Db& src, std::int64_t from, Db& dst, std::int64_t to, CZairyouSymbolDb* symbols)
{
    return CopyDetails(src, from, dst, to, symbols);
}

template <class Level>
ZairyouTakeOut<Level>::ZairyouTakeOut() : symbols_(std::make_unique<CZairyouSymbolDb>())
{
    // When the symbol table does not open, Copy passes null and the materials are copied without
    // symbols.
    haveSymbols_ = symbols_->Open() != 0;
}

// Defined here because the header only declares CZairyouSymbolDb, and unique_ptr needs the
// complete type to delete it.
template <class Level>
ZairyouTakeOut<Level>::~ZairyouTakeOut() = default;

template <class Level>
bool ZairyouTakeOut<Level>::Copy(int sourceKind, std::int64_t from, CZairyouDb& db, std::int64_t to)
{
    CZairyouDb source;
    if (source.Open(sourceKind, 0) == 0) return true;
    return Level::CopyChildren(source, from, db, to, haveSymbols_ ? symbols_.get() : nullptr);
}

template class ZairyouTakeOut<MajorLevel>;
template class ZairyouTakeOut<MiddleLevel>;
template class CategoryRows<MajorLevel>;
template class CategoryRows<MiddleLevel>;
