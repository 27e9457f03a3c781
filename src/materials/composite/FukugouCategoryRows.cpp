/*
 * Supplies the database steps of the three category levels to the shared CategoryRows template,
 * and reads and copies parts of the tree from major category through middle category to composite.
 * Copying works downwards: each new parent is written first, then its children are written under
 * the new key. The children to copy are collected in a vector before the copying starts.
 */
#include "materials/composite/FukugouCategoryRows.h"

#include "materials/CategoryRowsImpl.h"

namespace {

constexpr int kEqual = 2;
// These limits equal kRows of the middle and detail levels; children beyond them are neither read
// nor copied.
constexpr std::size_t kMaxMiddlesPerMajor = 200;
constexpr std::size_t kMaxCompositesPerMiddle = 300;

}  // namespace

std::vector<FukugouChuubunruiRec> ReadFukugouMiddlesOf(CFukugouDb& db, std::int64_t majorKey)
{
    std::vector<FukugouChuubunruiRec> out;
    // Key 0 marks a record not yet stored, as in the copies below, so it has no children to look
    // for.
    if (majorKey == 0 || !db.Seek(CFukugouDb::kChuubunrui, 1, majorKey, kEqual)) return out;
    while (out.size() < kMaxMiddlesPerMajor && !db.IsEOF(CFukugouDb::kChuubunrui)) {
        FukugouChuubunruiRec r{};
        // A failed read ends the list just as a record of another parent does.
        if (!db.ReadMiddle(r, 0) || r.parentKey != majorKey) break;
        out.push_back(r);
        db.MoveNext(CFukugouDb::kChuubunrui);
    }
    return out;
}

std::vector<FukugouShousaiHeadRec> ReadFukugouHeadsOf(CFukugouDb& db, std::int64_t middleKey)
{
    std::vector<FukugouShousaiHeadRec> out;
    if (middleKey == 0 || !db.Seek(CFukugouDb::kShousai, 1, middleKey, kEqual)) return out;
    while (out.size() < kMaxCompositesPerMiddle && !db.IsEOF(CFukugouDb::kShousai)) {
        FukugouShousaiHeadRec r{};
        if (!db.ReadDetailHead(r, 0) || r.parentKey != middleKey) break;
        out.push_back(r);
        db.MoveNext(CFukugouDb::kShousai);
    }
    return out;
}

bool CopyFukugouComposites(CFukugouDb& db, std::int64_t from, std::int64_t toMiddle)
{
    bool ok = true;
    // The heads are read first: reading a composite by its key moves the table's cursor.
    for (const FukugouShousaiHeadRec& head : ReadFukugouHeadsOf(db, from)) {
        FukugouShousaiRec whole{};
        if (!db.ReadDetail(whole, head.key)) continue;
        // With its key cleared the record is written as a new composite and does not replace its
        // source.
        whole.key = 0;
        whole.parentKey = toMiddle;
        if (!db.WriteDetail(whole)) ok = false;
    }
    return ok;
}

bool CopyFukugouMiddles(CFukugouDb& db, std::int64_t from, std::int64_t toMajor)
{
    bool ok = true;
    for (FukugouChuubunruiRec m : ReadFukugouMiddlesOf(db, from)) {
        // The source key is saved because m.key is cleared and then expected to hold the new key
        // after WriteMiddle. If middle 12 is copied as 57, the composites of 12 go under 57.
        const std::int64_t sourceKey = m.key;
        m.key = 0;
        m.parentKey = toMajor;
        if (!db.WriteMiddle(m)) {
            ok = false;
            // Without a new parent the composites have nowhere to go, so they are left out; the
            // remaining middles are still copied.
            continue;
        }
        if (!CopyFukugouComposites(db, sourceKey, m.key)) ok = false;
    }
    return ok;
}

// Majors are found by division through index 2, while the two lower levels use index 1 with the
// parent's key.
bool FukugouMajorLevel::SeekOwner(Db& db, std::int64_t division)
{
    return db.Seek(CFukugouDb::kDaibunrui, 2, division, kEqual) != 0;
}

bool FukugouMiddleLevel::SeekOwner(Db& db, std::int64_t major)
{
    return db.Seek(CFukugouDb::kChuubunrui, 1, major, kEqual) != 0;
}

bool FukugouDetailLevel::SeekOwner(Db& db, std::int64_t middle)
{
    return db.Seek(CFukugouDb::kShousai, 1, middle, kEqual) != 0;
}

bool FukugouDetailLevel::CopyChildren(Db& db, std::int64_t from, std::int64_t to)
{
    FukugouShousaiHeadRec copy{};
    FukugouShousaiRec whole{};
    if (!db.ReadDetailHead(copy, to) || !db.ReadDetail(whole, from)) return false;
    // The whole source is written over the head `to`, so that head's key, parent and row are put
    // back first. Otherwise the copy would take the source's place in the list.
    whole.key = to;
    whole.parentKey = copy.parentKey;
    whole.row = copy.row;
    return db.WriteDetail(whole) != 0;
}

bool FukugouMajorLevel::CopyChildren(Db& db, std::int64_t from, std::int64_t to)
{
    return CopyFukugouMiddles(db, from, to);
}

bool FukugouMiddleLevel::CopyChildren(Db& db, std::int64_t from, std::int64_t to)
{
    return CopyFukugouComposites(db, from, to);
}

// The template is instantiated here, where CategoryRowsImpl.h is included; a further level needs
// its own line.
template class CategoryRows<FukugouMajorLevel>;
template class CategoryRows<FukugouMiddleLevel>;
template class CategoryRows<FukugouDetailLevel>;
