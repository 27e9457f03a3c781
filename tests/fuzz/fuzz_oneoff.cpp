// A one-off document's files as the input sheet reads and saves them: the detail rows (.TKE), the
// composite copies (.TFG) and the header (.TJH). Oracles: every text read is bounded in its
// field, and what was read, saved and read again is what was read.
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "oneoff/TanpyouFile.h"
#include "oneoff/TanpyouMeisai.h"

namespace {

constexpr const char* kDoc = "FUZZONEOFF001";
constexpr int kSide = 0;

template <typename Rec>
bool Same(const std::vector<Rec>& a, const std::vector<Rec>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Rec)) == 0;
}

template <std::size_t N>
bool Bounded(const char (&field)[N])
{
    return std::memchr(field, '\0', N) != nullptr;
}

void Rows()
{
    std::vector<TanpyouMeisaiRec> first, second;
    ReadTanpyouMeisaiFile(kDoc, kSide, first);
    FUZZ_CHECK(first.size() == static_cast<std::size_t>(kTanpyouRows));
    for (const TanpyouMeisaiRec& r : first)
        FUZZ_CHECK(Bounded(r.name) && Bounded(r.spec) && Bounded(r.unit) && Bounded(r.bikou) && Bounded(r.date));
    FUZZ_CHECK(WriteTanpyouMeisaiFile(kDoc, kSide, first));
    ReadTanpyouMeisaiFile(kDoc, kSide, second);
    FUZZ_CHECK(Same(first, second));
}

void Composites()
{
    std::vector<TanpyouFukugouRec> first, second;
    ReadTanpyouFukugouFile(kDoc, kSide, first);
    // A composite row for each copy of its own link key, in the file's order: the save writes
    // those copies, and they read back the same.
    std::vector<TanpyouMeisaiRec> rows;
    std::vector<TanpyouFukugouRec> linked;
    for (const TanpyouFukugouRec& slot : first) {
        FUZZ_CHECK(Bounded(slot.fukugou.name) && Bounded(slot.fukugou.spec) && Bounded(slot.fukugou.unit));
        if (slot.linkKey == 0) continue;
        bool seen = false;
        for (const TanpyouFukugouRec& l : linked) seen = seen || l.linkKey == slot.linkKey;
        if (seen) continue;
        linked.push_back(slot);
        TanpyouMeisaiRec row;
        row.kind = kTanpyouComposite;
        SetPartInt64(row, TanpyouPart::kLinkKey, slot.linkKey);
        rows.push_back(row);
    }
    FUZZ_CHECK(WriteTanpyouFukugouFile(kDoc, kSide, rows, first));
    const int count = ReadTanpyouFukugouFile(kDoc, kSide, second);
    FUZZ_CHECK(count == static_cast<int>(linked.size()));
    for (std::size_t i = 0; i < linked.size(); ++i)
        FUZZ_CHECK(std::memcmp(&second[i], &linked[i], sizeof(TanpyouFukugouRec)) == 0);
}

void Header()
{
    TanpyouJouhouRec first;
    if (CTanpyouFile::ReadJouhou(&first, kDoc, kSide, 1) != 1) return;
    FUZZ_CHECK(Bounded(first.fileName) && Bounded(first.mitsumoriNo) && Bounded(first.seikyuuNo) &&
               Bounded(first.kenmei));
    FUZZ_CHECK(first.side == kSide);
    // The header names its own file: saved under the document's name, whatever the file held.
    std::memset(first.fileName, 0, sizeof first.fileName);
    std::memcpy(first.fileName, kDoc, std::strlen(kDoc));
    FUZZ_CHECK(CTanpyouFile::WriteJouhou(&first, kSide) == 1);
    TanpyouJouhouRec second;
    FUZZ_CHECK(CTanpyouFile::ReadJouhou(&second, kDoc, kSide, 1) == 1);
    FUZZ_CHECK(std::memcmp(&first, &second, sizeof first) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::ProgramFolder();
    const auto input = fuzz::Select(data, size, 3);
    const int kinds[] = {kTanpyouMeisaiFile, kTanpyouFukugouFile, kTanpyouJouhouFile};
    std::filesystem::path path;
    CTanpyouFile::MakePath(path, kinds[input.which], kDoc, kSide);
    fuzz::WriteBytes(path, input.rest);
    switch (input.which) {
    case 0: Rows(); break;
    case 1: Composites(); break;
    default: Header(); break;
    }
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return 0;
}
