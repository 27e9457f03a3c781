// The postcard window in the customer view: switching to it and back, picking addressees into
// the list with the honorific of the moment, deleting a row, zooming the preview, and a print
// run to PDF (one page per list row). Grabs: grab_hagaki_*.png beside the test binary.
#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QProcess>
#include <gtest/gtest.h>

#include "common/ui/PaneButton.h"
#include "customers/ui/CustomerUiFixture.h"
#include "customers/ui/TokuisakiIchiranPane.h"
#include "customers/ui/TokuisakiKanriView.h"
#include "customers/ui/TokuisakiListCtrl.h"
#include "customers/ui/TokuisakiSentakuDlg.h"
#include "customers/ui/AtenaPreview.h"
#include "customers/ui/HagakiInsatsuWnd.h"
#include "printing/ui/InsatsuPrinter.h"
#include "settings/JishaJouhou.h"
#include "support/PackedValue.h"
#include "support/ScriptedDialogs.h"

namespace {

void Click(QWidget* w, const QPoint& p)
{
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held = t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(t, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
}

class HagakiInsatsuWndTest : public CustomerUiTest {
protected:
    void SetUp() override
    {
        CustomerUiTest::SetUp();
        pdf = QString::fromStdString((dataFolder() / "hagaki.pdf").string());
        TestPrinterSpec spec;
        spec.outputFile = pdf;
        CInsatsuPrinter::App().SetTestPrinter(spec);
        JishaJouhouRec& c = TheJishaJouhou().Rec(0);
        CJishaJouhou::Clear(c);
        SetJishaField(c, 0, Sjis("見本電設株式会社"));
        SetJishaField(c, 2, Sjis("東京都千代田区見本町一丁目2-3"));
        SetJishaField(c, 12, "100-0001");
        CTokuisakiDb db;
        ASSERT_EQ(db.Open(1), 1);
        TokuisakiRec r{};
        CopySjisField(r.name, Sjis("山田建設株式会社"));
        CopySjisField(r.reading, Sjis("ﾔﾏﾀﾞ"));
        CopySjisField(r.department, Sjis("工事部"));
        CopySjisField(r.address1, Sjis("東京都江東区見本二丁目4-5"));
        CopySjisField(r.postalCode, "135-0061");
        r.bunrui = 1;
        ASSERT_EQ(db.Write(&r), 1);
        Add(db, Sjis("川口設備"), "ｶﾜｸﾞﾁ");
    }
    void TearDown() override
    {
        CInsatsuPrinter::App().SetTestPrinter(std::nullopt);
        CJishaJouhou::Clear(TheJishaJouhou().Rec(0));
        CustomerUiTest::TearDown();
    }
    std::unique_ptr<CTokuisakiKanriView> Open()
    {
        WorkAreaDoc doc;
        doc.kind = kWorkAreaTokuisakiKanri;
        auto view = std::make_unique<CTokuisakiKanriView>(doc);
        view->resize(1000, 640);
        view->show();
        view->OnInitialUpdate();
        QApplication::processEvents();
        return view;
    }
    static QPoint RowPoint(CHagakiInsatsuWnd* wnd, int row)
    {
        const QRect list = wnd->ListRect();
        return {list.left() + 40, list.top() + row * wnd->RowHeight() + wnd->RowHeight() / 2};
    }
    // Clicks an empty row and picks the picker's entry `entry` (0 first).
    void Pick(CHagakiInsatsuWnd* wnd, int row, int entry)
    {
        dialogs.Answer([entry](QDialog& d) {
            auto& dlg = static_cast<CTokuisakiSentakuDlg&>(d);
            CTokuisakiListCtrl* list = dlg.List();
            Click(list, list->RowRect(entry).center());
            dlg.accept();
        });
        Click(wnd, RowPoint(wnd, row));
    }

    QString pdf;
    ScriptedDialogs dialogs;
};

TEST_F(HagakiInsatsuWndTest, PicksAddresseesPrintsOnePagePerRowAndGoesBack)
{
    auto view = Open();
    ASSERT_TRUE(view->IsCommandEnabled(32779));
    ASSERT_TRUE(view->OnCommand(32779));
    CHagakiInsatsuWnd* wnd = view->HagakiWnd();
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(view->Mode(), 3);
    EXPECT_TRUE(wnd->isVisible());
    EXPECT_FALSE(view->Pane()->isVisible());
    EXPECT_FALSE(view->IsCommandEnabled(32779));
    EXPECT_FALSE(wnd->Button(CHagakiInsatsuWnd::kCmdPrintStart)->isEnabled());
    EXPECT_EQ(wnd->Button(CHagakiInsatsuWnd::kCmdPrintStart)->toolTip(), QStringLiteral("はがきを印刷する"));

    // The picker lists by reading: 川口設備, then 山田建設. Row 0 with 御中; a click on the
    // honorific box turns it to 様 for the rows filled after it.
    Pick(wnd, 0, 0);
    Click(wnd, wnd->KeishouBox().center());
    Pick(wnd, 1, 1);
    Pick(wnd, 2, 1);
    const AtenaList& list = wnd->Model().List();
    ASSERT_TRUE(list.IsFilled(0) && list.IsFilled(1) && list.IsFilled(2));
    EXPECT_EQ(SjisFieldText(list.Row(0).honorific), Sjis("御中"));
    EXPECT_EQ(SjisFieldText(list.Row(1).honorific), Sjis("様"));
    EXPECT_EQ(SjisFieldText(list.Row(1).postalCode), "135-0061");
    EXPECT_EQ(SjisFieldText(list.Row(1).name), Sjis("山田建設株式会社"));
    EXPECT_TRUE(wnd->Button(CHagakiInsatsuWnd::kCmdPrintStart)->isEnabled());

    // A filled row is only selected; 削除 takes the selected row out.
    Click(wnd, RowPoint(wnd, 2));
    EXPECT_EQ(wnd->Model().Selected(), 2);
    ASSERT_TRUE(wnd->OnCommand(CHagakiInsatsuWnd::kCmdDelete));
    EXPECT_FALSE(list.IsFilled(2));
    Click(wnd, RowPoint(wnd, 1));
    EXPECT_EQ(wnd->Model().Selected(), 1);
    QApplication::processEvents();
    Grab(*view, "hagaki_window");

    // Zoom: buttons end at their ends; a click on the page cycles back to 0.
    ASSERT_TRUE(wnd->OnCommand(CHagakiInsatsuWnd::kCmdZoomIn));
    ASSERT_TRUE(wnd->OnCommand(CHagakiInsatsuWnd::kCmdZoomIn));
    EXPECT_EQ(wnd->Preview()->Zoom(), 2);
    EXPECT_FALSE(wnd->Button(CHagakiInsatsuWnd::kCmdZoomIn)->isEnabled());
    QApplication::processEvents();
    Grab(*view, "hagaki_zoom2");
    Click(wnd->Preview(), wnd->Preview()->PageRect().intersected(wnd->Preview()->rect()).center());
    EXPECT_EQ(wnd->Preview()->Zoom(), 0);
    EXPECT_FALSE(wnd->Button(CHagakiInsatsuWnd::kCmdZoomOut)->isEnabled());

    // 印刷開始: a page per filled row, the two filled rows on pages 1 and 2 and nothing after.
    ASSERT_TRUE(wnd->OnCommand(CHagakiInsatsuWnd::kCmdPrintStart));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).remove(QChar(' ')).split(QChar('\f'));
    ASSERT_GE(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("川"))) << pages[0].toStdString();
    EXPECT_TRUE(pages[1].contains(QStringLiteral("山"))) << pages[1].toStdString();
    for (int i = 2; i < pages.size(); ++i) EXPECT_TRUE(pages[i].trimmed().isEmpty()) << "only the form feed after page 2";
    EXPECT_LE(pages.size(), 3);

    // Back to the list; showing postcards again starts with an empty list.
    ASSERT_TRUE(wnd->OnCommand(CHagakiInsatsuWnd::kCmdPrintEnd));
    EXPECT_EQ(view->Mode(), 1);
    EXPECT_FALSE(wnd->isVisible());
    EXPECT_TRUE(view->Pane()->isVisible());
    ASSERT_TRUE(view->OnCommand(32779));
    EXPECT_FALSE(wnd->Model().CanPrint());
    ASSERT_TRUE(view->OnCommand(32828));
    EXPECT_EQ(view->Mode(), 1);
}

TEST_F(HagakiInsatsuWndTest, APrinterWithoutPostcardsIsToldSoAndStillPrints)
{
    TestPrinterSpec spec;
    spec.outputFile = pdf;
    spec.papers = {QPageSize::A4};
    CInsatsuPrinter::App().SetTestPrinter(spec);
    auto view = Open();
    ASSERT_TRUE(view->OnCommand(32779));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].caption, "印刷準備エラー");
    EXPECT_EQ(messages.Messages()[0].text,
              "用紙をはがきに設定できません。\nﾌﾟﾘﾝﾀの設定で用紙のサイズを、はがきにセットしてください。");
    CHagakiInsatsuWnd* wnd = view->HagakiWnd();
    // 印刷開始 without a filled row does nothing.
    ASSERT_TRUE(wnd->OnCommand(CHagakiInsatsuWnd::kCmdPrintStart));
    EXPECT_FALSE(QFile::exists(pdf));
    Pick(wnd, 0, 1);
    ASSERT_TRUE(wnd->OnCommand(CHagakiInsatsuWnd::kCmdPrintStart));
    // Told again at printing, and the run goes on.
    ASSERT_GE(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages()[1].caption, "印刷準備エラー");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                          QStringLiteral("1"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).contains(QStringLiteral("山")));
}

}  // namespace
