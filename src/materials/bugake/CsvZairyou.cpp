#include "materials/bugake/CsvZairyou.h"

#include <cstring>
#include <fstream>

#include "common/CurrencyText.h"
#include "platform/Cp932.h"

std::vector<std::string> SplitCsvLine(std::string_view line, std::size_t maxFields)
{
    std::vector<std::string> fields;
    if (maxFields == 0) return fields;
    std::string field;
    bool quoted = false;
    std::size_t i = 0;
    while (i < line.size()) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (IsSjisLeadByte(c)) {
            field.push_back(line[i++]);
            if (i < line.size()) field.push_back(line[i++]);
            continue;
        }
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.push_back(std::move(field));
            field.clear();
            if (fields.size() == maxFields) return fields;
        } else {
            field.push_back(static_cast<char>(c));
        }
        ++i;
    }
    fields.push_back(std::move(field));
    return fields;
}

bool ConvertCsvLine(const std::vector<std::string>& fields, const CsvColumnAssignment& columns,
                    CsvZairyouRec& out)
{
    std::memset(&out, 0, sizeof out);
    for (int j = 0; j < kCsvTargetCount; ++j) {
        const int k = columns[static_cast<std::size_t>(j)];
        if (k < 0 || static_cast<std::size_t>(k) >= fields.size()) continue;
        const std::string& text = fields[static_cast<std::size_t>(k)];
        switch (j) {
        case 0: CopySjisField(out.name, text); break;
        case 1: CopySjisField(out.spec, text); break;
        case 2: CopySjisField(out.unit, text); break;
        default: {
            if (text.empty()) break;
            auto value = ParseCurrencyText(Cp932ToUtf8(text), kCurrencyGrouping);
            if (!value) return false;
            out.values[j - 3] = *value;
        }
        }
    }
    return true;
}

namespace {

// A line read as a text-mode read gives it: without the line break and a CR before it.
bool ReadLine(std::istream& in, std::string& line)
{
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

}  // namespace

std::optional<std::string> ReadCsvFirstLine(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string line;
    ReadLine(in, line);
    return line;
}

std::optional<std::vector<CsvZairyouRec>> ImportCsvZairyou(const std::filesystem::path& path,
                                                          const CsvColumnAssignment& columns)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<CsvZairyouRec> records;
    std::string line;
    CsvZairyouRec rec;
    while (records.size() < static_cast<std::size_t>(kCsvMaxRecords) && ReadLine(in, line)) {
        if (ConvertCsvLine(SplitCsvLine(line, kCsvMaxFields), columns, rec)) records.push_back(rec);
    }
    return records;
}

bool CsvPathQualifies(std::string_view path)
{
    return !path.empty() &&
           (path.find(".csv") != std::string_view::npos || path.find(".CSV") != std::string_view::npos);
}
