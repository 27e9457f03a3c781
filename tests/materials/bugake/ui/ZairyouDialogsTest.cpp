/*
 * Both dialogs are run modally while a scripted handler, registered before DoModal, works their
 * controls and checks what they show. The search test compares the list, the count field, the
 * messages and the emitted picks with four materials stored by the fixture; the class test
 * compares the value handed back after accepting and after cancelling. Picks and messages add up
 * until they are cleared, so the expected counts depend on the order of the steps.
 */
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "common/Folders.h"
#include "materials/bugake/ui/ZairyouKensakuDlg.h"
#include "materials/bugake/ui/ZairyouKubunDlg.h"
#include "platform/Cp932.h"
#include "support/PackedValue.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"

namespace {

std::string Sj(const char* utf8) { return Utf8ToCp932(utf8).value(); }

class ZairyouDialogsTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // The remembered position belongs to the class and not to one dialog, so it would carry
        // over from an earlier test in the same process.
        CZairyouKensakuDlg::ForgetPosition();
        CZairyouDb db;
        ASSERT_EQ(db.Open(2, 0), 1);
        ZairyouDaibunruiRec ma{};
        ma.key = 1;
        ma.row = 1;
        CopySjisField(ma.name, Sj("電線"));
        ASSERT_EQ(db.WriteMajor(ma), 1);
        ZairyouChuubunruiRec mi{};
        mi.key = 10;
        mi.parentKey = 1;
        mi.row = 3;
        CopySjisField(mi.name, Sj("ケーブル"));
        ASSERT_EQ(db.WriteMiddle(mi), 1);
        // For the search word ケーブル the first record matches by name, the second by name and spec,
        // the third by spec only and the fourth not at all, which makes three hits.
        const char* names[][2] = {{"ケーブルラック", "幅300"}, {"ＣＶケーブル", "ケーブル 8sq"},
                                  {"アース線", "ケーブル用"}, {"配管", "ＰＦ16"}};
        for (int i = 0; i < 4; ++i) {
            ZairyouShousaiRec r{};
            r.key = 100 + i;
            r.parentKey = 10;
            CopySjisField(r.name, Sj(names[i][0]));
            CopySjisField(r.spec, Sj(names[i][1]));
            r.row = static_cast<std::int16_t>(5 + i);
            ASSERT_EQ(db.WriteDetail(r), 1);
        }
    }
};

TEST_F(ZairyouDialogsTest, SearchListsCountsSortsAndSendsEachPick)
{
    QWidget owner;
    CZairyouKensakuDlg dlg(&owner);
    dlg.SetTableKind(2);
    std::vector<ZairyouPick> picks;
    QObject::connect(&dlg, &CZairyouKensakuDlg::zairyouPicked, [&](const ZairyouPick& p) { picks.push_back(p); });
    ScriptedDialogs dialogs;
    dialogs.Answer([&](QDialog& d) {
        Press(d, CZairyouKensakuDlg::kCtlRun);  // empty text: nothing happens
        EXPECT_TRUE(messages.Messages().empty());
        SetText(d, CZairyouKensakuDlg::kCtlText, QStringLiteral("ケーブル"));
        Press(d, CZairyouKensakuDlg::kCtlRun);
        QListWidget* list = dlg.List();
        ASSERT_EQ(list->count(), 3);  // the cable listed once although both texts match
        EXPECT_EQ(Child<QLineEdit>(&d, CZairyouKensakuDlg::kCtlCount)->text(), "3");
        QStringList texts;
        for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
        QStringList sorted = texts;
        sorted.sort();
        // The order is by UTF-16 code unit: ア (U+30A2), ケ (U+30B1), then the full-width Ｃ
        // (U+FF23), so the ＣＶ cable comes last although it was stored second.
        EXPECT_EQ(texts, sorted);
        EXPECT_TRUE(texts.contains(QStringLiteral("ＣＶケーブル   ケーブル 8sq")));
        EXPECT_TRUE(picks.empty());
        const auto found = list->findItems(QStringLiteral("ＣＶケーブル   ケーブル 8sq"), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        list->setCurrentItem(found[0]);
        ASSERT_EQ(picks.size(), 1u);
        EXPECT_EQ(Val(picks[0].material.key), 101);
        EXPECT_EQ(picks[0].tableKind, 2);
        // Major and middle rows count from 0 here and the material row from 1: major row 1 gives
        // 0, middle row 3 gives 2 * 500 and key 101 lies in row 6, together 1006.
        EXPECT_EQ(picks[0].position, 0 * 100000 + 2 * 500 + 6);
        // The cable picked before is the last item, so row 0 really changes the current item and a
        // second pick is sent.
        list->setCurrentRow(0);
        EXPECT_EQ(picks.size(), 2u);  // every pick is sent; the dialog stays open
        d.grab().save(QCoreApplication::applicationDirPath() + "/grab_zairyou_kensaku.png");
        EXPECT_TRUE(d.isVisible());

        SetText(d, CZairyouKensakuDlg::kCtlText, QStringLiteral("存在しない"));
        Press(d, CZairyouKensakuDlg::kCtlRun);
        EXPECT_EQ(list->count(), 0);
        EXPECT_EQ(Child<QLineEdit>(&d, CZairyouKensakuDlg::kCtlCount)->text(), "0");
        // A total of one also proves that the earlier presses, with empty text and with three
        // hits, showed no message.
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].text, "該当するものはありません。");
        d.move(130, 140);
        Press(d, 2);
    });
    dlg.DoModal();
    EXPECT_EQ(picks.size(), 2u);
    const QPoint closedAt = CZairyouKensakuDlg::RememberedPosition();
    EXPECT_FALSE(closedAt.isNull());

    // The next dialog of the run opens where this one was closed; the composite search has
    // its own caption.
    CZairyouKensakuDlg again(&owner);
    again.SetComposite(true);
    dialogs.Answer([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("複合材料の検索"));
        EXPECT_EQ(d.frameGeometry().topLeft(), closedAt);
        // No composite master yet: nothing is found, and the search makes none.
        messages.Clear();
        // SetUp stored a material of this name, so a count of 0 shows that the composite search
        // does not fall back on the materials.
        SetText(d, CZairyouKensakuDlg::kCtlText, QStringLiteral("配管"));
        Press(d, CZairyouKensakuDlg::kCtlRun);
        EXPECT_EQ(Child<QLineEdit>(&d, CZairyouKensakuDlg::kCtlCount)->text(), "0");
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].text, "該当するものはありません。");
        EXPECT_FALSE(std::filesystem::exists(Folders::Master() / CFukugouDb::kFileName));
        Press(d, 2);
    });
    again.DoModal();
}

TEST_F(ZairyouDialogsTest, ClassDialogReturnsEveryOneOfTheEightClasses)
{
    ScriptedDialogs dialogs;
    for (int c = 0; c < 8; ++c) {
        CZairyouKubunDlg dlg;
        // The preset differs from the class chosen below: 7 for c = 0, 2 for c = 3. A dialog that
        // just handed back its preset would fail.
        dlg.SetMaterialClass(static_cast<std::uint8_t>(c == 0 ? 7 : c - 1));
        dialogs.Answer([c](QDialog& d) {
            Child<QListWidget>(&d, CZairyouKubunDlg::kCtlList)->setCurrentRow(c);
            Press(d, 1);
        });
        ASSERT_EQ(dlg.DoModal(), QDialog::Accepted) << c;
        EXPECT_EQ(dlg.MaterialClass(), c);
    }

    CZairyouKubunDlg dlg;
    dlg.SetMaterialClass(2);
    dialogs.Answer([](QDialog& d) {
        auto* list = Child<QListWidget>(&d, CZairyouKubunDlg::kCtlList);
        EXPECT_EQ(list->currentItem()->text(), QStringLiteral("Ｃ材"));
        EXPECT_EQ(list->count(), 8);
        // Every row is in view: the list is tall enough for eight.
        EXPECT_LE(list->visualItemRect(list->item(7)).bottom(), list->viewport()->height());
        d.grab().save(QCoreApplication::applicationDirPath() + "/grab_zairyou_kubun.png");
        Press(d, 2);
    });
    EXPECT_EQ(dlg.DoModal(), QDialog::Rejected);
    EXPECT_EQ(dlg.MaterialClass(), 2);

    dialogs.Answer([](QDialog& d) {
        auto* list = Child<QListWidget>(&d, CZairyouKubunDlg::kCtlList);
        // In Qt clearSelection leaves the current row as it is, so the button has to go by the
        // selection and not by the current row.
        list->clearSelection();
        Press(d, 1);  // without a selection it stays open
        EXPECT_TRUE(d.isVisible());
        // visualItemRect is in viewport coordinates, hence the mouse events go to the viewport.
        // The double click accepts without a button press.
        const QPoint at = list->visualItemRect(list->item(1)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    });
    EXPECT_EQ(dlg.DoModal(), QDialog::Accepted);
    EXPECT_EQ(dlg.MaterialClass(), 1);
}

}  // namespace
