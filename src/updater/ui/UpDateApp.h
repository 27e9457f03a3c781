// The updater's application object: its start-up finds the program folder (the folder of the
// running updater, where the update's files lie) and shows the main window.
#pragma once

#include <filesystem>
#include <memory>

namespace Updater {
class CMainFrame;
}

class CUpDateApp {
public:
    CUpDateApp();
    ~CUpDateApp();
    bool InitInstance();
    const std::filesystem::path& ProgramFolder() const { return programFolder_; }

private:
    std::filesystem::path programFolder_;
    std::unique_ptr<Updater::CMainFrame> frame_;
};
