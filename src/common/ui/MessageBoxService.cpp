#include "common/ui/MessageBoxService.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <vector>

#include "common/FailureLog.h"
#include "common/ui/ModalDialogs.h"

MessageBoxService::MessageBoxService()
{
    FailureLog::CatchSystemErrors(true);
    // The program waits for the user again: what failed without a message was never told.
    if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance())
        idle_ = QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock, [] { FailureLog::DropSystemLines(); });
}

MessageBoxService::~MessageBoxService()
{
    QObject::disconnect(idle_);
    FailureLog::CatchSystemErrors(false);
}

int MessageBoxService::Show(const MessageRequest& r)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QString::fromStdString(r.caption));
    // A message quotes the user's names and files as they are: never read as rich text.
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(r.text));
    switch (r.icon) {
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    }

    // Qt's standard buttons carry the Japanese texts of the loaded translation.
    std::vector<std::pair<QMessageBox::StandardButton, int>> buttons;
    switch (r.buttons) {
    case MsgButtons::Ok: buttons = {{QMessageBox::Ok, IDOK}}; break;
    case MsgButtons::OkCancel: buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MsgButtons::YesNo: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    case MsgButtons::YesNoCancel:
        buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MsgButtons::RetryCancel:
        buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    }
    QMessageBox::StandardButtons set;
    for (const auto& b : buttons) set |= b.first;
    box.setStandardButtons(set);

    // The default button: an answer code, or the first button when none (or an unknown one).
    QMessageBox::StandardButton def = buttons.front().first;
    for (const auto& b : buttons)
        if (b.second == r.defaultButton) def = b.first;
    box.setDefaultButton(def);
    // Esc answers Cancel where there is one, else the only (or "No") button.
    QMessageBox::StandardButton esc = buttons.back().first;
    for (const auto& b : buttons)
        if (b.second == IDCANCEL) esc = b.first;
    box.setEscapeButton(esc);

    RunModal(box);
    const QMessageBox::StandardButton clicked = box.standardButton(box.clickedButton());
    for (const auto& b : buttons)
        if (b.first == clicked) return b.second;
    return r.buttons == MsgButtons::Ok ? IDOK : IDCANCEL;
}
