// The material-table converter: when the standard material table MASTER/標準材料表2.mdb is
// missing, the converter program in the program folder builds it; the main menu waits for it.
#pragma once

#include <filesystem>

std::filesystem::path StandardMaterialTablePath();  // MASTER/標準材料表2.mdb
std::filesystem::path MaterialConverterPath();      // program folder / ShizaiHenkoki

enum class ConversionResult { TableExists, Ran, CouldNotStart };

// Runs the converter from the program folder only (never from the current folder or the PATH)
// with the table's full path as its one argument, and waits until it ends.
ConversionResult RunMaterialConversion();
