/*
 * Moves a modal dialog through a stack of pages and lets the active page decide which wizard
 * buttons it offers. Next asks the current page for permission before moving, while Back moves
 * without asking. Each move shows the page first and then activates it, and activation is where a
 * page sets its buttons, because the sheet does not adjust them by position. Pages have to be
 * added before DoModal.
 */
#include "wizards/ui/WizardSheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "common/ui/ModalDialogs.h"

// Does nothing when the page has no such label.
void SetStatusText(QWidget* page, const QString& text)
{
    if (auto* label = page->findChild<QLabel*>(QStringLiteral("1359"))) {
        label->setText(text);
        label->repaint();
    }
}

CWizardSheet::CWizardSheet(const QString& caption, QWidget* parent) : QDialog(parent), caption_(caption)
{
    setWindowTitle(caption);
    Build();
}

void CWizardSheet::Build()
{
    stack_ = new QStackedWidget(this);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto makeButton = [this](const QString& text, int id) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::number(id));
        b->setAutoDefault(false);
        return b;
    };
    back_ = makeButton(QStringLiteral("< 戻る(&B)"), kWizBack);
    next_ = makeButton(QStringLiteral("次へ(&N) >"), kWizNext);
    finish_ = makeButton(QStringLiteral("完了"), kWizFinish);
    cancel_ = makeButton(QStringLiteral("キャンセル"), 2);
    connect(back_, &QPushButton::clicked, this, [this] {
        if (CurrentPage() > 0) GoTo(CurrentPage() - 1);
    });
    connect(next_, &QPushButton::clicked, this, [this] {
        const int page = CurrentPage();
        // The range is checked first, so OnWizardNext, which may have effects of its own, is not
        // called on the last page.
        if (page >= 0 && page + 1 < PageCount() && pages_[static_cast<std::size_t>(page)]->OnWizardNext())
            GoTo(page + 1);
    });
    connect(finish_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->setSpacing(0);
    buttons->addWidget(back_);
    buttons->addWidget(next_);
    buttons->addWidget(finish_);
    buttons->addSpacing(8);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(stack_, 1);
    layout->addWidget(line);
    layout->addLayout(buttons);
    SetWizardButtons(0);
}

void CWizardSheet::AddPage(CWizardPage* page)
{
    // The vector and the stack are filled together, so one index addresses the same page in both.
    pages_.push_back(page);
    stack_->addWidget(page);
}

int CWizardSheet::CurrentPage() const { return stack_->count() ? stack_->currentIndex() : -1; }

void CWizardSheet::SetWizardButtons(int flags)
{
    // Either Finish flag swaps Next for Finish. Back with the disabled Finish is 1 + 8 = 9: Back
    // is enabled, Next hidden and Finish shown greyed.
    const bool finish = (flags & (kWizbFinish | kWizbDisabledFinish)) != 0;
    back_->setEnabled((flags & kWizbBack) != 0);
    next_->setVisible(!finish);
    next_->setEnabled((flags & kWizbNext) != 0);
    finish_->setVisible(finish);
    finish_->setEnabled((flags & kWizbFinish) != 0);
}

void CWizardSheet::GoTo(int page)
{
    stack_->setCurrentIndex(page);
    pages_[static_cast<std::size_t>(page)]->OnSetActive();
}

int CWizardSheet::DoModal()
{
    // Has to come before GoTo, since activating the first page reads what this sets up.
    OnInitDialog();
    setWindowTitle(caption_);
    if (!pages_.empty()) GoTo(0);
    return RunModal(*this);
}
