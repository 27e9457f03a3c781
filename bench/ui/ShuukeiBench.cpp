// The aggregation window over a ledger of 100,000 rows, n = 1,250 of them in one year and 4n =
// 5,000 (the list's most) in another, each year's rows spread over the whole file alike: the fill
// (year-index walk, customer lookups, the grid's 16 columns) beside the model's walk alone, a raw
// SQLite walk of the same rows, and that walk shown in a plain table; then printing the year's
// list to PDF through the form device beside drawing the same pages straight with QPainter.
// Figures per row (per_row) and per page (s_per_page).
#include <QAbstractTableModel>
#include <QApplication>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QStandardItemModel>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <map>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <vector>

#include "../BenchCustomers.h"
#include "../BenchDataFolder.h"
#include "../BenchRatio.h"
#include "../BenchRawSqlite.h"
#include "BenchPdf.h"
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
constexpr int kYear = 2026;      // 4n rows
constexpr int kSmallYear = 2025;  // n rows
constexpr int kCustomers = 2000;

// The year listed at n (1) or 4n (4), and its rows.
int YearOf(std::int64_t n) { return n == 1 ? kSmallYear : kYear; }
int RowsOf(std::int64_t n) { return static_cast<int>(n) * kYearRows / 4; }

void PerRow(benchmark::State& state, int rows)
{
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["per_row"] =
        benchmark::Counter(rows, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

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
        // The rest copied from it in one statement: every 20th row but the last in the larger year,
        // so that it holds exactly 5,000 rows, and every 80th from the 10th in the smaller (1,250).
        sqlite3* db = nullptr;
        sqlite3_open_v2((Folders::Data() / CSekisanDaityouDb::kFileName).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        const std::string sql =
            "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kLedgerRows) +
            ") INSERT INTO \"積算台帳\" SELECT i, \"工事件名１\", \"工事件名２\", \"ファイル名\", \"親引出コード\", "
            "\"得意先コード\", \"見積番号\", \"請求番号\", CASE WHEN i % 20 = 0 AND i < " + std::to_string(kLedgerRows) + " THEN " + std::to_string(kYear) +
            " WHEN i % 80 = 10 THEN " + std::to_string(kSmallYear) + " ELSE 2000 + i % 20 END, \"提出金額\", \"請求金額\", \"実行金額\", \"積算形式\", \"見積作成日\", "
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

// Mean seconds per fill of each side, over all repetitions, for the ratios the raw sides print.
struct SideTime {
    double seconds = 0;
    std::int64_t fills = 0;
    double Mean() const { return fills ? seconds / static_cast<double>(fills) : 0; }
};
// Indexed by the size argument (1 or 4).
SideTime g_model[5], g_window[5], g_walk[5];

void Add(SideTime& side, const benchmark::State& state, const BenchRatioClock& clock)
{
    side.seconds += clock.Elapsed();
    side.fills += state.iterations();
}

void BM_FillShuukeiModel(benchmark::State& state)
{
    BenchFixture<Env>();
    const int year = YearOf(state.range(0)), listed = RowsOf(state.range(0));
    BenchRatioClock clock;
    for (auto _ : state) {
        const ShuukeiResult r = FillShuukei(year, ShuukeiJouken{});
        if (static_cast<int>(r.rows.size()) != listed) state.SkipWithError("rows missing");
    }
    Add(g_model[state.range(0)], state, clock);
    PerRow(state, listed);
}
BENCHMARK(BM_FillShuukeiModel)->ArgName("n")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_FillListWindow(benchmark::State& state)
{
    BenchFixture<Env>();
    QWidget parent;
    parent.resize(1100, 700);
    CSekisanShuukeiWnd w(&parent);
    w.Create(&parent, parent.rect());
    parent.show();
    w.show();
    const int listed = RowsOf(state.range(0));
    w.SetYear(YearOf(state.range(0)));
    BenchRatioClock clock;
    for (auto _ : state) {
        w.FillList();
        if (w.RowCount() != listed) state.SkipWithError("rows missing");
    }
    Add(g_window[state.range(0)], state, clock);
    clock.Report(state, "list/" + std::to_string(listed), BenchSide::Program);
    clock.Report(state, "items/" + std::to_string(listed), BenchSide::Program);
    PerRow(state, listed);
}
BENCHMARK(BM_FillListWindow)->ArgName("n")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// The raw walk, both files opened for each walk as the program opens them for each fill: one SELECT
// on the year index of the same rows, the columns the list shows read
// and their texts in CP932, each row's customer read by its key (name and class).
class RawYearWalk {
public:
    RawYearWalk() { Open(); }
    // Both files closed and opened again, as the program's fill opens them for each fill.
    void Reopen()
    {
        Close();
        Open();
    }
    void Open()
    {
        db_ = BenchOpenAsProgram((Folders::Data() / CSekisanDaityouDb::kFileName).string());
        master_ = BenchOpenAsProgram((Folders::Master() / CTokuisakiDb::kFileName).string());
        columns_.clear();
        listed_.clear();
        sqlite3_prepare_v2(db_, "SELECT * FROM \"積算台帳\" WHERE \"工事年度\" = ?1 ORDER BY \"工事年度\" DESC", -1, &st,
                           nullptr);
        sqlite3_prepare_v2(master_, "SELECT \"得意先名称\", \"分類\" FROM \"得意先テーブル\" WHERE \"得意先コード\" = ?1", -1,
                           &customer, nullptr);
        if (!st) return;
        for (int c = 0; c < sqlite3_column_count(st); ++c) columns_.emplace(sqlite3_column_name(st, c), c);
        for (const char* name : {"工事コード", "工事件名１", "工事件名２", "得意先コード", "見積番号", "請求番号", "提出金額",
                                 "請求金額", "実行金額", "積算形式", "見積作成日", "見積印刷日", "請求作成日", "請求印刷日",
                                 "総合請求作成日", "総合請求印刷日", "入金"})
            listed_.push_back(columns_.at(name));
    }
    ~RawYearWalk() { Close(); }
    void Close()
    {
        sqlite3_finalize(customer);
        sqlite3_finalize(st);
        sqlite3_close(master_);
        sqlite3_close(db_);
        customer = st = nullptr;
        master_ = db_ = nullptr;
    }
    RawYearWalk(const RawYearWalk&) = delete;
    RawYearWalk& operator=(const RawYearWalk&) = delete;

    const char* Error() const { return st && customer ? nullptr : sqlite3_errmsg(st ? master_ : db_); }
    int Column(const char* name) const { return columns_.at(name); }
    // Walks the year's rows; `row(customerFound)` runs while both statements stand on the row
    // and its customer. Returns the rows walked.
    template <class F>
    int Walk(int year, std::size_t& bytes, F row)
    {
        int rows = 0;
        const int codeColumn = Column("得意先コード");
        sqlite3_bind_int(st, 1, year);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c : listed_) {
                if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                    bytes += Utf8ToCp932(reinterpret_cast<const char*>(sqlite3_column_text(st, c))).value_or("").size();
                else
                    bytes += static_cast<std::size_t>(sqlite3_column_int64(st, c) & 1);
            }
            sqlite3_bind_int64(customer, 1, sqlite3_column_int64(st, codeColumn));
            const bool found = sqlite3_step(customer) == SQLITE_ROW;
            if (found)
                bytes += Utf8ToCp932(reinterpret_cast<const char*>(sqlite3_column_text(customer, 0))).value_or("").size() +
                         static_cast<std::size_t>(sqlite3_column_int(customer, 1));
            row(found);
            sqlite3_reset(customer);
            ++rows;
        }
        sqlite3_reset(st);
        return rows;
    }

    sqlite3_stmt* st = nullptr;
    sqlite3_stmt* customer = nullptr;

private:
    sqlite3* db_ = nullptr;
    sqlite3* master_ = nullptr;
    std::map<std::string, int> columns_;
    std::vector<int> listed_;  // the columns the list shows, or reads for what it shows
};

PackedDate DateAt(sqlite3_stmt* st, int column)
{
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    return ParsePackedDate(text ? text : "");
}

// The floor of the model and of the window as first measured: the raw walk with three amounts
// and four dates per row made into the list's texts. Prints the model's and the window's ratio
// to it.
void BM_RawSqliteYearWalk(benchmark::State& state)
{
    BenchFixture<Env>();
    RawYearWalk walk;
    if (const char* error = walk.Error()) {
        state.SkipWithError(error);
        return;
    }
    const int amountColumn = walk.Column("提出金額"), dateColumn = walk.Column("見積作成日");
    const std::int64_t n = state.range(0);
    const int year = YearOf(n), listed = RowsOf(n);
    BenchRatioClock clock;
    for (auto _ : state) {
        walk.Reopen();
        std::size_t bytes = 0;
        const int rows = walk.Walk(year, bytes, [&](bool) {
            const std::int64_t amount = sqlite3_column_int64(walk.st, amountColumn);
            for (int k = 0; k < 3; ++k) bytes += ShuukeiAmountText(amount + k).size();
            const PackedDate date = DateAt(walk.st, dateColumn);
            for (int k = 0; k < 4; ++k) bytes += ShuukeiDateText(date).size();
        });
        benchmark::DoNotOptimize(bytes);
        if (rows != listed) state.SkipWithError("rows missing");
    }
    Add(g_walk[n], state, clock);
    if (g_walk[n].Mean() > 0) {
        if (g_model[n].fills) state.counters["ratio_model"] = g_model[n].Mean() / g_walk[n].Mean();
        if (g_window[n].fills) state.counters["ratio_window"] = g_window[n].Mean() / g_walk[n].Mean();
    }
    PerRow(state, listed);
}
BENCHMARK(BM_RawSqliteYearWalk)->ArgName("n")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// The least table model Qt allows: 5,000 × 16 texts in one vector, shown as they stand.
class TextTable : public QAbstractTableModel {
public:
    TextTable() : texts_(static_cast<std::size_t>(kShuukeiMaxRows) * kShuukeiColumns) {}
    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : kShuukeiMaxRows; }
    int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : kShuukeiColumns; }
    QVariant data(const QModelIndex& i, int role) const override
    {
        if (role != Qt::DisplayRole) return {};
        return texts_[static_cast<std::size_t>(i.row()) * kShuukeiColumns + static_cast<std::size_t>(i.column())];
    }
    void Set(int row, int col, const QString& text)
    {
        texts_[static_cast<std::size_t>(row) * kShuukeiColumns + static_cast<std::size_t>(col)] = text;
    }
    void Changed() { emit dataChanged(index(0, 0), index(kShuukeiMaxRows - 1, kShuukeiColumns - 1)); }

private:
    std::vector<QString> texts_;
};

// Where the raw side puts the texts: the least table model (one change signal after the fill)
// or a QStandardItemModel of items made once (a signal per text, as such a model gives).
struct LeanTable {
    TextTable model;
    void Set(int row, int col, const QString& text) { model.Set(row, col, text); }
    void Done() { model.Changed(); }
};
struct ItemTable {
    QStandardItemModel model{kShuukeiMaxRows, kShuukeiColumns};
    ItemTable()
    {
        for (int r = 0; r < kShuukeiMaxRows; ++r)
            for (int c = 0; c < kShuukeiColumns; ++c) model.setItem(r, c, new QStandardItem);
    }
    void Set(int row, int col, const QString& text) { model.item(row, col)->setText(text); }
    void Done() {}
};

// The floor of the window: the raw walk, and the list's 16 texts of each row shown in a plain
// table view over a table made once (the window's grid is made once too), written with updates
// off: the job names and numbers and the customer's name from the stored UTF-8, the class name
// from the class table read once, amounts, method, dates, 入金, the second name's length and
// the key. The texts of the last fill are cleared first.
template <class Table>
void RawYearWalkIntoTable(benchmark::State& state, const std::string& side)
{
    const int year = YearOf(state.range(0)), rows = RowsOf(state.range(0));
    const std::string pair = side + "/" + std::to_string(rows);
    BenchFixture<Env>();
    RawYearWalk walk;
    if (const char* error = walk.Error()) {
        state.SkipWithError(error);
        return;
    }
    TokuisakiBunruiRec table[kTokuisakiBunruiSlots] = {};
    CTokuisakiDb().LoadBunruiTable(table);
    QString classNames[kTokuisakiBunruiSlots];
    for (int i = 0; i < kTokuisakiBunruiSlots; ++i)
        classNames[i] = QString::fromStdString(Cp932ToUtf8(SjisFieldText(table[i].name, sizeof table[i].name)));
    const QString methods[3] = {QStringLiteral("歩掛計算"), QStringLiteral("単体計算"), QStringLiteral("複合計算")};
    const QString paid = QStringLiteral("有"), unpaid = QStringLiteral("無");

    QWidget parent;
    parent.resize(1100, 700);
    Table out;
    QTableView view(&parent);
    view.setModel(&out.model);
    view.setGeometry(parent.rect());
    parent.show();

    const int kenmei1 = walk.Column("工事件名１"), kenmei2 = walk.Column("工事件名２");
    const int mitsumoriNo = walk.Column("見積番号"), seikyuuNo = walk.Column("請求番号");
    const int amounts[3] = {walk.Column("提出金額"), walk.Column("請求金額"), walk.Column("実行金額")};
    const int method = walk.Column("積算形式"), nyuukin = walk.Column("入金"), key = walk.Column("工事コード");
    const int dates[4] = {walk.Column("見積作成日"), walk.Column("見積印刷日"), walk.Column("請求作成日"),
                          walk.Column("請求印刷日")};
    const auto text = [&](int column) {
        return std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(walk.st, column)),
                                static_cast<std::size_t>(sqlite3_column_bytes(walk.st, column)));
    };
    const auto utf8 = [&](int column) {
        const std::string_view t = text(column);
        return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
    };
    int listed = 0;
    BenchRatioClock clock;
    for (auto _ : state) {
        walk.Reopen();
        view.setUpdatesEnabled(false);
        for (int r = 0; r < listed; ++r)
            for (int c = 0; c < kShuukeiColumns; ++c) out.Set(r, c, QString());
        std::size_t bytes = 0;
        int r = 0;
        listed = walk.Walk(year, bytes, [&](bool found) {
            const QString second = utf8(kenmei2);
            const std::int32_t bunrui = found ? sqlite3_column_int(walk.customer, 1) : 0;
            QString cells[kShuukeiColumns];
            cells[0] = second.isEmpty() ? utf8(kenmei1) : utf8(kenmei1) + QLatin1Char(' ') + second;
            if (found)
                cells[1] = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(walk.customer, 0)),
                                             sqlite3_column_bytes(walk.customer, 0));
            for (int i = 0; i < kTokuisakiBunruiSlots; ++i)
                if (table[i].code != 0 && table[i].code == bunrui) cells[2] = classNames[i];
            cells[3] = utf8(mitsumoriNo);
            cells[4] = utf8(seikyuuNo);
            for (int k = 0; k < 3; ++k)
                cells[5 + k] = QString::fromStdString(ShuukeiAmountText(sqlite3_column_int64(walk.st, amounts[k])));
            const int m = sqlite3_column_int(walk.st, method);
            if (m >= 0 && m <= 2) cells[8] = methods[m];
            for (int k = 0; k < 4; ++k)
                cells[9 + k] = QString::fromStdString(ShuukeiDateText(DateAt(walk.st, dates[k])));
            cells[13] = sqlite3_column_int(walk.st, nyuukin) ? paid : unpaid;
            cells[14] = QString::number(Cp932Length(text(kenmei2)));
            cells[15] = QString::fromStdString(ShuukeiKeyText(sqlite3_column_int64(walk.st, key)));
            for (int c = 0; c < kShuukeiColumns; ++c) out.Set(r, c, cells[c]);
            ++r;
        });
        out.Done();
        view.setUpdatesEnabled(true);
        benchmark::DoNotOptimize(bytes);
        if (listed != rows) state.SkipWithError("rows missing");
    }
    clock.Report(state, pair, BenchSide::Raw);
    PerRow(state, rows);
}

void BM_RawYearWalkIntoTable(benchmark::State& state) { RawYearWalkIntoTable<LeanTable>(state, "list"); }
BENCHMARK(BM_RawYearWalkIntoTable)->ArgName("n")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_RawYearWalkIntoItemModel(benchmark::State& state) { RawYearWalkIntoTable<ItemTable>(state, "items"); }
BENCHMARK(BM_RawYearWalkIntoItemModel)->ArgName("n")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// The program's side prints into bench.pdf, the raw side into raw.pdf.
std::filesystem::path PdfPath(BenchSide side)
{
    return BenchFixture<Env>().folder.root / (side == BenchSide::Program ? "bench.pdf" : "raw.pdf");
}

std::unique_ptr<QPrinter> PdfPrinter(BenchSide side = BenchSide::Program)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(PdfPath(side).string()));
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageOrientation(QPageLayout::Landscape);
    printer->setFullPage(true);
    return printer;
}

// The listed rows of a size argument, filled once.
const std::vector<ShuukeiRow>& PrintRows(std::int64_t n)
{
    static std::map<std::int64_t, std::vector<ShuukeiRow>> rows;
    auto it = rows.find(n);
    if (it == rows.end()) it = rows.emplace(n, FillShuukei(YearOf(n), ShuukeiJouken{}).rows).first;
    return it->second;
}

std::string PrintPair(const std::vector<ShuukeiRow>& rows) { return "print/" + std::to_string(rows.size()); }

constexpr const char* kCompany = "ミトセ電工";

// The program's print of a size's rows into bench.pdf; the pages printed.
unsigned PrintList(const std::vector<ShuukeiRow>& rows, int year)
{
    auto printer = PdfPrinter();
    CShuukeiInsatsu owner;
    owner.SetList(&rows, year, 0, 0, Utf8ToCp932(kCompany).value());
    owner.StartPrint(kShuukeiPaperA4, 1);
    CPrintInfo info;
    owner.OnPreparePrinting(info);
    QPainter painter(printer.get());
    QtFormDevice device(&painter, BenchCapsOf(*printer));
    const unsigned pages = RunPageLoop(owner, device, info, nullptr, [&] { printer->newPage(); });
    painter.end();
    return pages;
}

void BM_PrintPdfFormDevice(benchmark::State& state)
{
    BenchFixture<Env>();
    const std::vector<ShuukeiRow>& rows = PrintRows(state.range(0));
    const int year = YearOf(state.range(0));
    unsigned pages = 0;
    BenchRatioClock clock;
    for (auto _ : state) pages = PrintList(rows, year);
    BenchPerPage(state, static_cast<int>(pages), clock, BenchSide::Program, PrintPair(rows));
}
BENCHMARK(BM_PrintPdfFormDevice)->ArgName("n")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// The floor: the same pages drawn straight with QPainter in 0.1 mm: the title, the count and
// totals line, the ruled table with its captions, each row's number, the job name on its one
// or two lines, customer, class, numbers and amounts (aligned by QPainter, which measures them
// as the form does), and the footer with the page number and the company.
void BM_PrintPdfStraightQPainter(benchmark::State& state)
{
    BenchFixture<Env>();
    const std::vector<ShuukeiRow>& rows = PrintRows(state.range(0));
    const int year = YearOf(state.range(0));
    const QString yearText = QStringLiteral("令和%1年度(%2年)").arg(year - 2018).arg(year);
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
        auto printer = PdfPrinter(BenchSide::Raw);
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
            const QString head[4] = {yearText, QStringLiteral("件数:%1件").arg(rows.size(), 4),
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
    BenchPerPage(state, pages, clock, BenchSide::Raw, PrintPair(rows));
    // Untimed: the program's pages of this size once more, beside the raw side's.
    PrintList(rows, year);
    BenchSamePages(state, PdfPath(BenchSide::Program), PdfPath(BenchSide::Raw));
}
BENCHMARK(BM_PrintPdfStraightQPainter)->ArgName("n")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace

#include "../BenchUiMain.h"
