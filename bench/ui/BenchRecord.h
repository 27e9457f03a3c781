// The drawing of a printout as the program hands it to Qt, recorded once (untimed) and replayed by
// a raw side with plain QPainter calls: the same texts in the same fonts at the same places, the
// same lines, frames, fills, images and clips, page by page. A raw side that draws a hand-made
// copy of a page draws fewer texts in one font and is no floor for the program's.
#pragma once

#include <QFont>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>
#include <QPolygonF>
#include <QTextItem>
#include <QTransform>
#include <memory>
#include <vector>

struct BenchDrawOp {
    enum Kind { Text, Lines, Rects, Path, Polygon, Pixmap, Image } kind = Text;
    QTransform transform;
    QFont font;
    QPen pen;
    QBrush brush;
    bool clipped = false;
    QTransform clipTransform;
    QPainterPath clip;
    QPointF at;
    QString text;
    std::vector<QLineF> lines;
    std::vector<QRectF> rects;
    QPainterPath path;
    QPolygonF polygon;
    QPixmap pixmap;
    QImage image;
    QRectF target, source;
};
using BenchPage = std::vector<BenchDrawOp>;

class BenchRecordEngine : public QPaintEngine {
public:
    BenchRecordEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    std::vector<BenchPage> pages{1};
    using QPaintEngine::drawLines;
    using QPaintEngine::drawPolygon;
    using QPaintEngine::drawRects;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState& s) override
    {
        const auto dirty = s.state();
        if (dirty & DirtyTransform) transform_ = s.transform();
        if (dirty & DirtyFont) font_ = s.font();
        if (dirty & DirtyPen) pen_ = s.pen();
        if (dirty & DirtyBrush) brush_ = s.brush();
        if (dirty & DirtyClipPath) {
            clip_ = s.clipPath();
            clipTransform_ = transform_;
            clipOperation_ = s.clipOperation();
        }
        if (dirty & DirtyClipRegion) {
            clip_ = QPainterPath();
            clip_.addRegion(s.clipRegion());
            clipTransform_ = transform_;
            clipOperation_ = s.clipOperation();
        }
        if (dirty & DirtyClipEnabled) clipEnabled_ = s.isClipEnabled();
        // A painter's state is "clip enabled" from the start; a restore to no clip says so with
        // the operation NoClip, which alone tells that nothing is clipped.
        clipped_ = clipEnabled_ && clipOperation_ != Qt::NoClip;
    }
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        BenchDrawOp& op = Add(BenchDrawOp::Text);
        op.at = p;
        op.text = item.text();
        op.font = item.font();
    }
    void drawLines(const QLineF* lines, int count) override { Add(BenchDrawOp::Lines).lines.assign(lines, lines + count); }
    void drawRects(const QRectF* rects, int count) override { Add(BenchDrawOp::Rects).rects.assign(rects, rects + count); }
    void drawPath(const QPainterPath& path) override { Add(BenchDrawOp::Path).path = path; }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override
    {
        Add(BenchDrawOp::Polygon).polygon = QPolygonF(QList<QPointF>(points, points + count));
    }
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override
    {
        BenchDrawOp& op = Add(BenchDrawOp::Pixmap);
        op.pixmap = pm;
        op.target = r;
        op.source = sr;
    }
    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags) override
    {
        BenchDrawOp& op = Add(BenchDrawOp::Image);
        op.image = image;
        op.target = r;
        op.source = sr;
    }

private:
    BenchDrawOp& Add(BenchDrawOp::Kind kind)
    {
        BenchDrawOp& op = pages.back().emplace_back();
        op.kind = kind;
        op.transform = transform_;
        op.font = font_;
        op.pen = pen_;
        op.brush = brush_;
        op.clipped = clipped_;
        if (clipped_) {
            op.clip = clip_;
            op.clipTransform = clipTransform_;
        }
        return op;
    }
    QTransform transform_;
    QFont font_;
    QPen pen_;
    QBrush brush_;
    bool clipped_ = false;
    bool clipEnabled_ = true;
    Qt::ClipOperation clipOperation_ = Qt::NoClip;
    QTransform clipTransform_;
    QPainterPath clip_;
};

// A paint device with the metrics of `like` (so fonts and pages come out as on it) that records.
class BenchRecordDevice : public QPaintDevice {
public:
    explicit BenchRecordDevice(const QPaintDevice& like) : like_(like) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    // Where a page break goes (a QPrinter's newPage on the program's side).
    void NewPage() { engine_.pages.emplace_back(); }
    std::vector<BenchPage>& Pages() { return engine_.pages; }

protected:
    int metric(PaintDeviceMetric m) const override { return Peek::Metric(like_, m); }

private:
    // QPaintDevice::metric is protected; a device of the same kind reads it through this.
    struct Peek : QPaintDevice {
        static int Metric(const QPaintDevice& d, PaintDeviceMetric m) { return (d.*(&Peek::metric))(m); }
    };
    const QPaintDevice& like_;
    mutable BenchRecordEngine engine_;
};

// One recorded page drawn with plain QPainter calls.
inline void BenchReplay(QPainter& p, const BenchPage& page)
{
    for (const BenchDrawOp& op : page) {
        if (op.clipped) {
            p.save();
            p.setTransform(op.clipTransform);
            p.setClipPath(op.clip);
        }
        p.setTransform(op.transform);
        if (op.kind == BenchDrawOp::Text) {
            if (p.font() != op.font) p.setFont(op.font);
        }
        if (p.pen() != op.pen) p.setPen(op.pen);
        if (p.brush() != op.brush) p.setBrush(op.brush);
        switch (op.kind) {
        case BenchDrawOp::Text: p.drawText(op.at, op.text); break;
        case BenchDrawOp::Lines: p.drawLines(op.lines.data(), static_cast<int>(op.lines.size())); break;
        case BenchDrawOp::Rects: p.drawRects(op.rects.data(), static_cast<int>(op.rects.size())); break;
        case BenchDrawOp::Path: p.drawPath(op.path); break;
        case BenchDrawOp::Polygon: p.drawPolygon(op.polygon); break;
        case BenchDrawOp::Pixmap: p.drawPixmap(op.target, op.pixmap, op.source); break;
        case BenchDrawOp::Image: p.drawImage(op.target, op.image, op.source); break;
        }
        if (op.clipped) p.restore();
    }
}

// The first `count` recorded pages (all by default) drawn on a printer or PDF writer, a new page
// between them.
inline void BenchReplayAll(QPagedPaintDevice& device, const std::vector<BenchPage>& pages,
                           std::size_t count = static_cast<std::size_t>(-1))
{
    QPainter p(&device);
    for (std::size_t i = 0; i < pages.size() && i < count; ++i) {
        if (i) device.newPage();
        BenchReplay(p, pages[i]);
    }
    p.end();
}
