// Every modal dialog of the system runs through RunModal instead of QDialog::exec, so that a
// test can answer it by script. The program leaves the default in place (exec); a test creates
// a ScriptedDialogs (tests/support/ScriptedDialogs.h), which takes over for its own lifetime:
//
//     // in the program                       // in a test
//     CFooDlg dlg(parent);                    ScriptedDialogs dialogs;
//     if (RunModal(dlg) != QDialog::Accepted)  dialogs.Answer([](QDialog& d) {
//         return;                                  SetText(d, 1001, "x");  // fields by id
//                                                  Press(d, IDOK);         // buttons by id
//                                              });
//                                              dialogs.Answer(QDialog::Rejected);  // a result
//                                              view->OnCommand(...);  // runs both, in order
//
// A dialog class's DoModal() is `return RunModal(*this);`. Message boxes keep to the message
// service (common/MessageService.h).
#pragma once

class QDialog;

class IModalRunner {
public:
    virtual ~IModalRunner() = default;
    // Runs `dialog` to its end and returns its result (QDialog::Accepted, Rejected or a code
    // given to done()).
    virtual int Run(QDialog& dialog) = 0;
};

// Runs a modal dialog through the installed runner.
int RunModal(QDialog& dialog);

// Installs a runner (not owned); nullptr restores QDialog::exec. Prefer ScopedModalRunner.
void SetModalRunner(IModalRunner* runner);
IModalRunner* CurrentModalRunner();

// Installs a runner for the life of the object and restores the previous one afterwards.
class ScopedModalRunner {
public:
    explicit ScopedModalRunner(IModalRunner* runner) : prev_(CurrentModalRunner())
    {
        SetModalRunner(runner);
    }
    ~ScopedModalRunner() { SetModalRunner(prev_); }
    ScopedModalRunner(const ScopedModalRunner&) = delete;
    ScopedModalRunner& operator=(const ScopedModalRunner&) = delete;

private:
    IModalRunner* prev_;
};
