// The material list printout rendered to PDF: 100 A4 pages (100 middle categories of 17
// materials), per page, beside the same pages drawn with plain QPainter text and line calls on a
// QPdfWriter in the same run.
#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>
#include <cstdlib>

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

void BM_MaterialListToPdf(benchmark::State& state)
{
    Env& env = TheEnv();
    for (auto _ : state) {
        CBugakeZaiPrinter printer;
        BugakeZaiPrintRequest r;
        r.tableName = Utf8ToCp932("独自").value();
        r.kubunName = Utf8ToCp932("電気設備").value();
        r.paper = kPaperA4;
        printer.Prepare(r, env.major, env.items.data(), 200, nullptr, 1, 1);
        QPdfWriter writer(PdfPath());
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Landscape);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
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
BENCHMARK(BM_MaterialListToPdf)->Unit(benchmark::kMillisecond);

// The floor: the same texts and lines straight through QPainter, the texts already decoded.
void BM_PlainQPainterToPdf(benchmark::State& state)
{
    TheEnv();
    QFont font(QStringLiteral("IPAMincho"));
    for (auto _ : state) {
        QPdfWriter writer(PdfPath());
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Landscape);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&writer);
        p.setFont(font);
        const double mm = 600 / 25.4;
        for (int page = 0; page < kPages; ++page) {
            if (page) writer.newPage();
            p.drawText(QPointF(100 * mm, 10 * mm), QStringLiteral("[歩掛材料一覧表]"));
            p.drawText(QPointF(10 * mm, 16 * mm), QStringLiteral("材料表：独自　区分：電気設備"));
            p.drawText(QPointF(10 * mm, 20 * mm), QStringLiteral("大分類：電線・ケーブル　中分類：ＣＶケーブル"));
            for (int k = 0; k <= kRowsPerPage + 1; ++k) p.drawLine(QPointF(10 * mm, (24 + k * 9) * mm), QPointF(284 * mm, (24 + k * 9) * mm));
            for (int c = 0; c < 7; ++c) p.drawLine(QPointF((10 + c * 40) * mm, 24 * mm), QPointF((10 + c * 40) * mm, 186 * mm));
            for (int i = 0; i < kRowsPerPage; ++i) {
                const double y = (33 + i * 9) * mm + 40;
                p.drawText(QPointF(11 * mm, y), QStringLiteral("ＣＶ３心%1").arg(i + 1));
                p.drawText(QPointF(14 * mm, y + 40 * mm / 10), QStringLiteral("%1sq").arg(i * 2));
                p.drawText(QPointF(135 * mm, y), QStringLiteral("ｍ"));
                for (int k = 0; k < 4; ++k) {
                    p.drawText(QPointF((150 + k * 33) * mm, y), QStringLiteral("1,234.5"));
                    p.drawText(QPointF((150 + k * 33) * mm, y + 40 * mm / 10), QStringLiteral("987.65"));
                }
            }
            p.drawText(QPointF(263 * mm, 190 * mm), QStringLiteral("P-%1").arg(page + 1));
        }
        p.end();
    }
    state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_PlainQPainterToPdf)->Unit(benchmark::kMillisecond);

}  // namespace

#include "../BenchUiMain.h"
