#include "cad/ui/CadZairyouTaiouWnd.h"

#include <QPainter>

#include "common/ui/PaneButton.h"
#include "common/ui/WindowFrame.h"
#include "ids/CommandIds.h"
#include "platform/ui/Help.h"

namespace {
constexpr int kFrame = 3;  // the dialog frame drawn around the client area
constexpr int kCloseButton = 2160;
constexpr int kCloseTooltip = 107;
}  // namespace

CCadZairyouTaiouWnd::CCadZairyouTaiouWnd() { hide(); }

CCadZairyouTaiouWnd::~CCadZairyouTaiouWnd() { closing_ = true; }

bool CCadZairyouTaiouWnd::Open(QWidget* view, int controlId)
{
    if (!view) return false;
    id_ = controlId;
    setParent(view);
    setObjectName(QString::number(controlId));
    setWindowTitle(QStringLiteral("ＣＡＤ材料対応表"));
    caption_ = CaptionBarHeight(this);
    setGeometry(0, 0, std::max(0, view->width() - 2), std::max(0, view->height() - 2));
    close_ = new CPaneButton(this);
    close_->Create(QStringLiteral("閉じる"), false, QRect(kFrame + 5, kFrame + caption_ + 3, 72, 26), this,
                   kCloseButton, kCloseTooltip);
    connect(close_, &CPaneButton::commandIssued, this, [this](int) { Close(); });
    active_ = true;
    show();
    raise();
    return true;
}

void CCadZairyouTaiouWnd::Close()
{
    if (closing_) return;
    closing_ = true;
    hide();
    emit closed(id_);
    deleteLater();
}

void CCadZairyouTaiouWnd::SetActive(bool active)
{
    active_ = active;
    update(QRect(0, 0, width(), kFrame + caption_));
    if (active) setFocus(Qt::OtherFocusReason);
}

bool CCadZairyouTaiouWnd::OnCommand(int id)
{
    switch (id) {
    case kCloseButton: Close(); return true;
    case CommandIds::kCmdHelpGuide: OpenHelp(72546); return true;
    case CommandIds::kCmdHelpIndex: OpenHelp(72556); return true;
    case CommandIds::kCmdCadTaiouAdd:
    case CommandIds::kCmdCadTaiouRemove:
    case CommandIds::kCmdRestore: return true;
    default: return false;
    }
}

bool CCadZairyouTaiouWnd::IsCommandEnabled(int id) const { return id != 1394 && id != 1395 && id != 32104; }

void CCadZairyouTaiouWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    DrawRaisedEdge(p, this, rect());
    DrawWindowCaption(p, this, QRect(kFrame, kFrame, width() - 2 * kFrame, caption_), windowTitle(), active_);
    const QRect body(kFrame + 4, kFrame + caption_ + 34, width() - 2 * kFrame - 8,
                     height() - 2 * kFrame - caption_ - 38);
    if (body.height() <= 0) return;
    p.fillRect(body.adjusted(2, 2, -2, -2), palette().color(QPalette::Base));
    DrawSunkenEdge(p, this, body);
    p.setPen(palette().color(QPalette::Text));
    p.drawText(body.adjusted(16, 16, -16, -16), Qt::AlignCenter | Qt::TextWordWrap,
               QStringLiteral("ここには、ＣＡＤのシンボル（コード・名称・規格）と、関連付けた\n"
                              "歩掛材料・単体材料・複合材料の名称と規格が、グループとサブグループごとに一覧されます。\n\n"
                              "この対応表の編集は、まだ用意されていません。"));
}
