/*
 * Shows one print layout as a page in a scroll area and lets the user move, resize, align, insert
 * and delete its items by mouse and by command id. SelectLayout releases the old layout, binds the
 * new one and reads the printer's page size, from which Place works out the page's screen
 * rectangle. Painting and hit testing share one conversion between printer and screen pixels. A
 * single drag runs at a time, named by drag_; its result goes through ApplyItemRects into the
 * bound form, and the next paint reads the frames back from it. Edits set changed_, which makes
 * Release ask before the layout is left.
 */
#include "printing/ui/LayoutCanvas.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <cstring>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include "common/FailureMessages.h"
#include "common/MessageService.h"
#include "common/OptionSettei.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/WaitCursor.h"
#include "platform/Clock.h"
#include "platform/RecordingFormDevice.h"
#include "platform/SystemError.h"
#include "platform/ui/QtFormDevice.h"
#include "platform/Cp932.h"
#include "printing/ui/InsatsuPrinter.h"
#include "printing/ui/LayoutItemDlgs.h"

namespace {

// The application-workspace colour behind the page.
const QColor kWorkspace(171, 171, 171);

}  // namespace

// Accepted means save. In the two-button form, Esc or closing the window gives Rejected just as
// 保存しない does, so the caller drops the change. After a failed save Rejected means staying on the
// layout, and dropping it has the result kDiscard of its own.
CLayoutHozonKakuninDlg::CLayoutHozonKakuninDlg(QWidget* parent, bool afterFailedSave) : QDialog(parent)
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
    if (!afterFailedSave) {
        connect(discard, &QPushButton::clicked, this, &QDialog::reject);
        return;
    }
    // The change could not be stored: only 保存しない drops it; anything else stays with it.
    connect(discard, &QPushButton::clicked, this, [this] { done(kDiscard); });
    auto* stay = new QPushButton(QStringLiteral("キャンセル"), this);
    stay->setObjectName(QStringLiteral("3"));
    row->addWidget(stay);
    connect(stay, &QPushButton::clicked, this, &QDialog::reject);
}

CLayoutCanvas::CLayoutCanvas(LayoutBindingFactory factory, QWidget* parent)
    : QAbstractScrollArea(parent), factory_(std::move(factory))
{
    setObjectName(QString::number(kId));
    setFrameShape(QFrame::NoFrame);
    // The canvas starts with the whole page in view, which needs no bars; SetBar turns them on for
    // a zoomed page.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // paintEvent fills the background itself, the workspace colour around the page and white
    // within it, so Qt need not fill it first.
    viewport()->setAutoFillBackground(false);
    // Without tracking, move events come only while a button is held, and SetCursorAt could not
    // change the cursor over a selection's handles.
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    // The canvas opens its own menu on the right button's release.
    setContextMenuPolicy(Qt::PreventContextMenu);
    // The viewport is the widget under the mouse and has a context menu policy of its own, so
    // setting the canvas's policy alone is not enough.
    viewport()->setContextMenuPolicy(Qt::PreventContextMenu);
    tracker_.handleSize = HandleSize();
    multi_.handleSize = HandleSize();
}

CLayoutCanvas::~CLayoutCanvas()
{
    // No question from here: the owner may be half gone, and a save would notify it. Its ways
    // out (leaving printing, closing the work area or the program) asked already.
    CancelDrag();
    ClearSelection();
    bound_ = false;
    binding_ = nullptr;
}

// The sample data carries the local time of the first call and is then shared by the layouts
// opened later.
void CLayoutCanvas::Init()
{
    if (initialised_) return;
    WaitCursor wait;
    MakeLayoutSampleData(sample_, Clock::NowLocal());
    initialised_ = true;
}

// Makes a kind's binding on first use and keeps it. bindings_ owns it, so binding_ and the pointer
// returned here are only borrowed. When the factory gives null nothing is stored, and the next
// call asks the factory again.
ILayoutBinding* CLayoutCanvas::BindingOf(int kind)
{
    auto it = bindings_.find(kind);
    if (it != bindings_.end()) return it->second.get();
    std::unique_ptr<ILayoutBinding> made = factory_ ? factory_(kind) : nullptr;
    ILayoutBinding* raw = made.get();
    if (made) bindings_.emplace(kind, std::move(made));
    return raw;
}

// Returns 1 only when the layout was opened by this call. 0 stands for three cases: the id is the
// current one, the user stayed on the old layout (which is then still open), or opening failed.
// After a failure layoutId_ holds the new id with bound_ false.
int CLayoutCanvas::SelectLayout(LayoutId id)
{
    if (id == layoutId_) return 0;
    // This comes before OpenLayout because a save made in here writes with the old layout's
    // request_, which OpenLayout overwrites.
    if (!Release(true)) return 0;
    layoutId_ = id;
    bound_ = OpenLayout(id);
    // Place does nothing while bound_ is false, so the flag is set before it.
    if (bound_) Place();
    viewport()->update();
    emit zoomChanged();
    return bound_ ? 1 : 0;
}

// False only when the user chose to stay after a failed save; with mayStay false that answer is
// not offered and the layout is closed.
bool CLayoutCanvas::Close(bool mayStay)
{
    if (!Release(mayStay)) return false;
    layoutId_ = 0;
    bound_ = false;
    viewport()->update();
    emit zoomChanged();
    return true;
}

// binding_ is null from the start and set only after the id, the binding and the printer's page
// have all worked out, so a failure on the way leaves no half-opened layout to draw or edit.
// request_ must be filled first, since both Bind and SetupPrinterPaper read it.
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
    // The new layout may have another paper or orientation, so the metrics of the previous page no
    // longer hold.
    metricsValid_ = false;
    changed_ = false;
    return true;
}

// A refused paper only brings a warning, and the layout opens on the paper the printer has. It
// fails only without a printer or when the printer gives no usable page size. The printer is the
// application's shared one, so opening a layout also changes the paper set on it.
bool CLayoutCanvas::SetupPrinterPaper()
{
    CInsatsuPrinter& printer = CInsatsuPrinter::App();
    if (!printer.IsAvailable() || !printer.Printer()) return false;
    if (!printer.SetPaper(request_.paper, request_.orientation))
        ShowMessage("用紙のサイズを正しく設定できません。\nプリンタに設定されている用紙を使います。", kProductCaption,
                    MsgIcon::Warning);
    // Read after SetPaper, so that the sizes and margins are those of the paper now in force.
    caps_ = printer.Caps();
    if (caps_.physicalWidth <= 0 || caps_.physicalHeight <= 0) return false;
    LayoutPagePixels(request_.form, request_.paper, request_.orientation, caps_.physicalWidth, caps_.physicalHeight,
                     caps_.pixelsPerInchX, caps_.pixelsPerInchY, pageWidth_, pageHeight_);
    return true;
}

// An accepted answer saves and goes round again: a good save clears changed_ and ends the loop, a
// failed one leaves it set and the question returns. Example: the first save fails, the second
// question offers キャンセル if mayStay, and choosing it returns false.
bool CLayoutCanvas::Release(bool mayStay)
{
    CancelDrag();
    // A save that failed has said so and keeps the layout changed: the question comes again, so
    // the layout is left only saved or by the user's choice not to save it; after a failed save
    // the user may also stay on it, where the owner can keep the editor open.
    while (bound_ && changed_ && binding_) {
        const bool offerStay = mayStay && saveFailed_;
        CLayoutHozonKakuninDlg dlg(this, offerStay);
        const int answer = RunModal(dlg);
        if (answer == QDialog::Accepted) {
            SaveLayout();
            continue;
        }
        // Returning before the clean-up below leaves the selection, the changed flag and the
        // binding as they were, so the user can go on editing.
        if (offerStay && answer != CLayoutHozonKakuninDlg::kDiscard) return false;
        break;
    }
    ClearSelection();
    changed_ = false;
    saveFailed_ = false;
    bound_ = false;
    binding_ = nullptr;
    return true;
}

// Returns true only when the layout was written; false covers both nothing to save and a failed
// write, and only the latter shows a message and sets saveFailed_.
bool CLayoutCanvas::SaveLayout()
{
    if (!bound_ || !changed_ || !binding_) return false;
    // Cleared first, so that an error left over from earlier work is not reported as the cause of
    // this failure.
    ClearLastSystemError();
    if (!binding_->Form().SaveLayout(request_)) {
        // Kept changed: leaving asks again rather than losing the layout.
        const int cause = LastSystemError();
        ShowFailure(WithCause("レイアウトを保存できませんでした。", cause ? SystemErrorText(cause) : std::string()),
                    "ミトセエラー", MsgIcon::Error);
        saveFailed_ = true;
        return false;
    }
    changed_ = false;
    saveFailed_ = false;
    // Sent after the flags are cleared, so that a receiver asking for EditState already sees the
    // layout as unchanged.
    emit layoutSaved(request_.form, request_.paper);
    return true;
}

// Drops the edits by having the form read its layout again. The selection goes too, since its
// items hold values from before the reload. Repainting is left to the caller.
void CLayoutCanvas::RevertLayout()
{
    if (!binding_) return;
    binding_->Form().ReloadLayout(request_);
    binding_->Recompute();
    changed_ = false;
    saveFailed_ = false;
    ClearSelection();
}

// The way dragged and aligned items get into the form. Recompute runs even if the form takes
// nothing, and only taken items mark the layout changed. The next paint brings the selection back
// to the form's values, so a frame whose item was refused returns to its old place.
void CLayoutCanvas::ApplyItemRects(LayoutEditItem* items, int count)
{
    if (!binding_ || !items || count <= 0) return;
    const bool taken = binding_->Form().ApplyEditedItems(items, count);
    binding_->Recompute();
    if (taken) changed_ = true;
    viewport()->update();
}

LayoutEditState CLayoutCanvas::EditState() const
{
    LayoutEditState st;
    st.bound = bound_;
    st.layoutId = layoutId_;
    st.zoom = zoom_;
    st.changed = changed_;
    // The tracker's style doubles as the sign of a single selection. single_ cannot serve for it,
    // because ClearSingle resets the style and leaves the item's values in place.
    st.single = tracker_.style != 0;
    st.multiCount = multi_.count;
    st.outlines = outlines_;
    if (binding_) {
        st.hyoushiFrame = binding_->Frame() == 1;
        // One frame setting serves both layout kinds, so the two flags are equal; layoutId tells
        // which of them matters.
        st.kagamiFrame = st.hyoushiFrame;
    }
    st.underlineWidth = GlobalOptionSettei().GetUnderlineWidth();
    return st;
}

bool CLayoutCanvas::CommandState(int id, bool& enabled, int& check) const
{
    return LayoutCommandState(id, EditState(), enabled, check);
}

bool CLayoutCanvas::IsCommandEnabled(int id) const
{
    bool enabled = false;
    int check = -1;
    return CommandState(id, enabled, check) && enabled;
}

// True means the id belongs to the canvas, even if the present state made it do nothing; false
// leaves it to the caller. Each case tests the state again, as a command may arrive without its
// menu entry having been checked.
bool CLayoutCanvas::OnCommand(int id)
{
    switch (id) {
    case kCmdZoomWhole:
    case kCmdZoom2:
    case kCmdZoom3:
        // The three zoom ids must be consecutive: kCmdZoomWhole gives 0, the whole page, and the
        // next two give 1 and 2.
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
    case kCmdLayoutDetail:
        if (bound_ && tracker_.style) ShowDetailDialog(QPoint());
        return true;
    case kCmdLayoutInsert:
        if (bound_) Insert();
        return true;
    case kCmdLayoutDelete:
        if (bound_ && tracker_.style) Delete();
        return true;
    case kCmdHyoushiFrameOn:
    case kCmdHyoushiFrameOff:
    case kCmdKagamiFrameOn:
    case kCmdKagamiFrameOff: {
        // Relies on the numeric order of the ids: the two Hyoushi ids lie at or below
        // kCmdHyoushiFrameOff and the two Kagami ids above it. A command for the kind not open is
        // taken and ignored.
        const int family = id <= kCmdHyoushiFrameOff ? kLayoutHyoushi : kLayoutKagami;
        if (!bound_ || !binding_ || LayoutKindOf(layoutId_) != family) return true;
        binding_->SetFrame(id == kCmdHyoushiFrameOn || id == kCmdKagamiFrameOn);
        Edited();
        return true;
    }
    case kCmdSealTitles:
        // Just below the menu bar's fourth entry, オプション↓.
        if (bound_ && LayoutKindOf(layoutId_) == kLayoutKagami) ShowSealTitlesDialog(BelowMenuBarEntry(this, 3, QPoint()));
        return true;
    case kCmdSealOption:
        if (bound_ && tracker_.style && OnSealBox())
            ShowSealTitlesDialog(QPoint());
        return true;
    case kCmdOutlinesOn:
    case kCmdOutlinesOff: {
        const bool on = id == kCmdOutlinesOn;
        // Outlines are only a way of viewing, so the layout is not marked changed.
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
    default: break;
    }
    // The align, size and space commands are taken as one range, so new ids placed between these
    // two values would end up in ApplyToSelection.
    if (id >= kCmdAlignLeft && id <= kCmdSpaceHorizontal) {
        if (bound_ && ApplyToSelection(id)) Edited();
        return true;
    }
    return false;
}

void CLayoutCanvas::SetZoom(int zoom)
{
    if (zoom == zoom_) return;
    zoom_ = zoom;
    // The selection frames grow with the zoom.
    tracker_.handleSize = HandleSize();
    multi_.handleSize = HandleSize();
    if (zoom == 0) {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Resizing a zoomed page does not renew the metrics, so they may belong to an older window
        // height. The next paint finds them invalid and calls Place.
        metricsValid_ = false;
    } else {
        // Place sets the bars' ranges, which must be there before the values are set below.
        Place();
        // From the page's top-left corner.
        horizontalScrollBar()->setValue(0);
        verticalScrollBar()->setValue(0);
    }
    viewport()->update();
    emit zoomChanged();
}

// range is the largest scroll value, and a negative one means no bar. With -1 the bar is hidden
// and its range becomes 0 to 0, which also puts its value back to 0; with 0 the bar is shown but
// has nothing to scroll.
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
    // The whole widget's size, not the viewport's, which shrinks as bars appear. SetBar may resize
    // the viewport and so bring resizeEvent back here; the second pass then works out the same
    // values and the process settles.
    const QSize full = size();
    if (!metricsValid_) {
        LayoutPageInput in;
        in.printerWidth = pageWidth_;
        in.printerHeight = pageHeight_;
        in.printerDpiX = std::max(1, caps_.pixelsPerInchX);
        in.printerDpiY = std::max(1, caps_.pixelsPerInchY);
        in.screenDpiX = logicalDpiX();
        in.screenDpiY = logicalDpiY();
        // The whole-page placement below takes the same 16 pixels off the height, so metrics and
        // placement are worked out for the same space.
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
    // A visible bar takes room from the other direction. With a width of 800 and bars 16 wide, the
    // horizontal page step is 784 if the vertical bar is shown and 800 if not.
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

// The page's place is worked out from the bar values on each paint, so a scroll repaints
// everything instead of shifting pixels.
void CLayoutCanvas::scrollContentsBy(int, int) { viewport()->update(); }

QPoint CLayoutCanvas::ScrollPos() const
{
    // The hidden bars may still hold values from a zoomed view, which must not shift the whole
    // page.
    if (zoom_ == 0) return {};
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

// The page in viewport coordinates. The stored right and bottom lie just outside the page, while a
// QRect built from two points includes both: left 10 and right 110 give the columns 10 to 109, a
// width of 100.
QRect CLayoutCanvas::PageRect() const
{
    const LayoutScreenRect& r = placement_.page;
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)).translated(-ScrollPos());
}

// W and H are the page on the screen, PW and PH the same page in printer pixels; 500 against 5000
// shows it at a tenth. The resolutions are kept at 1 or more.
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

// Asks the binding for the origin without painting, on a recording device. It must have the
// capabilities and mapping mode used in paintEvent, or the origin would not match what is drawn.
FormPoint CLayoutCanvas::GetPageOrigin() const
{
    if (!binding_) return {};
    RecordingFormDevice device(caps_);
    device.SetMappingMode(MappingModeOf(request_.paper));
    return binding_->PageOrigin(device);
}

// Where the printable area begins on the screen: the page corner, the printer's unprintable margin
// scaled down, and one pixel more. Both the drawing and ScreenMap use it, so items are hit where
// they are seen.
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
    // Opening a layout and going back to the whole page only mark the metrics invalid; they are
    // caught up here.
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
    // Guards the divisions below against a page without a size; the empty page is already drawn by
    // then.
    if (c.PW <= 0 || c.PH <= 0) return;
    p.save();
    // Keeps items that reach over the page's edge off its frame and the workspace.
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

    // The selection over the page: the frames follow the items' new places.
    if (drag_ == Drag::None) RefreshSelection();
    if (drag_ != Drag::Single) tracker_.Draw(p);
    multi_.Draw(p);
    switch (drag_) {
    case Drag::Single: tracker_.DrawDrag(p); break;
    case Drag::Band: band_.DrawDrag(p); break;
    case Drag::Multi: multi_.DrawDrag(p); break;
    case Drag::None: break;
    }
}

// ----------------------------------------------------------------------------------------------
// Editing

LayoutScreenMap CLayoutCanvas::ScreenMap() const
{
    // Collects what picking and tracking need to go between screen and form. It depends on zoom,
    // scrolling and window size, so it is made anew for each use and not kept.
    LayoutScreenMap m;
    m.conv = Conversion();
    m.origin = GetPageOrigin();
    const QPoint off = GetPageScreenOffset();
    m.offsetX = off.x();
    m.offsetY = off.y();
    return m;
}

bool CLayoutCanvas::PickItem(const QPoint& pt, LayoutEditItem& out)
{
    if (!binding_) return false;
    return PickLayoutItem(binding_->ItemTable(), layoutId_, ScreenMap(), pt.x(), pt.y(), out);
}

// Fills multiItems_ and returns the count, but leaves multi_ empty; the caller shows the group
// with multi_.Select. From then on multi_.count says how many of the items are selected, since
// clearing multi_ alone leaves the vector filled.
int CLayoutCanvas::SelectInRect(const LayoutScreenRect& band)
{
    if (!binding_) return 0;
    multi_.Clear();
    multiItems_ = SelectLayoutItemsInRect(binding_->ItemTable(), layoutId_, ScreenMap(), band);
    multi_.handleSize = HandleSize();
    return static_cast<int>(multiItems_.size());
}

// single_ must be filled first. The non-zero style set here is what the other methods test for a
// selection.
void CLayoutCanvas::SelectSingle()
{
    tracker_.rect = {single_.screenRect[0], single_.screenRect[1], single_.screenRect[2], single_.screenRect[3]};
    tracker_.style = kTrackHandlesOutside | kTrackHatchedBorder;
    tracker_.handleSize = HandleSize();
    viewport()->update();
}

void CLayoutCanvas::ClearSingle()
{
    if (tracker_.style == 0) return;
    viewport()->update();
    tracker_.style = 0;
    tracker_.rect = {};
}

void CLayoutCanvas::ClearSelection()
{
    ClearSingle();
    single_ = LayoutEditItem{};
    multi_.Clear();
    multiItems_.clear();
}

// Items are found again by their index in the form's table, and the kind must still agree. If the
// entry is gone, empty or of another kind, the selected item keeps its last values.
void CLayoutCanvas::RefreshSelection()
{
    if (!binding_ || (tracker_.style == 0 && multi_.count == 0)) return;
    const std::vector<LayoutTableEntry> table = binding_->ItemTable();
    const LayoutScreenMap map = ScreenMap();
    const bool address = IsAddressLayout(layoutId_);
    // Takes an item's current values and frame from the form's table.
    auto follow = [&](LayoutEditItem& e, bool asBand) {
        if (e.index < 0 || e.index >= static_cast<int>(table.size())) return;
        const LayoutTableEntry& t = table[static_cast<std::size_t>(e.index)];
        if (t.kind == 0 || t.kind != e.kind) return;
        const LayoutScreenRect r = EntryScreenRect(t, address, map);
        // In a group on an address layout the drawn rectangle counts instead of the entry's own
        // values: a rect of 10, 20, 60, 30 gives x 10, y 20, length 50 and height 10. A single
        // selection takes the entry's values in both cases.
        e.x = asBand && address ? t.rect[0] : t.x;
        e.y = asBand && address ? t.rect[1] : t.y;
        e.length = asBand && address ? t.rect[2] - t.rect[0] : t.length;
        e.height = asBand && address ? t.rect[3] - t.rect[1] : t.fontHeight;
        e.style = t.style;
        e.width = t.fontWidth;
        for (int k = 0; k < 4; ++k) e.drawnRect[k] = t.rect[k];
        // EntryScreenRect's result is relative to the page's printable area, so the offset is
        // added to reach viewport pixels.
        e.screenRect[0] = r.left + map.offsetX;
        e.screenRect[1] = r.top + map.offsetY;
        e.screenRect[2] = r.right + map.offsetX;
        e.screenRect[3] = r.bottom + map.offsetY;
    };
    if (tracker_.style) {
        follow(single_, false);
        tracker_.rect = {single_.screenRect[0], single_.screenRect[1], single_.screenRect[2], single_.screenRect[3]};
    }
    for (int i = 0; i < multi_.count; ++i) follow(multiItems_[static_cast<std::size_t>(i)], true);
}

// was is the frame before the drag and tracker_.rect the one after it. When ApplySingleTrackTo
// finds nothing to apply, the form is not touched.
void CLayoutCanvas::ApplySingleTrack(const LayoutScreenRect& was)
{
    if (!binding_) return;
    if (!ApplySingleTrackTo(single_, IsAddressLayout(layoutId_), was, tracker_.rect, ScreenMap())) return;
    const LayoutScreenRect& r = tracker_.rect;
    single_.screenRect[0] = r.left;
    single_.screenRect[1] = r.top;
    single_.screenRect[2] = r.right;
    single_.screenRect[3] = r.bottom;
    ApplyItemRects(&single_, 1);
}

void CLayoutCanvas::ApplyMultiMove()
{
    if (!binding_ || multi_.count <= 0) return;
    ApplyMultiMoveTo(multiItems_.data(), multi_.count, Conversion());
    ApplyItemRects(multiItems_.data(), multi_.count);
    changed_ = true;
}

void CLayoutCanvas::Edited()
{
    changed_ = true;
    viewport()->update();
}

// Returns whether anything moved or changed size. The last branch takes every id outside the first
// two ranges, so the caller must pass only align, size and space commands.
bool CLayoutCanvas::ApplyToSelection(int command)
{
    const int count = multi_.count;
    LayoutEditItem* items = multiItems_.data();
    const bool address = IsAddressLayout(layoutId_);
    bool changed = false;
    if (command >= kCmdAlignLeft && command <= kCmdAlignBottom) {
        if (count < 2) return false;
        changed = AlignLayoutItems(items, count, address, command);
    } else if (command >= kCmdSizeLengthMin && command <= kCmdSizeBothMax) {
        if (count < 2) return false;
        changed = EqualSizeLayoutItems(items, count, address, command);
    } else {
        // Two items have just one gap between them, so evening out the spacing needs at least
        // three.
        if (count < 3) return false;
        changed = EqualSpaceLayoutItems(items, count, address, command);
    }
    if (changed) ApplyItemRects(items, count);
    return changed;
}

void CLayoutCanvas::Insert()
{
    if (!binding_) return;
    const std::vector<LayoutItemListEntry> list = binding_->Form().GetItemList();
    if (list.empty()) return;
    std::vector<InsertItemEntry> candidates;
    // All the form's items are listed, but only those absent from the layout are marked free to
    // insert. Names come in CP932, and one without a name gets an empty text.
    for (const LayoutItemListEntry& l : list)
        candidates.push_back({l.kind, l.name ? Cp932ToUtf8(l.name) : std::string(),
                              static_cast<std::int16_t>(l.absent ? kInsertFree : 0)});
    CLayoutSounyuuDlg dlg(candidates, this);
    if (dlg.DoModal() != QDialog::Accepted) return;
    bool any = false;
    for (const InsertItemEntry& c : candidates)
        if (c.flags & kInsertChosen) any = binding_->Form().InsertDefaultItem(c.kind) || any;
    if (!any) return;
    binding_->Recompute();
    Edited();
}

// The item is removed by its kind, not by its place in the table.
void CLayoutCanvas::Delete()
{
    if (!binding_) return;
    if (binding_->Form().RemoveItem(single_.kind)) {
        binding_->Recompute();
        changed_ = true;
    }
    // The selection goes even when the form kept the item.
    single_.layoutId = 0;
    single_.kind = 0;
    ClearSingle();
    viewport()->update();
}

void CLayoutCanvas::ShowDetailDialog(const QPoint& global)
{
    if (!binding_ || tracker_.style == 0) return;
    CLayoutShousaiDlg dlg(this);
    dlg.SetItem(single_);
    if (const char* name = binding_->ItemName(single_.kind)) dlg.SetItemName(QString::fromStdString(Cp932ToUtf8(name)));
    const int kind = LayoutKindOf(layoutId_);
    dlg.SetAddressMode(kind == kLayoutFuutou || kind == kLayoutHagaki);
    dlg.SetSizeRequired(OnSealBox());
    dlg.SetWantedPos(global);
    if (dlg.DoModal() != QDialog::Accepted) return;
    const LayoutEditItem e = dlg.Item();
    // An OK without changes must not mark the layout changed. The comparison goes byte by byte, so
    // LayoutEditItem has to stay a plain struct of values.
    if (std::memcmp(&e, &single_, sizeof e) == 0) return;
    single_ = e;
    binding_->ApplyDetail(single_);
    binding_->Recompute();
    Edited();
}

// Does nothing when the binding has no seal titles. An OK marks the layout changed even if the
// titles are the same as before.
void CLayoutCanvas::ShowSealTitlesDialog(const QPoint& global)
{
    LayoutSealTitles titles;
    if (!binding_ || !binding_->SealTitles(titles)) return;
    CHankoYakushokuDlg dlg(this);
    dlg.SetTitles(titles);
    dlg.SetWantedPos(global);
    if (dlg.DoModal() != QDialog::Accepted) return;
    binding_->SetSealTitles(dlg.Titles());
    Edited();
}

// Looks only at single_, which can outlast its selection, so callers test tracker_.style as well.
bool CLayoutCanvas::OnSealBox() const { return LayoutKindOf(layoutId_) == kLayoutKagami && single_.kind == kSealBoxKind; }

bool CLayoutCanvas::ContextEntryEnabled(int id, const QPoint& pt) const
{
    const bool onSingle = tracker_.style != 0 && tracker_.HitTest(pt) != -1;
    switch (id) {
    case kCmdLayoutDetail:
    case kCmdLayoutDelete: return onSingle;
    case kCmdSealOption: return onSingle && OnSealBox();
    case kCmdLayoutInsert: return true;
    default: return false;
    }
}

void CLayoutCanvas::StartSingleDrag(const QPoint& pt)
{
    // Kept before tracking starts, as the tracker's rectangle is the one that moves;
    // ApplySingleTrack later compares the two.
    dragWas_ = tracker_.rect;
    if (tracker_.Track(viewport(), pt, false)) drag_ = Drag::Single;
}

void CLayoutCanvas::CancelDrag()
{
    switch (drag_) {
    case Drag::Single: tracker_.Cancel(); break;
    case Drag::Band: band_.Cancel(); break;
    case Drag::Multi: multi_.Cancel(); break;
    case Drag::None: return;
    }
    drag_ = Drag::None;
    viewport()->update();
}

void CLayoutCanvas::mousePressEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    if (drag_ != Drag::None) {
        // The right button ends a drag and applies nothing; its context menu is swallowed.
        if (e->button() == Qt::RightButton) {
            CancelDrag();
            swallowContext_ = true;
        }
        e->accept();
        return;
    }
    if (!bound_ || !binding_) {
        QAbstractScrollArea::mousePressEvent(e);
        return;
    }
    if (e->button() == Qt::RightButton) {
        // On the selection it stays for the context menu; on another item that item is selected.
        if ((multi_.count && multi_.HitTest(pt)) || (tracker_.style && tracker_.HitTest(pt) != -1)) return;
        LayoutEditItem it;
        if (PickItem(pt, it)) {
            if (multi_.Clear()) viewport()->update();
            single_ = it;
            SelectSingle();
        }
        QAbstractScrollArea::mousePressEvent(e);
        return;
    }
    if (e->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(e);
        return;
    }
    // Esc can end a drag only if key presses come to the canvas, so it takes the focus before one
    // starts.
    setFocus(Qt::MouseFocusReason);
    // The order matters: the group, then the selected item with its handles, then another item,
    // then a selection band. Testing the present selection before PickItem keeps handles usable
    // where they lie over a neighbouring item.
    if (multi_.count && multi_.HitTest(pt)) {
        if (multi_.Track(viewport(), pt)) drag_ = Drag::Multi;
        viewport()->update();
        return;
    }
    if (multi_.Clear()) viewport()->update();
    if (tracker_.style && tracker_.HitTest(pt) != -1) {
        StartSingleDrag(pt);
        return;
    }
    LayoutEditItem it;
    if (PickItem(pt, it)) {
        single_ = it;
        SelectSingle();
        // Pressing on an item and dragging moves it in one gesture.
        if (tracker_.HitTest(pt) != -1) StartSingleDrag(pt);
        return;
    }
    ClearSingle();
    band_ = CLayoutTracker();
    if (band_.TrackRubberBand(viewport(), pt, true)) drag_ = Drag::Band;
}

void CLayoutCanvas::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    switch (drag_) {
    case Drag::Single: tracker_.MoveTo(pt); break;
    case Drag::Band: band_.MoveTo(pt); break;
    case Drag::Multi: multi_.MoveTo(pt); break;
    case Drag::None:
        SetCursorAt(pt);
        QAbstractScrollArea::mouseMoveEvent(e);
        return;
    }
    viewport()->update();
}

void CLayoutCanvas::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    if (e->button() == Qt::RightButton) {
        // The context menu comes with the right button's release: none during a drag, nor for
        // the right press that ended one.
        const bool swallow = swallowContext_ || drag_ != Drag::None || (e->buttons() & Qt::LeftButton);
        swallowContext_ = false;
        if (!swallow && bound_ && binding_) ShowContextMenu(pt, e->globalPosition().toPoint());
        e->accept();
        return;
    }
    if (drag_ == Drag::None || e->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(e);
        return;
    }
    const Drag drag = drag_;
    // Cleared before the result is applied, so that the following paint refreshes the frames from
    // the form and a later press can start a new drag.
    drag_ = Drag::None;
    switch (drag) {
    case Drag::Single:
        if (tracker_.Finish(pt)) ApplySingleTrack(dragWas_);
        break;
    case Drag::Multi:
        if (multi_.Finish(pt)) ApplyMultiMove();
        break;
    case Drag::Band:
        if (band_.Finish(pt)) {
            // The old selection went when the button was pressed, so a band that catches no item
            // leaves nothing selected.
            const int n = SelectInRect(band_.rect);
            if (n > 0) multi_.Select(n, multiItems_.data());
        }
        break;
    case Drag::None: break;
    }
    viewport()->update();
}

// Qt sends this in place of the second press. The first press has already selected the item under
// the mouse, so testing the single selection is enough.
void CLayoutCanvas::mouseDoubleClickEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    CancelDrag();
    if (bound_ && e->button() == Qt::LeftButton && tracker_.style && tracker_.HitTest(pt) != -1) {
        ShowDetailDialog(viewport()->mapToGlobal(pt));
        return;
    }
    QAbstractScrollArea::mouseDoubleClickEvent(e);
}

void CLayoutCanvas::keyPressEvent(QKeyEvent* e)
{
    if (drag_ != Drag::None) {
        // Only Esc counts during a drag; it puts everything back.
        if (e->key() == Qt::Key_Escape) CancelDrag();
        e->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(e);
}

void CLayoutCanvas::SetCursorAt(const QPoint& pt)
{
    // The group is asked only if the single selection has not set a cursor; if neither does, the
    // normal one comes back.
    if (bound_ && (tracker_.SetCursor(viewport(), pt) || multi_.SetCursor(viewport(), pt))) return;
    viewport()->unsetCursor();
}

// pt is in viewport pixels and decides which entries are enabled; global is where the menu opens.
// exec waits and returns null when the menu is dismissed. A chosen entry goes through OnCommand
// like other commands, which tests the state once more.
void CLayoutCanvas::ShowContextMenu(const QPoint& pt, const QPoint& global)
{
    QMenu menu(this);
    static const std::pair<int, const char*> kEntries[] = {
        {kCmdLayoutDetail, "詳細設定"}, {kCmdLayoutInsert, "挿入"}, {kCmdLayoutDelete, "削除"}, {kCmdSealOption, "オプション"}};
    for (const auto& [id, text] : kEntries) {
        QAction* a = menu.addAction(QString::fromUtf8(text));
        a->setObjectName(QString::number(id));
        a->setData(id);
        a->setEnabled(ContextEntryEnabled(id, pt));
    }
    QAction* chosen = menu.exec(global);
    if (chosen) OnCommand(chosen->data().toInt());
}
