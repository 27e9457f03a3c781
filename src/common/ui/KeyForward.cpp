#include "common/ui/KeyForward.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace {

// The keys being handed on right now, with the pane that handed each (innermost last): a key
// that reaches the same pane again while listed here is on its way back up. A pane's child may
// hand the same key on to its own child (a pane to its sheet, the sheet to its grid).
struct Handed {
    const QWidget* by;
    const QKeyEvent* key;
    bool operator==(const Handed&) const = default;
};
std::vector<Handed>& InFlight()
{
    static std::vector<Handed> keys;
    return keys;
}

}  // namespace

bool OfferKeyToChild(QWidget* self, QWidget* child, QKeyEvent* e)
{
    if (!child || !e || child == self) return false;
    // Keys go to the focus widget: with the focus in the child the key has been there already
    // and comes from it.
    if (QWidget* focus = QApplication::focusWidget(); focus && (focus == child || child->isAncestorOf(focus)))
        return false;
    auto& keys = InFlight();
    const Handed handed{self, e};
    if (std::find(keys.begin(), keys.end(), handed) != keys.end()) return false;
    keys.push_back(handed);
    // The key may close what it was sent to (Escape ending a pane).
    const QPointer<QWidget> from(self), to(child);
    const bool below = self && self->isAncestorOf(child);
    QApplication::sendEvent(child, e);
    keys.erase(std::find(keys.begin(), keys.end(), handed));
    // Ignored by the child, the key has already travelled through the child's parents up to
    // the window, `self` and its parents among them: it must not do so a second time.
    if (below || !from || !to) e->accept();
    return true;
}
