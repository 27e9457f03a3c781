// Widget tests answer modal dialogs by script (see common/ui/ModalDialogs.h). While a
// ScriptedDialogs lives, every RunModal shows its dialog without a modal loop, hands it to the
// next answer and returns the result the answer left; the previous runner comes back when the
// object goes, even when a test fails half-way. A dialog that no answer was queued for, or an
// answer that leaves its dialog open, is a test failure and the dialog is rejected.
#pragma once

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

#include "common/ui/ModalDialogs.h"

template <class T>
T* Child(QWidget* parent, int id)
{
    return parent->findChild<T*>(QString::number(id));
}

// Clicks the button `id` (1 OK, 2 Cancel, or a numbered control) of a dialog.
inline void Press(QWidget& dialog, int id)
{
    auto* b = Child<QAbstractButton>(&dialog, id);
    if (!b) {
        ADD_FAILURE() << "no button " << id << " in " << dialog.windowTitle().toStdString();
        return;
    }
    b->click();
}

// Types `text` into the edit `id` of a dialog.
inline void SetText(QWidget& dialog, int id, const QString& text)
{
    auto* e = Child<QLineEdit>(&dialog, id);
    if (!e) {
        ADD_FAILURE() << "no edit " << id << " in " << dialog.windowTitle().toStdString();
        return;
    }
    e->setText(text);
}

class ScriptedDialogs : public IModalRunner {
public:
    using Script = std::function<void(QDialog&)>;

    ScriptedDialogs() : scope_(this) {}
    ~ScriptedDialogs() override
    {
        if (!answers_.empty()) ADD_FAILURE() << answers_.size() << " scripted dialog answer(s) left unused";
    }

    // The next dialog is handed to `script`, which sets fields and presses buttons.
    void Answer(Script script) { answers_.push_back(std::move(script)); }
    // The next dialog ends at once with `result`, whatever its fields hold.
    void Answer(int result)
    {
        answers_.push_back([result](QDialog& d) { d.QDialog::done(result); });
    }

    // The window titles of the dialogs run so far, in order.
    const QStringList& Titles() const { return titles_; }
    std::size_t Pending() const { return answers_.size(); }

    int Run(QDialog& dialog) override
    {
        titles_ << dialog.windowTitle();
        dialog.setResult(QDialog::Rejected);
        dialog.show();
        if (answers_.empty()) {
            ADD_FAILURE() << "no scripted answer for the dialog " << dialog.windowTitle().toStdString();
        } else {
            Script script = std::move(answers_.front());
            answers_.pop_front();  // a dialog opened by the script takes the next answer
            script(dialog);
            if (dialog.isVisible())
                ADD_FAILURE() << "the dialog " << dialog.windowTitle().toStdString()
                              << " was left open by its answer";
        }
        if (dialog.isVisible()) dialog.QDialog::done(QDialog::Rejected);
        return dialog.result();
    }

private:
    std::deque<Script> answers_;
    QStringList titles_;
    ScopedModalRunner scope_;
};
