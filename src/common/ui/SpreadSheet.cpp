#include "common/ui/SpreadSheet.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>

#include "common/LayoutGlobals.h"
#include "common/MessageService.h"
#include "common/NumberText.h"
#include "common/ui/SjisText.h"
#include "platform/ui/Ime.h"

namespace {

QColor FromRgb(uint32_t rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }
uint32_t ToRgb(const QColor& c)
{
    return (static_cast<uint32_t>(c.red()) << 16) | (static_cast<uint32_t>(c.green()) << 8) |
           static_cast<uint32_t>(c.blue());
}
std::string Utf8(const QString& s)
{
    const QByteArray b = s.toUtf8();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}
QString FromUtf8(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The main view and, once it has been made, the frozen columns' overlay.
class ViewPair {
public:
    ViewPair(QTableView* main, QTableView* frozen) : v_{main, frozen}, n_(frozen ? 2 : 1) {}
    QTableView* const* begin() const { return v_; }
    QTableView* const* end() const { return v_ + n_; }

private:
    QTableView* v_[2];
    int n_;
};

bool Editable(SheetCellType t)
{
    return t == SheetCellType::Text || t == SheetCellType::Number || t == SheetCellType::Integer ||
           t == SheetCellType::Date;
}

// The view that keeps the focus while a composition under way opens the editor (set only for
// that call): the editor made then leaves the focus to it.
QWidget* composingView = nullptr;

// Number cells take digits only: the input method stays out of them, as a spreadsheet's number
// cells keep it off, and a typed key goes in as it is.
bool NumberOnly(SheetCellType t) { return t == SheetCellType::Number || t == SheetCellType::Integer; }
// Number cells and text cells of digits and signs (a postal code, a phone number) keep it out.
bool NoInputMethod(const SheetCellFormat& f)
{
    return NumberOnly(f.type) || (f.type == SheetCellType::Text && f.dialable);
}

// A typed text that is no number at all (letters in a price, decimals in a count) is refused
// with a word, the cell keeping its value; a number out of the cell's range is refused as
// before, without one.
void TellNotANumber(SheetCellType type, const std::string& typed)
{
    if (type != SheetCellType::Number && type != SheetCellType::Integer) return;
    if (type == SheetCellType::Number ? ReadTypedNumber(typed).has_value() : ReadTypedInteger(typed, true).has_value())
        return;
    ShowMessage(type == SheetCellType::Integer ? "整数を入力してください。" : "数値を入力してください。",
                kProductCaption, MsgIcon::Warning);
}

// The in-cell editor: text cells keep to their CP932 byte limit whatever arrives (keys,
// input-method commits, pastes), cut and said as in a dialog's field.
class CellEdit : public QLineEdit {
public:
    CellEdit(QWidget* parent, const SheetCellFormat& f) : QLineEdit(parent)
    {
        setFrame(false);
        if (f.type == SheetCellType::Text)
            LimitSjisBytes(this, f.maxTextBytes, f.dialable);
        else
            setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        if (f.type == SheetCellType::Text && f.dialable) setInputMethodHints(Qt::ImhDialableCharactersOnly);
        if (NoInputMethod(f)) setAttribute(Qt::WA_InputMethodEnabled, false);
    }

    using QLineEdit::inputMethodQuery;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override
    {
        // A line edit says it takes the input method whatever its attribute says.
        if (query == Qt::ImEnabled && !testAttribute(Qt::WA_InputMethodEnabled)) return false;
        return QLineEdit::inputMethodQuery(query);
    }

    // A composition is under way in the cell: its text is shown but not yet in text().
    bool Composing() const { return composing_; }

protected:
    void inputMethodEvent(QInputMethodEvent* e) override
    {
        composing_ = !e->preeditString().isEmpty();
        QLineEdit::inputMethodEvent(e);
    }

private:
    bool composing_ = false;
};

}  // namespace

// ---------------------------------------------------------------------------------------------

class SpreadModel : public QAbstractTableModel {
public:
    explicit SpreadModel(CSpreadSheet* s) : s_(s) {}

    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : s_->cells_.Rows(); }
    int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : s_->cells_.Cols(); }

    QVariant data(const QModelIndex& i, int role) const override
    {
        const int col = i.column() + 1, row = i.row() + 1;
        const SheetCells& cells = s_->cells_;
        switch (role) {
        case Qt::DisplayRole: {
            const SheetCellFormat& f = cells.Format(col, row);
            if (f.type == SheetCellType::OwnerDrawn) return {};
            if (f.type == SheetCellType::Button && !f.buttonText.empty()) return FromUtf8(f.buttonText);
            if (f.type == SheetCellType::Text || f.type == SheetCellType::Static) return FromUtf8(cells.Text(col, row));
            return FromUtf8(cells.DisplayText(col, row));
        }
        case Qt::EditRole: {
            const SheetCellFormat& f = cells.Format(col, row);
            if (f.type == SheetCellType::Date) return FromUtf8(cells.DisplayText(col, row));
            return FromUtf8(cells.Text(col, row));
        }
        case Qt::TextAlignmentRole: {
            const SheetCellFormat& f = cells.Format(col, row);
            Qt::Alignment a = Qt::AlignLeft;
            switch (f.align) {
            case SheetAlign::Left: a = Qt::AlignLeft; break;
            case SheetAlign::Right: a = Qt::AlignRight; break;
            case SheetAlign::Centre: a = Qt::AlignHCenter; break;
            default:
                if (f.type == SheetCellType::Number || f.type == SheetCellType::Integer) a = Qt::AlignRight;
                else if (f.type == SheetCellType::Button) a = Qt::AlignHCenter;
            }
            return QVariant::fromValue(a | Qt::AlignVCenter);
        }
        case Qt::BackgroundRole: return QBrush(FromRgb(cells.Format(col, row).back));
        case Qt::ForegroundRole: return QBrush(FromRgb(cells.Format(col, row).fore));
        default: return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (role == Qt::DisplayRole)
            return FromUtf8(o == Qt::Horizontal ? s_->cells_.ColumnCaption(section + 1)
                                                : s_->cells_.RowCaption(section + 1));
        if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        // Row captions of a fixed width need no measuring: the captions keep that width whatever
        // they say, and measuring those of a long sheet costs more than showing it.
        if (role == Qt::SizeHintRole && o == Qt::Vertical && s_->View()) {
            const QHeaderView* h = s_->View()->verticalHeader();
            if (h->minimumWidth() == h->maximumWidth())
                return QSize(h->maximumWidth(), s_->PixelsForRow(s_->defaultRowHeight_));
        }
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& i) const override
    {
        if (!i.isValid()) return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (Editable(s_->cells_.Format(i.column() + 1, i.row() + 1).type)) f |= Qt::ItemIsEditable;
        return f;
    }

    bool setData(const QModelIndex& i, const QVariant& v, int role) override
    {
        if (role != Qt::EditRole || !i.isValid()) return false;
        const int col = i.column() + 1, row = i.row() + 1;
        const std::string before(s_->cells_.Text(col, row));
        const std::string typed = Utf8(v.toString());
        if (!s_->cells_.SetText(col, row, typed)) {
            TellNotANumber(s_->cells_.Format(col, row).type, typed);
            return false;
        }
        const bool changed = before != s_->cells_.Text(col, row);
        s_->EditorStored(changed);
        if (changed) emit dataChanged(i, i);
        return true;
    }

    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }
    void BeginInsertRows(int first, int last) { beginInsertRows({}, first, last); }
    void EndInsertRows() { endInsertRows(); }
    void BeginRemoveRows(int first, int last) { beginRemoveRows({}, first, last); }
    void EndRemoveRows() { endRemoveRows(); }
    void BeginInsertColumns(int first, int last) { beginInsertColumns({}, first, last); }
    void EndInsertColumns() { endInsertColumns(); }
    void BeginRemoveColumns(int first, int last) { beginRemoveColumns({}, first, last); }
    void EndRemoveColumns() { endRemoveColumns(); }
    void Changed(int row1, int col1, int row2, int col2) { emit dataChanged(index(row1, col1), index(row2, col2)); }
    void HeaderChanged(Qt::Orientation o, int first, int last) { emit headerDataChanged(o, first, last); }

private:
    CSpreadSheet* s_;
};

// ---------------------------------------------------------------------------------------------

class SpreadView : public QTableView {
public:
    SpreadView(CSpreadSheet* s, QWidget* parent, bool frozen) : QTableView(parent), s_(s), frozen_(frozen) {}

    void EndEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) { closeEditor(editor, hint); }
    // Ends an edit keeping its text, as Enter does but without moving on.
    void CommitEditor(QWidget* editor)
    {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    void Sync() { updateGeometries(); }
    using QTableView::edit;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override
    {
        if (frozen_) return;  // the main view scrolls both
        QScrollBar* h = horizontalScrollBar();
        const int keep = h->value();
        QTableView::scrollTo(index, hint);
        if (s_->frozenCols_ <= 0 || !index.isValid()) return;
        if (index.column() < s_->frozenCols_) {
            h->setValue(keep);
            return;
        }
        const int frozenWidth = horizontalHeader()->sectionPosition(s_->frozenCols_ - 1) +
                                columnWidth(s_->frozenCols_ - 1) - h->value();
        const QRect r = visualRect(index);
        if (r.left() < frozenWidth) h->setValue(h->value() - (frozenWidth - r.left()));
    }

    SpreadView* other = nullptr;  // the frozen overlay of the main view, or the main view

protected:
    // Ends a composition under way in the open editor before the edit ends: the input method is
    // asked to commit it, so that it goes into the cell it was typed on. False when it is still
    // under way (the input method kept it): it is given up then, and what comes of it later is
    // no typing on whichever cell is current.
    bool EndComposition()
    {
        auto* cell = dynamic_cast<CellEdit*>(s_->EditorWidget());
        if (!cell || !cell->Composing()) return true;
        SpreadView* main = frozen_ ? other : this;
        main->ending_ = true;
        CommitComposition();
        main->ending_ = false;
        if (!cell->Composing()) return true;
        main->stray_ = true;
        // The view takes no more of it into the editor, and keeps the focus as the editor closes.
        main->composing_ = nullptr;
        cell->setFocusProxy(nullptr);
        QGuiApplication::inputMethod()->reset();
        return false;
    }

    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override
    {
        // A click on another cell: the composition ends in the cell it was typed on first.
        EndComposition();
        QTableView::currentChanged(current, previous);
    }

    void commitData(QWidget* editor) override
    {
        // A composition that would not end leaves the cell as it was: the editor has lost the
        // text the composition replaced and holds none of the composition.
        if (!EndComposition()) return;
        QTableView::commitData(editor);
    }

    void inputMethodEvent(QInputMethodEvent* e) override
    {
        const bool commit = !e->commitString().isEmpty();
        const bool preedit = !e->preeditString().isEmpty();
        // The rest of a composition given up when its cell was left belongs to no cell: it opens
        // no edit on the cell the user went to.
        if (stray_ && state() != EditingState) {
            if (!preedit) stray_ = false;
            if (preedit) QGuiApplication::inputMethod()->reset();
            e->accept();
            return;
        }
        stray_ = false;
        // The first composition typed on a cell that is not being edited stays with the view,
        // which keeps the focus until it ends: the input method drops a composition whose focus
        // object changes under way, and with it the first syllable. The editor shows it and
        // takes the focus once it is committed or given up.
        if (QPointer<QWidget> editor = Composing()) {
            if (!preedit) composing_ = nullptr;
            QCoreApplication::sendEvent(editor, e);
            if (preedit || !editor) return;
            // Given up: the editor starts again from the cell's text, as an edit key opens it.
            if (!commit) {
                // The cell it was typed on: a click may have made another cell current.
                const QModelIndex cell = composingIndex_.isValid() ? QModelIndex(composingIndex_) : currentIndex();
                itemDelegate()->setEditorData(editor, cell);
                if (auto* line = qobject_cast<QLineEdit*>(editor.data())) line->selectAll();
            }
            editor->setFocusProxy(nullptr);
            // Committed as the edit ends: the editor is about to close and the view keeps the focus.
            if (hasFocus() && !ending_) editor->setFocus();
            return;
        }
        // Text from the input method starts an edit like a typed key and goes into the editor
        // (the view would otherwise open the editor and drop the text).
        if (state() != EditingState && (commit || preedit)) {
            composingView = preedit && hasFocus() ? this : nullptr;
            const bool opened = edit(currentIndex(), AnyKeyPressed, nullptr);
            composingView = nullptr;
            if (opened) {
                if (QWidget* editor = s_->EditorWidget()) {
                    if (editor->focusProxy() == this) {
                        composing_ = editor;
                        composingIndex_ = currentIndex();
                        // The view selects the cell's text only in an editor that takes the
                        // focus; the composition replaces it as a typed key does.
                        if (auto* line = qobject_cast<QLineEdit*>(editor)) line->selectAll();
                    }
                    QCoreApplication::sendEvent(editor, e);
                    if (composing_) updateMicroFocus();
                    return;
                }
            }
            // The cell takes no typing (its owner refused the edit, or it is no text or number
            // cell): the composition is given up here. Handed on, the view would try the edit
            // once more and then wait for a commit that never comes, opening every later editor
            // without the focus, so that only the first key of a number went in.
            if (opened || preedit) {
                e->ignore();
                if (preedit) QGuiApplication::inputMethod()->reset();
                return;
            }
        }
        QTableView::inputMethodEvent(e);
    }

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override
    {
        // While the first composition goes on the editor answers for the view, in the view's
        // coordinates, so that the input method shows its preedit and candidates at the cell.
        if (QWidget* editor = Composing()) {
            QVariant v = editor->inputMethodQuery(query);
            if (v.typeId() == QMetaType::QRect) {
                const QRect r = v.toRect();
                v = QRect(editor->mapTo(this, r.topLeft()), r.size());
            } else if (v.typeId() == QMetaType::QRectF) {
                const QRectF r = v.toRectF();
                v = QRectF(QPointF(editor->mapTo(this, QPoint(0, 0))) + r.topLeft(), r.size());
            }
            return v;
        }
        if (query == Qt::ImEnabled && state() != EditingState && currentIndex().isValid() &&
            NoInputMethod(s_->cells_.Format(currentIndex().column() + 1, currentIndex().row() + 1)))
            return false;
        return QTableView::inputMethodQuery(query);
    }

    void focusOutEvent(QFocusEvent* e) override
    {
        // Focus leaving during the first composition ends the edit as an editor losing the focus
        // does: what is in it is kept.
        if (QPointer<QWidget> editor = Composing(); editor && e->reason() != Qt::PopupFocusReason) {
            composing_ = nullptr;
            editor->setFocusProxy(nullptr);
            (other && other->viewport()->isAncestorOf(editor) ? other : this)->CommitEditor(editor);
        }
        QTableView::focusOutEvent(e);
    }

    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override
    {
        // Cells of frozen columns are edited in the overlay that shows them, the others in the
        // main view. The overlay is made for the first such edit, so that the editor stays in
        // view when the other columns scroll.
        if (!frozen_ && !other && isVisible() && index.isValid() && index.column() < s_->frozenCols_ &&
            (trigger == AllEditTriggers || (editTriggers() & trigger)))
            s_->UpdateFrozenGeometry(true);
        if (!frozen_ && other && other->isVisible() && index.isValid() && index.column() < s_->frozenCols_)
            return other->edit(index, trigger, event);
        if (frozen_ && other && index.isValid() && index.column() >= s_->frozenCols_)
            return other->edit(index, trigger, event);
        return QTableView::edit(index, trigger, event);
    }

    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        // Tab out of a frozen column goes on through the columns beyond it, which the overlay
        // hides: the main view knows them all.
        if (frozen_ && other && (action == MoveNext || action == MovePrevious))
            return other->moveCursor(action, modifiers);
        return QTableView::moveCursor(action, modifiers);
    }

    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        // The frozen columns' overlay takes no focus: an edit ended there (Return, Esc) would leave
        // the focus with no widget, and the next Tab would go to the window's next control. The
        // cells keep it, as they do after an edit of the other columns.
        const bool hadFocus = frozen_ && editor && editor->hasFocus();
        QTableView::closeEditor(editor, hint);
        const QWidget* now = QApplication::focusWidget();
        if (hadFocus && other && (!now || !s_->isAncestorOf(now))) other->setFocus();
    }

    bool event(QEvent* e) override
    {
        // Copy and paste of the cells come before the frame's accelerators of the same keys,
        // which do nothing.
        if (e->type() == QEvent::ShortcutOverride && state() != EditingState) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->matches(QKeySequence::Copy) || (k->matches(QKeySequence::Paste) && s_->CanPaste())) {
                e->accept();
                return true;
            }
        }
        return QTableView::event(e);
    }

    void keyPressEvent(QKeyEvent* e) override
    {
        stray_ = false;  // the input method has let a key through: no composition goes on
        if (state() != EditingState) {
            if (e->matches(QKeySequence::Copy)) {
                s_->CopySelection();
                return;
            }
            if (e->matches(QKeySequence::Paste) && s_->CanPaste()) {
                s_->Paste();
                return;
            }
        }
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && state() != EditingState) {
            if (s_->enterMove_ != CSpreadSheet::EnterNone) s_->MoveActive(s_->enterMove_);
            else edit(currentIndex(), EditKeyPressed, e);
            return;
        }
        QTableView::keyPressEvent(e);
    }

private:
    CSpreadSheet* s_;
    bool frozen_;
    // The editor of a first composition not yet committed, while it is the open editor.
    QWidget* Composing() const { return composing_ && s_->EditorWidget() == composing_ ? composing_.data() : nullptr; }
    QPointer<QWidget> composing_;
    QPersistentModelIndex composingIndex_;  // the cell of that editor
    bool ending_ = false;  // the input method is asked to commit as the edit ends
    bool stray_ = false;   // a composition given up as its cell was left may still send text
};

// ---------------------------------------------------------------------------------------------

class SpreadDelegate : public QStyledItemDelegate {
public:
    explicit SpreadDelegate(CSpreadSheet* s) : QStyledItemDelegate(s), s_(s) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& i) const override
    {
        const int col = i.column() + 1, row = i.row() + 1;
        if (!s_->EditorOpening(col, row)) return nullptr;
        const SheetCellFormat& f = s_->cells_.Format(col, row);
        auto* e = new CellEdit(parent, f);
        // Opened by a composition under way: the view keeps the focus until it is committed.
        if (composingView) e->setFocusProxy(composingView);
        e->setFont(s_->gridFont_);
        QPalette p = e->palette();
        p.setColor(QPalette::Base, FromRgb(f.back));
        p.setColor(QPalette::Text, FromRgb(f.fore));
        e->setPalette(p);
        e->setAlignment(Qt::Alignment(i.data(Qt::TextAlignmentRole).value<Qt::Alignment>()));
        editor_ = e;
        return e;
    }

    void setEditorData(QWidget* editor, const QModelIndex& i) const override
    {
        if (auto* e = qobject_cast<QLineEdit*>(editor)) e->setText(i.data(Qt::EditRole).toString());
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& i) const override
    {
        if (auto* e = qobject_cast<QLineEdit*>(editor)) model->setData(i, e->text(), Qt::EditRole);
    }

    void destroyEditor(QWidget* editor, const QModelIndex& i) const override
    {
        if (editor_ == editor) editor_ = nullptr;  // deleted later; no longer the open editor
        QStyledItemDelegate::destroyEditor(editor, i);
        s_->EditorClosed();
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& i) const override
    {
        const int col = i.column() + 1, row = i.row() + 1;
        const SheetCellFormat& f = s_->cells_.Format(col, row);
        if (f.type == SheetCellType::Button) {
            p->fillRect(option.rect, FromRgb(f.back));
            QStyleOptionButton b;
            b.rect = option.rect.adjusted(1, 1, -1, -1);
            b.text = i.data(Qt::DisplayRole).toString();
            b.state = QStyle::State_Enabled;
            b.state |= (s_->buttonCol_ == col && s_->buttonRow_ == row) ? QStyle::State_Sunken : QStyle::State_Raised;
            b.fontMetrics = QFontMetrics(s_->gridFont_);
            QStyle* st = option.widget ? option.widget->style() : QApplication::style();
            p->save();
            p->setFont(s_->gridFont_);
            st->drawControl(QStyle::CE_PushButton, &b, p, option.widget);
            p->restore();
            return;
        }
        if (f.type == SheetCellType::OwnerDrawn) {
            p->fillRect(option.rect, FromRgb(f.back));
            p->save();
            p->setClipRect(option.rect);
            p->setFont(s_->gridFont_);
            emit s_->drawOwnerCell(col, row, p, option.rect, s_->cells_.Flag(col, row));
            p->restore();
            return;
        }
        // The active cell alone is no block: it keeps its own colours.
        if ((option.state & QStyle::State_Selected) && !s_->IsBlockSelected()) {
            QStyleOptionViewItem plain(option);
            plain.state &= ~QStyle::State_Selected;
            QStyledItemDelegate::paint(p, plain, i);
            return;
        }
        QStyledItemDelegate::paint(p, option, i);
    }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                auto* editor = qobject_cast<QWidget*>(object);
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                s_->AfterEnter();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

    mutable QPointer<QWidget> editor_;

private:
    CSpreadSheet* s_;
};

// ---------------------------------------------------------------------------------------------

CSpreadSheet::CSpreadSheet(QWidget* parent) : QWidget(parent), cells_(0, 0)
{
    model_ = std::make_unique<SpreadModel>(this);

    view_ = new SpreadView(this, this, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);

    // One delegate per view: a view takes the editor signals of its delegate as its own.
    delegate_ = new SpreadDelegate(this);
    SetUpView(view_, delegate_);
    // Focus given to the grid goes to its cells.
    setFocusProxy(view_);
    view_->installEventFilter(this);

    connect(view_->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int l, int o, int n) { ColumnResized(view_, l, o, n); });
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!view_->selectionModel()->hasSelection()) rowsSelected_ = blockExplicit_ = false;
    });
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& cur) {
                if (!cur.isValid()) return;
                activeCol_ = cur.column() + 1;
                activeRow_ = cur.row() + 1;
                // Whether the input method takes the keys depends on the cell.
                if (view_->hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImHints);
            });
    // The frozen columns' overlay is needed once the columns beyond them scroll.
    connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (!frozen_ && value > 0) UpdateFrozenGeometry();
    });

    // The grid's set-up defaults: the system font at 16, rows of the start-up height, the
    // normal pointer, rows and blocks selectable.
    colWidths_.assign(1, 0.0);
    defaultRowHeight_ = DefaultGridRowHeight;
    ApplyFont();
    SetRowHeight(-1, DefaultGridRowHeight);
    SetSelectOptions(selectOptions_);
    SetProp1C(2);
    QPalette p = view_->palette();
    p.setColor(QPalette::Base, QColor(128, 128, 128));
    view_->setPalette(p);
}

void CSpreadSheet::SetUpView(SpreadView* v, SpreadDelegate* delegate)
{
    v->setModel(model_.get());
    v->setItemDelegate(delegate);
    v->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    v->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    v->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed |
                       QAbstractItemView::EditKeyPressed);
    v->setSelectionMode(QAbstractItemView::ContiguousSelection);
    v->setWordWrap(false);
    v->setTextElideMode(Qt::ElideNone);  // a long text is cut at the cell's edge
    v->setTabKeyNavigation(true);
    v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    v->verticalHeader()->setMinimumSectionSize(1);
    v->horizontalHeader()->setMinimumSectionSize(1);
    v->horizontalHeader()->setHighlightSections(false);
    v->verticalHeader()->setHighlightSections(false);
    v->viewport()->installEventFilter(this);
    v->horizontalHeader()->viewport()->installEventFilter(this);
    v->verticalHeader()->viewport()->installEventFilter(this);
}

void CSpreadSheet::MakeFrozen()
{
    auto* frozen = new SpreadView(this, view_, true);
    frozenDelegate_ = new SpreadDelegate(this);
    SetUpView(frozen, frozenDelegate_);
    view_->other = frozen;
    frozen->other = view_;
    frozen->setSelectionModel(view_->selectionModel());
    frozen->setFocusPolicy(Qt::NoFocus);
    frozen->verticalHeader()->hide();
    frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen->setFrameShape(QFrame::NoFrame);
    frozen->hide();
    frozen_ = frozen;

    // What the main view has been given so far.
    frozen->setFont(gridFont_);
    frozen->horizontalHeader()->setFont(gridFont_);
    frozen->verticalHeader()->setFont(gridFont_);
    frozen->verticalHeader()->setDefaultSectionSize(PixelsForRow(defaultRowHeight_));
    ApplyRowHeights(frozen);
    if (headerRowHeight_ > 0) frozen->horizontalHeader()->setFixedHeight(PixelsForRow(headerRowHeight_));
    if (!columnCaptionsShown_) frozen->horizontalHeader()->hide();
    ApplySelectOptions(frozen);
    if (grayArea_.isValid()) ApplyGrayArea(frozen);
    if (face_.isValid()) ApplyFace(frozen);
    if (pointer_ == 0) frozen->viewport()->setCursor(picture_);

    connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, frozen->verticalScrollBar(), &QScrollBar::setValue);
    connect(frozen->verticalScrollBar(), &QScrollBar::valueChanged, view_->verticalScrollBar(), &QScrollBar::setValue);
    connect(frozen->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int l, int o, int n) { ColumnResized(frozen_, l, o, n); });
}

void CSpreadSheet::ColumnResized(QTableView* from, int logical, int, int newSize)
{
    if (settingWidth_) return;
    settingWidth_ = true;
    if (from != view_) view_->setColumnWidth(logical, newSize);
    else if (frozen_ && logical < frozenCols_) frozen_->setColumnWidth(logical, newSize);
    settingWidth_ = false;
    if (static_cast<std::size_t>(logical + 1) < colWidths_.size())
        colWidths_[static_cast<std::size_t>(logical + 1)] =
            newSize <= 0 ? 0.0 : std::max(newSize - CellPadding(), 0) / charWidth_;
    UpdateFrozenGeometry();
    emit columnWidthChanged(logical + 1, logical + 1);
}

CSpreadSheet::~CSpreadSheet()
{
    // The views go before the model they show.
    delete view_;
    view_ = nullptr;
}

bool CSpreadSheet::Create(const QString& caption, const QRect& rect, QWidget* parent, int id)
{
    setParent(parent);
    setWindowTitle(caption);
    setObjectName(QString::number(id));
    setGeometry(rect);
    show();
    return true;
}

QTableView* CSpreadSheet::View() const { return view_; }
QWidget* CSpreadSheet::EditorWidget() const
{
    if (QWidget* e = delegate_->editor_.data()) return e;
    return frozenDelegate_ ? frozenDelegate_->editor_.data() : nullptr;
}

SheetBlock CSpreadSheet::TargetBlock() const
{
    if (blockMode_) return SheetBlock{curCol_, curRow_, blockEndCol_, blockEndRow_};
    return SheetBlock{curCol_, curRow_, curCol_, curRow_};
}

void CSpreadSheet::CellsChanged(const SheetBlock& block)
{
    if (!redraw_) {
        redrawPending_ = true;
        return;
    }
    SheetBlock b = block;
    if (!cells_.Normalise(b)) return;
    model_->Changed(b.row1 - 1, b.col1 - 1, b.row2 - 1, b.col2 - 1);
}

template <class F>
void CSpreadSheet::ChangeFormat(F change)
{
    const SheetBlock b = TargetBlock();
    cells_.ChangeFormat(b, change);
    CellsChanged(b);
}

void CSpreadSheet::SetSortKey(int index, int colOrRow)
{
    if (index < 1 || index > 64) return;
    if (sortKeys_.size() < static_cast<std::size_t>(index)) sortKeys_.resize(static_cast<std::size_t>(index));
    sortKeys_[static_cast<std::size_t>(index - 1)].index = colOrRow;
}

void CSpreadSheet::SetSortKeyOrder(int index, int order)
{
    if (index < 1 || index > 64) return;
    if (sortKeys_.size() < static_cast<std::size_t>(index)) sortKeys_.resize(static_cast<std::size_t>(index));
    sortKeys_[static_cast<std::size_t>(index - 1)].order = order;
}

void CSpreadSheet::RunAction(int action)
{
    const SheetBlock block = TargetBlock();
    const SheetBlock all{-1, -1, -1, -1};
    switch (action) {
    case ActionActivateCell:
        if (curCol_ >= 1 && curRow_ >= 1 && curCol_ <= cells_.Cols() && curRow_ <= cells_.Rows()) {
            view_->setCurrentIndex(model_->index(curRow_ - 1, curCol_ - 1));
        } else {
            view_->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
            activeCol_ = std::max(curCol_, 0);
            activeRow_ = std::max(curRow_, 0);
        }
        break;
    case ActionGotoCell: {
        const QModelIndex i = model_->index(std::max(curRow_, 1) - 1, std::max(curCol_, 1) - 1);
        QAbstractItemView::ScrollHint hint = QAbstractItemView::EnsureVisible;
        if (gotoPlacement_ >= 0 && gotoPlacement_ <= 2) hint = QAbstractItemView::PositionAtTop;
        else if (gotoPlacement_ >= 3 && gotoPlacement_ <= 5) hint = QAbstractItemView::PositionAtCenter;
        else if (gotoPlacement_ >= 6 && gotoPlacement_ <= 8) hint = QAbstractItemView::PositionAtBottom;
        view_->Sync();
        view_->scrollTo(i, hint);
        break;
    }
    case ActionSelectBlock: {
        SheetBlock b = block;
        if (!cells_.Normalise(b)) break;
        const QItemSelection sel(model_->index(b.row1 - 1, b.col1 - 1), model_->index(b.row2 - 1, b.col2 - 1));
        view_->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
        rowsSelected_ = block.col1 == -1 || block.col2 == -1;
        blockExplicit_ = true;
        break;
    }
    case ActionClear:
        cells_.Clear(block);
        CellsChanged(block);
        break;
    case ActionClearText:
        cells_.ClearText(block);
        CellsChanged(block);
        break;
    case ActionDeleteRow:
    case ActionInsertRow: {
        if (curRow_ < 1 || curRow_ > cells_.Rows()) break;
        const int last = blockMode_ ? std::max(curRow_, std::min(blockEndRow_, cells_.Rows())) : curRow_;
        const int count = last - curRow_ + 1;
        auto first = rowHeights_.begin() + (curRow_ - 1);
        if (action == ActionInsertRow) {
            cells_.InsertRows(curRow_, count);
            std::rotate(first, rowHeights_.end() - count, rowHeights_.end());
            std::fill(first, first + count, 0.0);
        } else {
            cells_.DeleteRows(curRow_, count);
            std::rotate(first, first + count, rowHeights_.end());
            std::fill(rowHeights_.end() - count, rowHeights_.end(), 0.0);
        }
        ApplyRowHeights();
        CellsChanged(SheetBlock{-1, curRow_, -1, cells_.Rows()});
        break;
    }
    case ActionDeselectBlock:
        view_->selectionModel()->clearSelection();
        rowsSelected_ = false;
        blockExplicit_ = false;
        break;
    case ActionCopy:
        cells_.CopyBlock(block, destCol_, destRow_);
        CellsChanged(all);
        break;
    case ActionMove:
        cells_.MoveBlock(block, destCol_, destRow_);
        CellsChanged(all);
        break;
    case ActionSort:
        cells_.Sort(block, sortBy_ == 0, sortKeys_);
        CellsChanged(all);
        break;
    case ActionReset:
        ResetSheet();
        break;
    default:
        break;
    }
}

void CSpreadSheet::ResetSheet()
{
    model_->BeginReset();
    cells_ = SheetCells(cells_.Rows(), cells_.Cols());
    model_->EndReset();
    std::fill(rowHeights_.begin(), rowHeights_.end(), 0.0);
    std::fill(colWidths_.begin() + 1, colWidths_.end(), 8.0);
    for (int c = 1; c <= cells_.Cols(); ++c) ApplyColWidth(c);
    SetRowHeight(-1, DefaultGridRowHeight);
    activeCol_ = activeRow_ = 0;
}

int CSpreadSheet::GetActiveCol() const { return activeCol_; }
int CSpreadSheet::GetActiveRow() const { return activeRow_; }

int CSpreadSheet::GetTopRow() const
{
    const int r = view_->rowAt(0);
    return r < 0 ? view_->verticalScrollBar()->value() + 1 : r + 1;
}

void CSpreadSheet::SetTopRow(int row)
{
    // The scroll range is brought up to date only when the row lies beyond it: laying the view
    // out measures its captions, and a range that is too wide is cut back at the next layout.
    QScrollBar* bar = view_->verticalScrollBar();
    const int value = std::max(row, 1) - 1;
    if (value > bar->maximum()) view_->Sync();
    bar->setValue(value);
}

int CSpreadSheet::GetLeftCol() const
{
    int frozenWidth = 0;
    for (int c = 0; c < frozenCols_; ++c) frozenWidth += view_->columnWidth(c);
    const int c = view_->columnAt(frozenWidth);
    return c < 0 ? frozenCols_ + 1 : c + 1;
}

void CSpreadSheet::SetLeftCol(int col)
{
    if (col < 1 || col > cells_.Cols()) return;
    int frozenWidth = 0;
    for (int c = 0; c < frozenCols_; ++c) frozenWidth += view_->columnWidth(c);
    QScrollBar* bar = view_->horizontalScrollBar();
    const int value = view_->horizontalHeader()->sectionPosition(col - 1) - frozenWidth;
    if (value > bar->maximum()) view_->Sync();  // as in SetTopRow
    bar->setValue(value);
}

void CSpreadSheet::SetMaxCols(int cols)
{
    cols = std::max(cols, 0);
    const int old = cells_.Cols();
    if (cols == old) return;
    if (cols > old) {
        model_->BeginInsertColumns(old, cols - 1);
        cells_.Resize(cells_.Rows(), cols);
        model_->EndInsertColumns();
        colWidths_.resize(static_cast<std::size_t>(cols + 1), 8.0);
        for (int c = old + 1; c <= cols; ++c) ApplyColWidth(c);
    } else {
        model_->BeginRemoveColumns(cols, old - 1);
        cells_.Resize(cells_.Rows(), cols);
        model_->EndRemoveColumns();
        colWidths_.resize(static_cast<std::size_t>(cols + 1));
    }
    UpdateFrozenGeometry();
}

int CSpreadSheet::GetMaxCols() const { return cells_.Cols(); }

void CSpreadSheet::SetMaxRows(int rows)
{
    rows = std::max(rows, 0);
    const int old = cells_.Rows();
    if (rows == old) return;
    if (rows > old) {
        model_->BeginInsertRows(old, rows - 1);
        cells_.Resize(rows, cells_.Cols());
        model_->EndInsertRows();
    } else {
        model_->BeginRemoveRows(rows, old - 1);
        cells_.Resize(rows, cells_.Cols());
        model_->EndRemoveRows();
    }
    rowHeights_.resize(static_cast<std::size_t>(rows), 0.0);
}

int CSpreadSheet::GetMaxRows() const { return cells_.Rows(); }

void CSpreadSheet::SetFrozenCols(int cols)
{
    frozenCols_ = std::max(cols, 0);
    UpdateFrozenGeometry();
}

void CSpreadSheet::UpdateFrozenGeometry(bool make)
{
    const int n = std::min(frozenCols_, cells_.Cols());
    if (n <= 0) {
        if (frozen_) frozen_->hide();
        return;
    }
    // The overlay is made once a shown grid first scrolls sideways or edits a frozen cell
    // (`make`): until then the main view shows the frozen columns in their place, and many grids
    // never scroll (or are never shown). An edit the main view holds in a frozen column (begun
    // while hidden) would be covered: the overlay waits for its end.
    const bool made = !frozen_;
    if (made) {
        if (!view_->isVisible() || (!make && view_->horizontalScrollBar()->value() <= 0)) return;
        if (editing_ && editCol_ <= n) return;
        MakeFrozen();
    }
    int width = 0;
    settingWidth_ = true;
    for (int c = 0; c < cells_.Cols(); ++c) {
        frozen_->setColumnHidden(c, c >= n);
        if (c < n) {
            frozen_->setColumnWidth(c, view_->columnWidth(c));
            width += view_->columnWidth(c);
        }
    }
    settingWidth_ = false;
    // Hidden captions keep their last size; they take no room.
    const int captionsHeight = view_->horizontalHeader()->isHidden() ? 0 : view_->horizontalHeader()->height();
    const int captionsWidth = view_->verticalHeader()->isHidden() ? 0 : view_->verticalHeader()->width();
    frozen_->horizontalHeader()->setFixedHeight(view_->horizontalHeader()->height());
    frozen_->setGeometry(captionsWidth + view_->frameWidth(), view_->frameWidth(), width,
                         view_->viewport()->height() + captionsHeight);
    frozen_->show();
    frozen_->raise();
    if (made) {
        auto* frozen = static_cast<SpreadView*>(frozen_);
        frozen->Sync();
        frozen->verticalScrollBar()->setValue(view_->verticalScrollBar()->value());
    }
}

void CSpreadSheet::SetCellType(int type)
{
    SheetCellType t = SheetCellType::Text;
    switch (type) {
    case TypeDate: t = SheetCellType::Date; break;
    case TypeNumber: t = SheetCellType::Number; break;
    case TypeInteger: t = SheetCellType::Integer; break;
    case TypeStatic: t = SheetCellType::Static; break;
    case TypeButton: t = SheetCellType::Button; break;
    case TypeOwnerDrawn: t = SheetCellType::OwnerDrawn; break;
    default: break;
    }
    ChangeFormat([t](SheetCellFormat& f) { f.type = t; });
}

void CSpreadSheet::SetDialableText(bool on) { ChangeFormat([on](SheetCellFormat& f) { f.dialable = on; }); }
void CSpreadSheet::SetMaxTextLength(int bytes) { ChangeFormat([bytes](SheetCellFormat& f) { f.maxTextBytes = std::max(bytes, 0); }); }
void CSpreadSheet::SetDecimalPlaces(int places)
{
    ChangeFormat([places](SheetCellFormat& f) { f.decimals = static_cast<uint8_t>(std::clamp(places, 0, 9)); });
}
void CSpreadSheet::SetNumberMax(double v) { ChangeFormat([v](SheetCellFormat& f) { f.numberMax = v; }); }
void CSpreadSheet::SetNumberMin(double v) { ChangeFormat([v](SheetCellFormat& f) { f.numberMin = v; }); }
void CSpreadSheet::SetIntegerMax(qint64 v) { ChangeFormat([v](SheetCellFormat& f) { f.integerMax = v; }); }
void CSpreadSheet::SetIntegerMin(qint64 v) { ChangeFormat([v](SheetCellFormat& f) { f.integerMin = v; }); }
void CSpreadSheet::SetThousandsSeparator(bool on) { ChangeFormat([on](SheetCellFormat& f) { f.thousands = on; }); }
void CSpreadSheet::SetHAlign(int align)
{
    const SheetAlign a = align == 1 ? SheetAlign::Right : align == 2 ? SheetAlign::Centre : SheetAlign::Left;
    ChangeFormat([a](SheetCellFormat& f) { f.align = a; });
}
void CSpreadSheet::SetButtonText(const QString& text)
{
    const std::string t = Utf8(text);
    ChangeFormat([&t](SheetCellFormat& f) { f.buttonText = t; });
}
void CSpreadSheet::SetDateOption96(bool fourDigitYear) { ChangeFormat([fourDigitYear](SheetCellFormat& f) { f.century = fourDigitYear; }); }
void CSpreadSheet::SetDateFormat(int format)
{
    ChangeFormat([format](SheetCellFormat& f) { f.dateFormat = static_cast<uint8_t>(std::clamp(format, 0, 3)); });
}

QString CSpreadSheet::GetText() const
{
    if (curRow_ == 0 && curCol_ >= 1) return FromUtf8(cells_.ColumnCaption(curCol_));
    if (curCol_ == 0 && curRow_ >= 1) return FromUtf8(cells_.RowCaption(curRow_));
    return FromUtf8(cells_.DisplayText(curCol_, curRow_));
}

void CSpreadSheet::SetText(const QString& text)
{
    const std::string t = Utf8(text);
    if (curRow_ == 0 && curCol_ >= 1) {
        cells_.SetColumnCaption(curCol_, t);
        model_->HeaderChanged(Qt::Horizontal, curCol_ - 1, curCol_ - 1);
        return;
    }
    if (curCol_ == 0 && curRow_ >= 1) {
        cells_.SetRowCaption(curRow_, t);
        model_->HeaderChanged(Qt::Vertical, curRow_ - 1, curRow_ - 1);
        return;
    }
    SheetBlock b = TargetBlock();
    if (!cells_.Normalise(b)) return;
    // A value the cell refuses leaves it empty rather than showing what it held before: a pane
    // reads its rows back from the cells, and an empty cell leaves the record's field alone.
    for (int r = b.row1; r <= b.row2; ++r)
        for (int c = b.col1; c <= b.col2; ++c)
            if (!cells_.SetText(c, r, t)) cells_.SetText(c, r, {});
    CellsChanged(b);
}

int CSpreadSheet::GetCellValue(int col, int row, QString& value) const
{
    if (row == 0 && col >= 1) value = FromUtf8(cells_.ColumnCaption(col));
    else if (col == 0 && row >= 1) value = FromUtf8(cells_.RowCaption(row));
    else value = FromUtf8(cells_.Text(col, row));
    return value.isEmpty() ? 0 : 1;
}

QString CSpreadSheet::GetCellValue(int col, int row) const
{
    QString v;
    GetCellValue(col, row, v);
    return v;
}

void CSpreadSheet::SetCellValue(int col, int row, const QVariant& value)
{
    const int saveCol = curCol_, saveRow = curRow_;
    const bool saveMode = blockMode_;
    curCol_ = col;
    curRow_ = row;
    blockMode_ = false;
    // Numbers in plain decimals: "1e-05" is no cell value.
    const bool real = value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
    SetText(real ? QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest) : value.toString());
    curCol_ = saveCol;
    curRow_ = saveRow;
    blockMode_ = saveMode;
}

void CSpreadSheet::SetBackColor(const QColor& c)
{
    const uint32_t v = ToRgb(c);
    ChangeFormat([v](SheetCellFormat& f) { f.back = v; });
}

void CSpreadSheet::SetForeColor(const QColor& c)
{
    const uint32_t v = ToRgb(c);
    ChangeFormat([v](SheetCellFormat& f) { f.fore = v; });
}

void CSpreadSheet::SetGrayAreaColor(const QColor& c)
{
    grayArea_ = c;
    for (QTableView* v : ViewPair(view_, frozen_)) ApplyGrayArea(v);
}

void CSpreadSheet::ApplyGrayArea(QTableView* v)
{
    QPalette p = v->palette();
    p.setColor(QPalette::Base, grayArea_);
    v->setPalette(p);
}

void CSpreadSheet::SetFaceColor(const QColor& c)
{
    face_ = c;
    for (QTableView* v : ViewPair(view_, frozen_)) ApplyFace(v);
}

void CSpreadSheet::ApplyFace(QTableView* v)
{
    for (QWidget* h : {static_cast<QWidget*>(v->horizontalHeader()), static_cast<QWidget*>(v->verticalHeader())}) {
        QPalette p = h->palette();
        p.setColor(QPalette::Button, face_);
        p.setColor(QPalette::Window, face_);
        h->setPalette(p);
    }
}

double CSpreadSheet::GetColWidth(int col) const
{
    if (col == 0 && colWidths_[0] <= 0)
        return std::max(view_->verticalHeader()->width() - CellPadding(), 0) / charWidth_;
    if (col < 0 || static_cast<std::size_t>(col) >= colWidths_.size()) return 0;
    return colWidths_[static_cast<std::size_t>(col)];
}

void CSpreadSheet::SetColWidth(int col, double width)
{
    if (col == -1) {
        for (int c = 1; c <= cells_.Cols(); ++c) SetColWidth(c, width);
        return;
    }
    if (col < 0 || static_cast<std::size_t>(col) >= colWidths_.size()) return;
    colWidths_[static_cast<std::size_t>(col)] = std::max(width, 0.0);
    ApplyColWidth(col);
    UpdateFrozenGeometry();
}

void CSpreadSheet::SetColWidthPixels(int col, int pixels)
{
    SetColWidth(col, std::max(pixels - CellPadding(), 0) / charWidth_);
}

void CSpreadSheet::SetColumnCaptionsShown(bool on)
{
    columnCaptionsShown_ = on;
    for (QTableView* v : ViewPair(view_, frozen_)) v->horizontalHeader()->setVisible(on);
    UpdateFrozenGeometry();
}

void CSpreadSheet::SetRowCaptionsShown(bool on)
{
    view_->verticalHeader()->setVisible(on);
    UpdateFrozenGeometry();
}

int CSpreadSheet::CellPadding() const
{
    // The text margins on both sides of a cell and its grid line, so that a width of n
    // characters shows n characters.
    return 2 * (view_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 1) + 1;
}

int CSpreadSheet::PixelsForCol(double width) const
{
    if (width <= 0) return 0;  // a width of 0 hides the column
    return static_cast<int>(std::lround(width * charWidth_)) + CellPadding();
}

void CSpreadSheet::ApplyColWidth(int col)
{
    const int px = PixelsForCol(colWidths_[static_cast<std::size_t>(col)]);
    settingWidth_ = true;
    if (col == 0) {
        if (colWidths_[0] > 0) view_->verticalHeader()->setFixedWidth(std::max(px, 1));
    } else {
        view_->setColumnWidth(col - 1, px);
        if (frozen_ && col - 1 < frozenCols_) frozen_->setColumnWidth(col - 1, px);
    }
    settingWidth_ = false;
}

int CSpreadSheet::PixelsForRow(double height) const { return std::max(1, static_cast<int>(std::lround(height))); }

double CSpreadSheet::GetRowHeight(int row) const
{
    if (row == 0) return headerRowHeight_ > 0 ? headerRowHeight_ : view_->horizontalHeader()->height();
    if (row < 1 || row > cells_.Rows()) return 0;
    const double h = rowHeights_[static_cast<std::size_t>(row - 1)];
    return h > 0 ? h : defaultRowHeight_;
}

void CSpreadSheet::SetRowHeight(int row, double height)
{
    if (height <= 0) return;
    if (row == -1) {
        defaultRowHeight_ = height;
        std::fill(rowHeights_.begin(), rowHeights_.end(), 0.0);
        for (QTableView* v : ViewPair(view_, frozen_))
            v->verticalHeader()->setDefaultSectionSize(PixelsForRow(height));
        ApplyRowHeights();
        return;
    }
    if (row == 0) {
        headerRowHeight_ = height;
        for (QTableView* v : ViewPair(view_, frozen_))
            v->horizontalHeader()->setFixedHeight(PixelsForRow(height));
        UpdateFrozenGeometry();
        return;
    }
    if (row < 1 || row > cells_.Rows()) return;
    rowHeights_[static_cast<std::size_t>(row - 1)] = height;
    for (QTableView* v : ViewPair(view_, frozen_)) v->setRowHeight(row - 1, PixelsForRow(height));
}

void CSpreadSheet::ApplyRowHeights()
{
    for (QTableView* v : ViewPair(view_, frozen_)) ApplyRowHeights(v);
}

void CSpreadSheet::ApplyRowHeights(QTableView* v)
{
    const int def = PixelsForRow(defaultRowHeight_);
    QHeaderView* h = v->verticalHeader();
    for (int r = 0; r < cells_.Rows(); ++r) {
        const double want = rowHeights_[static_cast<std::size_t>(r)];
        const int px = want > 0 ? PixelsForRow(want) : def;
        if (h->sectionSize(r) != px) h->resizeSection(r, px);
    }
}

void CSpreadSheet::ApplyFont()
{
    QString face = fontFace_;
    if (face.compare(QLatin1String("system"), Qt::CaseInsensitive) == 0) face = QStringLiteral("ＭＳ ゴシック");
    gridFont_ = QFont(face);
    gridFont_.setPixelSize(std::max(1, static_cast<int>(std::lround(fontSize_ * 0.8f))));
    charWidth_ = std::max(1.0, QFontMetricsF(gridFont_).averageCharWidth());
    for (QTableView* v : ViewPair(view_, frozen_)) {
        v->setFont(gridFont_);
        v->horizontalHeader()->setFont(gridFont_);
        v->verticalHeader()->setFont(gridFont_);
    }
    for (int c = 0; c < static_cast<int>(colWidths_.size()); ++c) ApplyColWidth(c);
    UpdateFrozenGeometry();
}

void CSpreadSheet::SetPropD1(const QString& face)
{
    fontFace_ = face;
    ApplyFont();
}

void CSpreadSheet::SetPropD2(float size)
{
    if (size <= 0) return;
    fontSize_ = size;
    ApplyFont();
}

void CSpreadSheet::SetScrollBars(int bars)
{
    view_->setHorizontalScrollBarPolicy((bars & 1) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    view_->setVerticalScrollBarPolicy((bars & 2) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

bool CSpreadSheet::GetEditMode() const { return editing_; }

void CSpreadSheet::SetEditMode(bool on)
{
    if (on) {
        if (editing_) return;
        const QModelIndex i = view_->currentIndex();
        if (!i.isValid()) return;
        if (i.column() < frozenCols_ && frozen_ && frozen_->isVisible()) frozen_->edit(i);
        else view_->edit(i);
        return;
    }
    if (!editing_) return;
    QWidget* editor = EditorWidget();
    if (!editor) {
        refuseEdit_ = true;  // asked from the edit-mode handler while the edit opens
        return;
    }
    auto* owner = static_cast<SpreadView*>(editor->parentWidget()->parentWidget());
    owner->EndEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void CSpreadSheet::SetRedraw(bool on)
{
    if (on == redraw_) return;
    redraw_ = on;
    if (!on) {
        setUpdatesEnabled(false);
        return;
    }
    if (redrawPending_ && cells_.Rows() > 0 && cells_.Cols() > 0)
        model_->Changed(0, 0, cells_.Rows() - 1, cells_.Cols() - 1);
    redrawPending_ = false;
    setUpdatesEnabled(true);
}

bool CSpreadSheet::IsBlockSelected() const
{
    const QItemSelection sel = view_->selectionModel()->selection();
    if (sel.isEmpty()) return false;
    if (rowsSelected_ || blockExplicit_) return true;
    int cells = 0;
    for (const auto& r : sel) cells += r.width() * r.height();
    return cells > 1;
}

namespace {
QRect SelectionBounds(const QItemSelection& sel)
{
    QRect box;
    for (const auto& r : sel) box |= QRect(QPoint(r.left(), r.top()), QPoint(r.right(), r.bottom()));
    return box;
}
}  // namespace

int CSpreadSheet::GetSelBlockCol() const
{
    if (rowsSelected_) return -1;
    const QRect b = SelectionBounds(view_->selectionModel()->selection());
    return b.isNull() ? activeCol_ : b.left() + 1;
}

int CSpreadSheet::GetSelBlockEndCol() const
{
    if (rowsSelected_) return -1;
    const QRect b = SelectionBounds(view_->selectionModel()->selection());
    return b.isNull() ? activeCol_ : b.right() + 1;
}

int CSpreadSheet::GetSelBlockRow() const
{
    const QRect b = SelectionBounds(view_->selectionModel()->selection());
    return b.isNull() ? activeRow_ : b.top() + 1;
}

int CSpreadSheet::GetSelBlockEndRow() const
{
    const QRect b = SelectionBounds(view_->selectionModel()->selection());
    return b.isNull() ? activeRow_ : b.bottom() + 1;
}

void CSpreadSheet::SetSelectOptions(int options)
{
    selectOptions_ = options;
    for (QTableView* v : ViewPair(view_, frozen_)) ApplySelectOptions(v);
}

void CSpreadSheet::ApplySelectOptions(QTableView* v)
{
    const int options = selectOptions_;
    v->setSelectionMode((options & 7) ? QAbstractItemView::ContiguousSelection : QAbstractItemView::NoSelection);
    v->horizontalHeader()->setSectionsClickable(options & 1);
    v->verticalHeader()->setSectionsClickable(options & 2);
}

bool CSpreadSheet::GetCellPos(int col, int row, int& x, int& y, int& width, int& height) const
{
    const QRect r = CellScreenRect(col, row);
    if (r.isNull()) return false;
    const QPoint local = mapFromGlobal(r.topLeft());
    const double tx = 1440.0 / logicalDpiX(), ty = 1440.0 / logicalDpiY();
    x = static_cast<int>(std::lround(local.x() * tx));
    y = static_cast<int>(std::lround(local.y() * ty));
    width = static_cast<int>(std::lround(r.width() * tx));
    height = static_cast<int>(std::lround(r.height() * ty));
    return true;
}

QRect CSpreadSheet::CellScreenRect(int col, int row) const
{
    if (col < 1 || row < 1 || col > cells_.Cols() || row > cells_.Rows()) return {};
    QTableView* v = (col <= frozenCols_ && frozen_ && frozen_->isVisible()) ? frozen_ : view_;
    // The whole cell, its grid line included.
    const QRect r = v->visualRect(model_->index(row - 1, col - 1));
    return QRect(v->viewport()->mapToGlobal(r.topLeft()), QSize(v->columnWidth(col - 1), v->rowHeight(row - 1)));
}

bool CSpreadSheet::IsCellVisible(int col, int row, int partial) const
{
    if (col < 1 || row < 1 || col > cells_.Cols() || row > cells_.Rows()) return false;
    const bool inFrozen = col <= frozenCols_ && frozen_ && frozen_->isVisible();
    QTableView* v = inFrozen ? frozen_ : view_;
    const QRect r = v->visualRect(model_->index(row - 1, col - 1));
    QRect area = v->viewport()->rect();
    if (!inFrozen && frozen_ && frozen_->isVisible()) area.setLeft(frozen_->width());
    if (r.isEmpty()) return false;
    return partial ? area.intersects(r) : area.contains(r);
}

int CSpreadSheet::GetCellFlag(int col, int row) const { return cells_.Flag(col, row); }

void CSpreadSheet::SetCellFlag(int col, int row, int flag)
{
    cells_.SetFlag(col, row, flag);
    CellsChanged(SheetBlock{col, row, col, row});
}

void CSpreadSheet::SetCellFlag(int flag)
{
    SheetBlock b = TargetBlock();
    if (!cells_.Normalise(b)) return;
    for (int r = b.row1; r <= b.row2; ++r)
        for (int c = b.col1; c <= b.col2; ++c) cells_.SetFlag(c, r, flag);
    CellsChanged(b);
}

void CSpreadSheet::SetProp1C(int pointer)
{
    pointer_ = pointer;
    for (QTableView* v : ViewPair(view_, frozen_)) {
        if (pointer == 0) v->viewport()->setCursor(picture_);
        else v->viewport()->unsetCursor();
    }
}

void CSpreadSheet::SetPicture(const QCursor& cursor)
{
    picture_ = cursor;
    if (pointer_ == 0) SetProp1C(0);
}

// --- editing ---------------------------------------------------------------------------------

bool CSpreadSheet::EditorOpening(int col, int row)
{
    editing_ = true;
    refuseEdit_ = false;
    editChanged_ = false;
    editCol_ = col;
    editRow_ = row;
    emit editModeChanged(col, row, 1, false);
    if (refuseEdit_ || !editing_) {
        refuseEdit_ = false;
        editing_ = false;
        emit editModeChanged(col, row, 0, false);
        return false;
    }
    return true;
}

void CSpreadSheet::EditorStored(bool changed)
{
    if (changed) editChanged_ = true;
}

void CSpreadSheet::EditorClosed()
{
    if (!editing_) return;
    editing_ = false;
    if (!frozen_ && frozenCols_ > 0 && view_->horizontalScrollBar()->value() > 0)
        QMetaObject::invokeMethod(this, [this] { UpdateFrozenGeometry(); }, Qt::QueuedConnection);
    if (frozen_ && frozen_->hasFocus()) view_->setFocus();
    emit editModeChanged(editCol_, editRow_, 0, editChanged_);
}

void CSpreadSheet::AfterEnter() { MoveActive(enterMove_); }

void CSpreadSheet::MoveActive(int move)
{
    int c = activeCol_, r = activeRow_;
    const int cols = cells_.Cols(), rows = cells_.Rows();
    if (c < 1 || r < 1) return;
    switch (move) {
    case EnterUp: r = std::max(1, r - 1); break;
    case EnterDown: r = std::min(rows, r + 1); break;
    case EnterLeft: c = std::max(1, c - 1); break;
    case EnterRight: c = std::min(cols, c + 1); break;
    case EnterNext:
        if (c < cols) ++c;
        else if (r < rows) { c = 1; ++r; }
        break;
    case EnterPrevious:
        if (c > 1) --c;
        else if (r > 1) { c = cols; --r; }
        break;
    case EnterNextRow:
        if (r < rows) { ++r; c = 1; }
        break;
    default: return;
    }
    view_->setCurrentIndex(model_->index(r - 1, c - 1));
}

// --- clipboard -------------------------------------------------------------------------------

QString CSpreadSheet::SelectionText() const
{
    int c1 = activeCol_, c2 = activeCol_, r1 = activeRow_, r2 = activeRow_;
    if (IsBlockSelected()) {
        c1 = GetSelBlockCol();
        c2 = GetSelBlockEndCol();
        if (c1 < 0) {
            c1 = 1;
            c2 = cells_.Cols();
        }
        r1 = GetSelBlockRow();
        r2 = GetSelBlockEndRow();
    }
    c1 = std::max(c1, 1);
    r1 = std::max(r1, 1);
    c2 = std::min(c2, cells_.Cols());
    r2 = std::min(r2, cells_.Rows());
    // As the cells show them, a tab between cells and a line break after each row but the last,
    // the way other programs take a copied block.
    QStringList lines;
    for (int r = r1; r <= r2; ++r) {
        QStringList row;
        for (int c = c1; c <= c2; ++c) {
            const SheetCellFormat& f = cells_.Format(c, r);
            if (f.type == SheetCellType::Text || f.type == SheetCellType::Static)
                row << FromUtf8(cells_.Text(c, r));
            else if (f.type == SheetCellType::Button || f.type == SheetCellType::OwnerDrawn)
                row << QString();
            else
                row << FromUtf8(cells_.DisplayText(c, r));
        }
        lines << row.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n'));
}

void CSpreadSheet::CopySelection() const
{
    if (activeCol_ < 1 || activeRow_ < 1 || cells_.Cols() < 1 || cells_.Rows() < 1) return;
    QGuiApplication::clipboard()->setText(SelectionText());
}

bool CSpreadSheet::CanPaste() const
{
    if (editing_ || activeCol_ < 1 || activeRow_ < 1 || activeCol_ > cells_.Cols() || activeRow_ > cells_.Rows())
        return false;
    return Editable(cells_.Format(activeCol_, activeRow_).type) && !QGuiApplication::clipboard()->text().isEmpty();
}

void CSpreadSheet::Paste()
{
    // One cell takes one value: of a copied block, its first cell.
    const QString all = QGuiApplication::clipboard()->text();
    QString text = all.section(QLatin1Char('\n'), 0, 0).section(QLatin1Char('\t'), 0, 0);
    if (text.endsWith(QLatin1Char('\r'))) text.chop(1);
    // Through an edit of the cell, as if typed: the owner's edit-mode handlers see it (and may
    // refuse it), a text cell cuts it to its limit and says so, a number cell refuses letters.
    SetEditMode(true);
    auto* editor = qobject_cast<QLineEdit*>(EditorWidget());
    if (!editing_ || !editor) return;
    editor->setText(text);
    static_cast<SpreadView*>(editor->parentWidget()->parentWidget())->CommitEditor(editor);
}

// --- mouse -----------------------------------------------------------------------------------

bool CSpreadSheet::CellAt(QObject* watched, const QPoint& pos, int& col, int& row) const
{
    for (QTableView* v : ViewPair(view_, frozen_)) {
        if (watched == v->viewport()) {
            const QModelIndex i = v->indexAt(pos);
            if (!i.isValid()) return false;
            col = i.column() + 1;
            row = i.row() + 1;
            return true;
        }
        if (watched == v->horizontalHeader()->viewport()) {
            const int c = v->horizontalHeader()->logicalIndexAt(pos);
            if (c < 0) return false;
            col = c + 1;
            row = 0;
            return true;
        }
        if (watched == v->verticalHeader()->viewport()) {
            const int r = v->verticalHeader()->logicalIndexAt(pos);
            if (r < 0) return false;
            col = 0;
            row = r + 1;
            return true;
        }
    }
    return false;
}

bool CSpreadSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view_) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
            UpdateFrozenGeometry();
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return HandleMouse(watched, event);
    default:
        return false;
    }
}

bool CSpreadSheet::HandleMouse(QObject* watched, QEvent* event)
{
    auto* m = static_cast<QMouseEvent*>(event);
    int col = 0, row = 0;
    const bool onCell = CellAt(watched, m->position().toPoint(), col, row);
    const QPoint here = mapFromGlobal(m->globalPosition().toPoint());

    if (m->button() == Qt::RightButton) {
        if (onCell && event->type() != QEvent::MouseButtonRelease)
            emit rightClicked(event->type() == QEvent::MouseButtonDblClick ? 2 : 1, col, row, here.x(), here.y());
        return true;  // the right button leaves the active cell and the selection alone
    }
    if (m->button() != Qt::LeftButton) return false;

    auto repaintCell = [this](int c, int r) {
        if (c >= 1 && r >= 1) CellsChanged(SheetBlock{c, r, c, r});
    };
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        activeAtPressCol_ = GetActiveCol();
        activeAtPressRow_ = GetActiveRow();
        pressCol_ = onCell ? col : -2;
        pressRow_ = onCell ? row : -2;
        rowsSelected_ = onCell && col == 0 && (selectOptions_ & 2);
        blockExplicit_ = false;
        if (onCell && row >= 1 && col >= 1 && cells_.Format(col, row).type == SheetCellType::Button) {
            buttonCol_ = col;
            buttonRow_ = row;
            repaintCell(col, row);
        }
        break;
    case QEvent::MouseButtonRelease: {
        const bool same = onCell && col == pressCol_ && row == pressRow_;
        const int bc = buttonCol_, br = buttonRow_;
        buttonCol_ = buttonRow_ = 0;
        repaintCell(bc, br);
        pressCol_ = pressRow_ = -2;
        if (same) {
            emit clicked(col, row);
            if (bc == col && br == row) emit buttonClicked(col, row, 0);
        }
        break;
    }
    case QEvent::MouseButtonDblClick:
        pressCol_ = pressRow_ = -2;
        if (onCell) emit doubleClicked(col, row);
        break;
    default:
        break;
    }
    return false;
}
