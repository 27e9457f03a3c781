#include "updater/ui/MainFrame.h"

#include <QTimer>

#include "platform/Cp932.h"
#include "updater/ui/UpDateView.h"

namespace Updater {

CMainFrame::CMainFrame(std::filesystem::path programFolder, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::FramelessWindowHint), programFolder_(std::move(programFolder))
{
    setObjectName(QStringLiteral("128"));
    view_ = new CUpDateView(programFolder_, this);
    setCentralWidget(view_);
    connect(view_, &CUpDateView::closeRequested, this, &QWidget::close, Qt::QueuedConnection);
    setWindowState(Qt::WindowMaximized);
    QTimer::singleShot(0, this, &CMainFrame::OnSetTitleFromInfo);
}

void CMainFrame::OnSetTitleFromInfo()
{
    // The script's first line, as the view read it (empty when there is no script).
    setWindowTitle(QString::fromStdString(Cp932ToUtf8(view_->Info().Title())));
}

}  // namespace Updater
