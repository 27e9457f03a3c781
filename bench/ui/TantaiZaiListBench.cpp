// The unit material list printout rendered to PDF: 25 and 100 A4 pages (as many groups of 27
// symbols with their details, of a master of 100 groups), per page, beside the raw work in the same run: each group's symbols and their
// details read with raw SQLite statements on one connection, each figure made into an image from
// its bits and each text decoded, then the pages' texts, fonts, lines and images as the form draws
// them (recorded once, untimed) drawn with plain QPainter calls on a QPdfWriter.
#include <QApplication>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <map>
#include <sqlite3.h>

#include "../BenchRatio.h"
#include "BenchPdf.h"
#include "BenchRecord.h"
#include "common/Folders.h"
#include "materials/unit/TantaiZaiPrinter.h"
#include "platform/Cp932.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/ui/QtFormDevice.h"
#include "platform/ui/UiSetup.h"
#include "printing/InsatsuShoshiki.h"

namespace {

constexpr int kPages = 100;
constexpr int kRowsPerPage = 27;

struct Env {
    std::filesystem::path dir;
    KoujiBunyaRec bunya;
    std::vector<TantaiGroupRec> groups = std::vector<TantaiGroupRec>(100);
    std::vector<TantaiSymbolRec> symbols = std::vector<TantaiSymbolRec>(200);
    Env()
    {
        char tmpl[] = "/tmp/tantaibenchXXXXXX";
        dir = mkdtemp(tmpl);
        setenv("HOBARUMITSE_HOME", dir.c_str(), 1);
        Folders::SetHome(dir);
        Folders::CreateWorkFolders();
        CTantaiDb db;
        db.Open(1);
        DaoTransaction tx(db.Database());
        CopySjisField(bunya.name, Utf8ToCp932("電灯").value());
        bunya.row = 1;
        db.WriteKoujiBunya(bunya);
        for (int g = 0; g < kPages; ++g) {
            TantaiGroupRec& group = groups[static_cast<std::size_t>(g)];
            group.bunyaKey = bunya.key;
            CopySjisField(group.name, Utf8ToCp932("コンセント").value() + std::to_string(g));
            for (std::size_t b = 0; b < sizeof group.figure; b += 7) group.figure[b] = 0x5A;
            group.slot = static_cast<std::int16_t>(g);
            db.WriteGroup(group);
            for (int i = 0; i < kRowsPerPage; ++i) {
                TantaiSymbolRec s;
                s.groupKey = group.key;
                CopySjisField(s.name, "S" + std::to_string(i));
                for (std::size_t b = 0; b < sizeof s.figure; b += 5) s.figure[b] = 0xC3;
                for (std::size_t b = 0; b < sizeof s.printFigure; b += 3) s.printFigure[b] = 0x81;
                s.frame = static_cast<std::int16_t>(i);
                db.WriteSymbol(s);
                TantaiShousaiRec d;
                d.key = s.key;
                d.groupKey = group.key;
                CopySjisField(d.name, Utf8ToCp932("埋込コンセント２口").value() + std::to_string(i));
                CopySjisField(d.spec, Utf8ToCp932("ＷＮ１３１８").value());
                CopySjisField(d.unit, Utf8ToCp932("個").value());
                d.cost = 12345000;
                d.standardPrice = 23450000;
                d.priceA = d.priceB = d.priceC = 21000000;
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

// The program's print of the first `pages` groups with `painter` on `device`'s metrics; `newPage`
// between pages. The pages printed.
template <class NewPage>
unsigned PrintList(Env& env, int pages, QPainter& painter, const FormDeviceCaps& caps, NewPage newPage)
{
    std::vector<TantaiGroupRec> groups = env.groups;
    for (std::size_t g = static_cast<std::size_t>(pages); g < groups.size(); ++g) groups[g].key = 0;
    CTantaiZaiPrinter printer;
    ListPrintRequest r;
    r.kind = 1;
    r.paper = kPaperA4;
    printer.Setup(r, &env.bunya, groups.data(), env.symbols.data());
    QtFormDevice device(&painter, caps);
    CPrintInfo info;
    printer.OnPreparePrinting(info);
    return RunPageLoop(printer, device, info, nullptr, newPage);
}

// The same into list.pdf.
unsigned PrintList(Env& env, int pages)
{
    QPdfWriter writer(PdfPath());
    BenchOpenWriter(writer);
    QPainter painter(&writer);
    const unsigned printed = PrintList(env, pages, painter, BenchCapsOf(writer), [&] { writer.newPage(); });
    painter.end();
    return printed;
}

// The program's drawing of the first `pages` groups, recorded once (untimed) on the writer's metrics.
const std::vector<BenchPage>& Drawn(Env& env, int pages)
{
    static std::map<int, std::vector<BenchPage>> drawn;
    std::vector<BenchPage>& d = drawn[pages];
    if (d.empty()) {
        QPdfWriter like(RawPdfPath());
        BenchOpenWriter(like);
        BenchRecordDevice recorder(like);
        {
            QPainter painter(&recorder);
            PrintList(env, pages, painter, BenchCapsOf(like), [&] { recorder.NewPage(); });
        }
        d = std::move(recorder.Pages());
    }
    return d;
}

void BM_UnitListToPdf(benchmark::State& state)
{
    Env& env = TheEnv();
    const int pages = static_cast<int>(state.range(0));
    BenchRatioClock clock;
    for (auto _ : state)
        if (PrintList(env, pages) != static_cast<unsigned>(pages)) state.SkipWithError("pages missing");
    clock.Report(state, "list/" + std::to_string(pages), BenchSide::Program);
    state.SetItemsProcessed(state.iterations() * pages);
}
BENCHMARK(BM_UnitListToPdf)->ArgName("pages")->Arg(kPages / 4)->Arg(kPages)->Unit(benchmark::kMillisecond);

// A figure's bits (rows of whole bytes, 1 black) as an image.
QImage Figure(const void* bits, int bytes, int width, int height)
{
    QImage img(width, height, QImage::Format_Mono);
    img.setColorCount(2);
    img.setColor(0, qRgb(255, 255, 255));
    img.setColor(1, qRgb(0, 0, 0));
    const int row = width / 8;
    const auto* in = static_cast<const unsigned char*>(bits);
    for (int y = 0; y < height && (y + 1) * row <= bytes; ++y) std::memcpy(img.scanLine(y), in + y * row, static_cast<std::size_t>(row));
    return img;
}

// An amount in units of 1/10000 as the list shows it: thousands grouped, one decimal.
QString Amount(sqlite3_int64 v)
{
    return QLocale::c().toString(static_cast<double>(v) / 10000.0, 'f', 1);
}

QString Text(sqlite3_stmt* st, int column)
{
    // The stored text as the record holds it (CP932), then shown.
    const char* utf8 = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    const std::string cp932 = Utf8ToCp932(utf8 ? utf8 : "").value_or("");
    return QString::fromStdString(Cp932ToUtf8(cp932));
}

void BM_RawQueriesAndQPainterToPdf(benchmark::State& state)
{
    Env& env = TheEnv();
    const int pages = static_cast<int>(state.range(0));
    sqlite3* db = nullptr;
    sqlite3_open_v2((Folders::Master() / CTantaiDb::kFileName).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *symbols = nullptr, *detail = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT \"シンボルＩＤ\", \"シンボル図形\", \"行印刷図形\" FROM \"単体シンボル\" "
                       "WHERE \"親グループＩＤ\" = ?1 ORDER BY \"枠番号\"",
                       -1, &symbols, nullptr);
    sqlite3_prepare_v2(db,
                       "SELECT \"単体名称\", \"規格\", \"単位\", \"原価\", \"標準売価\", \"売価（A）\", \"売価（B）\", "
                       "\"売価（C）\" FROM \"単体詳細\" WHERE \"単体詳細ＩＤ\" = ?1",
                       -1, &detail, nullptr);
    if (!symbols || !detail) {
        state.SkipWithError(sqlite3_errmsg(db));
        return;
    }
    const std::vector<BenchPage>& drawn = Drawn(env, pages);
    BenchRatioClock clock;
    for (auto _ : state) {
        // The rows read, each figure made into an image and each text decoded, as the form needs them.
        std::size_t work = 0;
        for (int page = 0; page < pages; ++page) {
            const TantaiGroupRec& group = env.groups[static_cast<std::size_t>(page)];
            work += Figure(group.figure, sizeof group.figure, 48, 60).sizeInBytes() +
                    QString::fromStdString(Cp932ToUtf8(group.name)).size();
            sqlite3_bind_int64(symbols, 1, group.key);
            while (sqlite3_step(symbols) == SQLITE_ROW) {
                work += Figure(sqlite3_column_blob(symbols, 1), sqlite3_column_bytes(symbols, 1), 48, 60).sizeInBytes() +
                        Figure(sqlite3_column_blob(symbols, 2), sqlite3_column_bytes(symbols, 2), 32, 32).sizeInBytes();
                sqlite3_bind_int64(detail, 1, sqlite3_column_int64(symbols, 0));
                if (sqlite3_step(detail) == SQLITE_ROW) {
                    for (int c = 0; c < 3; ++c) work += Text(detail, c).size();
                    for (int k = 0; k < 5; ++k) work += Amount(sqlite3_column_int64(detail, 3 + k)).size();
                }
                sqlite3_reset(detail);
            }
            sqlite3_reset(symbols);
        }
        benchmark::DoNotOptimize(work);
        QPdfWriter writer(RawPdfPath());
        BenchOpenWriter(writer);
        BenchReplayAll(writer, drawn);
    }
    clock.Report(state, "list/" + std::to_string(pages), BenchSide::Raw);
    // Untimed: the program's list of this size once more, beside the raw side's pages.
    PrintList(env, pages);
    BenchSamePages(state, PdfPath().toStdString(), RawPdfPath().toStdString());
    sqlite3_finalize(symbols);
    sqlite3_finalize(detail);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * pages);
}
BENCHMARK(BM_RawQueriesAndQPainterToPdf)->ArgName("pages")->Arg(kPages / 4)->Arg(kPages)->Unit(benchmark::kMillisecond);

}  // namespace

#include "../BenchUiMain.h"
