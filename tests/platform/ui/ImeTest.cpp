#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodQueryEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include "platform/ui/Ime.h"

TEST(ImeTest, OpensAndClosesOnlyWhenTheStateDiffers)
{
    QLineEdit edit;
    edit.setInputMethodHints(Qt::ImhDigitsOnly);
    EXPECT_TRUE(IsImeOpen(&edit));
    EXPECT_EQ(SetImeOpen(&edit, 1), 1);  // already open: nothing to change
    EXPECT_EQ(edit.inputMethodHints(), Qt::ImhDigitsOnly);

    EXPECT_EQ(SetImeOpen(&edit, 0), 1);
    EXPECT_FALSE(IsImeOpen(&edit));
    EXPECT_EQ(edit.inputMethodHints(), Qt::ImhDigitsOnly | Qt::ImhPreferLatin);
    EXPECT_EQ(SetImeOpen(&edit, 0), 0);   // already closed: the current state comes back
    EXPECT_EQ(SetImeOpen(&edit, 7), 0);   // any value but 1 closes
    EXPECT_EQ(edit.inputMethodHints(), Qt::ImhDigitsOnly | Qt::ImhPreferLatin);

    EXPECT_EQ(SetImeOpen(&edit, 1), 1);
    EXPECT_TRUE(IsImeOpen(&edit));
    EXPECT_EQ(edit.inputMethodHints(), Qt::ImhDigitsOnly);

    // Latin-only set elsewhere counts as closed and opening lifts it.
    edit.setInputMethodHints(Qt::ImhLatinOnly);
    EXPECT_FALSE(IsImeOpen(&edit));
    EXPECT_EQ(SetImeOpen(&edit, 1), 1);
    EXPECT_EQ(edit.inputMethodHints(), Qt::ImhNone);
}

TEST(ImeTest, WidgetsWithoutInputAreLeftAlone)
{
    EXPECT_EQ(SetImeOpen(nullptr, 1), 0);
    QLabel label;  // takes no input-method input
    EXPECT_EQ(SetImeOpen(&label, 0), 0);
    EXPECT_EQ(label.inputMethodHints(), Qt::ImhNone);
}

// Number-only fields keep the input method out: a spin box and a line edit that takes digits
// alone say so to the input method once shown; a text field still takes it.
TEST(ImeTest, NumberFieldsTakeNoInputMethod)
{
    KeepInputMethodOutOfNumberFields(*qApp);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* spin = new QSpinBox;
    auto* digits = new QLineEdit;
    digits->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), digits));
    auto* text = new QLineEdit;
    for (QWidget* w : {static_cast<QWidget*>(spin), static_cast<QWidget*>(digits), static_cast<QWidget*>(text)})
        layout->addWidget(w);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const auto takesInputMethod = [](QWidget* w) {
        w->setFocus();
        QInputMethodQueryEvent query(Qt::ImEnabled);
        QCoreApplication::sendEvent(QGuiApplication::focusObject(), &query);
        return query.value(Qt::ImEnabled).toBool();
    };
    EXPECT_FALSE(takesInputMethod(spin));
    EXPECT_FALSE(takesInputMethod(digits));
    EXPECT_TRUE(takesInputMethod(text));
    EXPECT_EQ(SetImeOpen(spin, 1), 0);  // nothing to switch there
}
