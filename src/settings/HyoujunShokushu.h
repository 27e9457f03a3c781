// The standard trade: one labour-rate row adopted as the default labour of new jobs and job
// items, kept in 標準職種.DAT in the data folder (the 82 bytes of a KouchinRec).
#pragma once

#include "settings/KouchinDb.h"

class CHyoujunShokushu {
public:
    static constexpr const char* kFileName = "標準職種.DAT";

    CHyoujunShokushu() = default;
    ~CHyoujunShokushu();  // saves when changed while the program ran
    CHyoujunShokushu(const CHyoujunShokushu&) = delete;
    CHyoujunShokushu& operator=(const CHyoujunShokushu&) = delete;

    // Takes 標準職種.DAT when it holds 82 bytes with a non-zero key; 1 when taken.
    int Load();
    // Writes the record when its key is non-zero. A failure is told (with its cause) and keeps
    // the record changed; false then.
    bool Save();
    // Adopts a row (ignored when its key is 0).
    void Set(const KouchinRec& rec);

    const KouchinRec& Record() const { return rec_; }
    // A standard trade is set.
    bool IsSet() const { return rec_.key != 0; }

private:
    KouchinRec rec_{};
    bool changed_ = false;
};

// The one standard trade of the program, loaded at start-up and saved at shut-down.
CHyoujunShokushu& HyoujunShokushu();
