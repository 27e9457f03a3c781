/*
 * Drives the unit name grid through simulated mouse and key input, then checks the window's
 * working copy, the shared table and the saved file separately. A double-click opens an inline
 * editor and Return moves its text into the working copy. OK, or destroying the window, carries
 * the changes on to the table and to disk, while Cancel drops them. Closing only schedules
 * deletion, so tests that close a heap window flush the deferred deletes themselves, having no
 * event loop running. Page cells count from 0, unit numbers from 1.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "common/Folders.h"
#include "common/TaniHyou.h"
#include "common/ui/InplaceEdit.h"
#include "common/ui/PaneButton.h"
#include "common/ui/TaniHoshuWnd.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "platform/ui/Help.h"
#include "support/TestEnv.h"

namespace {

class TaniHoshuWndTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        table.SetDefaults();
        // At this width the grid is 8 x 15, so all 120 units fit and a page position equals the
        // table index until a test narrows the view.
        view.resize(1024, 700);
    }
    CTaniHoshuWnd* OpenWindow()
    {
        auto* wnd = new CTaniHoshuWnd(table);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(wnd->Open(&view, 2150));
        return wnd;
    }
    // The page argument is a position among the visible cells. After scrolling, the table index is
    // FirstVisibleIndex() plus this position.
    static QPoint Centre(CTaniHoshuWnd* w, int page) { return w->CellInterior(page).center(); }
    void Edit(CTaniHoshuWnd* w, int page, const QString& text, int key = Qt::Key_Return)
    {
        QTest::mouseDClick(w, Qt::LeftButton, {}, Centre(w, page));
        // A failure here leaves only this helper; the calling test carries on.
        ASSERT_TRUE(w->IsEditing());
        w->Editor()->setText(text);
        QTest::keyClick(w->Editor(), static_cast<Qt::Key>(key));
    }
    std::filesystem::path file() const { return Folders::Master() / "単位表.mas"; }
    // Takes the 1-based unit number, so 0 is not valid. The result holds code page bytes, which is
    // why expected non-ASCII names are given through HexToBytes.
    static std::string Name(const CTaniHyou::Entries& e, int number)
    {
        return SjisFieldText(e[static_cast<std::size_t>(number - 1)].name);
    }

    // Members are destroyed in reverse order, so view goes before table. A window stores its
    // changes into the table when destroyed, so one that goes down with view still needs the table
    // alive.
    CTaniHyou table;
    QWidget view;
};

TEST_F(TaniHoshuWndTest, GridSizeFollowsTheParentWidth)
{
    struct Case { int width; int columns; int rows; bool scrolls; };
    // The pairs 801/800 and 641/640 pin both thresholds: exactly 800 already drops to 6 columns,
    // and exactly 640 drops to 10 rows.
    for (Case c : {Case{1024, 8, 15, false}, Case{801, 8, 15, false}, Case{800, 6, 13, true},
                   Case{641, 6, 13, true}, Case{640, 6, 10, true}}) {
        view.resize(c.width, 700);
        CTaniHoshuWnd wnd(table);
        ASSERT_TRUE(wnd.Open(&view, 2150));
        EXPECT_EQ(wnd.Columns(), c.columns) << c.width;
        EXPECT_EQ(wnd.Rows(), c.rows) << c.width;
        EXPECT_EQ(wnd.ScrollBar() != nullptr, c.scrolls) << c.width;
        // Cells repeat every 74 by 26 pixels, and the extra pixel is the closing line: 8 columns
        // give 593.
        EXPECT_EQ(wnd.GridRect().width(), c.columns * 74 + 1);
        EXPECT_EQ(wnd.GridRect().height(), c.rows * 26 + 1);
        if (c.scrolls) {
            // The bar counts rows, not cells. With 6 columns there are 20 rows, so 13 visible rows
            // leave a maximum of 7.
            EXPECT_EQ(wnd.ScrollBar()->maximum(), 120 / c.columns - c.rows);
        }
        // Centred in the parent.
        EXPECT_LE(std::abs(wnd.geometry().center().x() - view.rect().center().x()), 1);
        wnd.OnCancel();
    }
}

TEST_F(TaniHoshuWndTest, TheSunkenEdgeEnclosesTheScrollBar)
{
    // A width of 800 is enough to get the scroll bar this test measures against.
    view.resize(800, 600);
    CTaniHoshuWnd* wnd = OpenWindow();
    const QImage shot = wnd->grab().toImage();
    const QRect grid = wnd->GridRect();
    const QRect bar = wnd->ScrollBar()->geometry();
    // The edge's top line runs on above the scroll bar, and its right side follows the bar.
    EXPECT_EQ(shot.pixelColor(bar.center().x(), grid.top() - 2), shot.pixelColor(grid.center().x(), grid.top() - 2));
    EXPECT_EQ(shot.pixelColor(bar.right() + 2, grid.center().y()), shot.pixelColor(grid.center().x(), grid.bottom() + 2));
    // Two pixels further right lies beyond the edge, so a different colour shows that the edge
    // ends there.
    EXPECT_NE(shot.pixelColor(bar.right() + 2, grid.center().y()), shot.pixelColor(bar.right() + 4, grid.center().y()));
    wnd->OnCancel();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(TaniHoshuWndTest, RenamingAndOkStoresTheTableAndWritesTheFile)
{
    QPointer<CTaniHoshuWnd> wnd = OpenWindow();
    QSignalSpy closed(wnd.data(), &CTaniHoshuWnd::closed);
    Edit(wnd, 2, QStringLiteral("CM"));
    EXPECT_TRUE(wnd->IsChanged());
    EXPECT_EQ(Name(wnd->WorkingCopy(), 3), "CM");
    EXPECT_EQ(Name(table.GetEntries(), 3), HexToBytes("8770"));  // the table waits for OK
    // Seven single bytes and a double-byte character across the eighth byte: dropped whole.
    Edit(wnd, 3, QString::fromUtf8("ABCDEFGあ"));
    EXPECT_EQ(Name(wnd->WorkingCopy(), 4), "ABCDEFG");
    // Buttons are found by object name, which is the command number as text. Emitting the signal
    // runs the handler at once, so the results can be checked on the next line.
    emit wnd->findChild<CPaneButton*>("2000")->commandIssued(2000);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(Name(table.GetEntries(), 3), "CM");
    const std::string text = *ReadWholeFile(file());
    // Matching through the opening quote of row 5 proves that row 4 ends right after the shortened
    // name and that row 2 kept its default.
    EXPECT_NE(text.find("2,\"" + HexToBytes("828d") + "\"\r\n3,\"CM\"\r\n4,\"ABCDEFG\"\r\n5,\""), std::string::npos);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(wnd.isNull());
}

TEST_F(TaniHoshuWndTest, EscAndUnchangedTextSetNoChangeAndCancelDropsAnEditInProgress)
{
    CTaniHoshuWnd* wnd = OpenWindow();
    Edit(wnd, 0, QStringLiteral("XX"), Qt::Key_Escape);
    EXPECT_EQ(Name(wnd->WorkingCopy(), 1), HexToBytes("8771"));
    // This text encodes to the bytes already stored, so committing it does not count as a change.
    Edit(wnd, 0, QString::fromUtf8("㎞"));
    EXPECT_FALSE(wnd->IsChanged());

    // The editor is deliberately left open, so Cancel has to discard text that never reached the
    // working copy.
    QTest::mouseDClick(wnd, Qt::LeftButton, {}, Centre(wnd, 5));
    wnd->Editor()->setText(QStringLiteral("YY"));
    emit wnd->findChild<CPaneButton*>("2001")->commandIssued(2001);
    EXPECT_EQ(Name(table.GetEntries(), 6), HexToBytes("8773"));
    EXPECT_FALSE(std::filesystem::exists(file()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// OK over a table that cannot be written says so and keeps the window open with the typed name;
// once the file can be written the next OK stores it and closes.
TEST_F(TaniHoshuWndTest, AFailedSaveIsReportedAndTheWindowStaysWithTheName)
{
    QPointer<CTaniHoshuWnd> wnd = OpenWindow();
    Edit(wnd, 0, QStringLiteral("K1"));
    // Without its folder the file cannot be created, which makes the save fail.
    std::filesystem::remove_all(Folders::Master());
    EXPECT_TRUE(wnd->OnCommand(2000));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_NE(messages.Messages()[0].text.find("設定は保存されていません"), std::string::npos);
    EXPECT_EQ(Name(table.GetEntries(), 1), HexToBytes("8771"));
    // Had the failed OK scheduled a deletion, this flush would carry it out and clear the pointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(wnd.isNull());
    EXPECT_FALSE(wnd->isHidden());
    EXPECT_TRUE(wnd->IsChanged());
    EXPECT_EQ(Name(wnd->WorkingCopy(), 1), "K1");

    std::filesystem::create_directories(Folders::Master());
    messages.Clear();
    EXPECT_TRUE(wnd->OnCommand(2000));
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(Name(table.GetEntries(), 1), "K1");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(wnd.isNull());
}

TEST_F(TaniHoshuWndTest, DestroyedWithTheViewStoresChangesIncludingAnOpenEdit)
{
    CTaniHoshuWnd* wnd = OpenWindow();
    Edit(wnd, 0, QStringLiteral("K1"));
    QTest::mouseDClick(wnd, Qt::LeftButton, {}, Centre(wnd, 1));
    wnd->Editor()->setText(QStringLiteral("M2"));
    delete wnd;
    EXPECT_EQ(Name(table.GetEntries(), 1), "K1");
    EXPECT_EQ(Name(table.GetEntries(), 2), "M2");
    // A second table loaded from disk shows that the destructor wrote the file as well as updating
    // the table in memory.
    CTaniHyou back;
    back.Load();
    EXPECT_EQ(Name(back.GetEntries(), 2), "M2");
}

// An emoji has no CP932 code; a double quote would cut the name in the table's file.
TEST_F(TaniHoshuWndTest, ANameOutsideTheCodePageOrWithAQuoteIsRefusedWithAMessage)
{
    // Unlike an overlong name, which is shortened, these are refused whole and the old name stays.
    for (const QString& typed : {QString::fromUtf8("m\xF0\x9F\x98\x80"), QStringLiteral("in\"ch")}) {
        SCOPED_TRACE(typed.toStdString());
        messages.Clear();
        CTaniHoshuWnd* wnd = OpenWindow();
        Edit(wnd, 1, typed);
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].text, "この文字は単位名に使用できません。");
        EXPECT_EQ(messages.Messages()[0].icon, MsgIcon::Warning);
        EXPECT_EQ(Name(wnd->WorkingCopy(), 2), HexToBytes("828d"));
        EXPECT_FALSE(wnd->IsChanged());
        wnd->OnCancel();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(TaniHoshuWndTest, HelpEntriesOpenTheGuideAtTheWindowsContexts)
{
    std::vector<QUrl> opened;
    SetHelpOpener([&](const QUrl& u) {
        opened.push_back(u);
        return true;
    });
    CTaniHoshuWnd* wnd = OpenWindow();
    EXPECT_TRUE(wnd->OnCommand(31121));
    EXPECT_TRUE(wnd->OnCommand(57670));
    EXPECT_FALSE(wnd->OnCommand(32100));
    // The opener captures a local vector by reference, so it must be removed before the test
    // returns.
    SetHelpOpener(nullptr);
    EXPECT_EQ(opened, (std::vector<QUrl>{HelpUrl(72544), HelpUrl(72552)}));
    wnd->OnCancel();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(TaniHoshuWndTest, ClicksOnLinesSelectNothingAndArrowsScrollAtThePageEdge)
{
    view.resize(640, 600);  // 6 x 10, scrolls
    CTaniHoshuWnd* wnd = OpenWindow();
    const QRect grid = wnd->GridRect();
    // An offset of 74 from the left edge falls exactly on the line between the first two columns.
    QTest::mouseClick(wnd, Qt::LeftButton, {}, QPoint(grid.left() + 74, grid.top() + 10));
    EXPECT_EQ(wnd->SelectedIndex(), -1);
    QTest::keyClick(wnd, Qt::Key_Down);  // no visible selection: the first visible cell
    EXPECT_EQ(wnd->SelectedIndex(), 0);
    QTest::keyClick(wnd, Qt::Key_Left);  // stops at the row's start
    EXPECT_EQ(wnd->SelectedIndex(), 0);
    QTest::mouseClick(wnd, Qt::LeftButton, {}, Centre(wnd, 9 * 6 + 5));
    EXPECT_EQ(wnd->SelectedIndex(), 59);
    QTest::keyClick(wnd, Qt::Key_Right);
    EXPECT_EQ(wnd->SelectedIndex(), 59);
    QTest::keyClick(wnd, Qt::Key_Down);  // last row of the page: the grid scrolls one row
    EXPECT_EQ(wnd->SelectedIndex(), 65);
    EXPECT_EQ(wnd->FirstVisibleIndex(), 6);
    EXPECT_EQ(wnd->ScrollBar()->value(), 1);
    // The maximum is 20 - 10 = 10 rows, so the first visible index is 10 * 6 = 60 and page cell 59
    // is index 119.
    wnd->ScrollBar()->setValue(wnd->ScrollBar()->maximum());
    EXPECT_EQ(wnd->FirstVisibleIndex(), 60);
    QTest::mouseDClick(wnd, Qt::LeftButton, {}, Centre(wnd, 59));  // unit 120
    ASSERT_TRUE(wnd->IsEditing());
    wnd->Editor()->setText(QStringLiteral("Z"));
    QTest::keyClick(wnd->Editor(), Qt::Key_Return);
    EXPECT_EQ(Name(wnd->WorkingCopy(), 120), "Z");
    wnd->OnCancel();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

TEST_F(TaniHoshuWndTest, PaneButtonsCarryTheirTooltips)
{
    view.resize(1024, 700);
    CTaniHoshuWnd wnd(table);
    ASSERT_TRUE(wnd.Open(&view, 2150));
    QStringList tips;
    for (auto* b : wnd.findChildren<CPaneButton*>()) tips << b->toolTip();
    QStringList expected{QStringLiteral("変更結果を保存して閉じる"), QStringLiteral("変更結果を廃棄して閉じる")};
    // Sorting both lists makes the check independent of the order in which the buttons were
    // created, while still requiring exactly these two.
    tips.sort();
    expected.sort();
    EXPECT_EQ(tips, expected);
    wnd.OnCancel();
}
