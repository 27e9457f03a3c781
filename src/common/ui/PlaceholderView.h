// The view of a work area whose own screen has not been built yet: the background, the work
// area's name, and the menu that closes it.
#pragma once

#include "common/ui/WorkAreaView.h"

class PlaceholderView : public WorkAreaView {
    Q_OBJECT
public:
    PlaceholderView(const WorkAreaDoc& doc, QWidget* parent = nullptr);

    std::vector<MenuEntry> MenuSpec() const override;
    const WorkAreaDoc& Document() const { return doc_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WorkAreaDoc doc_;
};
