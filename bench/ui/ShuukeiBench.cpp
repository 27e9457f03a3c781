// The aggregation window over a ledger of 100,000 rows, 5,000 of them in the listed year: the
// fill (year-index walk, customer lookups, the grid's 16 columns) beside the model's walk alone
// and a raw SQLite walk of the same rows; then printing the 5,000-row list to PDF through the
// form device beside drawing the same pages straight with QPainter. Figures per row and per page.
#include <QApplication>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <sqlite3.h>

#include "../BenchCustomers.h"
#include "../BenchDataFolder.h"
#include "../BenchRatio.h"
#include "common/DaoFieldIo.h"
#include "common/Folders.h"
#include "common/Keys.h"
#include "customers/TokuisakiDb.h"
#include "ledger/SekisanDaityouDb.h"
#include "ledger/SekisanShuukei.h"
#include "ledger/ShuukeiInsatsu.h"
#include "ledger/ui/SekisanShuukeiWnd.h"
#include "platform/Cp932.h"
#include "platform/ui/QtFormDevice.h"
#include "platform/ui/UiSetup.h"
#include "printing/PrintJob.h"

namespace {

constexpr int kLedgerRows = 100000;
constexpr int kYearRows = 5000;
constexpr int kYear = 2026;
constexpr int kCustomers = 2000;

struct Env {
    BenchDataFolder folder;
    Env()
    {
        WriteBenchCustomers(kCustomers);
        {
            // One row through the ledger class gives the stored form of every field.
            CSekisanDaityouDb db;
            db.Open(1);
            SekisanDaityouRec r;
            CopySjisField(r.kenmei1, Utf8ToCp932("第二工場照明設備改修工事").value());
            CopySjisField(r.kenmei2, Utf8ToCp932("事務棟分").value());
            CopySjisField(r.fileName, "1UH419050703R");
            CopySjisField(r.mitsumoriNo, "M-000123");
            r.key = 1;
            r.nendo = kYear;
            r.teishutsuKingaku = 1234567 * 10000LL;
            r.seikyuuKingaku = 1234567 * 10000LL;
            r.mitsumoriSakusei = {kYear, 5, 1};
            r.mitsumoriInsatsu = {kYear, 5, 2};
            r.seikyuuSakusei = {kYear, 6, 1};
            r.seikyuuInsatsu = {kYear, 6, 2};
            db.WriteDaityou(r);
        }
        // The rest copied from it in one statement: every 20th row but the last in the listed year,
        // so that the year holds exactly 5,000 rows.
        sqlite3* db = nullptr;
        sqlite3_open_v2((Folders::Data() / CSekisanDaityouDb::kFileName).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        const std::string sql =
            "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kLedgerRows) +
            ") INSERT INTO \"積算台帳\" SELECT i, \"工事件名１\", \"工事件名２\", \"ファイル名\", \"親引出コード\", "
            "\"得意先コード\", \"見積番号\", \"請求番号\", CASE WHEN i % 20 = 0 AND i < " + std::to_string(kLedgerRows) + " THEN " + std::to_string(kYear) +
            " ELSE 2000 + i % 20 END, \"提出金額\", \"請求金額\", \"実行金額\", \"積算形式\", \"見積作成日\", "
            "\"見積印刷日\", \"請求作成日\", \"請求印刷日\", \"総合請求作成日\", \"総合請求印刷日\", \"入金\", "
            "\"Reserved\" FROM n, \"積算台帳\" WHERE \"工事コード\" = 1; "
            "UPDATE \"積算台帳\" SET \"得意先コード\" = 1 + rowid % " + std::to_string(kCustomers);
        char* error = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            fprintf(stderr, "%s\n", error ? error : "insert failed");
            std::abort();
        }
        sqlite3_close(db);
    }
};

void BM_FillShuukeiModel(benchmark::State& state)
{
    BenchFixture<Env>();
    for (auto _ : state) {
        const ShuukeiResult r = FillShuukei(kYear, ShuukeiJouken{});
        if (static_cast<int>(r.rows.size()) != kYearRows) state.SkipWithError("rows missing");
    }
    state.SetItemsProcessed(state.iterations() * kYearRows);
}
BENCHMARK(BM_FillShuukeiModel)->Unit(benchmark::kMillisecond);

void BM_FillListWindow(benchmark::State& state)
{
    BenchFixture<Env>();
    QWidget parent;
    parent.resize(1100, 700);
    CSekisanShuukeiWnd w(&parent);
    w.Create(&parent, parent.rect());
    parent.show();
    w.show();
    w.SetYear(kYear);
    for (auto _ : state) {
        w.FillList();
        if (w.RowCount() != kYearRows) state.SkipWithError("rows missing");
    }
    state.SetItemsProcessed(state.iterations() * kYearRows);
}
BENCHMARK(BM_FillListWindow)->Unit(benchmark::kMillisecond);

// The floor: one SELECT on the year index of the same rows, every column read and its texts in
// CP932, each row's customer read by its key (name and class), amounts and dates made into the
// list's texts.
void BM_RawSqliteYearWalk(benchmark::State& state)
{
    BenchFixture<Env>();
    sqlite3* db = nullptr;
    sqlite3_open_v2((Folders::Data() / CSekisanDaityouDb::kFileName).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3* master = nullptr;
    sqlite3_open_v2((Folders::Master() / CTokuisakiDb::kFileName).c_str(), &master, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM \"積算台帳\" WHERE \"工事年度\" = ?1 ORDER BY \"工事年度\" DESC", -1, &st,
                       nullptr);
    sqlite3_stmt* customer = nullptr;
    sqlite3_prepare_v2(master, "SELECT \"得意先名称\", \"分類\" FROM \"得意先テーブル\" WHERE \"得意先コード\" = ?1", -1,
                       &customer, nullptr);
    if (!st || !customer) {
        state.SkipWithError(sqlite3_errmsg(st ? master : db));
        return;
    }
    int codeColumn = -1, amountColumn = -1, dateColumn = -1;
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
        const std::string name = sqlite3_column_name(st, c);
        if (name == "得意先コード") codeColumn = c;
        if (name == "提出金額") amountColumn = c;
        if (name == "見積作成日") dateColumn = c;
    }
    for (auto _ : state) {
        int rows = 0;
        std::size_t bytes = 0;
        sqlite3_bind_int(st, 1, kYear);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                    bytes += Utf8ToCp932(reinterpret_cast<const char*>(sqlite3_column_text(st, c))).value_or("").size();
                else
                    bytes += static_cast<std::size_t>(sqlite3_column_int64(st, c) & 1);
            }
            sqlite3_bind_int64(customer, 1, sqlite3_column_int64(st, codeColumn));
            if (sqlite3_step(customer) == SQLITE_ROW)
                bytes += Utf8ToCp932(reinterpret_cast<const char*>(sqlite3_column_text(customer, 0))).value_or("").size() +
                         static_cast<std::size_t>(sqlite3_column_int(customer, 1));
            sqlite3_reset(customer);
            // Three amounts and four dates per row, as the list shows them.
            const std::int64_t amount = sqlite3_column_int64(st, amountColumn);
            for (int k = 0; k < 3; ++k) bytes += ShuukeiAmountText(amount + k).size();
            const char* dateText = reinterpret_cast<const char*>(sqlite3_column_text(st, dateColumn));
            const PackedDate date = ParsePackedDate(dateText ? dateText : "");
            for (int k = 0; k < 4; ++k) bytes += ShuukeiDateText(date).size();
            ++rows;
        }
        sqlite3_reset(st);
        benchmark::DoNotOptimize(bytes);
        if (rows != kYearRows) state.SkipWithError("rows missing");
    }
    sqlite3_finalize(customer);
    sqlite3_finalize(st);
    sqlite3_close(master);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kYearRows);
}
BENCHMARK(BM_RawSqliteYearWalk)->Unit(benchmark::kMillisecond);

std::unique_ptr<QPrinter> PdfPrinter()
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString((BenchFixture<Env>().folder.root / "bench.pdf").string()));
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageOrientation(QPageLayout::Landscape);
    printer->setFullPage(true);
    return printer;
}

FormDeviceCaps CapsOf(const QPrinter& p)
{
    FormDeviceCaps c;
    c.pixelsPerInchX = c.pixelsPerInchY = p.resolution();
    const QRect page = p.pageLayout().fullRectPixels(p.resolution());
    c.physicalWidth = c.printableWidth = page.width();
    c.physicalHeight = c.printableHeight = page.height();
    return c;
}

const std::vector<ShuukeiRow>& PrintRows()
{
    static const std::vector<ShuukeiRow> rows = FillShuukei(kYear, ShuukeiJouken{}).rows;
    return rows;
}

constexpr const char* kCompany = "ミトセ電工";

void BM_PrintPdfFormDevice(benchmark::State& state)
{
    BenchFixture<Env>();
    const std::vector<ShuukeiRow>& rows = PrintRows();
    unsigned pages = 0;
    BenchRatioClock clock;
    for (auto _ : state) {
        auto printer = PdfPrinter();
        CShuukeiInsatsu owner;
        owner.SetList(&rows, kYear, 0, 0, Utf8ToCp932(kCompany).value());
        owner.StartPrint(kShuukeiPaperA4, 1);
        CPrintInfo info;
        owner.OnPreparePrinting(info);
        QPainter painter(printer.get());
        QtFormDevice device(&painter, CapsOf(*printer));
        pages = RunPageLoop(owner, device, info, nullptr, [&] { printer->newPage(); });
        painter.end();
    }
    clock.Report(state, "print", BenchSide::Program);
    state.SetItemsProcessed(state.iterations() * pages);
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PrintPdfFormDevice)->Unit(benchmark::kMillisecond);

// The floor: the same pages drawn straight with QPainter in 0.1 mm: the title, the count and
// totals line, the ruled table with its captions, each row's number, the job name on its one
// or two lines, customer, class, numbers and amounts (aligned by QPainter, which measures them
// as the form does), and the footer with the page number and the company.
void BM_PrintPdfStraightQPainter(benchmark::State& state)
{
    BenchFixture<Env>();
    const std::vector<ShuukeiRow>& rows = PrintRows();
    const int perPage = 21, rowHeight = 80;
    const int pages = (static_cast<int>(rows.size()) + perPage - 1) / perPage;
    const int widths[9] = {93, 640, 640, 150, 230, 230, 260, 260, 260};
    const char* const captions[9] = {"No.", "件名・工事名", "得意先名", "分類", "見積番号", "請求番号",
                                     "見積金額", "請求金額", "実行金額"};
    const int left = 103, tableWidth = 2763, top = 90;
    const int bandTop = top + 110, bodyTop = top + 165, bottom = bodyTop + perPage * rowHeight;
    const auto text = [](const std::string& cp932) { return QString::fromStdString(Cp932ToUtf8(cp932)); };
    BenchRatioClock clock;
    for (auto _ : state) {
        auto printer = PdfPrinter();
        QPainter p(printer.get());
        const double scale = printer->resolution() / 254.0;  // 0.1 mm to pixels
        p.scale(scale, scale);
        QFont body(QStringLiteral("IPAMincho"));
        body.setPixelSize(35);
        QFont title = body;
        title.setPixelSize(38);
        const QFontMetricsF fm(body, printer.get());
        std::size_t next = 0;
        for (int page = 0; page < pages; ++page) {
            if (page) printer->newPage();
            p.setFont(title);
            p.drawText(QRectF(left, top, tableWidth, 55), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("[工事集計表]"));
            p.setFont(body);
            const QString head[4] = {QStringLiteral("令和8年度(2026年)"), QStringLiteral("件数:%1件").arg(rows.size(), 4),
                                     QStringLiteral("見積金額合計:0円"), QStringLiteral("請求金額合計:0円")};
            double x = left + 10;
            for (const QString& h : head) {
                p.drawText(QPointF(x, top + 95), h);
                x += fm.horizontalAdvance(h) + 50;
            }
            p.setPen(QPen(Qt::black, 3));
            p.drawRect(left, bandTop, tableWidth, bottom - bandTop);
            p.drawLine(left, bodyTop, left + tableWidth, bodyTop);
            p.setPen(QPen(Qt::black, 0));
            for (int j = 1; j < perPage; ++j)
                p.drawLine(left, bodyTop + j * rowHeight, left + tableWidth, bodyTop + j * rowHeight);
            int x0 = left;
            for (int c = 0; c < 9; ++c) {
                if (c) p.drawLine(x0, bandTop, x0, bottom);
                // A short caption spread over the middle 40 % of its column, a character at a time.
                const QString caption = QString::fromUtf8(captions[c]);
                const double w = fm.horizontalAdvance(caption);
                const int n = static_cast<int>(caption.size());
                if (c > 0 && n > 1 && w * 10 < widths[c] * 4) {
                    const double span = widths[c] * 0.4, step = (span - w / n) / (n - 1);
                    for (int k = 0; k < n; ++k)
                        p.drawText(QPointF(x0 + (widths[c] - span) / 2 + k * step, bandTop + 40), caption.mid(k, 1));
                } else {
                    p.drawText(QRectF(x0, bandTop, widths[c], 55), Qt::AlignCenter, caption);
                }
                x0 += widths[c];
            }
            for (int j = 0; j < perPage && next < rows.size(); ++j, ++next) {
                const ShuukeiRow& row = rows[next];
                const int y = bodyTop + j * rowHeight;
                int x = left;
                for (int c = 0; c < 9; ++c) {
                    const QRectF cell(x + 3, y, widths[c] - 8, rowHeight);
                    x += widths[c];
                    if (c == 0) {
                        p.drawText(cell, Qt::AlignCenter, QString::number(static_cast<int>(next) + 1));
                    } else if (c == 1 && !row.kenmei2.empty()) {
                        p.drawText(cell.adjusted(0, 0, 0, -rowHeight / 2), Qt::AlignBottom | Qt::AlignLeft, text(row.kenmei1));
                        p.drawText(cell.adjusted(0, rowHeight / 2, 0, 0), Qt::AlignTop | Qt::AlignLeft, text(row.kenmei2));
                    } else if (!row.cell[c - 1].empty()) {
                        const Qt::Alignment h = c <= 2 ? Qt::AlignLeft : c >= 6 ? Qt::AlignRight : Qt::AlignHCenter;
                        p.drawText(cell, Qt::AlignVCenter | h, text(row.cell[c - 1]));
                    }
                }
            }
            p.drawText(QRectF(left, bottom, tableWidth, 55), Qt::AlignCenter, QString::fromUtf8(kCompany));
            p.drawText(QPointF(left + tableWidth - 210, bottom + 40), QStringLiteral("P-%1").arg(page + 1));
        }
        p.end();
    }
    clock.Report(state, "print", BenchSide::Raw);
    state.SetItemsProcessed(state.iterations() * pages);
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PrintPdfStraightQPainter)->Unit(benchmark::kMillisecond);

}  // namespace

#include "../BenchUiMain.h"
