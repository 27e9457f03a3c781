/*
 * Runs one updater script against real folders and compares what lies on disk before and after.
 * The medium and the outside folder are built once per process, while the install and data folders
 * are emptied and refilled for each run. Snapshots map each path to its bytes, so a comparison of
 * two maps shows added, removed and altered entries alike. The message recorder answers the
 * updater's prompts and notes a success text, and that note decides whether the install and data
 * folders are allowed to differ.
 */
#include "UpdaterFuzz.h"


#include "../updater/LzhWriter.h"
#include "FuzzSupport.h"
#include "common/Folders.h"
#include "common/MessageService.h"
#include "common/UpdateUnit.h"
#include "platform/Cp932.h"
#include "platform/InstanceLock.h"
#include "updater/ProfileFile.h"
#include "updater/UpdateInfo.h"
#include "updater/UpdateProcedure.h"

namespace fs = std::filesystem;

namespace fuzz {
namespace {

// The last words of an update that was put in place: whole, or with a part it says was left undone.
constexpr std::string_view kDone = "システムは正常に更新されました。";
constexpr std::string_view kDoneInPart = "システムは更新されましたが、";

std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value_or(""); }

// Every file, folder and link below `folder` with its bytes (links not followed), but `skip`.
void Walk(const fs::path& folder, const std::vector<fs::path>& skip, std::map<std::string, std::string>& out)
{
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path p = it->path();
        bool skipped = false;
        // Paths are compared as written, with no normalising, so a skipped folder must be spelled
        // from the same root as the walk. The list goes down with the recursion, which lets nested
        // folders be left out too.
        for (const fs::path& s : skip) skipped = skipped || p == s;
        if (skipped) continue;
        // symlink_status looks at the link itself. With status() the install folder's LNK would
        // count as a folder, and the walk would go through it into the outside folder.
        const auto type = fs::symlink_status(p, ec).type();
        if (type == fs::file_type::symlink) {
            out[p.string()] = "link " + fs::read_symlink(p, ec).string();
        } else if (type == fs::file_type::directory) {
            out[p.string()] = "folder";
            Walk(p, skip, out);
        } else {
            out[p.string()] = ReadBytes(p);
        }
    }
}

std::map<std::string, std::string> Snapshot(const fs::path& folder, const std::vector<fs::path>& skip = {})
{
    std::map<std::string, std::string> out;
    Walk(folder, skip, out);
    return out;
}

// Records whether the update was put in place; a floppy prompt is cancelled (no disk comes).
class Recorder : public IMessageService {
public:
    Recorder() : scope_(this) {}
    int Show(const MessageRequest& request) override
    {
        // The whole text must match for a complete update, but only the beginning for a partial
        // one, whose sentence goes on after the comma. The flag is never cleared, so a later
        // message cannot undo it.
        done = done || request.text == kDone || std::string_view(request.text).starts_with(kDoneInPart);
        return request.buttons == MsgButtons::OkCancel ? IDCANCEL : FirstButtonAnswer(request.buttons);
    }
    bool done = false;

private:
    ScopedMessageService scope_;
};

std::string Material(char type)
{
    std::string rec(186, '-');
    // The literal has 13 characters, so the type lands at index 13 and 14 characters replace 14.
    // The record stays 186 bytes long, 188 with its line end.
    rec.replace(0, 14, std::string("400400000107 ") + type);
    return rec + "\r\n";
}

UpdaterScene MakeScene()
{
    UpdaterScene s;
    const fs::path root = ProgramFolder().parent_path() / "update";
    s.medium = root / "medium";
    s.install = root / "inst";
    s.outside = root / "outside";
    s.data = Folders::Home();
    fs::create_directories(s.medium / "SUB");
    fs::create_directories(s.outside / "1");
    WriteBytes(s.outside / "user.wav", "the user's own");
    WriteBytes(s.outside / "1" / "zai001-3.mst", Material('A'));
    // The medium: plain files, archives into folders, the voice data, a settings file of its own
    // that names the outside folder.
    WriteBytes(s.medium / "A.DAT", "new a");
    WriteBytes(s.medium / "zai002-3.mst", Material('B'));
    WriteBytes(s.medium / "PACK.lzh", LzhArchiveBytes({{"X.DAT", "x"}, {"SUB\\Y.DAT", "y"}, {"zai003-3.mst", Material('A')}}));
    WriteBytes(s.medium / "START3.lzh", LzhArchiveBytes({{"Hobarumitse", "the new program"}}));
    WriteBytes(s.medium / "wave.lzh", LzhArchiveBytes({{"user.wav", "planted"}, {"new.wav", "sound"}}));
    // Bait for the oracle: an update that took its folders from this file could unpack wave.lzh
    // over the outside user.wav, turning "the user's own" into "planted", which the snapshot of
    // everything elsewhere would show.
    WriteBytes(s.medium / "VESORO1.INI", Sjis(("[SYSTEM]\r\nTITLE=ミトセ K3\r\n[DIR]\r\nWAV=" + s.outside.string() +
                                               "\r\nMASTER=" + s.outside.string() + "/\r\n").c_str()));
    return s;
}

void Reset(const UpdaterScene& s)
{
    std::error_code ec;
    // remove_all deletes the link LNK and does not follow it, so the outside folder keeps its
    // files between runs.
    fs::remove_all(s.install, ec);
    fs::create_directories(s.install / "WAV");
    fs::create_directories(s.install / "BIN");
    fs::create_directory_symlink(s.outside, s.install / "LNK", ec);
    WriteBytes(s.install / "Hobarumitse", "the old program");
    WriteBytes(s.install / "vesoro1.ini",
               Sjis(("[SYSTEM]\r\nTITLE=ミトセ K3\r\n[DIR]\r\nWAV=" + (s.install / "WAV").string() + "\r\nMASTER=MASTER\\\r\n").c_str()));
    for (fs::directory_iterator it(s.data, ec), end; !ec && it != end; it.increment(ec)) fs::remove_all(it->path(), ec);
    Folders::CreateWorkFolders();
    fs::create_directories(s.data / "MASTER" / "1");
    WriteBytes(s.data / "MASTER" / "1" / "zai001-3.mst", Material('A'));
    InstanceLock(s.data).TryAcquire();  // its file, made before the snapshots
}

}  // namespace

const UpdaterScene& Scene()
{
    static const UpdaterScene scene = MakeScene();
    return scene;
}

void RunUpdateAndCheck(std::string_view script)
{
    const UpdaterScene& s = Scene();
    Reset(s);
    // Written before the snapshots, because the medium belongs to the part that must not change
    // and this write would otherwise count as the update's.
    if (!script.empty()) WriteBytes(s.medium / "info.txt", script);
    const fs::path root = ProgramFolder().parent_path();
    const auto elsewhere = Snapshot(root, {s.install, s.data});
    const auto install = Snapshot(s.install);
    const auto data = Snapshot(s.data);
    const fs::path ini = s.install / "vesoro1.ini";
    const std::string wav = GetProfileText(ini, "DIR", "WAV", "", 100);
    const std::string master = GetProfileText(ini, "DIR", "MASTER", "", 100);

    UpdateInfo info;
    ReadUpdateInfo(s.medium / "info.txt", info);
    Recorder messages;
    // The procedure is a temporary, destroyed at the end of this statement, so the checks below
    // see the disk after its destructor has run.
    CUpdateProcedure(info, s.medium).RunUpdate(s.install.string());

    FUZZ_CHECK(Snapshot(root, {s.install, s.data}) == elsewhere);
    if (!messages.done) {
        FUZZ_CHECK(Snapshot(s.install) == install);
        FUZZ_CHECK(Snapshot(s.data) == data);
    }
    FUZZ_CHECK(GetProfileText(ini, "DIR", "WAV", "", 100) == wav);
    FUZZ_CHECK(GetProfileText(ini, "DIR", "MASTER", "", 100) == master);
    // symlink_status also finds a dangling link, which a plain exists() on the path would report
    // as absent.
    FUZZ_CHECK(!fs::exists(fs::symlink_status(s.install / UpdateUnit::kInstallStageName)));
    FUZZ_CHECK(!fs::exists(fs::symlink_status(UpdateUnit::WorkFolder())));
}

}  // namespace fuzz
