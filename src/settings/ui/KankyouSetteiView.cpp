/*
 * Lays out a grid of up to eight buttons, each opening a settings pane inside the view, with one
 * pane open at a time. Opening a pane first closes the one before it, and stops if that one stays
 * open because its save failed. The panes share no common class, so OpenPane wraps their calls in
 * a PaneOps set, through which closing, activation and commands are passed on. A pane reports its
 * end through its closed notification, and OnPaneClosed then shows the button again and resets the
 * state.
 */
#include "settings/ui/KankyouSetteiView.h"

#include <QEvent>

#include "common/FailureMessages.h"
#include "common/MessageService.h"
#include "common/OptionSettei.h"
#include "common/TaniHyou.h"
#include "common/ui/ShoriButton.h"
#include "common/ui/TaniHoshuWnd.h"
#include "ids/CommandIds.h"
#include "ids/SettingsIds.h"
#include "ids/ShellIds.h"
#include "platform/ui/Help.h"
#include "settings/ui/JishaJouhouPane.h"
#include "settings/ui/KankyouSetteiMenus.h"
#include "settings/ui/BikouChuushakuPane.h"
#include "settings/ui/KeihiKoumokuPane.h"
#include "settings/ui/KoujiKoumokuHoshuPane.h"
#include "settings/ui/KouchinKanriPane.h"
#include "settings/ui/ShokiSetteiWnd.h"
#include "common/ui/BackupWizard.h"

namespace {

constexpr int kCategoryKankyouSettei = 4;

// The panes not named here, such as own company, initial settings and units, share the view's own
// menu 129.
int MenuOfPane(int id)
{
    switch (id) {
    case SettingsIds::kBtnKoujiKoumoku:
    case SettingsIds::kBtnBikouChuushaku:
    case SettingsIds::kBtnKeihiKoumoku: return 130;
    case SettingsIds::kBtnKouchin: return 131;
    case SettingsIds::kBtnCadZairyou: return 132;
    default: return 129;
    }
}

}  // namespace

CKankyouSetteiView::CKankyouSetteiView(const WorkAreaDoc& doc, QWidget* parent, CadSetteiPanes cad)
    : WorkAreaView(ShellIds::kTemplateKankyouSettei, parent), doc_(doc), cad_(std::move(cad))
{
}

CKankyouSetteiView::~CKankyouSetteiView()
{
    // Has to come first: deleting the pane can emit closed, and OnPaneClosed must then leave the
    // half-destroyed view alone.
    destroying_ = true;
    // Left open only when its save failed, said so, and the user chose to close anyway: what it
    // holds goes, as the user was told, rather than being stored by a later quiet retry.
    if (pane_ && ClosedWithoutSaving() && ops_.discard) ops_.discard();
    // The pane's destruction rule runs now, while the view still exists.
    delete pane_.data();
    // A pane closed earlier and not yet deleted reports its end too late to reach the view.
    for (QObject* child : children()) child->disconnect(this);
}

// Widths between the bands give 0, which keeps the font's default size: 800 gives 14 points, 700
// gives 0 and 1100 gives 20.
int CKankyouSetteiView::ButtonPointSize(int w)
{
    if (w >= 621 && w <= 659) return 11;
    if (w >= 781 && w <= 819) return 14;
    if (w >= 1005 && w <= 1043) return 16;
    if (w > 1090) return 20;
    return 0;
}

int CKankyouSetteiView::ButtonWeight(int w) { return w > 800 ? 600 : 400; }

CShoriButton* CKankyouSetteiView::Button(int id) const
{
    return id >= kFirstButton && id <= kLastButton ? buttons_[id - kFirstButton] : nullptr;
}

void CKankyouSetteiView::OnInitialUpdate()
{
    LayoutButtons();
    openPane_ = 0;
    marked_ = -1;
}

// May be called again at any time: buttons that exist are kept as they are, and just the missing
// ones are made.
void CKankyouSetteiView::LayoutButtons()
{
    const int w = width(), h = height();
    // The font is chosen once, from the width at the first layout, so a button added later matches
    // the others.
    if (!fontMade_) {
        font_ = QFont(QStringLiteral("ＭＳ ゴシック"));
        if (const int pt = ButtonPointSize(w)) font_.setPointSize(pt);
        font_.setWeight(static_cast<QFont::Weight>(ButtonWeight(w)));
        fontMade_ = true;
    }
    // For a view of 1000 x 700 the buttons are 140 x 70 with gaps of 40 and 14. A row takes 680,
    // so it starts at x 160, and the two rows start at y 350 and 434.
    const int bw = w * 14 / 100, gap = w * 4 / 100, bh = h / 10, vgap = h / 50;
    const int left = (w - (4 * bw + 3 * gap)) / 2;
    for (int i = 0; i < 8; ++i) {
        const int id = kFirstButton + i;
        // The CAD button exists only where CadFound says so, which is why its slot in buttons_ can
        // be null.
        if (id == 928 && !CadFound()) continue;
        if (buttons_[i]) continue;
        const QRect r(left + (i % 4) * (bw + gap), h / 2 + (i / 4) * (bh + vgap), bw, bh);
        auto* b = new CShoriButton(this);
        b->Create(id, this, r, 0, font_, kButtonFaceColor, 0, true);
        connect(b, &CShoriButton::pressed, this, &CKankyouSetteiView::OnButtonPressed);
        connect(b, &CShoriButton::commandRequested, this, &CKankyouSetteiView::OpenPane);
        buttons_[i] = b;
        // Made while the CAD window covers the view: hidden like the others.
        if (openPane_ == 928 && pane_) b->hide();
    }
}

void CKankyouSetteiView::OnCadFolderSaved()
{
    emit titleChanged();
    // A pane stays open here (the initial-settings window is still closing), so only the
    // missing button is made.
    if (CadFound()) LayoutButtons();
}

void CKankyouSetteiView::OnActivateView(bool active)
{
    if (pane_ && ops_.setActive) ops_.setActive(active);
}

// The CAD window (928) hides every button, so its end brings all of them back; another pane hid
// just its own.
void CKankyouSetteiView::ShowButtonsOf(int id)
{
    for (int i = kFirstButton; i <= kLastButton; ++i) {
        if (id != 928 && i != id) continue;
        if (CShoriButton* b = Button(i)) {
            b->show();
            b->update();
        }
    }
}

void CKankyouSetteiView::OnButtonPressed(int id)
{
    const int i = id - kFirstButton;
    if (i < 0 || i > 7) return;
    // Moves the highlight, so that a single button carries it. The slots are tested because the
    // CAD button may not exist.
    if (marked_ >= 0 && marked_ != i && buttons_[marked_]) buttons_[marked_]->SetHighlight(false);
    if (buttons_[i]) buttons_[i]->SetHighlight(true);
    marked_ = i;
}

// True means no pane is open any more and another may take its place.
bool CKankyouSetteiView::ClosePane()
{
    if (!pane_) {
        openPane_ = 0;
        return true;
    }
    // Both are copied because closing can run OnPaneClosed, which resets openPane_ and clears
    // ops_; without the copy the function being called would be destroyed during its own call.
    const int id = openPane_;
    PaneOps ops = ops_;
    if (ops.close) ops.close();
    // A pane whose save failed stays open with its edits: the other pane does not open over it.
    if (pane_ && openPane_ == id && pane_->isVisible()) return false;
    // The pane's closed notification has shown the button; make sure of it when it did not come.
    ShowButtonsOf(id);
    openPane_ = 0;
    pane_ = nullptr;
    ops_ = {};
    return true;
}

void CKankyouSetteiView::OpenPane(int id)
{
    if (id < kFirstButton || id > kLastButton) return;
    if (openPane_ == id && pane_) return;
    // The earlier pane has to be gone before the new one is created, as pane_ and ops_ hold one
    // pane.
    if (!ClosePane()) return;

    QWidget* w = nullptr;
    PaneOps ops;
    bool ok = false;
    // The id is captured so that OnPaneClosed can tell a report of the current pane from one of a
    // pane already replaced.
    auto notify = [this, id] { OnPaneClosed(id); };
    switch (id) {
    case SettingsIds::kBtnJishaJouhou: {
        auto* p = new CJishaJouhouPane();
        connect(p, &CJishaJouhouPane::closed, this, notify);
        // In order: close, setActive, command, enabled, applyMove and discard. This pane has no
        // command states and no cell movement to offer, so those two stay null and are tested
        // before use.
        ops = {[p] { p->Close(); }, [p](bool a) { p->SetActive(a); }, [p](int c) { return p->OnCommand(c); },
               nullptr, nullptr, [p] { p->OnCommand(CommandIds::kBtnCancel); }};
        ok = p->Open(this, id);
        w = p;
        break;
    }
    case SettingsIds::kBtnShokiSettei: {
        auto* p = new CShokiSetteiWnd(cad_);
        connect(p, &CShokiSetteiWnd::closed, this, notify);
        connect(p, &CShokiSetteiWnd::cadFolderSaved, this, &CKankyouSetteiView::OnCadFolderSaved);
        // The close saves as OK does, and stays open where OK would.
        ops = {[p] { p->SaveAndClose(); }, [p](bool a) { p->SetActive(a); }, [p](int c) { return p->OnCommand(c); },
               nullptr, nullptr, [p] { p->OnCommand(CommandIds::kBtnCancel); }};
        ok = p->Open(this, id);
        w = p;
        break;
    }
    case SettingsIds::kBtnKoujiKoumoku: {
        auto* p = new CKoujiKoumokuHoshuPane();
        connect(p, &CKoujiKoumokuHoshuPane::closed, this, notify);
        // The grid panes fill all six: they enable commands by their own state and take over a
        // changed cell movement. Discard runs their cancel command.
        ops = {[p] { p->Close(); }, [p](bool a) { p->SetActive(a); }, [p](int c) { return p->OnCommand(c); },
               [p](int c) { return p->IsCommandEnabled(c); }, [p] { p->ApplyEnterAction(); }, [p] { p->OnCommand(CommandIds::kBtnCancel); }};
        ok = p->Open(this, id);
        w = p;
        break;
    }
    case SettingsIds::kBtnBikouChuushaku: {
        auto* p = new CBikouChuushakuPane();
        connect(p, &CBikouChuushakuPane::closed, this, notify);
        ops = {[p] { p->Close(); }, [p](bool a) { p->SetActive(a); }, [p](int c) { return p->OnCommand(c); },
               [p](int c) { return p->IsCommandEnabled(c); }, [p] { p->ApplyEnterAction(); }, [p] { p->OnCommand(CommandIds::kBtnCancel); }};
        ok = p->Open(this, id);
        w = p;
        break;
    }
    case SettingsIds::kBtnKeihiKoumoku: {
        auto* p = new CKeihiKoumokuPane();
        connect(p, &CKeihiKoumokuPane::closed, this, notify);
        ops = {[p] { p->Close(); }, [p](bool a) { p->SetActive(a); }, [p](int c) { return p->OnCommand(c); },
               [p](int c) { return p->IsCommandEnabled(c); }, [p] { p->ApplyEnterAction(); }, [p] { p->OnCommand(CommandIds::kBtnCancel); }};
        ok = p->Open(this, id);
        w = p;
        break;
    }
    case SettingsIds::kBtnTani: {
        auto* p = new CTaniHoshuWnd();
        connect(p, &CTaniHoshuWnd::closed, this, notify);
        ops = {[p] { p->Close(); }, [p](bool a) { p->SetActive(a); }, [p](int c) { return p->OnCommand(c); },
               nullptr, nullptr, [p] { p->OnCommand(CommandIds::kBtnCancel); }};
        ok = p->Open(this, id);
        w = p;
        break;
    }
    case SettingsIds::kBtnKouchin: {
        auto* p = new CKouchinKanriPane();
        connect(p, &CKouchinKanriPane::closed, this, notify);
        ops = {[p] { p->Close(); }, [p](bool a) { p->SetActive(a); }, [p](int c) { return p->OnCommand(c); },
               [p](int c) { return p->IsCommandEnabled(c); }, [p] { p->ApplyEnterAction(); }, [p] { p->OnCommand(CommandIds::kBtnCancel); }};
        ok = p->Open(this, id);
        w = p;
        break;
    }
    case SettingsIds::kBtnCadZairyou: {
        // The CAD window comes from a function supplied by the owner of the view, which also
        // receives the notification and fills `ops`.
        if (!cad_.openZairyou) return;
        w = cad_.openZairyou(this, id, notify, ops);
        ok = w != nullptr;
        break;
    }
    default: return;
    }
    // A pane that is deleted here may still emit closed, as the own-company pane does from its
    // destructor. openPane_ is 0 at this point, so OnPaneClosed just shows the button.
    if (!ok) {
        delete w;
        return;
    }
    pane_ = w;
    ops_ = std::move(ops);
    openPane_ = id;
    // The other buttons stay usable for switching straight to another pane, except under the CAD
    // window, which covers them all.
    for (int i = kFirstButton; i <= kLastButton; ++i)
        if (CShoriButton* b = Button(i); b && (i == id || id == 928)) b->hide();
    // Sent after openPane_ is set, because MenuSpec picks the menu from it.
    emit menuChanged();
    // The new pane becomes the active child of the work area.
    OnActivateView(true);
}

void CKankyouSetteiView::OnPaneClosed(int id)
{
    if (destroying_) return;
    ShowButtonsOf(id);
    // A report from a pane that is no longer the current one shows its button but must not reset
    // the state of the present pane.
    if (id == openPane_) {
        openPane_ = 0;
        pane_ = nullptr;
        ops_ = {};
        emit menuChanged();
    }
}

std::vector<MenuEntry> CKankyouSetteiView::MenuSpec() const
{
    return KankyouSetteiMenu(openPane_ ? MenuOfPane(openPane_) : 129);
}

bool CKankyouSetteiView::OnCommand(int id)
{
    // The open pane comes first, so it can answer shared commands such as help in its own way;
    // what it declines goes on to the view.
    if (pane_ && ops_.command && ops_.command(id)) return true;
    if (id >= kFirstButton && id <= kLastButton) {
        OpenPane(id);
        return true;
    }
    COptionSettei& options = GlobalOptionSettei();
    switch (id) {
    case CommandIds::kCmdDentaku: options.ToggleDentakuInput(); return true;
    case CommandIds::kCmdTaniSelect: options.ToggleTaniSelect(); return true;
    case CommandIds::kCmdBikouSelect: options.ToggleChuushakuBikouSelect(); return true;
    case SettingsIds::kCmdHokan:
    case SettingsIds::kCmdFukugen:
        // With a pane open the command is swallowed without effect: the pane's working copies
        // predate a restore, and saving them would overwrite the restored files.
        if (!openPane_) RunHokanFukugen(id == 32703);
        return true;
    case CommandIds::kCmdHelpGuide: OpenHelp(72539); return true;
    case CommandIds::kCmdHelpIndex: OpenHelp(72540); return true;
    default: break;
    }
    // These ids choose how the active cell moves in the grids. The setting is stored first, then
    // an open pane that supports it applies it; 32627 is left to the base class.
    if (id >= 32620 && id <= 32628 && id != 32627) {
        options.SetActiveCellMoveByCommand(static_cast<unsigned>(id));
        if (pane_ && ops_.applyMove) ops_.applyMove();
        return true;
    }
    return WorkAreaView::OnCommand(id);
}

bool CKankyouSetteiView::IsCommandEnabled(int id) const
{
    // The pane can forbid a command but not allow one: its yes still has to pass the checks below.
    if (pane_ && ops_.enabled && !ops_.enabled(id)) return false;
    if (id == 32702 || id == 32703) return openPane_ == 0;
    return WorkAreaView::IsCommandEnabled(id);
}

void CKankyouSetteiView::RunHokanFukugen(bool restore)
{
    RunBackupWizard(nullptr, {restore ? QStringLiteral("環境設定の復元") : QStringLiteral("環境設定の保管"), restore,
                              kCategoryKankyouSettei});
    // Whatever the wizard did, the restored files are read again.
    if (restore) {
        // Own-company details and units are kept in memory and would otherwise go on showing the
        // state before the restore.
        CJishaJouhouPane::ReloadJishaJouhou();
        ReloadTaniHyou();
    }
}

void CKankyouSetteiView::changeEvent(QEvent* e)
{
    // Passes the window's activation on to the open pane, whose caption shows whether it is
    // active.
    if (e->type() == QEvent::ActivationChange) OnActivateView(isActiveWindow());
    WorkAreaView::changeEvent(e);
}
