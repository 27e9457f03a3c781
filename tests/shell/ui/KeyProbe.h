// The user's keys and clicks against whatever a window shows: the keys every grid and text
// field must survive, delivered through the application's event loop to the focused widget (so
// that a key nobody takes travels up through the parents as it does for real), and a seeded
// random run of keys and clicks. Dialogs opened on the way are answered by ProbeDialogs.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "common/ui/ModalDialogs.h"
#include "common/ui/SpreadSheet.h"
#include "platform/ui/Help.h"

namespace keyprobe {

struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char* name;
};

// The keys of the table: copy, paste, cut, Delete, Escape, F5, Tab, Enter, the arrows and a
// digit, each on its own and each while a typed digit is still being edited.
inline const std::vector<Key>& TableKeys()
{
    static const std::vector<Key> keys = {
        {Qt::Key_C, Qt::ControlModifier, "ctrl+c"},  {Qt::Key_V, Qt::ControlModifier, "ctrl+v"},
        {Qt::Key_X, Qt::ControlModifier, "ctrl+x"},  {Qt::Key_Delete, Qt::NoModifier, "Delete"},
        {Qt::Key_Escape, Qt::NoModifier, "Escape"},  {Qt::Key_F5, Qt::NoModifier, "F5"},
        {Qt::Key_Tab, Qt::NoModifier, "Tab"},        {Qt::Key_Backtab, Qt::ShiftModifier, "shift+Tab"},
        {Qt::Key_Return, Qt::NoModifier, "Enter"},   {Qt::Key_Left, Qt::NoModifier, "Left"},
        {Qt::Key_Right, Qt::NoModifier, "Right"},    {Qt::Key_Up, Qt::NoModifier, "Up"},
        {Qt::Key_Down, Qt::NoModifier, "Down"},      {Qt::Key_5, Qt::NoModifier, "5"},
    };
    return keys;
}

// A key as the window system delivers it: to the widget that has the focus (the window's own
// focus widget when the application has none).
inline void Deliver(QWidget* window, Qt::Key key, Qt::KeyboardModifiers mods)
{
    QWidget* to = QApplication::focusWidget();
    if (!to && window) to = window->focusWidget() ? window->focusWidget() : window;
    if (!to) return;
    QTest::keyClick(to, key, mods);
}

// What takes keys inside `root`, as shown now: the grids and the text fields (a grid's own cell
// editor is reached through the grid).
struct Targets {
    std::vector<QPointer<CSpreadSheet>> grids;
    std::vector<QPointer<QWidget>> fields;
};

inline bool InsideGrid(QWidget* w)
{
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<CSpreadSheet*>(p)) return true;
    return false;
}

inline Targets Collect(QWidget* root)
{
    Targets t;
    if (!root) return t;
    for (CSpreadSheet* g : root->findChildren<CSpreadSheet*>())
        if (g->isVisible() && g->isEnabled()) t.grids.emplace_back(g);
    const auto field = [&](QWidget* w) {
        if (w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus && !InsideGrid(w))
            t.fields.emplace_back(w);
    };
    for (QLineEdit* e : root->findChildren<QLineEdit*>())
        if (!qobject_cast<QComboBox*>(e->parentWidget())) field(e);
    for (QPlainTextEdit* e : root->findChildren<QPlainTextEdit*>()) field(e);
    for (QTextEdit* e : root->findChildren<QTextEdit*>()) field(e);
    return t;
}

// Makes (col, row) the grid's active cell and gives the grid the focus, as a click would.
inline void SelectCell(CSpreadSheet& g, int col, int row)
{
    if (g.GetEditMode()) g.SetEditMode(false);
    g.SetCurrentCol(col);
    g.SetCurrentRow(row);
    g.RunAction(CSpreadSheet::ActionActivateCell);
    g.setFocus(Qt::MouseFocusReason);
}

// The grid's columns worth a key each: the editable ones of its first row (at most `limit`),
// or the first column when none is.
inline std::vector<int> ProbeColumns(const CSpreadSheet& g, int limit = 8)
{
    std::vector<int> cols;
    if (g.GetMaxRows() < 1) return cols;
    for (int c = 1; c <= g.GetMaxCols() && static_cast<int>(cols.size()) < limit; ++c) {
        const SheetCellType t = g.Cells().Format(c, 1).type;
        if (t == SheetCellType::Text || t == SheetCellType::Number || t == SheetCellType::Integer ||
            t == SheetCellType::Date)
            cols.push_back(c);
    }
    if (cols.empty() && g.GetMaxCols() >= 1) cols.push_back(1);
    return cols;
}

// Every key of the table, on every probed cell of every grid and in every text field of
// `root`: once on the selected cell or field, once after a typed digit. `alive` is asked after
// each key whether the window under test is still there (a key may close it, which is fine,
// but nothing after that is probed).
inline void ProbeAll(QWidget* window, QWidget* root, const std::function<bool()>& alive)
{
    const Targets t = Collect(root);
    for (const QPointer<CSpreadSheet>& g : t.grids) {
        if (!g || !g->isVisible()) continue;
        for (int col : ProbeColumns(*g)) {
            for (const Key& k : TableKeys()) {
                for (bool typed : {false, true}) {
                    if (!alive() || !g || !g->isVisible()) return;
                    SCOPED_TRACE(std::string(g->objectName().toStdString()) + " col " + std::to_string(col) +
                                 (typed ? " 5+" : " ") + k.name);
                    SelectCell(*g, col, 1);
                    if (typed) Deliver(window, Qt::Key_5, Qt::NoModifier);
                    Deliver(window, k.key, k.mods);
                    if (g && g->GetEditMode()) Deliver(window, Qt::Key_Escape, Qt::NoModifier);
                }
            }
        }
    }
    for (const QPointer<QWidget>& f : t.fields) {
        for (const Key& k : TableKeys()) {
            if (!alive() || !f || !f->isVisible() || !f->isEnabled()) break;
            f->setFocus(Qt::MouseFocusReason);
            Deliver(window, Qt::Key_5, Qt::NoModifier);
            Deliver(window, k.key, k.mods);
        }
    }
}

// Clicks each button of `root` once (push buttons and the panes' own buttons), so that the
// dialogs behind them open and meet the keys through ProbeDialogs. Stops when `alive` says the
// window under test is gone.
inline void ClickEachButton(QWidget* root, const std::function<bool()>& alive)
{
    if (!root) return;
    QList<QPointer<QWidget>> buttons;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        const bool button = qobject_cast<QAbstractButton*>(w) || w->inherits("CPaneButton") || w->inherits("CShoriButton");
        if (button && w->isVisible() && w->isEnabled()) buttons.append(w);
    }
    for (const QPointer<QWidget>& b : buttons) {
        if (!alive()) return;
        if (!b || !b->isVisible() || !b->isEnabled()) continue;
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    }
}

// Answers every modal dialog: hands it to `visit` (when set, and not from inside another
// dialog's visit), then rejects it if it is still open. Never blocks, never fails a test.
class ProbeDialogs : public IModalRunner {
public:
    using Visit = std::function<void(QDialog&)>;
    explicit ProbeDialogs(Visit visit = nullptr) : visit_(std::move(visit)), scope_(this) {}

    int Run(QDialog& dialog) override
    {
        ++count_;
        dialog.setProperty("keyprobe.answered", true);  // answered here, not by NothingBlocks
        dialog.setResult(QDialog::Rejected);
        dialog.show();
        if (visit_ && depth_ == 0) {
            ++depth_;
            visit_(dialog);
            --depth_;
        }
        if (dialog.isVisible()) dialog.QDialog::done(QDialog::Rejected);
        return dialog.result();
    }
    int Count() const { return count_; }

private:
    Visit visit_;
    int depth_ = 0;
    int count_ = 0;
    ScopedModalRunner scope_;
};

// For the life of the object: menus and dialogs that run their own loop (a context menu, a
// file chooser) are closed as soon as they show, and the guide opens in no browser.
class NothingBlocks {
public:
    NothingBlocks()
    {
        QObject::connect(&timer_, &QTimer::timeout, [] {
            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (modal && !modal->property("keyprobe.answered").toBool()) modal->reject();
        });
        timer_.start(5);
        SetHelpOpener([](const QUrl&) { return true; });
    }
    ~NothingBlocks() { SetHelpOpener(nullptr); }
    NothingBlocks(const NothingBlocks&) = delete;
    NothingBlocks& operator=(const NothingBlocks&) = delete;

private:
    QTimer timer_;
};

// The seed and length of a random run: HB_MONKEY_SEED and HB_MONKEY_STEPS when set.
struct MonkeyPlan {
    std::uint32_t seed;
    int steps;
};
inline MonkeyPlan PlanFromEnvironment(std::uint32_t seed, int steps)
{
    if (const char* s = std::getenv("HB_MONKEY_SEED"); s && *s) seed = static_cast<std::uint32_t>(std::strtoul(s, nullptr, 10));
    if (const char* n = std::getenv("HB_MONKEY_STEPS"); n && *n) steps = std::atoi(n);
    return {seed, steps};
}

// A random run of keys and clicks inside `root` (a work area), seeded. Keys go to the focused
// widget, clicks land on a random visible widget of the work area at a random point of it.
// Stops early when `alive` says the work area is gone.
inline void Monkey(QWidget* window, const std::function<QWidget*()>& root, std::uint32_t seed, int steps,
                   const std::function<bool()>& alive)
{
    static const Qt::Key kKeys[] = {
        Qt::Key_C,     Qt::Key_V,    Qt::Key_X,     Qt::Key_Delete, Qt::Key_Escape, Qt::Key_F5,   Qt::Key_Tab,
        Qt::Key_Return, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,     Qt::Key_Down,   Qt::Key_Home, Qt::Key_End,
        Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Backspace, Qt::Key_Space, Qt::Key_Insert, Qt::Key_F2,
        Qt::Key_0,     Qt::Key_1,    Qt::Key_5,     Qt::Key_9,      Qt::Key_Period, Qt::Key_Minus, Qt::Key_A,
        Qt::Key_Z,     Qt::Key_F1,   Qt::Key_F3,    Qt::Key_F4,     Qt::Key_F6,     Qt::Key_F10,  Qt::Key_F12,
    };
    std::mt19937 rng(seed);
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<std::uint32_t>(n)); };
    for (int i = 0; i < steps && alive(); ++i) {
        QWidget* area = root();
        if (!area) return;
        if (pick(4) == 0) {
            // A click (now and then a double click) on a widget of the work area.
            QList<QWidget*> all = area->findChildren<QWidget*>();
            all.append(area);
            QList<QWidget*> shown, cells;
            for (QWidget* w : all) {
                if (!w->isVisible() || w->width() <= 0 || w->height() <= 0) continue;
                shown.append(w);
                if (auto* v = qobject_cast<QTableView*>(w->parentWidget()); v && v->viewport() == w) cells.append(w);
            }
            if (shown.isEmpty()) continue;
            // Half the clicks land on a grid's cells, where most keys are typed.
            if (!cells.isEmpty() && pick(2) == 0) shown = cells;
            QWidget* w = shown[pick(static_cast<int>(shown.size()))];
            const QPoint at(pick(w->width()), pick(w->height()));
            QPointer<QWidget> guard(w);
            if (pick(5) == 0) QTest::mouseDClick(w, Qt::LeftButton, {}, at);
            else QTest::mouseClick(w, pick(6) == 0 ? Qt::RightButton : Qt::LeftButton, {}, at);
            continue;
        }
        const Qt::Key key = kKeys[pick(static_cast<int>(std::size(kKeys)))];
        Qt::KeyboardModifiers mods = Qt::NoModifier;
        const int m = pick(8);
        if (m == 0) mods = Qt::ControlModifier;
        else if (m == 1) mods = Qt::ShiftModifier;
        Deliver(window, key, mods);
    }
}

}  // namespace keyprobe
