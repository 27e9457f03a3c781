#include "updater/UpdateProcedure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "common/Folders.h"
#include "common/MessageService.h"
#include "common/UpdateUnit.h"
#include "platform/Cp932.h"
#include "platform/DriveTable.h"
#include "platform/FileUnit.h"
#include "platform/InstanceLock.h"
#include "platform/SystemError.h"
#include "updater/MasterConvert.h"
#include "updater/ProfileFile.h"
#include "updater/UpdatePaths.h"
#include "updater/UpdateStage.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kErrorCaption = "エラー";
constexpr const char* kConfirmCaption = "確認";

std::string Cp932(const char* utf8) { return Utf8ToCp932(utf8).value_or(std::string()); }

// A plain file name of the script (no folder part), as UTF-8, or nothing.
std::optional<std::string> PlainName(const std::string& cp932)
{
    std::vector<std::string> parts;
    if (!SplitRelativeScriptPath(cp932, &parts) || parts.size() != 1) return std::nullopt;
    return Cp932ToUtf8(parts.front());
}

// A script path below `folder`, each part found without regard to case (a part that does not
// exist keeps the script's spelling), or nothing when the path would leave the folder.
std::optional<fs::path> ResolveNoCase(const fs::path& folder, const std::string& cp932)
{
    std::vector<std::string> parts;
    if (!SplitRelativeScriptPath(cp932, &parts)) return std::nullopt;
    fs::path p = folder;
    for (const auto& part : parts) {
        const std::string u = Cp932ToUtf8(part);
        p = FindNoCase(p, u).value_or(p / fs::path(u));
    }
    return p;
}

// The base name of a script name: without its folders and its extension.
std::string BaseName(const std::string& cp932)
{
    std::vector<std::string> parts;
    SplitRelativeScriptPath(cp932, &parts);
    std::string last = parts.empty() ? std::string() : parts.back();
    const std::size_t dot = last.rfind('.');
    return dot == std::string::npos ? last : last.substr(0, dot);
}

// The settings files of the installed system, the only files of the install folder the script
// may name as its settings file: the updater writes into it.
bool IsSystemSettingsName(const std::string& utf8)
{
    return EqualsNoCase(utf8, "vesoro1.ini") || EqualsNoCase(utf8, "trimbel1.ini");
}

std::string Format(const char* pattern, const std::string& arg)
{
    std::string text = pattern;
    text.replace(text.find("%s"), 2, arg);
    return text;
}

}  // namespace

std::string UpdateRecoveryMessage(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}

CUpdateProcedure::CUpdateProcedure(const UpdateInfo& info, fs::path programFolder)
    : info_(info), programFolder_(std::move(programFolder))
{
}

std::optional<fs::path> CUpdateProcedure::FolderHasIni(const fs::path& folder, const std::string& iniName)
{
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return std::nullopt;
    const std::optional<fs::path> file = FindNoCase(folder, iniName);
    if (!file || !fs::is_regular_file(*file, ec)) return std::nullopt;
    return file;
}

std::optional<fs::path> CUpdateProcedure::CheckInstallFolder(const fs::path& folder, const std::string& iniName) const
{
    // The name comes from the medium: a plain file name of the folder, nothing else.
    const std::optional<std::string> cp932 = Utf8ToCp932(iniName);
    if (!cp932 || !PlainName(*cp932)) return std::nullopt;
    return FolderHasIni(folder, iniName);
}

bool CUpdateProcedure::CheckMainProgram(const fs::path& folder)
{
    std::error_code ec;
    for (const std::string& name : {std::string(kMainProgramName), std::string(kMainProgramName) + ".exe"}) {
        const std::optional<fs::path> p = FindNoCase(folder, name);
        if (p && fs::is_regular_file(*p, ec)) return true;
    }
    return false;
}

int CUpdateProcedure::GetSystemNumber(const fs::path& iniFile, const std::string& iniName) const
{
    if (EqualsNoCase(iniName, "TRIMBEL1.INI"))
        return DecimalValue(GetProfileText(iniFile, "SYSTEM", "MAKER", "1", 100)) == 1 ? 0 : 99;
    const std::string title = GetProfileText(iniFile, "SYSTEM", "TITLE", "", 100);
    for (int i = 0; i < kSystemKeywordCount; ++i)
        if (SjisFind(title, info_.systemKeywords[i]) != std::string::npos) return i + 1;
    return -1;
}

bool CUpdateProcedure::OnRemovableDrive() const
{
    std::error_code ec;
    const fs::path here = fs::weakly_canonical(programFolder_, ec);
    for (const Drive& d : DriveTable::Drives()) {
        if (d.type != DriveType::Removable) continue;
        const fs::path root = fs::weakly_canonical(d.root, ec);
        const auto rel = here.lexically_relative(root);
        if (!rel.empty() && *rel.begin() != "..") return true;
    }
    return false;
}

bool CUpdateProcedure::ConfirmDisk(const UpdateFileRecord& record, const fs::path& source)
{
    std::string prompt = "%d 枚目のｱｯﾌﾟﾃﾞｲﾄFDをｾｯﾄしてください。";
    prompt.replace(prompt.find("%d"), 2, std::to_string(record.disk));
    std::error_code ec;
    for (;;) {
        if (ShowMessage(prompt, kConfirmCaption, MsgIcon::None, MsgButtons::OkCancel) != IDOK) {
            ShowMessage("ｱｯﾌﾟﾃﾞｲﾄを取消しました。", kConfirmCaption);
            return false;
        }
        if (fs::exists(source, ec)) return true;
    }
}

int CUpdateProcedure::RunUpdate(const std::string& installFolderText)
{
    // 1. The installed system's settings file.
    std::string iniName = Cp932ToUtf8(info_.iniName);
    if (iniName != "NULL" && !IsSystemSettingsName(iniName)) {
        // No folder makes such a script right: the wizard ends.
        ShowMessage("更新スクリプトの設定ファイル名「" + iniName +
                        "」はミトセの設定ファイル（vesoro1.ini、trimbel1.ini）ではないため、更新できません。",
                    kErrorCaption);
        return 1;
    }
    // Only a whole folder text names the install folder ("/..." or a drive-letter path).
    const std::string& t = installFolderText;
    const bool whole = !t.empty() && (t[0] == '/' || (t.size() >= 2 && t[1] == ':'));
    const std::optional<fs::path> installFolder = whole ? ResolveInstalledPath(t, fs::path()) : std::nullopt;
    std::optional<fs::path> iniFile;
    if (installFolder) {
        if (iniName != "NULL") {
            iniFile = CheckInstallFolder(*installFolder, iniName);
        } else {
            iniName = "vesoro1.ini";
            iniFile = CheckInstallFolder(*installFolder, iniName);
            if (!iniFile) {
                iniName = "trimbel1.ini";
                iniFile = CheckInstallFolder(*installFolder, iniName);
            }
        }
    }
    if (!iniFile) {
        ShowMessage("ｲﾝｽﾄｰﾙ先ﾌｫﾙﾀﾞが正しくないと思われます。", kErrorCaption);
        return 0;
    }
    // 2. The installed program.
    if (!CheckMainProgram(*installFolder)) {
        ShowMessage("このバージョンへの更新はできません。", kErrorCaption);
        return 0;
    }
    // The update keeps its work in the data folder, and never runs beside the program on that
    // folder (whose start would undo an update it found unfinished) or beside another update.
    if (!Folders::CreateHome()) {
        ShowMessage(Format("データのフォルダ %s を作成できないため、更新できません。", Folders::Home().string()),
                    kErrorCaption);
        return 0;
    }
    InstanceLock lock(Folders::Home());
    if (!lock.TryAcquire()) {
        ShowMessage("ミトセまたは別の更新が実行中のため、更新できません。ミトセを終了してから、もう一度更新して下さい。",
                    kErrorCaption);
        return 0;
    }
    // What an update cut short left is put right first.
    const std::vector<std::string> recovered = UpdateUnit::Recover();
    if (!recovered.empty()) ShowMessage(UpdateRecoveryMessage(recovered), kConfirmCaption);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(UpdateUnit::WorkFolder(), ec))) {
        // An update that could not be put back (said above), or something else in its place.
        if (recovered.empty())
            ShowMessage(Format("%s があるため、更新できません。", UpdateUnit::WorkFolder().string()), kErrorCaption);
        return 0;
    }
    // 3. The installed variant.
    systemNumber_ = GetSystemNumber(*iniFile, iniName);
    return Install(*installFolder, *iniFile);
}

int CUpdateProcedure::Install(const fs::path& installFolder, const fs::path& iniFile)
{
    const fs::path work = UpdateUnit::WorkFolder();
    std::error_code ec;
    // Whatever way this ends but a kill, the work folder goes last: after a unit still open has
    // rolled back and the staging folders have gone (destroyed in that order).
    struct WorkFolderGuard {
        bool keep = false;
        ~WorkFolderGuard()
        {
            if (!keep) UpdateUnit::RemoveWorkFolder();
        }
    } guard;
    CUpdateStage stage;
    FileUnit unit;
    stage.AddRoot(installFolder, installFolder / UpdateUnit::kInstallStageName);
    stage.AddRoot(Folders::Home(), work / "stage");
    stage.Fence(work);
    // The settings files the updater reads its folders from are never replaced by the update.
    stage.Protect(iniFile);
    stage.Protect(FindNoCase(installFolder, "vesoro1.ini").value_or(installFolder / "vesoro1.ini"));

    UpdateUnit::Plan plan;
    plan.title = Cp932ToUtf8(info_.Title());
    plan.stages = stage.Stages();
    std::string error;
    if (::mkdir(work.c_str(), 0700) != 0) error = LoggedSystemError(work.string(), errno);
    if (!error.empty() || !UpdateUnit::WritePlan(plan, &error)) {
        ShowMessage(Format("%sの更新に失敗しました。", work.string()) + "\n" + error, kConfirmCaption);
        return 1;
    }

    // 4. The records, in script order, each read through into the staging folders.
    const bool removable = OnRemovableDrive();
    int currentDisk = 1;
    bool master21 = false;
    for (const UpdateFileRecord& r : info_.records) {
        const bool archive = r.kind == 1;
        // The archive's name is formed here: the script's records stay as read, so a second
        // run after going back to the folder step names the same archive again.
        std::string name = r.name;
        if (archive && BaseName(r.name) == "START") {
            if (systemNumber_ == -1) {
                ShowMessage("ｼｽﾃﾑ名称が取得できませんでした。", "更新エラー");
                return 0;
            }
            name += std::to_string(systemNumber_);
        }
        const std::string sourceName = archive ? name + ".lzh" : name;
        const fs::path source = ResolveNoCase(programFolder_, sourceName).value_or(fs::path());

        if (r.disk != 1 && r.disk != currentDisk && removable) {
            if (!ConfirmDisk(r, source)) return 1;
            currentDisk = r.disk;
        }

        const fs::path base = IsDataSubPath(r.subPath) ? Folders::Home() : installFolder;
        const std::optional<fs::path> target = ResolveNoCase(base, r.subPath);
        if (!target || source.empty()) {
            ShowMessage(Format("%sの更新に失敗しました。", Cp932ToUtf8(r.name)), kConfirmCaption);
            return 1;
        }
        std::string message;
        if (archive) {
            if (!stage.StageArchive(source, *target, &message)) {
                ShowMessage(message, kConfirmCaption);
                return 1;
            }
            continue;
        }
        const std::string fileName = source.filename().string();
        if (fileName.size() >= 8 && EqualsNoCase(fileName.substr(0, 8), "master21")) master21 = true;
        if (!stage.StageFile(source, *target, fileName, &message)) {
            ShowMessage(message, kConfirmCaption);
            return 1;
        }
    }

    // The voice data of the digitizer step: the archive the update brings (or the one installed
    // before) into the folder of [DIR] WAV, only when that folder exists below the install or
    // data folder. A failure here is shown and the update goes on without it.
    const bool digitizer = DecimalValue(info_.digitizerFlag) == 1;
    bool voiceDone = true;  // false: the voice data was refused or could not be staged
    if (digitizer) {
        const std::string wav = Cp932ToUtf8(GetProfileText(iniFile, "DIR", "WAV", "", 100));
        const std::optional<fs::path> folder = ResolveInstalledPath(wav, Folders::Home());
        if (HasDotDotPart(wav)) {
            ShowMessage("[DIR] WAV の「" + wav + "」に「..」が含まれるため、音声データは更新しません。", kConfirmCaption);
            voiceDone = false;
        } else if (!wav.empty() && folder && fs::is_directory(*folder, ec)) {
            if (!LiesWithin(*folder, {installFolder, Folders::Home()})) {
                ShowMessage("[DIR] WAV の「" + wav + "」はインストール先とデータのフォルダの外のため、音声データは更新しません。",
                            kConfirmCaption);
                voiceDone = false;
            } else {
                const fs::path archive = ResolveNoCase(installFolder, Cp932("音声\\wave.lzh")).value_or(fs::path());
                std::error_code e2;
                const fs::path canonicalArchive = fs::weakly_canonical(archive, e2);
                const fs::path staged = stage.StagedFor(canonicalArchive);
                const auto mark = stage.Mark();
                std::string message;
                if (!stage.StageArchive(staged.empty() ? archive : staged, *folder, &message, archive.filename().string())) {
                    stage.DropSince(mark);
                    ShowMessage(message, kConfirmCaption);
                    voiceDone = false;
                }
            }
        }
    }

    // The material files the conversions will rewrite: those there now and those the update brings.
    const bool convert = DecimalValue(info_.masterFlag) == 1;
    const fs::path vesoro = FindNoCase(installFolder, "vesoro1.ini").value_or(installFolder / "vesoro1.ini");
    std::vector<FileUnit::Member> members;
    std::vector<fs::path> files = stage.Targets();
    files.push_back(iniFile);
    if (convert) {
        for (const char* sub : {"1", "21"}) {
            const std::optional<fs::path> folder = MasterFolderOf(vesoro, sub);
            if (!folder || folder->empty()) continue;
            for (const std::string& name : ListFiles(*folder, kMaterialFileMask)) files.push_back(*folder / fs::path(name));
            const fs::path canonical = fs::weakly_canonical(*folder, ec);
            for (const fs::path& t : stage.Targets())
                if (MaskMatches(kMaterialFileMask, t.filename().string()) && t.parent_path() == canonical)
                    files.push_back(*folder / t.filename());
        }
    }
    for (const fs::path& f : files) members.push_back({f.parent_path(), f.filename().string()});
    plan.targets = files;
    plan.folders = stage.FoldersToMake();

    // 5. Everything in place as one unit.
    if (!UpdateUnit::WritePlan(plan, &error) ||
        !unit.Begin(UpdateUnit::RecordPath(), std::move(members), plan.title, &error, false, FileUnit::Reach::Anywhere)) {
        ShowMessage(Format("%sの更新に失敗しました。", UpdateUnit::RecordPath().string()) + "\n" + error, kConfirmCaption);
        return 1;
    }
    const auto rollBack = [&](const std::string& message) {
        ShowMessage(message, kConfirmCaption);
        if (!unit.RollBack()) {
            guard.keep = true;  // the next start puts it back
            return 1;
        }
        for (auto it = plan.folders.rbegin(); it != plan.folders.rend(); ++it) ::rmdir(it->c_str());
        return 1;
    };
    std::string message;
    if (!stage.Install(&message)) return rollBack(message);

    // 6. Digitizer settings.
    bool digitizerDone = true;
    if (digitizer) {
        bool written = WriteProfileText(iniFile, "SYSTEM", Cp932("ﾃﾞｼﾞﾀｲｻﾞ"), "1");
        if (master21) written = WriteProfileText(iniFile, "SYSTEM", Cp932("ﾃﾞｼﾞﾀｲｻﾞMST"), "1") && written;
        const std::string title = GetProfileText(iniFile, "SYSTEM", "TITLE", "", 100);
        const std::string mark = Cp932("ﾎﾟｽﾀﾛﾝ");
        if (SjisFind(title, mark) == std::string::npos)
            written = WriteProfileText(iniFile, "SYSTEM", "TITLE", title + " with " + mark) && written;
        if (!written) ShowMessage(Format("%sの更新に失敗しました。", iniFile.string()), kConfirmCaption);
        digitizerDone = written;
    }

    // 7. Material files. Folders the settings file names outside are refused with the reason.
    bool converted = true;
    if (convert) {
        const std::string refusal = MasterFolderRefusal(vesoro);
        if (!refusal.empty()) {
            ShowMessage(refusal, kConfirmCaption);
            converted = false;
        } else {
            if (!ConvertMasterSizes(vesoro)) {
                ShowMessage("材料ｻｲｽﾞ変換が正常に更新されませんでした。", kConfirmCaption);
                converted = false;
            }
            if (!ConvertMasterTypes(vesoro)) {
                ShowMessage("材料ﾀｲﾌﾟ変換が正常に更新されませんでした。", kConfirmCaption);
                converted = false;
            }
        }
    }

    // The mark says "installed" to a start that finds the record gone.
    const int fd = ::open(UpdateUnit::InstalledMark().c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0 || ::close(fd) != 0 || !unit.Commit())
        return rollBack(Format("%sの更新に失敗しました。", UpdateUnit::RecordPath().string()));
    stage.RemoveStages();

    // An update that left a part undone does not say it went well.
    std::string undone;
    const auto add = [&undone](const char* part) { undone += (undone.empty() ? "" : "と") + std::string(part); };
    if (!voiceDone) add("音声データの更新");
    if (!digitizerDone) add("ﾃﾞｼﾞﾀｲｻﾞ設定の更新");
    if (!converted) add("材料ファイルの変換");
    ShowMessage(undone.empty() ? "システムは正常に更新されました。"
                               : "システムは更新されましたが、" + undone + "は正常に終わっていません。",
                kConfirmCaption);
    return 1;
}
