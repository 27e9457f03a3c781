#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>

#include "support/ScriptedDialogs.h"

namespace {

// A dialog whose OK opens a second dialog first, as a break screen asks for the password.
class NestingDlg : public QDialog {
public:
    NestingDlg()
    {
        auto* ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setObjectName(QStringLiteral("1"));
        connect(ok, &QPushButton::clicked, this, [this] {
            QDialog inner(this);
            inner.setWindowTitle(QStringLiteral("inner"));
            innerResult = RunModal(inner);
            if (innerResult == QDialog::Accepted) accept();
        });
        setWindowTitle(QStringLiteral("outer"));
    }
    int innerResult = -1;
};

TEST(ModalDialogs, ScriptedAnswersRunInOrderAndNestedDialogsTakeTheNextOne)
{
    ScriptedDialogs dialogs;
    NestingDlg dlg;
    bool visibleWhileAnswered = false;
    dialogs.Answer([&](QDialog& d) {
        visibleWhileAnswered = d.isVisible();
        Press(d, 1);  // the inner dialog is refused: the outer stays open
        Press(d, 1);  // accepted this time
    });
    dialogs.Answer(QDialog::Rejected);
    dialogs.Answer(QDialog::Accepted);
    EXPECT_EQ(RunModal(dlg), QDialog::Accepted);
    EXPECT_TRUE(visibleWhileAnswered);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dialogs.Titles(), QStringList({QStringLiteral("outer"), QStringLiteral("inner"), QStringLiteral("inner")}));
    EXPECT_EQ(dialogs.Pending(), 0u);

    // A result code given to done() comes back as it is.
    dialogs.Answer(7);
    EXPECT_EQ(RunModal(dlg), 7);
}

TEST(ModalDialogs, AnUnansweredDialogFailsTheTestAndIsRejected)
{
    IModalRunner* const before = CurrentModalRunner();
    {
        ScriptedDialogs dialogs;
        EXPECT_EQ(CurrentModalRunner(), &dialogs);
        QDialog dlg;
        int result = -1;
        EXPECT_NONFATAL_FAILURE(result = RunModal(dlg), "no scripted answer");
        EXPECT_EQ(result, QDialog::Rejected);
        EXPECT_FALSE(dlg.isVisible());
        // An answer that leaves its dialog open fails too; the dialog is closed all the same.
        dialogs.Answer([](QDialog&) {});
        EXPECT_NONFATAL_FAILURE(result = RunModal(dlg), "left open");
        EXPECT_EQ(result, QDialog::Rejected);
        EXPECT_FALSE(dlg.isVisible());
    }
    EXPECT_EQ(CurrentModalRunner(), before);  // the runner goes with the object
}

}  // namespace
