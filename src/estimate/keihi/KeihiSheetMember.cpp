/*
 * Holds the fixed settings in which the expense sheets differ and the order in which each sorts
 * its attributes. KeihiMemberOf returns a reference into a constant table, so CKeihiHiroiTable can
 * keep a pointer to it for its whole life.
 */
#include "estimate/keihi/KeihiSheetMember.h"

#include "settings/KeihiFile.h"

namespace {

constexpr const char* kEraseMany = "選択した %d 行目から %d 行目までを消去しますか？";
// The unit sheet's own wording, kept as users know it.
constexpr const char* kEraseManyTantai = "選択した %d 行目から %d 行目までをしょうきょしますか？";

// Entries must stand in the order of the KeihiMember values, because KeihiMemberOf uses the value
// as the index. Fields are filled by position, so their order matters too.
constexpr KeihiSheetMember kMembers[kKeihiMemberCount] = {
    {KeihiMember::Bugake, 6412, "経費名称", 1, 6413, 6414, 1, kKeihiNone, 4, KoujiFileKind::BKH, true, false, false,
     true, true, true, kEraseMany, 31126, 72581, 72583, false, false},
    {KeihiMember::Fukugou, 6412, "複合経費名称", 6, 6432, 6433, 2, kKeihiKingaku, 4, KoujiFileKind::FukugouTKH, false,
     false, false, false, false, true, kEraseMany, 31126, 72581, 72583, false, false},
    {KeihiMember::Tantai, 6412, "単体経費名称", 2, 6418, 6419, 2, kKeihiNone, 5, KoujiFileKind::TKH, true, true, false,
     false, false, true, kEraseManyTantai, 31126, 72581, 72583, false, false},
    {KeihiMember::Soukatu, 1392, "総括経費名称", 3, 6021, 6022, 1, kKeihiKingaku, 3, KoujiFileKind::SKH, false, false,
     true, true, false, false, kEraseMany, 32902, 71541, 72586, true, true},
};

}  // namespace

const KeihiSheetMember& KeihiMemberOf(KeihiMember member)
{
    return kMembers[static_cast<int>(member)];
}

int KeihiSortRank(KeihiMember member, int attribute)
{
    // Lower ranks sort first, and attributes not named for a sheet still get one: on Bugake
    // kKeihiNone gives 1, after kKeihiZatsuzai and before kKeihiGenba.
    switch (member) {
    case KeihiMember::Bugake:
    case KeihiMember::Tantai:
        if (attribute == kKeihiZatsuzai || attribute == kKeihiKubunZatsuzai) return 0;
        if (attribute == kKeihiGenba) return 2;
        if (attribute == kKeihiShokeihi) return 3;
        return 1;
    case KeihiMember::Fukugou:
        if (attribute == kKeihiGenba) return 1;
        if (attribute == kKeihiShokeihi) return 2;
        return 0;
    case KeihiMember::Soukatu:
        switch (attribute) {
        case kKeihiKyoutsuuKasetsu: return 1;
        case kKeihiGenba: return 2;
        case kKeihiIppanKanri: return 3;
        case kKeihiSoukatsu: return 4;
        default: return 0;
        }
    }
    return 0;
}
