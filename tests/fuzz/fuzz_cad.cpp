// The CAD link's readers of outside input: the CAD's aggregated lists, and drawing files (RIFF
// forms, the previews, the headers) read and rewritten.
// Oracle: every item keeps its texts NUL-terminated inside their widths and its quantity a tenth;
// every chunk lies inside the file; a preview has its pixels; a rewritten drawing reads again.
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "cad/CadShuukei.h"
#include "cad/ZumenFile.h"
#include "platform/Riff.h"

namespace {

template <std::size_t N>
bool Terminated(const char (&field)[N])
{
    return std::memchr(field, '\0', N) != nullptr;
}

void Lists(std::string_view text)
{
    std::vector<CadShuukeiRec> items;
    CadShuukeiCounts counts;
    ReadCadShuukeiText(text, 50, items, counts);
    FUZZ_CHECK(static_cast<std::size_t>(counts.kept) == items.size() && items.size() <= 50);
    FUZZ_CHECK(counts.seen >= counts.kept);
    for (const CadShuukeiRec& item : items) {
        FUZZ_CHECK(item.code[0] != '\0');
        FUZZ_CHECK(Terminated(item.code) && Terminated(item.name) && Terminated(item.spec) && Terminated(item.unit));
        const std::int64_t quantity = item.quantity;
        FUZZ_CHECK(quantity % 1000 == 0);
        FUZZ_CHECK(std::strchr(item.unit, ' ') == nullptr && std::strchr(item.unit, '"') == nullptr);
    }
}

void Drawing(std::string_view bytes)
{
    for (const char* form : {"CWU ", "ZVC ", "CWX "}) {
        if (const auto f = ReadRiffForm(bytes, form)) {
            for (const RiffChunk& c : f->chunks) FUZZ_CHECK(c.offset + c.size <= bytes.size());
        }
    }
    if (const auto p = DecodeZumenPreview(bytes))
        FUZZ_CHECK(p->pixels.size() == static_cast<std::size_t>(p->width) * static_cast<std::size_t>(p->height));
    const auto folder = fuzz::ProgramFolder() / "図面";
    CZumenFile file;
    for (const char* name : {"d.cwf", "d.tcf"}) {
        fuzz::WriteBytes(folder / name, bytes);
        ZumenJouhouRec info;
        std::optional<ZumenPreview> preview;
        const int read = file.ReadInfo(folder.string(), name, info, preview);
        FUZZ_CHECK(Terminated(info.title) && Terminated(info.author) && Terminated(info.remarks) && Terminated(info.paper));
        if (file.WriteInfo((folder / name).string(), "title", "author", "remarks", 0.02) && read)
            FUZZ_CHECK(file.ReadInfo(folder.string(), name, info, preview) == 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto [which, rest] = fuzz::Select(data, size, 2);
    if (which == 0) Lists(rest);
    else Drawing(rest);
    return 0;
}
