// A work area's view as a test holds it: letting it go runs its close first, as the application
// does before it destroys a work area (the view's destructor only frees).
#pragma once

#include <QObject>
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

// As the application answers a work area's request to close (its own closing command): the work
// area's close step runs (it saves, and asks over a failed save) before the request goes on.
// `closed`, when given, counts the requests the step let through.
template <class View>
void RunCloseStepOnRequest(View* view, int* closed = nullptr)
{
    const auto run = [view, closed] {
        if (view->PrepareClose() && closed) ++*closed;
    };
    QObject::connect(view, &View::workAreaRequested, view, run);
    QObject::connect(view, &View::closeRequested, view, run);
}

template <class View>
using ClosingView = std::unique_ptr<View, CloseThenDelete>;

template <class View, class... Args>
ClosingView<View> MakeClosingView(Args&&... args)
{
    return ClosingView<View>(new View(std::forward<Args>(args)...));
}
