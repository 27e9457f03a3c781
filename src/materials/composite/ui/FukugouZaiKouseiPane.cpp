/*
 * Edits the composition of one composite in a CFukugouKouseiEditor and links that editor to the
 * database and to the view. Show with a record first saves the composition held, then loads the
 * new one by its key; hiding saves it as well. Load and SaveIfChanged share currentKey_ and
 * lastWritten_, where a currentKey_ of 0 means that nothing is loaded and nothing may be written.
 * Buttons and menu items both arrive at OnCommand, which either drives the editor or asks the view
 * for another pane.
 */
#include "materials/composite/ui/FukugouZaiKouseiPane.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <cstring>

#include "common/ui/KeyForward.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/WindowFrame.h"
#include "materials/composite/ui/FukugouKouseiEditor.h"
#include "materials/composite/ui/FukugouZaiMenus.h"
#include "platform/ui/Help.h"

namespace {

enum Command {
    kInsert = 500, kMove = 501, kDelete = 503,
    kMenuInsert = 32100, kMenuErase = 32102, kMenuDelete = 32103, kMenuMove = 32105,
    kMenuMajor = 31001, kMenuMiddle = 31002, kMenuDetail = 31003,
    kRepaint = 32701, kHelpGuide = 31125, kHelpScreen = 57670,
};

}  // namespace

CFukugouZaiKouseiPane::CFukugouZaiKouseiPane() = default;
CFukugouZaiKouseiPane::~CFukugouZaiKouseiPane() = default;

bool CFukugouZaiKouseiPane::Create(int id, QWidget* parent, const QRect& area)
{
    // A second call, or one without a parent, changes nothing and returns false.
    if (!parent || created_) return false;
    setParent(parent);
    setObjectName(QString::number(id));
    setWindowTitle(QString::fromUtf8("複合材料 - 内部構成"));
    setFocusPolicy(Qt::StrongFocus);
    // Qt then leaves the background alone before painting, so paintEvent has to fill the whole
    // rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    caption_ = CaptionBarHeight(this);
    // From 1024 pixels on, the pane takes 98 percent of the width, and below that it leaves one
    // pixel on either side. An area 1280 wide gives 1254 with a left margin of 13; one 1000 wide
    // gives 998. The height is 96 percent, so 700 becomes 672 with 14 above.
    const int w = area.width() >= 1024 ? area.width() * 98 / 100 : area.width() - 2;
    const int h = area.height() * 96 / 100;
    setGeometry(area.left() + (area.width() - w) / 2, area.top() + (area.height() - h) / 2, w, h);

    const int top = frame_ + caption_ + 2;
    struct B {
        int id;
        const char* caption;
        bool red;
        int tooltip;
        int x, width;
    };
    static const B kButtons[] = {{kBackButton, "材料詳細に戻る", false, 0, 3, 124},
                                 {kInsert, "挿入", false, 500, 140, 42},
                                 {kMove, "移動", false, 501, 184, 42},
                                 {kDelete, "削除", true, 503, 231, 42}};
    for (const B& b : kButtons) {
        auto* button = new CPaneButton(this);
        button->Create(QString::fromUtf8(b.caption), b.red, QRect(frame_ + b.x, top, b.width, 26), this, b.id, b.tooltip);
        connect(button, &CPaneButton::commandIssued, this, [this](int cmd) { OnCommand(cmd); });
        buttons_.push_back(button);
    }
    editor_ = new CFukugouKouseiEditor(this, true);
    const int editorTop = top + 26 + 4;
    // The editor fills what is left inside the frame, starting 4 pixels below the buttons, which
    // are 26 high.
    editor_->Build(QRect(frame_, editorTop, w - 2 * frame_, h - frame_ - editorTop));
    connect(editor_, &CFukugouKouseiEditor::compositeChanged, this, &CFukugouZaiKouseiPane::Notify);
    connect(editor_, &CFukugouKouseiEditor::headerChanged, this, &CFukugouZaiKouseiPane::Notify);
    // While a cell is being edited the row and picker buttons are off, so they cannot act on rows
    // in the middle of an entry; they come back when editing ends.
    connect(editor_, &CFukugouKouseiEditor::editing, this, [this](bool on) {
        EnableButtons(!on);
        editor_->SetPickerButtonsEnabled(!on);
    });
    hide();
    created_ = true;
    active_ = true;
    return true;
}

// Finds a button by its command id, for instance 501 for the move button, and gives null when none
// has it.
CPaneButton* CFukugouZaiKouseiPane::Button(int id) const
{
    for (CPaneButton* b : buttons_)
        if (b->CommandId() == id) return b;
    return nullptr;
}

void CFukugouZaiKouseiPane::EnableButtons(bool on)
{
    for (CPaneButton* b : buttons_) b->Enable(on);
}

void CFukugouZaiKouseiPane::Notify()
{
    FukugouShousaiHeadRec head;
    const FukugouShousaiRec& c = editor_->Composite();
    // Copies the bytes that precede the rows member, so the head record must have the same layout
    // as FukugouShousaiRec up to there; a field added to only one of them would shift the values.
    // The row number is then assigned on its own.
    std::memcpy(static_cast<void*>(&head), &c, offsetof(FukugouShousaiRec, rows));
    head.row = c.row;
    emit compositeChanged(head);
}

void CFukugouZaiKouseiPane::Load(std::int64_t key)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Cleared before the read, so a composite that cannot be opened or read leaves key 0 and a
    // later save cannot write the blank record over a stored one.
    currentKey_ = 0;
    lastWritten_ = 0;
    FukugouShousaiRec composite;
    CFukugouDb db;
    if (key != 0 && db.Open(0)) {
        // Read into a record of its own, so that a read failing halfway leaves the composite given
        // to the editor blank.
        FukugouShousaiRec read;
        if (db.ReadDetail(read, key)) {
            composite = read;
            currentKey_ = key;
        }
    }
    db.Close();
    editor_->SetComposite(composite, currentKey_ != 0);
    QApplication::restoreOverrideCursor();
}

void CFukugouZaiKouseiPane::Show(bool show, const FukugouShousaiHeadRec* composite)
{
    if (!created_) return;
    if (!show) {
        // The pane is hidden whatever the result. After a failed write the editor keeps the
        // composition for the next attempt.
        SaveIfChanged();
        editor_->EndMove();
        hide();
        return;
    }
    // A composition whose saves failed when the pane was left is tried once more before another
    // load takes its place; failing again, it stays shown with its edits.
    if (composite && SaveIfChanged()) {
        Load(composite->key);
        // A newly loaded composite starts on this tab, while a pane reopened without a record
        // returns to the tab it had.
        editor_->ShowTab(CFukugouKouseiEditor::kTabZairyou);
    }
    QWidget::show();
    raise();
    editor_->HeaderGrid()->show();
    editor_->Grid()->show();
    // The first materials are loaded once, at the first show rather than in Create, so a pane that
    // is never opened does not load them.
    if (!shownOnce_) {
        shownOnce_ = true;
        editor_->LoadFirstMaterials();
    }
    emit menuRequested();
    ApplyEnterMove();
    editor_->SyncChoosers();
    editor_->ShowTab(editor_->CurrentTab());
    if (active_) editor_->Grid()->setFocus();
}

bool CFukugouZaiKouseiPane::SaveIfChanged()
{
    if (!created_) return true;
    // Must come first: it brings an edit still open in a cell into the composite that is written
    // below.
    editor_->CommitEdits();
    if (currentKey_ == 0 || currentKey_ == lastWritten_) return true;
    CFukugouDb db;
    // WriteDetail reports failure with 0, and it is not tried when the database does not open.
    const bool written = db.Open(1) && db.WriteDetail(editor_->Composite()) != 0;
    db.Close();
    // Once per load when the write went through; a failed one (its message was shown) is tried
    // again at the next save, at the latest when the pane is left or the work area closes.
    if (written) lastWritten_ = currentKey_;
    return written;
}

void CFukugouZaiKouseiPane::SetActive(bool active)
{
    if (!created_) return;
    active_ = active;
    // Only the strip with the frame and caption is repainted, since the caption is what paintEvent
    // draws according to active_.
    update(QRect(0, 0, width(), frame_ + caption_));
    if (active && isVisible()) editor_->Grid()->setFocus();
}

void CFukugouZaiKouseiPane::ApplyEnterMove()
{
    if (editor_) editor_->ApplyEnterMove();
}

bool CFukugouZaiKouseiPane::IsCommandEnabled(int id) const
{
    // Until Create has run there is no editor to ask, so no command is available.
    if (!created_) return false;
    switch (id) {
    case kInsert:
    case kMenuInsert: return editor_->CanInsert();
    case kDelete:
    case kMenuDelete: return editor_->CanDelete();
    case kMenuErase: return editor_->CanErase();
    case kMove:
    case kMenuMove: return editor_->CanMove();
    case kBackButton:
    case kMenuMajor:
    case kMenuMiddle:
    case kMenuDetail:
    case kRepaint:
    case kHelpGuide:
    case kHelpScreen: return true;
    default: return false;
    }
}

bool CFukugouZaiKouseiPane::OnCommand(int id)
{
    if (!created_) return false;
    // A button and its menu item carry different ids for one action, such as 501 and 32105 for
    // moving. An id not listed here returns false and so goes on to the view.
    switch (id) {
    case kInsert:
    case kMenuInsert: editor_->Insert(); return true;
    case kDelete:
    case kMenuDelete: editor_->Delete(); return true;
    case kMenuErase: editor_->Erase(); return true;
    case kMove:
    case kMenuMove: editor_->ToggleMove(); return true;
    // The pane does not switch by itself: the view saves this composition first and may keep the
    // pane on screen when that fails.
    case kMenuMajor: emit paneRequested(1); return true;
    case kMenuMiddle: emit paneRequested(2); return true;
    case kBackButton:
    case kMenuDetail: emit paneRequested(3); return true;
    case kRepaint: editor_->RepaintGrids(); return true;
    case kHelpGuide: OpenHelp(72622); return true;
    case kHelpScreen: OpenHelp(72623); return true;
    default: return false;
    }
}

std::vector<MenuEntry> CFukugouZaiKouseiPane::MenuSpec() const { return FukugouZaiMenu(kFukugouMenuKousei); }

void CFukugouZaiKouseiPane::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The fill comes first because the edge and the caption are drawn over it.
    p.fillRect(rect(), palette().color(QPalette::Button));
    DrawRaisedEdge(p, this, rect());
    DrawWindowCaption(p, this, QRect(frame_, frame_, width() - 2 * frame_, caption_), windowTitle(), active_);
}

void CFukugouZaiKouseiPane::keyPressEvent(QKeyEvent* e)
{
    // Keys go on to the composition grid's cells.
    if (OfferKeyToChild(this, editor_ ? editor_->Grid()->focusProxy() : nullptr, e)) return;
    QWidget::keyPressEvent(e);
}
