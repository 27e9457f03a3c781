// The updater's pictures: bitmap files of the medium drawn stretched over a rectangle.
#pragma once

#include <QFrame>
#include <QRect>
#include <filesystem>

class QPainter;

// Draws the bitmap file stretched over `rect`. False, drawing nothing, when the file cannot be
// read or is not a whole, sound bitmap.
bool DrawBmpFile(QPainter& painter, const QRect& rect, const std::filesystem::path& file);

// Frame 1007 of the wizard's dialogs: the script's picture for that step.
class CPictureFrame : public QFrame {
    Q_OBJECT
public:
    explicit CPictureFrame(std::filesystem::path file, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::filesystem::path file_;
};
