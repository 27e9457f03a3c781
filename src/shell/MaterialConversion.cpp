/*
 * Launches the converter when the table is absent and reports the outcome as one of three results,
 * without throwing from the file checks.
 */
#include "shell/MaterialConversion.h"

#include <system_error>

#include "common/Folders.h"
#include "platform/Spawn.h"

std::filesystem::path StandardMaterialTablePath() { return Folders::Master() / "標準材料表2.mdb"; }

std::filesystem::path MaterialConverterPath() { return Folders::Program() / "ShizaiHenkoki"; }

ConversionResult RunMaterialConversion()
{
    std::error_code ec;
    const std::filesystem::path table = StandardMaterialTablePath();
    // With `ec` given, a failed lookup counts as absent, so control goes on to the converter.
    if (std::filesystem::exists(table, ec)) return ConversionResult::TableExists;
    // An absolute path: the spawn helper never searches for a program named so.
    const std::filesystem::path program = std::filesystem::absolute(MaterialConverterPath(), ec);
    // `ec` is tested first, while it still holds the outcome of absolute(); is_regular_file then
    // overwrites it.
    if (ec || !std::filesystem::is_regular_file(program, ec)) return ConversionResult::CouldNotStart;
    const auto status = RunAndWait(program, {table.string()}, Folders::Home());
    return status ? ConversionResult::Ran : ConversionResult::CouldNotStart;
}
