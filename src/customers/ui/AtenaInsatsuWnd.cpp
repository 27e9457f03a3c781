/*
 * Runs the frame common to the address print windows: buttons, honorific box, caption and preview.
 * Commands come in through OnCommand, which handles the frame's own and passes the rest to the
 * derived window; the form behind it is reached only through virtual calls. The preview and the
 * printer both draw through PrintFormPage, so they share one drawing path. A change of zoom
 * returns through the preview's signal to Refresh, which brings the buttons up to date.
 */
#include "customers/ui/AtenaInsatsuWnd.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "customers/Atena.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SjisText.h"
#include "common/ui/WindowFrame.h"

namespace {

// The index order is shared by the captions, the tooltips and the positions in LayoutFrame, so a
// change here means changing all of them.
const int kButtonIds[5] = {CAtenaInsatsuWnd::kCmdPrintEnd, CAtenaInsatsuWnd::kCmdPrintStart,
                           CAtenaInsatsuWnd::kCmdDelete, CAtenaInsatsuWnd::kCmdZoomIn, CAtenaInsatsuWnd::kCmdZoomOut};

}  // namespace

CAtenaInsatsuWnd::CAtenaInsatsuWnd(QWidget* parent, const std::array<int, 5>& tooltips) : QWidget(parent)
{
    hide();
    const QString captions[5] = {QStringLiteral("印刷終了"), QStringLiteral("印刷開始"), QStringLiteral("削除"),
                                 QStringLiteral("拡  大"), QStringLiteral("縮  小")};
    for (int i = 0; i < 5; ++i) {
        buttons_[i] = new CPaneButton(this);
        buttons_[i]->Create(captions[i], i == 2, QRect(0, 0, 74, kButtonHeight), this, kButtonIds[i],
                            tooltips[static_cast<std::size_t>(i)]);
        connect(buttons_[i], &CPaneButton::commandIssued, this, [this](int id) { OnCommand(id); });
    }
    preview_ = new CAtenaPreview(this);
    preview_->SetDrawer([this](IFormDevice& device, CPrintInfo& info) { PrintFormPage(device, &info); });
    connect(preview_, &CAtenaPreview::zoomChanged, this, [this] { Refresh(); });
}

CAtenaInsatsuWnd::~CAtenaInsatsuWnd() = default;

CPaneButton* CAtenaInsatsuWnd::Button(int id) const
{
    for (int i = 0; i < 5; ++i)
        if (kButtonIds[i] == id) return buttons_[i];
    return nullptr;
}

void CAtenaInsatsuWnd::Create(const QRect& area)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen && screen->geometry().width() > 1024) {
        const int w = area.width() * 8 / 10, h = area.height() * 8 / 10;
        // An area of 1000 by 700 gives a window of 800 by 560, set in by 100 and 70.
        setGeometry(area.left() + (area.width() - w) / 2, area.top() + (area.height() - h) / 2, w, h);
    } else {
        setGeometry(area.adjusted(0, 0, -2, -2));
    }
    // Qt sends a hidden window its resize event only when it is shown, so the parts are placed
    // here directly.
    Layout();
}

QRect CAtenaInsatsuWnd::LayoutFrame()
{
    const QRect client = rect().adjusted(kEdge, kEdge, -kEdge, -kEdge);
    top_ = client.top() + CaptionBarHeight(this) + 1;
    const int mid = client.left() + client.width() / 2;
    const int by = top_ + 2;
    const int x = client.left() + 4;
    buttons_[0]->setGeometry(x, by, 74, kButtonHeight);
    buttons_[1]->setGeometry(x + 74, by, 74, kButtonHeight);
    buttons_[2]->setGeometry(x + 148 + 5, by, 42, kButtonHeight);
    // QRect::right() is the last pixel inside, hence the + 1: with x at 6, the button covers 159
    // to 200 and the box starts at 241.
    keishouBox_ = QRect(buttons_[2]->geometry().right() + 1 + 40, by, 42, kButtonHeight);
    // The zoom buttons start just past the window's middle, but in a narrow window they move right
    // to stay 5 pixels clear of the box.
    const int zoomX = std::max(mid + 3, keishouBox_.right() + 1 + 5);
    buttons_[3]->setGeometry(zoomX, by, 74, kButtonHeight);
    buttons_[4]->setGeometry(zoomX + 74, by, 74, kButtonHeight);
    return client;
}

void CAtenaInsatsuWnd::resizeEvent(QResizeEvent*) { Layout(); }

void CAtenaInsatsuWnd::LoadLayout()
{
    LoadFormLayout();
    Refresh();
}

void CAtenaInsatsuWnd::SetActive(bool active)
{
    active_ = active;
    // Only the caption depends on the active state, so just the strip above top_ is repainted.
    update(0, 0, width(), top_);
}

void CAtenaInsatsuWnd::Refresh()
{
    // These limits (zoom 0 to 2) are repeated in IsCommandEnabled and must stay the same there.
    buttons_[1]->Enable(CanPrint());
    buttons_[3]->Enable(preview_->Zoom() < 2);
    buttons_[4]->Enable(preview_->Zoom() > 0);
    update();
    preview_->update();
}

bool CAtenaInsatsuWnd::IsCommandEnabled(int id) const
{
    switch (id) {
    case kCmdPrintStart: return CanPrint();
    case kCmdZoomIn: return preview_->Zoom() < 2;
    case kCmdZoomOut: return preview_->Zoom() > 0;
    case kCmdPrintEnd:
    case kCmdDelete: return true;
    default: return OwnCommandEnabled(id);
    }
}

bool CAtenaInsatsuWnd::OnCommand(int id)
{
    switch (id) {
    case kCmdPrintEnd: emit closeRequested(); return true;
    case kCmdPrintStart:
        // Tested again because a command can arrive without its button; it counts as handled even
        // when nothing can be printed.
        if (CanPrint()) emit printRequested();
        return true;
    case kCmdDelete:
        if (DeleteSelected()) Refresh();
        return true;
    case kCmdZoomIn: preview_->SetZoom(preview_->Zoom() + 1); return true;
    case kCmdZoomOut: preview_->SetZoom(preview_->Zoom() - 1); return true;
    default: return OwnCommand(id);
    }
}

void CAtenaInsatsuWnd::mousePressEvent(QMouseEvent* e)
{
    const QPoint at = e->position().toPoint();
    if (keishouBox_.contains(at)) {
        CycleKeishou();
        update(keishouBox_);
        return;
    }
    ClickBody(at);
}

void CAtenaInsatsuWnd::PaintFrame(QPainter& p, const QString& title)
{
    p.fillRect(rect(), palette().color(QPalette::Button));
    DrawRaisedEdge(p, this, rect());
    const QRect client = rect().adjusted(kEdge, kEdge, -kEdge, -kEdge);
    DrawWindowCaption(p, this, QRect(client.left(), client.top(), client.width(), CaptionBarHeight(this)), title,
                      active_);
    DrawKeishouBox(p, this, keishouBox_, SjisToQString(KeishouText(Keishou())));
}

void CAtenaInsatsuWnd::OnPrepareDC(IFormDevice& device, CPrintInfo&) { device.SetMappingMode(MappingMode::HiMetric); }

void CAtenaInsatsuWnd::OnPrint(IFormDevice& device, CPrintInfo& info) { PrintFormPage(device, &info); }
