// The update script info.txt, run as the updater runs it against an installed copy, from a medium
// with plain files, archives, the voice data and a settings file of its own that names a folder
// outside. Oracle (UpdaterFuzz.h): nothing written outside the install and data folders, an
// update that did not succeed changes nothing, the installed settings file keeps its folders,
// and nothing of the update's work is left behind.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "UpdaterFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // An empty input would keep the last script: the file is always the input.
    if (size == 0) return 0;
    fuzz::RunUpdateAndCheck(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
