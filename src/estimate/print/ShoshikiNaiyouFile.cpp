#include "estimate/print/ShoshikiNaiyouFile.h"

#include <cstddef>
#include <cstring>

#include "common/Folders.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"

namespace {

// The ten lines in file order with the request field each one carries, by its offset: the record
// is packed, so its fields are copied rather than reached through member pointers.
struct Line {
    const char* key;
    std::size_t field;
};

const Line kLines[10] = {
    {"金額なし", offsetof(InsatsuShijiRec, noAmounts)},
    {"日付なし", offsetof(InsatsuShijiRec, noDate)},
    {"備考なし", offsetof(InsatsuShijiRec, noRemarks)},
    {"控えあり", offsetof(InsatsuShijiRec, fileCopy)},
    {"番号なし", offsetof(InsatsuShijiRec, noNumber)},
    {"シンボルあり", offsetof(InsatsuShijiRec, symbols)},
    {"在中なし", offsetof(InsatsuShijiRec, noZaichuu)},
    {"自社裏", offsetof(InsatsuShijiRec, companyOnBack)},
    {"下線なし", offsetof(InsatsuShijiRec, noDescriptionUnderline)},
    {"Noなし", offsetof(InsatsuShijiRec, noNumber)},  // the same field as line 5; read last, so it decides
};

}  // namespace

std::filesystem::path MakeShoshikiNaiyouPath(int invoiceSide)
{
    return Folders::Home() / Utf8Path(invoiceSide ? "請求書式内容.txt" : "書式内容.txt");
}

int CShoshikiNaiyouFile::Read(InsatsuShijiRec* request, int invoiceSide)
{
    const auto text = ReadWholeFile(MakeShoshikiNaiyouPath(invoiceSide));
    if (!text) return 0;
    std::size_t pos = 0;
    for (const Line& line : kLines) {
        int value = 0;
        if (pos < text->size()) {
            std::size_t end = text->find('\n', pos);
            if (end == std::string::npos) end = text->size();
            std::string_view l(text->data() + pos, end - pos);
            if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
            if (!l.empty() && l.back() >= '0' && l.back() <= '9') value = l.back() - '0';
            pos = end + 1;
        }
        const std::int32_t stored = value;
        std::memcpy(reinterpret_cast<char*>(request) + line.field, &stored, sizeof stored);
    }
    return 1;
}

std::string CShoshikiNaiyouFile::Bytes(const InsatsuShijiRec& request)
{
    std::string out;
    for (const Line& line : kLines) {
        out += Utf8ToCp932(line.key).value_or(std::string());
        out += '=';
        std::int32_t stored;
        std::memcpy(&stored, reinterpret_cast<const char*>(&request) + line.field, sizeof stored);
        out += stored ? '1' : '0';
        out += "\r\n";
    }
    return out;
}

bool CShoshikiNaiyouFile::Write(const InsatsuShijiRec* request, int invoiceSide)
{
    InsatsuShijiRec copy = *request;
    copy.noDate = 0;  // the print window never sets it
    return WriteFileAtomic(MakeShoshikiNaiyouPath(invoiceSide), Bytes(copy));
}
