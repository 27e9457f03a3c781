// A combined invoice's files as its panes read and save them: a job's invoice lines (.SEI), the
// combined summary (.SES) and the composition (.SKO). Oracles: every text read is bounded in its
// field, and what was read, saved and read again is what was read.
#include <cstring>

#include "FuzzSupport.h"
#include "combined_invoice/SeikyuuKoujiLines.h"
#include "combined_invoice/SougouKousei.h"
#include "combined_invoice/SougouSoukatsu.h"
#include "common/KoujiFile.h"

namespace {

constexpr const char* kInvoice = "FUZZSOUGOU001";

template <std::size_t N>
bool Bounded(const char (&field)[N])
{
    return std::memchr(field, '\0', N) != nullptr;
}

template <typename Table>
bool Same(const Table& a, const Table& b)
{
    return std::memcmp(a.Rows(), b.Rows(), sizeof(*a.Rows()) * Table::kRows) == 0;
}

void Lines(std::string_view bytes)
{
    // The item is the one the file's first directory entry names, so that inputs reach a chain.
    std::int32_t key = 1;
    if (bytes.size() >= 12) std::memcpy(&key, bytes.data() + 8, sizeof key);
    if (key == 0) key = 1;
    SeikyuuKoujiLines first, second;
    if (!first.Load(kInvoice, key)) return;
    for (int n = 1; n <= kSeikyuuLines; ++n) FUZZ_CHECK(Bounded(first.Line(n).name) && Bounded(first.Line(n).bikou));
    SeikyuuKoujiLines saved = first;
    // A damaged file may refuse the item: what it takes reads back.
    if (!saved.Save(kInvoice, key)) return;
    FUZZ_CHECK(second.Load(kInvoice, key));
    FUZZ_CHECK(Same(first.Rows(), second.Rows()));
}

void Summary()
{
    SougouSoukatsu first, second;
    first.SetInvoice(kInvoice);
    second.SetInvoice(kInvoice);
    if (!first.Load()) return;
    for (int r = 1; r <= kSoukatsuRows; ++r) FUZZ_CHECK(Bounded(first.Row(r).name) && Bounded(first.Row(r).bikou));
    first.MarkChanged();
    FUZZ_CHECK(first.Save());
    FUZZ_CHECK(second.Load());
    FUZZ_CHECK(Same(first.Rows(), second.Rows()));
}

void Composition()
{
    SougouKousei first, second;
    first.SetInvoice(kInvoice, 0);
    second.SetInvoice(kInvoice, 0);
    first.Load();
    for (int r = 1; r <= kSougouKouseiRows; ++r) {
        const SougouKouseiRec& rec = first.Row(r);
        FUZZ_CHECK(Bounded(rec.number) && Bounded(rec.name1) && Bounded(rec.name2) && Bounded(rec.mitsumoriNo) &&
                   Bounded(rec.fileName) && Bounded(rec.bikou));
    }
    first.MarkChanged();
    FUZZ_CHECK(first.Save());
    second.Load();
    for (int r = 1; r <= kSougouKouseiRows; ++r) {
        SougouKouseiRec a, b;
        FUZZ_CHECK(first.GetRow(r, &a) == 1 && second.GetRow(r, &b) == 1);
        FUZZ_CHECK(std::memcmp(&a, &b, sizeof a) == 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::ProgramFolder();
    const auto input = fuzz::Select(data, size, 3);
    const KoujiFileKind kinds[] = {KoujiFileKind::SEI, KoujiFileKind::SES, KoujiFileKind::SKO};
    const auto path = MakeKoujiFilePath(kinds[input.which], kInvoice, kKoujiFolderSeikyuu);
    fuzz::WriteBytes(path, input.rest);
    switch (input.which) {
    case 0: Lines(input.rest); break;
    case 1: Summary(); break;
    default: Composition(); break;
    }
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return 0;
}
