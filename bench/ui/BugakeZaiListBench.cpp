// The material list printout rendered to PDF: 100 A4 pages (100 middle categories of 17
// materials), per page, beside the same pages' texts, fonts, lines and fills as the form draws them
// (recorded once, untimed, the texts already decoded) drawn with plain QPainter calls on a
// QPdfWriter in the same run.
#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>
#include <cstdlib>

#include "BenchPdf.h"
#include "BenchRecord.h"

#include "common/Folders.h"
#include "materials/bugake/BugakeZaiPrinter.h"
#include "materials/bugake/ZairyouDb.h"
#include "platform/Cp932.h"
#include "platform/ui/QtFormDevice.h"
#include "platform/ui/UiSetup.h"
#include "printing/InsatsuShoshiki.h"

namespace {

constexpr int kPages = 100;
constexpr int kRowsPerPage = 17;

struct Env {
    std::filesystem::path dir;
    ZairyouDaibunruiRec major{};
    std::vector<ZairyouChuubunruiRec> items = std::vector<ZairyouChuubunruiRec>(200);
    Env()
    {
        char tmpl[] = "/tmp/bugakebenchXXXXXX";
        dir = mkdtemp(tmpl);
        setenv("HOBARUMITSE_HOME", dir.c_str(), 1);
        Folders::SetHome(dir);
        Folders::CreateWorkFolders();
        CZairyouDb db;
        db.Open(1, 1);
        DaoTransaction tx(db.Database());
        major.kubun = 1;
        CopySjisField(major.name, Utf8ToCp932("電線・ケーブル").value());
        major.row = 1;
        db.WriteMajor(major);
        for (int m = 0; m < kPages; ++m) {
            ZairyouChuubunruiRec r{};
            r.parentKey = major.key;
            CopySjisField(r.name, Utf8ToCp932("ＣＶケーブル").value() + std::to_string(m));
            r.row = static_cast<std::int16_t>(m + 1);
            db.WriteMiddle(r);
            items[static_cast<std::size_t>(m)] = r;
            for (int i = 1; i <= kRowsPerPage; ++i) {
                ZairyouShousaiRec d{};
                d.parentKey = r.key;
                CopySjisField(d.name, Utf8ToCp932("ＣＶ３心").value() + std::to_string(i));
                CopySjisField(d.spec, std::to_string(i * 2) + "sq");
                CopySjisField(d.unit, Utf8ToCp932("ｍ").value());
                for (int k = 0; k < 4; ++k) {
                    d.prices[k] = 12345000 * (k + 1);
                    d.costs[k] = 9876500 * (k + 1);
                }
                d.row = static_cast<std::int16_t>(i);
                db.WriteDetail(d);
            }
        }
        tx.Commit();
    }
    ~Env()
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

Env& TheEnv()
{
    static Env env;
    return env;
}

QString PdfPath() { return QString::fromStdString((TheEnv().dir / "list.pdf").string()); }
QString RawPdfPath() { return QString::fromStdString((TheEnv().dir / "raw.pdf").string()); }

// The program's list with `painter` on a writer's metrics, `newPage` between pages; the pages.
template <class NewPage>
unsigned PrintList(Env& env, QPainter& painter, const FormDeviceCaps& caps, NewPage newPage)
{
    CBugakeZaiPrinter printer;
    BugakeZaiPrintRequest r;
    r.tableName = Utf8ToCp932("独自").value();
    r.kubunName = Utf8ToCp932("電気設備").value();
    r.paper = kPaperA4;
    printer.Prepare(r, env.major, env.items.data(), 200, nullptr, 1, 1);
    QtFormDevice device(&painter, caps);
    CPrintInfo info;
    printer.OnPreparePrinting(info);
    return RunPageLoop(printer, device, info, nullptr, newPage);
}

// The same into list.pdf.
unsigned PrintList(Env& env)
{
    QPdfWriter writer(PdfPath());
    BenchOpenWriter(writer);
    QPainter painter(&writer);
    const unsigned pages = PrintList(env, painter, BenchCapsOf(writer), [&] { writer.newPage(); });
    painter.end();
    return pages;
}

void BM_MaterialListToPdf(benchmark::State& state)
{
    Env& env = TheEnv();
    for (auto _ : state)
        if (PrintList(env) != kPages) state.SkipWithError("not 100 pages");
    state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_MaterialListToPdf)->Unit(benchmark::kMillisecond);

// The floor: the same pages drawn as recorded, straight through QPainter.
void BM_PlainQPainterToPdf(benchmark::State& state)
{
    Env& env = TheEnv();
    std::vector<BenchPage> drawn;
    {
        QPdfWriter like(RawPdfPath());
        BenchOpenWriter(like);
        BenchRecordDevice recorder(like);
        QPainter painter(&recorder);
        PrintList(env, painter, BenchCapsOf(like), [&] { recorder.NewPage(); });
        painter.end();
        drawn = std::move(recorder.Pages());
    }
    for (auto _ : state) {
        QPdfWriter writer(RawPdfPath());
        BenchOpenWriter(writer);
        BenchReplayAll(writer, drawn);
    }
    state.SetItemsProcessed(state.iterations() * kPages);
    // Untimed: the program's pages once more, beside the raw side's.
    PrintList(env);
    BenchSamePages(state, PdfPath().toStdString(), RawPdfPath().toStdString());
}
BENCHMARK(BM_PlainQPainterToPdf)->Unit(benchmark::kMillisecond);

}  // namespace

#include "../BenchUiMain.h"
