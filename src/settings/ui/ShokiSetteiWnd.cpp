/*
 * Puts three settings panes on tabs of one window and applies a single OK or cancel to all of
 * them. Open sizes the window from the panes, creates the buttons and must run before any command.
 * OK goes through SaveAndClose, which stops at the first stage that fails; cancel drops the
 * modified marks first. Both then reach Finish, which deletes the tax and rounding panes, as does
 * destruction. The finished_ flag makes that end happen once.
 */
#include "settings/ui/ShokiSetteiWnd.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "common/LayoutGlobals.h"
#include "common/ui/InplaceEdit.h"
#include "common/ui/PaneButton.h"
#include "common/ui/WindowFrame.h"
#include "ids/CommandIds.h"
#include "platform/ui/Help.h"
#include "platform/ui/Ime.h"
#include "settings/ui/HasuuSetteiPane.h"
#include "settings/ui/ZeiSetteiPane.h"

CShokiSetteiWnd::CShokiSetteiWnd(CadSetteiPanes cad) : cadPanes_(std::move(cad)) {}

CShokiSetteiWnd::~CShokiSetteiWnd() { Finish(); }

bool CShokiSetteiWnd::Open(QWidget* view, int controlId)
{
    // ok_ doubles as the mark that the window was already built, so a second Open is refused.
    if (!view || ok_) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setParent(view);
    setObjectName(QString::number(controlId));
    setWindowTitle(QStringLiteral("初期設定"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);

    zei_ = new CZeiSetteiPane(this);
    hasuu_ = new CHasuuSetteiPane(this);
    const QSize cadSize = cadPanes_.kankyouPaneSize;
    // The window takes the largest width and height of the three panes, so switching tabs never
    // resizes it.
    const int wm = std::max({zei_->GetPaneSize().width(), hasuu_->GetPaneSize().width(), cadSize.width()});
    const int hm = std::max({zei_->GetPaneSize().height(), hasuu_->GetPaneSize().height(), cadSize.height()});
    caption_ = CaptionBarHeight(this);
    const int c = frame_ + caption_;  // client coordinates below the frame
    // QRect built from two points includes its bottom right corner, hence the -1 on each far edge.
    page_ = QRect(QPoint(frame_ + 2, c + 28), QPoint(frame_ + wm + 18 - 1, c + hm + 42 - 1));
    paneArea_ = QRect(QPoint(frame_ + 10, c + 36), QPoint(frame_ + wm + 10 - 1, c + hm + 36 - 1));
    // With hm = 300 and an 18-pixel caption, h is 400 and c is 21: the page ends at 362 and the
    // buttons start at 400 - 3 - 29 = 368, just below it.
    const int w = wm + 2 * frame_ + 20, h = caption_ + hm + 2 * frame_ + 76;
    setGeometry((view->width() - w) / 2, (view->height() - h) / 2, w, h);
    active_ = true;

    const int clientW = w - 2 * frame_, clientBottom = h - frame_;
    const int okLeft = frame_ + (clientW - 178) / 2;
    ok_ = new CPaneButton(this);
    ok_->Create(QStringLiteral("O K"), false, QRect(okLeft, clientBottom - 29, 74, 26), this, 2000, 2000);
    cancel_ = new CPaneButton(this);
    cancel_->Create(QStringLiteral("ｷｬﾝｾﾙ"), false, QRect(okLeft + 74 + 15, clientBottom - 29, 74, 26), this, 2001,
                    2001);
    connect(ok_, &CPaneButton::commandIssued, this, [this](int id) { OnCommand(id); });
    connect(cancel_, &CPaneButton::commandIssued, this, [this](int id) { OnCommand(id); });

    captions_ = {QStringLiteral("税"), QStringLiteral("端数処理"), QStringLiteral("CAD環境")};
    tabs_ = LayoutTabs(fontMetrics(), captions_, frame_ + 13, c + 2, c + 29);

    zei_->Create(paneArea_, 1411);
    hasuu_->Create(paneArea_, 1412);
    if (cadPanes_.makeKankyouPane) cad_ = cadPanes_.makeKankyouPane(this, paneArea_, 1413);

    show();
    raise();
    SetImeOpen(this, 0);
    // tab_ starts at -1, so this call is not taken for a repeat of the current tab.
    SelectTab(0);
    setFocus();
    QApplication::restoreOverrideCursor();
    return true;
}

QWidget* CShokiSetteiWnd::PaneOf(int tab) const
{
    switch (tab) {
    case 0: return zei_;
    case 1: return hasuu_;
    case 2: return CadPane();
    default: return nullptr;
    }
}

void CShokiSetteiWnd::SelectTab(int tab)
{
    if (tab == tab_ || tab < 0 || tab > 2) return;
    // After Finish the panes are gone, so there is nothing left to show.
    if (finished_) return;
    if (QWidget* old = PaneOf(tab_)) old->hide();
    tab_ = tab;
    if (QWidget* pane = PaneOf(tab_)) pane->show();
    update();
}

void CShokiSetteiWnd::SetActive(bool active)
{
    active_ = active;
    update(QRect(frame_, frame_, width() - 2 * frame_, caption_));
    if (active) setFocus();
}

bool CShokiSetteiWnd::OnCommand(int id)
{
    switch (id) {
    case CommandIds::kBtnOk: OnOk(); return true;
    case CommandIds::kBtnCancel: OnCancel(); return true;
    case CommandIds::kCmdHelpGuide: OpenHelp(72542); return true;
    case CommandIds::kCmdHelpIndex: OpenHelp(72548); return true;
    default: return false;
    }
}

void CShokiSetteiWnd::OnOk() { SaveAndClose(); }

bool CShokiSetteiWnd::SaveAndClose()
{
    if (finished_) return true;
    // A refused field keeps the window open on that field with every other change in place.
    if (!zei_->TakeOpenEdit()) {
        SelectTab(0);
        zei_->Editor()->setFocus();
        return false;
    }
    // A setting that was not saved (its file said so) keeps the window open with every change.
    const bool zei = zei_->Commit();
    // Both commits run before either result is tested, so a failure in the tax pane does not keep
    // the rounding pane from saving.
    const bool hasuu = hasuu_->Commit();
    if (!zei || !hasuu) {
        // When both failed, the tax tab is the one shown.
        SelectTab(zei ? 1 : 0);
        return false;
    }
    // A negative result is a failure, a positive one announces a stored folder, and 0 closes
    // without a signal, which is also the case without a CAD pane. The tax and rounding panes have
    // already committed by now.
    const int cad = cad_ ? cad_->Save() : 0;
    if (cad < 0) {
        SelectTab(2);
        return false;
    }
    if (cad > 0) emit cadFolderSaved();
    Close();
    return true;
}

void CShokiSetteiWnd::OnCancel()
{
    if (finished_) return;
    // The marks must be cleared before Close, because deleting a pane saves whatever is still
    // marked as modified.
    zei_->ClearModified();
    hasuu_->ClearModified();
    if (cad_) cad_->ClearModified();
    Close();
}

void CShokiSetteiWnd::Close()
{
    Finish();
    // Deletion is deferred because the call may come from a click signal of a button this window
    // owns.
    deleteLater();
}

void CShokiSetteiWnd::Finish()
{
    if (finished_ || !ok_) return;
    // Set before hiding and signalling, so a slot on closed() that calls back into Close or OK
    // finds the work done. The destructor's own call then does nothing either.
    finished_ = true;
    hide();
    // The panes' own rule (save what is still modified) runs now, not when the event loop
    // gets round to deleting the window: the next pane may read the same files.
    delete zei_;
    // Cleared so that ZeiPane() and PaneOf() return null instead of a deleted pane while the
    // window awaits deletion.
    zei_ = nullptr;
    delete hasuu_;
    hasuu_ = nullptr;
    emit closed();
}

void CShokiSetteiWnd::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        for (int i = 0; i < static_cast<int>(tabs_.size()); ++i)
            if (tabs_[static_cast<std::size_t>(i)].contains(e->position().toPoint())) {
                SelectTab(i);
                return;
            }
    QWidget::mousePressEvent(e);
}

void CShokiSetteiWnd::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        OnCommand(CommandIds::kBtnCancel);
        return;
    }
    QWidget::keyPressEvent(e);
}

void CShokiSetteiWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor face = palette().color(QPalette::Button);
    p.fillRect(rect(), face);
    DrawRaisedEdge(p, this, rect());
    DrawWindowCaption(p, this, QRect(frame_, frame_, width() - 2 * frame_, caption_), windowTitle(), active_);
    DrawRaisedEdge(p, this, page_);
    DrawTabStrip(p, this, tabs_, captions_, tab_, page_, 2 + LayoutTextOffset);
}
