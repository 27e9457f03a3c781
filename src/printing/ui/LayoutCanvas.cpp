#include "printing/ui/LayoutCanvas.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include "common/MessageService.h"
#include "common/OptionSettei.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/WaitCursor.h"
#include "platform/Clock.h"
#include "platform/RecordingFormDevice.h"
#include "platform/ui/QtFormDevice.h"
#include "printing/ui/InsatsuPrinter.h"

namespace {

// The application-workspace colour behind the page.
const QColor kWorkspace(171, 171, 171);

}  // namespace

CLayoutHozonKakuninDlg::CLayoutHozonKakuninDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("レイアウトの保存の確認"));
    auto* box = new QVBoxLayout(this);
    box->addWidget(new QLabel(QStringLiteral("レイアウトが変更されています。保存しますか？"), this));
    auto* row = new QHBoxLayout;
    auto* save = new QPushButton(QStringLiteral("保存実行"), this);
    save->setObjectName(QStringLiteral("1"));
    save->setDefault(true);
    auto* discard = new QPushButton(QStringLiteral("保存しない"), this);
    discard->setObjectName(QStringLiteral("2"));
    row->addStretch();
    row->addWidget(save);
    row->addWidget(discard);
    box->addLayout(row);
    connect(save, &QPushButton::clicked, this, &QDialog::accept);
    connect(discard, &QPushButton::clicked, this, &QDialog::reject);
}

CLayoutCanvas::CLayoutCanvas(LayoutBindingFactory factory, QWidget* parent)
    : QAbstractScrollArea(parent), factory_(std::move(factory))
{
    setObjectName(QString::number(kId));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    viewport()->setMouseTracking(true);
}

CLayoutCanvas::~CLayoutCanvas()
{
    // Leaving with a changed layout still asks.
    Release();
}

void CLayoutCanvas::Init()
{
    if (initialised_) return;
    WaitCursor wait;
    MakeLayoutSampleData(sample_, Clock::NowLocal());
    initialised_ = true;
}

ILayoutBinding* CLayoutCanvas::BindingOf(int kind)
{
    auto it = bindings_.find(kind);
    if (it != bindings_.end()) return it->second.get();
    std::unique_ptr<ILayoutBinding> made = factory_ ? factory_(kind) : nullptr;
    ILayoutBinding* raw = made.get();
    if (made) bindings_.emplace(kind, std::move(made));
    return raw;
}

int CLayoutCanvas::SelectLayout(LayoutId id)
{
    if (id == layoutId_) return 0;
    Release();
    layoutId_ = id;
    bound_ = OpenLayout(id);
    if (bound_) Place();
    viewport()->update();
    emit zoomChanged();
    return bound_ ? 1 : 0;
}

void CLayoutCanvas::Close()
{
    Release();
    layoutId_ = 0;
    bound_ = false;
    viewport()->update();
    emit zoomChanged();
}

bool CLayoutCanvas::OpenLayout(LayoutId id)
{
    binding_ = nullptr;
    if (!LayoutIdToRequest(id, request_)) return false;
    Init();
    ILayoutBinding* b = BindingOf(LayoutKindOf(id));
    if (!b || !b->Bind(request_, id, sample_)) return false;
    zoom_ = 0;
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (!SetupPrinterPaper()) return false;
    binding_ = b;
    metricsValid_ = false;
    changed_ = false;
    return true;
}

bool CLayoutCanvas::SetupPrinterPaper()
{
    CInsatsuPrinter& printer = CInsatsuPrinter::App();
    if (!printer.IsAvailable() || !printer.Printer()) return false;
    if (!printer.SetPaper(request_.paper, request_.orientation))
        ShowMessage("用紙のサイズを正しく設定できません。\nプリンタに設定されている用紙を使います。", kProductCaption,
                    MsgIcon::Warning);
    caps_ = printer.Caps();
    if (caps_.physicalWidth <= 0 || caps_.physicalHeight <= 0) return false;
    LayoutPagePixels(request_.form, request_.paper, request_.orientation, caps_.physicalWidth, caps_.physicalHeight,
                     caps_.pixelsPerInchX, caps_.pixelsPerInchY, pageWidth_, pageHeight_);
    return true;
}

void CLayoutCanvas::Release()
{
    if (bound_ && changed_) {
        CLayoutHozonKakuninDlg dlg(this);
        if (RunModal(dlg) == QDialog::Accepted) SaveLayout();
        changed_ = false;
    }
    bound_ = false;
    binding_ = nullptr;
}

bool CLayoutCanvas::SaveLayout()
{
    if (!bound_ || !changed_ || !binding_) return false;
    if (!binding_->Form().SaveLayout(request_)) {
        // Kept changed: leaving asks again rather than losing the layout.
        ShowMessage("レイアウトを保存できませんでした。", "ミトセエラー", MsgIcon::Error);
        return false;
    }
    changed_ = false;
    emit layoutSaved(request_.form, request_.paper);
    return true;
}

void CLayoutCanvas::RevertLayout()
{
    if (!binding_) return;
    binding_->Form().ReloadLayout(request_);
    binding_->Recompute();
    changed_ = false;
}

void CLayoutCanvas::ApplyItemRects(LayoutEditItem* items, int count)
{
    if (!binding_ || !items || count <= 0) return;
    const bool taken = binding_->Form().ApplyEditedItems(items, count);
    binding_->Recompute();
    if (taken) changed_ = true;
    viewport()->update();
}

bool CLayoutCanvas::CommandState(int id, bool& enabled, int& check) const
{
    check = -1;
    switch (id) {
    case kCmdZoomWhole:
    case kCmdZoom2:
    case kCmdZoom3: enabled = bound_ && zoom_ != id - kCmdZoomWhole; return true;
    case kCmdSave:
    case kCmdRevert: enabled = bound_ && changed_; return true;
    case kCmdOutlinesOn:
    case kCmdOutlinesOff:
        enabled = true;
        check = outlines_ == (id == kCmdOutlinesOn) ? 1 : 0;
        return true;
    case kCmdLineThin:
    case kCmdLineMedium:
    case kCmdLineThick:
        enabled = true;
        check = GlobalOptionSettei().GetUnderlineWidth() == id - kCmdLineThin ? 1 : 0;
        return true;
    default: return false;
    }
}

bool CLayoutCanvas::IsCommandEnabled(int id) const
{
    bool enabled = false;
    int check = -1;
    return CommandState(id, enabled, check) && enabled;
}

bool CLayoutCanvas::OnCommand(int id)
{
    switch (id) {
    case kCmdZoomWhole:
    case kCmdZoom2:
    case kCmdZoom3:
        if (bound_) SetZoom(id - kCmdZoomWhole);
        return true;
    case kCmdSave:
        if (bound_ && changed_) SaveLayout();
        return true;
    case kCmdRevert:
        if (bound_ && changed_) {
            RevertLayout();
            viewport()->update();
        }
        return true;
    case kCmdOutlinesOn:
    case kCmdOutlinesOff: {
        const bool on = id == kCmdOutlinesOn;
        if (on != outlines_) {
            outlines_ = on;
            viewport()->update();
        }
        return true;
    }
    case kCmdLineThin:
    case kCmdLineMedium:
    case kCmdLineThick:
        // An option of every printed form: the layout itself does not change.
        GlobalOptionSettei().SetUnderlineWidth(id - kCmdLineThin);
        viewport()->update();
        return true;
    default: return false;
    }
}

void CLayoutCanvas::SetZoom(int zoom)
{
    if (zoom == zoom_) return;
    zoom_ = zoom;
    if (zoom == 0) {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        metricsValid_ = false;
    } else {
        Place();
        // From the page's top-left corner.
        horizontalScrollBar()->setValue(0);
        verticalScrollBar()->setValue(0);
    }
    viewport()->update();
    emit zoomChanged();
}

void CLayoutCanvas::SetBar(Qt::Orientation o, int range, int page)
{
    QScrollBar* bar = o == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    const Qt::ScrollBarPolicy policy = range >= 0 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (o == Qt::Horizontal) setHorizontalScrollBarPolicy(policy);
    else setVerticalScrollBarPolicy(policy);
    bar->setRange(0, std::max(0, range));
    bar->setPageStep(std::max(1, page));
    bar->setSingleStep(LayoutLineStep(std::max(0, range)));
}

void CLayoutCanvas::Place()
{
    if (!bound_ || pageWidth_ <= 0 || pageHeight_ <= 0) return;
    const QSize full = size();
    if (!metricsValid_) {
        LayoutPageInput in;
        in.printerWidth = pageWidth_;
        in.printerHeight = pageHeight_;
        in.printerDpiX = std::max(1, caps_.pixelsPerInchX);
        in.printerDpiY = std::max(1, caps_.pixelsPerInchY);
        in.screenDpiX = logicalDpiX();
        in.screenDpiY = logicalDpiY();
        metrics_ = ComputePageMetrics(in, full.height() - 16);
        metricsValid_ = true;
    }
    if (zoom_ == 0) {
        placement_ = ComputePageRect(metrics_, 0, full.width() - 16, full.height() - 16, 0, 0);
        return;
    }
    const int barW = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int barH = barW;
    placement_ = ComputePageRect(metrics_, zoom_, full.width() - barW, full.height() - barH, barW, barH);
    const int clientW = full.width() - (placement_.vRange >= 0 ? barW : 0);
    const int clientH = full.height() - (placement_.hRange >= 0 ? barH : 0);
    SetBar(Qt::Horizontal, placement_.hRange, clientW);
    SetBar(Qt::Vertical, placement_.vRange, clientH);
}

void CLayoutCanvas::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    // A new size refits the whole page and keeps the zoomed page's scroll ranges right.
    if (zoom_ == 0) metricsValid_ = false;
    if (bound_) Place();
}

void CLayoutCanvas::scrollContentsBy(int, int) { viewport()->update(); }

QPoint CLayoutCanvas::ScrollPos() const
{
    if (zoom_ == 0) return {};
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

QRect CLayoutCanvas::PageRect() const
{
    const LayoutScreenRect& r = placement_.page;
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)).translated(-ScrollPos());
}

LayoutConversion CLayoutCanvas::Conversion() const
{
    LayoutConversion c;
    c.W = placement_.page.Width();
    c.H = placement_.page.Height();
    c.dpiX = std::max(1, caps_.pixelsPerInchX);
    c.dpiY = std::max(1, caps_.pixelsPerInchY);
    c.PW = pageWidth_;
    c.PH = pageHeight_;
    return c;
}

FormPoint CLayoutCanvas::GetPageOrigin() const
{
    if (!binding_) return {};
    RecordingFormDevice device(caps_);
    device.SetMappingMode(MappingModeOf(request_.paper));
    return binding_->PageOrigin(device);
}

QPoint CLayoutCanvas::GetPageScreenOffset() const
{
    const LayoutConversion c = Conversion();
    const QRect page = PageRect();
    return page.topLeft() + QPoint(c.PrinterToScreenX(caps_.physicalOffsetX), c.PrinterToScreenY(caps_.physicalOffsetY)) +
           QPoint(1, 1);
}

void CLayoutCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    if (!bound_ || !binding_) {
        p.fillRect(viewport()->rect(), kWorkspace);
        return;
    }
    if (!metricsValid_) Place();
    const QRect page = PageRect();
    // Everything outside the page in the workspace colour, then the page framed and white.
    QRegion outside(viewport()->rect());
    outside -= QRegion(page);
    for (const QRect& r : outside) p.fillRect(r, kWorkspace);
    p.setPen(QPen(palette().color(QPalette::WindowText), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(page.adjusted(1, 1, 0, 0));
    const QRect inside(page.left() + 1, page.top() + 1, page.width() - 3, page.height() - 3);
    p.fillRect(inside, Qt::white);
    QPen dotted(QColor(192, 192, 192), 1, Qt::DotLine);
    p.setPen(dotted);
    const int cx = page.left() + (page.width()) / 2, cy = page.top() + (page.height()) / 2;
    p.drawLine(cx, page.top() + 1, cx, page.bottom() - 2);
    p.drawLine(page.left() + 1, cy, page.right() - 2, cy);

    const LayoutConversion c = Conversion();
    if (c.PW <= 0 || c.PH <= 0) return;
    p.save();
    p.setClipRect(inside);
    p.translate(GetPageScreenOffset());
    const double sx = static_cast<double>(c.W) / static_cast<double>(c.PW);
    const double sy = static_cast<double>(c.H) / static_cast<double>(c.PH);
    QtFormDevice device(&p, caps_, sx, sy);
    device.SetMappingMode(MappingModeOf(request_.paper));
    CPrintInfo info;
    info.preview = true;
    info.currentPage = 1;
    info.paperCode = request_.paper;
    info.orientation = request_.orientation;
    info.drawRect = {0, 0, device.PixelsToUnitsX(caps_.printableWidth), -device.PixelsToUnitsY(caps_.printableHeight)};
    binding_->DrawPage(device, info);
    if (outlines_) binding_->Form().DrawItemOutlines(device, &info, FormPoint{});
    p.restore();
}
