// A full one-off document (500 rows, 450 of them composites with their copies) opened and left
// through the input sheet: its load (header, own-company index, customer, the customer's other
// documents, tax setting, rows, figures, composite copies, the grid filled) and its save (rows,
// copies, header, ledger row), beside a raw write and read of the same bytes in the same run; and
// one recomputation of the 500 rows through the sheet. Per document and per call.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "../BenchDataFolder.h"
#include "oneoff/TanpyouDaityouDb.h"
#include "oneoff/TanpyouKanri.h"
#include "oneoff/TanpyouMeisai.h"
#include "oneoff/ui/TanpyouNyuuryokuWnd.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "platform/ui/UiSetup.h"

namespace {

constexpr const char* kName = "0A1B2C3D4E5F6";

struct Env {
    Env()
    {
        rows.resize(kTanpyouRows);
        copies.resize(kTanpyouRows);
        FukugouShousaiRec c{};
        c.key = 1;
        CopySjisField(c.name, Utf8ToCp932("照明器具取付").value());
        for (int i = 0; i < kTanpyouRows; ++i) {
            auto& r = rows[static_cast<std::size_t>(i)];
            if (i % 10 == 9) {
                r.kind = kTanpyouTotal;
                continue;
            }
            r = TanpyouCompositeRow(c, i, 1000 + i);
            r.suuryou = (i + 1) * 15000;
            copies[static_cast<std::size_t>(i)].linkKey = 1000 + i;
            copies[static_cast<std::size_t>(i)].fukugou = c;
        }
        CTanpyouDaityouDb db;
        db.Open(1);
        TanpyouFolderRec f;
        CopySjisField(f.name, "BENCH");
        db.WriteFolder(&f);
        db.Close();
        TanpyouJouhouRec h;
        InitTanpyouJouhou(&h);
        CopySjisField(h.fileName, kName);
        CopySjisField(h.kenmei, "BENCH");
        h.tokuisakiCode = 1;
        row = SlipRowOfHeader(h, f.key);
        if (RegisterTanpyouSlip(&row, &h) != 1) std::abort();
        if (!WriteTanpyouMeisaiFile(kName, 0, rows) || !WriteTanpyouFukugouFile(kName, 0, rows, copies)) std::abort();
    }
    BenchDataFolder folder;
    std::vector<TanpyouMeisaiRec> rows;
    std::vector<TanpyouFukugouRec> copies;
    TanpyouDaityouRec row{};
};

void BM_SheetOpenAndLeave(benchmark::State& state)
{
    Env& e = BenchFixture<Env>();
    QWidget view;
    view.resize(1100, 700);
    CTanpyouNyuuryokuWnd sheet(&view);
    sheet.setGeometry(0, 30, 1100, 670);
    view.show();
    for (auto _ : state) {
        sheet.ShowDocument(true, &e.row);
        // A command that changes the rows (the sort keeps their order), so that leaving writes them.
        sheet.HandleCommand(CTanpyouNyuuryokuWnd::kCmdSort);
        sheet.ShowDocument(false, nullptr);
    }
    state.counters["per_document"] =
        benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SheetOpenAndLeave)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same bytes of .TKE and .TFG written whole (temporary file and rename) and read whole.
void BM_RawWriteAndRead(benchmark::State& state)
{
    Env& e = BenchFixture<Env>();
    std::string tke, tfg;
    for (std::size_t i = 0; i < e.rows.size(); ++i) {
        TanpyouMeisaiRec r = e.rows[i];
        r.rowNo = static_cast<std::int16_t>(i + 1);
        tke.append(reinterpret_cast<const char*>(&r), sizeof r);
        if (r.kind == kTanpyouComposite) tfg.append(reinterpret_cast<const char*>(&e.copies[i]), sizeof e.copies[i]);
    }
    const auto a = e.folder.root / "raw.TKE", b = e.folder.root / "raw.TFG";
    for (auto _ : state) {
        if (!WriteFileAtomic(a, tke) || !WriteFileAtomic(b, tfg)) std::abort();
        const auto x = ReadWholeFile(a, 1 << 22), y = ReadWholeFile(b, 1 << 22);
        if (!x || !y) std::abort();
        benchmark::DoNotOptimize(x->data());
    }
    state.counters["per_document"] =
        benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RawWriteAndRead)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SheetRecompute(benchmark::State& state)
{
    Env& e = BenchFixture<Env>();
    QWidget view;
    CTanpyouNyuuryokuWnd sheet(&view);
    sheet.Table().Rows() = e.rows;
    for (auto _ : state) sheet.TotalRows();
}
BENCHMARK(BM_SheetRecompute)->Unit(benchmark::kMicrosecond);

}  // namespace

#include "../BenchUiMain.h"
