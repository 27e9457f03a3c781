/*
 * Builds and paints the print window, in which a form is picked from a grid, paper and switches
 * are set and the cover fields are filled in. The choices live in the model: a click or button
 * calls it, SyncControls copies its control states back to the widgets, and a repaint shows the
 * rest. Create must come before Show, since it makes the layout, the grid and the child controls.
 * Cover cells are changed through a temporary edit or a picker dialog, and an open edit is closed
 * before printing, saving or another edit begins.
 */
#include "estimate/print/ui/InsatsuWnd.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QThread>
#include <QToolTip>

#include <tuple>

#include "common/OptionSettei.h"
#include "common/FailureMessages.h"
#include "common/MessageService.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/InplaceEdit.h"
#include "common/ui/InplaceMultiEdit.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "common/ui/WindowFrame.h"
#include "ids/CommandIds.h"
#include "ids/PrintingIds.h"
#include "platform/Cp932.h"
#include "platform/SystemError.h"
#include "platform/ui/Help.h"
#include "platform/ui/Ime.h"
#include "printing/ui/GentenHoseiDlg.h"
#include "printing/ui/InsatsuMenuSpec.h"
#include "printing/ui/InsatsuPrinter.h"
#include "estimate/print/ui/KagamiHonbunDlg.h"
#include "estimate/print/ui/KagamiKoumokuDlg.h"
#include "printing/ui/ShoshikiThumbnail.h"
#include "estimate/print/ui/UchiwakeOptionDlg.h"
#include "settings/JishaJouhou.h"

namespace {

// Zero means that the real screen is asked. A positive value replaces its width, and with it the
// layout choices that depend on the width.
int g_desktopWidthForTest = 0;

QRect Q(const PxRect& r) { return QRect(r.x, r.y, r.w, r.h); }

// Per entry: control id, label, whether it is a paper radio button, and its cell in
// layout_.options. Cells 0, 1 and 9 do not appear because DrawOptions paints the thumbnail, the
// form name and the orientation there.
const InsatsuOptionDef kOptionDefs[] = {
    {kIdA3, "Ａ３", true, 2},          {kIdA4, "Ａ４", true, 3},           {kIdB4, "Ｂ４", true, 4},
    {kIdB5, "Ｂ５", true, 5},          {kIdKaku2, "角２封筒", true, 6},    {kIdKaku3, "角３封筒", true, 7},
    {kIdChou3, "長３封筒", true, 8},   {kIdNoZaichuu, "在中を印刷しない", false, 10},
    {kIdNoAmounts, "金額を印字しない", false, 11}, {kIdCompanyOnBack, "自社情報を裏に印刷", false, 12},
    {kIdNoRemarks, "備考欄を印刷しない", false, 14}, {kIdFileCopy, "控えを印刷する", false, 15},
    {kIdSymbols, "シンボルを印字する", false, 16}, {kIdNoUnderline, "備考１～６の下線無し", false, 17},
    {kIdNoNumber, "No.を印刷しない", false, 18},
};

}  // namespace

int CInsatsuWnd::DesktopWidth()
{
    // Without a screen the width falls back to 1024.
    if (g_desktopWidthForTest > 0) return g_desktopWidthForTest;
    const QScreen* s = QApplication::primaryScreen();
    return s ? s->geometry().width() : 1024;
}

void CInsatsuWnd::SetDesktopWidthForTest(int width) { g_desktopWidthForTest = width; }

CInsatsuWnd::CInsatsuWnd() : CInsatsuWnd(std::make_unique<CInsatsuWndModel>()) {}

CInsatsuWnd::CInsatsuWnd(std::unique_ptr<CInsatsuWndModel> model) : model_(std::move(model))
{
    setObjectName(QStringLiteral("InsatsuWnd"));
}

std::vector<InsatsuOptionDef> CInsatsuWnd::OptionDefs() const
{
    return std::vector<InsatsuOptionDef>(std::begin(kOptionDefs), std::end(kOptionDefs));
}

PxRect CInsatsuWnd::WindowRect(int desktopWidth, const PxRect& area, int parentW, int parentH) const
{
    return InsatsuWindowRect(layout_, desktopWidth, area, parentW, parentH);
}

// The last number is the slot in layout_.buttons. A null tip leaves the button without a tooltip.
std::vector<InsatsuButtonDef> CInsatsuWnd::ButtonDefs() const
{
    return {
        {kIdShuuryou, "印刷終了", "元の画面に戻る", 0},
        {kIdKaishi, "印刷開始", "選択した書式を印刷する", 1},
        {kIdPreview, "ﾌﾟﾚﾋﾞｭｰ", "選択した書式の印刷内容を画面で確認", 2},
        {kIdUchiwake, "内訳明細ｵﾌﾟｼｮﾝ", nullptr, 3},
        {kIdGenten, "原点補正", "印刷位置（原点）を調節する", 4},
    };
}

CInsatsuWnd::~CInsatsuWnd()
{
    // The cover was written by the work area's close (SaveCover), where a failure can be told.
    CloseEdit();
}

bool CInsatsuWnd::SaveCover()
{
    // A window that was not created or has never been shown counts as saved, so closing is not
    // held up by it.
    if (!created_ || !shown_) return true;
    CloseEdit();
    // Clears an older error code, so that the cause shown below can only come from this save.
    ClearLastSystemError();
    if (model_->SaveKagamiRec()) return true;
    // Fetched straight after the failed save, before other calls can replace it. A code of 0 leads
    // to a message with an empty cause.
    const int err = LastSystemError();
    ShowFailure(WithCause("鑑の内容を保存できませんでした。", err ? SystemErrorText(err) : std::string()),
                kProductCaption, MsgIcon::Error);
    return false;
}

// The order of the steps matters: font metrics feed the layout, the adjusted layout gives the
// window rectangle, its size gives the grid, and the controls are then placed from both. The
// model's cover record is loaded at the end, when there are controls to show it.
bool CInsatsuWnd::Create(QWidget* parent, const QRect& area, int id, KoujiJouhouRec* header)
{
    model_->SetJobHeader(header);
    // The printer is asked whenever the model runs this test, so the answer follows the printer in
    // effect at that time.
    model_->SetPaperTest([](int paper) {
        CInsatsuPrinter& printer = CInsatsuPrinter::App();
        return printer.IsAvailable() && printer.SupportsPaper(paper);
    });
    const int desktop = DesktopWidth();
    smallScreen_ = desktop <= 640 ? 1 : 0;
    font_ = std::make_unique<QFont>(QStringLiteral("標準ゴシック"));
    font_->setPointSizeF(InsatsuFontTenths(desktop) / 10.0);
    const QFontMetrics fm(*font_);
    const int H = fm.height();
    // Half the width of two full-width characters, thus one of them: 32 pixels give 16. The
    // minimum of 1 keeps the layout from collapsing when the font reports no width.
    const int W = std::max(1, fm.horizontalAdvance(QStringLiteral("標準")) / 2);

    setParent(parent);
    setObjectName(QString::number(id));
    setFont(*font_);
    // Tells Qt not to erase the background first. paintEvent must therefore go on filling the
    // entire window.
    setAttribute(Qt::WA_OpaquePaintEvent);
    layout_ = MakeInsatsuLayout(desktop, W, H, CaptionBarHeight(this), OptionCells());
    AdjustLayout(layout_);
    const PxRect r = WindowRect(desktop, {area.x(), area.y(), area.width(), area.height()},
                                parent ? parent->width() : area.width(), parent ? parent->height() : area.height());
    setGeometry(r.x, r.y, r.w, r.h);
    grid_ = MakeInsatsuGrid(layout_, r.w, r.h);

    // The window is the Qt parent and deletes the buttons, so the map holds plain pointers for
    // lookup by id.
    for (const InsatsuButtonDef& d : ButtonDefs()) {
        auto* b = new CPaneButton(this);
        b->Create(QString::fromUtf8(d.text), false, Q(layout_.buttons[d.slot]), this, d.id, 0);
        if (d.tip) b->setToolTip(QString::fromUtf8(d.tip));
        b->SetFont(font_.get());
        connect(b, &CPaneButton::commandIssued, this, [this](int cmd) { OnCommand(cmd); });
        buttons_[d.id] = b;
    }
    auto* dateButton = new CPaneButton(this);
    // This button lies in a cover cell and reports to OnDateToggle, which is why it is made apart
    // from ButtonDefs and OnCommand.
    dateButton->Create(QStringLiteral("無"), false, Q(layout_.kagami[3]), this, kIdDateToggle, 0);
    dateButton->SetFont(font_.get());
    connect(dateButton, &CPaneButton::commandIssued, this, [this](int) { OnDateToggle(); });
    buttons_[kIdDateToggle] = dateButton;

    combo_ = new QComboBox(this);
    combo_->setObjectName(QString::number(kIdJisha));
    combo_->setGeometry(Q(layout_.jishaCombo));
    // The items go in before the signal is connected. Adding the first item to an empty combo box
    // makes it current, and that change would otherwise overwrite the model's company index.
    for (int c = 0; c < 2; ++c)
        combo_->addItem(SjisToQString(JishaFieldText(TheJishaJouhou().Rec(c), 0)));
    connect(combo_, &QComboBox::currentIndexChanged, this, [this](int i) { model_->SetJishaIndex(i == 1 ? 1 : 0); });

    for (const auto& [rid, text, cell] : {std::tuple{kIdGengou, "元号", 4}, std::tuple{kIdSeireki, "西暦", 5}}) {
        auto* rb = new QRadioButton(QString::fromUtf8(text), this);
        rb->setObjectName(QString::number(rid));
        // Qt would treat the radio buttons of one parent as a single group, so choosing a paper
        // would switch off the era choice. With this off, the code sets the checks itself.
        rb->setAutoExclusive(false);
        rb->setGeometry(Q(layout_.kagami[cell]));
        const int mode = rid == kIdGengou ? 1 : 0;
        connect(rb, &QAbstractButton::clicked, this, [this, mode] { OnNengouChoice(mode); });
        options_[rid] = rb;
    }
    for (const InsatsuOptionDef& d : OptionDefs()) {
        QAbstractButton* b = d.radio ? static_cast<QAbstractButton*>(new QRadioButton(QString::fromUtf8(d.text), this))
                                     : new QCheckBox(QString::fromUtf8(d.text), this);
        b->setObjectName(QString::number(d.id));
        b->setAutoExclusive(false);
        b->setGeometry(Q(layout_.options[d.cell]));
        const int oid = d.id;
        const bool radio = d.radio;
        connect(b, &QAbstractButton::clicked, this, [this, oid, radio] {
            if (radio)
                model_->OnPaperChoice(oid);
            else
                model_->ToggleCheck(oid);
            // Qt has already flipped the clicked button by now. Copying the model's states back
            // makes the display agree with what the model accepted, including changes to other
            // options.
            SyncControls();
        });
        options_[d.id] = b;
    }
    if (grid_.NeedsScroll()) {
        scroll_ = new QScrollBar(Qt::Vertical, this);
        scroll_->setObjectName(QString::number(kIdScroll));
        scroll_->setRange(0, grid_.scrollMax);
        scroll_->setPageStep(grid_.rows);
        scroll_->setGeometry(grid_.left + grid_.columns * grid_.cellW + 1, grid_.top, 16, grid_.rows * grid_.cellH + 1);
        // The bar counts grid rows while the model counts forms: with four columns, value 2 makes
        // form 8 the first visible one.
        connect(scroll_, &QScrollBar::valueChanged, this, [this](int v) {
            model_->SetFirstVisible(v * grid_.columns);
            update();
        });
    }
    model_->LoadKagamiRec();
    // An index other than 0 or 1 leaves the combo box as it is.
    if (model_->JishaIndex() == 0 || model_->JishaIndex() == 1) combo_->setCurrentIndex(model_->JishaIndex());
    model_->SetFirstVisible(0);
    // -1 stands for no form, so the window starts without a selection.
    model_->SelectFormat(-1);
    const int nengou = GlobalOptionSettei().GetNengouMode();
    options_[kIdGengou]->setChecked(nengou != 0);
    options_[kIdSeireki]->setChecked(nengou == 0);
    active_ = true;
    // Show and SaveCover do nothing of substance until this is set, hence its place after the
    // controls and the record are ready.
    created_ = true;
    SyncControls();
    hide();
    return true;
}

int CInsatsuWnd::Show(int show, int calcFlag, TokuisakiRec* customer)
{
    CloseEdit();
    if (created_) {
        model_->Show(show, calcFlag, customer);
        if (show) {
            // Not reset when the window is hidden, so SaveCover still writes the cover after the
            // user has left the window.
            shown_ = true;
            // The title is read after the model's Show, which received the new arguments.
            title_ = SjisToQString(model_->Title());
            setWindowTitle(title_);
            SyncControls();
            QWidget::show();
            raise();
            SetMainMenu();
        } else {
            hide();
        }
    }
    SetImeOpen(this, 0);
    return created_ ? 1 : 0;
}

// Moving the bar to 0 also resets the model's first visible form through the valueChanged handler.
void CInsatsuWnd::ClearSelection()
{
    model_->ClearSelection();
    if (scroll_) scroll_->setValue(0);
    SyncControls();
    update();
}

void CInsatsuWnd::SetActive(int active)
{
    active_ = active != 0;
    // The active state affects the caption alone, so nothing below it is repainted.
    update(0, 0, width(), layout_.captionHeight);
    if (active_) setFocus();
}

int CInsatsuWnd::GetJishaIndex() const { return combo_ && combo_->currentIndex() == 1 ? 1 : 0; }

// One-way copy from model to widgets. It cannot loop back, because the option handlers listen to
// clicked, which setChecked does not emit.
void CInsatsuWnd::SyncControls()
{
    for (auto& [id, b] : options_) {
        // The era choice comes from the option settings and is kept by OnNengouChoice, so the
        // model's control states must not overwrite it.
        if (id == kIdGengou || id == kIdSeireki) continue;
        const InsatsuCtrlState& s = model_->Ctrl(id);
        b->setVisible(s.visible);
        b->setEnabled(s.enabled);
        b->setChecked(s.checked);
    }
    for (int id : {kIdKaishi, kIdPreview, kIdUchiwake, kIdGenten, kIdShuuryou})
        if (CPaneButton* b = Button(id)) b->Enable(model_->Ctrl(id).enabled);
    // The caption reads 有 while the date is cleared and 無 while it is present.
    buttons_[kIdDateToggle]->SetCaption(model_->DateCleared() ? QStringLiteral("有") : QStringLiteral("無"), 0);
}

void CInsatsuWnd::SelectFormat(int index)
{
    model_->SelectFormat(index);
    SyncControls();
    update();
}

// The reverse of the hit test in mousePressEvent. With four columns and form 8 first, form 13 is 5
// places on, thus row 1, column 1. A form scrolled out of view gives an empty rectangle.
QRect CInsatsuWnd::FormatCellRect(int index) const
{
    const int rel = index - model_->FirstVisible();
    if (rel < 0 || rel >= grid_.columns * grid_.rows) return {};
    return Q(grid_.Cell(rel / grid_.columns, rel % grid_.columns));
}

QRect CInsatsuWnd::KagamiCellRect(int cell) const { return Q(layout_.kagami[static_cast<std::size_t>(cell)]); }

CPaneButton* CInsatsuWnd::Button(int id) const
{
    auto it = buttons_.find(id);
    return it == buttons_.end() ? nullptr : it->second;
}

QAbstractButton* CInsatsuWnd::OptionButton(int id) const
{
    auto it = options_.find(id);
    return it == options_.end() ? nullptr : it->second;
}

QPoint CInsatsuWnd::BelowButton(int id) const
{
    const CPaneButton* b = Button(id);
    // QRect::bottom() is the last row inside the button, so 1 is added to start directly below it.
    // An unknown id gives the point (0, 0).
    return b ? mapToGlobal(QPoint(b->x(), b->geometry().bottom() + 1)) : QPoint();
}

void CInsatsuWnd::SetMainMenu()
{
    // MenuSpec stays empty until this is set at the first showing.
    menuSet_ = true;
    emit menuChanged();
}

std::vector<MenuEntry> CInsatsuWnd::MenuSpec() const
{
    return menuSet_ ? InsatsuMenuSpec(InsatsuMenu222()) : std::vector<MenuEntry>{};
}

// Serves the pane buttons and the menu alike. The return value tells whether the id was handled,
// so an unknown id can be passed on.
bool CInsatsuWnd::OnCommand(int id)
{
    switch (id) {
    case kIdKaishi:
    case kIdPreview:
        // The edit is closed first, so no cell is still open while the model prints. The
        // comparison passes true for printing and false for the preview.
        CloseEdit();
        model_->PrintOrPreview(id == kIdKaishi);
        return true;
    case kIdShuuryou:
        CloseEdit();
        model_->PrintEnd();
        return true;
    case kIdUchiwake:
        OnUchiwake();
        return true;
    case kIdGenten:
        OnOrigin(false);
        return true;
    case PrintingIds::kCmdGentenHosei:
        OnOrigin(true);
        return true;
    case PrintingIds::kCmdKoumutenKeishiki:
        // A switch between 0 and 1: a value other than 1 becomes 1.
        KoumutenKeishiki() = KoumutenKeishiki() == 1 ? 0 : 1;
        return true;
    case PrintingIds::kCmdUsersGuide:
        OpenHelp(model_->DocKind() == 2 ? 72597 : 67837);
        return true;
    case CommandIds::kCmdHelpIndex:
        OpenHelp(72588);
        return true;
    default:
        return false;
    }
}

// -1 marks a command that has no check mark; 0 and 1 are the unchecked and checked states.
int CInsatsuWnd::CommandCheckState(int id) const
{
    if (id != PrintingIds::kCmdKoumutenKeishiki) return -1;
    return KoumutenKeishiki() == 1 ? 1 : 0;
}

void CInsatsuWnd::OnUchiwake()
{
    if (!model_->UchiwakeApplies()) return;
    auto& items = model_->Koumoku();
    // The dialog is handed the addresses of the model's own options and item list, so these must
    // stay in place while it is open.
    RunUchiwakeOptionDlg(this, BelowButton(kIdUchiwake), &model_->SummaryOption(), &model_->ItemsOption(),
                         items.data(), static_cast<int>(items.size()));
}

void CInsatsuWnd::OnOrigin(bool fromMenu)
{
    // The entry fetched next is used without a null test, so this check has to refuse whenever no
    // form is selected.
    if (!model_->CanOriginCorrect(fromMenu)) return;
    const InsatsuShoshikiRec* e = model_->SelectedEntry();
    CGentenHoseiDlg dlg(this);
    // From the menu: below its fourth item, "原点補正".
    const QPoint at = fromMenu ? BelowMenuBarEntry(this, 3, mapToGlobal(QPoint(0, 0))) : BelowButton(kIdGenten);
    dlg.SetPosition(at.x(), at.y());
    dlg.SetForm(e->form);
    dlg.SetPaper(model_->PaperInEffect());
    dlg.SetOrientation(e->orientation);
    dlg.SetShoshikiName(SjisFieldText(e->name1));
    dlg.SetThumbnail(e->thumbnail);
    dlg.DoModal();
}

// The pointers are not cleared here but in OnEditEnded. At most one of the two edits is open,
// because BeginItemEdit closes the old one before it makes another.
void CInsatsuWnd::CloseEdit()
{
    if (edit_) edit_->Destroy();
    if (nameEdit_) nameEdit_->Destroy();
}

void CInsatsuWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    const QPoint pt = event->position().toPoint();
    int row = 0, column = 0;
    if (grid_.HitTest(pt.x(), pt.y(), &row, &column)) {
        // With four columns and form 8 first, a click in row 1, column 2 means form 8 + 4 + 2 =
        // 14.
        const int index = model_->FirstVisible() + row * grid_.columns + column;
        // The selected form and the blank places behind the last form ignore the click, and an
        // edit that is open stays open.
        if (index == model_->Selected() || index >= kShoshikiCount) return;
        CloseEdit();
        SelectFormat(index);
        return;
    }
    OnItemClick(pt);
}

void CInsatsuWnd::OnItemClick(const QPoint& point)
{
    for (int cell = 0; cell < kKagamiCellCount; ++cell) {
        if (!layout_.kagami[static_cast<std::size_t>(cell)].ContainsInside(point.x(), point.y())) continue;
        // The model decides what a click does: 0 opens an edit, 2 and 3 step through fixed texts,
        // 4 and 5 open a picker. Other codes merely repaint the cell.
        switch (CInsatsuWndModel::CellAction(cell)) {
        case 0: BeginItemEdit(cell); break;
        case 2: model_->CycleHonorific(); break;
        case 3: model_->ToggleNameLabel(); break;
        case 4:
        case 5: PickDescription(cell); break;
        default: break;
        }
        // Two pixels more on each side, so that the cell's edge is redrawn as well.
        update(KagamiCellRect(cell).adjusted(-2, -2, 2, 2));
        return;
    }
}

void CInsatsuWnd::BeginItemEdit(int cell)
{
    CloseEdit();
    const KagamiEditSpec spec = model_->BeginItemEdit(cell);
    // An id of 0 means that the model offers no edit for this cell.
    if (spec.id == 0) return;
    const QRect c = KagamiCellRect(cell);
    if (spec.id == kIdEditJobName && spec.multiLine) {
        // Both lines of the job name in one edit, Ctrl+Enter between them.
        nameEdit_ = new CInplaceMultiEdit(this);
        connect(nameEdit_, &CInplaceMultiEdit::editEnded, this, &CInsatsuWnd::OnEditEnded);
        // Room for two text lines but never more than the cell. With a cell 40 high and characters
        // of 16 the edit is 36 high and starts 2 below the cell's top.
        const int h = std::min(c.height(), layout_.charH * 2 + 4);
        nameEdit_->Create(QRect(c.left() + 2, c.top() + (c.height() - h) / 2, c.width() - 3, h), this, spec.id);
        SetWndFont(nameEdit_, font_.get());
        nameEdit_->SetText(SjisToQString(spec.text));
        nameEdit_->SetLimits(spec.limitBytes, 2);
        editCell_ = cell;
        SetImeOpen(nameEdit_, spec.imeOpen ? 1 : 0);
        return;
    }
    // A fresh edit each time, so its byte limit is the cell's alone.
    edit_ = new CInplaceEdit(this);
    connect(edit_, &CInplaceEdit::editEnded, this, &CInsatsuWnd::OnEditEnded);
    const int h = std::min(c.height(), layout_.charH + 4);
    edit_->Create(QRect(c.left() + 2, c.top() + (c.height() - h) / 2, c.width() - 3, h), this, spec.id);
    SetWndFont(edit_, font_.get());
    edit_->setAlignment(spec.rightAligned ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    edit_->setText(SjisToQString(spec.text));
    // The limit counts Shift_JIS bytes, not characters: 20 bytes take ten full-width characters or
    // twenty half-width ones.
    LimitSjisBytes(edit_, spec.limitBytes);
    editCell_ = cell;
    SetImeOpen(edit_, spec.imeOpen ? 1 : 0);
}

void CInsatsuWnd::OnEditEnded(int id, bool cancelled)
{
    // An end signal that arrives after the edit was dealt with finds both pointers null and is
    // ignored.
    if (!edit_ && !nameEdit_) return;
    const QString typed = nameEdit_ ? nameEdit_->Text() : edit_->text();
    QWidget* ended = nameEdit_ ? static_cast<QWidget*>(nameEdit_) : static_cast<QWidget*>(edit_);
    ended->hide();
    // This slot can run inside the edit's own signal, so the widget must outlive the call. Qt
    // deletes it later from the event loop.
    ended->deleteLater();
    // Cleared before the message and the model call below, so that anything these set off finds no
    // open edit.
    edit_ = nullptr;
    nameEdit_ = nullptr;
    const std::optional<std::string> text = QStringToSjis(typed);
    // A character the files cannot hold is refused rather than dropped with the rest of the text.
    if (!cancelled && !text) ShowMessage("この文字は使用できません。", kProductCaption, MsgIcon::Warning);
    // Text that cannot be converted is handed on as a cancelled edit, so the cell keeps its old
    // content.
    model_->OnInplaceEditEnd(id, text.value_or(std::string()), cancelled || !text);
    if (editCell_ >= 0) update(KagamiCellRect(editCell_).adjusted(-2, -2, 2, 2));
    editCell_ = -1;
}

void CInsatsuWnd::PickDescription(int cell)
{
    // From cell 10 on, titles and bodies alternate, two cells to a line. Cell 15 gives k = 2 and
    // is odd, so it is the body of the third line.
    const int k = (cell - 10) / 2;
    const bool body = cell % 2 == 1;
    const QRect c = KagamiCellRect(cell);
    // The cell is framed while its picker is open.
    framedCell_ = cell;
    // Painted at once by repaint(), so the frame already stands when the picker is built.
    repaint(c.adjusted(-2, -2, 2, 2));
    std::unique_ptr<CKagamiPickerDlg> dlg;
    if (body)
        dlg = std::make_unique<CKagamiHonbunDlg>(this);
    else
        dlg = std::make_unique<CKagamiKoumokuDlg>(this);
    const QPoint at = mapToGlobal(QPoint(c.right() + 1, c.top() - 5));
    dlg->SetPosition(at.x(), at.y());
    dlg->SetSide(model_->InvoiceSide());
    // The picker numbers the lines from 1, the record from 0.
    dlg->SetLine(k + 1);
    const KagamiRec::Line& line = model_->Kagami().lines[k];
    dlg->SetResultText(body ? SjisFieldText(line.body) : SjisFieldText(line.title));
    // A picker closed in another way leaves the record unchanged.
    if (dlg->DoModal() == QDialog::Accepted) model_->SetDescription(k, body, dlg->ResultText());
    framedCell_ = -1;
    update(c.adjusted(-2, -2, 2, 2));
}

void CInsatsuWnd::OnDateToggle()
{
    // The pause happens only if an edit was open, and it blocks the window's thread while it
    // lasts.
    if (edit_ || nameEdit_) {
        CloseEdit();
        QThread::msleep(100);
    }
    model_->OnDateToggle();
    SyncControls();
    update();
}

void CInsatsuWnd::OnNengouChoice(int mode)
{
    // Both buttons are set by hand since automatic exclusion is off. This also keeps a chosen
    // button checked when it is clicked again.
    options_[kIdGengou]->setChecked(mode == 1);
    options_[kIdSeireki]->setChecked(mode == 0);
    if (model_->OnNengouChoice(mode)) update();
}

QString CInsatsuWnd::CellToolTip(int cell) const
{
    // Tips are given on narrow desktops alone. From 1024 pixels on the text is empty, and event()
    // then takes down a tip that is still showing.
    if (layout_.desktopWidth >= 1024) return {};
    if (cell == 7) return QStringLiteral("敬称：クリックして切り替える");
    if (cell == 8) return QStringLiteral("工事名、件名を切り替える");
    if (cell >= 10 && cell < kKagamiCellCount)
        return cell % 2 == 0 ? QStringLiteral("説明タイトル（全角６文字）：クリックして入力またはリストから選択")
                             : QStringLiteral("説明本文（全角１８文字）：クリックして入力またはリストから選択");
    return {};
}

bool CInsatsuWnd::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        for (int cell = 0; cell < kKagamiCellCount; ++cell) {
            if (!KagamiCellRect(cell).contains(help->pos())) continue;
            const QString tip = CellToolTip(cell);
            if (!tip.isEmpty()) {
                // Passing the cell's rectangle makes Qt hide the tip once the mouse leaves that
                // cell.
                QToolTip::showText(help->globalPos(), tip, this, KagamiCellRect(cell));
                return true;
            }
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

// ---------------------------------------------------------------------------------------------
// Painting

void CInsatsuWnd::DrawGroup(QPainter& p, const PxRect& r, const QString& title)
{
    // The frame starts half a character down, so that the title stands across its upper line.
    const QRect box = Q(r).adjusted(0, layout_.charH / 2, 0, 0);
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(box.adjusted(0, 0, -1, -1));
    // The light frame, moved one pixel down and right of the dark one, gives the engraved look.
    p.setPen(palette().color(QPalette::Light));
    p.drawRect(box.adjusted(1, 1, 0, 0));
    const QFontMetrics fm(font());
    const int tw = fm.horizontalAdvance(title) + 8;
    const QRect t(box.center().x() - tw / 2, r.y, tw, layout_.charH);
    // Covers the piece of frame behind the title, so it must follow both rectangles and precede
    // the text.
    p.fillRect(t, palette().color(QPalette::Button));
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(t, Qt::AlignCenter, title);
}

// The background goes first because everything after it is drawn on top. Until Show has set a
// title the caption reads 印刷.
void CInsatsuWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(font());
    p.fillRect(rect(), palette().color(QPalette::Button));
    DrawRaisedEdge(p, this, rect());
    DrawWindowCaption(p, this, QRect(2, 2, width() - 4, layout_.captionHeight - 2), title_.isEmpty() ? QStringLiteral("印刷") : title_,
                      active_);
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(QRect(layout_.jishaCombo.x - 2 - 6 * layout_.charW, layout_.jishaLabel.y, 6 * layout_.charW, 26),
               Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("自社情報"));
    DrawKagami(p);
    DrawOptions(p);
    DrawGrid(p);
}

void CInsatsuWnd::DrawKagami(QPainter& p)
{
    DrawGroup(p, layout_.kagamiGroup, SjisToQString(model_->KagamiTitle()));
    const KagamiRec& k = model_->Kagami();
    const auto cell = [&](int i) { return KagamiCellRect(i); };
    // These cells and those from 10 on get a white ground. Cells 7 and 8 keep the window colour
    // under their sunken edge; a click changes them in place instead of opening an edit.
    for (int i : {0, 1, 2, 6, 9}) {
        p.fillRect(cell(i), Qt::white);
        DrawSunkenEdge(p, this, cell(i));
    }
    for (int i = 10; i < kKagamiCellCount; ++i) {
        p.fillRect(cell(i), Qt::white);
        DrawSunkenEdge(p, this, cell(i));
    }
    DrawSunkenEdge(p, this, cell(7));
    DrawSunkenEdge(p, this, cell(8));
    p.setPen(Qt::black);
    const int pad = 4;
    // Places a caption to the left of its cell, right-aligned in a strip eight characters wide, so
    // short and long captions end at the same edge.
    const auto label = [&](int i, const QString& text) {
        const QRect c = cell(i);
        p.drawText(QRect(c.left() - 5 - 8 * layout_.charW, c.top(), 8 * layout_.charW, c.height()),
                   Qt::AlignRight | Qt::AlignVCenter, text);
    };
    const QString units[3] = {QStringLiteral("年"), QStringLiteral("月"), QStringLiteral("日")};
    const QString dates[3] = {SjisFieldToQString(k.year), SjisFieldToQString(k.month), SjisFieldToQString(k.day)};
    for (int i = 0; i < 3; ++i) {
        const QRect c = cell(i);
        p.drawText(c.adjusted(2, 0, -pad, 0), Qt::AlignRight | Qt::AlignVCenter, dates[i]);
        p.drawText(QRect(c.right() + 4, c.top(), 2 * layout_.charW, c.height()), Qt::AlignLeft | Qt::AlignVCenter, units[i]);
    }
    label(0, QStringLiteral("印刷日付"));
    label(6, QStringLiteral("提出先"));
    TokuisakiRec* customer = model_->Customer();
    // Without a customer the cell stays blank.
    if (customer) p.drawText(cell(6).adjusted(pad, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, SjisFieldToQString(customer->name));
    p.drawText(cell(7).adjusted(pad, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, SjisFieldToQString(k.honorific));
    p.drawText(cell(8).adjusted(pad, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, SjisFieldToQString(k.nameLabel));
    p.drawText(cell(9).adjusted(pad, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, SjisToQString(model_->JobNameText()));
    static const char* digits[6] = {"１", "２", "３", "４", "５", "６"};
    // Line j fills cells 10 + 2j and 11 + 2j: the third line goes to 14 and 15, the same pairing
    // that PickDescription undoes.
    for (int j = 0; j < 6; ++j) {
        label(10 + 2 * j, QString::fromUtf8(digits[j]));
        p.drawText(cell(10 + 2 * j).adjusted(pad, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, SjisFieldToQString(k.lines[j].title));
        p.drawText(cell(11 + 2 * j).adjusted(pad, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, SjisFieldToQString(k.lines[j].body));
    }
    // Drawn last, so that the cell's white ground cannot cover the frame.
    if (framedCell_ >= 0) {
        p.setPen(Qt::black);
        p.drawRect(cell(framedCell_).adjusted(0, 0, -1, -1));
    }
}

void CInsatsuWnd::DrawOptions(QPainter& p)
{
    DrawGroup(p, layout_.optionGroup, QStringLiteral("印刷書式項目"));
    const auto cell = [&](int i) { return Q(layout_.options[static_cast<std::size_t>(i)]); };
    p.setPen(Qt::black);
    const auto label = [&](int i, const QString& text) {
        const QRect c = cell(i);
        p.drawText(QRect(c.left() - 5 - 5 * layout_.charW, c.top(), 5 * layout_.charW, c.height()),
                   Qt::AlignRight | Qt::AlignVCenter, text);
    };
    label(1, QStringLiteral("書式名"));
    label(2, QStringLiteral("用紙"));
    label(9, QStringLiteral("用紙方向"));
    const InsatsuShoshikiRec* e = model_->SelectedEntry();
    // With no form chosen, or an empty place in the table, just the group and its labels appear.
    if (!e || e->form == 0) return;
    const QPixmap thumb = ShoshikiThumbnail(e->thumbnail);
    const QRect c0 = cell(0);
    p.drawPixmap(c0.center().x() - thumb.width() / 2, c0.center().y() - thumb.height() / 2, thumb);
    p.drawText(cell(1), Qt::AlignLeft | Qt::AlignVCenter, SjisFieldToQString(e->name1));
    p.drawText(cell(9), Qt::AlignLeft | Qt::AlignVCenter, e->orientation ? QStringLiteral("縦") : QStringLiteral("横"));
}

void CInsatsuWnd::DrawGrid(QPainter& p)
{
    // One pixel more than the cells take, for the closing line on the right and at the bottom.
    const int gw = grid_.columns * grid_.cellW + 1, gh = grid_.rows * grid_.cellH + 1;
    const QFontMetrics fm(font());
    const QString title = QStringLiteral("印刷書式表");
    const int titleTop = grid_.top - fm.height() - 4;
    // The heading is dropped when there is too little room between the caption bar and the grid.
    if (layout_.captionHeight + 30 < titleTop)
        p.drawText(QRect(grid_.left, titleTop, gw, fm.height()), Qt::AlignCenter, title);
    // The grey ground shows through wherever the white cells leave a gap, and so forms the grid
    // lines.
    p.fillRect(grid_.left, grid_.top, gw, gh, QColor(192, 192, 192));
    const InsatsuShoshikiRec* table = model_->Table();
    for (int r = 0; r < grid_.rows; ++r) {
        for (int c = 0; c < grid_.columns; ++c) {
            const QRect cr = Q(grid_.Cell(r, c));
            p.fillRect(cr, Qt::white);
            const int index = model_->FirstVisible() + r * grid_.columns + c;
            // The cell is already white here, so an empty place or one past the table's end stays
            // as a blank cell.
            if (!table || index >= kShoshikiCount || table[index].form == 0) continue;
            const InsatsuShoshikiRec& e = table[index];
            // Splits the spare height into three equal gaps. A cell 125 high with text of 16
            // leaves (125 - 32 - 65) / 3 = 9: the picture starts at 9 and the names at 9 + 64 + 9
            // = 82. In a low cell the gap is held at 0.
            const int m = std::max(0, (cr.height() - 2 * fm.height() - 65) / 3);
            const QPixmap thumb = ShoshikiThumbnail(e.thumbnail);
            p.drawPixmap(cr.center().x() - 32, cr.top() + m, thumb.scaled(64, 64));
            p.setPen(Qt::black);
            const int ty = cr.top() + m + 64 + m;
            p.drawText(QRect(cr.left(), ty, cr.width(), fm.height()), Qt::AlignHCenter, SjisFieldToQString(e.name1));
            p.drawText(QRect(cr.left(), ty + fm.height(), cr.width(), fm.height()), Qt::AlignHCenter, SjisFieldToQString(e.name2));
            // The frame comes after the picture and the names so that it stays visible. A selected
            // form that is scrolled away has no cell here and gets none.
            if (index == model_->Selected()) {
                p.setPen(Qt::black);
                p.drawRect(cr.adjusted(0, 0, -1, -1));
            }
        }
    }
}
