#include "settings/ui/BikouChuushakuPane.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTableView>
#include <algorithm>

#include "common/LayoutGlobals.h"
#include "common/MessageService.h"
#include "common/OptionSettei.h"
#include "common/ui/FukkatsuDlg.h"
#include "common/ui/InplaceEdit.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/WindowFrame.h"
#include "platform/ui/Help.h"
#include "platform/ui/Ime.h"

namespace {

constexpr int kRows = 100;
constexpr int kGridIds[CBikouChuushakuPane::kTabs] = {1385, 1386, 1387, 1388};
constexpr int kButtonIds[6] = {500, 501, 503, 513, 2000, 2001};
const char* const kTabCaptions[CBikouChuushakuPane::kTabs] = {"注釈(項目)", "注釈(総括)", "備考(項目)", "備考(総括)"};
const char* const kColumnCaptions[CBikouChuushakuPane::kTabs] = {"工事項目用注釈", "工事総括用注釈", "工事項目用備考",
                                                                 "工事総括用備考"};
constexpr double kWidths[CBikouChuushakuPane::kTabs] = {31.0, 45.0, 21.0, 21.0};
constexpr int kLimits[CBikouChuushakuPane::kTabs] = {30, 36, 20, 20};
constexpr int kShikyuuhinTab = 2;

}  // namespace

CBikouChuushakuPane::CBikouChuushakuPane() : notes_(MakeChuushakuLists()), remarks_(MakeBikouLists()) {}

CBikouChuushakuPane::~CBikouChuushakuPane()
{
    if (opened_) Finish(true);
}

CPaneButton* CBikouChuushakuPane::Button(int id) const
{
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (kButtonIds[i] == id) return buttons_[i];
    return nullptr;
}

QRect CBikouChuushakuPane::TabRect(int tab) const
{
    return QRect(QPoint(frame_ + 12 + 96 * tab, frame_ + caption_ + 30),
                 QPoint(frame_ + 100 + 96 * tab - 1, frame_ + caption_ + 57 - 1));
}

QRect CBikouChuushakuPane::TabHitRect(int tab) const
{
    return QRect(QPoint(frame_ + 7 + 96 * tab, frame_ + caption_ + 29),
                 QPoint(frame_ + 104 + 96 * tab - 1, frame_ + caption_ + 58 - 1));
}

bool CBikouChuushakuPane::Open(QWidget* parentView, int controlId)
{
    if (!parentView || opened_) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    tab_ = 0;
    setParent(parentView);
    setObjectName(QString::number(controlId));
    setWindowTitle(QStringLiteral("備考・注釈 - 保守登録"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);

    frame_ = 3;
    caption_ = CaptionBarHeight(this);
    const int S = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int winW = S + 2 * frame_ + 410, winH = parentView->height() * 96 / 100;
    setGeometry((parentView->width() - winW) / 2, (parentView->height() - winH) / 2, winW, winH);
    const int clientW = winW - 2 * frame_, clientH = winH - 2 * frame_;
    const int F = frame_, C = caption_;
    const int A = winH - 2 * frame_ - C - 62;
    gridArea_ = QRect(QPoint(F + 8, F + C + 62), QPoint(F + S + 402 - 1, F + C + A + 24 - 1));
    page_ = QRect(QPoint(F + 2, F + C + 56), QPoint(F + S + 408 - 1, F + C + A + 30 - 1));
    // The supplied-material remark sits below the shorter grid of tab 2.
    const int shortBottom = F + C + A - 6;
    const QFontMetrics fm(font());
    const QString label = QStringLiteral("材料が支給品のときの備考");
    const int textH = fm.height() + 3;
    const int midY = (shortBottom + gridArea_.bottom() + 1) / 2;
    boxLabel_ = QRect(F + 8, midY - textH / 2, fm.horizontalAdvance(label) + 2, textH);
    box_ = QRect(boxLabel_.right() + 1 + 6, boxLabel_.top(), 166, textH);
    const int okBottom = (page_.bottom() + 1 + F + clientH + 26) / 2;

    struct ButtonSpec {
        const char* caption;
        bool red;
        int left, right;
    };
    const int M = (clientW - 134) / 2;
    const ButtonSpec specs[6] = {{"挿入", false, 4, 46},   {"移動", false, 46, 88},   {"削除", true, 93, 135},
                                 {"復活", false, 135, 177}, {"O K", false, M, M + 57}, {"ｷｬﾝｾﾙ", false, M + 77, M + 134}};
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const ButtonSpec& s = specs[i];
        const int top = kButtonIds[i] >= 2000 ? okBottom - 26 : F + C + 2;
        buttons_[i] = new CPaneButton(this);
        buttons_[i]->Create(QString::fromUtf8(s.caption), s.red, QRect(F + s.left, top, s.right - s.left, 26), this,
                            kButtonIds[i], kButtonIds[i]);
        connect(buttons_[i], &CPaneButton::commandIssued, this, &CBikouChuushakuPane::OnCommand);
    }

    for (int t = 0; t < kTabs; ++t) {
        auto* g = new CSpreadSheet(this);
        QRect area = gridArea_;
        if (t == kShikyuuhinTab) area.setBottom(shortBottom - 1);
        g->Create(QString(), area, this, kGridIds[t]);
        g->SetRedraw(false);
        g->SetScrollBars(2);
        g->SetSelectOptions(6);
        g->SetMaxCols(1);
        g->SetMaxRows(kRows);
        g->SetRowHeight(-1, DefaultGridRowHeight);
        g->SetCurrentCol(1);
        g->SetCurrentRow(-1);
        g->SetCellType(CSpreadSheet::TypeText);
        g->SetMaxTextLength(kLimits[t]);
        g->SetColWidth(1, kWidths[t]);
        g->SetCellValue(1, 0, QString::fromUtf8(kColumnCaptions[t]));
        g->SetGrayAreaColor(palette().color(QPalette::Dark));
        g->SetCurrentCol(0);
        g->SetCurrentRow(0);
        g->SetRedraw(true);
        g->hide();
        grids_[static_cast<std::size_t>(t)] = g;
        connect(g, &CSpreadSheet::editModeChanged, this, &CBikouChuushakuPane::OnEditMode);
        connect(g, &CSpreadSheet::clicked, this, &CBikouChuushakuPane::OnClick);
    }

    Load();
    active_ = true;
    opened_ = true;
    finished_ = false;
    show();
    raise();
    Grid(0)->show();
    Grid(0)->setFocus();
    ApplyEnterAction();
    EndMove();
    QApplication::restoreOverrideCursor();
    return true;
}

void CBikouChuushakuPane::ShowRows(int tab)
{
    CSpreadSheet& g = *Grid(tab);
    g.SetRedraw(false);
    const CMeishouLists& lists = ListsOf(tab);
    for (int r = 1; r <= kRows; ++r) g.SetCellValue(1, r, SjisToQString(lists.Text(ListOf(tab), r)));
    g.SetRedraw(true);
}

void CBikouChuushakuPane::Load()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        CBikouFile file;
        LoadChuushaku(notes_, file);
    }
    {
        CBikouFile file;
        LoadBikou(remarks_, shikyuuhin_, file);
    }
    for (int t = 0; t < kTabs; ++t)
        if (Grid(t)) ShowRows(t);
    QApplication::restoreOverrideCursor();
}

bool CBikouChuushakuPane::Save()
{
    bool all = true;
    if (notes_.IsModified()) {
        CBikouFile file;
        if (!SaveChuushaku(notes_, file)) {
            all = false;
            ShowMessage("「注釈.mas」に書き込めませんでした。注釈の変更は保存されていません。", kProductCaption,
                        MsgIcon::Warning);
        }
    }
    if (remarks_.IsModified()) {
        CBikouFile file;
        if (!SaveBikou(remarks_, shikyuuhin_, file)) {
            all = false;
            ShowMessage("「備考.mas」に書き込めませんでした。備考の変更は保存されていません。", kProductCaption,
                        MsgIcon::Warning);
        }
    }
    return all;
}

void CBikouChuushakuPane::ApplyEnterAction()
{
    const int move = GlobalOptionSettei().GetActiveCellMove();
    for (CSpreadSheet* g : grids_)
        if (g) g->SetEnterMove(move);
}

void CBikouChuushakuPane::SetActive(bool active)
{
    active_ = active;
    update(QRect(0, 0, width(), frame_ + caption_));
    if (active && CurrentGrid()) CurrentGrid()->setFocus();
}

void CBikouChuushakuPane::SelectTab(int tab)
{
    if (tab < 0 || tab >= kTabs || tab == tab_) return;
    for (CSpreadSheet* g : grids_)
        if (g->GetEditMode()) return;
    EndMove();
    EndShikyuuhinEdit(false);
    Grid(tab)->show();
    Grid(tab)->setFocus();
    Grid(tab_)->hide();
    tab_ = tab;
    update(QRect(frame_, frame_ + caption_ + 28, width() - 2 * frame_, 32));
}

int CBikouChuushakuPane::ActiveRow() const
{
    const int r = CurrentGrid()->GetActiveRow();
    return r >= 1 && r <= kRows ? r : 0;
}

bool CBikouChuushakuPane::ActiveIsVisibleCell() const
{
    const CSpreadSheet* g = CurrentGrid();
    const int c = g->GetActiveCol(), r = g->GetActiveRow();
    return c >= 1 && r >= 1 && r <= kRows && g->IsCellVisible(c, r);
}

bool CBikouChuushakuPane::SelectedBlock(int& a, int& b) const
{
    const CSpreadSheet* g = CurrentGrid();
    if (g->IsBlockSelected()) {
        a = g->GetSelBlockRow();
        b = g->GetSelBlockEndRow();
    } else {
        a = b = ActiveRow();
    }
    if (a > b) std::swap(a, b);
    a = std::max(a, 1);
    b = std::min(b, kRows);
    return a <= b && ActiveRow() != 0;
}

void CBikouChuushakuPane::EndMove()
{
    if (CurrentGrid()) cursor_.SetSheetCursor(0, *CurrentGrid());
    moveFrom_ = 0;
}

void CBikouChuushakuPane::EnableRowButtons(bool on)
{
    for (int id : {500, 503, 501})
        if (CPaneButton* b = Button(id)) b->Enable(on);
}

void CBikouChuushakuPane::OnEditMode(int col, int row, int mode, bool changed)
{
    CSpreadSheet* g = CurrentGrid();
    if (sender() != g) return;
    if (mode == 1) {
        EndMove();
        EnableRowButtons(false);
        return;
    }
    EnableRowButtons(true);
    if (!changed || col != 1 || row < 1 || row > kRows) return;
    const std::optional<std::string> name = QStringToSjis(g->GetCellValue(col, row));
    CMeishouLists& lists = ListsOf(tab_);
    if (!name) ShowMessage("この文字は使用できません。", kProductCaption, MsgIcon::Warning);
    else lists.SetText(ListOf(tab_), row, *name);
    lists.SetModified(true);
    g->SetCellValue(1, row, SjisToQString(lists.Text(ListOf(tab_), row)));
}

void CBikouChuushakuPane::OnClick(int /*col*/, int row)
{
    if (sender() != CurrentGrid() || !IsMoving()) return;
    const int from = moveFrom_;
    EndMove();
    if (row >= 1 && row != from && ListsOf(tab_).Move(ListOf(tab_), from, row)) ShowRows(tab_);
}

bool CBikouChuushakuPane::IsCommandEnabled(int id) const
{
    const CMeishouLists& lists = ListsOf(tab_);
    const int list = ListOf(tab_);
    switch (id) {
    case 500:
    case 32100: return ActiveIsVisibleCell() && lists.CanInsert(list, ActiveRow());
    case 501:
    case 32105: return ActiveRow() != 0 && !lists.IsEmpty(list, ActiveRow());
    case 32102: return ActiveIsVisibleCell() && !lists.IsEmpty(list, ActiveRow());
    case 503:
    case 32103: return ActiveIsVisibleCell();
    case 513:
    case 32104: return !lists.DeletedRows(list).empty();
    default: return true;
    }
}

bool CBikouChuushakuPane::OnCommand(int id)
{
    switch (id) {
    case 500:
    case 32100: InsertRow(); return true;
    case 501:
    case 32105: ToggleMove(); return true;
    case 503:
    case 32103: DeleteRows(false); return true;
    case 32102: DeleteRows(true); return true;
    case 513: {
        const CPaneButton* b = Button(513);
        RestoreRows(b->mapToGlobal(QPoint(0, b->height())));
        return true;
    }
    case 32104: {
        QPoint at = Button(513)->mapToGlobal(QPoint(0, Button(513)->height()));
        if (auto* bar = window()->findChild<QMenuBar*>(); bar && bar->actions().size() >= 2) {
            const QRect item = bar->actionGeometry(bar->actions().at(1));
            at = bar->mapToGlobal(QPoint(item.left(), item.bottom() + 2));
        }
        RestoreRows(at);
        return true;
    }
    case 2000:
        EndShikyuuhinEdit(true);  // a remark still being typed is kept, as grid edits are
        Close();
        return true;
    case 2001: OnCancel(); return true;
    case 32701:
        CurrentGrid()->update();
        CurrentGrid()->View()->viewport()->update();
        return true;
    case 31121: OpenHelp(72554); return true;
    case 57670: OpenHelp(72555); return true;
    default: return false;
    }
}

void CBikouChuushakuPane::InsertRow()
{
    EndMove();
    if (!ActiveIsVisibleCell()) return;
    if (ListsOf(tab_).Insert(ListOf(tab_), ActiveRow())) ShowRows(tab_);
}

void CBikouChuushakuPane::ToggleMove()
{
    if (IsMoving()) {
        EndMove();
        return;
    }
    const int r = ActiveRow();
    if (r == 0 || ListsOf(tab_).IsEmpty(ListOf(tab_), r)) return;
    moveFrom_ = r;
    cursor_.SetSheetCursor(1, *CurrentGrid());
}

void CBikouChuushakuPane::DeleteRows(bool erase)
{
    EndMove();
    if (!ActiveIsVisibleCell()) return;
    const int r = ActiveRow();
    CMeishouLists& lists = ListsOf(tab_);
    const int list = ListOf(tab_);
    if (erase) {
        if (lists.IsEmpty(list, r)) return;
        lists.Erase(list, r, r);  // without asking
    } else {
        if (!lists.IsEmpty(list, r)) {
            const QString text = SjisToQString(lists.Text(list, r)) + QStringLiteral("\nを削除しますか？");
            if (ShowMessage(text.toStdString(), "削除の確認", MsgIcon::Warning, MsgButtons::YesNo) != IDYES) return;
        }
        lists.Delete(list, r, r);
    }
    ShowRows(tab_);
}

void CBikouChuushakuPane::RestoreRows(const QPoint& at)
{
    EndMove();
    CMeishouLists& lists = ListsOf(tab_);
    const auto& list = lists.DeletedRows(ListOf(tab_));
    if (list.empty()) return;
    const int n = static_cast<int>(list.size());
    CFukkatsuDlg dlg(this);
    dlg.requestedPos = at;
    dlg.SetRowCount(n);
    for (int i = 0; i < n; ++i) dlg.SetRow(SjisToQString(list[static_cast<std::size_t>(n - 1 - i)].name), i);
    if (dlg.DoModal() != QDialog::Accepted) return;
    std::vector<int> marked;
    for (int i = 0; i < n; ++i)
        if (dlg.IsRowMarked(i)) marked.push_back(n - 1 - i);
    const int refused = lists.Restore(ListOf(tab_), marked);
    ShowRows(tab_);
    if (refused > 0) ShowMessage("一部／全部が復活できません。", kProductCaption, MsgIcon::Warning);
}

void CBikouChuushakuPane::TakeOverEdits()
{
    for (CSpreadSheet* g : grids_) {
        if (!g || !g->GetEditMode()) continue;
        if (QWidget* editor = g->EditorWidget()) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(editor, &press);
        }
    }
}

void CBikouChuushakuPane::Close()
{
    if (!opened_ || finished_) return;
    Finish(true);
    deleteLater();
}

void CBikouChuushakuPane::OnCancel()
{
    if (!opened_ || finished_) return;
    EndMove();
    EndShikyuuhinEdit(false);
    for (CSpreadSheet* g : grids_)
        if (g && g->GetEditMode()) g->SetEditMode(false);
    notes_.SetModified(false);
    remarks_.SetModified(false);
    Finish(false);
    deleteLater();
}

void CBikouChuushakuPane::Finish(bool save)
{
    if (finished_) return;
    finished_ = true;
    EndMove();
    if (save) {
        TakeOverEdits();
        Save();
    }
    SetImeOpen(this, 0);
    notes_.ClearDeleted();
    remarks_.ClearDeleted();
    hide();
    emit closed();
}

void CBikouChuushakuPane::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    DrawRaisedEdge(p, this, rect());
    DrawWindowCaption(p, this, QRect(frame_, frame_, width() - 2 * frame_, caption_), windowTitle(), active_);
    DrawRaisedEdge(p, this, page_);
    DrawSunkenEdge(p, this, gridArea_.adjusted(-2, -2, 2, 2));
    std::vector<QRect> tabs;
    QStringList captions;
    for (int t = 0; t < kTabs; ++t) {
        tabs.push_back(TabRect(t));
        captions << QString::fromUtf8(kTabCaptions[t]);
    }
    DrawTabStrip(p, this, tabs, captions, tab_, page_, LayoutTextOffset);
    if (tab_ == kShikyuuhinTab) {
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(boxLabel_, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("材料が支給品のときの備考"));
        p.fillRect(box_, Qt::white);
        DrawSunkenEdge(p, this, box_);
        if (!boxEdit_) {
            p.setPen(Qt::black);
            p.drawText(box_.adjusted(3, 0, -1, 0), Qt::AlignLeft | Qt::AlignVCenter, SjisToQString(shikyuuhin_));
        }
    }
}

void CBikouChuushakuPane::OpenShikyuuhinEdit()
{
    if (tab_ != kShikyuuhinTab || boxEdit_) return;
    Grid(kShikyuuhinTab)->SetEditMode(false);
    boxEdit_ = new CInplaceEdit(this);
    boxEdit_->Create(QRect(QPoint(box_.left() + 3, box_.top() + 2), QPoint(box_.right() - 1, box_.bottom() - 1)), this,
                     1019);
    boxEdit_->setMaxLength(19);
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
    boxEdit_ = nullptr;
    if (take) {
        const QString fitted = FitSjisBytes(edit->text(), static_cast<int>(kShikyuuhinBikouBytes));
        if (const std::optional<std::string> text = QStringToSjis(fitted); text && *text != shikyuuhin_) {
            shikyuuhin_ = *text;
            remarks_.SetModified(true);
        }
    }
    SetImeOpen(edit, 0);
    edit->disconnect(this);
    edit->hide();
    edit->deleteLater();
    update(box_);
}

void CBikouChuushakuPane::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    if (tab_ == kShikyuuhinTab && box_.contains(e->position().toPoint())) {
        OpenShikyuuhinEdit();
        return;
    }
    for (int t = 0; t < kTabs; ++t)
        if (TabHitRect(t).contains(e->position().toPoint())) {
            SelectTab(t);
            return;
        }
}

void CBikouChuushakuPane::keyPressEvent(QKeyEvent* e)
{
    if (CurrentGrid() && CurrentGrid()->View()) QApplication::sendEvent(CurrentGrid()->View(), e);
}
