// An LHA archive of the update medium, extracted by the update into the install folder (which
// holds a link that leads out of it) and into the data folder's MASTER. Oracle (UpdaterFuzz.h):
// nothing written outside the install and data folders, an archive refused or damaged changes
// nothing, and nothing of the update's work is left behind.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "../updater/ScriptFixture.h"
#include "FuzzSupport.h"
#include "UpdaterFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string script = [] {
        ScriptLines s;
        s.records = {"1,1,FUZZ,", "1,1,FUZZ,MASTER\\"};
        return s.Bytes();
    }();
    fuzz::WriteBytes(fuzz::Scene().medium / "FUZZ.lzh", std::string_view(reinterpret_cast<const char*>(data), size));
    fuzz::RunUpdateAndCheck(script);
    return 0;
}
