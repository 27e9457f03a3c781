/*
 * Turns a CSV file into material records in three steps: a buffered reader yields the lines, the
 * splitter cuts a line into fields, and the converter moves the assigned fields into a record. The
 * import repeats this until the lines run out or the record limit is reached. Reading just the
 * first line goes through the same reader, so it refuses the same files and skips the same
 * overlong lines.
 */
#include "materials/bugake/CsvZairyou.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/CurrencyText.h"
#include "platform/Cp932.h"
#include "platform/Cp932Repair.h"

std::vector<std::string> SplitCsvLine(std::string_view line, std::size_t maxFields)
{
    std::vector<std::string> fields;
    // Handled up front because the limit is compared after a field has been added, where a count
    // of 0 would not match.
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
            // A quote toggles the state and is not stored: `a"b,c"d,e` gives the two fields
            // `ab,cd` and `e`.
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.push_back(std::move(field));
            // A moved-from string has unspecified contents, so it is cleared before the next field
            // is collected.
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
    // Targets 0 to 2 are the texts and 3 to 18 the numbers, so target 3 fills values[0] and target
    // 18 values[15].
    for (int j = 0; j < kCsvTargetCount; ++j) {
        const int k = columns[static_cast<std::size_t>(j)];
        // Covers both -1 for no column and a short line: column 7 of a line with five fields
        // leaves the target as cleared above.
        if (k < 0 || static_cast<std::size_t>(k) >= fields.size()) continue;
        const std::string& text = fields[static_cast<std::size_t>(k)];
        switch (j) {
        // Bytes that are no CP932 become '?' here, as the database would store them.
        case 0: CopySjisField(out.name, ReplaceInvalidCp932(text)); break;
        case 1: CopySjisField(out.spec, ReplaceInvalidCp932(text)); break;
        case 2: CopySjisField(out.unit, ReplaceInvalidCp932(text)); break;
        default: {
            if (text.empty()) break;
            auto value = ParseCurrencyText(Cp932ToUtf8(text), kCurrencyGrouping);
            // Earlier targets are already filled at this point, so the caller must drop the
            // record.
            if (!value) return false;
            out.values[j - 3] = *value;
        }
        }
    }
    return true;
}

namespace {

// The lines of a CSV file, read through a plain descriptor: only a regular file is opened (a FIFO
// or a device would block or never end), a line longer than kCsvLineLimit is passed over whole,
// and reading stops after kCsvFileLimit bytes.
class CsvLines {
public:
    explicit CsvLines(const std::filesystem::path& path)
    {
        // O_NONBLOCK lets the open of a FIFO return at once instead of waiting for a writer. The
        // type is then checked on the open descriptor, so the file tested is the one that is read.
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        struct stat st{};
        if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~CsvLines()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor a second time.
    CsvLines(const CsvLines&) = delete;
    CsvLines& operator=(const CsvLines&) = delete;
    bool IsOpen() const { return fd_ >= 0; }

    // The next line without its line break (and a CR before it), as a text-mode read gives it.
    bool Next(std::string& line)
    {
        for (;;) {
            line.clear();
            // `any` tells the end of the file from a last line without a line break, which is
            // still returned.
            bool tooLong = false, any = false;
            for (;;) {
                if (at_ == buffer_.size() && !Fill()) {
                    if (!any || tooLong) return false;
                    break;
                }
                any = true;
                const std::size_t nl = buffer_.find('\n', at_);
                const std::size_t end = nl == std::string::npos ? buffer_.size() : nl;
                if (!tooLong) {
                    line.append(buffer_, at_, end - at_);
                    // Once over the limit, later pieces of the line are skipped instead of stored,
                    // so `line` holds at most the limit plus one buffer.
                    if (line.size() > kCsvLineLimit) {
                        tooLong = true;
                        line.clear();
                    }
                }
                at_ = nl == std::string::npos ? buffer_.size() : nl + 1;
                if (nl != std::string::npos) break;
            }
            // Starts over with the line after the overlong one.
            if (tooLong) continue;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return true;
        }
    }

private:
    bool Fill()
    {
        buffer_.clear();
        at_ = 0;
        // Tested before each read, so the total can pass the limit by less than one buffer. A line
        // cut off here is returned as the last one.
        if (fd_ < 0 || read_ >= kCsvFileLimit) return false;
        buffer_.resize(65536);
        for (;;) {
            const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // With the buffer empty and `at_` at 0, a further call to Next comes back to Fill
                // instead of reading old bytes.
                buffer_.clear();
                return false;
            }
            buffer_.resize(static_cast<std::size_t>(n));
            read_ += static_cast<std::uint64_t>(n);
            return true;
        }
    }

    int fd_ = -1;
    std::string buffer_;
    std::size_t at_ = 0;
    std::uint64_t read_ = 0;
};

}  // namespace

std::optional<std::string> ReadCsvFirstLine(const std::filesystem::path& path)
{
    CsvLines lines(path);
    if (!lines.IsOpen()) return std::nullopt;
    std::string line;
    // The result is not needed: an empty file leaves `line` empty, which differs from the nullopt
    // for a file that did not open.
    lines.Next(line);
    return line;
}

std::optional<std::vector<CsvZairyouRec>> ImportCsvZairyou(const std::filesystem::path& path,
                                                          const CsvColumnAssignment& columns,
                                                          bool skipFirstLine)
{
    CsvLines lines(path);
    if (!lines.IsOpen()) return std::nullopt;
    std::vector<CsvZairyouRec> records;
    std::string line;
    if (skipFirstLine) lines.Next(line);
    CsvZairyouRec rec;
    // The count is tested first, so no line is read after the 500th record. Lines that fail to
    // convert do not count towards it.
    while (records.size() < static_cast<std::size_t>(kCsvMaxRecords) && lines.Next(line)) {
        if (ConvertCsvLine(SplitCsvLine(line, kCsvMaxFields), columns, rec)) records.push_back(rec);
    }
    return records;
}

bool CsvPathQualifies(std::string_view path)
{
    // The text may stand anywhere in the path, in these two spellings alone: ".Csv" does not
    // qualify.
    return !path.empty() &&
           (path.find(".csv") != std::string_view::npos || path.find(".CSV") != std::string_view::npos);
}
