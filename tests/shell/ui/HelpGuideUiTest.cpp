#include <gtest/gtest.h>

#include <QFile>
#include <QTest>
#include <QUrl>

#include "platform/ui/Help.h"
#include "shell/ui/ChildFrame.h"
#include "shell/ui/MainFrame.h"
#include "ShellFixture.h"

namespace {

// The help contexts the program's help commands send, by screen.
constexpr int kSentContexts[] = {
    72537, 72538,                                              // main menu
    72569, 72570, 72571, 66958, 72572, 66960, 72574, 72573,    // estimate ledger, job search
    72575, 71538, 72576, 71545, 72579, 72581, 72583, 72584,    // estimate input
    72585, 71541, 72586,                                       //   summary and its expenses
    67837, 72597, 72588, 72587, 72605, 72589,                  // printing and preview
    69537, 72607, 72608, 72611, 72612,                         // customers, postcards
    72557, 72559, 72560, 72561, 72562, 72563, 72564,           // labour-rated materials
    68637, 72565, 68638, 72566,                                // unit materials
    72539, 72540, 72541, 72547, 72542, 72548, 72543, 72551,    // environment settings
    72544, 72552, 72545, 72553, 72549, 72550, 72554, 72555,
    72546, 72556,                                              // CAD materials
};

TEST(HelpGuideTest, EveryContextTheProgramSendsHasItsPageAndAnchor)
{
    for (int context : kSentContexts) {
        const QString page = GuidePage(context);
        ASSERT_FALSE(page.isEmpty()) << context;
        QFile file(QStringLiteral(":/help/") + page);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << context;
        const QString html = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(html.contains(QStringLiteral("id=\"%1\"").arg(context))) << context << " in " << page.toStdString();
        EXPECT_TRUE(html.contains(QStringLiteral("lang=\"ja\""))) << page.toStdString();
        const QUrl url = HelpUrl(context);
        EXPECT_EQ(url.fileName(), page) << context;
        EXPECT_EQ(url.fragment(), QString::number(context));
    }
    // A context the guide does not hold opens its index.
    EXPECT_EQ(HelpUrl(12345).fileName(), QStringLiteral("index.html"));
}

TEST(HelpGuideTest, TheIndexLinksEveryPageOfTheGuide)
{
    QFile index(QStringLiteral(":/help/index.html"));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(index.readAll());
    for (int context : {72541, 72547, 72569, 72575, 69537, 72557, 72539})
        EXPECT_TRUE(html.contains(QStringLiteral("href=\"%1#%2\"").arg(GuidePage(context)).arg(context))) << context;
}

using HelpKeyUiTest = ShellUiTest;

// F1 opens the guide at the screen shown, as the help menu's "…の操作" entry does.
TEST_F(HelpKeyUiTest, F1OpensTheGuideOfTheScreenShown)
{
    std::vector<QUrl> opened;
    SetHelpOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    Start();
    app->OpenWorkArea(8);  // the customer master: its list pane answers 57670
    CMainFrame* frame = app->MainFrame();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : frame;
    QTest::keyClick(focus, Qt::Key_F1);
    QTest::qWait(10);
    SetHelpOpener(nullptr);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].fragment(), QStringLiteral("72608"));
    EXPECT_EQ(opened[0].fileName(), QStringLiteral("customers.html"));
}

}  // namespace
