/*
 * Runs the wizard as a chain of queued commands. The constructor reads the script and posts the
 * start step; each step then shows one modal dialog and, by its result, posts the next or previous
 * step or asks the frame to close. The script's data and the chosen folder live in the view, so a
 * dialog can be dropped and built anew when the user goes back.
 */
#include "updater/ui/UpDateView.h"

#include <QApplication>
#include <QPainter>
#include <QTimer>

#include "common/MessageService.h"
#include "ids/UpdaterIds.h"
#include "platform/Cp932.h"
#include "updater/UpdatePaths.h"
#include "updater/UpdateProcedure.h"
#include "updater/ui/BmpDraw.h"
#include "updater/ui/WizardDialogs.h"

using namespace UpdaterIds;

CUpDateView::CUpDateView(std::filesystem::path programFolder, QWidget* parent)
    : QWidget(parent), programFolder_(std::move(programFolder))
{
    ReadInfo();
    // Queued, not called: the frame connects closeRequested only after this constructor returns,
    // so a signal emitted here would be lost.
    PostCommand(kCmdStartStep);
}

bool CUpDateView::ReadInfo()
{
    std::string error;
    script_ = ReadUpdateInfo(programFolder_ / "info.txt", info_, &error);
    // The script's default folder, turned from CP932 to UTF-8, is the first proposal; the folder
    // step replaces it.
    installFolder_ = Cp932ToUtf8(info_.defaultFolder);
    if (script_ == ReadInfoResult::Refused) ShowMessage(error, "エラー", MsgIcon::Error);
    return script_ == ReadInfoResult::Ok;
}

void CUpDateView::PostCommand(int id)
{
    // With the view as context, a pending command dies with it.
    QTimer::singleShot(0, this, [this, id] { OnCommand(id); });
}

void CUpDateView::OnCommand(int id)
{
    switch (id) {
    case kCmdStartStep: OnStartStep(); break;
    case kCmdFolderStep: OnFolderStep(); break;
    case kCmdConfirmStep: OnConfirmStep(); break;
    default: break;
    }
}

// An empty name, or one JoinScriptPath gives no path for, yields an empty path, which DrawBmpFile
// turns down.
std::filesystem::path CUpDateView::Picture(const std::string& cp932Name) const
{
    if (cp932Name.empty()) return {};
    return JoinScriptPath(programFolder_, cp932Name).value_or(std::filesystem::path());
}

void CUpDateView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Filled first because DrawBmpFile draws nothing when it fails.
    painter.fillRect(rect(), palette().window());
    DrawBmpFile(painter, rect(), Picture(info_.backPicture));
}

void CUpDateView::OnStartStep()
{
    // Without a script (none, or one refused and said so) there is nothing to install: the
    // wizard ends rather than lead to a confirmation that installs nothing.
    if (script_ != ReadInfoResult::Ok) {
        if (script_ == ReadInfoResult::Missing)
            ShowMessage("「" + programFolder_.string() + "」には更新のデータ（info.txt）がありません。", "エラー",
                        MsgIcon::Error);
        emit closeRequested();
        return;
    }
    CStartDlg dlg(info_.masterFlag, info_.startNotes, Picture(info_.startPicture), this);
    if (dlg.DoModal() == QDialog::Accepted)
        PostCommand(kCmdFolderStep);
    else
        emit closeRequested();
}

void CUpDateView::OnFolderStep()
{
    CInstallFolderDlg dlg(info_.uninstallKeys, installFolder_, info_.folderNotes, Picture(info_.folderPicture), this);
    const int result = dlg.DoModal();
    if (result == QDialog::Accepted) {
        // Taken over on acceptance only; going back leaves the earlier folder in place.
        installFolder_ = dlg.Folder();
        PostCommand(kCmdConfirmStep);
    } else if (result == kResultBack) {
        PostCommand(kCmdStartStep);
    }
    // Esc: the bare background stays until the user closes the window.
}

void CUpDateView::OnConfirmStep()
{
    CConfirmDlg dlg(installFolder_, Picture(info_.confirmPicture), this);
    if (dlg.DoModal() != QDialog::Accepted) {
        PostCommand(kCmdFolderStep);
        return;
    }
    // Only 1 ends the wizard; any other result leads back to the folder step.
    if (RunUpdate() == 1)
        emit closeRequested();
    else
        PostCommand(kCmdFolderStep);
}

int CUpDateView::RunUpdate()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CUpdateProcedure procedure(info_, programFolder_);
    const int result = procedure.RunUpdate(installFolder_);
    systemNumber_ = procedure.SystemNumber();
    QApplication::restoreOverrideCursor();
    return result;
}
