// The save journal of a job file, as a killed or damaged save leaves it beside the file: the
// first two bytes give the file's length (in 64-byte steps), the rest is the journal. Oracles:
// playing a journal back never grows the file, and a journal refused is set aside and leaves
// the file as it was.
#include <sys/stat.h>

#include "FuzzSupport.h"
#include "common/Folders.h"
#include "platform/BinaryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) return 0;
    const auto file = fuzz::ProgramFolder() / "DATA" / "journal.bin";
    const std::size_t length = (static_cast<std::size_t>(data[0]) | static_cast<std::size_t>(data[1]) << 8) % 4096 * 64;
    const std::string before(length, 'f');
    fuzz::WriteBytes(file, before);
    {
        // Read as it is: a journal refused by the last input held its file back from saves until then.
        BinaryFile read;
        read.Open(file, BinaryFile::Access::Read);
    }
    const auto journal = BinaryFile::JournalPath(file);
    fuzz::WriteBytes(journal, std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2));
    std::filesystem::remove(journal.string() + ".damaged");

    BinaryFile f;
    const bool opened = f.Open(file, BinaryFile::Access::ReadWrite);
    f.Close();
    const std::string after = fuzz::ReadBytes(file);
    FUZZ_CHECK(after.size() <= before.size());
    if (!opened) FUZZ_CHECK(after == before);
    // Either played back (gone) or set aside: never left to block the next save.
    FUZZ_CHECK(!std::filesystem::exists(journal));
    return 0;
}
