// The unit material list printout rendered to PDF: 100 A4 pages (100 groups of 27 symbols with
// their details), per page, beside the same pages drawn with plain QPainter text, line and image
// calls on a QPdfWriter in the same run.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>
#include <cstdlib>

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

FormDeviceCaps CapsOf(const QPdfWriter& w)
{
    FormDeviceCaps c;
    c.pixelsPerInchX = c.pixelsPerInchY = w.resolution();
    const QRect page = w.pageLayout().fullRectPixels(w.resolution());
    c.physicalWidth = c.printableWidth = page.width();
    c.physicalHeight = c.printableHeight = page.height();
    return c;
}

QString PdfPath() { return QString::fromStdString((TheEnv().dir / "list.pdf").string()); }

void OpenWriter(QPdfWriter& writer)
{
    writer.setResolution(600);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Landscape);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
}

void BM_UnitListToPdf(benchmark::State& state)
{
    Env& env = TheEnv();
    for (auto _ : state) {
        CTantaiZaiPrinter printer;
        ListPrintRequest r;
        r.kind = 1;
        r.paper = kPaperA4;
        printer.Setup(r, &env.bunya, env.groups.data(), env.symbols.data());
        QPdfWriter writer(PdfPath());
        OpenWriter(writer);
        QPainter painter(&writer);
        QtFormDevice device(&painter, CapsOf(writer));
        CPrintInfo info;
        printer.OnPreparePrinting(info);
        const unsigned pages = RunPageLoop(printer, device, info, nullptr, [&] { writer.newPage(); });
        painter.end();
        if (pages != kPages) state.SkipWithError("not 100 pages");
    }
    state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_UnitListToPdf)->Unit(benchmark::kMillisecond);

// The floor: the same texts, lines and figures straight through QPainter, the texts decoded and
// the figures made once.
void BM_PlainQPainterToPdf(benchmark::State& state)
{
    TheEnv();
    QFont font(QStringLiteral("IPAMincho"));
    QImage big(48, 60, QImage::Format_Mono), small(32, 32, QImage::Format_Mono);
    big.fill(0);
    small.fill(0);
    for (auto _ : state) {
        QPdfWriter writer(PdfPath());
        OpenWriter(writer);
        QPainter p(&writer);
        p.setFont(font);
        const double mm = 600 / 25.4;
        for (int page = 0; page < kPages; ++page) {
            if (page) writer.newPage();
            p.drawText(QPointF(130 * mm, 10 * mm), QStringLiteral("[単体材料一覧表]"));
            p.drawImage(QRectF(11 * mm, 10 * mm, 9 * mm, 11 * mm), big);
            p.drawText(QPointF(22 * mm, 16 * mm), QStringLiteral("工事分野：電灯"));
            p.drawText(QPointF(22 * mm, 21 * mm), QStringLiteral("グループ：コンセント%1").arg(page));
            for (int k = 0; k <= kRowsPerPage + 1; ++k) p.drawLine(QPointF(11 * mm, (22 + k * 6) * mm), QPointF(285 * mm, (22 + k * 6) * mm));
            for (int c = 0; c < 9; ++c) p.drawLine(QPointF((11 + c * 30) * mm, 22 * mm), QPointF((11 + c * 30) * mm, 190 * mm));
            for (int i = 0; i < kRowsPerPage; ++i) {
                const double y = (28 + i * 6) * mm;
                p.drawImage(QRectF(12 * mm, y, 4 * mm, 5 * mm), big);
                p.drawImage(QRectF(17 * mm, y, 5 * mm, 5 * mm), small);
                p.drawText(QPointF(24 * mm, y + 4 * mm), QStringLiteral("埋込コンセント２口%1").arg(i));
                p.drawText(QPointF(82 * mm, y + 4 * mm), QStringLiteral("ＷＮ１３１８"));
                p.drawText(QPointF(150 * mm, y + 4 * mm), QStringLiteral("個"));
                for (int k = 0; k < 5; ++k) p.drawText(QPointF((160 + k * 26) * mm, y + 4 * mm), QStringLiteral("1,234.5"));
            }
            p.drawText(QPointF(263 * mm, 195 * mm), QStringLiteral("P-%1").arg(page + 1));
        }
        p.end();
    }
    state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_PlainQPainterToPdf)->Unit(benchmark::kMillisecond);

}  // namespace

#include "../BenchUiMain.h"
