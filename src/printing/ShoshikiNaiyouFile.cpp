/*
 * Keeps ten print options of a request in a small text file in the program folder, one line per
 * option in the form key=digit. One table pairs each key with a request field and drives both
 * directions, so its order is also the file's line order. Reading goes by line position and does
 * not compare the keys; writing builds the whole text first and hands it to one atomic write.
 */
#include "printing/ShoshikiNaiyouFile.h"

#include "common/Folders.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"

namespace {

// The ten lines in file order with the request field each one carries.
struct Line {
    const char* key;
    std::int32_t InsatsuShijiRec::*field;
};

// Moving an entry would make files already written load into the wrong fields.
const Line kLines[10] = {
    {"金額なし", &InsatsuShijiRec::noAmounts},
    {"日付なし", &InsatsuShijiRec::noDate},
    {"備考なし", &InsatsuShijiRec::noRemarks},
    {"控えあり", &InsatsuShijiRec::fileCopy},
    {"番号なし", &InsatsuShijiRec::noNumber},
    {"シンボルあり", &InsatsuShijiRec::symbols},
    {"在中なし", &InsatsuShijiRec::noZaichuu},
    {"自社裏", &InsatsuShijiRec::companyOnBack},
    {"下線なし", &InsatsuShijiRec::noDescriptionUnderline},
    {"Noなし", &InsatsuShijiRec::noNumber},  // the same field as line 5; read last, so it decides
};

}  // namespace

std::filesystem::path MakeShoshikiNaiyouPath(int invoiceSide)
{
    return Folders::Program() / Utf8Path(invoiceSide ? "請求書式内容.txt" : "書式内容.txt");
}

int CShoshikiNaiyouFile::Read(InsatsuShijiRec* request, int invoiceSide)
{
    const auto text = ReadWholeFile(MakeShoshikiNaiyouPath(invoiceSide));
    // Without a readable file the request keeps the values it came with.
    if (!text) return 0;
    std::size_t pos = 0;
    for (const Line& line : kLines) {
        int value = 0;
        if (pos < text->size()) {
            std::size_t end = text->find('\n', pos);
            if (end == std::string::npos) end = text->size();
            std::string_view l(text->data() + pos, end - pos);
            if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
            // The last character decides: "控えあり=1" gives 1, while "控えあり=" or an empty line gives
            // 0.
            if (!l.empty() && l.back() >= '0' && l.back() <= '9') value = l.back() - '0';
            pos = end + 1;
        }
        // Runs for lines past the end of a short file too, which set their fields to 0.
        request->*line.field = value;
    }
    return 1;
}

std::string CShoshikiNaiyouFile::Bytes(const InsatsuShijiRec& request)
{
    std::string out;
    for (const Line& line : kLines) {
        out += Utf8ToCp932(line.key).value_or(std::string());
        out += '=';
        out += (request.*line.field) ? '1' : '0';
        out += "\r\n";
    }
    return out;
}

bool CShoshikiNaiyouFile::Write(const InsatsuShijiRec* request, int invoiceSide)
{
    // Works on a copy so that the caller's request keeps its own noDate.
    InsatsuShijiRec copy = *request;
    copy.noDate = 0;  // the print window never sets it
    return WriteFileAtomic(MakeShoshikiNaiyouPath(invoiceSide), Bytes(copy));
}
