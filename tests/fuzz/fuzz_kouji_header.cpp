// The job header (.KJH) as the store reads and saves it. Oracles: every text read is bounded in
// its field, and a header saved back reads back byte for byte.
#include <cstring>

#include "FuzzSupport.h"
#include "common/KoujiFile.h"
#include "common/KoujiJouhou.h"

namespace {
constexpr const char* kJob = "FUZZHEADER001";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::ProgramFolder();
    const auto path = MakeKoujiFilePath(KoujiFileKind::KJH, kJob, kKoujiFolderMitsumori);
    fuzz::WriteBytes(path, std::string_view(reinterpret_cast<const char*>(data), size));
    KoujiJouhouRec first;
    if (CKoujiFile::ReadHeader(&first, kJob, kKoujiFolderMitsumori)) {
        FUZZ_CHECK(std::memchr(first.koujiMei1, '\0', sizeof first.koujiMei1));
        FUZZ_CHECK(std::memchr(first.bikou, '\0', sizeof first.bikou));
        if (CKoujiFile::SaveHeader(&first, kJob, kKoujiFolderMitsumori)) {
            KoujiJouhouRec second;
            FUZZ_CHECK(CKoujiFile::ReadHeader(&second, kJob, kKoujiFolderMitsumori));
            FUZZ_CHECK(std::memcmp(&first, &second, sizeof first) == 0);
        }
    }
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return 0;
}
