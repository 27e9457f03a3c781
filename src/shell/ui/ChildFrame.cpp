/*
 * Fills itself with one view and stands between that view and its commands.
 */
#include "shell/ui/ChildFrame.h"

#include <QVBoxLayout>

#include "ids/ShellIds.h"
#include "common/ui/WorkAreaView.h"

CChildFrame::CChildFrame(WorkAreaView* view, QWidget* parent) : QWidget(parent), view_(view)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The view must not be null; as its parent, the frame deletes it on destruction.
    view->setParent(this);
    layout->addWidget(view);
}

bool CChildFrame::OnCommand(int id)
{
    if (id == ShellIds::kCmdFileSave) return true;
    return view_ && view_->OnCommand(id);
}

bool CChildFrame::IsCommandEnabled(int id) const
{
    return view_ ? view_->IsCommandEnabled(id) : true;
}
