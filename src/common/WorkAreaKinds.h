// The work areas the application opens one at a time, by kind, with their templates. The
// template id is also the id of the work area's menu, icon and name string.
#pragma once

#include <cstdint>
#include <optional>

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
// kinds 2 and 3 the job's 64-bit ledger key.
// The values a caller hands to estimate input or the combined invoice with the key: which side
// of the ledger the job is on, the job's calculation method, and where closing returns to.
struct WorkAreaHandOver {
    int side = 0;        // 0 見積, 1 請求, 2 総合請求
    int rowValue = 0;
    int returnFlag = 0;  // 1 from the ledger list, 0 from the job search
};

struct WorkAreaDoc {
    int kind = 0;
    std::int32_t value = 0;
    std::int64_t ledgerKey = 0;
    WorkAreaHandOver handOver;
};

// Builds the document of `kind` from the caller's parameter: kind 1 takes it as its 32-bit
// value (0 when none), kinds 2 and 3 as the ledger key, the other kinds ignore it. False when
// nothing may be opened (kinds 2 and 3 without a key, kinds outside 1..9).
bool MakeWorkAreaDoc(int kind, std::optional<std::int64_t> param, WorkAreaDoc& doc);
