// The stored print layouts and origin corrections, and a job's composition as the estimate loads
// and saves it; the first byte picks: 0 an envelope layout, 1 the origin corrections, 2 the
// composition (.KKS). Oracles: layout positions, sizes and corrections stay in the layouts'
// bounds, and the origin they give is added without overflow; a composition saved back loads
// back the same rows.
#include <cstring>

#include "FuzzSupport.h"
#include "common/Folders.h"
#include "common/KoujiFile.h"
#include "estimate/KoujiKousei.h"
#include "estimate/print/FuutouForm.h"
#include "printing/GentenHoseiFile.h"
#include "estimate/print/KagamiForm.h"
#include "printing/LayoutLimits.h"
#include "platform/RecordingFormDevice.h"

namespace {

constexpr const char* kJob = "FUZZJOB000001";

bool InBounds(std::int64_t v, std::int64_t limit) { return v >= -limit && v <= limit; }

void Envelope(std::string_view bytes)
{
    std::filesystem::path path;
    if (!CFuutouForm::MakeFuutouLayoutPath(path, 30, kPaperA4)) return;
    fuzz::WriteBytes(path, bytes);
    CFuutouForm form;
    LayoutItemRec front[kFuutouItemCount], back[kFuutouItemCount];
    FormPoint offset{};
    form.LoadLayout(30, kPaperA4, front, back, &offset);
    for (const LayoutItemRec& r : front) {
        FUZZ_CHECK(InBounds(r.x, kLayoutPlaceLimit) && InBounds(r.y, kLayoutPlaceLimit));
        FUZZ_CHECK(InBounds(r.length, kLayoutPlaceLimit));
        FUZZ_CHECK(InBounds(r.fontHeight, kLayoutFontLimit) && InBounds(r.fontWidth, kLayoutFontLimit));
    }
    FUZZ_CHECK(InBounds(offset.x, kLayoutPlaceLimit) && InBounds(offset.y, kLayoutPlaceLimit));
}

void Corrections(std::string_view bytes)
{
    fuzz::WriteBytes(CGentenHoseiFile::Path(), bytes);
    RecordingFormDevice device;
    for (int form : {1, 5, 22}) {
        for (int paper : {kPaperA4, kPaperB5}) {
            const GentenHosei h = CGentenHoseiFile::Read(form, paper);
            FUZZ_CHECK(InBounds(h.horizontal, kLayoutPlaceLimit) && InBounds(h.vertical, kLayoutPlaceLimit));
            const FormPoint o = CKagamiForm::GetPrintOrigin(device, h.horizontal, h.vertical);
            FUZZ_CHECK(InBounds(o.x, kLayoutPlaceLimit) && InBounds(o.y, kLayoutPlaceLimit));
        }
    }
}

void Composition(std::string_view bytes)
{
    fuzz::WriteBytes(MakeKoujiFilePath(KoujiFileKind::KKS, kJob, kKoujiFolderMitsumori), bytes);
    KoujiKousei loaded;
    loaded.SetJob(kJob, kKoujiFolderMitsumori);
    loaded.Load();
    loaded.MarkChanged();
    if (loaded.Save() != 1) return;
    // The first save puts a damaged file into the form the program writes (rows by their number,
    // texts bounded); from then on what is saved loads back the same.
    KoujiKousei again;
    again.SetJob(kJob, kKoujiFolderMitsumori);
    FUZZ_CHECK(again.Load() == 1);
    again.MarkChanged();
    FUZZ_CHECK(again.Save() == 1);
    KoujiKousei third;
    third.SetJob(kJob, kKoujiFolderMitsumori);
    FUZZ_CHECK(third.Load() == 1);
    for (int r = 1; r <= kKoujiKouseiRows; ++r)
        FUZZ_CHECK(std::memcmp(&again.Row(r), &third.Row(r), sizeof(KoujiKouseiRec)) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::ProgramFolder();
    const fuzz::Selected in = fuzz::Select(data, size, 3);
    switch (in.which) {
    case 0: Envelope(in.rest); break;
    case 1: Corrections(in.rest); break;
    default: Composition(in.rest); break;
    }
    return 0;
}
