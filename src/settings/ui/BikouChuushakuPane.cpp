/*
 * Edits two phrase masters on four tabs, plus one free remark kept outside the grids. LoadLists
 * reads both masters, and SaveLists writes only those whose modified flag is set. The free remark
 * has no flag of its own: it shares that of `remarks_` and is written with it. Its box is painted
 * by hand until a press opens an editor over it, and EndShikyuuhinEdit takes that editor down
 * again.
 */
#include "settings/ui/BikouChuushakuPane.h"

#include <QPainter>

#include "common/MessageService.h"
#include "common/ui/InplaceEdit.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/WindowFrame.h"
#include "platform/ui/Ime.h"
#include "platform/SystemError.h"
#include "common/FailureMessages.h"

namespace {

constexpr int kShikyuuhinTab = 2;

}  // namespace

CBikouChuushakuPane::CBikouChuushakuPane()
    : CMeishouListPane({"備考・注釈 - 保守登録",
                        {{1385, "注釈(項目)", "工事項目用注釈", 31.0, 30},
                         {1386, "注釈(総括)", "工事総括用注釈", 45.0, 36},
                         {1387, "備考(項目)", "工事項目用備考", 21.0, 20},
                         {1388, "備考(総括)", "工事総括用備考", 21.0, 20}},
                        410,
                        {4, 46, 93, 135, 177},
                        72554,
                        72555}),
      notes_(MakeChuushakuLists()),
      remarks_(MakeBikouLists())
{
}

// Saving has to start here, while both masters and this class's overrides still exist; in the base
// destructor a virtual call would no longer reach SaveLists.
CBikouChuushakuPane::~CBikouChuushakuPane() { SaveOnDestruction(); }

bool CBikouChuushakuPane::Open(QWidget* parentView, int controlId)
{
    // The supplied-material remark sits below the shorter grid of tab 2, 30 pixels above the
    // other grids' bottom; its place follows the window's height.
    const int frame = 3;
    // A parent 700 high gives 672 - 6 = 666. The other grids then end at 3 + 666 - 38 = 631, the
    // short one at 601, and the remark line is centred on 616.
    const int clientH = parentView ? parentView->height() * 96 / 100 - 2 * frame : 0;
    shortBottom_ = frame + clientH - 38 - 30;
    const QFontMetrics fm(font());
    const int textH = fm.height() + 3;
    const int midY = (shortBottom_ + frame + clientH - 38) / 2;
    boxLabel_ = QRect(frame + 8, midY - textH / 2, fm.horizontalAdvance(QStringLiteral("材料が支給品のときの備考")) + 2, textH);
    // QRect::right() is the last pixel inside, so + 1 reaches the label's true edge and 6 is the
    // gap.
    box_ = QRect(boxLabel_.right() + 1 + 6, boxLabel_.top(), 166, textH);
    return CMeishouListPane::Open(parentView, controlId);
}

QRect CBikouChuushakuPane::GridRect(int tab) const
{
    QRect area = GridArea();
    // The bottom of a QRect is inclusive, hence - 1. Only the height shrinks; the top stays in
    // line with the other tabs.
    if (tab == kShikyuuhinTab) area.setBottom(shortBottom_ - 1);
    return area;
}

void CBikouChuushakuPane::LoadLists()
{
    {
        CBikouFile file;
        LoadChuushaku(notes_, file);
    }
    CBikouFile file;
    LoadBikou(remarks_, shikyuuhin_, file);
}

bool CBikouChuushakuPane::SaveLists()
{
    // One refused file does not stop the other from being tried; the result is true only when no
    // needed write failed.
    bool all = true;
    // Each refused file is told with the cause its write met.
    const auto tell = [](const char* text) {
        const int err = LastSystemError();
        ShowFailure(WithCause(text, err ? SystemErrorText(err) : std::string()), kProductCaption, MsgIcon::Warning);
    };
    if (notes_.IsModified()) {
        CBikouFile file;
        // Cleared first, so that a cause told below stems from this write and not from an earlier
        // call.
        ClearLastSystemError();
        if (!SaveChuushaku(notes_, file)) {
            all = false;
            tell("「注釈.mas」に書き込めませんでした。注釈の変更は保存されていません。");
        }
    }
    if (remarks_.IsModified()) {
        CBikouFile file;
        ClearLastSystemError();
        if (!SaveBikou(remarks_, shikyuuhin_, file)) {
            all = false;
            tell("「備考.mas」に書き込めませんでした。備考の変更は保存されていません。");
        }
    }
    return all;
}

void CBikouChuushakuPane::ClearModified()
{
    notes_.SetModified(false);
    // This also drops the mark of an edited supplied-material remark.
    remarks_.SetModified(false);
}

void CBikouChuushakuPane::ClearDeletedLists()
{
    notes_.ClearDeleted();
    remarks_.ClearDeleted();
}

void CBikouChuushakuPane::PaintExtras(QPainter& p)
{
    if (CurrentTab() != kShikyuuhinTab) return;
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(boxLabel_, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("材料が支給品のときの備考"));
    p.fillRect(box_, Qt::white);
    DrawSunkenEdge(p, this, box_);
    // While the editor is open it shows the text itself, so only the frame is painted.
    if (!boxEdit_) {
        p.setPen(Qt::black);
        p.drawText(box_.adjusted(3, 0, -1, 0), Qt::AlignLeft | Qt::AlignVCenter, SjisToQString(shikyuuhin_));
    }
}

bool CBikouChuushakuPane::PressExtras(const QPoint& at)
{
    if (CurrentTab() != kShikyuuhinTab || !box_.contains(at)) return false;
    OpenShikyuuhinEdit();
    return true;
}

void CBikouChuushakuPane::OpenShikyuuhinEdit()
{
    if (CurrentTab() != kShikyuuhinTab || boxEdit_) return;
    Grid(kShikyuuhinTab)->SetEditMode(false);
    boxEdit_ = new CInplaceEdit(this);
    boxEdit_->Create(QRect(QPoint(box_.left() + 3, box_.top() + 2), QPoint(box_.right() - 1, box_.bottom() - 1)), this,
                     1019);
    boxEdit_->setText(SjisToQString(shikyuuhin_));
    LimitSjisBytes(boxEdit_, 19);
    connect(boxEdit_, &CInplaceEdit::editEnded, this, [this](int, bool cancelled) { EndShikyuuhinEdit(!cancelled); });
    boxEdit_->show();
    boxEdit_->setFocus();
    SetImeOpen(boxEdit_, 1);
}

void CBikouChuushakuPane::EndShikyuuhinEdit(bool take)
{
    if (!boxEdit_) return;
    CInplaceEdit* edit = boxEdit_;
    // Cleared before the editor is hidden: losing the focus may end the edit a second time, and
    // that call then returns at the null check above.
    boxEdit_ = nullptr;
    if (take) {
        const QString fitted = FitSjisBytes(edit->text(), static_cast<int>(kShikyuuhinBikouBytes));
        // Text with no CP932 form leaves the old remark, and an unchanged one does not mark the
        // master.
        if (const std::optional<std::string> text = QStringToSjis(fitted); text && *text != shikyuuhin_) {
            shikyuuhin_ = *text;
            remarks_.SetModified(true);
        }
    }
    SetImeOpen(edit, 0);
    edit->disconnect(this);
    edit->hide();
    // This can run inside the editor's own signal, so the editor must outlive the call; deleting
    // it at once would destroy the sender.
    edit->deleteLater();
    update(box_);
}
