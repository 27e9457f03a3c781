#include "materials/bugake/ZairyouKensaku.h"

#include <climits>
#include <new>

#include "platform/Cp932.h"

namespace {

constexpr int kSeekEqual = 2;
constexpr int kSeekAtLeast = 4;

bool Holds(std::string_view hay, std::string_view needle) { return hay.find(needle) != std::string_view::npos; }

std::string HitText(const std::string& name, const std::string& spec) { return name + "   " + spec; }

}  // namespace

void ZairyouKeyArray::Reset()
{
    keys_.clear();
    keys_.shrink_to_fit();
    try {
        keys_.reserve(kInitial);
    } catch (const std::bad_alloc&) {
    }
}

bool ZairyouKeyArray::Add(std::int64_t key)
{
    try {
        if (keys_.size() == keys_.capacity()) keys_.reserve(keys_.capacity() + kGrowth);
        keys_.push_back(key);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

namespace {

// The scan of one open master's materials (table 2 of either class), in key order. Only what
// the list shows is read; a pick reads the whole row.
template <class Db>
int ScanNames(Db& db, std::string_view needle, const std::function<bool(const ZairyouKensakuHit&)>& found)
{
    constexpr int kDetail = 2;
    int count = 0;
    db.ReadNamesOnly();
    if (!db.Seek(kDetail, 0, LLONG_MIN, kSeekAtLeast)) return 0;
    ZairyouKensakuHit hit;
    std::int64_t key = 0;
    std::string name, spec;
    while (!db.IsEOF(kDetail) && db.ReadDetailNames(key, name, spec, 0)) {
        if (Holds(name, needle) || Holds(spec, needle)) {
            hit.key = key;
            hit.text = HitText(name, spec);
            if (!found(hit)) break;
            ++count;
        }
        db.MoveNext(kDetail);
    }
    return count;
}

}  // namespace

int SearchZairyou(int tableKind, bool composite, std::string_view needle,
                  const std::function<bool(const ZairyouKensakuHit&)>& found)
{
    if (composite) {
        static_assert(CFukugouDb::kShousai == 2);
        CFukugouDb db;
        if (!db.OpenForReading()) return 0;
        // Opened for this one pass over the composites: their large rows lie far apart in the
        // file, and a mapped first touch of each costs more than reading it. (The materials' small
        // rows lie close together, and their table gains nothing from this: measured.)
        db.Database().MapFile(false);
        return ScanNames(db, needle, found);
    }
    CZairyouDb db;
    return db.OpenForReading(tableKind) ? ScanNames(db, needle, found) : 0;
}

bool ReadZairyouPick(int tableKind, std::int64_t key, ZairyouPick& out)
{
    out = ZairyouPick{};
    CZairyouDb db;
    if (!db.OpenForReading(tableKind)) return false;
    if (!db.Seek(2, 0, key, kSeekEqual) || !db.ReadDetail(out.material, 0)) return false;
    ZairyouDaibunruiRec major{};
    int middleRow = 0, majorRow = 0;
    if (db.ReadMiddle(out.middle, out.material.parentKey)) {
        middleRow = out.middle.row;
        if (db.ReadMajor(major, out.middle.parentKey)) majorRow = major.row;
    }
    out.tableKind = tableKind;
    out.position = (majorRow - 1) * 100000 + (middleRow - 1) * 500 + out.material.row;
    return true;
}

bool ReadFukugouPick(std::int64_t key, FukugouPick& out)
{
    out = FukugouPick{};
    CFukugouDb db;
    if (!db.OpenForReading()) return false;
    if (!db.ReadDetail(out.material, key)) return false;
    FukugouChuubunruiRec middle;
    FukugouDaibunruiRec major;
    int middleRow = 0, majorRow = 0;
    if (db.ReadMiddle(middle, out.material.parentKey)) {
        middleRow = middle.row;
        if (db.ReadMajor(major, middle.parentKey)) majorRow = major.row;
    }
    out.position = (majorRow - 1) * 60000 + (middleRow - 1) * 300 + out.material.row;
    return true;
}
