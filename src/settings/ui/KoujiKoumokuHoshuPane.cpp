#include "settings/ui/KoujiKoumokuHoshuPane.h"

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
#include "common/ui/PaneButton.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/WindowFrame.h"
#include "platform/ui/Help.h"
#include "platform/ui/Ime.h"

namespace {

constexpr int kGridIds[CKoujiKoumokuHoshuPane::kTabs] = {1383, 1382, 1381};
constexpr int kButtonIds[6] = {500, 501, 503, 513, 2000, 2001};
const char* const kTabCaptions[CKoujiKoumokuHoshuPane::kTabs] = {"工事項目", "大区分", "小区分"};
const char* const kColumnCaptions[CKoujiKoumokuHoshuPane::kTabs] = {"工事項目名称", "大区分名称", "小区分名称"};

}  // namespace

CKoujiKoumokuHoshuPane::CKoujiKoumokuHoshuPane() : lists_(MakeKoujiKoumokuLists()) {}

CKoujiKoumokuHoshuPane::~CKoujiKoumokuHoshuPane()
{
    if (opened_) Finish(true);
}

CPaneButton* CKoujiKoumokuHoshuPane::Button(int id) const
{
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (kButtonIds[i] == id) return buttons_[i];
    return nullptr;
}

QRect CKoujiKoumokuHoshuPane::TabRect(int tab) const
{
    return QRect(QPoint(frame_ + 12 + 96 * tab, frame_ + caption_ + 30), QPoint(frame_ + 100 + 96 * tab - 1, frame_ + caption_ + 57 - 1));
}

QRect CKoujiKoumokuHoshuPane::TabHitRect(int tab) const
{
    return QRect(QPoint(frame_ + 7 + 96 * tab, frame_ + caption_ + 29), QPoint(frame_ + 104 + 96 * tab - 1, frame_ + caption_ + 58 - 1));
}

bool CKoujiKoumokuHoshuPane::Open(QWidget* parentView, int controlId)
{
    if (!parentView || opened_) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    tab_ = 0;
    setParent(parentView);
    setObjectName(QString::number(controlId));
    setWindowTitle(QStringLiteral("工事項目 - 保守登録"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);

    frame_ = 3;
    caption_ = CaptionBarHeight(this);
    const int S = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int winW = S + 2 * frame_ + 346, winH = parentView->height() * 96 / 100;
    setGeometry((parentView->width() - winW) / 2, (parentView->height() - winH) / 2, winW, winH);
    const int clientW = winW - 2 * frame_, clientH = winH - 2 * frame_;
    const int F = frame_, C = caption_;
    gridArea_ = QRect(QPoint(F + 8, F + C + 62), QPoint(F + S + 338 - 1, F + clientH - 38 - 1));
    page_ = QRect(QPoint(F + 2, F + C + 56), QPoint(F + S + 344 - 1, F + clientH - 32 - 1));

    struct ButtonSpec {
        const char* caption;
        bool red;
        int left, right;
    };
    const int M = (clientW - 134) / 2;
    const ButtonSpec specs[6] = {{"挿入", false, 4, 48},   {"移動", false, 48, 92},   {"削除", true, 97, 141},
                                 {"復活", false, 141, 185}, {"O K", false, M, M + 57}, {"ｷｬﾝｾﾙ", false, M + 77, M + 134}};
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const ButtonSpec& s = specs[i];
        const int top = kButtonIds[i] >= 2000 ? F + clientH - 29 : F + C + 2;
        buttons_[i] = new CPaneButton(this);
        buttons_[i]->Create(QString::fromUtf8(s.caption), s.red, QRect(F + s.left, top, s.right - s.left, 26), this,
                            kButtonIds[i], kButtonIds[i]);
        connect(buttons_[i], &CPaneButton::commandIssued, this, &CKoujiKoumokuHoshuPane::OnCommand);
    }

    for (int t = 0; t < kTabs; ++t) {
        auto* g = new CSpreadSheet(this);
        g->Create(QString(), gridArea_, this, kGridIds[t]);
        g->SetRedraw(false);
        g->SetScrollBars(2);
        g->SetSelectOptions(6);
        g->SetMaxCols(1);
        g->SetMaxRows(kKoujiKoumokuRows);
        g->SetRowHeight(-1, DefaultGridRowHeight);
        g->SetCurrentCol(1);
        g->SetCurrentRow(-1);
        g->SetCellType(CSpreadSheet::TypeText);
        g->SetMaxTextLength(static_cast<int>(kKoujiKoumokuNameBytes));
        g->SetColWidth(1, 37.0);
        g->SetCellValue(1, 0, QString::fromUtf8(kColumnCaptions[t]));
        g->SetGrayAreaColor(palette().color(QPalette::Dark));
        g->SetCurrentCol(0);
        g->SetCurrentRow(0);
        g->SetRedraw(true);
        g->hide();
        grids_[static_cast<std::size_t>(t)] = g;
        connect(g, &CSpreadSheet::editModeChanged, this, &CKoujiKoumokuHoshuPane::OnEditMode);
        connect(g, &CSpreadSheet::clicked, this, &CKoujiKoumokuHoshuPane::OnClick);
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

void CKoujiKoumokuHoshuPane::ShowRows(int tab)
{
    CSpreadSheet& g = *Grid(tab);
    g.SetRedraw(false);
    for (int r = 1; r <= kKoujiKoumokuRows; ++r) g.SetCellValue(1, r, SjisToQString(lists_.Text(tab, r)));
    g.SetRedraw(true);
}

void CKoujiKoumokuHoshuPane::Load()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LoadKoujiKoumoku(lists_, file_);
    for (int t = 0; t < kTabs; ++t)
        if (Grid(t)) ShowRows(t);
    QApplication::restoreOverrideCursor();
}

bool CKoujiKoumokuHoshuPane::Save()
{
    if (!lists_.IsModified()) return true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool saved = SaveKoujiKoumoku(lists_, file_);
    QApplication::restoreOverrideCursor();
    if (!saved)
        ShowMessage("「工事項目.mas」に書き込めませんでした。工事項目の変更は保存されていません。", kProductCaption,
                    MsgIcon::Warning);
    return saved;
}

void CKoujiKoumokuHoshuPane::ApplyEnterAction()
{
    const int move = GlobalOptionSettei().GetActiveCellMove();
    for (CSpreadSheet* g : grids_)
        if (g) g->SetEnterMove(move);
}

void CKoujiKoumokuHoshuPane::SetActive(bool active)
{
    active_ = active;
    update(QRect(0, 0, width(), frame_ + caption_));
    if (active && CurrentGrid()) CurrentGrid()->setFocus();
}

void CKoujiKoumokuHoshuPane::SelectTab(int tab)
{
    if (tab < 0 || tab >= kTabs || tab == tab_) return;
    for (CSpreadSheet* g : grids_)
        if (g->GetEditMode()) return;
    EndMove();
    Grid(tab)->show();
    Grid(tab)->setFocus();
    Grid(tab_)->hide();
    tab_ = tab;
    update(QRect(frame_, frame_ + caption_ + 28, width() - 2 * frame_, 32));
}

int CKoujiKoumokuHoshuPane::ActiveRow() const
{
    const int r = CurrentGrid()->GetActiveRow();
    return r >= 1 && r <= kKoujiKoumokuRows ? r : 0;
}

bool CKoujiKoumokuHoshuPane::ActiveIsVisibleCell() const
{
    const CSpreadSheet* g = CurrentGrid();
    const int c = g->GetActiveCol(), r = g->GetActiveRow();
    return c >= 1 && r >= 1 && r <= kKoujiKoumokuRows && g->IsCellVisible(c, r);
}

bool CKoujiKoumokuHoshuPane::SelectedBlock(int& a, int& b) const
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
    b = std::min(b, kKoujiKoumokuRows);
    return a <= b && ActiveRow() != 0;
}

void CKoujiKoumokuHoshuPane::EndMove()
{
    if (CurrentGrid()) cursor_.SetSheetCursor(0, *CurrentGrid());
    moveFrom_ = 0;
}

void CKoujiKoumokuHoshuPane::EnableRowButtons(bool on)
{
    for (int id : {500, 503, 501})
        if (CPaneButton* b = Button(id)) b->Enable(on);
}

void CKoujiKoumokuHoshuPane::OnEditMode(int col, int row, int mode, bool changed)
{
    CSpreadSheet* g = CurrentGrid();
    if (sender() != g) return;
    if (mode == 1) {
        EndMove();
        EnableRowButtons(false);
        return;
    }
    EnableRowButtons(true);
    if (!changed || col != 1 || row < 1 || row > kKoujiKoumokuRows) return;
    const std::optional<std::string> name = QStringToSjis(g->GetCellValue(col, row));
    if (!name) ShowMessage("この文字は使用できません。", kProductCaption, MsgIcon::Warning);
    else lists_.SetText(tab_, row, *name);
    lists_.SetModified(true);
    g->SetCellValue(1, row, SjisToQString(lists_.Text(tab_, row)));
}

void CKoujiKoumokuHoshuPane::OnClick(int /*col*/, int row)
{
    if (sender() != CurrentGrid() || !IsMoving()) return;
    const int from = moveFrom_;
    EndMove();
    if (row >= 1 && row != from && lists_.Move(tab_, from, row)) {
        lists_.SetModified(true);
        ShowRows(tab_);
    }
}

bool CKoujiKoumokuHoshuPane::IsCommandEnabled(int id) const
{
    switch (id) {
    case 500:
    case 32100: return ActiveIsVisibleCell() && lists_.CanInsert(tab_, ActiveRow());
    case 501:
    case 32105:
    case 32102: return ActiveRow() != 0 && !lists_.IsEmpty(tab_, ActiveRow());
    case 503:
    case 32103: return ActiveIsVisibleCell();
    case 513:
    case 32104: return !lists_.DeletedRows(tab_).empty();
    default: return true;
    }
}

bool CKoujiKoumokuHoshuPane::OnCommand(int id)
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
    case 2000: Close(); return true;
    case 2001: OnCancel(); return true;
    case 32701:
        CurrentGrid()->update();
        CurrentGrid()->View()->viewport()->update();
        return true;
    case 31121: OpenHelp(72549); return true;
    case 57670: OpenHelp(72550); return true;
    default: return false;
    }
}

void CKoujiKoumokuHoshuPane::InsertRow()
{
    EndMove();
    if (!ActiveIsVisibleCell()) return;
    if (lists_.Insert(tab_, ActiveRow())) {
        lists_.SetModified(true);
        ShowRows(tab_);
    }
}

void CKoujiKoumokuHoshuPane::ToggleMove()
{
    if (IsMoving()) {
        EndMove();
        return;
    }
    const int r = ActiveRow();
    if (r == 0 || lists_.IsEmpty(tab_, r)) return;
    moveFrom_ = r;
    cursor_.SetSheetCursor(1, *CurrentGrid());
}

void CKoujiKoumokuHoshuPane::DeleteRows(bool erase)
{
    EndMove();
    int a = 0, b = 0;
    if (!SelectedBlock(a, b)) return;
    const bool named = lists_.BlockHasName(tab_, a, b);
    if (erase && !named) return;
    if (named) {
        QString text = a == b ? SjisToQString(lists_.Text(tab_, a)) : QStringLiteral("%1行から%2行まで").arg(a).arg(b);
        text += erase ? QStringLiteral("\nを消去しますか？") : QStringLiteral("\nを削除しますか？");
        if (ShowMessage(text.toStdString(), erase ? "消去の確認" : "削除の確認", MsgIcon::Warning, MsgButtons::YesNo) != IDYES)
            return;
    }
    if (erase) lists_.Erase(tab_, a, b);
    else lists_.Delete(tab_, a, b);
    lists_.SetModified(true);
    ShowRows(tab_);
    CurrentGrid()->RunAction(CSpreadSheet::ActionDeselectBlock);
}

void CKoujiKoumokuHoshuPane::RestoreRows(const QPoint& at)
{
    EndMove();
    const auto& list = lists_.DeletedRows(tab_);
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
    const int refused = lists_.Restore(tab_, marked);
    lists_.SetModified(true);
    ShowRows(tab_);
    if (refused > 0) ShowMessage("一部／全部が復活できません。", kProductCaption, MsgIcon::Warning);
}

void CKoujiKoumokuHoshuPane::TakeOverEdits()
{
    for (CSpreadSheet* g : grids_) {
        if (!g || !g->GetEditMode()) continue;
        if (QWidget* editor = g->EditorWidget()) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(editor, &press);
        }
    }
}

void CKoujiKoumokuHoshuPane::Close()
{
    if (!opened_ || finished_) return;
    Finish(true);
    deleteLater();
}

void CKoujiKoumokuHoshuPane::OnCancel()
{
    if (!opened_ || finished_) return;
    EndMove();
    for (CSpreadSheet* g : grids_)
        if (g && g->GetEditMode()) g->SetEditMode(false);
    lists_.SetModified(false);
    Finish(false);
    deleteLater();
}

void CKoujiKoumokuHoshuPane::Finish(bool save)
{
    if (finished_) return;
    finished_ = true;
    EndMove();
    if (save) {
        TakeOverEdits();
        Save();
    }
    SetImeOpen(this, 0);
    lists_.ClearDeleted();
    hide();
    emit closed();
}

void CKoujiKoumokuHoshuPane::paintEvent(QPaintEvent*)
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
}

void CKoujiKoumokuHoshuPane::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    for (int t = 0; t < kTabs; ++t)
        if (TabHitRect(t).contains(e->position().toPoint())) {
            SelectTab(t);
            return;
        }
}

void CKoujiKoumokuHoshuPane::keyPressEvent(QKeyEvent* e)
{
    if (CurrentGrid() && CurrentGrid()->View()) QApplication::sendEvent(CurrentGrid()->View(), e);
}
