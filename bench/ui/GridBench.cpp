// Filling and scrolling the grid cell by cell, as the panes load their rows, beside a plain Qt
// item model given the same texts in the same run.
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <functional>
#include <QStandardItemModel>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <malloc.h>

#include "common/ui/SpreadSheet.h"
#include "platform/ui/UiSetup.h"

namespace {

// Texts like a material table's: names, sizes (規格), quantities and prices.
QString CellText(int row, int col)
{
    // The callers count columns from 1, so the first column holds a size and the fourth a name.
    // Row 200 gives 1400 % 1000 = 400 in column 2 and 2600.50 in column 3.
    switch (col % 4) {
    case 0: return QStringLiteral("ケーブル%1").arg(row);
    case 1: return QStringLiteral("VVF 2.0-%1C").arg(col);
    case 2: return QString::number(row * 7 % 1000);
    default: return QStringLiteral("%1.50").arg(row * 13 % 100000);
    }
}

// The texts lie row by row, and the fills read them with one running index, so their loops must
// keep rows outside and columns inside. Made before the timing, so building strings counts for
// neither side.
std::vector<QString> Texts(int rows, int cols)
{
    std::vector<QString> t;
    t.reserve(static_cast<std::size_t>(rows * cols));
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c) t.push_back(CellText(r, c));
    return t;
}

// Heap in use (allocated, not merely reserved), so freed memory of earlier runs does not hide
// what a fill takes.
double HeapInUseKib()
{
    // uordblks counts the bytes handed out from the heap and hblkhd those in blocks mapped on
    // their own, so large arrays are counted too.
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / 1024.0;
}

// Moves the grid's current cell along, counting from 1, and sets the text there. `texts` must hold
// at least rows * cols entries. With `redraw` false, drawing is off for the whole fill and on
// again before the return.
void FillGrid(CSpreadSheet& g, int rows, int cols, const std::vector<QString>& texts, bool redraw)
{
    if (!redraw) g.SetRedraw(false);
    std::size_t k = 0;
    for (int r = 1; r <= rows; ++r) {
        g.SetCurrentRow(r);
        for (int c = 1; c <= cols; ++c) {
            g.SetCurrentCol(c);
            g.SetText(texts[k++]);
        }
    }
    if (!redraw) g.SetRedraw(true);
}

void BM_GridFill(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0)), cols = static_cast<int>(state.range(1));
    const bool redraw = state.range(2) != 0;
    const auto texts = Texts(rows, cols);
    for (auto _ : state) {
        // Creating, showing and first painting the empty grid stay out of the time. The events are
        // processed before the clock resumes, or the first paint would fall into the fill.
        state.PauseTiming();
        auto g = std::make_unique<CSpreadSheet>();
        g->resize(1000, 700);
        g->SetMaxCols(cols);
        g->SetMaxRows(rows);
        g->show();
        QApplication::processEvents();
        state.ResumeTiming();
        FillGrid(*g, rows, cols, texts, redraw);
        // Still timed, so the repaints that the fill left in the event queue count as part of it.
        QApplication::processEvents();
        state.PauseTiming();
        g.reset();
        state.ResumeTiming();
    }
    // The value is the cells of one iteration, and the library multiplies it by the iterations:
    // 10000 rows of 14 columns filled in 0.1 s each give 1.4 million cells per second.
    state.counters["cells/s"] = benchmark::Counter(static_cast<double>(rows) * cols,
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

void BM_StandardModelFill(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0)), cols = static_cast<int>(state.range(1));
    const auto texts = Texts(rows, cols);
    for (auto _ : state) {
        state.PauseTiming();
        auto model = std::make_unique<QStandardItemModel>(rows, cols);
        auto view = std::make_unique<QTableView>();
        view->resize(1000, 700);
        // The view does not take ownership of the model, so below the view is destroyed first and
        // never points to a deleted model.
        view->setModel(model.get());
        view->show();
        QApplication::processEvents();
        state.ResumeTiming();
        std::size_t k = 0;
        // Rows and columns count from 0 here and from 1 in the grid, but the order is the same, so
        // each cell gets the same text. The model owns the items given to setItem.
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) model->setItem(r, c, new QStandardItem(texts[k++]));
        QApplication::processEvents();
        state.PauseTiming();
        view.reset();
        model.reset();
        state.ResumeTiming();
    }
    state.counters["cells/s"] = benchmark::Counter(static_cast<double>(rows) * cols,
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

// Pages through the whole sheet, painting every page.
void ScrollThrough(QTableView* view, int rows, const std::function<void(int)>& setTop)
{
    // The inner max avoids a division by zero when row 0 has no height. The outer one keeps the
    // step at 1 or more, without which the loop would not end. A viewport 680 high with rows of 20
    // gives tops 1, 35, 69 and so on.
    const int page = std::max(1, view->viewport()->height() / std::max(1, view->rowHeight(0)));
    for (int top = 1; top <= rows; top += page) {
        setTop(top);
        // repaint() paints at once. Queued updates could be merged, and pages would go unpainted.
        view->viewport()->repaint();
    }
}

void BM_GridScroll(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0)), cols = static_cast<int>(state.range(1));
    const auto texts = Texts(rows, cols);
    CSpreadSheet g;
    g.resize(1000, 700);
    g.SetMaxCols(cols);
    g.SetMaxRows(rows);
    g.show();
    // Filled before the loop with drawing suspended, so only the scrolling and painting are timed.
    FillGrid(g, rows, cols, texts, false);
    QApplication::processEvents();
    for (auto _ : state) ScrollThrough(g.View(), rows, [&g](int top) { g.SetTopRow(top); });
}

void BM_StandardModelScroll(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0)), cols = static_cast<int>(state.range(1));
    const auto texts = Texts(rows, cols);
    QStandardItemModel model(rows, cols);
    std::size_t k = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) model.setItem(r, c, new QStandardItem(texts[k++]));
    // The same font, row height and column width as the grid, so both paint the same cells.
    CSpreadSheet look;
    // Declared after the model, so it is destroyed before it.
    QTableView view;
    view.resize(1000, 700);
    view.setModel(&model);
    view.setFont(look.View()->font());
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view.verticalHeader()->setMinimumSectionSize(1);
    view.verticalHeader()->setDefaultSectionSize(look.View()->verticalHeader()->defaultSectionSize());
    // One column is set up before the width of column 0 is asked for, as a view reports width 0
    // for a column it does not have.
    look.SetMaxCols(1);
    view.horizontalHeader()->setDefaultSectionSize(look.View()->columnWidth(0));
    view.show();
    QApplication::processEvents();
    // ScrollThrough counts rows from 1, while the scroll bar, which moves by whole rows, starts at
    // 0.
    for (auto _ : state)
        ScrollThrough(&view, rows, [&view](int top) { view.verticalScrollBar()->setValue(top - 1); });
}

// Memory of 10,000 × 29 text cells: the grid's own estimate and the growth of the process.
void BM_GridMemory(benchmark::State& state)
{
    const int rows = 10000, cols = 29;
    const auto texts = Texts(rows, cols);
    for (auto _ : state) {
        // Read after the texts are made, so their storage is not part of the growth. The grid
        // object itself is, being created after this reading.
        const double before = HeapInUseKib();
        auto g = std::make_unique<CSpreadSheet>();
        g->SetMaxCols(cols);
        g->SetMaxRows(rows);
        FillGrid(*g, rows, cols, texts, false);
        state.counters["store_KiB"] = static_cast<double>(g->Cells().ApproximateMemory()) / 1024.0;
        // Read while the grid is still alive, since its memory is released at the end of the
        // iteration.
        state.counters["heap_KiB"] = HeapInUseKib() - before;
    }
}

void BM_StandardModelMemory(benchmark::State& state)
{
    const int rows = 10000, cols = 29;
    const auto texts = Texts(rows, cols);
    for (auto _ : state) {
        const double before = HeapInUseKib();
        // The model stands alone, without a view, so the growth is that of the model and its
        // 290,000 items.
        auto model = std::make_unique<QStandardItemModel>(rows, cols);
        std::size_t k = 0;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) model->setItem(r, c, new QStandardItem(texts[k++]));
        state.counters["heap_KiB"] = HeapInUseKib() - before;
    }
}

}  // namespace

// rows, columns, per-cell redraw (1) or redraw suspended around the fill (0)
BENCHMARK(BM_GridFill)->Args({10000, 14, 1})->Args({10000, 14, 0})->Args({1100, 29, 1})->Args({1100, 29, 0})
    ->Unit(benchmark::kMillisecond);
// The same sizes as the grid's fill, without the redraw argument, so each row and column pair can
// be compared directly.
BENCHMARK(BM_StandardModelFill)->Args({10000, 14})->Args({1100, 29})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridScroll)->Args({10000, 14})->Args({1100, 29})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StandardModelScroll)->Args({10000, 14})->Args({1100, 29})->Unit(benchmark::kMillisecond);
// One iteration is fixed because the counters are overwritten, not summed, and a later pass could
// reuse memory freed by an earlier one.
BENCHMARK(BM_GridMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StandardModelMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

#include "../BenchUiMain.h"
