// The large self-drawn task button of the main menu and of the environment settings: bevelled
// face in its own colours, caption from the string table, a mark for the last pressed button.
// Pressing it tells the parent at once (pressed, notification 20000); the command follows
// 150 ms after the release, once the button has been drawn released.
#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

#include "common/ColorRef.h"

class CShoriButton : public QWidget {
    Q_OBJECT
public:
    explicit CShoriButton(QWidget* parent = nullptr);

    // Creates the button as the child of `parent` in `rect` (parent coordinates). The caption is
    // string 101…108 for 901…907 or 301…308 for 921…928; the tooltip is the string of `id`.
    bool Create(int id, QWidget* parent, const QRect& rect, int textOffset, const QFont& font,
                ColorRef face, ColorRef text, bool active);

    void SetHighlight(bool marked);
    void SetColors(ColorRef face, ColorRef text);
    void SetGeometry(const QRect& rect, int textOffset, const QFont& font);

    int Id() const { return id_; }
    QString Caption() const { return caption_; }
    ColorRef FaceColor() const { return face_; }
    ColorRef TextColor() const { return text_; }
    bool IsPressed() const { return pressed_; }
    bool IsMarked() const { return marked_; }

signals:
    void pressed(int id);           // 20000: the button was pressed
    void commandRequested(int id);  // the command, 150 ms after the release

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int id_ = 0;
    QString caption_;
    QFont font_;
    ColorRef face_ = kButtonFaceColor;
    ColorRef text_ = 0;
    int textOffset_ = 0;
    bool pressed_ = false;
    bool marked_ = false;
    bool active_ = true;
    bool tipWrapped_ = false;
};

// The caption string of a task button id (101…108 for 901…907, 301…308 for 921…928).
int ShoriButtonCaptionId(int id);
QColor ToQColor(ColorRef c);
ColorRef FromQColor(const QColor& c);
