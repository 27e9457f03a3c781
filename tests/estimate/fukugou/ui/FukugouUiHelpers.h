// What the composite sheets' window tests do as the user: type into a grid cell through the
// input method and Enter, click a row of a browse list or a pane button, grab a window.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <gtest/gtest.h>

#include "common/ui/PaneButton.h"
#include "common/ui/SpreadSheet.h"
#include "materials/composite/ui/FukugouBrowseList.h"

inline void Grab(QWidget& w, const char* name)
{
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.grab().save(QCoreApplication::applicationDirPath() + "/grab_" + name + ".png"));
}

inline void ClickList(CFukugouBrowseList* list, int index)
{
    const QRect r = list->ListRect();
    QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(r.left() + 20, r.top() + index * list->RowHeight() + 5));
}

// A pane button sends its command just after the release: the event loop runs until it has.
inline void ClickPaneButton(QWidget& parent, int id)
{
    auto* b = parent.findChild<CPaneButton*>(QString::number(id));
    ASSERT_NE(b, nullptr) << id;
    bool sent = false;
    const auto c = QObject::connect(b, &CPaneButton::commandIssued, b, [&sent](int) { sent = true; });
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    for (int i = 0; i < 300 && !sent; ++i) QTest::qWait(10);
    QObject::disconnect(c);
}

// False when the sheet refused the edit.
inline bool TypeInto(CSpreadSheet& g, int col, int row, const QString& text)
{
    g.SetCurrentCol(col);
    g.SetCurrentRow(row);
    g.RunAction(CSpreadSheet::ActionActivateCell);
    g.SetEditMode(true);
    if (!g.GetEditMode()) return false;
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(g.EditorWidget(), &e);
    QTest::keyClick(g.EditorWidget(), Qt::Key_Return);
    return true;
}
