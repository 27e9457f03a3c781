// A work area's view as a test holds it: letting it go runs its close first, as the application
// does before it destroys a work area (the view's destructor only frees).
#pragma once

#include <memory>
#include <utility>

struct CloseThenDelete {
    template <class View>
    void operator()(View* view) const
    {
        // A close the user let go over a failed save saves nothing more, as in the application.
        if (view && !view->ClosedWithoutSaving()) view->SaveForClose();
        delete view;
    }
};

template <class View>
using ClosingView = std::unique_ptr<View, CloseThenDelete>;

template <class View, class... Args>
ClosingView<View> MakeClosingView(Args&&... args)
{
    return ClosingView<View>(new View(std::forward<Args>(args)...));
}
