#include "common/KagamiNaiyouFile.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "common/Folders.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"

namespace {

// The text of a title or body line: what follows its first character (the tab), up to the first
// control byte. A line that does not start with a tab loses one whole character, never half of
// one.
std::string_view LineText(std::string_view line)
{
    if (line.empty()) return line;
    const std::size_t skip = IsSjisLeadByte(static_cast<unsigned char>(line[0])) && line.size() > 1 ? 2 : 1;
    return UpToControlByte(line.substr(skip));
}

// Walks a text file line by line; each line without its LF or CR LF.
class Lines {
public:
    explicit Lines(std::string_view text) : text_(text) {}
    // False at the end of the text.
    bool Next(std::string_view* line)
    {
        if (pos_ >= text_.size()) return false;
        std::size_t end = text_.find('\n', pos_);
        if (end == std::string_view::npos) end = text_.size();
        std::string_view l = text_.substr(pos_, end - pos_);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        pos_ = end + 1;
        *line = l;
        return true;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

std::filesystem::path KagamiNaiyouPath(int invoiceSide)
{
    return Folders::Home() / Utf8Path(invoiceSide ? "鏡請求内容.txt" : "鏡内容.txt");
}

int CKagamiNaiyouFile::Read(KagamiRec* rec, int invoiceSide)
{
    const auto text = ReadWholeFile(KagamiNaiyouPath(invoiceSide));
    if (!text) return 0;
    Lines lines(*text);
    for (auto& entry : rec->lines) {
        std::string_view line;
        lines.Next(&line);  // "*鏡内容<n>": its content does not matter
        std::string_view title;
        std::string_view body;
        if (lines.Next(&line)) title = LineText(line);
        if (lines.Next(&line)) body = LineText(line);
        CopySjisField(entry.title, title);
        CopySjisField(entry.body, body);
    }
    return 1;
}

int CKagamiNaiyouFile::ReadDefaults(KagamiRec* rec, int invoiceSide)
{
    if (!Read(rec, invoiceSide)) return 0;
    for (auto& entry : rec->lines) std::fill(std::begin(entry.body), std::end(entry.body), '\0');
    return 1;
}

std::string CKagamiNaiyouFile::Bytes(const KagamiRec& rec)
{
    std::string out;
    const std::string head = Utf8ToCp932("*鏡内容").value_or(std::string());
    int n = 0;
    for (const auto& entry : rec.lines) {
        out += head;
        out += std::to_string(++n);
        out += "\r\n\t";
        // A control byte in a record from elsewhere would break the three-line layout.
        out += UpToControlByte(SjisFieldText(entry.title));
        out += "\r\n\t";
        out += UpToControlByte(SjisFieldText(entry.body));
        out += "\r\n";
    }
    return out;
}

bool CKagamiNaiyouFile::Write(const KagamiRec& rec, int invoiceSide)
{
    return WriteFileAtomic(KagamiNaiyouPath(invoiceSide), Bytes(rec));
}
