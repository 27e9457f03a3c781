// Shared by the ledger widget tests: a ledger and customers made by the test, and grabs
// written beside the test binary for looking at the windows.
#pragma once

#include <QCoreApplication>
#include <QPixmap>
#include <QWidget>
#include <cstring>

#include "customers/TokuisakiDb.h"
#include "ledger/SekisanDaityouDb.h"
#include "platform/Cp932.h"
#include "support/TestEnv.h"

// Test literals are UTF-8, while the records hold code page 932 bytes.
inline std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value(); }

// The helpers that add records open the database anew for the call and return the key or code the
// record has after writing, which later calls use to link drawers to cabinets and jobs to drawers.
class LedgerUiTest : public DataFolderTest {
protected:
    static std::int64_t AddCabinet(const char* name)
    {
        CSekisanDaityouDb db;
        EXPECT_TRUE(db.Open(1));
        CabinetRec c;
        CopySjisField(c.name, Sjis(name));
        EXPECT_TRUE(db.WriteCabinet(c));
        return c.key;
    }
    static std::int64_t AddDrawer(std::int64_t cabinet, int position, const char* name, int customer = 0)
    {
        CSekisanDaityouDb db;
        EXPECT_TRUE(db.Open(1));
        HikidashiRec d;
        d.cabinetKey = cabinet;
        d.position = position;
        // A customer code makes a customer drawer, type 1; the default 0 makes a general one, type
        // 2.
        d.type = customer ? 1 : 2;
        d.tokuisakiCode = customer;
        CopySjisField(d.name, Sjis(name));
        EXPECT_TRUE(db.WriteHikidashi(d));
        return d.key;
    }
    // Pass {} for a date the job should not have. The deletion dialog's count depends on this, as
    // it leaves out a job without dates.
    static std::int64_t AddJob(std::int64_t drawer, const char* name, int year, PackedDate m, PackedDate s,
                               int customer = 0, int keishiki = 1)
    {
        CSekisanDaityouDb db;
        EXPECT_TRUE(db.Open(1));
        SekisanDaityouRec r;
        r.hikidashiKey = drawer;
        CopySjisField(r.kenmei1, Sjis(name));
        r.nendo = year;
        CopySjisField(r.fileName, "1UH419050703R");
        r.tokuisakiCode = customer;
        r.keishiki = keishiki;
        r.mitsumoriSakusei = m;
        r.seikyuuSakusei = s;
        EXPECT_TRUE(db.WriteDaityou(r));
        return r.key;
    }
    static int AddCustomer(const char* name)
    {
        CTokuisakiDb db;
        EXPECT_TRUE(db.Open(1));
        TokuisakiRec r{};
        CopySjisField(r.name, Sjis(name));
        EXPECT_EQ(db.Write(&r), 1);
        return r.code;
    }
    static void Grab(QWidget& w, const char* name)
    {
        // The name alone decides the file, so a grab with the same name replaces the earlier
        // picture. Only the saving is checked, not what the picture shows.
        const QString path = QCoreApplication::applicationDirPath() + "/grab_" + name + ".png";
        EXPECT_TRUE(w.grab().save(path));
    }
};
