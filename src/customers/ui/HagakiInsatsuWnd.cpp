/*
 * Runs the postcard window: a scrolling list of addressees on the left, a preview on the right,
 * and the answers the print loop asks for. The addressees and the selection live in model_, while
 * listBar_ holds the first visible row, and painting, clicking and deleting count rows from it.
 * Layout sets the geometry they share. The paper is requested from the shared printer on showing,
 * after a printer change and again before printing, and a refusal stops none of these.
 */
#include "customers/ui/HagakiInsatsuWnd.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>

#include "common/MessageService.h"
#include "common/TokuisakiRec.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "common/ui/WindowFrame.h"
#include "ids/CommandIds.h"
#include "platform/Cp932.h"
#include "platform/ui/Help.h"
#include "printing/InsatsuShoshiki.h"
#include "customers/ui/AtenaPreview.h"
#include "printing/ui/InsatsuPrinter.h"

CHagakiInsatsuWnd::CHagakiInsatsuWnd(QWidget* parent) : CAtenaFormWnd(parent, {2303, 2228, 2227, 2178, 2179})
{
    listBar_ = new QScrollBar(Qt::Vertical, this);
    connect(listBar_, &QScrollBar::valueChanged, this, [this] { update(list_.adjusted(-2, -2, 2, 2)); });
}

CHagakiInsatsuWnd::~CHagakiInsatsuWnd() = default;

void CHagakiInsatsuWnd::Layout()
{
    const QRect client = LayoutFrame();
    rowHeight_ = client.width() >= 800 ? 26 : 24;
    const int mid = client.left() + client.width() / 2;
    const int areaTop = top_ + 64, areaBottom = client.bottom() - 4;
    list_ = QRect(QPoint(client.left() + 4, areaTop), QPoint(mid - 4, areaBottom));
    previewArea_ = QRect(QPoint(mid + 4, areaTop), QPoint(client.right() - 4, areaBottom));
    // Only whole rows count, but at least one. A list 500 pixels high with 24 pixel rows holds 496
    // / 24 = 20, so the bar's last value is kAtenaRowCount - 20.
    visibleRows_ = std::max(1, (list_.height() - 4) / rowHeight_);
    listBar_->setGeometry(list_.right() - 2 - 16 + 1, list_.top() + 2, 16, list_.height() - 4);
    listBar_->setRange(0, std::max(0, kAtenaRowCount - visibleRows_));
    listBar_->setPageStep(visibleRows_);
    preview_->setGeometry(previewArea_);
}

void CHagakiInsatsuWnd::Show(bool on)
{
    if (!on) {
        hide();
        return;
    }
    model_.ClearList();
    listBar_->setValue(0);
    if (!model_.IsLayoutLoaded()) model_.LoadLayout();
    // The paper is requested before the caps are read, so the preview gets the page as it stands
    // after the request. The result is ignored: after the message the window still opens.
    CheckPaper();
    preview_->SetCaps(CInsatsuPrinter::App().Caps());
    show();
    raise();
    Refresh();
}

void CHagakiInsatsuWnd::OnPrinterChanged()
{
    CheckPaper();
    preview_->SetCaps(CInsatsuPrinter::App().Caps());
    Refresh();
}

bool CHagakiInsatsuWnd::CheckPaper() const
{
    CInsatsuPrinter& printer = CInsatsuPrinter::App();
    // An unavailable printer isn't asked for the paper but leads to the same message. The method
    // is const, yet it changes the paper of the shared printer.
    if (printer.IsAvailable() && printer.SetPaper(kPaperHagaki, kOrientPortrait)) return true;
    ShowMessage("用紙をはがきに設定できません。\nﾌﾟﾘﾝﾀの設定で用紙のサイズを、はがきにセットしてください。",
                "印刷準備エラー", MsgIcon::None, MsgButtons::Ok);
    return false;
}

bool CHagakiInsatsuWnd::OwnCommandEnabled(int id) const
{
    return id == CommandIds::kCmdHagakiHelp || id == CommandIds::kCmdHelpIndex;
}

bool CHagakiInsatsuWnd::OwnCommand(int id)
{
    switch (id) {
    case CommandIds::kCmdHagakiHelp: OpenHelp(72611); return true;
    case CommandIds::kCmdHelpIndex: OpenHelp(72612); return true;
    default: return false;
    }
}

bool CHagakiInsatsuWnd::DeleteSelected()
{
    // A selection scrolled out of view is not deleted and the result is false. The comparison with
    // the bar's value also rules out a negative row before Delete is reached.
    const int row = model_.Selected();
    // Only a row the user can see.
    return row >= listBar_->value() && row < listBar_->value() + visibleRows_ && model_.List().Delete(row);
}

void CHagakiInsatsuWnd::wheelEvent(QWheelEvent* e)
{
    if (!list_.contains(e->position().toPoint())) return;
    listBar_->setValue(listBar_->value() + (e->angleDelta().y() > 0 ? -1 : 1));
}

void CHagakiInsatsuWnd::ClickBody(const QPoint& at)
{
    if (!list_.contains(at) || listBar_->geometry().contains(at)) return;
    const int dy = at.y() - list_.top();
    if (dy % rowHeight_ == 0) return;  // on a row boundary
    // With the bar at 10 and 24 pixel rows, a click 50 pixels down gives 10 + 2 = row 12.
    const int row = listBar_->value() + dy / rowHeight_;
    if (row < 0 || row >= kAtenaRowCount) return;
    if (row != model_.Selected()) {
        model_.Select(row);
        Refresh();
    }
    // A filled row is only selected. On an empty one the picker opens, and if nothing is chosen
    // the row stays selected and empty.
    if (model_.List().IsFilled(row) || !picker_) return;
    TokuisakiRec chosen{};
    if (!picker_(mapToGlobal(at), chosen)) return;
    model_.FillRow(row, chosen);
    Refresh();
}

void CHagakiInsatsuWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    PaintFrame(p, QStringLiteral("はがき印刷"));

    p.setPen(palette().color(QPalette::WindowText));
    const int titleTop = top_ + 2 + kButtonHeight;
    p.drawText(QRect(list_.left(), titleTop, list_.width(), list_.top() - titleTop), Qt::AlignCenter,
               QStringLiteral("宛先リスト"));
    p.drawText(QRect(previewArea_.left(), titleTop, previewArea_.width(), previewArea_.top() - titleTop),
               Qt::AlignCenter, QStringLiteral("プレビュー"));

    // The rows: white, the name and its honorific, grey lines between rows, a frame on the selection.
    const QRect rows(list_.left() + 2, list_.top() + 2, list_.width() - 4 - 16, list_.height() - 4);
    p.fillRect(rows, Qt::white);
    p.save();
    p.setClipRect(rows);
    const QFontMetrics fm(font());
    // One row more than fits whole is drawn, and the clip cuts it at the list's edge.
    for (int i = 0; i <= visibleRows_; ++i) {
        const int row = listBar_->value() + i;
        if (row >= kAtenaRowCount) break;
        // Rows start at the list's top, as clicks are counted.
        const QRect r(rows.left(), list_.top() + i * rowHeight_, rows.width(), rowHeight_);
        p.setPen(QColor(192, 192, 192));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        if (model_.List().IsFilled(row)) {
            const AtenaRec& rec = model_.List().Row(row);
            const QString name = SjisFieldToQString(rec.name);
            p.setPen(Qt::black);
            p.drawText(r.adjusted(3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, name);
            p.drawText(r.adjusted(3 + fm.horizontalAdvance(name) + 8, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       SjisFieldToQString(rec.honorific));
        }
        if (row == model_.Selected()) {
            p.setPen(Qt::black);
            p.setBrush(Qt::NoBrush);
            // With a one pixel pen drawRect reaches one pixel past its rectangle, so the shrinking
            // keeps the frame inside the row.
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
    }
    p.restore();
    DrawSunkenEdge(p, this, list_);
}

bool CHagakiInsatsuWnd::OnPreparePrinting(CPrintInfo& info)
{
    // The model fills info first, so that the paper code and page range set below stand.
    model_.OnPreparePrinting(info);
    // A printer that refuses postcards is told so, and prints on its own paper.
    if (!CheckPaper()) info.paperCode = 0;
    // One postcard per filled row: an empty row feeds no blank card.
    info.minPage = 1;
    // An empty list still gives the range 1 to 1; five filled rows give 1 to 5.
    info.maxPage = static_cast<unsigned>(std::max(1, model_.FilledCount()));
    return true;
}

void CHagakiInsatsuWnd::OnBeginPrinting(IFormDevice&, CPrintInfo&) { model_.OnBeginPrinting(); }
