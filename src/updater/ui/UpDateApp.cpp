#include "updater/ui/UpDateApp.h"

#include "common/Folders.h"
#include "updater/ui/MainFrame.h"

CUpDateApp::CUpDateApp() = default;
CUpDateApp::~CUpDateApp() = default;

bool CUpDateApp::InitInstance()
{
    programFolder_ = Folders::Program();
    frame_ = std::make_unique<Updater::CMainFrame>(programFolder_);
    frame_->show();
    return true;
}
