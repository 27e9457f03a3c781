// A one-off document as a CSV file for other programs: the head (件名 and total, the date, the
// customer and the own company), the column line, then one line per used row, with an empty line
// for each empty row between used ones. CP932 with CR LF ends.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "oneoff/TanpyouMeisai.h"

// The file's bytes; `customerName` and `jishaName` are CP932.
std::string BuildTanpyouCsv(const TanpyouJouhouRec& header, const std::vector<TanpyouMeisaiRec>& rows,
                            std::string_view customerName, std::string_view jishaName);
// <folder>/<the document's file name>.CSV written whole through the atomic write (replacing one
// of the same name). On failure shows the creation-failure message and writes nothing.
bool WriteTanpyouCsv(const std::filesystem::path& folder, const TanpyouJouhouRec& header,
                     const std::vector<TanpyouMeisaiRec>& rows, std::string_view customerName,
                     std::string_view jishaName);
