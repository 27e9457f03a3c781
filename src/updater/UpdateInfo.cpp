#include "updater/UpdateInfo.h"

#include <cstdlib>

#include "platform/Cp932.h"
#include "platform/FileIo.h"

namespace {

// A script is a few kilobytes; anything far larger is not a script.
constexpr std::size_t kScriptLimit = std::size_t{1} << 20;

std::vector<std::string> SplitLines(const std::string& data)
{
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < data.size()) {
        std::size_t end = data.find('\n', pos);
        if (end == std::string::npos) end = data.size();
        std::string line = data.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();  // text mode: CR LF is one line end
        lines.push_back(std::move(line));
        pos = end + 1;
    }
    return lines;
}

void UpperAscii(std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (IsSjisLeadByte(c)) {
            ++i;  // the trail byte is not a letter
            continue;
        }
        if (c >= 'a' && c <= 'z') text[i] = static_cast<char>(c - 'a' + 'A');
    }
}

std::string LineError(std::size_t lineNo, const char* why)
{
    return "更新情報 info.txt の " + std::to_string(lineNo) + " 行目は" + why +
           "ため、この更新は行えません。";
}

}  // namespace

int DecimalValue(const std::string& text)
{
    return std::atoi(text.c_str());
}

void TabsToNewlines(std::string& text)
{
    for (int n = 0; n < 100; ++n) {
        const std::size_t tab = text.find('\t');
        if (tab == std::string::npos) return;
        std::size_t next = tab + 1;
        if (next < text.size()) {
            // The character after the TAB goes with it, both bytes of a double-byte one.
            next += (IsSjisLeadByte(static_cast<unsigned char>(text[next])) && next + 1 < text.size()) ? 2 : 1;
        }
        text.replace(tab, next - tab, "\r\n");
    }
}

bool SplitRelativeScriptPath(const std::string& text, std::vector<std::string>* parts)
{
    if (parts) parts->clear();
    if (!text.empty() && (text[0] == '\\' || text[0] == '/')) return false;
    if (text.size() >= 2 && text[1] == ':') return false;
    std::string part;
    auto flush = [&]() {
        if (part == "..") return false;
        if (!part.empty() && part != "." && parts) parts->push_back(part);
        part.clear();
        return true;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\0' || c == ':') return false;
        if (IsSjisLeadByte(c) && i + 1 < text.size()) {
            // A control byte, a separator or a dot is never the second byte of a character: taken
            // as one, it would hide from this test what the decoded name holds.
            if (static_cast<unsigned char>(text[i + 1]) < 0x40) return false;
            part += text.substr(i, 2);
            ++i;
            continue;
        }
        if (c == '\\' || c == '/') {
            if (!flush()) return false;
            continue;
        }
        part += static_cast<char>(c);
    }
    return flush();
}

ReadInfoResult ReadUpdateInfo(const std::filesystem::path& file, UpdateInfo& info, std::string* error)
{
    info = UpdateInfo{};
    ReadResult how = ReadResult::Ok;
    const std::optional<std::string> data = ReadWholeFile(file, kScriptLimit, &how);
    if (!data) {
        // Only a script that is not there is no script; one that cannot be read (a FIFO, a
        // folder, a file far too large) is refused, not taken as empty.
        if (how == ReadResult::Missing) return ReadInfoResult::Missing;
        if (error)
            *error = std::string("更新情報 info.txt は") +
                     (how == ReadResult::NotAFile ? "ファイルではない" : how == ReadResult::TooLarge ? "大きすぎる" : "読めない") +
                     "ため、この更新は行えません。";
        return ReadInfoResult::Refused;
    }
    const std::vector<std::string> lines = SplitLines(*data);
    auto line = [&lines](std::size_t n) -> std::string { return n <= lines.size() ? lines[n - 1] : std::string(); };

    UpdateInfo read;
    for (int i = 0; i < kUninstallKeyCount; ++i) read.uninstallKeys[i] = line(1 + i);
    read.defaultFolder = line(16);
    read.unused17 = line(17);
    read.masterFlag = line(18);
    read.iniName = line(19);
    read.digitizerFlag = line(20);
    read.backPicture = line(21);
    read.startPicture = line(22);
    read.folderPicture = line(23);
    read.confirmPicture = line(24);
    read.startNotes = line(25);
    read.folderNotes = line(26);
    for (int i = 0; i < kSystemKeywordCount; ++i) read.systemKeywords[i] = line(27 + i);

    for (std::size_t n = 42; n <= lines.size(); ++n) {
        const std::string& text = lines[n - 1];
        if (text.empty()) continue;
        std::vector<std::string> fields;
        std::size_t pos = 0;
        while (fields.size() < 4) {
            const std::size_t comma = text.find(',', pos);
            fields.push_back(text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos));
            if (comma == std::string::npos) break;
            pos = comma + 1;
        }
        const auto fail = [&](const char* why) {
            if (error) *error = LineError(n, why);
            return ReadInfoResult::Refused;
        };
        // Four fields; only the sub-path may be empty ("1,0,NAME.EXE," is the install folder).
        if (fields.size() < 4 || fields[0].empty() || fields[1].empty() || fields[2].empty())
            return fail("項目が四つに足りない");
        if (fields[2].size() > kMaxRecordField || fields[3].size() > kMaxRecordField)
            return fail("名前かフォルダが 31 バイトを超える");
        if (!SplitRelativeScriptPath(fields[2], nullptr) || !SplitRelativeScriptPath(fields[3], nullptr))
            return fail("更新先のフォルダの外を指している");
        if (read.records.size() == kMaxUpdateRecords) {
            if (error) *error = "更新情報 info.txt のファイル指定が 100 件を超えるため、この更新は行えません。";
            return ReadInfoResult::Refused;
        }
        UpdateFileRecord r;
        r.disk = DecimalValue(fields[0]);
        r.kind = DecimalValue(fields[1]);
        r.name = fields[2];
        UpperAscii(r.name);
        r.subPath = fields[3];
        read.records.push_back(std::move(r));
    }
    TabsToNewlines(read.startNotes);
    TabsToNewlines(read.folderNotes);
    info = std::move(read);
    return ReadInfoResult::Ok;
}
