// A job of 200 items × 40 labour-rated rows opened in the estimate input, every item recomputed
// after a change of the rounding steps, and saved (積算入力の終了), beside the raw work it wraps:
// the job's files read whole and three files written over in place (the program changes the
// result rows in place and replaces the composition and the header whole, syncing those two).
// Each side prints its ratio (BenchRatio.h).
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
#include <unistd.h>

#include "../BenchRatio.h"
#include "../BenchScale.h"
#include "common/Folders.h"
#include "common/KoujiFile.h"
#include "common/KoujiFileSet.h"
#include "common/MessageService.h"
#include "common/WorkAreaKinds.h"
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

constexpr const char* kJob = "0BENCH0000049";
const int kItems = BenchScale(200, 10);
constexpr int kRowsPerItem = 40;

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
    std::int64_t ledgerKey = 0;
    SilentMessages silent;
    Env()
    {
        char tmpl[] = "/tmp/recomputebenchXXXXXX";
        dir = mkdtemp(tmpl);
        setenv("HOBARUMITSE_HOME", dir.c_str(), 1);
        Folders::SetHome(dir);
        Folders::CreateWorkFolders();
        SetMessageService(&silent);
        fixture::SampleJob job = fixture::WriteSampleJob(kJob, kMethodBugake, kItems, kRowsPerItem);
        SekisanDaityouRec row{};
        CopySjisField(row.fileName, kJob);
        CopySjisField(row.kenmei1, job.header.koujiMei1);
        CSekisanDaityouDb db;
        if (db.Open(1) != 1 || db.WriteDaityou(row) != 1) std::abort();
        db.Close();
        ledgerKey = row.key;
        job.header.koujiCode = row.key;
        // Labour rates that no step divides: the labour step changes every labour row.
        job.header.ginou.mitsumoriKouchin = fixture::M(23456);
        job.header.ginou.jikkouKouchin = fixture::M(18765);
        job.header.futsuu.mitsumoriKouchin = fixture::M(15432);
        job.header.futsuu.jikkouKouchin = fixture::M(12345);
        if (!CKoujiFile::SaveHeader(&job.header, kJob, 0)) std::abort();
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
    while (view->Mode() == 0) QApplication::processEvents(QEventLoop::AllEvents, 10);
    return view;
}

void BM_OpenRecomputeSave(benchmark::State& state)
{
    Env& env = TheEnv();
    HasuuAnswer answer;
    ScopedModalRunner runner(&answer);
    BenchRatioClock clock;
    for (auto _ : state) {
        auto view = OpenView(env.ledgerKey);
        view->OnCommand(EstimateIds::kCmdHasuu);
        view->OnCommand(EstimateIds::kCmdEndWork);
        view.reset();
        QApplication::processEvents();
    }
    clock.Report(state, "recompute", BenchSide::Program);
}
BENCHMARK(BM_OpenRecomputeSave)->Unit(benchmark::kMillisecond)->UseRealTime();

bool HasExtension(const std::string& name, const char* ext)
{
    return name.size() > 4 && name.compare(name.size() - 4, 4, ext) == 0;
}

// The files a save of the recomputed job changes: the result rows, the composition with the
// items' totals and the header with the steps and the job's totals. The composition and the
// header are synced, as the program syncs them (it replaces them whole); the result rows are not,
// as the program changes them in place under a journal it does not sync. The summary holds no
// rows here and is left alone by both sides.
bool Written(const std::string& name)
{
    return HasExtension(name, ".BSK") || HasExtension(name, ".KKS") || HasExtension(name, ".KJH");
}

// One raw pass: the job's files that `read` names (or that the save changes) read whole, those
// the save changes written over in place. The bytes handled.
std::size_t ReadAndWriteInPlace(const std::filesystem::path& folder, const std::vector<KoujiFileEntry>& files,
                                bool (*read)(const std::string&), std::string& bytes)
{
    std::size_t total = 0;
    for (const KoujiFileEntry& f : files) {
        const bool write = Written(f.name);
        if (!write && !read(f.name)) continue;
        const std::filesystem::path path = folder / f.name;
        const int fd = ::open(path.c_str(), write ? O_RDWR : O_RDONLY);
        if (fd < 0) std::abort();
        bytes.resize(f.size);
        if (::read(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
        total += bytes.size();
        if (write) {
            if (::pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) std::abort();
            if (!HasExtension(f.name, ".BSK") && ::fsync(fd) != 0) std::abort();
        }
        ::close(fd);
    }
    return total;
}

bool EveryFile(const std::string&) { return true; }

// The raw side of a pair (`side`): the pass over the job's files, with `read` choosing what is read.
void RawSide(benchmark::State& state, const char* side, bool (*read)(const std::string&))
{
    Env& env = TheEnv();
    (void)env;
    const std::filesystem::path folder = Folders::Mitsumori();
    const std::vector<KoujiFileEntry> files = ListKoujiFiles(folder, kJob);
    std::string bytes;
    std::size_t total = 0;
    BenchRatioClock clock;
    for (auto _ : state) total = ReadAndWriteInPlace(folder, files, read, bytes);
    clock.Report(state, side, BenchSide::Raw);
    state.counters["bytes"] = static_cast<double>(total);
}

void BM_RawReadAndWriteInPlace(benchmark::State& state) { RawSide(state, "recompute", EveryFile); }
BENCHMARK(BM_RawReadAndWriteInPlace)->Unit(benchmark::kMillisecond)->UseRealTime();

// The data path alone: on a view already open, the rounding change recomputes every item and
// the end of the work saves the job; the open and the close stay outside the timing.
void BM_RecomputeSaveOpenView(benchmark::State& state)
{
    Env& env = TheEnv();
    HasuuAnswer answer;
    ScopedModalRunner runner(&answer);
    auto view = OpenView(env.ledgerKey);
    BenchRatioClock clock;
    for (auto _ : state) {
        view->OnCommand(EstimateIds::kCmdHasuu);
        view->OnCommand(EstimateIds::kCmdEndWork);
    }
    clock.Report(state, "recompute and save", BenchSide::Program);
    view.reset();
    QApplication::processEvents();
}
BENCHMARK(BM_RecomputeSaveOpenView)->Unit(benchmark::kMillisecond)->UseRealTime();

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
BENCHMARK(BM_RawRecomputeSave)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

#include "../BenchUiMain.h"
