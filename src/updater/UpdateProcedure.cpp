#include "updater/UpdateProcedure.h"

#include <sys/stat.h>

#include <vector>

#include "common/Folders.h"
#include "common/MessageService.h"
#include "platform/Cp932.h"
#include "platform/DriveTable.h"
#include "platform/FileIo.h"
#include "updater/LhaExtract.h"
#include "updater/MasterConvert.h"
#include "updater/ProfileFile.h"
#include "updater/UpdatePaths.h"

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

std::string Format(const char* pattern, const std::string& arg)
{
    std::string text = pattern;
    text.replace(text.find("%s"), 2, arg);
    return text;
}

}  // namespace

void MakeDirIfMissing(const fs::path& folder)
{
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) fs::create_directory(folder, ec);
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

void CUpdateProcedure::InstallVoiceData(const fs::path& installFolder, const fs::path& iniFile) const
{
    const std::string wav = Cp932ToUtf8(GetProfileText(iniFile, "DIR", "WAV", "", 100));
    std::error_code ec;
    const std::optional<fs::path> target = ResolveInstalledPath(wav, Folders::Home());
    if (wav.empty() || !target || !fs::is_directory(*target, ec)) return;
    const fs::path archive = ResolveNoCase(installFolder, Cp932("音声\\wave.lzh")).value_or(fs::path());
    std::string message;
    if (!ExtractLzhArchive(archive, *target, &message)) ShowMessage(message, kConfirmCaption);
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
    // 3. The installed variant.
    systemNumber_ = GetSystemNumber(*iniFile, iniName);

    // 4. The records, in script order.
    const bool removable = OnRemovableDrive();
    int currentDisk = 1;
    bool master21 = false;
    std::error_code ec;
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

        const fs::path base = IsDataSubPath(r.subPath) ? Folders::Home() : *installFolder;
        const std::optional<fs::path> target = ResolveNoCase(base, r.subPath);
        if (!target || source.empty()) {
            ShowMessage(Format("%sの更新に失敗しました。", Cp932ToUtf8(r.name)), kConfirmCaption);
            return 1;
        }
        MakeDirIfMissing(*target);

        if (archive) {
            std::string message;
            if (!ExtractLzhArchive(source, *target, &message)) {
                ShowMessage(message, kConfirmCaption);
                return 1;
            }
            continue;
        }
        const std::string fileName = source.filename().string();
        if (fileName.size() >= 8 && EqualsNoCase(fileName.substr(0, 8), "master21")) master21 = true;
        const fs::path dest = FindNoCase(*target, fileName).value_or(*target / fs::path(fileName));
        if (!CopyFileAtomic(source, dest)) {
            ShowMessage(Format("%sの更新に失敗しました。", dest.string()), kConfirmCaption);
            return 1;
        }
        struct stat from{};
        struct stat to{};
        if (::stat(dest.c_str(), &to) != 0) {
            ShowMessage(Format("%sの属性更新に失敗しました。", source.string()), kConfirmCaption);
            return 1;
        }
        // Read-only and the like cleared; a program keeps its execute bits.
        const mode_t exec = ::stat(source.c_str(), &from) == 0 ? (from.st_mode & 0111) : (to.st_mode & 0111);
        fs::permissions(dest, static_cast<fs::perms>(0644 | exec), fs::perm_options::replace, ec);
    }

    // 5. Digitizer settings and voice data.
    if (DecimalValue(info_.digitizerFlag) == 1) {
        bool written = WriteProfileText(*iniFile, "SYSTEM", Cp932("ﾃﾞｼﾞﾀｲｻﾞ"), "1");
        if (master21) written = WriteProfileText(*iniFile, "SYSTEM", Cp932("ﾃﾞｼﾞﾀｲｻﾞMST"), "1") && written;
        const std::string title = GetProfileText(*iniFile, "SYSTEM", "TITLE", "", 100);
        const std::string mark = Cp932("ﾎﾟｽﾀﾛﾝ");
        if (SjisFind(title, mark) == std::string::npos)
            written = WriteProfileText(*iniFile, "SYSTEM", "TITLE", title + " with " + mark) && written;
        if (!written) ShowMessage(Format("%sの更新に失敗しました。", iniFile->string()), kConfirmCaption);
        InstallVoiceData(*installFolder, *iniFile);
    }

    // 6. Material files.
    if (DecimalValue(info_.masterFlag) == 1) {
        const fs::path vesoro = FindNoCase(*installFolder, "vesoro1.ini").value_or(*installFolder / "vesoro1.ini");
        if (!ConvertMasterSizes(vesoro)) ShowMessage("材料ｻｲｽﾞ変換が正常に更新されませんでした。", kConfirmCaption);
        if (!ConvertMasterTypes(vesoro)) ShowMessage("材料ﾀｲﾌﾟ変換が正常に更新されませんでした。", kConfirmCaption);
    }

    ShowMessage("システムは正常に更新されました。", kConfirmCaption);
    return 1;
}
