// The settings files as another office or an old medium might hand them over: the first byte
// picks the file, the rest is its content. Oracle: settings written back read back the same.
#include <cstring>

#include "FuzzSupport.h"
#include "cad/CadKankyou.h"
#include "common/Folders.h"
#include "common/KanriBangouFile.h"
#include "common/OptionSettei.h"
#include "common/TaniHyou.h"
#include "settings/HasuuSettei.h"
#include "settings/ZeiSettei.h"
#include "shell/ButtonColors.h"
#include "shell/HaikeiSettei.h"

namespace {

// The same name gives the same path on each run, so a target overwrites its previous input.
std::filesystem::path Scratch(const char* name) { return fuzz::ProgramFolder() / name; }

// Both objects have writing on destruction turned off, which leaves the explicit WriteFile as the
// write under test. The second object is built after that write, since no separate Load call
// follows its construction.
void Options(std::string_view bytes)
{
    auto path = Scratch("option.ini");
    fuzz::WriteBytes(path, bytes);
    COptionSettei first(path);
    first.SetWriteOnDestroy(false);
    FUZZ_CHECK(first.WriteFile());
    COptionSettei second(path);
    second.SetWriteOnDestroy(false);
    FUZZ_CHECK(second.FileText() == first.FileText());
}

// Compares the text of the table as loaded and written with the text after a second load, then
// requires a terminator inside the name field of each entry read back.
void Units(std::string_view bytes)
{
    auto path = Scratch("units.mas");
    fuzz::WriteBytes(path, bytes);
    CTaniHyou first(path);
    first.Load();
    FUZZ_CHECK(first.WriteFile());
    CTaniHyou second(path);
    second.Load();
    FUZZ_CHECK(second.FileText() == first.FileText());
    for (const TaniRec& rec : second.GetEntries())
        FUZZ_CHECK(std::memchr(rec.name, '\0', sizeof rec.name) != nullptr);
}

// Advances both kinds of number before saving, so the file has to carry values that were generated
// as well as ones that were read. A refused save ends the run without a check.
void DocumentNumbers(std::string_view bytes)
{
    auto path = Scratch("numbers.mas");
    fuzz::WriteBytes(path, bytes);
    CKanriBangouFile first(path);
    first.Load();
    for (int kind : {0, 1}) {
        std::string next = first.MakeNextNumber(kind);
        first.SetLastNumber(next, kind);
    }
    if (!first.Save()) return;
    CKanriBangouFile second(path);
    second.Load();
    // Compared with what first holds after SetLastNumber, not with the generated text, so a number
    // altered on storing is still compared fairly.
    for (int kind : {0, 1}) FUZZ_CHECK(second.LastNumber(kind) == first.LastNumber(kind));
}

void Rounding(std::string_view bytes)
{
    auto path = Scratch("rounding.dat");
    fuzz::WriteBytes(path, bytes);
    HasuuSettei settei(path);
    HasuuSetteiSet first, second;
    settei.Load(first);
    FUZZ_CHECK(settei.Save(first));
    settei.Load(second);
    // memcmp covers the whole struct, padding included, so both sets must come out of Load with
    // the same bytes throughout.
    FUZZ_CHECK(std::memcmp(&first, &second, sizeof first) == 0);
}

void Tax(std::string_view bytes)
{
    auto path = Scratch("tax.dat");
    fuzz::WriteBytes(path, bytes);
    ZeiSettei settei(path);
    ZeiSetteiRec first, second;
    settei.Load(first);
    FUZZ_CHECK(settei.Save(first));
    settei.Load(second);
    FUZZ_CHECK(std::memcmp(&first, &second, sizeof first) == 0);
    // The results are ignored: the calls just run the lookup for 0 and 1 on settings that came
    // from arbitrary bytes.
    settei.IsZeiAri(0);
    settei.IsZeiAri(1);
}

void ButtonColours(std::string_view bytes)
{
    fuzz::WriteBytes(ButtonColorFile(), bytes);
    // Both tables start zeroed, so an entry that loading leaves untouched is equal in the two.
    ButtonColorTable first{}, second{};
    LoadButtonColors(first);
    FUZZ_CHECK(SaveButtonColors(first));
    LoadButtonColors(second);
    FUZZ_CHECK(first == second);
}

// Both files are removed first, so that the one not written in this run cannot hold content from
// an earlier input. The settings object is shared across runs, hence the Reset before loading and
// again at the end.
void Background(std::string_view bytes, bool dealer)
{
    std::error_code ec;
    std::filesystem::remove(HaikeiSettingsFile(), ec);
    std::filesystem::remove(DealerFile(), ec);
    fuzz::WriteBytes(dealer ? DealerFile() : HaikeiSettingsFile(), bytes);
    CHaikeiSettei& settei = TheHaikeiSettei();
    settei.Reset();
    settei.Load();
    // These are copies, because the same object is reset and loaded again before the comparison.
    const std::string company = settei.CompanyName(), background = settei.BackgroundPath(),
                      breakPath = settei.BreakPath(), dealerName = settei.DealerName();
    const auto placement = settei.Background().placement;
    FUZZ_CHECK(company.size() <= CHaikeiSettei::kCompanyNameMax);
    FUZZ_CHECK(dealerName.size() <= CHaikeiSettei::kDealerMax);
    FUZZ_CHECK(settei.Save());
    settei.Reset();
    settei.Load();
    FUZZ_CHECK(settei.CompanyName() == company);
    FUZZ_CHECK(settei.BackgroundPath() == background);
    FUZZ_CHECK(settei.BreakPath() == breakPath);
    FUZZ_CHECK(settei.DealerName() == dealerName);
    FUZZ_CHECK(settei.Background().placement == placement);
    settei.Reset();
}

void Cad(std::string_view bytes)
{
    fuzz::WriteBytes(CadSettingsFile(), bytes);
    CCadKankyou& cad = TheCadKankyou();
    cad.Reset();
    cad.Load();
    // Reads as an implication: if a CAD folder counts as found, it must hold the program. Nothing
    // is saved in this target, so there is no round trip to compare.
    FUZZ_CHECK(!cad.Found() || CCadKankyou::HasCadProgram(cad.CadFolder()));
    cad.Reset();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::ProgramFolder();
    // The count has to match the switch: 0 to 7 have their own cases, with 6 and 7 sharing
    // Background, and 8 falls to the default.
    auto [which, rest] = fuzz::Select(data, size, 9);
    switch (which) {
    case 0: Options(rest); break;
    case 1: Units(rest); break;
    case 2: DocumentNumbers(rest); break;
    case 3: Rounding(rest); break;
    case 4: Tax(rest); break;
    case 5: ButtonColours(rest); break;
    case 6: Background(rest, false); break;
    case 7: Background(rest, true); break;
    default: Cad(rest); break;
    }
    return 0;
}
