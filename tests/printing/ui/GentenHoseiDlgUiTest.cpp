// Dialog 333 offscreen: typed values, the write on OK, the result only when a value changed,
// refused input and a write that fails.
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <utility>

#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "printing/GentenHoseiFile.h"
#include "printing/ui/GentenHoseiDlg.h"
#include "support/PackedValue.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"
#include "support/TypeText.h"

namespace {

class GentenHoseiDlgUiTest : public DataFolderTest {
protected:
    // The dialog for form 1 (見積書) on A4, portrait.
    static void ForQuotationOnA4(CGentenHoseiDlg& dlg)
    {
        dlg.SetForm(1);
        dlg.SetPaper(kPaperA4);
        dlg.SetOrientation(0);
        dlg.SetShoshikiName(Utf8ToCp932("見積書").value());
        dlg.SetThumbnail(404);
    }
    // Runs the dialog for form 1 on A4, typing the values (empty: leave the edit) and pressing OK.
    int Run(const QString& vertical, const QString& horizontal, int* result = nullptr, QString* shownV = nullptr,
            const QString& grabTo = {})
    {
        ScriptedDialogs dialogs;
        dialogs.Answer([&](QDialog& d) {
            if (!grabTo.isEmpty()) d.grab().save(grabTo);
            auto* v = d.findChild<QLineEdit*>(QStringLiteral("1238"));
            auto* h = d.findChild<QLineEdit*>(QStringLiteral("1239"));
            if (shownV) *shownV = v->text();
            if (!vertical.isNull()) {
                v->selectAll();
                QTest::keyClicks(v, vertical);
            }
            if (!horizontal.isNull()) {
                h->selectAll();
                QTest::keyClicks(h, horizontal);
            }
            d.accept();
            if (d.isVisible()) d.reject();  // refused input keeps it open: give up
        });
        CGentenHoseiDlg dlg;
        ForQuotationOnA4(dlg);
        const int rc = dlg.DoModal();
        if (result) *result = dlg.Result();
        return rc;
    }
};

}  // namespace

TEST_F(GentenHoseiDlgUiTest, WritesOnOkAndReportsOnlyAChange)
{
    int result = -1;
    // Kept beside the test program (build/screenshots/genten-hosei.png).
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    EXPECT_EQ(Run(QStringLiteral("-25"), QStringLiteral("40"), &result, nullptr, folder + "/genten-hosei.png"),
              QDialog::Accepted);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Val(CGentenHoseiFile::Read(1, kPaperA4).vertical), -25);
    EXPECT_EQ(Val(CGentenHoseiFile::Read(1, kPaperA4).horizontal), 40);

    // Unchanged: 0, and the record is still rewritten (the file is there with the same pair).
    std::filesystem::remove(CGentenHoseiFile::Path());
    ASSERT_TRUE(CGentenHoseiFile::Write(1, kPaperA4, 40, -25));
    QString shown;
    EXPECT_EQ(Run(QString(), QString(), &result, &shown), QDialog::Accepted);
    EXPECT_EQ(shown, QStringLiteral("-25"));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadWholeFile(CGentenHoseiFile::Path())->size(), 14u);
    EXPECT_TRUE(messages.Messages().empty());
}

// Values that arrive in full-width digits and signs (from the input method, which these fields
// keep) are the numbers they show, not refused as no integer.
TEST_F(GentenHoseiDlgUiTest, FullWidthValuesAreTheirDigits)
{
    ScriptedDialogs dialogs;
    dialogs.Answer([](QDialog& d) {
        for (const auto& [id, typed] : {std::pair{"1238", "－２５"}, std::pair{"1239", "４０"}}) {
            auto* e = d.findChild<QLineEdit*>(QString::fromLatin1(id));
            e->selectAll();
            CommitText(e, QString::fromUtf8(typed));
        }
        d.accept();
        if (d.isVisible()) d.reject();
    });
    CGentenHoseiDlg dlg;
    ForQuotationOnA4(dlg);
    EXPECT_EQ(dlg.DoModal(), QDialog::Accepted);
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(Val(CGentenHoseiFile::Read(1, kPaperA4).vertical), -25);
    EXPECT_EQ(Val(CGentenHoseiFile::Read(1, kPaperA4).horizontal), 40);
}

TEST_F(GentenHoseiDlgUiTest, RefusedInputAndAFailedWrite)
{
    int result = -1;
    EXPECT_EQ(Run(QStringLiteral("abc"), QString(), &result), QDialog::Rejected);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "整数を入力してください。");
    EXPECT_FALSE(std::filesystem::exists(CGentenHoseiFile::Path()));

    // MASTER is not a folder: the correction cannot be stored and nothing counts as changed; the
    // dialog stays open with the value typed, and OK stores it once the folder is there.
    std::filesystem::remove_all(dataFolder() / "MASTER");
    ASSERT_TRUE(WriteFileAtomic(dataFolder() / "MASTER", std::string("x")));
    messages.Clear();
    ScriptedDialogs dialogs;
    bool stayed = false;
    QString kept;
    dialogs.Answer([&](QDialog& d) {
        auto* v = d.findChild<QLineEdit*>(QStringLiteral("1238"));
        v->selectAll();
        QTest::keyClicks(v, QStringLiteral("10"));
        d.accept();
        stayed = d.isVisible();
        kept = v->text();
        std::filesystem::remove(dataFolder() / "MASTER");
        std::filesystem::create_directory(dataFolder() / "MASTER");
        d.accept();
        if (d.isVisible()) d.reject();
    });
    CGentenHoseiDlg dlg;
    ForQuotationOnA4(dlg);
    EXPECT_EQ(dlg.DoModal(), QDialog::Accepted);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(kept, QStringLiteral("10"));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_NE(messages.Messages()[0].text.find("保存できませんでした"), std::string::npos);
    EXPECT_EQ(dlg.Result(), 1);
    EXPECT_EQ(Val(CGentenHoseiFile::Read(1, kPaperA4).vertical), 10);
}
