// Shared by the expense widget tests: a data folder with a frozen clock, a main window that
// bounds the dialogs, and grabs written to build/screenshots.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QWidget>
#include <memory>

#include "common/ui/DialogPlacement.h"
#include "platform/Clock.h"
#include "settings/KeihiFile.h"
#include "support/TestEnv.h"

class KeihiUiTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        Clock::Freeze(Clock::FromUtc(2026, 12, 14, 3, 4, 5, 678));
        ResetLastKeihiId();
        mainWindow = std::make_unique<QWidget>();
        mainWindow->setGeometry(100, 50, 1024, 700);
        mainWindow->show();
        SetDialogBoundsWindow(mainWindow.get());
    }
    void TearDown() override
    {
        SetDialogBoundsWindow(nullptr);
        mainWindow.reset();
        Clock::Unfreeze();
        DataFolderTest::TearDown();
    }
    static void Grab(QWidget& w, const char* name)
    {
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
        QDir().mkpath(folder);
        EXPECT_TRUE(w.grab().save(folder + "/" + name + ".png"));
    }
    // An item of a list written by hand.
    static KeihiRec Item(std::uint32_t id, const char* sjisName, int attribute, std::int64_t amount = 0,
                         std::int64_t rate = 0, std::uint16_t base = 0)
    {
        KeihiRec r{};
        r.id = id;
        SetKeihiName(r, sjisName);
        SetKeihiAttribute(r, attribute);
        r.amount = amount;
        r.rate = rate;
        SetKeihiBase(r, base);
        return r;
    }

    std::unique_ptr<QWidget> mainWindow;
};
