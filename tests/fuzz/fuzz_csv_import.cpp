// The material CSV import over a file of the user's. Oracles: at most 500 records; every text
// field is terminated inside its field and is CP932 that stores as it shows (what the database
// keeps is what the window showed); the file's first line is bounded.
#include <cstring>

#include "FuzzSupport.h"
#include "materials/bugake/CsvZairyou.h"
#include "platform/Cp932.h"
#include "platform/Cp932Repair.h"

namespace {

template <std::size_t N>
void CheckText(const char (&field)[N])
{
    FUZZ_CHECK(std::memchr(field, 0, N) != nullptr);
    const std::string text = SjisFieldText(field);
    FUZZ_CHECK(ReplaceInvalidCp932(text) == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto path = fuzz::ProgramFolder() / "in.csv";
    fuzz::WriteBytes(path, std::string_view(reinterpret_cast<const char*>(data), size));
    CsvColumnAssignment columns;
    columns.fill(-1);
    // The three texts and a few values, some on the same column.
    columns[0] = 0, columns[1] = 1, columns[2] = 2, columns[3] = 3, columns[4] = 3, columns[18] = 49;
    const auto first = ReadCsvFirstLine(path);
    FUZZ_CHECK(first && first->size() <= kCsvLineLimit);
    const auto records = ImportCsvZairyou(path, columns);
    FUZZ_CHECK(records.has_value());
    FUZZ_CHECK(records->size() <= static_cast<std::size_t>(kCsvMaxRecords));
    for (const CsvZairyouRec& r : *records) {
        CheckText(r.name);
        CheckText(r.spec);
        CheckText(r.unit);
    }
    return 0;
}
