// Dialog 347 driven as a user does, on both sides and in both modes: each refusal of OK in its
// order, the dates shown and stored, an existing customer setting both ranks, and grabs.
#include "support/PackedValue.h"
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include "customers/TokuisakiDb.h"
#include "customers/ui/TokuisakiListCtrl.h"
#include "customers/ui/TokuisakiSentakuDlg.h"
#include "ledger/SekisanKanriJouhou.h"
#include "oneoff/TanpyouJouhou.h"
#include "oneoff/ui/TanpyouJouhouDlg.h"
#include "platform/Cp932.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"
#include "support/TypeText.h"

namespace {

// Source literals are UTF-8 while the record fields hold CP932, so text is converted before
// CopySjisField stores it.
std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value(); }

// Drives the dialog through its child widgets, found by control number. The header record is
// shared between test and dialog: a test fills it and hands over its address before show(), and OK
// writes the entries back into it. The record must therefore outlive the dialog.
class TanpyouJouhouDlgTest : public DataFolderTest {
protected:
    // Returns the code read back from the record after Write, which the tests use as the
    // customer's key. The record starts zeroed, so just the name and the rank are set.
    static int AddCustomer(const char* name, int rank = 0)
    {
        CTokuisakiDb db;
        EXPECT_TRUE(db.Open(1));
        TokuisakiRec r{};
        CopySjisField(r.name, Sjis(name));
        r.priceRank = static_cast<decltype(r.priceRank)>(rank);
        EXPECT_EQ(db.Write(&r), 1);
        return r.code;
    }
    static void Grab(QWidget& w, const char* name)
    {
        const QString path = QCoreApplication::applicationDirPath() + "/grab_" + name + ".png";
        EXPECT_TRUE(w.grab().save(path));
    }
    // Replaces the text of an edit as typed: select all, then the keys.
    static void Type(QDialog& dlg, int id, const QString& text)
    {
        auto* e = Child<QLineEdit>(&dlg, id);
        // ASSERT_NE in a helper returns from the helper alone; the calling test carries on after a
        // missing edit.
        ASSERT_NE(e, nullptr) << id;
        e->setFocus();
        e->selectAll();
        // Deleting explicitly is what makes an empty text work: typing no keys would leave the
        // selected old text in place.
        QTest::keyClick(e, Qt::Key_Delete);
        // The two encodings are equal only for pure ASCII, which can be sent as key presses.
        // 倉庫照明改修 gives 6 bytes of "?" in Latin-1 but 18 in UTF-8, so it is committed as an input
        // method would.
        if (text.toLatin1() == text.toUtf8())
            QTest::keyClicks(e, text);
        else
            CommitText(e, text);
    }
    static void ClickOk(QDialog& dlg) { QTest::mouseClick(Child<QPushButton>(&dlg, 1), Qt::LeftButton); }
};

TEST_F(TanpyouJouhouDlgTest, NewDocumentRefusesInOrderThenFillsTheHeader)
{
    const int customer = AddCustomer("山田電気");
    // Side 0 is the quotation and side 1 the invoice. Each round starts from a fresh record, so
    // nothing entered for one side can satisfy a check on the other.
    for (int side : {0, 1}) {
        messages.Clear();
        TanpyouJouhouRec h;
        h.side = side;
        h.nendo = 2026;
        CTanpyouJouhouDlg dlg;
        dlg.header = &h;
        dlg.show();
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("単票情報 - 新規"));
        EXPECT_EQ(Child<QLineEdit>(&dlg, 1247)->text(), side ? QStringLiteral("請求書") : QStringLiteral("見積書"));
        EXPECT_FALSE(Child<QLineEdit>(&dlg, 1643)->isVisible());
        EXPECT_TRUE(Child<QPushButton>(&dlg, 1081)->isVisible());
        EXPECT_EQ(Child<QSpinBox>(&dlg, 1233)->value(), 2026);
        // Today's creation date on the document's side, no print date.
        EXPECT_TRUE((side ? h.seikyuuSakusei : h.mitsumoriSakusei) == TodayPackedDate());
        EXPECT_TRUE((side ? h.mitsumoriSakusei : h.seikyuuSakusei) == PackedDate{});

        // With nothing entered, one message shows that OK stops at its first refusal. Each later
        // step fills just the field last complained about, so the next message proves the order:
        // number, title, customer.
        ClickOk(dlg);
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(Val(messages.Messages().back().text), "管理番号が空白です。");
        Type(dlg, 1135, QStringLiteral("T-0001234567890"));  // cut at 12 bytes by the edit
        // Of the 15 characters typed, the last three, 890, are dropped.
        EXPECT_EQ(Child<QLineEdit>(&dlg, 1135)->text(), QStringLiteral("T-0001234567"));
        ClickOk(dlg);
        EXPECT_EQ(Val(messages.Messages().back().text), "件名が空白です。");
        // The number is already in the header although OK was refused for the title. A refused OK
        // can thus leave the record partly filled, and only on the document's own side.
        EXPECT_EQ(SjisFieldText(side ? h.seikyuuNo : h.mitsumoriNo), "T-0001234567");
        EXPECT_EQ(SjisFieldText(side ? h.mitsumoriNo : h.seikyuuNo), "");
        Type(dlg, 1246, QStringLiteral("倉庫照明改修"));
        ClickOk(dlg);
        EXPECT_EQ(Val(messages.Messages().back().text), "得意先を決めてください。");
        EXPECT_TRUE(dlg.isVisible());

        // An existing customer of rank B sets both lists before OK.
        {
            const int rank = 2;
            {
                // The inner scope ends this database object before the picker is opened, so the
                // new rank is already written when the customer is chosen.
                CTokuisakiDb db;
                ASSERT_TRUE(db.Open(1));
                TokuisakiRec r{};
                ASSERT_EQ(db.ReadByCode(customer, &r), 1);
                r.priceRank = rank;
                ASSERT_EQ(db.Write(&r), 1);
            }
            ScriptedDialogs dialogs;
            // The answer has to be queued before the click on 1082, because the picker is dealt
            // with while that click is still being handled.
            dialogs.Answer([&](QDialog& d) {
                auto& picker = dynamic_cast<CTokuisakiSentakuDlg&>(d);
                CTokuisakiListCtrl* list = picker.List();
                // The test adds a single customer, so row 0 is the one whose rank was just
                // changed.
                QTest::mouseClick(list, Qt::LeftButton, {}, list->RowRect(0).center());
                Press(d, 1);
            });
            QTest::mouseClick(Child<QPushButton>(&dlg, 1082), Qt::LeftButton);
        }
        EXPECT_EQ(Child<QLineEdit>(&dlg, 1100)->text(), QStringLiteral("山田電気"));
        EXPECT_EQ(Child<QComboBox>(&dlg, 244)->currentIndex(), 2);
        EXPECT_EQ(Child<QComboBox>(&dlg, 246)->currentIndex(), 2);
        // Moving one list after the customer set both to 2 shows that they are independent, and
        // that OK stores what the lists show rather than the customer's rank: 2 and 3 are expected
        // below.
        Child<QComboBox>(&dlg, 246)->setCurrentIndex(3);
        if (side == 0) Grab(dlg, "tanpyou_jouhou_new");
        ClickOk(dlg);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(Cp932ToUtf8(SjisFieldText(h.kenmei)), "倉庫照明改修");
        EXPECT_EQ(Val(h.tokuisakiCode), customer);
        EXPECT_EQ(Val(h.nendo), 2026);
        EXPECT_EQ(Val(h.tankaRank), 2);
        EXPECT_EQ(Val(h.genkaRank), 3);
        EXPECT_TRUE((side ? h.seikyuuSakusei : h.mitsumoriSakusei) == TodayPackedDate());
    }
    // Without the customer-button flag the buttons are hidden.
    TanpyouJouhouRec h;
    CTanpyouJouhouDlg dlg;
    dlg.header = &h;
    dlg.tokuisakiButtons = 0;
    dlg.show();
    EXPECT_FALSE(Child<QPushButton>(&dlg, 1081)->isVisible());
    EXPECT_FALSE(Child<QPushButton>(&dlg, 1082)->isVisible());
}

TEST_F(TanpyouJouhouDlgTest, ChangeShowsAndChecksTheDatesOfTheSide)
{
    const int customer = AddCustomer("市役所");
    for (int side : {0, 1}) {
        messages.Clear();
        TanpyouJouhouRec h;
        h.side = side;
        h.nendo = 2005;
        // OK refuses a document without a customer, so the date checks could not be shown to pass
        // without this code.
        h.tokuisakiCode = customer;
        CopySjisField(h.mitsumoriNo, "M-1");
        CopySjisField(h.seikyuuNo, "S-1");
        CopySjisField(h.kenmei, Sjis("庁舎照明"));
        (side ? h.seikyuuSakusei : h.mitsumoriSakusei) = JouhouDate(2005, 4, 1);
        CTanpyouJouhouDlg dlg;
        dlg.mode = 2;
        dlg.header = &h;
        dlg.show();
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("単票情報 - 変更"));
        EXPECT_EQ(Child<QLineEdit>(&dlg, 1135)->text(), side ? QStringLiteral("S-1") : QStringLiteral("M-1"));
        EXPECT_EQ(Child<QLineEdit>(&dlg, 1100)->text(), QStringLiteral("市役所"));
        ASSERT_TRUE(Child<QLineEdit>(&dlg, 1643)->isVisible());
        // The padded parts keep their blanks.
        EXPECT_EQ(Child<QLineEdit>(&dlg, 1643)->text(), QStringLiteral("2005"));
        EXPECT_EQ(Child<QLineEdit>(&dlg, 1645)->text(), QStringLiteral(" 4"));
        EXPECT_EQ(Child<QLineEdit>(&dlg, 1647)->text(), QStringLiteral(" 1"));
        // The print date is still unset, and its year 0 is shown as four blanks, not as a digit.
        EXPECT_EQ(Child<QLineEdit>(&dlg, 1650)->text(), QStringLiteral("    "));
        if (side == 1) {
            QApplication::processEvents();
            dlg.adjustSize();
            Grab(dlg, "tanpyou_jouhou_change");
        }

        // The first three strings are year, month and day of creation, the last three those of
        // printing, as typed into the edits.
        struct Case {
            const char *sy, *sm, *sd, *py, *pm, *pd;
            const char* message;  // nullptr: accepted
        };
        // The accepted case must stay last, since it closes the dialog the others share.
        // 2004/12/31 has a later month and day than 2005/4/1 but an earlier year, so it is refused
        // only if the year is compared first.
        const Case cases[] = {
            {"2005", "13", "1", "", "", "", "作成日が正しくありません。"},
            {"", "4", "1", "", "", "", "作成日が正しくありません。"},
            {"2005", "4", "1", "2005", "13", "1", "印刷日が正しくありません。"},
            {"2005", "4", "1", "2005", "3", "1", "印刷日が作成日より以前になっています。"},
            {"2005", "4", "1", "2004", "12", "31", "印刷日が作成日より以前になっています。"},
            {"2005", "4", "1", "2005", "0", "9", nullptr},  // a part 0 is no print date
        };
        // All six parts are typed again for every case, because a refusal leaves the previous
        // entries in the dialog.
        for (const Case& c : cases) {
            Type(dlg, 1643, QString::fromLatin1(c.sy));
            Type(dlg, 1645, QString::fromLatin1(c.sm));
            Type(dlg, 1647, QString::fromLatin1(c.sd));
            Type(dlg, 1650, QString::fromLatin1(c.py));
            Type(dlg, 1654, QString::fromLatin1(c.pm));
            Type(dlg, 1655, QString::fromLatin1(c.pd));
            // Messages pile up over the cases, so each is judged by the growth of the count: one
            // more for a refusal, none for acceptance.
            const std::size_t before = messages.Messages().size();
            ClickOk(dlg);
            if (c.message) {
                ASSERT_EQ(messages.Messages().size(), before + 1) << c.message;
                EXPECT_EQ(Val(messages.Messages().back().text), Val(c.message));
                EXPECT_TRUE(dlg.isVisible());
            } else {
                EXPECT_EQ(messages.Messages().size(), before);
                EXPECT_EQ(dlg.result(), QDialog::Accepted);
            }
        }
        const PackedDate& made = side ? h.seikyuuSakusei : h.mitsumoriSakusei;
        const PackedDate& printed = side ? h.seikyuuInsatsu : h.mitsumoriInsatsu;
        EXPECT_TRUE(made == JouhouDate(2005, 4, 1));
        EXPECT_EQ(Val(printed.month), 0);  // a part 0: no print date
        // The other side's creation date must remain empty through all the refused and accepted
        // attempts.
        EXPECT_TRUE((side ? h.mitsumoriSakusei : h.seikyuuSakusei) == PackedDate{});
        EXPECT_EQ(Val(h.tokuisakiCode), customer);
    }
    // A later print date is stored.
    TanpyouJouhouRec h;
    // No side is set here; the fields checked below are the quotation's, which is the record's
    // default side.
    h.tokuisakiCode = customer;
    CopySjisField(h.mitsumoriNo, "M-2");
    CopySjisField(h.kenmei, Sjis("改修"));
    h.mitsumoriSakusei = JouhouDate(2005, 4, 1);
    CTanpyouJouhouDlg dlg;
    dlg.mode = 2;
    dlg.header = &h;
    dlg.show();
    // Only the print date is typed. The creation parts stay as the dialog padded them, " 4" and "
    // 1", so OK must also accept that form. 2005/5/20 lies after 2005/4/1 and passes the order
    // check.
    Type(dlg, 1650, QStringLiteral("2005"));
    Type(dlg, 1654, QStringLiteral("5"));
    Type(dlg, 1655, QStringLiteral("20"));
    ClickOk(dlg);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(h.mitsumoriInsatsu == JouhouDate(2005, 5, 20));
    std::string name;
    EXPECT_EQ(CTanpyouJouhouDlg::GetCustomerName(customer, &name), 1);
    EXPECT_EQ(Cp932ToUtf8(name), "市役所");
    // The string still holds the name from the call before, so this shows that an unknown code
    // returns 0 and also clears the result.
    EXPECT_EQ(CTanpyouJouhouDlg::GetCustomerName(customer + 100, &name), 0);
    EXPECT_EQ(name, "");
}

}  // namespace
