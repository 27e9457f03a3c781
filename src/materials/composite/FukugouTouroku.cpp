/*
 * Moves a composite between an estimate's pick-up row and the master. Load fills the composite and
 * records in registered_ whether the master holds it; Register uses that flag to choose between a
 * new record and the existing key, so each row is loaded before it is registered. The row is a raw
 * byte buffer reached through fixed offsets.
 */
#include "materials/composite/FukugouTouroku.h"

#include <cstring>

#include "platform/Cp932.h"
#include "platform/LittleEndian.h"

namespace h = fukugou_hiroi;

void CFukugouTouroku::Load(const unsigned char* row, FukugouShousaiRec& composite)
{
    composite = FukugouShousaiRec{};
    registered_ = false;
    const std::int64_t key = GetInt64(row + h::kCompositeKey);
    if (GetInt32(row + h::kNotRegistered) != 1 && key != 0) {
        CFukugouDb db;
        FukugouShousaiRec read;
        if (db.Open(0) && db.ReadDetail(read, key)) {
            composite = read;
            registered_ = true;
        }
        db.Close();
    }
    // The row's texts come from outside the master: bounded by their fields.
    const char* texts = reinterpret_cast<const char*>(row);
    // The row's texts replace those just read from the master, so the estimate's wording wins over
    // the stored one.
    CopySjisField(composite.name, SjisFieldText(texts + h::kName, sizeof composite.name));
    CopySjisField(composite.spec, SjisFieldText(texts + h::kSpec, sizeof composite.spec));
    CopySjisField(composite.unit, SjisFieldText(texts + h::kUnit, sizeof composite.unit));
}

std::int32_t CFukugouTouroku::PositionNumber(const Target& t)
{
    // For example nextRow 5, middleIndex 2 and majorIndex 1 give 5 + 600 + 60000 + 1 = 60606.
    return static_cast<std::int32_t>(t.nextRow + t.middleIndex * 300 + t.majorIndex * 60000 + 1);
}

bool CFukugouTouroku::Register(unsigned char* row, FukugouShousaiRec& composite, const Target& target)
{
    // Work on a copy, so that a failed open or write leaves the caller's composite as it was.
    FukugouShousaiRec written = composite;
    if (!registered_) {
        written.key = 0;
        written.parentKey = target.middleKey;
        written.row = static_cast<std::int16_t>(target.nextRow);
    }
    CFukugouDb db;
    if (!db.Open(1)) return false;
    const int ok = db.WriteDetail(written);
    db.Close();
    if (!ok) return false;
    composite = written;
    registered_ = true;

    char* texts = reinterpret_cast<char*>(row);
    CopySjisField(texts + h::kName, sizeof composite.name, SjisFieldText(composite.name));
    CopySjisField(texts + h::kSpec, sizeof composite.spec, SjisFieldText(composite.spec));
    CopySjisField(texts + h::kUnit, sizeof composite.unit, SjisFieldText(composite.unit));
    PutInt64(row + h::kCompositeKey, composite.key);
    PutInt64(row + h::kMiddleKey, composite.parentKey);
    PutInt64(row + h::kPrice, composite.price);
    PutInt64(row + h::kCost, composite.cost);
    PutInt32(row + h::kPosition, PositionNumber(target));
    PutInt32(row + h::kNotRegistered, 0);
    std::memcpy(row + h::kRows, composite.rows, sizeof composite.rows);
    return true;
}
