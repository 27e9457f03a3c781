/*
 * Shows a short popup list in which each line stands for a 64-bit key. Create sizes it from an
 * anchor rectangle and AddItem fills it, storing in each line an index into a parallel key table.
 * Mouse release and Enter both end in Pick, which turns the current line back into its key and
 * reports it by signal. The list does not hide itself: closed() asks the owner to do that.
 */
#include "ledger/ui/SentakuListBox.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

class LineDelegate : public QStyledItemDelegate {
public:
    LineDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        p->fillRect(option.rect, selected ? QColor(0, 0, 128) : QColor(Qt::white));
        p->setPen(selected ? Qt::white : Qt::black);
        p->setFont(option.font);
        p->drawText(option.rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, index.data().toString());
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {10, height_}; }

private:
    int height_;
};

}  // namespace

CSentakuListBox::CSentakuListBox(QWidget* parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("2172"));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::Box);
    hide();
}

bool CSentakuListBox::Create(const QRect& anchor, int fontSize)
{
    fontSize_ = fontSize;
    QFont f(QStringLiteral("標準ゴシック"));
    f.setPointSizeF(fontSize / 10.0);
    setFont(f);
    setItemDelegate(new LineDelegate(anchor.height(), this));
    // QRect::bottom() is top + height - 1, hence the extra 1. An anchor 100 wide and 20 high with
    // top 10 gives a list at y 34, 118 wide and 102 high: five lines plus 2.
    setGeometry(anchor.left(), anchor.bottom() + 1 + 4, anchor.width() + 18, 5 * anchor.height() + 2);
    return true;
}

bool CSentakuListBox::AddItem(const QString& text, std::int64_t key)
{
    auto* line = new QListWidgetItem(text, this);
    // The line holds its position in keys_, not the key, so KeyOf still finds the right key if
    // lines change their order.
    line->setData(Qt::UserRole, static_cast<int>(keys_.size()));
    keys_.push_back(key);
    return true;
}

std::int64_t CSentakuListBox::KeyOf(int row) const
{
    const QListWidgetItem* line = item(row);
    if (!line) return 0;
    const int i = line->data(Qt::UserRole).toInt();
    return i >= 0 && i < static_cast<int>(keys_.size()) ? keys_[i] : 0;
}

void CSentakuListBox::Pick()
{
    const int row = currentRow();
    // A current row need not be selected, so both are checked before anything is reported.
    if (row < 0 || !item(row)->isSelected()) return;
    // The key is read before closed() goes out, since a receiver may change the list.
    const std::int64_t key = KeyOf(row);
    emit closed();
    emit picked(key);
}

void CSentakuListBox::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        emit closed();
        return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && currentItem() && currentItem()->isSelected()) {
        Pick();
        return;
    }
    QListWidget::keyPressEvent(e);
}

void CSentakuListBox::mouseReleaseEvent(QMouseEvent* e)
{
    // The base class handles the release first, so Pick sees the settled selection.
    QListWidget::mouseReleaseEvent(e);
    Pick();
}

void CSentakuListBox::focusOutEvent(QFocusEvent* e)
{
    QListWidget::focusOutEvent(e);
    emit closed();
}
