/*
 * Maps work area kinds to template ids and task buttons to kinds, and prepares the document a work
 * area opens with. Kinds 2 and 3 have no button here, and MakeWorkAreaDoc refuses them without a
 * ledger key.
 */
#include "common/WorkAreaKinds.h"

int WorkAreaTemplateId(int kind)
{
    switch (kind) {
    case 1: return 122;
    case 2: return 123;
    case 3: return 124;
    case 4: return 125;
    // Breaks the run of ids, so a template id cannot be computed from the kind.
    case 5: return 260;
    case 6: return 126;
    case 7: return 127;
    case 8: return 128;
    case 9: return 129;
    default: return 0;
    }
}

int WorkAreaKindOfTaskButton(int buttonId)
{
    switch (buttonId) {
    case 901: return 1;
    case 902: return 4;
    case 903: return 6;
    case 904: return 7;
    case 905: return 5;
    case 906: return 8;
    case 907: return 9;
    default: return 0;
    }
}

bool MakeWorkAreaDoc(int kind, std::optional<std::int64_t> param, WorkAreaDoc& doc)
{
    if (kind < 1 || kind > 9) return false;
    // Clears what an earlier use left in doc, even when a missing key then makes the call fail.
    doc = WorkAreaDoc();
    doc.kind = kind;
    if (kind == 1) {
        doc.value = static_cast<std::int32_t>(param.value_or(0));
    } else if (kind == 2 || kind == 3) {
        if (!param) return false;
        doc.ledgerKey = *param;
    }
    return true;
}
