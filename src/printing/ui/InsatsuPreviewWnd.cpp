/*
 * Runs the owner's printing callbacks against the screen instead of paper. Show starts a session:
 * the owner prepares, the printer takes the paper and reports its capabilities, and the owner
 * begins on a dummy device; info_ is non-null while a session is open. Each paint then has the
 * owner print page_ through a scaled device, until EndPreview closes the session. A change of area
 * or sheet sets fitScale_ to zero, after which ApplyZoom rebuilds pageRect_ and the scroll ranges.
 * Create must come first, and the owner and the request are held by pointer, so both must outlive
 * the session.
 */
#include "printing/ui/InsatsuPreviewWnd.h"

#include <QApplication>
#include <QBitmap>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "common/ui/DialogPlacement.h"
#include "common/ui/PaneButton.h"
#include "common/ui/WindowFrame.h"
#include "ids/PrintingIds.h"
#include "platform/Cp932.h"
#include "platform/ui/Help.h"
#include "platform/ui/QtFormDevice.h"
#include "printing/ui/GentenHoseiDlg.h"
#include "printing/ui/InsatsuMenuSpec.h"
#include "printing/ui/InsatsuPrinter.h"
#include "printing/ui/ShoshikiThumbnail.h"

using namespace PrintingIds;

namespace {

constexpr int kBarThickness = 16;

QString FromSj(const std::string& cp932) { return QString::fromUtf8(Cp932ToUtf8(cp932).c_str()); }

// A magnifier drawn for the page (Qt has none of its own).
QCursor MagnifierCursor()
{
    // Built on the first call and shared afterwards; a QPixmap needs the running application, so
    // this cannot be a namespace-level constant.
    static const QCursor cursor = [] {
        QPixmap pm(32, 32);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // The wide white pass goes under the black one and leaves a light rim, so the glass shows
        // on dark parts of a page too.
        p.setPen(QPen(Qt::white, 4));
        p.drawEllipse(QRectF(3, 3, 16, 16));
        p.drawLine(17, 17, 27, 27);
        p.setPen(QPen(Qt::black, 2));
        p.drawEllipse(QRectF(3, 3, 16, 16));
        p.drawLine(17, 17, 27, 27);
        p.end();
        // The hot spot is the centre of the lens: 3 + 16 / 2 = 11 both ways.
        return QCursor(pm, 11, 11);
    }();
    return cursor;
}

}  // namespace

CInsatsuPreviewWnd::CInsatsuPreviewWnd() = default;

// Ending an open session calls the owner, which therefore has to be alive still when the window is
// destroyed.
CInsatsuPreviewWnd::~CInsatsuPreviewWnd() { EndPreview(); }

bool CInsatsuPreviewWnd::Create(IPrintOwner* owner, QWidget* parent, const QRect& area, int)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    owner_ = owner;
    setParent(parent);
    setObjectName(QString::number(kWndPreview));
    setWindowTitle(QStringLiteral("プレビュー"));
    // Qt no longer clears the background with this set, so paintEvent has to cover the whole
    // widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, move events come only while a button is held and the cursor would not
    // change on hovering.
    setMouseTracking(true);
    setGeometry(area);
    captionHeight_ = std::max(18, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this));
    const QScreen* scr = screen();
    margin_ = scr && scr->geometry().width() <= 640 ? 2 : 3;
    const int c = captionHeight_;
    const struct {
        int id;
        const char* caption;
        int left;
        int right;
        int tip;
    } table[] = {
        {kBtnPreviewEnd, "ﾌﾟﾚﾋﾞｭｰ終了", 3, 101, kBtnPreviewEnd},
        {kBtnPrintStart, "印刷開始", 106, 180, kStrPrintStartTip},
        {kBtnNextPage, "次ﾍﾟｰｼﾞ", 235, 307, kBtnNextPage},
        {kBtnPrevPage, "前ﾍﾟｰｼﾞ", 307, 379, kBtnPrevPage},
        {kBtnZoomIn, "拡  大", 379, 451, kBtnZoomIn},
        {kBtnZoomOut, "縮  小", 451, 523, kBtnZoomOut},
    };
    for (const auto& b : table) {
        auto* button = new CPaneButton(this);
        button->Create(QString::fromUtf8(b.caption), false, QRect(b.left, c + 3, b.right - b.left, 26), this, b.id,
                       b.tip);
        button->setObjectName(QString::number(b.id));
        connect(button, &CPaneButton::commandIssued, this, [this](int id) { OnCommand(id); });
        buttons_.push_back(button);
    }
    // Built from two corner points, which QRect counts as inside: 190 to 232 is 43 pixels wide, in
    // the gap between the print and next-page buttons.
    numberBox_ = QRect(QPoint(190, c + 5), QPoint(232, c + 27));
    hbar_ = new QScrollBar(Qt::Horizontal, this);
    hbar_->setObjectName(QString::number(kScrollHorz));
    vbar_ = new QScrollBar(Qt::Vertical, this);
    vbar_->setObjectName(QString::number(kScrollVert));
    hbar_->hide();
    vbar_->hide();
    connect(hbar_, &QScrollBar::valueChanged, this, [this] { update(area_); });
    connect(vbar_, &QScrollBar::valueChanged, this, [this] { update(area_); });
    // Runs after the bars are made, since it places them as well as the boxes.
    ComputeLayout();
    hide();
    created_ = true;
    QApplication::restoreOverrideCursor();
    return true;
}

// Derives the format box from the font and gives the page area the rest of the window. With a
// margin of 3 and a character width of 12, the box ends at x = 3 + 72 + 10 = 85 and the area
// starts at 85 + 3 + 4 = 92.
void CInsatsuPreviewWnd::ComputeLayout()
{
    const int c = captionHeight_;
    const int m = margin_;
    const QFontMetrics fm(font());
    const int k = fm.horizontalAdvance(QStringLiteral("標準")) / 2;
    const int h = fm.height();
    formatBox_ = QRect(QPoint(m + 2, c + 34), QPoint(m + 6 * k + 10, c + 2 * h + 110));
    area_ = QRect(QPoint(formatBox_.right() + m + 4, c + 34), QPoint(width() - m - 2, height() - m - 2));
    // The bars do not exist before Create has made them, and both are created together, so testing
    // one is enough.
    if (hbar_) {
        // The + 1 is there because QRect::bottom() is the last row inside the rectangle. Both bars
        // stop short of the corner where they would meet.
        hbar_->setGeometry(area_.left(), area_.bottom() - kBarThickness + 1, area_.width() - kBarThickness, kBarThickness);
        vbar_->setGeometry(area_.right() - kBarThickness + 1, area_.top(), kBarThickness, area_.height() - kBarThickness);
    }
}

void CInsatsuPreviewWnd::resizeEvent(QResizeEvent*)
{
    ComputeLayout();
    // The old fit belongs to the old area. With no session open it stays zero until the next one
    // computes it.
    fitScale_ = 0;
    if (info_) ApplyZoom();
}

int CInsatsuPreviewWnd::Show(int show, InsatsuShijiRec* request, const std::string& jobName)
{
    if (!created_) return 0;
    if (show) {
        request_ = request;
        jobName_ = jobName;
        // request_ is set before this because the sheet size worked out during the start depends
        // on it; a failed start takes it back.
        if (!BeginPreview()) {
            request_ = nullptr;
            hide();
            return 0;
        }
        caption_ = QStringLiteral("プレビュー - ") + FromSj(request ? SjisFieldText(request->name) : std::string());
        if (!jobName.empty()) caption_ += QStringLiteral("［") + FromSj(jobName) + QStringLiteral("］");
        QWidget::show();
        raise();
        UpdateButtons();
        update();
        return 1;
    }
    hide();
    hbar_->hide();
    vbar_->hide();
    // The session ends while request_ is still set, and the pointer is dropped afterwards.
    EndPreview();
    request_ = nullptr;
    return 1;
}

bool CInsatsuPreviewWnd::BeginPreview()
{
    // Closes a session left open by an earlier Show, so that each OnBeginPrinting gets its
    // OnEndPrinting before the next one.
    EndPreview();
    zoom_ = 0;
    hbar_->hide();
    vbar_->hide();
    info_ = std::make_unique<CPrintInfo>();
    info_->preview = true;
    if (!owner_ || !owner_->OnPreparePrinting(*info_)) {
        // The failure paths drop info_ directly instead of calling EndPreview, because
        // OnBeginPrinting has not run and must not be answered by OnEndPrinting.
        info_.reset();
        return false;
    }
    CInsatsuPrinter& printer = CInsatsuPrinter::App();
    // A paper code of 0 leaves the printer's current paper and orientation as they are.
    if (!printer.IsAvailable() ||
        (info_->paperCode != 0 && !printer.SetPaper(info_->paperCode, info_->orientation))) {
        info_.reset();
        return false;
    }
    // Read after SetPaper, since the sheet and printable sizes follow from the paper just set.
    caps_ = printer.Caps();
    // The owner begins on a device of the printer's metrics that shows nothing.
    QImage scratch(1, 1, QImage::Format_RGB32);
    QPainter p(&scratch);
    QtFormDevice device(&p, caps_, 0.0001, 0.0001);
    owner_->OnBeginPrinting(device, *info_);
    p.end();
    GoToPage(info_->currentPage, true);
    return true;
}

// Does nothing without a session, so it can be called repeatedly. The owner still gets a device
// here, again one that shows nothing, and info_ is released only after the call.
void CInsatsuPreviewWnd::EndPreview()
{
    if (!info_) return;
    if (owner_) {
        QImage scratch(1, 1, QImage::Format_RGB32);
        QPainter p(&scratch);
        QtFormDevice device(&p, caps_, 0.0001, 0.0001);
        owner_->OnEndPrinting(device, *info_);
    }
    info_.reset();
}

// Clamps the page and requests a repaint; reset also refits the sheet. It leaves the buttons
// alone, so callers outside a zoom or start follow it with UpdateButtons.
void CInsatsuPreviewWnd::GoToPage(unsigned page, bool reset)
{
    if (info_) {
        page = std::min(page, info_->maxPage);
        // Applied after the upper limit, so minPage wins if the two contradict each other; the
        // line below the block then rules out page 0.
        page = std::max(page, info_->minPage);
    }
    page_ = std::max(1u, page);
    if (reset) {
        fitScale_ = 0;
        if (info_) ApplyZoom();
    }
    update(area_);
    update(numberBox_);
}

unsigned CInsatsuPreviewWnd::PageCount() const { return owner_ ? owner_->GetPageCount() : 32767; }

// Needs the buttons made by Create, as the lookups are used without a null test.
void CInsatsuPreviewWnd::UpdateButtons()
{
    const unsigned count = PageCount();
    Button(kBtnNextPage)->Enable(page_ < count);
    Button(kBtnPrevPage)->Enable(page_ > 1);
    Button(kBtnZoomIn)->Enable(zoom_ < 2);
    Button(kBtnZoomOut)->Enable(zoom_ > 0);
}

CPaneButton* CInsatsuPreviewWnd::Button(int id) const
{
    for (CPaneButton* b : buttons_)
        if (b->CommandId() == id) return b;
    return nullptr;
}

QSize CInsatsuPreviewWnd::SheetSizeHiMetric() const
{
    if (request_ && IsEnvelopeForm(request_->form)) {
        const PaperSize s = GetEnvelopeSize(request_->paper, request_->orientation);
        if (s.width > 0) return {s.width, s.height};
    }
    const int ppi = std::max(1, caps_.pixelsPerInchX);
    // Inches times 2540 give hundredths of a millimetre: 4960 pixels at 600 per inch become 20997,
    // that is 209.97 mm.
    return {static_cast<int>(std::lround(caps_.physicalWidth * 2540.0 / ppi)),
            static_cast<int>(std::lround(caps_.physicalHeight * 2540.0 / std::max(1, caps_.pixelsPerInchY)))};
}

// An envelope's own size replaces the printer's sheet when it is known; a width of 0 falls back to
// the sheet.
QSizeF CInsatsuPreviewWnd::SheetScreenSize() const
{
    // Printer pixels of the sheet, then screen pixels.
    double w = caps_.physicalWidth;
    double h = caps_.physicalHeight;
    if (request_ && IsEnvelopeForm(request_->form)) {
        const PaperSize s = GetEnvelopeSize(request_->paper, request_->orientation);
        if (s.width > 0) {
            w = s.width * caps_.pixelsPerInchX / 2540.0;
            h = s.height * caps_.pixelsPerInchY / 2540.0;
        }
    }
    // 4960 printer pixels at 600 per inch on a screen of 96 per inch give 793.6 screen pixels.
    return {w * logicalDpiX() / std::max(1, caps_.pixelsPerInchX), h * logicalDpiY() / std::max(1, caps_.pixelsPerInchY)};
}

void CInsatsuPreviewWnd::ComputeFitScale()
{
    const QSizeF sheet = SheetScreenSize();
    // The bars' thickness is taken off even while they are hidden, so zooming in does not change
    // the fit.
    const double areaW = area_.width() - kBarThickness;
    const double areaH = area_.height() - kBarThickness;
    // A sheet or area without extent would divide by zero or give a useless scale. The value 1
    // also counts as computed, so it is not retried until the next reset.
    if (sheet.width() <= 0 || sheet.height() <= 0 || areaW <= 0 || areaH <= 0) {
        fitScale_ = 1;
        return;
    }
    // Fits the height unless the width would then overflow. A 794 by 1123 sheet in 800 by 600 gets
    // 600 / 1123, about 0.53, being 424 wide; in 400 by 600 it gets 400 / 794, about 0.50.
    fitScale_ = sheet.width() * (areaH / sheet.height()) > areaW ? areaW / sheet.width() : areaH / sheet.height();
}

double CInsatsuPreviewWnd::Scale() const
{
    const double factor = zoom_ == 1 ? 1.5 : zoom_ == 2 ? 2.0 : 1.0;
    return fitScale_ * factor;
}

// Sizes the page for the current level, then either centres it or sets the scroll ranges. Must run
// after any change to fitScale_ or zoom_, as drawing and hit testing read pageRect_.
void CInsatsuPreviewWnd::ApplyZoom()
{
    if (fitScale_ <= 0) ComputeFitScale();
    const QSizeF sheet = SheetScreenSize();
    const int w = static_cast<int>(sheet.width() * Scale());
    const int h = static_cast<int>(sheet.height() * Scale());
    pageRect_ = QRect(8, 8, w, h);
    const int areaW = area_.width() - kBarThickness;
    const int areaH = area_.height() - kBarThickness;
    if (zoom_ == 0) {
        pageRect_.moveTo((areaW - w) / 2, (areaH - h) / 2);
        return;
    }
    // The 16 is the 8 pixel border on both sides. A page 1000 wide in 800 gives a range of 216 and
    // a single step of 216 / 100 + 1 = 3; the + 1 keeps the step from being 0 on short ranges.
    const int rangeX = pageRect_.width() + 16 - areaW;
    const int rangeY = pageRect_.height() + 16 - areaH;
    hbar_->setRange(0, std::max(0, rangeX));
    hbar_->setEnabled(rangeX > 0);
    hbar_->setPageStep(areaW);
    hbar_->setSingleStep(std::max(0, rangeX) / 100 + 1);
    vbar_->setRange(0, std::max(0, rangeY));
    vbar_->setEnabled(rangeY > 0);
    vbar_->setPageStep(areaH);
    vbar_->setSingleStep(std::max(0, rangeY) / 100 + 1);
}

QPoint CInsatsuPreviewWnd::ViewportOrigin() const
{
    QPoint origin = area_.topLeft() + pageRect_.topLeft();
    // At whole-page level the hidden bars may still hold positions from an earlier zoom, so they
    // are left out.
    if (zoom_ > 0) origin -= QPoint(hbar_->value(), vbar_->value());
    return origin;
}

QRect CInsatsuPreviewWnd::PageRectOnScreen() const { return QRect(ViewportOrigin(), pageRect_.size()); }

void CInsatsuPreviewWnd::SetZoom(int level, int x, int y)
{
    // Out-of-range levels are ignored here, which lets the zoom buttons pass zoom_ + 1 or zoom_ -
    // 1 unchecked.
    if (level == zoom_ || level < 0 || level > 2) return;
    zoom_ = level;
    if (level == 0) {
        hbar_->hide();
        vbar_->hide();
        GoToPage(page_, true);
    } else {
        hbar_->show();
        vbar_->show();
        if (fitScale_ <= 0) ComputeFitScale();
        // Has to precede setValue, which limits a position to the range in force.
        ApplyZoom();
        // The point at the new scale in the middle of the area.
        const int areaW = area_.width() - kBarThickness;
        const int areaH = area_.height() - kBarThickness;
        // For x = 600 at scale 1.0 in an area 500 wide: 600 + 8 - 250 = 358. If the range ends at
        // 309, the bar stops there and the point lies right of the middle. The buttons pass 0,
        // which normally gives a negative value and so the page's left edge.
        const int sx = static_cast<int>(x * Scale()) + pageRect_.left() - areaW / 2;
        const int sy = static_cast<int>(y * Scale()) + pageRect_.top() - areaH / 2;
        hbar_->setValue(std::clamp(sx, 0, hbar_->maximum()));
        vbar_->setValue(std::clamp(sy, 0, vbar_->maximum()));
    }
    UpdateButtons();
    update();
}

// Returns true for its own commands even when nothing could be done, so the caller can tell them
// from those left to the owner.
bool CInsatsuPreviewWnd::OnCommand(int id)
{
    switch (id) {
    case kBtnPreviewEnd:
        // Only announces the wish to close; hiding the window and ending the session happen
        // through Show(0).
        emit previewClosed();
        return true;
    case kBtnPrintStart:
        if (request_) emit printRequested(request_);
        return true;
    case kBtnNextPage:
        if (page_ < 9999) GoToPage(page_ + 1, false);
        UpdateButtons();
        return true;
    case kBtnPrevPage:
        if (page_ > 1) GoToPage(page_ - 1, false);
        UpdateButtons();
        return true;
    case kBtnZoomIn:
        SetZoom(zoom_ + 1, 0, 0);
        return true;
    case kBtnZoomOut:
        SetZoom(zoom_ - 1, 0, 0);
        return true;
    case kCmdGentenHosei:
        OnGentenHosei();
        return true;
    case kCmdUsersGuide:
        OpenHelp(kHelpPreviewGuide);
        return true;
    case kCmdUsersGuide2:
        OpenHelp(kHelpPreviewGuide2);
        return true;
    case kCmdHelpIndex:
        OpenHelp(kHelpPreview);
        return true;
    default:
        return false;
    }
}

QPoint CInsatsuPreviewWnd::GentenMenuPoint() const
{
    // Below the menu bar's fourth item ("原点補正").
    return BelowMenuBarEntry(this, 3, mapToGlobal(QPoint(0, captionHeight_)));
}

void CInsatsuPreviewWnd::OnGentenHosei()
{
    // Without a request, with form 0 or for an envelope, the command does nothing.
    if (!request_ || request_->form == 0 || IsEnvelopeForm(request_->form)) return;
    CGentenHoseiDlg dlg(window());
    const QPoint at = GentenMenuPoint();
    dlg.SetPosition(at.x(), at.y());
    dlg.SetForm(request_->form);
    dlg.SetPaper(request_->paper);
    dlg.SetOrientation(request_->orientation);
    dlg.SetShoshikiName(SjisFieldText(request_->name));
    dlg.SetThumbnail(request_->thumbnail);
    if (dlg.DoModal() == QDialog::Accepted && dlg.Result() == 1) {
        emit gentenHoseiChanged(request_->form, request_->paper, dlg.Horizontal(), dlg.Vertical());
        // update() merely queues a repaint, so a directly connected receiver of the signal has
        // already run when the page is drawn again.
        update(area_);
    }
}

void CInsatsuPreviewWnd::SetMainMenu(int menuId)
{
    menuId_ = menuId;
    emit menuChanged();
}

const std::vector<InsatsuMenuEntry>& CInsatsuPreviewWnd::MenuEntries() const
{
    // A reference is returned, so the empty case needs a list that outlives the call.
    static const std::vector<InsatsuMenuEntry> none;
    if (menuId_ == kMenuInsatsu) return InsatsuMenu222();
    if (menuId_ == kMenuTanpyouInsatsu) return InsatsuMenu350();
    return none;
}


std::vector<MenuEntry> CInsatsuPreviewWnd::MenuSpec() const { return InsatsuMenuSpec(MenuEntries()); }

void CInsatsuPreviewWnd::SetActive(bool active)
{
    active_ = active;
    update(QRect(0, 0, width(), captionHeight_));
    if (active) setFocus();
}

void CInsatsuPreviewWnd::Redraw() { update(area_); }

bool CInsatsuPreviewWnd::IsForm(FormId form, int paper) const
{
    return request_ && request_->form == form && request_->paper == paper;
}

// Looser than IsForm: two different forms match when LayoutFormOf maps them to the same one, while
// the paper still has to be equal.
bool CInsatsuPreviewWnd::ShowsLayout(FormId form, int paper) const
{
    return request_ && LayoutFormOf(request_->form) == LayoutFormOf(form) && request_->paper == paper;
}

void CInsatsuPreviewWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor face = palette().color(QPalette::Button);
    p.fillRect(rect(), face);
    DrawCaptionBar(p);
    DrawFormatBox(p);
    DrawPageNumber(p);
    DrawSunkenEdge(p, this, area_.adjusted(-2, -2, 2, 2));
    DrawPage(p);
}

void CInsatsuPreviewWnd::DrawCaptionBar(QPainter& p)
{
    DrawWindowCaption(p, this, QRect(0, 0, width(), captionHeight_), caption_, active_);
}

void CInsatsuPreviewWnd::DrawFormatBox(QPainter& p)
{
    p.fillRect(formatBox_, Qt::white);
    DrawSunkenEdge(p, this, formatBox_);
    if (!request_) return;
    p.save();
    // Keeps names wider than the box from spilling over. The texts start 72 and 73 + h below the
    // top, and ComputeLayout makes the box 2 * h + 77 high so that both lines fit.
    p.setClipRect(formatBox_);
    const QPixmap pic = ShoshikiThumbnail(request_->thumbnail);
    if (!pic.isNull()) p.drawPixmap(formatBox_.left() + (formatBox_.width() - pic.width()) / 2, formatBox_.top() + 4, pic);
    const QFontMetrics fm(font());
    p.setPen(Qt::black);
    p.drawText(QRect(formatBox_.left(), formatBox_.top() + 72, formatBox_.width(), fm.height()), Qt::AlignHCenter,
               FromSj(SjisFieldText(request_->name)));
    p.drawText(QRect(formatBox_.left(), formatBox_.top() + 73 + fm.height(), formatBox_.width(), fm.height()),
               Qt::AlignHCenter, FromSj(SjisFieldText(request_->paperText)));
    p.restore();
}

void CInsatsuPreviewWnd::DrawPageNumber(QPainter& p)
{
    p.fillRect(numberBox_, Qt::white);
    DrawSunkenEdge(p, this, numberBox_);
    p.setPen(Qt::black);
    p.drawText(numberBox_.adjusted(0, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter, QString::number(page_));
}

// Draws the sheet and has the owner print the page onto it, using the same callbacks and info_ as
// a print.
void CInsatsuPreviewWnd::DrawPage(QPainter& p)
{
    p.save();
    p.setClipRect(area_);
    p.fillRect(area_, palette().color(QPalette::Dark));
    if (!info_ || !owner_) {
        p.restore();
        return;
    }
    if (fitScale_ <= 0) ApplyZoom();
    const QRect page = PageRectOnScreen();
    const unsigned count = PageCount();
    // Set anew for every paint, because the owner can clear it in OnPrepareDC to say that the
    // document has ended.
    info_->continuePrinting = true;
    info_->currentPage = page_;
    if (page_ <= count) {
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(Qt::white);
        p.drawRect(page);
    }
    bool drawn = false;
    if (page_ <= info_->maxPage) {
        // Printer pixels to screen pixels at the current scale.
        const double sx = Scale() * logicalDpiX() / std::max(1, caps_.pixelsPerInchX);
        const double sy = Scale() * logicalDpiY() / std::max(1, caps_.pixelsPerInchY);
        p.save();
        // setClipRect replaces the outer clip, so area_ is intersected again; otherwise a zoomed
        // page would draw over the bars' surroundings. The one pixel inset spares the sheet's
        // outline.
        p.setClipRect(area_.intersected(page.adjusted(1, 1, -1, -1)));
        // Puts the device's origin at the printable area's corner. An offset of 100 printer pixels
        // at 600 per inch, scale 0.5 and 96 screen pixels per inch moves it by 100 * 0.08 = 8.
        p.translate(page.topLeft() + QPoint(static_cast<int>(caps_.physicalOffsetX * sx),
                                            static_cast<int>(caps_.physicalOffsetY * sy)) + QPoint(1, 1));
        QtFormDevice device(&p, caps_, sx, sy);
        owner_->OnPrepareDC(device, *info_);
        if (info_->continuePrinting) {
            // The rectangle is in the device's units, starting at the printable corner, with its
            // bottom negative.
            info_->drawRect = {0, 0, device.PixelsToUnitsX(caps_.printableWidth),
                               -device.PixelsToUnitsY(caps_.printableHeight)};
            owner_->OnPrint(device, *info_);
            drawn = true;
        }
        p.restore();
    }
    p.restore();
    // Posted instead of done at once, since the page should not change during painting. If the
    // earlier page is not drawn either, its paint steps back again, until one is drawn or page 1
    // is reached.
    if (!drawn && page_ > 1) {
        // The owner ended the document before this page: show the one before it.
        QTimer::singleShot(0, this, [this] {
            GoToPage(page_ - 1, false);
            UpdateButtons();
        });
    }
}

void CInsatsuPreviewWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !info_) return;
    const QRect page = PageRectOnScreen();
    const QPoint pos = event->position().toPoint();
    if (!page.contains(pos) || !area_.contains(pos)) return;
    // Dividing by the old scale gives the unscaled point SetZoom expects; the guard avoids a
    // division by zero.
    const double scale = Scale() > 0 ? Scale() : 1;
    const int x = static_cast<int>((pos.x() - page.left()) / scale);
    const int y = static_cast<int>((pos.y() - page.top()) / scale);
    // Clicks cycle through the levels 0, 1, 2 and back to 0.
    SetZoom((zoom_ + 1) % 3, x, y);
    // The page has moved under a resting mouse, so the cursor is worked out again without waiting
    // for a move.
    mouseMoveEvent(event);
}

void CInsatsuPreviewWnd::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const bool overPage = info_ && area_.contains(pos) && PageRectOnScreen().contains(pos);
    // At level 2 the next click returns to the whole page, so the magnifier is not offered there.
    if (overPage && zoom_ != 2)
        setCursor(MagnifierCursor());
    else
        setCursor(Qt::ArrowCursor);
}
