// What the postcard and address-label windows share on screen: the preview pane (the printer's
// page fitted into the pane, zoomed 1, 1.5 or 2 times, drawn by the window's form) and the
// honorific box with its label, and the customer picking their owner provides.
#pragma once

#include <QWidget>
#include <functional>

#include "platform/FormDevice.h"
#include "printing/PrintJob.h"

class QScrollBar;
struct TokuisakiRec;

// Picks a customer for an address row, the picker placed at a screen point; false when none was
// chosen.
using AtenaCustomerPicker = std::function<bool(QPoint globalPos, TokuisakiRec& chosen)>;

class CAtenaPreview : public QWidget {
    Q_OBJECT
public:
    // Draws the page in 0.01 mm, y upward, from the printable area's corner.
    using Drawer = std::function<void(IFormDevice&, CPrintInfo&)>;

    explicit CAtenaPreview(QWidget* parent = nullptr);
    void SetDrawer(Drawer drawer) { drawer_ = std::move(drawer); }
    // The printer's page: its size, offsets and resolution.
    void SetCaps(const FormDeviceCaps& caps);
    int Zoom() const { return zoom_; }
    void SetZoom(int zoom);
    // The page image on the pane (pixels of the pane).
    QRect PageRect() const;

signals:
    void zoomChanged(int zoom);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QSize PageSize() const;  // at the current zoom
    QRect Area() const;      // the pane less its edge and scroll bars
    void UpdateScrollBars();

    Drawer drawer_;
    FormDeviceCaps caps_;
    int zoom_ = 0;
    QScrollBar* hBar_ = nullptr;
    QScrollBar* vBar_ = nullptr;
};

// "敬称" left of the box and the honorific inside it.
void DrawKeishouBox(QPainter& painter, const QWidget* widget, const QRect& box, const QString& honorific);
