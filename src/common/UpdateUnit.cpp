#include "common/UpdateUnit.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string_view>

#include "common/Folders.h"
#include "platform/FileIo.h"
#include "platform/FileUnit.h"

namespace fs = std::filesystem;

namespace UpdateUnit {

namespace {

constexpr char kPlanMagic[8] = {'H', 'B', 'U', 'P', 'D', 'T', '0', '1'};
// A plan names at most some thousands of paths.
constexpr std::size_t kPlanLimit = std::size_t{8} << 20;

bool Exists(const fs::path& path)
{
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0;
}

bool IsRealFolder(const fs::path& path)
{
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}


void PutPaths(std::string& out, const std::vector<fs::path>& paths)
{
    const std::uint32_t n = static_cast<std::uint32_t>(paths.size());
    out.append(reinterpret_cast<const char*>(&n), sizeof n);
    for (const fs::path& p : paths) UnitRecordText::Put(out, p.string());
}

bool GetPaths(std::string_view& in, std::vector<fs::path>& paths)
{
    std::uint32_t n;
    if (in.size() < sizeof n) return false;
    std::memcpy(&n, in.data(), sizeof n);
    in.remove_prefix(sizeof n);
    if (n > in.size() / sizeof n) return false;  // each path takes its length at least
    for (std::uint32_t i = 0; i < n; ++i) {
        std::string text;
        if (!UnitRecordText::Get(in, text) || text.empty() || text[0] != '/') return false;
        paths.push_back(Utf8Path(text));
    }
    return true;
}

// Only staging folders of the names an update gives them are removed, whatever the plan says.
bool IsStageFolder(const fs::path& path)
{
    return path.filename() == kInstallStageName || path == WorkFolder() / "stage";
}

}  // namespace

fs::path WorkFolder() { return Folders::Home() / ".update"; }
fs::path RecordPath() { return WorkFolder() / "unit"; }
fs::path InstalledMark() { return WorkFolder() / "installed"; }

bool WritePlan(const Plan& plan, std::string* error)
{
    std::string bytes(kPlanMagic, sizeof kPlanMagic);
    UnitRecordText::Put(bytes, plan.title);
    PutPaths(bytes, plan.stages);
    PutPaths(bytes, plan.targets);
    PutPaths(bytes, plan.folders);
    return WriteFileAtomic(WorkFolder() / "plan", bytes, error);
}

void RemoveWorkFolder()
{
    const fs::path work = WorkFolder();
    if (!IsRealFolder(work)) return;
    std::error_code ec;
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(work, ec), end; !ec && it != end; it.increment(ec))
        if (it->path() != InstalledMark()) entries.push_back(it->path());
    for (const fs::path& entry : entries) fs::remove_all(entry, ec);
    fs::remove(InstalledMark(), ec);
    fs::remove(work, ec);
}

std::optional<Plan> ReadPlan()
{
    const std::optional<std::string> bytes = ReadWholeFile(WorkFolder() / "plan", kPlanLimit);
    if (!bytes || bytes->size() < sizeof kPlanMagic || std::memcmp(bytes->data(), kPlanMagic, sizeof kPlanMagic) != 0)
        return std::nullopt;
    std::string_view in(*bytes);
    in.remove_prefix(sizeof kPlanMagic);
    Plan plan;
    if (!UnitRecordText::Get(in, plan.title) || !GetPaths(in, plan.stages) || !GetPaths(in, plan.targets) ||
        !GetPaths(in, plan.folders) || !in.empty())
        return std::nullopt;
    return plan;
}

std::vector<std::string> Recover(bool askRestart)
{
    const fs::path work = WorkFolder();
    if (!IsRealFolder(work)) return {};
    const std::optional<Plan> plan = ReadPlan();
    const std::string name = plan && !plan->title.empty() ? "「" + plan->title + "」の更新" : "前回の更新";
    const bool recorded = Exists(RecordPath());
    const bool installed = !recorded && Exists(InstalledMark());
    bool ranHere = false;
    if (recorded) {
        if (!FileUnit::RollBackRecord(RecordPath(), FileUnit::Reach::Anywhere)) {
            // What the unit kept stays for another try (the next start, or the next update).
            return {name + "は完了していませんが、更新前の状態に戻せませんでした。もう一度更新して下さい。"};
        }
        if (plan) {
            // The folders the update made, children first; one that holds something stays.
            for (auto it = plan->folders.rbegin(); it != plan->folders.rend(); ++it) ::rmdir(it->c_str());
            std::error_code ec;
            const fs::path runningFrom = askRestart ? fs::read_symlink("/proc/self/exe", ec).parent_path() : fs::path();
            for (const fs::path& target : plan->targets)
                if (!runningFrom.empty() && fs::equivalent(target.parent_path(), runningFrom, ec)) ranHere = true;
        }
    } else if (installed && plan) {
        // Committed: what the unit kept of the old files goes, where the commit left it.
        for (const fs::path& target : plan->targets) FileUnit::RemoveLeftoversOf(target);
    }
    std::error_code ec;
    if (plan) {
        // A rewrite killed before it replaced its file (the material conversions write each file
        // whole beside it first) leaves its temporary in the target's folder.
        std::set<fs::path> targetFolders;
        for (const fs::path& target : plan->targets) targetFolders.insert(target.parent_path());
        for (const fs::path& folder : targetFolders) RemoveStaleTemporaries(folder);
    }
    if (plan)
        for (const fs::path& stage : plan->stages)
            if (IsStageFolder(stage) && IsRealFolder(stage)) fs::remove_all(stage, ec);
    RemoveWorkFolder();
    // Without its record and its plan, an update either never began to stage (its plan is
    // written first) or had committed and was clearing its work folder: nothing was put back.
    if (installed || (!recorded && !plan)) return {};
    std::string line = name + "は完了していなかったため、更新前の状態に戻しました。";
    if (ranHere) line += "ミトセを終了して、起動し直して下さい。";
    return {line};
}

}  // namespace UpdateUnit
