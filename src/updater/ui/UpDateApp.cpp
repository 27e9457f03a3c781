#include "updater/ui/UpDateApp.h"

#include "common/Folders.h"
#include "common/MessageService.h"
#include "common/UpdateUnit.h"
#include "platform/InstanceLock.h"
#include "updater/UpdateProcedure.h"
#include "updater/ui/MainFrame.h"

CUpDateApp::CUpDateApp() = default;
CUpDateApp::~CUpDateApp() = default;

bool CUpDateApp::InitInstance()
{
    programFolder_ = Folders::Program();
    // An update cut short is put right at once, and said so, unless the program runs on the data
    // folder now (its next start, or the update's own step, does it then).
    {
        InstanceLock lock(Folders::Home());
        std::error_code ec;
        if (std::filesystem::is_directory(Folders::Home(), ec) && lock.TryAcquire()) {
            const std::vector<std::string> lines = UpdateUnit::Recover();
            if (!lines.empty()) ShowMessage(UpdateRecoveryMessage(lines), "確認");
        }
    }
    frame_ = std::make_unique<Updater::CMainFrame>(programFolder_);
    frame_->show();
    return true;
}
