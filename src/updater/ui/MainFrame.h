// The updater's main window: borderless, maximised, without menu, tool or status bar; its
// title is the script's first line. In a namespace of its own: the program's main frame has the
// same name, and both live in the Qt library the widget tests link whole.
#pragma once

#include <QMainWindow>
#include <filesystem>

class CUpDateView;

namespace Updater {

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(std::filesystem::path programFolder, QWidget* parent = nullptr);

    CUpDateView* View() const { return view_; }
    // Command 104: the title from the first line of the script.
    void OnSetTitleFromInfo();

private:
    std::filesystem::path programFolder_;
    CUpDateView* view_ = nullptr;
};

}  // namespace Updater
