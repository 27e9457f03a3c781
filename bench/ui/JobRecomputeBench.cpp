// A job of n = 50 or 4n = 200 items × 40 labour-rated rows opened in the estimate input, every
// item recomputed after a change of the rounding steps, and saved (積算入力の終了), per item,
// beside the raw work it wraps: the job's files read whole, the result rows changed in place under
// a synced journal of their old bytes, the composition and the header replaced whole and synced,
// as the program's save does (checked with strace). Each side prints its ratio (BenchRatio.h).
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QRadioButton>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "../BenchRatio.h"
#include "../BenchRawIo.h"
#include "../BenchScale.h"
#include "common/Folders.h"
#include "common/KoujiFile.h"
#include "common/KoujiFileSet.h"
#include "common/MessageService.h"
#include "common/WorkAreaKinds.h"
#include "platform/BinaryFile.h"
#include "common/ui/ModalDialogs.h"
#include "estimate/print/MeisaiRows.h"
#include "estimate/face/EstimateIds.h"
#include "estimate/ui/SekisanNyuuryokuView.h"
#include "estimate/face/ui/SekisanPanes.h"
#include "ledger/SekisanDaityouDb.h"
#include "platform/ui/UiSetup.h"
#include "settings/ui/HasuuShoriDlg.h"
#include "../../tests/support/KoujiFixture.cpp"

namespace {

// The jobs of the two sizes: 4n items and n.
constexpr const char* kJobs[2] = {"0BENCH0000049", "0BENCH0000050"};
const int kItems = BenchScale(200, 8);  // 4n
constexpr int kRowsPerItem = 40;

// A size argument (1 for n, 4 for 4n): its job's index, its items and its pair's name.
std::size_t JobOf(const benchmark::State& state) { return state.range(0) == 4 ? 0 : 1; }
int ItemsOf(const benchmark::State& state) { return static_cast<int>(state.range(0)) * (kItems / 4); }
std::string Pair(const char* pair, const benchmark::State& state)
{
    return std::string(pair) + "/" + std::to_string(ItemsOf(state));
}

void PerItem(benchmark::State& state)
{
    state.counters["per_item"] = benchmark::Counter(
        ItemsOf(state), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A message is answered with its first button and written out: a run that shows one is no
// honest figure.
struct SilentMessages : IMessageService {
    int Show(const MessageRequest& r) override
    {
        std::fprintf(stderr, "message: %s\n", r.text.c_str());
        return 1;
    }
};

// The rounding dialog: the labour step goes from 1,000 to 100 yen and back, read from the
// steps the dialog is given (a repetition that opens the view afresh still changes them), so
// that every run changes the labour rows, their items' totals and the job's; the other rows keep
// their modes.
struct HasuuAnswer : IModalRunner {
    int Run(QDialog& dialog) override
    {
        auto& dlg = static_cast<CHasuuShoriDlg&>(dialog);
        for (int i = 0; i < 4; ++i) {
            const int mode = dlg.set[i].mode;
            int column = HasuuColumnOfMode(mode >= 0 && mode <= 3 ? mode : 0);
            if (i == 1) column = column == 1 ? 2 : 1;
            dlg.Button(i, column)->click();
        }
        if (auto* ok = dialog.findChild<QAbstractButton*>(QStringLiteral("1"))) ok->click();
        return dialog.result();
    }
};

struct Env {
    std::filesystem::path dir;
    std::int64_t ledgerKeys[2] = {0, 0};
    SilentMessages silent;
    Env()
    {
        char tmpl[] = "/tmp/recomputebenchXXXXXX";
        dir = mkdtemp(tmpl);
        setenv("HOBARUMITSE_HOME", dir.c_str(), 1);
        Folders::SetHome(dir);
        Folders::CreateWorkFolders();
        SetMessageService(&silent);
        ledgerKeys[0] = WriteJob(kJobs[0], kItems);
        ledgerKeys[1] = WriteJob(kJobs[1], kItems / 4);
    }
    // The job and its ledger row; the row's key.
    static std::int64_t WriteJob(const char* name, int items)
    {
        fixture::SampleJob job = fixture::WriteSampleJob(name, kMethodBugake, items, kRowsPerItem);
        SekisanDaityouRec row{};
        CopySjisField(row.fileName, name);
        CopySjisField(row.kenmei1, job.header.koujiMei1);
        CSekisanDaityouDb db;
        if (db.Open(1) != 1 || db.WriteDaityou(row) != 1) std::abort();
        db.Close();
        job.header.koujiCode = row.key;
        // Labour rates that no step divides: the labour step changes every labour row.
        job.header.ginou.mitsumoriKouchin = fixture::M(23456);
        job.header.ginou.jikkouKouchin = fixture::M(18765);
        job.header.futsuu.mitsumoriKouchin = fixture::M(15432);
        job.header.futsuu.jikkouKouchin = fixture::M(12345);
        if (!CKoujiFile::SaveHeader(&job.header, name, 0)) std::abort();
        return row.key;
    }
    ~Env()
    {
        SetMessageService(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

Env& TheEnv()
{
    static Env env;
    return env;
}

std::unique_ptr<CSekisanNyuuryokuView> OpenView(std::int64_t key)
{
    WorkAreaDoc doc;
    doc.kind = kWorkAreaSekisanNyuuryoku;
    doc.ledgerKey = key;
    doc.handOver = {0, 0, 1};
    auto view = std::make_unique<CSekisanNyuuryokuView>(doc, nullptr, EstimateChildFactory(), nullptr);
    view->resize(1240, 700);
    view->show();
    view->OnInitialUpdate();
    // The view reads the job 5 ms after it is shown (its open timer): wait for it as an event
    // loop does, asleep, not polling.
    while (view->Mode() == 0) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return view;
}

// 積算入力の終了 and the work area's close after it, as the main frame makes it: the close saves
// the job (the command itself only asks to leave).
void EndWork(CSekisanNyuuryokuView& view)
{
    view.OnCommand(EstimateIds::kCmdEndWork);
    if (!view.PrepareClose()) std::abort();  // no honest figure: the job was not saved
}

void BM_OpenRecomputeSave(benchmark::State& state)
{
    Env& env = TheEnv();
    HasuuAnswer answer;
    ScopedModalRunner runner(&answer);
    BenchRatioClock clock;
    for (auto _ : state) {
        auto view = OpenView(env.ledgerKeys[JobOf(state)]);
        view->OnCommand(EstimateIds::kCmdHasuu);
        EndWork(*view);
        view.reset();
        QApplication::processEvents();
    }
    clock.Report(state, Pair("recompute", state), BenchSide::Program);
    PerItem(state);
}
BENCHMARK(BM_OpenRecomputeSave)->ArgName("n")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

bool HasExtension(const std::string& name, const char* ext)
{
    return name.size() > 4 && name.compare(name.size() - 4, 4, ext) == 0;
}

// The files a save of the recomputed job changes: the result rows, the composition with the
// items' totals and the header with the steps and the job's totals. The summary holds no rows
// here and is left alone by both sides.
bool Written(const std::string& name)
{
    return HasExtension(name, ".BSK") || HasExtension(name, ".KKS") || HasExtension(name, ".KJH");
}

// What a save writes to the result rows, as found by running the program's recompute and save
// twice on an open view (untimed): the file after each, and the runs of bytes that differ. The raw side turns the
// file from one to the other and back, so every pass changes the same bytes as a program run.
struct ResultRowsChange {
    std::string versions[2];
    std::vector<std::pair<std::size_t, std::size_t>> runs;  // offset, length
    std::size_t next = 0;  // the version the next pass writes (the file holds the other)
};

ResultRowsChange FindChange(std::int64_t ledgerKey, const std::filesystem::path& bsk)
{
    ResultRowsChange change;
    {
        HasuuAnswer answer;
        ScopedModalRunner runner(&answer);
        auto view = OpenView(ledgerKey);
        for (std::string& version : change.versions) {
            view->OnCommand(EstimateIds::kCmdHasuu);
            EndWork(*view);
            RawReadFile(bsk, version);
        }
        view.reset();
        QApplication::processEvents();
    }
    const std::string& a = change.versions[0];
    const std::string& b = change.versions[1];
    if (a.size() != b.size()) std::abort();  // the recompute changes rows in place
    // Runs closer than a journal entry's head are one run.
    constexpr std::size_t kGap = 16;
    for (std::size_t i = 0; i < a.size();) {
        if (a[i] == b[i]) {
            ++i;
            continue;
        }
        std::size_t end = i + 1, same = 0;
        for (std::size_t k = end; k < a.size() && same <= kGap; ++k) {
            if (a[k] != b[k]) {
                end = k + 1;
                same = 0;
            } else {
                ++same;
            }
        }
        change.runs.emplace_back(i, end - i);
        i = end;
    }
    if (change.runs.empty()) std::abort();  // no honest figure: the recompute changed nothing
    return change;
}

// One raw pass: the job's files that `read` names (or that the save changes) read whole, and
// the writes made as the program makes them, in two units that outlive a power loss: the
// recompute's own, then the end of the work's save (a save with nothing to write, such as the
// close's, makes none). Each unit: a record written aside, synced, renamed into place and the
// folder synced first; at its end the record removed and the folder synced. In the recompute's
// unit the result rows change as the job store changes them: the old bytes of every changed run
// copied to a journal beside the file, the journal and its folder synced, the span from the
// first changed byte to the last written over in place, the rows synced before the record goes
// and the journal removed after it. In the save's unit the composition and the header are
// replaced whole: written aside, synced, renamed over the file, the folder synced. The bytes
// handled.
std::size_t RawPass(const std::filesystem::path& folder, int folderFd, const std::vector<KoujiFileEntry>& files,
                    bool (*read)(const std::string&), ResultRowsChange& change, std::string& bytes,
                    std::string& journal)
{
    std::size_t total = 0;
    const std::filesystem::path record = folder / ".raw.unit";
    std::vector<std::pair<std::filesystem::path, std::string>> replaced;  // for the save's unit
    RawUnitBegin(record, std::string(64, 'r'));
    int changed = -1;
    std::string changedJournal;
    for (const KoujiFileEntry& f : files) {
        const bool write = Written(f.name);
        if (!write && !read(f.name)) continue;
        const std::filesystem::path path = folder / f.name;
        total += RawReadFile(path, bytes);
        if (!write) continue;
        if (!HasExtension(f.name, ".BSK")) {
            replaced.emplace_back(path, bytes);
            continue;
        }
        const std::string& target = change.versions[change.next];
        change.next ^= 1;
        journal.clear();
        for (const auto& [at, size] : change.runs) {
            const std::int64_t head[2] = {static_cast<std::int64_t>(at), static_cast<std::int64_t>(size)};
            journal.append(reinterpret_cast<const char*>(head), sizeof head);
            journal.append(bytes, at, size);
        }
        const std::string jp = BinaryFile::JournalPath(path).string();
        const int j = ::open(jp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (j < 0 || ::write(j, journal.data(), journal.size()) != static_cast<ssize_t>(journal.size()) ||
            ::fdatasync(j) != 0 || ::fsync(folderFd) != 0)
            std::abort();
        ::close(j);
        const std::size_t first = change.runs.front().first;
        const std::size_t last = change.runs.back().first + change.runs.back().second;
        changed = ::open(path.c_str(), O_WRONLY);
        if (changed < 0 || ::pwrite(changed, target.data() + first, last - first, static_cast<off_t>(first)) !=
                               static_cast<ssize_t>(last - first))
            std::abort();
        changedJournal = jp;
    }
    if (changed >= 0 && ::fdatasync(changed) != 0) std::abort();
    RawUnitCommit(record);
    if (changed >= 0) {
        ::close(changed);
        if (::unlink(changedJournal.c_str()) != 0) std::abort();
    }
    if (!replaced.empty()) {
        RawUnitBegin(record, std::string(64, 'r'));
        for (const auto& [path, content] : replaced) RawReplaceFile(path, content);
        RawUnitCommit(record);
    }
    return total;
}

bool EveryFile(const std::string&) { return true; }

// The raw side of a pair (`side`): the pass over the job's files, with `read` choosing what is read.
void RawSide(benchmark::State& state, const char* side, bool (*read)(const std::string&))
{
    Env& env = TheEnv();
    const std::filesystem::path folder = Folders::Mitsumori();
    const char* job = kJobs[JobOf(state)];
    const std::vector<KoujiFileEntry> files = ListKoujiFiles(folder, job);
    ResultRowsChange change = FindChange(env.ledgerKeys[JobOf(state)], folder / (std::string(job) + ".BSK"));
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (folderFd < 0) std::abort();
    std::string bytes, journal;
    std::size_t total = 0;
    BenchRatioClock clock;
    for (auto _ : state) total = RawPass(folder, folderFd, files, read, change, bytes, journal);
    clock.Report(state, Pair(side, state), BenchSide::Raw);
    ::close(folderFd);
    state.counters["bytes"] = static_cast<double>(total);
    state.counters["journal"] = static_cast<double>(journal.size());
    PerItem(state);
}

void BM_RawReadAndWriteInPlace(benchmark::State& state) { RawSide(state, "recompute", EveryFile); }
BENCHMARK(BM_RawReadAndWriteInPlace)->ArgName("n")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// The data path alone: on a view already open, the rounding change recomputes every item and
// the end of the work saves the job; the open and the close stay outside the timing.
void BM_RecomputeSaveOpenView(benchmark::State& state)
{
    Env& env = TheEnv();
    HasuuAnswer answer;
    ScopedModalRunner runner(&answer);
    auto view = OpenView(env.ledgerKeys[JobOf(state)]);
    BenchRatioClock clock;
    for (auto _ : state) {
        view->OnCommand(EstimateIds::kCmdHasuu);
        EndWork(*view);
    }
    clock.Report(state, Pair("recompute and save", state), BenchSide::Program);
    PerItem(state);
    view.reset();
    QApplication::processEvents();
}
BENCHMARK(BM_RecomputeSaveOpenView)->ArgName("n")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the recompute reads of each item: its options, take-off rows and their supplements, its
// result rows and labour settings.
bool ReadByRecompute(const std::string& name)
{
    for (const char* ext : {".KEX", ".BZH", ".HRX", ".BSK", ".BEX"})
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ext) == 0) return true;
    return false;
}

// The raw work of the data path: the item files the recompute reads, read whole, and the files
// the save changes written over in place.
void BM_RawRecomputeSave(benchmark::State& state) { RawSide(state, "recompute and save", ReadByRecompute); }
BENCHMARK(BM_RawRecomputeSave)->ArgName("n")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

#include "../BenchUiMain.h"
