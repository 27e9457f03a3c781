/*
 * Offers registered names in a tabbed list widget that is hosted by a modal dialog and by a side
 * pane. Loading copies the file's records into a fixed table by list and row; painting shows a
 * window of that table starting at the current tab's top entry, and a click maps the pixel back to
 * an entry and hands it to the callback. Each tab keeps its own top and selection. The dialog
 * restores that state from the caller's array when built and writes it back when it closes, while
 * its position lives in a file-level variable.
 */
#include "estimate/ui/TourokuKoumokuPicker.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cstring>

#include "common/ui/ModalDialogs.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "common/ui/WindowFrame.h"
#include "platform/Cp932.h"

namespace {

// The position in this array is the list number stored in the file's records, so the order must
// not change alone.
const char* const kTabs[kKoujiKoumokuLists] = {"工事項目", "大区分", "小区分"};

// Where dialog 217 was when it last closed, for the rest of the run; (0, 0) none yet.
QPoint g_lastPosition;

}  // namespace

// ------------------------------------------------------------------------------------ the list

CTourokuKoumokuList::CTourokuKoumokuList(QWidget* parent, int rowHeight) : QWidget(parent), rowHeight_(rowHeight)
{
    // A row number of 0 marks an unused entry: it is painted blank and a click on it is not
    // reported.
    std::memset(static_cast<void*>(entries_), 0, sizeof entries_);
    scroll_ = new QScrollBar(Qt::Vertical, this);
    scroll_->setObjectName(QString::number(kScrollId));
    // Each scroll is stored under the current tab, which is how a tab finds its place again later.
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int v) {
        top_[tab_] = v;
        update();
    });
    Layout();
}

void CTourokuKoumokuList::Load(const std::filesystem::path& path)
{
    // Cleared before the file is opened, so a failed open leaves empty lists and not the previous
    // ones.
    std::memset(static_cast<void*>(entries_), 0, sizeof entries_);
    CKoujiKoumokuFile file(path.empty() ? CKoujiKoumokuFile::DefaultPath() : path);
    if (file.Open(CKoujiKoumokuFile::kModeRead)) {
        KoujiKoumokuMeishouRec rec;
        while (file.ReadRecord(&rec)) {
            const int list = rec.list, row = rec.row;
            // Lists count from 0 but rows from 1. Anything outside the table is skipped, and of
            // two records for the same place the later one stays.
            if (list < 0 || list >= kKoujiKoumokuLists || row < 1 || row > kKoujiKoumokuRows) continue;
            rec.name[sizeof rec.name - 1] = '\0';  // another program's file: keep the name bounded
            entries_[list][row - 1] = rec;
        }
        file.Close();
    }
    update();
}

void CTourokuKoumokuList::SetTab(int tab)
{
    if (tab < 0 || tab >= kKoujiKoumokuLists) return;
    // The tab changes first, because UpdateScrollRange reads and sets the top of the current tab.
    tab_ = tab;
    UpdateScrollRange();
    update();
}

void CTourokuKoumokuList::SetTop(int top)
{
    // The scroll bar limits the value to its range, so the result is read back: with 14 rows
    // shown, a request for 200 ends at 86.
    scroll_->setValue(top);
    top_[tab_] = scroll_->value();
    update();
}

QRect CTourokuKoumokuList::TabRect(int tab) const
{
    // The second tab starts at 2 + 96 = 98 and is 94 wide, which leaves two pixels before the
    // third at 194.
    return QRect(2 + tab * kTabPitch, 0, kTabPitch - 2, kTabHeight);
}

QRect CTourokuKoumokuList::RowRect(int row) const
{
    return QRect(listRect_.left(), listRect_.top() + row * pitch_, listRect_.width(), pitch_);
}

void CTourokuKoumokuList::Layout()
{
    const int bar = scroll_->sizeHint().width();
    const QRect area(0, kTabHeight + 2, std::max(0, width() - bar), std::max(0, height() - kTabHeight - 2));
    // The nominal row height decides how many rows fit, then the rows are stretched over the rest.
    // In the dialog the list is 364 high, which leaves 340 below the tabs: 340 / 23 = 14 rows,
    // each 340 / 14 = 24 high. The lower bounds of 1 keep the divisions valid in a tiny widget.
    rows_ = std::max(1, area.height() / std::max(1, rowHeight_));
    pitch_ = std::max(1, area.height() / rows_);
    listRect_ = QRect(area.left(), area.top(), area.width(), rows_ * pitch_);
    scroll_->setGeometry(area.right() + 1, area.top(), bar, listRect_.height());
    UpdateScrollRange();
}

void CTourokuKoumokuList::UpdateScrollRange()
{
    // The last entry must be reachable: the top goes as far as 100 less the rows shown.
    const int maxTop = std::max(0, kKoujiKoumokuRows - rows_);
    // Changing the range can make the bar emit valueChanged, which would store the previous tab's
    // position as the top of the current one.
    const QSignalBlocker block(scroll_);
    scroll_->setRange(0, maxTop);
    scroll_->setSingleStep(1);
    scroll_->setPageStep(rows_);
    top_[tab_] = std::clamp(top_[tab_], 0, maxTop);
    scroll_->setValue(top_[tab_]);
}

void CTourokuKoumokuList::resizeEvent(QResizeEvent*)
{
    Layout();
}

void CTourokuKoumokuList::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    for (int t = 0; t < kKoujiKoumokuLists; ++t) {
        const QRect r = TabRect(t);
        const bool on = t == tab_;
        p.fillRect(r, on ? QColor(0, 0, 128) : palette().color(QPalette::Button));
        DrawRaisedEdge(p, this, r);
        p.setPen(on ? Qt::white : Qt::black);
        p.drawText(r, Qt::AlignCenter, QString::fromUtf8(kTabs[t]));
    }
    p.fillRect(listRect_, Qt::white);
    const QColor selected = palette().color(QPalette::Active, QPalette::Highlight);
    for (int i = 0; i < rows_; ++i) {
        const QRect r = RowRect(i);
        const int index = top_[tab_] + i;
        // An unused entry keeps its place as an empty line, so gaps in the file stay visible.
        if (index < kKoujiKoumokuRows && entries_[tab_][index].row >= 1) {
            const bool sel = index == sel_[tab_];
            if (sel) p.fillRect(r, selected);
            p.setPen(sel ? Qt::white : Qt::black);
            p.drawText(r.adjusted(4, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       SjisFieldToQString(entries_[tab_][index].name));
        }
        p.setPen(QColor(192, 192, 192));
        p.drawLine(r.bottomLeft(), r.bottomRight());
    }
    DrawSunkenEdge(p, this, listRect_.adjusted(-1, -1, 1, 1));
}

void CTourokuKoumokuList::mousePressEvent(QMouseEvent* e)
{
    const QPoint at = e->position().toPoint();
    for (int t = 0; t < kKoujiKoumokuLists; ++t) {
        if (TabRect(t).contains(at)) {
            SetTab(t);
            return;
        }
    }
    if (!listRect_.contains(at)) return;
    // With the list starting at 24 and rows 24 high, a click at y = 80 gives (80 - 24) / 24 = 2,
    // the third row shown.
    const int index = top_[tab_] + (at.y() - listRect_.top()) / pitch_;
    if (index < 0 || index >= kKoujiKoumokuRows) return;
    sel_[tab_] = index;
    update();
    // The callback gets a copy, which stays valid even if the handler reloads the lists. A click
    // on an unused entry moves the selection but calls nothing.
    const KoujiKoumokuMeishouRec rec = entries_[tab_][index];
    if (rec.row > 0 && picked) picked(rec);
}

void CTourokuKoumokuList::GetState(TourokuKoumokuState& state) const
{
    // A 1 in the first element tells SetState that the rest was really stored.
    state[0] = 1;
    state[1] = tab_;
    for (int i = 0; i < kKoujiKoumokuLists; ++i) {
        state[static_cast<std::size_t>(2 + i)] = top_[i];
        state[static_cast<std::size_t>(5 + i)] = sel_[i];
    }
}

void CTourokuKoumokuList::SetState(const TourokuKoumokuState& state)
{
    if (state[0] == 0) return;
    for (int i = 0; i < kKoujiKoumokuLists; ++i) {
        // Limited to the table only, as the rows shown may still change; UpdateScrollRange
        // tightens the value for a tab once it is current.
        top_[i] = std::clamp(state[static_cast<std::size_t>(2 + i)], 0, kKoujiKoumokuRows - 1);
        const int sel = state[static_cast<std::size_t>(5 + i)];
        sel_[i] = sel >= 0 && sel < kKoujiKoumokuRows ? sel : -1;
    }
    // Selecting the tab comes last, since it passes the restored top on to the scroll bar.
    SetTab(std::clamp(state[1], 0, kKoujiKoumokuLists - 1));
}

// ---------------------------------------------------------------------------------- dialog 217

CTourokuKoumokuDlg::CTourokuKoumokuDlg(QWidget* owner, TourokuKoumokuState* state) : QDialog(owner), state_(state)
{
    setObjectName(QStringLiteral("217"));
    setWindowTitle(QStringLiteral("登録済工事項目 - 選択取出し"));
    setFixedSize(3 * CTourokuKoumokuList::kTabPitch + 40, 420);
    list_ = new CTourokuKoumokuList(this, 23);
    list_->setGeometry(8, 8, width() - 16, height() - 56);
    // The dialog's own callback is looked up at each click, so the owner can set it after
    // construction.
    list_->picked = [this](const KoujiKoumokuMeishouRec& rec) {
        if (picked) picked(rec);
    };
    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    close->setObjectName(QStringLiteral("2"));
    close->setGeometry((width() - 90) / 2, height() - 38, 90, 26);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    if (state_) list_->SetState(*state_);
}

QPoint CTourokuKoumokuDlg::OpeningPosition(QPoint remembered, const QRect& owner, QSize size, const QRect& screen)
{
    // A remembered position wins as soon as one coordinate is positive. Otherwise the dialog goes
    // 20 pixels right of the owner and is centred on its height. With the owner ending at 900 on a
    // 1024 wide screen, a 328 wide dialog would start at 920 and is pulled back to 1019 - 328 =
    // 691.
    if (remembered.x() > 0 || remembered.y() > 0) return remembered;
    QPoint at(owner.right() + 1 + 20, owner.top() + (owner.height() - size.height()) / 2);
    if (at.x() + size.width() > screen.right() + 1 - 5) at.setX(screen.right() + 1 - 5 - size.width());
    return at;
}

void CTourokuKoumokuDlg::ForgetPositionForTest()
{
    g_lastPosition = QPoint();
}

int CTourokuKoumokuDlg::DoModal()
{
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    move(OpeningPosition(g_lastPosition, owner ? owner->frameGeometry() : area, frameSize(), area));
    return RunModal(*this);
}

void CTourokuKoumokuDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (loaded_) return;
    loaded_ = true;
    // The lists come a moment after the dialog is up, as the user sees it open at once.
    QTimer::singleShot(5, this, [this] { list_->Load(masterPath); });
}

void CTourokuKoumokuDlg::done(int result)
{
    // Accepting and rejecting both pass through here, so position and list state are saved however
    // the dialog is closed.
    g_lastPosition = pos();
    if (state_) list_->GetState(*state_);
    QDialog::done(result);
}

// ---------------------------------------------------------------------------- the side pane

CTourokuKoumokuPane::CTourokuKoumokuPane(QWidget* parent, const std::filesystem::path& masterPath) : QWidget(parent)
{
    setObjectName(QString::number(kId));
    setWindowTitle(QStringLiteral("登録済工事項目 - 選択取り出し"));
    list_ = new CTourokuKoumokuList(this, 22);
    list_->Load(masterPath);
}

void CTourokuKoumokuPane::SetActive(bool active)
{
    active_ = active;
    if (active) list_->setFocus();
    update();
}

void CTourokuKoumokuPane::resizeEvent(QResizeEvent*)
{
    // The same caption height is used in paintEvent, which keeps the list clear of the title drawn
    // there.
    const int top = CaptionBarHeight(this) + 8;
    list_->setGeometry(8, top, width() - 16, height() - top - 8);
}

void CTourokuKoumokuPane::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    DrawRaisedEdge(p, this, rect());
    DrawWindowCaption(p, this, QRect(2, 2, width() - 4, CaptionBarHeight(this)), windowTitle(), active_);
}
