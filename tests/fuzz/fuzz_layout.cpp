// The stored print layouts and origin corrections, and a job's composition as the estimate loads
// and saves it; the first byte picks: 0 an envelope layout, 1 the origin corrections, 2 the
// composition (.KKS), 3 a cover-sheet layout (.KLO), 4 a cover-page layout (.HLO); for 3 and 4
// the next byte picks the form and paper. Oracles: layout positions, sizes and corrections stay
// in the layouts' bounds, and the origin they give is added without overflow; a cover sheet or
// cover page drawn from its layout (page and item outlines) raises no sanitizer report; a
// composition saved back loads back the same rows.
#include <cstring>

#include "FuzzSupport.h"
#include "common/Folders.h"
#include "common/KoujiFile.h"
#include "estimate/KoujiKousei.h"
#include "common/KagamiRec.h"
#include "common/KoujiJouhou.h"
#include "common/TokuisakiRec.h"
#include "estimate/print/FuutouForm.h"
#include "estimate/print/HyoushiForm.h"
#include "printing/GentenHoseiFile.h"
#include "estimate/print/KagamiForm.h"
#include "printing/LayoutLimits.h"
#include "platform/Cp932.h"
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

void CheckItems(const LayoutItemRec* items, int count)
{
    for (int i = 0; i < count; ++i) {
        const LayoutItemRec& r = items[i];
        FUZZ_CHECK(InBounds(r.x, kLayoutPlaceLimit) && InBounds(r.y, kLayoutPlaceLimit));
        FUZZ_CHECK(InBounds(r.length, kLayoutPlaceLimit));
        FUZZ_CHECK(InBounds(r.fontHeight, kLayoutFontLimit) && InBounds(r.fontWidth, kLayoutFontLimit));
    }
}

InsatsuShijiRec Request(FormId form, int paper, bool portrait)
{
    InsatsuShijiRec request;
    request.form = form;
    request.paper = static_cast<std::int16_t>(paper);
    request.orientation = portrait ? kOrientPortrait : kOrientLandscape;
    return request;
}

// The cover sheet of one of its four variants drawn from the layout file, with seal titles.
void CoverSheet(std::string_view in)
{
    if (in.empty()) return;
    const auto pick = static_cast<unsigned char>(in[0]);
    const FormId form = 1 + pick % 4;
    const int paper = (pick / 4) % 2 ? kPaperB5 : kPaperA4;
    std::filesystem::path path;
    if (!MakeKagamiLayoutPath(path, form, paper)) return;
    fuzz::WriteBytes(path, in.substr(1));
    fuzz::WriteBytes(Folders::Master() / "はんこオプション.DAT", Utf8ToCp932("役職名あり\n社長\n部長\n").value());
    KoujiJouhouRec header{};
    TokuisakiRec customer{};
    KagamiRec cover{};
    CKagamiForm kagami;
    kagami.Bind(Request(form, paper, form >= 3), 0, &header, nullptr, &customer, &cover, 0);
    CheckItems(kagami.Items(), kKagamiItemCount);
    RecordingFormDevice device;
    CPrintInfo info;
    info.preview = true;
    kagami.PrintPage(device, info, PageOptions{});
    kagami.DrawItemOutlines(device, &info, FormPoint{});
    (void)kagami.GetBottom();
}

// The cover page of one of its two orientations drawn from the layout file.
void CoverPage(std::string_view in)
{
    if (in.empty()) return;
    const auto pick = static_cast<unsigned char>(in[0]);
    const FormId form = pick % 2 ? 8 : 7;
    const int paper = (pick / 2) % 2 ? kPaperB5 : kPaperA4;
    std::filesystem::path path;
    if (!MakeHyoushiLayoutPath(path, form, paper)) return;
    fuzz::WriteBytes(path, in.substr(1));
    TokuisakiRec customer{};
    KagamiRec cover{};
    CHyoushiForm hyoushi;
    hyoushi.Bind(Request(form, paper, form == 8), &customer, &cover, nullptr);
    CheckItems(hyoushi.GetItems(), kHyoushiItemCount);
    RecordingFormDevice device;
    CPrintInfo info;
    info.preview = true;
    hyoushi.PrintPage(device, info, PageOptions{});
    hyoushi.DrawItemOutlines(device, &info, FormPoint{});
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
    const fuzz::Selected in = fuzz::Select(data, size, 5);
    switch (in.which) {
    case 0: Envelope(in.rest); break;
    case 1: Corrections(in.rest); break;
    case 2: Composition(in.rest); break;
    case 3: CoverSheet(in.rest); break;
    default: CoverPage(in.rest); break;
    }
    return 0;
}
