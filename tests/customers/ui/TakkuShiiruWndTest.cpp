// The label window in the customer view: タックシール opens it, cells fill from the picker, 削除
// empties one, the honorific cycles, the sheet kinds switch (the seventh row kept aside on the
// 6-row sheet), 印刷開始 follows the filled cells, dialog 366, the layout editor on labels, and
// both sheets printed to PDF. Grabs: grab_takku_*.png beside the test binary.
#include <QClipboard>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "common/ui/PaneButton.h"
#include "customers/TakkuShiiru.h"
#include "customers/ui/CustomerUiFixture.h"
#include "customers/ui/TakkuShiiruWnd.h"
#include "customers/ui/TokuisakiIchiranPane.h"
#include "customers/ui/TokuisakiKanriView.h"
#include "customers/ui/TokuisakiListCtrl.h"
#include "customers/ui/TokuisakiSentakuDlg.h"
#include "platform/FileIo.h"
#include "printing/ui/InsatsuPrinter.h"
#include "printing/ui/LayoutCanvas.h"
#include "printing/ui/LayoutHenshuuWnd.h"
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

QString PdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class TakkuShiiruWndTest : public CustomerUiTest {
protected:
    void SetUp() override
    {
        CustomerUiTest::SetUp();
        pdf = QString::fromStdString((dataFolder() / "labels.pdf").string());
        TestPrinterSpec spec;
        spec.outputFile = pdf;
        CInsatsuPrinter::App().SetTestPrinter(spec);
        CTokuisakiDb db;
        ASSERT_EQ(db.Open(1), 1);
        Add(db, Sjis("川口設備"), "ｶﾜｸﾞﾁ");
        Add(db, Sjis("山田建設株式会社"), "ﾔﾏﾀﾞ");
    }
    void TearDown() override
    {
        CInsatsuPrinter::App().SetTestPrinter(std::nullopt);
        CustomerUiTest::TearDown();
    }
    std::unique_ptr<CTokuisakiKanriView> Open()
    {
        WorkAreaDoc doc;
        doc.kind = kWorkAreaTokuisakiKanri;
        auto view = std::make_unique<CTokuisakiKanriView>(doc);
        view->resize(1000, 680);
        view->show();
        view->OnInitialUpdate();
        QApplication::processEvents();
        return view;
    }
    // Clicks an empty cell and picks the picker's entry `entry` (0 first).
    void Pick(CTakkuShiiruWnd* wnd, int cell, int entry)
    {
        dialogs.Answer([entry](QDialog& d) {
            auto& dlg = static_cast<CTokuisakiSentakuDlg&>(d);
            CTokuisakiListCtrl* list = dlg.List();
            Click(list, list->RowRect(entry).center());
            dlg.accept();
        });
        Click(wnd, wnd->CellRect(cell).center());
    }

    QString pdf;
    ScriptedDialogs dialogs;
};

}  // namespace

TEST_F(TakkuShiiruWndTest, FillsCellsSwitchesSheetsAndPrintsOneSheet)
{
    auto view = Open();
    ASSERT_TRUE(view->IsCommandEnabled(32778));
    ASSERT_TRUE(view->OnCommand(32778));
    CTakkuShiiruWnd* wnd = view->TakkuWnd();
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(view->Mode(), 2);
    EXPECT_TRUE(wnd->isVisible());
    EXPECT_FALSE(view->Pane()->isVisible());
    EXPECT_EQ(view->MenuSpec()[3].text, QStringLiteral("サイズと余白"));
    EXPECT_FALSE(wnd->Button(CTakkuShiiruWnd::kCmdPrintStart)->isEnabled());
    EXPECT_EQ(wnd->Button(CTakkuShiiruWnd::kCmdPrintStart)->toolTip(), QStringLiteral("タックシールを印刷する"));
    EXPECT_TRUE(wnd->SheetButton(6)->isChecked());

    // 川口設備 御中 in cell 0; 様 for 山田建設 in cell 3.
    Pick(wnd, 0, 0);
    Click(wnd, wnd->KeishouBox().center());
    Pick(wnd, 3, 1);
    CTakkuShiiru& m = wnd->Model();
    ASSERT_TRUE(m.IsFilled(0) && m.IsFilled(3));
    EXPECT_EQ(SjisFieldText(m.Cell(0).honorific), Sjis("御中"));
    EXPECT_EQ(SjisFieldText(m.Cell(3).honorific), Sjis("様"));
    EXPECT_TRUE(wnd->Button(CTakkuShiiruWnd::kCmdPrintStart)->isEnabled());
    // A click on a grid line hits nothing.
    const QRect c1 = wnd->CellRect(1);
    Click(wnd, QPoint(c1.left() - 1, c1.center().y()));
    EXPECT_EQ(m.Selected(), 3);
    QApplication::processEvents();
    Grab(*view, "takku_6");

    // The seventh row: kept on the 6-row sheet but not counted there.
    QTest::mouseClick(wnd->SheetButton(7), Qt::LeftButton);
    EXPECT_EQ(m.Rows(), 7);
    Pick(wnd, 13, 0);
    EXPECT_TRUE(m.IsFilled(13));
    QApplication::processEvents();
    Grab(*view, "takku_7");
    // 削除 empties the selected cell; the others stay.
    ASSERT_TRUE(wnd->OnCommand(CTakkuShiiruWnd::kCmdDelete));
    EXPECT_FALSE(m.IsFilled(13));
    EXPECT_TRUE(m.IsFilled(3));
    Pick(wnd, 12, 0);
    QTest::mouseClick(wnd->SheetButton(6), Qt::LeftButton);
    EXPECT_EQ(m.Rows(), 6);
    EXPECT_TRUE(m.IsFilled(12));
    EXPECT_TRUE(wnd->CellRect(12).isNull());  // not shown

    // 印刷開始: one page, the labels of the 6-row sheet only.
    ASSERT_TRUE(wnd->OnCommand(CTakkuShiiruWnd::kCmdPrintStart));
    const QString text = PdfText(pdf);
    EXPECT_EQ(text.count(QChar('\f')), 1) << "one sheet";
    EXPECT_TRUE(text.contains(QStringLiteral("川口設備"))) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("川口設備")), 1) << "the seventh row is not printed";
    QFile::copy(pdf, QCoreApplication::applicationDirPath() + "/takku_6.pdf");

    // Nothing filled on the current sheet: 印刷開始 off.
    wnd->Model().EmptyCell(0);
    wnd->Model().EmptyCell(3);
    ASSERT_TRUE(wnd->OnCommand(CTakkuShiiruWnd::kCmdZoomIn));  // refreshes the buttons
    EXPECT_FALSE(wnd->Button(CTakkuShiiruWnd::kCmdPrintStart)->isEnabled());
    QTest::mouseClick(wnd->SheetButton(7), Qt::LeftButton);
    EXPECT_TRUE(wnd->IsCommandEnabled(CTakkuShiiruWnd::kCmdPrintStart));
    ASSERT_TRUE(wnd->OnCommand(CTakkuShiiruWnd::kCmdPrintStart));
    QFile::copy(pdf, QCoreApplication::applicationDirPath() + "/takku_7.pdf");
    EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("川口設備")));

    ASSERT_TRUE(wnd->OnCommand(CTakkuShiiruWnd::kCmdPrintEnd));
    EXPECT_EQ(view->Mode(), 1);
    EXPECT_FALSE(wnd->isVisible());
}

TEST_F(TakkuShiiruWndTest, SizeDialogSavesAChangeAndRefusesWhatIsNoWholeNumber)
{
    auto view = Open();
    ASSERT_TRUE(view->OnCommand(32778));
    CTakkuShiiruWnd* wnd = view->TakkuWnd();
    // Unchanged: nothing written.
    dialogs.Answer([](QDialog& d) { Press(d, 1); });
    ASSERT_TRUE(view->OnCommand(CTakkuShiiruWnd::kCmdSize));
    EXPECT_FALSE(std::filesystem::exists(CTakkuShiiru::SpecPath()));
    // What is no whole number ("1.5", letters) is refused with its word when OK is pressed, not
    // cut to other digits as typed; full-width digits are their value. The gap changed is saved.
    dialogs.Answer([this](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("タックシールのサイズと余白"));
        auto* gap = Child<QLineEdit>(&d, CTakkuShiiruSizeDlg::kIdGap);
        EXPECT_EQ(gap->text(), QStringLiteral("0"));
        for (const char* typed : {"1.5", "a5x0"}) {
            messages.Clear();
            gap->clear();
            QTest::keyClicks(gap, QString::fromLatin1(typed));
            EXPECT_EQ(gap->text(), QString::fromLatin1(typed));
            Press(d, 1);
            EXPECT_TRUE(d.isVisible()) << typed;
            ASSERT_EQ(messages.Messages().size(), 1u) << typed;
            EXPECT_EQ(messages.Messages()[0].text, "整数を入力してください。");
        }
        gap->clear();
        QGuiApplication::clipboard()->setText(QStringLiteral("５０"));
        QTest::keyClick(gap, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(gap->text(), QStringLiteral("５０"));
        Grab(d, "takku_size_dialog");
        messages.Clear();
        Press(d, 1);
    });
    ASSERT_TRUE(view->OnCommand(CTakkuShiiruWnd::kCmdSize));
    EXPECT_EQ(wnd->Model().Spec().gap, 50);
    EXPECT_EQ(ReadWholeFile(CTakkuShiiru::SpecPath(), 1024).value_or("").size(), 44u);
    // An empty field: the message, the dialog stays; ｷｬﾝｾﾙ then leaves the spec.
    dialogs.Answer([this](QDialog& d) {
        messages.Clear();
        Child<QLineEdit>(&d, CTakkuShiiruSizeDlg::kIdTop)->clear();
        Press(d, 1);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(messages.Messages().size(), 1u);
        Press(d, 2);
    });
    ASSERT_TRUE(view->OnCommand(CTakkuShiiruWnd::kCmdSize));
    EXPECT_EQ(wnd->Model().Spec().top, 2120);
}

TEST_F(TakkuShiiruWndTest, LayoutEditorOpensTheLabelSheets)
{
    auto view = Open();
    ASSERT_TRUE(view->OnCommand(32778));
    ASSERT_TRUE(view->IsCommandEnabled(32671));
    ASSERT_TRUE(view->OnCommand(32671));
    CLayoutHenshuuWnd* editor = view->LayoutEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->Button(2198)->isVisible());
    EXPECT_FALSE(editor->Button(2197)->isVisible());
    for (int id : {32672, 32673}) {
        ASSERT_EQ(editor->Canvas()->SelectLayout(id), 1) << id;
        QApplication::processEvents();
        Grab(*editor, id == 32672 ? "takku_layout_6" : "takku_layout_7");
    }
    ASSERT_TRUE(view->OnCommand(32785));
    EXPECT_TRUE(view->TakkuWnd()->isVisible());
    EXPECT_TRUE(messages.Messages().empty());
}
