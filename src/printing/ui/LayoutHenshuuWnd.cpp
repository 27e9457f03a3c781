/*
 * Runs the layout editor's frame window and the pop-up catalogue from which a layout is picked. A
 * kind button opens the catalogue beside itself; the chosen entry goes through TakeLayout, which
 * fills the name bar and preview and has the canvas open the layout. Menu and button commands meet
 * in OnCommand, which passes the editing commands on to the canvas and handles help, kind and zoom
 * itself. The frame keeps its own layoutId_ next to the canvas's current layout: painting goes by
 * layoutId_, while command and zoom states go by the canvas's IsBound. Leave and CloseCanvas let
 * the user stay on a layout that could not be saved, so callers must heed a false result.
 */
#include "printing/ui/LayoutHenshuuWnd.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "common/MessageService.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/PaneButton.h"
#include "common/ui/WindowFrame.h"
#include "platform/ui/Help.h"
#include "printing/ui/LayoutCanvas.h"
#include "printing/ui/ShoshikiThumbnail.h"

namespace {

constexpr int kCmdZoomWhole = CLayoutCanvas::kCmdZoomWhole;
constexpr int kCmdHelpGuide = 31127, kCmdHelpLayout = 57670;
constexpr int kHelpGuide = 72590, kHelpLayout = 72591;
// The catalogue's dialog before its entries: its cancel button alone (59 x 21 dialog units).
constexpr int kMenuBaseHeight = 34;
constexpr int kCancelW = 75, kCancelH = 23;

// The button index of a command: the five kinds, then the three zooms.
int ButtonIndex(int id)
{
    // Relies on the five kind ids being consecutive, as are the three zoom ids. For example 2192
    // gives 5 + 2192 - 2191 = 6, the "２倍" button. Any other id gives -1, which Button turns into a
    // null pointer.
    if (id >= CLayoutHenshuuWnd::kCmdKagami && id <= CLayoutHenshuuWnd::kCmdTakku) return id - CLayoutHenshuuWnd::kCmdKagami;
    if (id >= kCmdZoomWhole && id <= CLayoutCanvas::kCmdZoom3) return 5 + id - kCmdZoomWhole;
    return -1;
}

// Commands of the editing canvas that act only on a bound layout.
bool IsBoundCommand(int id)
{
    // The gaps matter: 32745 and 32746 (outlines) are left out because they also work with no
    // layout open, and IsCanvasCommand takes them.
    return id == 32720 || (id >= 32722 && id <= 32725) || (id >= 32731 && id <= 32744) || id == 32747 || id == 32748 ||
           id == 32750 || id == 32751;
}
// Commands the canvas always answers.
bool IsCanvasCommand(int id) { return (id >= 31135 && id <= 31137) || id == 32745 || id == 32746; }

// LayoutMenuRect has exclusive right and bottom edges, while a QRect built from two points
// includes both corners, hence the -1. Left 10 and right 20 give a width of 10, not 11.
QRect ToQRect(const LayoutMenuRect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

}  // namespace

// ----------------------------------------------------------------------------------------------
// The catalogue

CLayoutMenuDlg::CLayoutMenuDlg(int kind, const QPoint& wanted, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8(LayoutKindName(kind)) + QStringLiteral(" レイアウトメニュー"));
    // Without tracking, Qt sends move events only while a button is held, and the label under the
    // pointer would not light up.
    setMouseTracking(true);
    const int width = LayoutMenuWidth(kind);
    entries_ = LayoutMenuEntries(kind, width);
    // The entries add `extra` pixels above the base height, so the cancel button sits in the
    // bottom strip, at extra + (34 - 23) / 2 = extra + 5.
    const int extra = LayoutMenuExtraHeight(static_cast<int>(entries_.size()));
    setFixedSize(width, kMenuBaseHeight + extra);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel->setObjectName(QStringLiteral("2"));
    cancel->setGeometry((width - kCancelW) / 2, extra + (kMenuBaseHeight - kCancelH) / 2, kCancelW, kCancelH);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    PlaceDialogAt(this, wanted);
}

// `i` must be a valid entry index; callers check for a negative hover_ first.
QRect CLayoutMenuDlg::LabelRect(int i) const { return ToQRect(entries_[static_cast<std::size_t>(i)].labelRect); }

void CLayoutMenuDlg::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor face = palette().color(QPalette::Button);
    for (int i = 0; i < static_cast<int>(entries_.size()); ++i) {
        const LayoutMenuEntry& e = entries_[static_cast<std::size_t>(i)];
        const QRect pic = ToQRect(e.pictureRect);
        // The edge is drawn two pixels outside the picture, so the pixmap drawn next does not
        // cover it.
        DrawSunkenEdge(p, this, pic.adjusted(-2, -2, 2, 2));
        p.drawPixmap(pic.topLeft(), ShoshikiThumbnail(e.picture));
        const QRect label = LabelRect(i);
        const bool hot = i == hover_;
        p.fillRect(label, hot ? QColor(0, 0, 128) : face);
        p.setPen(hot ? Qt::white : Qt::black);
        p.save();
        // Clipping keeps a long label inside its own rectangle; the save and restore around it
        // stop the clip from affecting the next entry.
        p.setClipRect(label);
        p.drawText(label.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(e.label));
        p.restore();
    }
}

// Repaints just the label that loses the highlight and the one that gains it. A negative hit means
// that no entry is under the pointer, and moving within one entry repaints nothing.
void CLayoutMenuDlg::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint at = e->position().toPoint();
    const int hit = LayoutMenuHitTest(entries_, at.x(), at.y());
    if (hit == hover_) return;
    if (hover_ >= 0) update(LabelRect(hover_));
    hover_ = hit;
    if (hover_ >= 0) update(LabelRect(hover_));
}

void CLayoutMenuDlg::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    const QPoint at = e->position().toPoint();
    // The hit is worked out afresh from the click position, so the choice does not depend on an
    // earlier move event. A click outside the entries leaves the dialog open.
    hover_ = LayoutMenuHitTest(entries_, at.x(), at.y());
    if (hover_ < 0) return;
    const LayoutMenuEntry& entry = entries_[static_cast<std::size_t>(hover_)];
    // The three results must be stored before accept(), because the caller reads them once the
    // modal run has ended.
    chosen_ = entry.layoutId;
    picture_ = entry.picture;
    label_ = QString::fromUtf8(entry.label);
    accept();
}

// ----------------------------------------------------------------------------------------------
// The frame

CLayoutHenshuuWnd::CLayoutHenshuuWnd(LayoutBindingFactory factory, QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::number(kId));
    setWindowTitle(QStringLiteral("レイアウト編集"));
    // An explicitly hidden child stays hidden when its parent is shown, so the editor appears only
    // through Show(1, mode).
    hide();
    // The canvas and the buttons are children of this widget, so Qt deletes them with it and the
    // destructor has nothing to release.
    canvas_ = new CLayoutCanvas(std::move(factory), this);
    connect(canvas_, &CLayoutCanvas::layoutSaved, this, &CLayoutHenshuuWnd::layoutSaved);
    connect(canvas_, &CLayoutCanvas::zoomChanged, this, &CLayoutHenshuuWnd::UpdateZoomButtons);
    static const char* const kCaptions[8] = {"鏡", "表紙", "封筒", "はがき", "ﾀｯｸｼｰﾙ", "全面", "２倍", "３倍"};
    for (int i = 0; i < 8; ++i) {
        buttons_[i] = new CPaneButton(this);
        const int id = i < 5 ? kCmdKagami + i : kCmdZoomWhole + i - 5;
        // The 10 x 10 rectangle is a placeholder; Layout() below gives each button its real place.
        buttons_[i]->Create(QString::fromUtf8(kCaptions[i]), false, QRect(0, 0, 10, 10), this, id, 0);
        connect(buttons_[i], &CPaneButton::commandIssued, this, [this](int cmd) { OnCommand(cmd); });
    }
    Layout();
    ShowKindButtons(0);
    UpdateZoomButtons();
}

CLayoutHenshuuWnd::~CLayoutHenshuuWnd() = default;

CPaneButton* CLayoutHenshuuWnd::Button(int id) const
{
    const int i = ButtonIndex(id);
    return i >= 0 ? buttons_[i] : nullptr;
}

// Returns the editor, still hidden and owned by `view` as its parent, or null after an error
// message when `view` is too small for it.
CLayoutHenshuuWnd* CLayoutHenshuuWnd::CreateOver(LayoutBindingFactory factory, QWidget* view)
{
    auto* editor = new CLayoutHenshuuWnd(std::move(factory), view);
    if (editor->Create(view->rect())) return editor;
    delete editor;
    ShowMessage("レイアウトエディタを作成できません！", "ミトセエラー", MsgIcon::Error);
    return nullptr;
}

bool CLayoutHenshuuWnd::Create(const QRect& rect)
{
    active_ = true;
    // Two pixels are taken off each dimension below, so a view of 2 or less would leave no area at
    // all. An 800 x 600 view gives a 798 x 598 editor.
    if (rect.width() <= 2 || rect.height() <= 2) return false;
    setGeometry(rect.adjusted(0, 0, -2, -2));
    Layout();
    return true;
}

void CLayoutHenshuuWnd::resizeEvent(QResizeEvent*) { Layout(); }

// Places everything from the caption height, the font height and the current size, so it runs
// again on each resize. The rectangles built from two points include both corners: the name bar,
// 106 to 399, is 294 pixels wide.
void CLayoutHenshuuWnd::Layout()
{
    const int cap = CaptionBarHeight(this);
    const QRect c = rect();
    const int h = fontMetrics().height();
    nameBar_ = QRect(QPoint(106, cap + 4), QPoint(399, cap + 25));
    for (int i = 0; i < 3; ++i) buttons_[5 + i]->setGeometry(412 + 58 * i, cap + 2, 58, 26);
    previewBox_ = QRect(QPoint(c.left() + 4, c.top() + cap + 34), QPoint(c.left() + 77, c.top() + cap + 34 + h + 76));
    canvasRect_ = QRect(QPoint(c.left() + 84, c.top() + cap + 34), QPoint(c.right() - 4, c.bottom() - 3));
    canvas_->setGeometry(canvasRect_);
    // The canvas starts at x = 84, so the kind buttons are 84 - 4 - 2 = 78 wide.
    const int w = canvasRect_.left() - 4 - 2;
    // With a caption of 20 and a font height of 12, the preview box runs from y = 54 to 142, so
    // the rows start at 155, 184 and 213.
    const int row0 = previewBox_.bottom() + 1 + 12;
    const int pitch = 26 + 3;
    buttons_[0]->setGeometry(2, row0, w, 26);
    buttons_[1]->setGeometry(2, row0 + pitch, w, 26);
    buttons_[2]->setGeometry(2, row0 + 2 * pitch, w, 26);
    // Buttons 3 and 4 reuse the first two rows; they do not overlap the others because
    // ShowKindButtons shows one group at a time.
    buttons_[3]->setGeometry(2, row0, w, 26);
    buttons_[4]->setGeometry(2, row0 + pitch, w, 26);
}

// Mode 0 shows the cover sheet, cover page and envelope buttons, 1 the postcard button and 2 the
// label button. Any other mode hides all five.
void CLayoutHenshuuWnd::ShowKindButtons(int mode)
{
    for (int i = 0; i < 3; ++i) buttons_[i]->setVisible(mode == 0);
    buttons_[3]->setVisible(mode == 1);
    buttons_[4]->setVisible(mode == 2);
}

void CLayoutHenshuuWnd::Show(int show, int mode)
{
    if (show == 1) {
        setVisible(true);
        raise();
        ShowKindButtons(mode);
        UpdateZoomButtons();
        canvas_->Init();
        setFocus();
    } else {
        // Closes without the option to stay, so this path hides the editor regardless of the
        // result. Leave is the way out that can be refused.
        canvas_->Close();
        hide();
        layoutId_ = 0;
        update();
    }
    shown_ = show;
}

bool CLayoutHenshuuWnd::Leave()
{
    // Asks with the option to stay before calling Show(0, 0), which closes the canvas without
    // offering it. If the editor is not shown, this question is skipped.
    if (shown_ == 1 && !canvas_->Close(true)) {
        // The user stays on the changed layout its save could not store.
        raise();
        setFocus();
        return false;
    }
    Show(0, 0);
    return true;
}

void CLayoutHenshuuWnd::SetActive(bool active)
{
    active_ = active;
    // Only the caption strip depends on active_, so the rest is not repainted.
    update(QRect(0, 0, width(), CaptionBarHeight(this)));
    if (active && isVisible()) setFocus();
}

// Closes the layout but leaves the frame on screen, unlike Leave. False means that the user stayed
// and layoutId_ is unchanged. The label and picture keep their old values, which paintEvent
// ignores while layoutId_ is 0.
bool CLayoutHenshuuWnd::CloseCanvas()
{
    if (layoutId_ == 0) return true;
    // A layout whose save failed stays when the user chooses to stay with it.
    if (!canvas_->Close(true)) {
        raise();
        setFocus();
        return false;
    }
    layoutId_ = 0;
    update();
    UpdateZoomButtons();
    return true;
}

// An editing command added here must also be covered by IsBoundCommand or IsCanvasCommand, or
// OnCommand and CommandState will not pass it to the canvas. The same-size ids are not listed in
// numeric order: the odd ones take the minimum, the even ones the maximum.
std::vector<MenuEntry> CLayoutHenshuuWnd::MenuSpec()
{
    using E = MenuEntry;
    return {
        E::Command(kCmdEnd, QStringLiteral("レイアウト終了")),
        E::Popup(QStringLiteral("編集↓"),
                 {E::Command(32720, QStringLiteral("詳細設定")), E::Command(32723, QStringLiteral("挿入")),
                  E::Command(32722, QStringLiteral("削除")), E::Command(32724, QStringLiteral("変更結果を保存")),
                  E::Command(32725, QStringLiteral("変更前に戻す"))}),
        E::Popup(QStringLiteral("レイアウト↓"),
                 {E::Popup(QStringLiteral("位置を合わせる"),
                           {E::Command(32731, QStringLiteral("左端")), E::Command(32732, QStringLiteral("右端")),
                            E::Command(32733, QStringLiteral("上端")), E::Command(32734, QStringLiteral("下端"))}),
                  E::Popup(QStringLiteral("同一サイズに揃える"),
                           {E::Command(32735, QStringLiteral("長さ（最小）")),
                            E::Command(32737, QStringLiteral("高さ（最小）")),
                            E::Command(32739, QStringLiteral("両方（最小）")),
                            E::Command(32736, QStringLiteral("長さ（最大）")),
                            E::Command(32738, QStringLiteral("高さ（最大）")),
                            E::Command(32740, QStringLiteral("両方（最大）"))}),
                  E::Popup(QStringLiteral("間隔を均等にする"),
                           {E::Command(32741, QStringLiteral("縦方向")), E::Command(32742, QStringLiteral("横方向"))}),
                  E::Popup(QStringLiteral("表紙の外枠の有無"),
                           {E::Command(32743, QStringLiteral("外枠あり")), E::Command(32744, QStringLiteral("外枠なし"))}),
                  E::Popup(QStringLiteral("鏡の外枠の有無"),
                           {E::Command(32747, QStringLiteral("外枠あり")), E::Command(32748, QStringLiteral("外枠なし"))}),
                  E::Popup(QStringLiteral("配置枠線の表示"),
                           {E::Command(32745, QStringLiteral("枠線を表示する")),
                            E::Command(32746, QStringLiteral("枠線を消す"))})}),
        E::Popup(QStringLiteral("オプション↓"),
                 {E::Command(32750, QStringLiteral("はんこ枠の役職")),
                  E::Popup(QStringLiteral("下線の太さ"),
                           {E::Command(31135, QStringLiteral("細線")), E::Command(31136, QStringLiteral("中太線")),
                            E::Command(31137, QStringLiteral("太線"))})}),
        E::Popup(QStringLiteral("ヘルプ"), {E::Command(kCmdHelpGuide, QStringLiteral("ミトセユーザーズガイド")),
                                            E::Command(kCmdHelpLayout, QStringLiteral("レイアウトの操作"))}),
        E::Command(32000, QStringLiteral("ブレーク")),
    };
}

// True means that the command belongs to this window, not that it did something: an editing
// command with no bound layout is swallowed and still gives true. False leaves the id to the
// caller.
bool CLayoutHenshuuWnd::OnCommand(int id)
{
    if (IsBoundCommand(id)) {
        if (canvas_->IsBound()) canvas_->OnCommand(id);
        return true;
    }
    if (IsCanvasCommand(id)) return canvas_->OnCommand(id);
    switch (id) {
    case kCmdHelpGuide: OpenHelp(kHelpGuide); return true;
    case kCmdHelpLayout: OpenHelp(kHelpLayout); return true;
    default: break;
    }
    if (id >= kCmdKagami && id <= kCmdTakku) {
        OnKindButton(id);
        return true;
    }
    if (id >= kCmdZoomWhole && id <= CLayoutCanvas::kCmdZoom3) {
        OnZoomButton(id);
        return true;
    }
    return false;
}

// False means that the id is not answered here, and `enabled` may then be unset. The zoom ids are
// not answered either; UpdateZoomButtons sets their buttons directly.
bool CLayoutHenshuuWnd::CommandState(int id, bool& enabled, int& check) const
{
    check = -1;
    // The order of the && terms below matters: the canvas writes `enabled` before the last term
    // reads it, and with no bound layout it is not asked, so `check` stays -1.
    if (IsBoundCommand(id)) {
        // Commands the canvas does not answer stay disabled.
        enabled = canvas_->IsBound() && canvas_->CommandState(id, enabled, check) && enabled;
        return true;
    }
    if (IsCanvasCommand(id)) return canvas_->CommandState(id, enabled, check);
    if (id == kCmdHelpGuide || id == kCmdHelpLayout) {
        enabled = true;
        return true;
    }
    return false;
}

// An empty result means that the command is not this window's, which differs from false, a known
// but disabled command.
std::optional<bool> CLayoutHenshuuWnd::EnabledState(int id) const
{
    bool enabled = false;
    int check = -1;
    if (!CommandState(id, enabled, check)) return std::nullopt;
    return enabled;
}

// An empty result means an unknown command, while -1 means a known one without a check mark.
std::optional<int> CLayoutHenshuuWnd::CheckState(int id) const
{
    bool enabled = false;
    int check = -1;
    if (!CommandState(id, enabled, check)) return std::nullopt;
    return check;
}

// Must not be called with the layout already current: SelectLayout gives 0 for it, and any result
// other than 1 clears layoutId_ here, emptying the name bar and preview.
void CLayoutHenshuuWnd::TakeLayout(LayoutId id, int picture, const QString& label)
{
    layoutId_ = id;
    picture_ = picture;
    label_ = label;
    paperName_ = QString::fromUtf8(GetLayoutPaperName(id));
    update();
    if (canvas_->SelectLayout(id) != 1) {
        layoutId_ = 0;
        update();
    }
}

void CLayoutHenshuuWnd::OnKindButton(int id)
{
    if (id == kCmdHagaki) {
        // Postcards have a single layout, so no catalogue opens, and the paper name doubles as the
        // label.
        if (layoutId_ != kLayoutHagakiId) TakeLayout(kLayoutHagakiId, 416, QString::fromUtf8(GetLayoutPaperName(kLayoutHagakiId)));
        UpdateZoomButtons();
        return;
    }
    // Indexed by id - kCmdKagami, so the order must match the buttons. The postcard entry is not
    // reached, as that case returned above, but it keeps the label kind at index 4.
    static const int kKinds[] = {kLayoutKagami, kLayoutHyoushi, kLayoutFuutou, kLayoutHagaki, kLayoutTakku};
    const CPaneButton* b = Button(id);
    // The catalogue is asked for at the button's top right corner, in global coordinates.
    const QPoint at = b ? b->mapToGlobal(QPoint(b->width(), 0)) : mapToGlobal(QPoint());
    CLayoutMenuDlg dlg(kKinds[id - kCmdKagami], at, this);
    if (RunModal(dlg) == QDialog::Accepted && dlg.ChosenLayout() != 0 && dlg.ChosenLayout() != layoutId_)
        TakeLayout(dlg.ChosenLayout(), dlg.ChosenPicture(), dlg.ChosenLabel());
    // Runs even after a cancelled catalogue; the zoom buttons depend on whether a layout is bound,
    // which a selection can change.
    UpdateZoomButtons();
}

void CLayoutHenshuuWnd::OnZoomButton(int id)
{
    canvas_->OnCommand(id);
    UpdateZoomButtons();
}

void CLayoutHenshuuWnd::UpdateZoomButtons()
{
    for (int i = 0; i < 3; ++i) {
        const int id = kCmdZoomWhole + i;
        // The zoom ids are not among the bound commands, so the check for a bound layout has to be
        // made here.
        buttons_[5 + i]->Enable(canvas_->IsBound() && canvas_->IsCommandEnabled(id));
        buttons_[5 + i]->update();
    }
}

void CLayoutHenshuuWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int cap = CaptionBarHeight(this);
    const QColor face = palette().color(QPalette::Button);
    p.fillRect(rect(), face);
    DrawWindowCaption(p, this, QRect(0, 0, width(), cap), windowTitle(), active_);
    p.fillRect(previewBox_, Qt::white);
    p.fillRect(nameBar_, Qt::white);
    // The edges lie two pixels outside each box; for the canvas this keeps them clear of the child
    // widget, which covers canvasRect_ itself.
    for (const QRect& r : {nameBar_, previewBox_, canvasRect_}) DrawSunkenEdge(p, this, r.adjusted(-2, -2, 2, 2));
    p.setPen(palette().color(QPalette::WindowText));
    const QRect caption(0, nameBar_.top(), nameBar_.left() - 3, nameBar_.height());
    p.drawText(caption, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("レイアウト名"));
    if (layoutId_ != 0) {
        p.setPen(Qt::black);
        p.save();
        p.setClipRect(nameBar_);
        p.drawText(nameBar_.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, label_);
        p.restore();
        const QPixmap pic = ShoshikiThumbnail(picture_);
        // Centres a picture 64 pixels wide: the box is 74 wide, so it starts (74 - 64) / 2 = 5
        // pixels in, at x = 9.
        p.drawPixmap(previewBox_.left() + (previewBox_.width() - 64) / 2, previewBox_.top() + 5, pic);
        p.save();
        p.setClipRect(previewBox_);
        const QRect paper(previewBox_.left(), previewBox_.top() + 72, previewBox_.width(), fontMetrics().height());
        p.drawText(paper, Qt::AlignHCenter | Qt::AlignTop, paperName_);
        p.restore();
    }
    // Drawn last so that the background fill and the caption do not cover the outer edge.
    DrawRaisedEdge(p, this, rect());
}
