/*
 * Shows one cabinet as a drawn piece of furniture with numbered drawers, a name plate and a list
 * button, and turns mouse and menu input into changes of model_. geo_ holds the layout for the
 * current window size; hit tests and drawing both read it, so they agree on where things are.
 * Slots count from 1, and 0 from a hit test means no drawer. Opening a drawer first shows it
 * pulled out and emits drawerOpened 200 ms later. Drawer moves, the rename edit and the cabinet
 * list are temporary states, which the handlers end before starting something that conflicts.
 */
#include "ledger/ui/CabinetWnd.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <cstring>

#include "common/MessageService.h"
#include "common/ui/InplaceEdit.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "ids/LedgerIds.h"
#include "ids/ShellIds.h"
#include "ledger/ui/CabinetShinkiDlg.h"
#include "ledger/ui/HikidashiDlg.h"
#include "ledger/ui/HikidashiSakujoDlg.h"
#include "ledger/ui/HikidashiUtsushikaeDlg.h"
#include "ledger/ui/SentakuListBox.h"
#include "platform/Cp932.h"
#include "platform/ui/Help.h"
#include "platform/ui/Ime.h"
#include "common/ui/BackupWizard.h"

using namespace LedgerIds;

namespace {

const QColor kBody(208, 192, 160);
const QColor kDark(109, 91, 54);
const QColor kHighlight(247, 243, 238);
const QColor kLight(224, 214, 168);
const QColor kShadow(162, 135, 81);
const QString kFace = QStringLiteral("標準ゴシック");

// The size is in tenths of a point, so 105 gives 10.5 points.
QFont PointFont(int tenths)
{
    QFont f(kFace);
    f.setPointSizeF(tenths / 10.0);
    return f;
}

// Lines of a bevel from the outside in: `raised` lights the top and left.
void Bevel(QPainter& p, QRect r, int lines, const QColor& light, const QColor& dark, bool raised)
{
    for (int i = 0; i < lines; ++i) {
        p.setPen(raised ? light : dark);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(raised ? dark : light);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        // The rectangle shrinks by one pixel on all sides per pass, which puts the lines next to
        // one another.
        r.adjust(1, 1, -1, -1);
    }
}

}  // namespace

CCabinetWnd::CCabinetWnd(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::number(kWndCabinet));
    // Without tracking, Qt reports moves only while a button is held, and the cursor could not
    // follow the pointer in move mode.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    hide();
    openTimer_.setSingleShot(true);
    connect(&openTimer_, &QTimer::timeout, this, [this] {
        // openingSlot_ is 0 when the window was activated or hidden in the meantime, and then
        // nothing is opened. The slot is not reset here, so the drawer stays drawn pulled out
        // until Activate runs.
        if (openingSlot_ == 0) return;
        emit drawerOpened(openedDrawer_);
    });
}

CCabinetWnd::~CCabinetWnd()
{
    EndMove();
    model_.SaveInf();
}

bool CCabinetWnd::Create(const QRect& viewClient)
{
    // The layout depends on the size of the view's client area, so Create has to run again when
    // that changes. The window is placed relative to the view, and the rectangles used for drawing
    // are relative to the window.
    geo_ = CabinetGeometry::Compute(viewClient.width(), viewClient.height());
    setGeometry(viewClient.left() + geo_.window.left, viewClient.top() + geo_.window.top, geo_.window.Width(),
                geo_.window.Height());
    // The outline follows the sloping roof and then the body. As a mask it keeps both painting and
    // mouse input out of the corners beside the roof.
    QPolygon hexagon;
    for (const CabinetPoint& pt : geo_.roof) hexagon << QPoint(pt.x, pt.y);
    hexagon << QPoint(geo_.body.right, geo_.roof[3].y) << QPoint(geo_.body.right, geo_.body.bottom)
            << QPoint(0, geo_.body.bottom);
    setMask(QRegion(hexagon));
    // The list and the edit were placed by the former layout and are therefore closed. geo_
    // already holds the new one, so an edit that reopens after a failed write uses the new plate.
    if (list_) CloseCabinetList();
    if (edit_) edit_->Destroy();
    update();
    return true;
}

void CCabinetWnd::LoadInitialCabinet()
{
    model_.LoadInitialCabinet();
    update();
}

void CCabinetWnd::Activate(int show)
{
    // Showing and hiding both drop a running move, a pending transfer and a drawer about to open,
    // so none of them carries over into the next visit.
    EndMove();
    model_.CancelTransfer();
    openingSlot_ = 0;
    openTimer_.stop();
    setEnabled(show != 0);
    setVisible(show != 0);
    if (show) setFocus();
}

std::vector<MenuEntry> CCabinetWnd::MenuSpec()
{
    using M = MenuEntry;
    std::vector<M> settings = {
        InputAidsPopup(),
        ActiveCellMovePopup(),
    };
    // BelowMenuItem finds menus by the start of their titles, so the titles 編集 and 新規作成 must stay
    // in step with the strings passed to it in OnCommand.
    return {
        M::Command(ShellIds::kCmdCloseWorkArea, QStringLiteral("積算管理の終了")),
        M::Popup(QStringLiteral("編集"),
                 {M::Command(kCmdHenkou, QStringLiteral("変更")), M::Command(kCmdSakujo, QStringLiteral("削除")),
                  M::Command(kCmdIdou, QStringLiteral("移動")),
                  M::Command(kCmdCabinetMeiHenkou, QStringLiteral("キャビネット名の変更")), M::Separator(),
                  M::Command(kCmdUtsushikaeIreru, QStringLiteral("引出しを移替領域に入れる")),
                  M::Command(kCmdUtsushikaeDasu, QStringLiteral("移し替え領域から取り出す")),
                  M::Command(kCmdUtsushikaeCancel, QStringLiteral("引出しの移し替えのキャンセル")), M::Separator(),
                  M::Command(kCmdKoujiKensaku, QStringLiteral("工事検索"))}),
        M::Popup(QStringLiteral("表示"), {M::Command(kCmdIchiranIkou, QStringLiteral("積算一覧に移行")),
                                          M::Command(kCmdSougouIkou, QStringLiteral("総合請求に移行")),
                                          M::Command(kCmdCabinetModoru, QStringLiteral("キャビネットに戻る"))}),
        M::Popup(QStringLiteral("新規作成"), {M::Command(kCmdShinkiCabinet, QStringLiteral("新規キャビネット")),
                                              M::Command(kCmdShinkiHikidashi, QStringLiteral("新規引き出し"))}),
        M::Popup(QStringLiteral("設定"), settings),
        M::Command(kCmdShuukei, QStringLiteral("集計")),
        M::Popup(QStringLiteral("保管/復元"),
                 {M::Command(kCmdNendoHokan, QStringLiteral("積算データの年度別保管")),
                  M::Command(kCmdNendoFukugen, QStringLiteral("積算データの年度別復元")), M::Separator(),
                  M::Command(kCmdCabinetHokan, QStringLiteral("キャビネットの保管")),
                  M::Command(kCmdCabinetFukugen, QStringLiteral("キャビネットの復元"))}),
        M::Popup(QStringLiteral("ヘルプ"), {M::Command(kCmdUsersGuide, QStringLiteral("ミトセユーザーズガイド")),
                                            M::Command(kCmdSousa, QStringLiteral("積算管理の操作"))}),
        M::Command(ShellIds::kCmdBreak, QStringLiteral("ブレーク")),
    };
}

std::vector<MenuEntry> CCabinetWnd::PopupSpec() const
{
    using M = MenuEntry;
    // 変更 and 削除 have ids of their own because they act on contextSlot, while the transfer entries
    // share the main menu's ids and act on selectedSlot. The right press has already selected the
    // clicked drawer, so both point to the same slot.
    return {M::Command(kCmdPopupHenkou, QStringLiteral("変更")), M::Command(kCmdPopupSakujo, QStringLiteral("削除")),
            M::Separator(), M::Command(kCmdUtsushikaeIreru, QStringLiteral("引き出しを移替領域に入れる")),
            M::Command(kCmdUtsushikaeDasu, QStringLiteral("移し替え領域から取り出す")),
            M::Command(kCmdUtsushikaeCancel, QStringLiteral("引出しの移し替えのキャンセル")), M::Separator(),
            M::Command(kCmdPopupCancel, QStringLiteral("ｷｬﾝｾﾙ"))};
}

// Decides both how the context menu greys its entries and whether OnCommand carries out most
// drawer and rename commands. Ids not listed count as enabled.
bool CCabinetWnd::IsCommandEnabled(int id) const
{
    const bool selected = model_.SlotHasDrawer(model_.selectedSlot);
    switch (id) {
    // A result of 0 from FirstEmptySlot means the cabinet is full.
    case kCmdShinkiHikidashi: return model_.FirstEmptySlot() != 0;
    case kCmdHenkou:
    case kCmdSakujo:
    case kCmdIdou:
    case kCmdUtsushikaeIreru:
    case kCmdIchiranIkou: return selected;
    case kCmdPopupHenkou:
    case kCmdPopupSakujo: return model_.SlotHasDrawer(model_.contextSlot);
    // While the name is being edited, the command is off, so a second edit cannot be started.
    case kCmdCabinetMeiHenkou: return model_.HasCabinet() && !edit_;
    // A drawer can be taken out of the transfer area just into a selected slot that exists and is
    // empty, and only if there is something to take.
    case kCmdUtsushikaeDasu:
        return model_.HasCabinet() && model_.selectedSlot >= 1 && model_.selectedSlot <= kCabinetSlots && !selected &&
               !model_.TransferCandidates().empty();
    case kCmdUtsushikaeCancel: return !model_.TransferArea().empty();
    default: return true;
    }
}

// Returns true when the id belongs to this window, even if the command was disabled and nothing
// happened. false leaves the id to the caller.
bool CCabinetWnd::OnCommand(int id)
{
    switch (id) {
    case kCmdShinkiCabinet: {
        CCabinetShinkiDlg dlg(this);
        CabinetRec rec;
        const QPoint pos = BelowMenuItem(QStringLiteral("新規作成"));
        dlg.x = pos.x();
        dlg.y = pos.y();
        // The dialog writes straight into the local record, whose name field serves as its 25-byte
        // buffer.
        dlg.name = rec.name;
        if (dlg.DoModal() == QDialog::Accepted && rec.name[0] != '\0') {
            model_.CreateCabinet(SjisFieldText(rec.name));
            update();
        }
        return true;
    }
    case kCmdShinkiHikidashi:
        if (IsCommandEnabled(id)) NewDrawer(model_.FirstEmptySlot(), BelowMenuItem(QStringLiteral("新規作成")));
        return true;
    case kCmdHenkou:
        if (IsCommandEnabled(id)) ChangeDrawer(model_.selectedSlot, BelowMenuItem(QStringLiteral("編集")));
        return true;
    case kCmdPopupHenkou:
        if (IsCommandEnabled(id)) ChangeDrawer(model_.contextSlot, {});
        return true;
    case kCmdSakujo:
        if (IsCommandEnabled(id)) DeleteDrawer(model_.selectedSlot, BelowMenuItem(QStringLiteral("編集")));
        return true;
    case kCmdPopupSakujo:
        if (IsCommandEnabled(id)) DeleteDrawer(model_.contextSlot, {});
        return true;
    // Not guarded by IsCommandEnabled, because the same command also ends a move already running.
    // Whether a new one starts is up to BeginMove.
    case kCmdIdou: OnMoveDrawer(); return true;
    case kCmdCabinetMeiHenkou:
        if (IsCommandEnabled(id)) BeginRename();
        return true;
    case kCmdUtsushikaeIreru: model_.PutSelectedIntoTransfer(); return true;
    case kCmdUtsushikaeDasu:
        if (IsCommandEnabled(id)) TakeOutOfTransfer();
        return true;
    case kCmdUtsushikaeCancel: model_.CancelTransfer(); return true;
    case kCmdPopupCancel:
        // No slot has the number -1, so the popup's own commands no longer refer to a drawer.
        model_.contextSlot = -1;
        EndMove();
        return true;
    case kCmdIchiranIkou:
        if (IsCommandEnabled(id)) OpenDrawer(model_.selectedSlot);
        return true;
    case kCmdCabinetHokan: RunWizard(false); return true;
    case kCmdCabinetFukugen: RunWizard(true); return true;
    case kCmdUsersGuide: OpenHelp(kHelpCabinetGuide); return true;
    case kCmdSousa: OpenHelp(kHelpCabinetSousa); return true;
    // Menu entries without a case here, such as 集計 or the yearly storage, are passed back as not
    // handled.
    default: return false;
    }
}

QPoint CCabinetWnd::BelowMenuItem(const QString& title) const
{
    auto* frame = qobject_cast<QMainWindow*>(window());
    if (!frame || !frame->menuBar()) return {};
    QMenuBar* bar = frame->menuBar();
    for (QAction* a : bar->actions()) {
        // Titles are compared by their beginning, so text after the title does not prevent a
        // match. When no main window or no such menu is found, the result is the point (0, 0).
        if (!a->text().startsWith(title)) continue;
        const QRect r = bar->actionGeometry(a);
        // QRect::bottom() is the last row inside the rectangle, so the first + 1 steps below it
        // and the second leaves a pixel free. An entry with top 0 and height 22 gives 23.
        return bar->mapToGlobal(QPoint(r.left(), r.bottom() + 1 + 1));
    }
    return {};
}

void CCabinetWnd::RunWizard(bool restore)
{
    RunBackupWizard(nullptr, {restore ? QStringLiteral("キャビネットの復元") : QStringLiteral("キャビネットの保管"), restore,
                              kCategoryCabinet});
    if (!restore) return;
    // The restore can have changed the stored cabinets, so the model is emptied and read again.
    // The key must be taken before Clear. If that cabinet no longer loads, the first one is shown
    // instead. This also runs when the restore was cancelled, since the wizard's result is not
    // looked at.
    const std::int64_t key = model_.Cabinet().key;
    model_.Clear();
    if (key != 0) model_.LoadCabinet(key);
    if (!model_.HasCabinet()) model_.LoadFirstCabinet();
    update();
}

// ---- drawers

void CCabinetWnd::SelectSlot(int slot)
{
    // Selecting the same slot again causes no repaint.
    if (slot == model_.selectedSlot) return;
    model_.selectedSlot = slot;
    update();
}

void CCabinetWnd::EndMove()
{
    // Ends the model's move and resets the cursor together, so the two do not drift apart. Callers
    // use it without asking whether a move is running.
    model_.EndMove();
    cursor_.SetWindowCursor(0, *this);
}

void CCabinetWnd::OpenDrawer(int slot)
{
    if (!model_.SlotHasDrawer(slot)) return;
    openingSlot_ = slot;
    // A copy is kept because the signal and the pulled-out picture need the record later, when the
    // model's slot might have changed.
    openedDrawer_ = model_.Slot(slot);
    update();
    // The short delay lets the pulled-out drawer be painted before the receiver of drawerOpened
    // takes over. Opening another drawer within it restarts the timer, so just the last one is
    // reported.
    openTimer_.start(200);
}

void CCabinetWnd::NewDrawer(int slot, const QPoint& pos)
{
    // Also catches slot 0, which is what FirstEmptySlot gives for a full cabinet.
    if (slot < 1 || slot > kCabinetSlots || !model_.HasCabinet()) return;
    CHikidashiDlg dlg(this);
    dlg.record = HikidashiRec{};
    dlg.record.cabinetKey = model_.Cabinet().key;
    dlg.record.type = kHikidashiTokuisaki;
    // Stored positions count from 0 and slots from 1, so slot 3 is stored as position 2.
    dlg.record.position = slot - 1;
    dlg.mode = 1;
    dlg.x = pos.x();
    dlg.y = pos.y();
    // A drawer that could not be written (said so) is offered again as typed.
    while (dlg.DoModal() == QDialog::Accepted && !model_.AddDrawer(dlg.record)) {
    }
    update();
}

void CCabinetWnd::ChangeDrawer(int slot, const QPoint& pos)
{
    // Comes before the check on the slot, so a running move ends even when there is no drawer to
    // change.
    EndMove();
    if (!model_.SlotHasDrawer(slot)) return;
    CHikidashiDlg dlg(this);
    // The dialog edits a copy, so cancelling leaves the model as it was.
    dlg.record = model_.Slot(slot);
    dlg.mode = 2;
    dlg.x = pos.x();
    dlg.y = pos.y();
    // A change that could not be written (said so) is offered again as typed.
    while (dlg.DoModal() == QDialog::Accepted && !model_.ChangeDrawer(slot, dlg.record)) {
    }
    update();
}

void CCabinetWnd::DeleteDrawer(int slot, const QPoint& pos)
{
    EndMove();
    if (!model_.SlotHasDrawer(slot)) return;
    CHikidashiSakujoDlg dlg(this);
    dlg.record = model_.Slot(slot);
    dlg.x = pos.x();
    dlg.y = pos.y();
    if (dlg.DoModal() != QDialog::Accepted) return;
    // Override cursors are stacked in Qt, so this call needs its matching restore below, or the
    // wait cursor would stay.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    model_.DeleteDrawer(slot);
    QApplication::restoreOverrideCursor();
    update();
}

void CCabinetWnd::OnMoveDrawer()
{
    // The command works as a switch: a second call during a move gives it up. Otherwise the next
    // left press in the window chooses the target.
    if (model_.MoveMode()) {
        EndMove();
        return;
    }
    // The cursor changes only if the model accepted the move.
    if (model_.BeginMove()) cursor_.SetWindowCursor(1, *this);
}

void CCabinetWnd::TakeOutOfTransfer()
{
    CHikidashiUtsushikaeDlg dlg(this);
    for (int i : model_.TransferCandidates()) {
        const UtsushikaeRec& e = model_.TransferArea()[static_cast<std::size_t>(i)];
        // Candidates can be a part of the transfer area, so an item carries its index there and
        // not its place in the list. With candidates 0 and 2, the second item carries 2.
        dlg.items.push_back({SjisFieldToQString(e.hikidashi.name), SjisFieldToQString(e.cabinet.name), i});
    }
    if (dlg.DoModal() != QDialog::Accepted || dlg.result < 0) return;
    model_.TakeFromTransfer(dlg.result);
    update();
}

// ---- the name plate and the cabinet list

void CCabinetWnd::BeginRename()
{
    EndMove();
    // An edit already open keeps its text and is not replaced.
    if (edit_) return;
    const QFont font = PointFont(geo_.plateFontSize);
    const int textHeight = QFontMetrics(font).height() + 2;
    const QRect plate = ToQRect(geo_.plate);
    // The edit is as high as one text line and centred in the plate: with a plate of 30 and a text
    // height of 20 it starts 5 pixels down.
    const QRect r(plate.left() + 3, plate.top() + (plate.height() - textHeight) / 2, plate.width() - 5, textHeight);
    edit_ = new CInplaceEdit(this);
    edit_->Create(r, this, kCtlNameEdit);
    edit_->SetPointFont(geo_.plateFontSize, kFace);
    edit_->setFrame(false);
    LimitSjisBytes(edit_, 24);
    // Without a cabinet the edit opens empty, and the name typed then creates one in OnRenameEnd.
    if (model_.HasCabinet()) edit_->setText(SjisToQString(SjisFieldText(model_.Cabinet().name)));
    connect(edit_, &CInplaceEdit::editEnded, this, [this](int, bool cancelled) { OnRenameEnd(cancelled); });
    edit_->setFocus();
    // The input method is switched on for typing a Japanese name, and OnRenameEnd switches it off
    // again.
    SetImeOpen(edit_, 1);
}

void CCabinetWnd::OnRenameEnd(bool cancelled)
{
    CInplaceEdit* edit = edit_;
    // Cleared first, so a second end signal finds nothing to do and BeginRename can create a new
    // edit further down.
    edit_ = nullptr;
    if (!edit) return;
    // Stays true after a cancel or when no cabinet exists and nothing was typed, so neither case
    // reopens the edit.
    bool written = true;
    if (!cancelled) {
        const std::string text = QStringToSjis(FitSjisBytes(edit->text(), 24)).value_or(std::string());
        if (model_.HasCabinet())
            written = model_.RenameCabinet(text);
        else if (!text.empty())
            written = model_.CreateCabinet(text);
    }
    const QString typed = edit->text();
    SetImeOpen(edit, 0);
    // The edit may still be inside its own signal, so it is deleted later by the event loop and
    // not at once.
    edit->deleteLater();
    if (!written) {
        // A name that could not be written (said so) stays in the plate's edit as typed.
        BeginRename();
        // BeginRename fills in the stored name, which is then replaced by what the user typed.
        if (edit_) edit_->setText(typed);
    }
    update();
}

void CCabinetWnd::ToggleCabinetList()
{
    if (list_) {
        CloseCabinetList();
        return;
    }
    list_ = new CSentakuListBox(this);
    list_->Create(ToQRect(geo_.plate), geo_.plateFontSize);
    // The cabinets are read anew whenever the list opens. The key goes with the name, so cabinets
    // of the same name can be told apart when picked.
    for (const CabinetRec& c : CabinetModel::ListCabinets()) list_->AddItem(SjisFieldToQString(c.name), c.key);
    connect(list_, &CSentakuListBox::picked, this, &CCabinetWnd::OnCabinetPicked);
    connect(list_, &CSentakuListBox::closed, this, &CCabinetWnd::CloseCabinetList);
    list_->show();
    list_->raise();
    list_->setFocus();
}

void CCabinetWnd::CloseCabinetList()
{
    if (!list_) return;
    CSentakuListBox* list = list_;
    // list_ is emptied before hiding, so a `closed` signal raised by the hide returns at the top.
    // Deletion waits for the event loop because the call can come from the list itself.
    list_ = nullptr;
    list->hide();
    list->deleteLater();
}

void CCabinetWnd::OnCabinetPicked(qint64 key)
{
    // Key 0 stands for no cabinet, and picking the one already shown keeps its selection.
    if (key == 0 || key == model_.Cabinet().key) return;
    model_.LoadCabinet(key);
    // The selected slot belonged to the previous cabinet and would otherwise mark a drawer the
    // user did not choose.
    model_.selectedSlot = 0;
    update();
}

// ---- input

void CCabinetWnd::mousePressEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    if (e->button() == Qt::LeftButton) {
        // In move mode a left press means just the drop, and the move ends wherever it falls.
        // Outside the drawers the target is 0.
        if (model_.MoveMode()) {
            const int target = geo_.HitTestDrawer(pt.x(), pt.y());
            model_.DropMove(target);
            EndMove();
            update();
            return;
        }
        // The two pixels of bevel do not react to the press, while the release accepts the full
        // button.
        const QRect button = ToQRect(geo_.listButton).adjusted(2, 2, -2, -2);
        if (button.contains(pt)) {
            // Pressing merely sinks the button; the list opens or closes on release.
            listButtonDown_ = true;
            update();
        }
        if (const int slot = geo_.HitTestDrawer(pt.x(), pt.y())) {
            CloseCabinetList();
            SelectSlot(slot);
        }
    } else if (e->button() == Qt::RightButton) {
        // Selecting on the right press matters to the context menu, whose transfer commands work
        // on the selected slot.
        if (const int slot = geo_.HitTestDrawer(pt.x(), pt.y())) SelectSlot(slot);
    }
}

void CCabinetWnd::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    // Leaving the button with the mouse held down calls the press off, and coming back does not
    // renew it.
    if (listButtonDown_ && !ToQRect(geo_.listButton).contains(pt)) {
        listButtonDown_ = false;
        update();
    }
    if (model_.MoveMode())
        setCursor(ToQRect(geo_.drawerArea).contains(pt) ? CSheetCursor::MovePicture() : QCursor(Qt::ArrowCursor));
}

void CCabinetWnd::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    const QPoint pt = e->position().toPoint();
    // A click while the edit is open just finishes it; because of the else branch, that same click
    // on the plate does not start another rename.
    if (edit_)
        edit_->Destroy();  // a click in the window commits the name
    else if (ToQRect(geo_.plate).contains(pt))
        BeginRename();
    if (listButtonDown_) {
        listButtonDown_ = false;
        update();
        if (ToQRect(geo_.listButton).contains(pt)) ToggleCabinetList();
    }
}

void CCabinetWnd::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    const QPoint pt = e->position().toPoint();
    const int slot = geo_.HitTestDrawer(pt.x(), pt.y());
    if (slot == 0) return;
    // A filled slot opens. An empty one needs a cabinet to put a new drawer in, so without one the
    // user gets a message.
    if (model_.SlotHasDrawer(slot))
        OpenDrawer(slot);
    else if (!model_.HasCabinet())
        ShowMessage("キャビネットが選択されていません。");
    else
        NewDrawer(slot, {});
}

void CCabinetWnd::contextMenuEvent(QContextMenuEvent* e)
{
    const int slot = geo_.HitTestDrawer(e->pos().x(), e->pos().y());
    if (slot == 0) return;
    // Must be set before the entries are added, since IsCommandEnabled reads it for 変更 and 削除.
    model_.contextSlot = slot;
    QMenu menu(this);
    for (const MenuEntry& m : PopupSpec()) {
        if (m.IsSeparator()) {
            menu.addSeparator();
            continue;
        }
        QAction* a = menu.addAction(m.text);
        a->setData(m.id);
        a->setEnabled(IsCommandEnabled(m.id));
    }
    // exec returns null when the menu is dismissed, and then no command runs.
    if (QAction* chosen = menu.exec(e->globalPos())) OnCommand(chosen->data().toInt());
}

bool CCabinetWnd::event(QEvent* e)
{
    // The parts of the cabinet are painted and are not child widgets, so the tip is chosen by
    // position. Elsewhere in the window a tip still showing is hidden.
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const QPoint pt = help->pos();
        QString text;
        if (ToQRect(geo_.listButton).contains(pt))
            text = QStringLiteral("キャビネットのリストを出す");
        else if (ToQRect(geo_.plate).contains(pt))
            text = QStringLiteral("キャビネット名（棚）：クリックして名称入力します。");
        else if (ToQRect(geo_.drawerArea).contains(pt))
            text = QStringLiteral("引き出し：ダブルクリックで開きます。または新規作成においては名称入力します。");
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(e);
}

// ---- drawing

QRect CCabinetWnd::ToQRect(const CabinetRect& r) const { return QRect(r.left, r.top, r.Width(), r.Height()); }

void CCabinetWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The contents go on top of the frame, so this order must be kept or the drawers would cover
    // their labels.
    DrawFrame(p);
    DrawContents(p);
}

void CCabinetWnd::DrawDrawer(QPainter& p, const CabinetRect& cr)
{
    const QRect r = ToQRect(cr);
    p.fillRect(r, kBody);
    p.setPen(kDark);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    Bevel(p, r.adjusted(1, 1, -2, -2), 1 + geo_.bevelLines, kHighlight, kShadow, true);
    // The handle is an eighth of the drawer in both directions, but at least 3 pixels high: a
    // drawer of 160 by 80 gets one of 20 by 10, placed 10 below the top edge. The size comes from
    // the layout and not from `cr`, so a pulled-out front has the same handle.
    const int k = std::max(3, geo_.drawerHeight / 8);
    const int hw = geo_.drawerWidth / 8;
    p.fillRect(QRect(r.left() + (r.width() - hw) / 2, r.top() + k, hw, k), kDark);
}

void CCabinetWnd::DrawFrame(QPainter& p)
{
    const CabinetPoint* roof = geo_.roof;
    QPolygon trapezoid;
    for (int i = 0; i < 4; ++i) trapezoid << QPoint(roof[i].x, roof[i].y);
    p.setPen(kShadow);
    p.setBrush(kLight);
    p.drawPolygon(trapezoid);
    for (int i = 1; i < 6; ++i) {
        const int top = roof[1].x + (roof[2].x - roof[1].x) * i / 6;
        const int bottom = roof[0].x + (roof[3].x - roof[0].x) * i / 6;
        p.drawLine(top, roof[1].y, bottom, roof[0].y);
    }
    p.setBrush(Qt::NoBrush);

    const QRect body = ToQRect(geo_.body);
    p.fillRect(body, kBody);
    Bevel(p, body.adjusted(0, 0, -1, -1), 2, kHighlight, kShadow, true);
    for (int s = 1; s <= kCabinetSlots; ++s) DrawDrawer(p, geo_.SlotRect(s));
    Bevel(p, ToQRect(geo_.drawerArea).adjusted(-2, -2, 1, 1), 2, kHighlight, kShadow, false);

    const QRect plate = ToQRect(geo_.plate);
    Bevel(p, plate.adjusted(-2, -2, 1, 1), 2, kHighlight, kShadow, false);

    const QRect button = ToQRect(geo_.listButton);
    p.fillRect(button, kBody);
    // While pressed, the bevel is drawn sunken and the triangle moves one pixel right and down.
    Bevel(p, button.adjusted(0, 0, -1, -1), 2, kHighlight, kShadow, !listButtonDown_);
    const int shift = listButtonDown_ ? 1 : 0;
    const QPoint c = button.center() + QPoint(shift, shift);
    const int a = std::max(3, button.height() / 6);
    QPolygon triangle;
    triangle << QPoint(c.x() - a, c.y() - a / 2) << QPoint(c.x() + a, c.y() - a / 2) << QPoint(c.x(), c.y() + a / 2 + 1);
    p.setPen(Qt::black);
    p.setBrush(Qt::black);
    p.drawPolygon(triangle);
    p.setBrush(Qt::NoBrush);
}

void CCabinetWnd::DrawContents(QPainter& p)
{
    const QRect plate = ToQRect(geo_.plate);
    p.fillRect(plate, Qt::white);
    if (model_.HasCabinet()) {
        p.setFont(PointFont(geo_.plateFontSize));
        p.setPen(Qt::black);
        p.save();
        // Clipping keeps a name that is too long from being drawn over the plate's border.
        p.setClipRect(plate);
        p.drawText(plate.adjusted(3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   SjisToQString(SjisFieldText(model_.Cabinet().name)));
        p.restore();
    }
    p.setFont(PointFont(geo_.drawerFontSize));
    for (int s = 1; s <= kCabinetSlots; ++s) {
        // The opening drawer is drawn after the loop, so that its shifted front lies over the
        // labels of its neighbours.
        if (s == openingSlot_) continue;
        const QRect band = ToQRect(geo_.LabelBand(s));
        p.fillRect(band, kBody);
        if (model_.SlotHasDrawer(s)) {
            p.save();
            p.setClipRect(band);
            p.setPen(Qt::black);
            p.drawText(band, Qt::AlignCenter, SjisToQString(SjisFieldText(model_.Slot(s).name)));
            p.restore();
        }
        // The selection frame is drawn for an empty slot as well, since new and transferred
        // drawers go into one.
        if (s == model_.selectedSlot) {
            p.setPen(Qt::black);
            p.drawRect(band.adjusted(0, 0, -1, -1));
        }
    }
    if (openingSlot_ != 0) {
        const QRect slot = ToQRect(geo_.SlotRect(openingSlot_));
        const CabinetRect front = geo_.PulledOutFront(openingSlot_);
        // The gap between the slot's top and the pulled-out front is filled black as the open
        // inside. If the front starts 12 pixels lower than the slot, the strip is 12 high and the
        // label moves down by the same 12.
        p.fillRect(QRect(slot.left(), slot.top(), slot.width(), front.top - slot.top()), Qt::black);
        DrawDrawer(p, front);
        const int dy = front.top - slot.top();
        const QRect band = ToQRect(geo_.LabelBand(openingSlot_)).translated(0, dy);
        p.fillRect(band, kBody);
        p.setPen(Qt::black);
        p.drawText(band, Qt::AlignCenter, SjisFieldToQString(openedDrawer_.name));
        p.drawRect(band.adjusted(0, 0, -1, -1));
    }
}
