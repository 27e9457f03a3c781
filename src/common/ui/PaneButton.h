// The push button of the panes: self-drawn, it sends its command only after the left button was
// pressed and released over it, 10 ms after the release (so the button has been redrawn up).
#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

class QFont;

class CPaneButton : public QWidget {
    Q_OBJECT
public:
    explicit CPaneButton(QWidget* parent = nullptr);

    // Shows the button in `parent` at `rect`; a non-zero tooltip id gives it the string of that
    // id as its tooltip.
    bool Create(const QString& caption, bool redCaption, const QRect& rect, QWidget* parent, int commandId,
                int tooltipId);
    // Enables or disables a created button (returns 1); a button never created returns 0.
    int Enable(bool on);
    // The caption's font (not owned; null = the default).
    void SetFont(const QFont* font);
    // A non-zero id replaces the tooltip.
    void SetCaption(const QString& caption, int tooltipId);
    void SetTooltipId(int id);

    int CommandId() const { return commandId_; }
    int TooltipId() const { return tooltipId_; }
    QString Caption() const { return caption_; }
    bool IsPressed() const { return pressed_; }

    // Where tooltip texts come from: the string table, installed by the program at start-up.
    static void SetTooltipLookup(std::function<QString(int id)> lookup);

signals:
    void commandIssued(int commandId);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void SetPressed(bool on);
    void ApplyTooltip();

    QString caption_;
    bool red_ = false;
    bool pressed_ = false;
    bool created_ = false;
    int commandId_ = 0;
    int tooltipId_ = 0;
    const QFont* font_ = nullptr;
    QTimer timer_;
};
