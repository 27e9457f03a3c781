// The work areas the application opens one at a time, by kind, with their templates. The
// template id is also the id of the work area's menu, icon and name string.
#pragma once

#include <cstdint>

enum WorkAreaKind : int {
    kWorkAreaNone = 0,  // the main menu only
    kWorkAreaSekisanKanri = 1,
    kWorkAreaSekisanNyuuryoku = 2,
    kWorkAreaSougouSeikyuu = 3,
    kWorkAreaTanpyouKanri = 4,
    kWorkAreaFukugouZaiHoshu = 5,
    kWorkAreaBugakeZaiHoshu = 6,
    kWorkAreaTantaiZaiHoshu = 7,
    kWorkAreaTokuisakiKanri = 8,
    kWorkAreaKankyouSettei = 9,
};

// The template of a kind (122 … 129, 260), or 0 outside 1..9.
int WorkAreaTemplateId(int kind);
// The kind a main-menu task button opens (901 … 907), or 0.
int WorkAreaKindOfTaskButton(int buttonId);

// What a work area's document receives when it is opened: for kind 1 a 32-bit value, for
// kinds 2 and 3 the job's 64-bit ledger key as two 32-bit words (low first).
struct WorkAreaDoc {
    int kind = 0;
    std::int32_t value = 0;
    std::uint32_t keyLow = 0;
    std::uint32_t keyHigh = 0;
    std::int64_t LedgerKey() const
    {
        return static_cast<std::int64_t>((std::uint64_t(keyHigh) << 32) | keyLow);
    }
};

// Builds the document of `kind` from the caller's parameter as the opening rules say; false
// when nothing may be opened (kinds 2 and 3 without a key, kinds outside 1..9).
bool MakeWorkAreaDoc(int kind, const int* param, WorkAreaDoc& doc);
