// MASTER/工賃表.mas: the rates of the two labour classes, a plain sequence of 65-byte records.
// The program only reads it: the labour-rate pane takes it over into an empty master, the
// labour-rate dialog falls back on it, and the job information reads its rates.
#pragma once

#include <cstdint>
#include <filesystem>

#include "platform/BinaryFile.h"

#pragma pack(push, 1)
struct RoumuKouchinRec {
    std::int32_t kind;       // labour class: 1 技能者, 2 普通作業員
    std::int64_t standard;   // standard rate, yen × 10,000
    std::int64_t rateA;      // rate for rank A
    std::int64_t rateB;      // rate for rank B
    std::int64_t rateC;      // rate for rank C
    std::int64_t actual;     // actual rate
    char totalName[21];      // totals name, NUL-terminated
};
#pragma pack(pop)
static_assert(sizeof(RoumuKouchinRec) == 65);

class CKouchinFile {
public:
    static constexpr const char* kFileName = "工賃表.mas";
    // The two labour classes.
    static constexpr std::int32_t kGinousha = 1;
    static constexpr std::int32_t kFutsuuSagyouin = 2;

    CKouchinFile() = default;
    ~CKouchinFile() { Close(); }
    CKouchinFile(const CKouchinFile&) = delete;
    CKouchinFile& operator=(const CKouchinFile&) = delete;

    // 0 read, 1 read and write in place, 2 create and write (the whole file replaced when it is
    // closed, so a failed write leaves the old one). True when opened.
    bool Open(int mode);
    static std::filesystem::path BuildPath();
    // The next whole record; 0 when the file is not open or no whole record is left.
    int ReadRecord(RoumuKouchinRec& out);
    void Close();

    bool IsOpen() const { return open_; }
    int Mode() const { return mode_; }

private:
    BinaryFile file_;
    int mode_ = 0;
    bool open_ = false;
};

// The last record of each labour class in 工賃表.mas (a later one overrides an earlier one), as
// every reader takes them. `found` tells which classes the file had; a missing file has none.
struct RoumuKouchinPair {
    RoumuKouchinRec ginousha{};
    RoumuKouchinRec futsuu{};
    bool hasGinousha = false;
    bool hasFutsuu = false;
};
RoumuKouchinPair ReadRoumuKouchin();
