/*
 * Gives work-area views their shared behaviour: default command answers, check marks read from the
 * global options, background painting and the close dialogue. PrepareClose runs the view's
 * SaveForClose and asks the user only when that fails; the answer decides whether the close goes
 * on and is kept for ClosedWithoutSaving. The background painter is one pointer shared by all
 * views.
 */
#include "common/ui/WorkAreaView.h"

#include <QPainter>

#include "common/MessageService.h"
#include "common/OneSaveMessage.h"
#include "common/OptionSettei.h"
#include "common/StringTable.h"
#include "ids/CommandIds.h"
#include "ids/ShellIds.h"

namespace {
WorkAreaBackgroundPainter g_backgroundPainter = nullptr;
}

void SetWorkAreaBackgroundPainter(WorkAreaBackgroundPainter painter)
{
    g_backgroundPainter = painter;
}

WorkAreaView::WorkAreaView(int templateId, QWidget* parent)
    : QWidget(parent), templateId_(templateId)
{
    setObjectName(QString::number(templateId));
    // Qt does not clear the widget before an opaque paint, so paintEvent has to cover the whole
    // rectangle in either branch.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool WorkAreaView::OnCommand(int) { return false; }

bool WorkAreaView::IsCommandEnabled(int) const { return true; }

int WorkAreaView::CommandCheckState(int id) const
{
    const COptionSettei& options = GlobalOptionSettei();
    switch (id) {
    case CommandIds::kCmdDentaku: return options.IsDentakuInput() == 1 ? 1 : 0;
    case CommandIds::kCmdTaniSelect: return options.IsTaniSelect() == 1 ? 1 : 0;
    case CommandIds::kCmdBikouSelect: return options.IsChuushakuBikouSelect() == 1 ? 1 : 0;
    case CommandIds::kCmdSmallText: return options.GetFormTextSize() == 0 ? 1 : 0;  // 小さい文字
    case CommandIds::kCmdLargeText: return options.GetFormTextSize() == 1 ? 1 : 0;  // 大きい文字
    default: break;
    }
    // Of the ids 32620 to 32628, 32627 is left out and ends at -1 like an id that has no mark.
    if (id >= 32620 && id <= 32628 && id != 32627)
        return options.IsActiveCellMoveCommand(static_cast<unsigned>(id)) ? 1 : 0;
    return -1;
}

bool WorkAreaView::PrepareClose(bool programEnds)
{
    bool saved = false;
    {
        // One close, one box: a disk that refuses one of the work area's files refuses the next,
        // and the first step that failed has said why.
        OneSaveMessage message;
        // The block ends the message object's life before the question below is put.
        saved = SaveForClose();
    }
    if (saved) return true;
    const std::string question = programEnds ? std::string("保存できなかったデータがあります。\n") + kProductCaption +
                                                   "を終了しますか？"
                                             : CloseUnsavedQuestion();
    // IDNO is the default button, and any answer other than IDYES keeps the work area open.
    closedUnsaved_ = ShowMessage(question, kProductCaption, MsgIcon::Question, MsgButtons::YesNo, IDNO) == IDYES;
    return closedUnsaved_;
}

// Names the work area by its template's string; a view overrides this to word its own question.
std::string WorkAreaView::CloseUnsavedQuestion() const
{
    return "保存できなかったデータがあります。\n" + ResString(templateId_) + "を終了しますか？";
}

void WorkAreaView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (paintsBackground_ && g_backgroundPainter)
        g_backgroundPainter(p, rect());
    else
        p.fillRect(rect(), palette().window());
}

std::vector<MenuEntry> PlainWorkAreaMenu(int templateId)
{
    const QString name = QString::fromStdString(ResString(templateId));
    return {MenuEntry::Command(ShellIds::kCmdCloseWorkArea, name + QStringLiteral("の終了")),
            MenuEntry::Command(ShellIds::kCmdBreak, QStringLiteral("ブレーク"))};
}
