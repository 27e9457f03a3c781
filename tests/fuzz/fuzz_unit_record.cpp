// A unit's record as a killed save, backup or restore leaves it, or as a medium the program did
// not write holds it: the first byte picks how far the record may reach (its own folder, the
// same with no link on the way, its folder's parent, anywhere), the rest is the record.
// Oracles: a record within reach never touches a folder outside it; a rollback that refuses
// keeps the record and what its unit kept; one that goes through leaves no record.
#include "FuzzSupport.h"
#include "platform/FileIo.h"
#include "platform/FileUnit.h"

namespace fs = std::filesystem;

namespace {

void Plant(const fs::path& folder, std::string_view tag)
{
    fuzz::WriteBytes(folder / "JOB.KKS", std::string(tag) + " new");
    fuzz::WriteBytes(FileUnit::OldContentPath(folder / "JOB.KKS"), std::string(tag) + " old");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto [which, bytes] = fuzz::Select(data, size, 4);
    const auto reach = static_cast<FileUnit::Reach>(which);
    const fs::path root = fuzz::ProgramFolder() / "unit";
    const fs::path stick = root / "media" / "stick", side = stick / "見積";
    const fs::path outside = root / "outside";
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(side);
    fs::create_directories(outside);
    Plant(side, "side");
    Plant(outside, "outside");
    const fs::path record = stick / ".JOB.unit";
    fuzz::WriteBytes(record, bytes);

    const bool readable = FileUnit::ReadsRecord(record, reach);
    const bool found = FileUnit::FindsFiles(record, reach);
    const bool rolledBack = FileUnit::RollBackRecord(record, reach);
    FUZZ_CHECK(readable || !rolledBack);
    FUZZ_CHECK(found || !rolledBack);
    FUZZ_CHECK(fs::exists(record) != rolledBack);
    if (!rolledBack) FUZZ_CHECK(fuzz::ReadBytes(FileUnit::OldContentPath(side / "JOB.KKS")) == "side old");
    // Only the update's own records reach a folder outside the medium's.
    if (reach != FileUnit::Reach::Anywhere) {
        FUZZ_CHECK(fuzz::ReadBytes(outside / "JOB.KKS") == "outside new");
        FUZZ_CHECK(fuzz::ReadBytes(FileUnit::OldContentPath(outside / "JOB.KKS")) == "outside old");
    }
    return 0;
}
