// Shared by the customer widget tests: a customer master made by the test and a grab written
// beside the test binary for looking at the dialogs.
#pragma once

#include <QCoreApplication>
#include <QPixmap>
#include <QWidget>
#include <string>

#include "customers/TokuisakiDb.h"
#include "platform/Cp932.h"
#include "support/TestEnv.h"

inline std::string Sjis(const char* utf8)
{
    return Utf8ToCp932(utf8).value();
}

class CustomerUiTest : public DataFolderTest {
protected:
    // Stores a customer and returns its code.
    static int Add(CTokuisakiDb& db, const std::string& nameSjis, const char* reading, int bunrui = 1)
    {
        TokuisakiRec r{};
        CopySjisField(r.name, nameSjis);
        CopySjisField(r.reading, Sjis(reading));
        r.bunrui = bunrui;
        EXPECT_EQ(db.Write(&r), 1);
        return r.code;
    }
    static void Grab(QWidget& w, const char* name)
    {
        const QString path = QCoreApplication::applicationDirPath() + "/grab_" + name + ".png";
        EXPECT_TRUE(w.grab().save(path));
    }
};
