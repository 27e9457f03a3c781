// Start-up to the painted main menu: the program's own start (data-folder check, instance lock,
// settings, the main frame and its menu) on a data folder holding 5,000 jobs (40,000 job files)
// and on an empty one, beside a bare window with a menu bar and the main menu's seven buttons.
// Shut-down is outside the timing. Each run prints its ratio to the bare window, the large
// folder also its ratio to the empty one. The main menu must show the product title in raised
// letters over its background; a second bare window draws that too, with plain QPainter (the
// title's font fitted once, the letters rasterised once and laid down in five passes), and each
// run prints its ratio to that one as well.
#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "../BenchScale.h"
#include "../BenchDataFolder.h"
#include "cad/CadKankyou.h"
#include "common/Folders.h"
#include "common/MessageService.h"
#include "shell/HaikeiSettei.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/SekisanApp.h"
#include "platform/ui/UiSetup.h"

namespace {

const int kJobs = BenchScale(5000, 500);
constexpr int kFilesPerJob = 8;

// Messages would otherwise wait for a click.
struct SilentMessages : IMessageService {
    int Show(const MessageRequest&) override { return 1; }
};

double g_bareSeconds = 0;
double g_bareTitleSeconds = 0;
double g_emptySeconds = 0;

// The main menu's background as the rule asks it, drawn the plain way at the least cost: the plain
// colour, then the product title with a cell height of H/6, letters two fifths of that wide,
// centred on the line H/4 below the top, in five passes (dark shadow twice, highlight twice, face).
// The font is fitted once for a height, and the letters are rasterised once and laid down in each
// pass's colour (five drawText calls of a title this large fill its outlines five times over).
class TitledBackground : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const int w = width(), h = height();
        p.fillRect(rect(), QColor(110, 110, 120));
        // Fitted once for a height, for every window of the run, as the program keeps its fit.
        static int fittedFor = -1, pixelSize = 0, stretch = 0;
        if (h != fittedFor) {
            const int cell = std::max(1, h / 6);
            QFont f(QStringLiteral("標準ゴシック"));
            f.setPixelSize(cell);
            const QFontMetrics m(f);
            pixelSize = m.height() > 0 ? std::max(1, cell * cell / m.height()) : cell;
            f.setPixelSize(pixelSize);
            const int half = QFontMetrics(f).horizontalAdvance(QLatin1Char('0'));
            stretch = half > 0 ? std::clamp(100 * (cell * 2 / 5) / half, 1, 4000) : 0;
            fittedFor = h;
        }
        QFont font(QStringLiteral("標準ゴシック"));
        font.setPixelSize(pixelSize);
        if (stretch > 0) font.setStretch(stretch);
        const QString text = QStringLiteral("ＺＶミトセ-積算");
        const QFontMetrics fm(font);
        const int x = (w - fm.horizontalAdvance(text)) / 2;
        const int y = h / 4 - fm.height() / 2;
        const QRect box = fm.boundingRect(text).adjusted(-4, -4, 4, 4);
        QImage coverage(box.size(), QImage::Format_ARGB32_Premultiplied);
        coverage.fill(Qt::transparent);
        {
            QPainter c(&coverage);
            c.setFont(font);
            c.setPen(Qt::black);
            c.drawText(-box.left(), -box.top(), text);
        }
        const struct {
            int dx, dy;
            QColor c;
        } passes[] = {{2, 2, QColor(64, 64, 64)}, {1, 2, QColor(64, 64, 64)}, {0, 0, Qt::white},
                      {1, 0, Qt::white}, {1, 1, QColor(212, 208, 200)}};
        const QPoint origin(x, y + fm.ascent());
        for (const auto& pass : passes) {
            QPainter t(&coverage);
            t.setCompositionMode(QPainter::CompositionMode_SourceIn);
            t.fillRect(coverage.rect(), pass.c);
            t.end();
            p.drawImage(origin + box.topLeft() + QPoint(pass.dx, pass.dy), coverage);
        }
    }
};

void FillWithJobs()
{
    static const char* const kExt[kFilesPerJob] = {".KJH", ".KKS", ".SSK", ".KEX", ".BSK", ".BZH", ".BEX", ".KEH"};
    for (int j = 0; j < kJobs; ++j) {
        const auto folder = j % 2 ? Folders::Seikyuu() : Folders::Mitsumori();
        const std::string name = "J" + std::to_string(100000 + j);
        for (const char* ext : kExt) std::ofstream(folder / (name + ext)) << "x";
    }
}

double StartOnce(benchmark::State& state)
{
    TheHaikeiSettei().Reset();
    TheCadKankyou().Reset();
    const auto t0 = std::chrono::steady_clock::now();
    auto app = std::make_unique<CSekisanApp>();
    if (!app->InitInstance() || !app->MainFrame()) {
        state.SkipWithError("the program did not start");
        return 0;
    }
    QApplication::processEvents();
    app->MainFrame()->repaint();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.PauseTiming();
    app->ExitInstance();
    app.reset();
    state.ResumeTiming();
    return s;
}

// Made once for all repetitions (40,000 files take a while), removed at exit.
const std::filesystem::path& DataFolder(bool withJobs)
{
    static BenchDataFolder empty;
    static BenchDataFolder jobs;
    static bool filled = false;
    if (withJobs && !filled) {
        Folders::SetHome(jobs.root);
        FillWithJobs();
        filled = true;
    }
    return withJobs ? jobs.root : empty.root;
}

void RunStart(benchmark::State& state, bool withJobs)
{
    static BenchDataFolder runtime;  // the lock's and the cache's folders
    Folders::SetHome(DataFolder(withJobs));
    setenv("XDG_RUNTIME_DIR", runtime.root.c_str(), 1);
    setenv("XDG_CACHE_HOME", runtime.root.c_str(), 1);
    SilentMessages silent;
    SetMessageService(&silent);
    double total = 0;
    for (auto _ : state) total += StartOnce(state);
    SetMessageService(nullptr);
    Folders::SetHome({});
    if (state.iterations() == 0) return;
    const double mean = total / state.iterations();
    // In one process the bare window skips what both programs pay at a real start (loading Qt,
    // fonts, the platform): the ratio to the empty folder is the one a large folder must hold.
    if (g_bareSeconds > 0) state.counters["ratio_to_bare"] = mean / g_bareSeconds;
    if (g_bareTitleSeconds > 0) state.counters["ratio_to_bare_with_title"] = mean / g_bareTitleSeconds;
    if (!withJobs) g_emptySeconds = mean;
    else if (g_emptySeconds > 0) state.counters["ratio_to_empty_folder"] = mean / g_emptySeconds;
}

double BareWindows(benchmark::State& state, bool withTitle)
{
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        auto w = std::make_unique<QMainWindow>();
        w->menuBar()->addMenu(QStringLiteral("ファイル(&F)"))->addAction(QStringLiteral("終了(&X)"));
        w->menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"))->addAction(QStringLiteral("バージョン情報(&A)"));
        QWidget* central = withTitle ? new TitledBackground : new QWidget;
        auto* layout = new QVBoxLayout(central);
        for (const char* c : {"積算管理", "単発帳票", "歩掛材料", "単体材料", "複合材料", "得意先管理", "環境設定"})
            layout->addWidget(new QPushButton(QString::fromUtf8(c)));
        w->setCentralWidget(central);
        w->showMaximized();
        QApplication::processEvents();
        w->repaint();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        w.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    return state.iterations() > 0 ? total / state.iterations() : 0;
}

void BM_BareWindow(benchmark::State& state) { g_bareSeconds = BareWindows(state, false); }
BENCHMARK(BM_BareWindow)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BareWindowWithTitle(benchmark::State& state) { g_bareTitleSeconds = BareWindows(state, true); }
BENCHMARK(BM_BareWindowWithTitle)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_StartEmptyFolder(benchmark::State& state) { RunStart(state, false); }
BENCHMARK(BM_StartEmptyFolder)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_StartWith5000Jobs(benchmark::State& state) { RunStart(state, true); }
BENCHMARK(BM_StartWith5000Jobs)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

#include "../BenchUiMain.h"
