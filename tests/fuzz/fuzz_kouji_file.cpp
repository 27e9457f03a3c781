// The job file store over a damaged or hostile job file: the first byte picks the kind, the rest
// is the file. Oracles: every item's walk ends within the file's slots, and an item written and
// committed into the damaged file reads back exactly.
#include <cstring>
#include <set>
#include <vector>

#include "FuzzSupport.h"
#include "common/Folders.h"
#include "common/KoujiFile.h"

namespace {

constexpr const char* kJob = "FUZZJOB000001";
constexpr KoujiFileKind kKinds[] = {
    KoujiFileKind::TEX, KoujiFileKind::KEX, KoujiFileKind::BEX, KoujiFileKind::BKH, KoujiFileKind::BSK,
    KoujiFileKind::HRX, KoujiFileKind::BZH, KoujiFileKind::SEI, KoujiFileKind::KKS, KoujiFileKind::SKO,
    KoujiFileKind::OPT, KoujiFileKind::KGM,
};
constexpr int kNewKey = 0x5A5A0001;  // a key that the seeds never use

std::int32_t Le32(std::string_view bytes, std::size_t at)
{
    std::int32_t v = 0;
    if (at + 4 <= bytes.size()) std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

void Directory(KoujiFileKind kind, std::string_view bytes)
{
    const int size = KoujiRecordSize(kind), slot = KoujiSlotSize(kind);
    const long long slots =
        bytes.size() > kKoujiDirHeadSize ? (bytes.size() - kKoujiDirHeadSize + slot - 1) / slot : 0;
    // The keys the directory names (a few), and one it does not.
    std::set<std::int32_t> keys{kNewKey};
    for (int i = 0; i < kKoujiDirEntryCount && keys.size() < 12; ++i) keys.insert(Le32(bytes, 8 + 12 * i));

    std::vector<char> buffer(static_cast<std::size_t>(size));
    CKoujiFile f;
    if (!f.Open(kind, kKoujiUpdate, kJob, kKoujiFolderMitsumori)) return;
    for (std::int32_t key : keys) {
        f.SelectItem(key);
        long long read = 0;
        while (f.ReadRecord(buffer.data(), size)) FUZZ_CHECK(++read <= slots);
    }
    // A new item of up to four records, each filled with its own byte.
    const int count = 1 + static_cast<int>(bytes.size() % 4);
    f.SelectItem(kNewKey);
    for (int i = 0; i < count; ++i) {
        std::memset(buffer.data(), 'a' + i, buffer.size());
        if (!f.WriteRecord(buffer.data(), size)) return;
    }
    if (f.CommitItem() != KoujiCommitResult::Ok) return;
    if (!f.Close()) return;

    CKoujiFile again;
    FUZZ_CHECK(again.Open(kind, kKoujiRead, kJob, kKoujiFolderMitsumori));
    again.SelectItem(kNewKey);
    int read = 0;
    while (again.ReadRecord(buffer.data(), size)) {
        FUZZ_CHECK(read < count);
        FUZZ_CHECK(buffer.front() == 'a' + read && buffer.back() == 'a' + read);
        ++read;
    }
    FUZZ_CHECK(read == count);
}

void Flat(KoujiFileKind kind, std::string_view bytes)
{
    CKoujiFile f;
    if (!f.Open(kind, kKoujiRead, kJob, kKoujiFolderMitsumori)) return;
    std::vector<char> buffer(4096);
    std::size_t reads = 0;
    if (kind == KoujiFileKind::KKS) {
        while (f.ReadKouseiRec(buffer.data()) > 0) FUZZ_CHECK(++reads <= bytes.size());
    } else if (kind == KoujiFileKind::SKO) {
        while (f.ReadSougouSeikyuuRec(buffer.data()) > 0) FUZZ_CHECK(++reads <= bytes.size());
    } else if (kind == KoujiFileKind::OPT) {
        while (f.ReadSizedBlock(buffer.data(), static_cast<int>(buffer.size()))) FUZZ_CHECK(++reads <= bytes.size());
    } else {
        int value = 0;
        f.ReadKagamiRec(buffer.data(), &value);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::ProgramFolder();
    auto [which, rest] = fuzz::Select(data, size, std::size(kKinds));
    const KoujiFileKind kind = kKinds[which];
    const auto path = MakeKoujiFilePath(kind, kJob, kKoujiFolderMitsumori);
    fuzz::WriteBytes(path, rest);
    if (IsKoujiDirectoryKind(kind))
        Directory(kind, rest);
    else
        Flat(kind, rest);
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return 0;
}
