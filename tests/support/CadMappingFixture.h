// The CAD material mapping the tests of the CAD take-offs write: one group (code 1) holding one
// sub-group (code 10001), and mapping rows in that sub-group.
#pragma once

#include <cstdint>

#include "cad/CadZairyouTaiouDb.h"
#include "platform/Cp932.h"

namespace cadfixture {

inline constexpr std::int32_t kSubGroup = 10001;

// Writes the group and its sub-group into the open mapping database; false when a write fails.
inline bool WriteGroup(CCadZairyouTaiouDb& db)
{
    CadGroupRec group;
    group.code = 1;
    if (db.WriteGroup(group, 1) != 1) return false;
    CadSubGroupRec sub;
    sub.code = kSubGroup;
    sub.parentCode = 1;
    return db.WriteSubGroup(sub, 1) == 1;
}

// A mapping row of the sub-group for the CAD code, name and 規格 (UTF-8), mapped to nothing yet.
inline CadZairyouTaiouRec Row(std::int64_t cadKey, const char* code, const char* name, const char* spec)
{
    CadZairyouTaiouRec r;
    CopySjisField(r.code, Utf8ToCp932(code).value());
    CopySjisField(r.name, Utf8ToCp932(name).value());
    CopySjisField(r.spec, Utf8ToCp932(spec).value());
    r.cadKey = cadKey;
    r.subGroupCode = kSubGroup;
    return r;
}

}  // namespace cadfixture
