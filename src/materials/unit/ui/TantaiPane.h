// What the unit master's panes share: a child window with a dialog frame and its own caption
// bar (drawn active or inactive as the view says), and pane buttons that send their commands to
// the pane.
#pragma once

#include <QPainter>
#include <QWidget>
#include <vector>

#include "common/ui/PaneButton.h"
#include "common/ui/WindowFrame.h"

struct KoujiBunyaRec;
struct TantaiGroupRec;
struct TantaiSymbolRec;

// What the panes ask of the view that holds them: to show another pane, with the record it
// opens on (null: as it was). The pane shown stays as it is.
class ITantaiZaiHub {
public:
    virtual void ShowKoujiBunya() = 0;
    virtual void ShowGroups(const KoujiBunyaRec* field) = 0;
    virtual void ShowSymbols(const TantaiGroupRec* group) = 0;
    virtual void ShowShousai(const TantaiSymbolRec* symbol) = 0;

protected:
    ~ITantaiZaiHub() = default;
};

class CTantaiPane : public QWidget {
public:
    using QWidget::QWidget;

    virtual bool OnCommand(int id) = 0;
    void SetHub(ITantaiZaiHub* hub) { hub_ = hub; }
    CPaneButton* Button(int id) const
    {
        for (CPaneButton* b : buttons_)
            if (b->CommandId() == id) return b;
        return nullptr;
    }

protected:
    // Names the window and takes the caption bar's height; called first by Create.
    void SetUpWindow(int id, QWidget* parent, const QString& caption)
    {
        setParent(parent);
        setObjectName(QString::number(id));
        setWindowTitle(caption);
        setAttribute(Qt::WA_OpaquePaintEvent);
        caption_ = CaptionBarHeight(this);
    }
    // A button whose tooltip is the string of its own id.
    CPaneButton* AddButton(int id, const char* caption, bool red, const QRect& r)
    {
        auto* button = new CPaneButton(this);
        button->Create(QString::fromUtf8(caption), red, r, this, id, id);
        connect(button, &CPaneButton::commandIssued, this, [this](int cmd) { OnCommand(cmd); });
        buttons_.push_back(button);
        return button;
    }
    void SetCaptionActive(bool active)
    {
        active_ = active;
        update(QRect(0, 0, width(), frame_ + caption_));
    }
    // The face, the raised frame and the caption bar.
    void PaintFrame(QPainter& p)
    {
        p.fillRect(rect(), palette().color(QPalette::Button));
        DrawRaisedEdge(p, this, rect());
        DrawWindowCaption(p, this, QRect(frame_, frame_, width() - 2 * frame_, caption_), windowTitle(), active_);
    }

    std::vector<CPaneButton*> buttons_;
    ITantaiZaiHub* hub_ = nullptr;
    bool active_ = false;
    int frame_ = 3;
    int caption_ = 18;
};
