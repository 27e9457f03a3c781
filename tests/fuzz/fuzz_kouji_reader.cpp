// The reader of handed-over jobs over a hostile file: the first byte picks the kind, the rest is
// the file. Oracles: every loader stays inside its caller's table (each table is allocated to its
// exact size, so the address sanitizer sees a row past its end) and every walk ends.
#include <cstring>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "common/Folders.h"
#include "common/KoujiFileReader.h"
#include "common/KoujiJouhou.h"

namespace {

constexpr const char* kJob = "HANDOVER0001";

// rows times rowSize must be exactly what load may fill, because load is told no size. Too large a
// value would hide a row past the end, and too small a one would report a correct loader.
struct Loader {
    KoujiFileKind kind;
    int rows, rowSize;
    void (CKoujiFileReader::*load)(int, void*);
};
const Loader kLoaders[] = {
    {KoujiFileKind::BSK, kBugakeSekisanRows, kBugakeSekisanRowSize, &CKoujiFileReader::LoadBugakeSekisanRows},
    {KoujiFileKind::FSK, kFukugouSekisanRows, kFukugouSekisanRowSize, &CKoujiFileReader::LoadFukugouSekisanRows},
    {KoujiFileKind::TSK, kTantaiSekisanRows, kTantaiSekisanRowSize, &CKoujiFileReader::LoadTantaiSekisanRows},
    {KoujiFileKind::BZH, kBugakeZairyouRows, kBugakeZairyouRowSize, &CKoujiFileReader::LoadBugakeZairyouRows},
    {KoujiFileKind::TZH, kTantaiZairyouRows, kTantaiZairyouRowSize, &CKoujiFileReader::LoadTantaiZairyouRows},
    {KoujiFileKind::FZH, kFukugouZairyouRows, kFukugouZairyouRowSize, &CKoujiFileReader::LoadFukugouZairyouRows},
    {KoujiFileKind::BKH, kReaderKeihiRows, kKeihiRowSize, &CKoujiFileReader::LoadKeihiRows},
    {KoujiFileKind::TKH, kReaderKeihiRows, kKeihiRowSize, &CKoujiFileReader::LoadKeihiRowsTo},
};
// Eight loaders and six more kinds give 14 choices: 0 to 7 index kLoaders, and 8 to 13 index rest6
// in the entry function.
constexpr int kLoaderCount = static_cast<int>(std::size(kLoaders));
// After the loaders: .BEX, .KEX, .TEX, .FEX, .KKS and the header.
constexpr int kChoices = kLoaderCount + 6;

// The path without an extension; the reader gets the kind separately. Together they must lead to
// the file that MakeKoujiFilePath names for the work folder, or the input would not be read.
std::filesystem::path Prefix() { return Folders::Work() / kJob; }

void Load(const Loader& loader)
{
    CKoujiFileReader reader;
    if (!reader.Open(loader.kind, Prefix())) return;
    KoujiDirEntry entries[kKoujiDirEntryCount];
    reader.LoadDirectory(entries);
    // The cast comes first so that the product is computed as std::size_t and not as int. One
    // table serves all the keys tried, so each load writes over the one before.
    auto table = std::make_unique<unsigned char[]>(static_cast<std::size_t>(loader.rows) * loader.rowSize);
    int tried = 0;
    for (const KoujiDirEntry& e : entries) {
        const std::int32_t key = e.key;
        // Empty entries do not count towards the four tries: keys 0, 7, 0, 9 lead to two loads.
        if (key == 0) continue;
        (reader.*loader.load)(key, table.get());
        if (++tried == 4) break;
    }
}

void First(KoujiFileKind kind)
{
    CKoujiFileReader reader;
    if (!reader.Open(kind, Prefix())) return;
    KoujiDirEntry entries[kKoujiDirEntryCount];
    reader.LoadDirectory(entries);
    // The first key is used even when it is zero, so a read by key 0 is tried here, which Load
    // never does.
    const std::int32_t key = entries[0].key;
    if (kind == KoujiFileKind::BEX) {
        auto out = std::make_unique<unsigned char[]>(129);
        reader.ReadRec129(key, out.get());
    } else if (kind == KoujiFileKind::KEX) {
        auto out = std::make_unique<unsigned char[]>(64);
        reader.ReadRec64(key, out.get());
    } else {
        // Reached for both .TEX and .FEX, which share the 32-byte record.
        auto out = std::make_unique<unsigned char[]>(32);
        reader.ReadRec32(key, out.get());
    }
}

void Composition(std::size_t fileSize)
{
    CKoujiFileReader reader;
    if (!reader.Open(KoujiFileKind::KKS, Prefix())) return;
    auto row = std::make_unique<unsigned char[]>(166);
    // Only whole records may be reported. A file of 400 bytes holds two of 166, so a third
    // successful read fails the check even though 68 bytes are left.
    std::size_t rows = 0;
    while (reader.ReadKouseiRec(row.get())) FUZZ_CHECK(++rows <= fileSize / 166);
}

void Header()
{
    CKoujiFileReader reader;
    KoujiJouhouRec rec;
    if (!reader.ReadHeaderFile(Prefix(), &rec)) return;
    // Every text is bounded inside its field.
    FUZZ_CHECK(std::memchr(rec.fileName, '\0', sizeof rec.fileName));
    // The search stops at the field's own size, so a text that fills its field fails even if the
    // next field begins with a zero byte.
    FUZZ_CHECK(std::memchr(rec.mitsumoriNo, '\0', sizeof rec.mitsumoriNo));
    FUZZ_CHECK(std::memchr(rec.seikyuuNo, '\0', sizeof rec.seikyuuNo));
    FUZZ_CHECK(std::memchr(rec.koujiMei1, '\0', sizeof rec.koujiMei1));
    FUZZ_CHECK(std::memchr(rec.koujiMei2, '\0', sizeof rec.koujiMei2));
    FUZZ_CHECK(std::memchr(rec.bikou, '\0', sizeof rec.bikou));
    FUZZ_CHECK(std::memchr(rec.ginou.shokushu, '\0', sizeof rec.ginou.shokushu));
    FUZZ_CHECK(std::memchr(rec.futsuu.shokushu, '\0', sizeof rec.futsuu.shokushu));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::ProgramFolder();
    auto [which, rest] = fuzz::Select(data, size, kChoices);
    const int choice = static_cast<int>(which);
    KoujiFileKind kind;
    if (choice < kLoaderCount) kind = kLoaders[choice].kind;
    else {
        // In step with the 6 in kChoices: a kind added here needs that number raised, or it is
        // never chosen. Choice 8 gives .BEX and choice 13 the header.
        constexpr KoujiFileKind rest6[] = {KoujiFileKind::BEX, KoujiFileKind::KEX, KoujiFileKind::TEX,
                                           KoujiFileKind::FEX, KoujiFileKind::KKS, KoujiFileKind::KJH};
        kind = rest6[choice - kLoaderCount];
    }
    const auto path = MakeKoujiFilePath(kind, kJob, kKoujiFolderWork);
    fuzz::WriteBytes(path, rest);
    if (choice < kLoaderCount) Load(kLoaders[choice]);
    else if (kind == KoujiFileKind::KKS) Composition(rest.size());
    else if (kind == KoujiFileKind::KJH) Header();
    else First(kind);
    std::error_code ec;
    // The readers were local to the functions above and are already destroyed, so none still holds
    // the file. Removing it keeps one input's file from reaching the next.
    std::filesystem::remove(path, ec);
    return 0;
}
