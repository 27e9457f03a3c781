// The restore of one job from a backup folder of the user's: the input is the kept .HDR row
// (210 bytes) and then files of the job, each a one-byte name index, a two-byte length and its
// bytes. Oracle: a restore that fails leaves every live file and the ledger row as they were.
#include <cstring>
#include <map>

#include "FuzzSupport.h"
#include "common/Folders.h"
#include "ledger/SekisanDaityouDb.h"
#include "platform/Cp932.h"
#include "wizards/HokanData.h"

namespace {

constexpr const char* kJob = "0000000000F01";
// The index byte of an input file is taken modulo the size of this table, so adding or reordering
// entries changes which extension existing inputs reach.
constexpr const char* kExtensions[] = {".KJH", ".KKS", ".BZH", ".BSK", ".SSK", ".OPT", ".SKM", ".K\nX"};

// The cabinet, drawer and row are written once per process, and later calls return the same key.
// The order matters: the drawer needs cab.key and the row needs d.key, both read after the record
// they belong to is written.
std::int64_t LiveJob()
{
    static std::int64_t key = [] {
        CSekisanDaityouDb db;
        db.Open(1);
        CabinetRec cab;
        CopySjisField(cab.name, "C");
        db.WriteCabinet(cab);
        HikidashiRec d;
        d.cabinetKey = cab.key;
        CopySjisField(d.name, "D");
        db.WriteHikidashi(d);
        SekisanDaityouRec row{};
        CopySjisField(row.fileName, kJob);
        CopySjisField(row.kenmei1, "LIVE");
        row.hikidashiKey = d.key;
        db.WriteDaityou(row);
        return row.key;
    }();
    return key;
}

// Maps the path of each file in the two live folders to its content, and "row N" to the raw bytes
// of ledger row N. Keys 1 to 3 are looked up besides the live one, so a row added under one of
// them shows as a difference.
std::map<std::string, std::string> Live()
{
    std::map<std::string, std::string> out;
    for (const auto& folder : {Folders::Mitsumori(), Folders::Seikyuu()}) {
        std::error_code ec;
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            out[it->path().string()] = fuzz::ReadBytes(it->path());
    }
    CSekisanDaityouDb db;
    SekisanDaityouRec row{};
    db.Open(0);
    for (std::int64_t key : {LiveJob(), std::int64_t{1}, std::int64_t{2}, std::int64_t{3}})
        if (db.ReadDaityou(row, key) == 1) out["row " + std::to_string(key)] = std::string(reinterpret_cast<char*>(&row), sizeof row);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto root = fuzz::ProgramFolder();
    const std::int64_t key = LiveJob();
    if (size < sizeof(SekisanDaityouRec)) return 0;
    // The live job, as each run finds it.
    fuzz::WriteBytes(Folders::Mitsumori() / (std::string(kJob) + ".KKS"), "live composition");
    fuzz::WriteBytes(Folders::Seikyuu() / (std::string(kJob) + ".SKM"), "live cover");

    const auto kept = root / "kept";
    std::error_code ec;
    std::filesystem::remove_all(kept, ec);
    std::filesystem::create_directories(kept / "見積");
    std::filesystem::create_directories(kept / "請求");
    SekisanDaityouRec row;
    std::memcpy(&row, data, sizeof row);
    fuzz::WriteBytes(kept / (std::string(kJob) + ".HDR"), std::string_view(reinterpret_cast<const char*>(data), sizeof row));
    std::string_view rest(reinterpret_cast<const char*>(data) + sizeof row, size - sizeof row);
    while (rest.size() >= 3) {
        const unsigned pick = static_cast<unsigned char>(rest[0]);
        // The length is little-endian: bytes 05 01 give 5 | 1 << 8 = 261. A length beyond the
        // input is cut to what is left, and the three header bytes consumed per round make the
        // loop end.
        const std::size_t len = static_cast<unsigned char>(rest[1]) | static_cast<std::size_t>(static_cast<unsigned char>(rest[2])) << 8;
        rest.remove_prefix(3);
        const std::string_view bytes = rest.substr(0, std::min(len, rest.size()));
        rest.remove_prefix(bytes.size());
        // The top bit picks the folder and the low three bits the extension: 0x81 gives 請求 and, as
        // 129 % 8 = 1, .KKS.
        const char* side = pick & 0x80 ? "請求" : "見積";
        fuzz::WriteBytes(kept / side / (std::string(kJob) + kExtensions[pick % std::size(kExtensions)]), bytes);
    }

    // Taken before ReadBackups, so a backup list that comes back empty must also have left the
    // live data alone.
    const auto before = Live();
    HokanSagyou::CSekisanDataCopy copy(kept, 0);
    const auto rows = copy.ReadBackups(1);
    bool restored = false;
    if (!rows.empty()) {
        copy.SetRow(rows[0]);
        // Nobody can be asked here, so the callback answers false and leaves the key it was handed
        // unset.
        copy.chooseDrawer = [](const SekisanDaityouRec&, CSekisanDaityouDb&, std::int64_t&) { return false; };
        restored = copy.RestoreJob();
    }
    if (!restored) FUZZ_CHECK(Live() == before);
    // Back to the live job for the next input.
    for (const auto& folder : {Folders::Mitsumori(), Folders::Seikyuu()})
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            std::filesystem::remove(it->path(), ec);
    CSekisanDaityouDb db;
    db.Open(1);
    // A restore that went through may have added rows; the live row is spared because LiveJob will
    // not write it again.
    for (std::int64_t k : {std::int64_t{1}, std::int64_t{2}, std::int64_t{3}})
        if (k != key && db.ReadDaityou(row, k) == 1) db.DeleteDaityou(k);
    SekisanDaityouRec live{};
    if (db.ReadDaityou(live, key) == 1) {
        CopySjisField(live.kenmei1, "LIVE");
        db.WriteDaityou(live);
    }
    return 0;
}
