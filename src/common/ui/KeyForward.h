// A pane that lets a child (the grid's cells, the shown sheet) try a key first does it through
// OfferKeyToChild, never by sending the key itself. A key the child ignores travels on to the
// child's parents, the pane among them; forwarding it again from there would send it round
// without end. OfferKeyToChild sends the key once and, when the same key comes back to a pane
// while it is still on its way through the child, says so: the pane then handles it as its own
// (or ignores it, so that it travels on up).
#pragma once

class QKeyEvent;
class QWidget;

// Hands `e`, which arrived at `self`, to `child`. Returns true when it was handed on: its
// journey through the child and the child's parents is over, and `self` is done with it.
// Returns false (nothing sent) when `child` is missing, when the key comes from the child (the
// focus is in it), or when this very key is already on its way through a child: the caller then
// treats it as its own.
bool OfferKeyToChild(QWidget* self, QWidget* child, QKeyEvent* e);
