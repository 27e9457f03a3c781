#include "wizards/HokanSagyou.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <set>
#include <sqlite3.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "common/Folders.h"
#include "common/MessageService.h"
#include "common/NumberText.h"
#include "platform/Clock.h"
#include "platform/FileFaults.h"
#include "platform/FileIo.h"
#include "platform/FileUnit.h"
#include "platform/SystemError.h"
#include "wizards/BukkaTaiouDb.h"
#include "wizards/HokanTanpyou.h"

namespace fs = std::filesystem;

namespace HokanSagyou {

namespace {

constexpr std::array<const char*, 12> kFolderNames = {
    "",         "歩掛材料", "単体材料", "得意先",   "環境設定", "積算管理",
    "積算データ", "単票管理", "単票データ", "工事案件", "単票案件", "複合材料",
};

constexpr const char* kRoot = "ミトセ保管";

bool IsReadableFolder(const fs::path& folder)
{
    std::error_code ec;
    return fs::is_directory(folder, ec) && ::access(folder.c_str(), R_OK | X_OK) == 0;
}

// Whether a folder on the way from the drive's root `root` down to `path`, or a side below it, is
// a link: a stick formatted with links would lead a backup or a restore elsewhere.
bool LinkOnTheWay(const fs::path& root, const fs::path& path)
{
    const fs::path relative = path.lexically_normal().lexically_relative(root.lexically_normal());
    if (relative.empty()) return false;
    fs::path at = root;
    std::vector<fs::path> steps;
    for (const fs::path& part : relative) {
        if (part == "." || part.empty()) continue;
        at /= part;
        steps.push_back(at);
    }
    steps.push_back(path / "見積");
    steps.push_back(path / "請求");
    for (const fs::path& step : steps) {
        struct stat st{};
        if (::lstat(step.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return true;
    }
    return false;
}

std::string Format(const char* pattern, char letter)
{
    std::string text(pattern);
    const auto at = text.find("%c");
    if (at != std::string::npos) text.replace(at, 2, std::string(1, letter));
    return text;
}

// The backup's folders could not be made on drive `letter`: with the system's cause (a full
// stick, a write-protected one) when it gave one.
std::string NotMadeText(char letter, int err)
{
    std::string text = Format("ドライブ %c: に保管ディレクトリを作成できませんでした。", letter);
    if (err != 0) text += "\n" + SystemErrorText(err);
    return text;
}

bool IsDatabaseName(const std::string& name)
{
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".mdb") == 0;
}

// --- the engine's own copy of a database ------------------------------------------------------

struct Sqlite {
    sqlite3* db = nullptr;
    ~Sqlite() { Close(); }
    bool Open(const fs::path& path, int flags)
    {
        Close();
        if (sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOFOLLOW, nullptr) != SQLITE_OK) {
            Close();
            return false;
        }
        sqlite3_busy_timeout(db, 2000);
        return true;
    }
    void Close()
    {
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }
    bool Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    // True when the engine finds the whole file sound.
    bool Whole()
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr) != SQLITE_OK) return false;
        bool ok = sqlite3_step(stmt) == SQLITE_ROW;
        if (ok) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            ok = text && std::string(text) == "ok" && sqlite3_step(stmt) == SQLITE_DONE;
        }
        sqlite3_finalize(stmt);
        return ok;
    }
};

bool EngineCopy(sqlite3* from, sqlite3* to)
{
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup) return false;
    const int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc == SQLITE_DONE) return true;
    // The cause for the copy's message: what the system told the engine (a full medium).
    int err = sqlite3_system_errno(to);
    if (err == 0 && (rc & 0xff) == SQLITE_FULL) err = ENOSPC;
    if (err != 0) LoggedSystemError("copy", err);
    return false;
}

void RemoveFile(const fs::path& path)
{
    std::error_code ec;
    fs::remove(path, ec);
    for (const char* suffix : {"-journal", "-wal", "-shm"}) fs::remove(fs::path(path.string() + suffix), ec);
}

// Copies the database `from` into a new file `to` (replaced when there), in rollback-journal form
// so the copy opens on read-only media, and checks it whole.
bool CopyDatabaseTo(const fs::path& from, int fromFlags, const fs::path& to)
{
    RemoveFile(to);
    Sqlite source;
    Sqlite target;
    bool ok = source.Open(from, fromFlags) &&
              target.Open(to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) && EngineCopy(source.db, target.db);
    target.Close();
    ok = ok && target.Open(to, SQLITE_OPEN_READWRITE) && target.Exec("PRAGMA journal_mode=DELETE") &&
         target.Whole();
    target.Close();
    if (!ok) RemoveFile(to);
    return ok;
}

// A database being restored is staged in the work folder, so that a restore that fails leaves
// the folders of the data in use untouched.
fs::path StagedName(const fs::path& live)
{
    return Folders::Work() / ("." + live.filename().string() + ".hokan");
}

}  // namespace

std::string CategoryFolderName(int category)
{
    if (category < kFirstCategory || category > kLastCategory) return {};
    return kFolderNames[static_cast<std::size_t>(category)];
}

bool IsDataCategory(int category) { return IsYearCategory(category) || IsSingleCategory(category); }
bool IsYearCategory(int category) { return category == 6 || category == 8; }
bool IsSingleCategory(int category) { return category == 9 || category == 10; }

std::string DefaultFolder(int category)
{
    const std::string name = CategoryFolderName(category);
    if (name.empty()) return {};
    std::string folder = "C:\\";
    folder.append(kRoot).append("\\").append(name);
    return folder;
}

int DefaultFiscalYear()
{
    const ClockTime now = Clock::NowUtc();
    return now.month <= 3 ? now.year - 1 : now.year;
}

// Whether a file can be made in `folder`: tried, since a medium mounted read-only, a full one or
// a share that refuses writes passes a look at the folder's permissions.
bool CanWriteIn(const fs::path& folder)
{
    if (FileFaultHit(FileOp::Open)) return false;
    const fs::path probe = folder / (".hbprobe" + std::to_string(::getpid()));
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST && ::unlink(probe.c_str()) == 0)
        fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

bool MakeDirs(const fs::path& folder)
{
    if (IsReadableFolder(folder) && ::access(folder.c_str(), W_OK) == 0) return true;
    fs::path current;
    for (const auto& part : folder) {
        current /= part;
        std::error_code ec;
        if (fs::is_directory(current, ec)) continue;
        if (!fs::create_directory(current, ec) || ec) {
            errno = ec ? ec.value() : EEXIST;  // the cause, for the caller's message
            return false;
        }
    }
    return IsReadableFolder(folder);
}

// The backup's folders of the drive page: made, and tried with a file, so that one that cannot
// be written is refused on the page rather than by the copy.
bool MakeWritableDirs(const fs::path& folder)
{
    return MakeDirs(folder) && CanWriteIn(folder);
}

std::vector<DriveEntry> DriveEntries(const std::vector<Drive>& drives, int category)
{
    std::vector<DriveEntry> entries;
    for (const auto& drive : drives) {
        // Floppy drives serve the single categories only.
        const bool floppy = drive.type == DriveType::Removable && (drive.letter == 'A' || drive.letter == 'B');
        if (floppy && !IsSingleCategory(category)) continue;
        std::string label = DriveTable::ListLabel(drive);
        if (!label.empty()) entries.push_back({drive.letter, std::move(label)});
    }
    return entries;
}

std::string InsertPromptWith(const Drive& drive, const char* floppy, const char* mo)
{
    if (drive.type != DriveType::Removable) return {};
    const std::string letter(1, drive.letter);
    if (drive.letter == 'A') return std::string(floppy) + letter + ": ドライブに挿入して、" + "「次へ」をクリックしてください。";
    return std::string(mo) + letter + ": ドライブに挿入して、" + "しばらくＭＯディスクが認識されるまで待ってから、" +
           "「次へ」をクリックしてください。";
}

std::string InsertPrompt(const Drive& drive, int mode)
{
    const bool backup = mode == kHokan;
    return InsertPromptWith(drive, backup ? "初期化済みのフロッピーディスクを " : "ファイルが保管されているフロッピーディスクを",
                            backup ? "初期化済みのＭＯディスクを " : "ファイルが保管されているＭＯディスクを");
}

bool LeaveDrivePage(const std::vector<Drive>& drives, const DriveChoice& choice, std::string& folder,
                    fs::path& resolved)
{
    if (choice.defaultFolder.empty() || choice.letter == 0) return false;
    std::string text = choice.defaultFolder;
    text[0] = choice.letter;
    if (IsYearCategory(choice.category)) text += "\\" + std::to_string(choice.year) + "年度";
    const auto path = DriveTable::Resolve(drives, text);
    const bool backup = choice.mode == kHokan;
    errno = 0;  // a cause told is the page's own
    for (const Drive& drive : drives) {
        if (drive.letter != choice.letter || !path || !LinkOnTheWay(drive.root, *path)) continue;
        ShowMessage(Format(backup ? "ドライブ %c: の保管ディレクトリは別の場所へのリンクを含むため、保管できません。"
                                  : "ドライブ %c: の保管ディレクトリは別の場所へのリンクを含むため、復元できません。",
                           choice.letter));
        return false;
    }
    bool ok = false;
    if (IsYearCategory(choice.category)) {
        if (backup) {
            ok = path && MakeWritableDirs(*path / "見積") && MakeWritableDirs(*path / "請求");
            if (!ok) ShowMessage(NotMadeText(choice.letter, path ? errno : 0));
        } else {
            ok = path && IsReadableFolder(*path / "見積") && IsReadableFolder(*path / "請求");
            if (!ok) ShowMessage(Format("ドライブ %c: には積算データを保管したディレクトリが存在しません。", choice.letter));
        }
    } else if (IsSingleCategory(choice.category)) {
        if (backup) {
            ok = path && MakeWritableDirs(*path / "見積") && MakeWritableDirs(*path / "請求");
            if (!ok && choice.letter == 'A')
                ShowMessage("フロッピーディスクがセットされていないか、または初期化されていません。", "保管エラー",
                            MsgIcon::Error);
            else if (!ok)
                ShowMessage(NotMadeText(choice.letter, path ? errno : 0));
        } else {
            ok = path && (IsReadableFolder(*path / "見積") || IsReadableFolder(*path / "請求"));
            if (!ok) ShowMessage(Format("ドライブ %c: には工事案件を保管したディレクトリが存在しません。", choice.letter));
        }
    } else if (backup) {
        ok = path && MakeWritableDirs(*path);
        if (!ok) ShowMessage(NotMadeText(choice.letter, path ? errno : 0));
    } else {
        ok = path && IsReadableFolder(*path);
        if (!ok) ShowMessage(Format("ドライブ %c: には保管ディレクトリが存在しません。", choice.letter));
    }
    if (!ok) return false;
    folder = text;
    resolved = *path;
    return true;
}

std::vector<SetFile> FileSet(int category)
{
    const fs::path master = Folders::Master();
    const fs::path home = Folders::Home();
    std::vector<std::pair<fs::path, std::string>> files;
    auto add = [&files](const fs::path& folder, std::initializer_list<const char*> names) {
        for (const char* name : names) files.emplace_back(folder / name, name);
    };
    std::vector<std::string> names;
    // Each set holds every file the program keeps of its kind of data, so that a data folder
    // moved through the backups comes back whole: the files the program writes beside a set's
    // first ones (the labour-rate table behind 工賃表.mas, the layouts, the pick lists, the screen
    // settings, the year filters, the document numbers) follow them in the set of their kind.
    switch (category) {
    case 1:
        add(master, {"標準材料表2.mdb", "独自材料表2.mdb", "建設物価2.mdb", "旧ネカ材料表2.mdb", "材料シンボル.mdb"});
        add(home, {"材料区分.INF"});
        add(CBukkaTaiouDb::Folder(), {"建設物価分類.chk", "物価対応表.mdb"});
        add(master, {"複合単価材料表2.mdb"});
        add(home, {"歩掛詳細欄幅.inf"});
        break;
    case 2: add(master, {"単体表.mdb"}); break;
    case 3:
        add(master, {"得意先.mdb", "ﾊｶﾞｷﾚｲｱｳﾄ.HLO", "ｼｰﾙﾚｲｱｳﾄ.TLO", "ｼｰﾙｽﾍﾟｯｸ.TSP"});
        add(master, {"得意先OPTION.mdb"});
        break;
    case 4:
        add(master, {"工事項目.mas"});
        add(home, {"自社情報.inf", "自社ロゴ.bmp", "自社ロゴ２.bmp"});
        add(master, {"歩掛経費.mas", "単体経費.mas", "複合経費.mas", "総括経費.mas", "工賃表.mas"});
        add(home, {"税設定.inf", "端数設定.inf"});
        add(master, {"注釈.mas", "備考.mas", "CAD材料対応表.mdb", "単位表.mas"});
        // The labour rates themselves, and the other settings of the environment.
        add(master, {"工賃表.mdb", "工事費計設定.mas", "支給品規定値.OPT", "合計名称.mas"});
        add(home, {"標準職種.DAT", "工務店形式.inf", "CAD環境.inf", "オプション.inf", "背景.inf", "販売会社.INF",
                   "ボタン色_1.DAT"});
        // The take-off sheet's table choice and columns.
        add(home, {"材料表選択.inf", "材料欄幅.inf", "材料欄色.inf", "材料拾い欄ＩＤ.inf"});
        // Printing: the formats, the cover descriptions and their pick lists, the layouts.
        add(home, {"見積書式用紙.DAT", "請求書式用紙.DAT", "総合請求用紙.DAT", "書式内容.txt", "請求書式内容.txt",
                   "鏡内容.txt", "鏡請求内容.txt"});
        add(master, {"原点補正.DAT", "はんこオプション.DAT"});
        for (const auto& [kind, extension] : {std::pair{"鏡項目_", ".TTL"}, std::pair{"鏡本文_", ".HBN"}})
            for (const char* side : {"M", "S"})
                for (int line = 1; line <= 6; ++line)
                    names.push_back(std::string(kind) + side + std::to_string(line) + extension);
        for (const char* variant : {"鏡分離", "鏡一体", "鏡縦分離", "鏡縦型"})
            for (const char* paper : {"A4", "B5"})
                for (const char* extension : {".KLO", ".XOF"}) names.push_back(std::string(variant) + paper + extension);
        for (const char* face : {"表紙縦", "表紙横"})
            for (const char* paper : {"A4", "B5"}) names.push_back(std::string(face) + paper + ".HLO");
        for (const char* face : {"封筒横横", "封筒縦縦", "封筒縦横"})
            for (const char* paper : {"角２", "角３", "長３"}) names.push_back(std::string(face) + paper + ".FLO");
        for (const std::string& name : names) files.emplace_back(master / Utf8Path(name), name);
        break;
    case 5:
        add(Folders::Data(), {"積算管理台帳.mdb", "CABINET.INF"});
        add(home, {"積算年度.ini"});
        add(master, {"管理番号.mas"});
        break;
    case 7:
        add(Folders::Tanpatu(), {"単票管理台帳.mdb"});
        add(home, {"単票年度.ini"});
        break;
    case 11:
        add(master, {"複合材料表.mdb", "複合その他.mas", "複合合計.mas", "複合付属雑材.mas"});
        add(home, {"複合区分.INF"});
        break;
    default: break;
    }
    std::vector<SetFile> set;
    for (auto& [live, name] : files) {
        const bool database = IsDatabaseName(name);
        // A copy larger than the program reads of its kind would only be refused once in place.
        const bool picture = name.size() > 4 && name.compare(name.size() - 4, 4, ".bmp") == 0;
        set.push_back({live, name, database, database ? 0 : picture ? kPictureFileLimit : kSettingsFileLimit});
    }
    return set;
}

bool GetSetFile(int category, int index, fs::path& path)
{
    const auto set = FileSet(category);
    if (index < 0 || static_cast<std::size_t>(index) >= set.size()) return false;
    path = set[static_cast<std::size_t>(index)].live;
    return true;
}

// --- the copy ----------------------------------------------------------------------------------

CFileSetCopy::CFileSetCopy(int category, fs::path folder) : category_(category), folder_(std::move(folder)) {}

std::uint64_t CFileSetCopy::ComputeTotalSize(int mode)
{
    total_ = 0;
    done_ = 0;
    for (const auto& file : FileSet(category_)) {
        const fs::path path = mode == kHokan ? file.live : folder_ / file.name;
        std::error_code ec;
        const auto status = mode == kHokan ? fs::status(path, ec) : fs::symlink_status(path, ec);
        if (ec || !fs::is_regular_file(status)) continue;
        const auto size = fs::file_size(path, ec);
        if (!ec) total_ += size;
    }
    if (onProgress) onProgress(0);
    return total_;
}

void CFileSetCopy::Advance(std::uint64_t bytes)
{
    done_ += bytes * 100;
    if (total_ != 0 && onProgress) onProgress(static_cast<int>(std::min<std::uint64_t>(done_ / total_, 100)));
}

namespace {

// Copies the open file `fd` block by block into the replacement, reporting each block.
bool CopyBlocks(int fd, ReplacementFile& target, const std::function<void(std::uint64_t)>& advance)
{
    std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0) {
            LoggedSystemError("read", errno);
            return false;
        }
        if (got == 0) return true;
        ssize_t written = 0;
        while (written < got) {
            const ssize_t w = ::write(target.Fd(), buffer.data() + written, static_cast<std::size_t>(got - written));
            if (w <= 0) {
                LoggedSystemError("write", w < 0 ? errno : ENOSPC);
                return false;
            }
            written += w;
        }
        advance(static_cast<std::uint64_t>(got));
    }
}

struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0) ::close(fd);
    }
};

// Opens a plain file to read; with `noLinks` a link in its place is refused.
bool OpenPlain(const fs::path& path, bool noLinks, Fd& fd)
{
    fd.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (noLinks ? O_NOFOLLOW : 0));
    struct stat st {};
    if (fd.fd >= 0 && ::fstat(fd.fd, &st) == 0 && S_ISREG(st.st_mode)) return true;
    LoggedSystemError("open " + path.string(), fd.fd < 0 ? errno : EINVAL);
    return false;
}

}  // namespace

CFileSetCopy::Result CFileSetCopy::Backup()
{
    ClearLastSystemError();  // a cause told is this run's own
    copied_ = 0;
    failedName_.clear();
    const auto advance = [this](std::uint64_t n) { Advance(n); };
    for (const auto& file : FileSet(category_)) {
        std::error_code ec;
        if (!fs::is_regular_file(fs::status(file.live, ec))) continue;  // a missing file is skipped
        if (onFile) onFile(file.name);
        const fs::path target = folder_ / file.name;
        bool ok = false;
        if (file.database) {
            const fs::path temp = folder_ / ("." + file.name + ".hokan");
            ok = CopyDatabaseTo(file.live, SQLITE_OPEN_READWRITE, temp);
            if (ok) {
                fs::rename(temp, target, ec);
                ok = !ec;
                if (!ok) RemoveFile(temp);
            }
            if (ok) Advance(fs::file_size(file.live, ec));
            if (!ok) ShowMessage(CopyFailedText());
        } else {
            Fd source;
            ReplacementFile replacement;
            ok = OpenPlain(file.live, false, source) && replacement.Create(target, 0644) &&
                 CopyBlocks(source.fd, replacement, advance) && replacement.Commit(true);
            if (!ok) ShowMessage(CopyFailedText());
        }
        if (!ok) {
            failedName_ = file.name;
            return Result::Failed;
        }
        ++copied_;
    }
    return copied_ == 0 ? Result::NothingCopied : Result::Done;
}

CFileSetCopy::Result CFileSetCopy::Restore()
{
    ClearLastSystemError();  // a cause told is this run's own
    copied_ = 0;
    failedName_.clear();
    const auto advance = [this](std::uint64_t n) { Advance(n); };
    struct Staged {
        SetFile file;
        std::unique_ptr<ReplacementFile> plain;  // plain files: the new content, not yet named
        fs::path database;                       // databases: the checked copy beside the live one
    };
    std::vector<Staged> staged;
    auto abandon = [&staged] {
        for (auto& s : staged)
            if (!s.database.empty()) RemoveFile(s.database);
        staged.clear();
    };

    // First every copy is written aside and checked; nothing in use changes yet.
    for (const auto& file : FileSet(category_)) {
        const fs::path source = folder_ / file.name;
        std::error_code ec;
        const auto status = fs::symlink_status(source, ec);
        if (ec || !fs::exists(status)) continue;  // no copy of this file: skipped
        if (onFile) onFile(file.name);
        bool ok = fs::is_regular_file(status) && MakeDirs(file.live.parent_path());
        Staged s{file, nullptr, {}};
        if (ok && file.database) {
            s.database = StagedName(file.live);
            ok = MakeDirs(s.database.parent_path()) && CopyDatabaseTo(source, SQLITE_OPEN_READONLY, s.database);
            if (!ok) s.database.clear();
            if (ok) Advance(fs::file_size(source, ec));
            if (!ok) ShowMessage(CopyFailedText());
        } else if (ok) {
            Fd in;
            s.plain = std::make_unique<ReplacementFile>();
            ok = OpenPlain(source, true, in);
            struct stat st {};
            if (ok && file.limit != 0 && ::fstat(in.fd, &st) == 0 && static_cast<std::uint64_t>(st.st_size) > file.limit) {
                failedName_ = file.name;
                abandon();
                ShowMessage(CopyErrorText(file.name, TooLargeText(static_cast<std::uint64_t>(st.st_size), file.limit)));
                return Result::Failed;
            }
            ok = ok && s.plain->Create(file.live, ReplacementMode(file.live)) && CopyBlocks(in.fd, *s.plain, advance);
            if (!ok) ShowMessage(CopyFailedText());
        }
        if (!ok) {
            failedName_ = file.name;
            abandon();
            return Result::Failed;
        }
        staged.push_back(std::move(s));
    }

    if (staged.empty()) return Result::NothingCopied;  // nothing of the set was kept there

    // Then each is put in place whole, all of them as one unit: a failure on the way puts back
    // what was already replaced, and a kill is put back at the next start (the record names the
    // category). A database in use takes the copy through the engine, so that its open
    // connections and its journal stay consistent; its present content is first copied aside
    // through the engine too, as the unit's old content. Databases go first: they are what can
    // still be refused (another program writing), and the renames of plain files after them
    // hardly fail.
    std::stable_partition(staged.begin(), staged.end(), [](const Staged& s) { return !s.plain; });
    std::vector<FileUnit::Member> members;
    for (const auto& s : staged) members.push_back({s.file.live.parent_path(), s.file.live.filename().string()});
    FileUnit unit;
    std::vector<fs::path> engineCopied;
    const auto fail = [&](const std::string& name) {
        failedName_ = name;
        // Databases in use go back the way they came, through the engine; the unit then puts
        // back the rest.
        for (auto it = engineCopied.rbegin(); it != engineCopied.rend(); ++it) {
            Sqlite from;
            Sqlite to;
            if (from.Open(FileUnit::OldContentPath(*it), SQLITE_OPEN_READONLY) &&
                to.Open(*it, SQLITE_OPEN_READWRITE) && EngineCopy(from.db, to.db)) {
                from.Close();
                unit.DropKept(*it);
            }
        }
        unit.RollBack();
        abandon();
        ShowMessage(CopyFailedText());
        return Result::Failed;
    };
    if (!unit.Begin(FileSetRestoreRecord(category_), std::move(members), std::to_string(category_), nullptr, false,
                    FileUnit::Reach::Parent))
        return fail(staged.front().file.name);
    for (auto& s : staged) {
        bool ok = false;
        std::error_code ec;
        const fs::path& live = s.file.live;
        if (s.plain) {
            ok = s.plain->Commit(true);  // the file layer keeps the old content for the unit
        } else if (fs::is_regular_file(fs::symlink_status(live, ec))) {
            ok = unit.KeepCopy(live, [&live](const fs::path& old) {
                return CopyDatabaseTo(live, SQLITE_OPEN_READONLY, old);
            });
            if (ok) {
                engineCopied.push_back(live);
                Sqlite from;
                Sqlite to;
                ok = from.Open(s.database, SQLITE_OPEN_READONLY) && to.Open(live, SQLITE_OPEN_READWRITE) &&
                     EngineCopy(from.db, to.db);
                from.Close();
            }
            RemoveFile(s.database);
        } else {
            ok = unit.KeepOld(live);  // a link or a leftover journal in its place, or nothing
            if (ok) {
                RemoveFile(live);
                fs::rename(s.database, live, ec);
                ok = !ec;
            }
            if (!ok) RemoveFile(s.database);
        }
        s.database.clear();
        if (!ok) return fail(s.file.name);
        ++copied_;
    }
    if (!unit.Commit()) return fail(staged.back().file.name);
    return Result::Done;
}

bool CopyAside(const fs::path& from, ReplacementFile& to, const fs::path& target,
               const std::function<void(std::uint64_t)>& advance)
{
    Fd in;
    in.fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    struct stat st {};
    if (in.fd < 0 || ::fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        LoggedSystemError("open " + from.string(), in.fd < 0 ? errno : EINVAL);
        return false;
    }
    if (!to.Create(target, ReplacementMode(target))) return false;
    // A job's files are mostly tens of KiB: one read and one write each, not one a page.
    std::vector<char> buffer(std::size_t{1} << 16);
    for (;;) {
        const ssize_t got = FileFaultHit(FileOp::Read) ? -1 : ::read(in.fd, buffer.data(), buffer.size());
        if (got < 0) {
            LoggedSystemError("read " + from.string(), errno);
            return false;
        }
        if (got == 0) return true;
        ssize_t written = 0;
        while (written < got) {
            const ssize_t w = FileFaultHit(FileOp::Write)
                                  ? -1
                                  : ::write(to.Fd(), buffer.data() + written, static_cast<std::size_t>(got - written));
            if (w <= 0) {
                LoggedSystemError("write " + target.string(), w < 0 ? errno : ENOSPC);
                return false;
            }
            written += w;
        }
        advance(static_cast<std::uint64_t>(got));
    }
}

std::string CopyErrorText(std::string_view name, std::string_view reason)
{
    std::string text(kCopyErrorMessage);
    text.append("\n「").append(name).append("」").append(reason);
    return text;
}

std::string CopyFailedText(std::string_view cause)
{
    std::string text(kCopyErrorMessage);
    if (!cause.empty()) text.append("\n").append(cause);
    return text;
}

std::string CopyFailedText(int err)
{
    if (err == 0) err = LastSystemError();
    return CopyFailedText(err == 0 ? std::string() : SystemErrorText(err));
}

std::string ListOpenErrorText(std::string_view message, std::string_view cause)
{
    std::string text(message);
    if (!cause.empty()) text.append("\n").append(cause);
    return text;
}

std::string TooLargeText(std::uint64_t size, std::uint64_t limit)
{
    return "は大きすぎるため、コピーしませんでした（" + GroupThousands(std::to_string(size)) + " バイト。" +
           GroupThousands(std::to_string(limit)) + " バイトまで）。";
}

fs::path FileSetRestoreRecord(int category)
{
    return Folders::Data() / (".hokan-" + std::to_string(category) + ".restore");
}

std::vector<std::string> RecoverFileSetRestores()
{
    std::vector<std::string> lines;
    // One listing finds what killed restores left: a record (cut short: put back) or a mark
    // (killed while clearing up after its end). A category with neither left nothing behind.
    std::set<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(Folders::Data(), ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.rfind(".hokan-", 0) == 0) names.insert(std::move(name));
    }
    for (int category = kFirstCategory; category <= kLastCategory; ++category) {
        const fs::path record = FileSetRestoreRecord(category);
        const fs::path mark = FileUnit::LeftoverMark(record);
        const bool recorded = names.count(record.filename().string()) != 0;
        if (!recorded && names.count(mark.filename().string()) == 0) continue;
        const auto set = FileSet(category);
        if (recorded && !FileUnit::FindsFiles(record, FileUnit::Reach::Parent)) {
            // What it kept stays, untouched, for a start that finds it (or reads the record).
            lines.push_back("「" + CategoryFolderName(category) + "」の復元は完了していませんが、復元前の状態に戻せませんでした。" +
                            (FileUnit::ReadsRecord(record, FileUnit::Reach::Parent) ? "復元前のファイルが見つかりません。"
                                                                                    : "復元の記録を読めません。"));
            continue;
        }
        if (recorded) {
            // A database whose old content is kept goes back without what the engine wrote
            // beside it since (a write-ahead log of the restored content would be played onto
            // the old).
            for (const auto& file : set)
                if (file.database && fs::exists(fs::symlink_status(FileUnit::OldContentPath(file.live), ec)))
                    for (const char* suffix : {"-journal", "-wal", "-shm"})
                        fs::remove(fs::path(file.live.string() + suffix), ec);
            if (!FileUnit::RollBackRecord(record, FileUnit::Reach::Parent)) {  // what it kept stays for another try
                lines.push_back("「" + CategoryFolderName(category) + "」の復元は完了していませんが、復元前の状態に戻せませんでした。");
                continue;
            }
            lines.push_back("「" + CategoryFolderName(category) + "」の復元は完了していなかったため、復元前の状態に戻しました。");
        }
        // What the unit kept goes (with a journal of a database's own copy, a copy cut short);
        // the mark last, so that a kill in between clears again at the next start.
        std::set<fs::path> folders;
        for (const auto& file : set) {
            RemoveFile(FileUnit::OldContentPath(file.live));
            RemoveFile(FileUnit::CopyPartPath(file.live));
            FileUnit::RemoveLeftoversOf(file.live);
            folders.insert(file.live.parent_path());
        }
        // A file's new content killed between its naming and its renaming, too.
        for (const fs::path& folder : folders) RemoveStaleTemporaries(folder);
        fs::remove(mark, ec);
    }
    // The databases a restore staged in WORK (with their journals), whether it got as far as its
    // record or not: nothing else names its files so there.
    std::vector<fs::path> staged;
    std::error_code listed;
    for (fs::directory_iterator it(Folders::Work(), listed), end; !listed && it != end; it.increment(listed)) {
        const std::string name = it->path().filename().string();
        if (name.size() > 1 && name[0] == '.' && name.find(".hokan") != std::string::npos) staged.push_back(it->path());
    }
    for (const fs::path& path : staged) fs::remove(path, listed);
    for (auto& line : RecoverTanpyouRestores()) lines.push_back(std::move(line));
    return lines;
}

}  // namespace HokanSagyou
