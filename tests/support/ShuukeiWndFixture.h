// Shared by the tests of the two totals windows (the estimate ledger's and the one-off
// documents'): customers each in a class of their own, and the test printer writing a PDF into
// the data folder, forgotten after every test.
#pragma once

#include <QString>
#include <gtest/gtest.h>
#include <optional>

#include "customers/TokuisakiDb.h"
#include "platform/Cp932.h"
#include "printing/ui/InsatsuPrinter.h"

template <class Base>
class ShuukeiWndFixture : public Base {
protected:
    void TearDown() override
    {
        CInsatsuPrinter::App().SetTestPrinter(std::nullopt);
        Base::TearDown();
    }
    // Prints go to `name` in the data folder from now on; its path.
    QString PrintToPdf(const char* name)
    {
        TestPrinterSpec spec;
        spec.outputFile = QString::fromStdString((this->dataFolder() / name).string());
        CInsatsuPrinter::App().SetTestPrinter(spec);
        return spec.outputFile;
    }
    // A customer of a new class `className` in class slot `slot` (names in UTF-8); its code.
    static int AddClassedCustomer(const char* name, const char* className, int slot)
    {
        CTokuisakiDb db;
        TokuisakiBunruiRec b{};
        CopySjisField(b.name, Utf8ToCp932(className).value());
        EXPECT_EQ(1, db.AddBunrui(&b, slot));
        EXPECT_TRUE(db.Open(1));
        TokuisakiRec r{};
        CopySjisField(r.name, Utf8ToCp932(name).value());
        r.bunrui = b.code;
        EXPECT_EQ(1, db.Write(&r));
        return r.code;
    }
};
