// Editing on the layout canvas offscreen, with mouse and keys through the event loop: a press and
// drag moves an item at once, a handle drag resizes down to the minimum, a rubber band selects
// only whole items, a multiple drag moves them all and Esc puts them back, the right button keeps
// the selection, the context menu's entries; the item dialogs with scripted input; the layout
// file of each form as 変更結果を保存 writes it, byte for byte. Grabs go to
// build/screenshots/layout-edit-*.png.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTimer>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "common/Folders.h"
#include "common/OptionSettei.h"
#include "common/ui/DialogPlacement.h"
#include "customers/AtenaLayoutBinding.h"
#include "customers/HagakiInsatsu.h"
#include "customers/TakkuShiiru.h"
#include "estimate/print/FuutouForm.h"
#include "estimate/print/HyoushiForm.h"
#include "estimate/print/KagamiForm.h"
#include "estimate/print/SekisanLayoutBinding.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "printing/LayoutLimits.h"
#include "printing/ui/InsatsuPrinter.h"
#include "printing/ui/LayoutCanvas.h"
#include "support/PackedValue.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"

namespace {

std::unique_ptr<ILayoutBinding> AllForms(int kind)
{
    if (auto b = MakeSekisanLayoutBinding(kind)) return b;
    return MakeAtenaLayoutBinding(kind);
}

QString GrabPath(const QString& name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    return folder + QStringLiteral("/layout-edit-") + name + QStringLiteral(".png");
}

QRect ToQRect(const LayoutScreenRect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom)); }

class LayoutCanvasEditUiTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        spec.outputFile = QString::fromStdString((dataFolder() / "out.pdf").string());
        CInsatsuPrinter::App().SetTestPrinter(spec);
        host.resize(1000, 760);
        SetDialogBoundsWindow(&host);
        canvas = new CLayoutCanvas(AllForms, &host);
        canvas->setGeometry(0, 0, 1000, 760);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    void TearDown() override
    {
        // A layout a test left changed goes without a question: the canvas's end asks nothing.
        delete canvas;
        GlobalOptionSettei().SetUnderlineWidth(0);
        SetDialogBoundsWindow(nullptr);
        CInsatsuPrinter::App().SetTestPrinter(std::nullopt);
        DataFolderTest::TearDown();
    }
    void Open(LayoutId id)
    {
        ASSERT_EQ(canvas->SelectLayout(id), 1);
        canvas->Init();
        canvas->setFocus();
        Paint();
    }
    void Paint()
    {
        canvas->viewport()->repaint();
        QCoreApplication::processEvents();
    }
    QWidget* View() { return canvas->viewport(); }
    std::vector<LayoutTableEntry> Table() { return canvas->Binding()->ItemTable(); }
    // An item's rectangle on the canvas.
    QRect ItemRect(int index)
    {
        const LayoutScreenMap map = canvas->ScreenMap();
        const LayoutScreenRect r =
            EntryScreenRect(Table()[static_cast<std::size_t>(index)], IsAddressLayout(canvas->CurrentLayout()), map);
        return ToQRect(r).translated(map.offsetX, map.offsetY);
    }
    // The first placed, printed item of `kind` (any kind for 0) whose box is at least 20 pixels wide.
    int FindItem(int kind = 0)
    {
        const auto table = Table();
        for (int i = 0; i < static_cast<int>(table.size()); ++i) {
            const LayoutTableEntry& t = table[static_cast<std::size_t>(i)];
            if (t.kind == 0 || t.x < 0 || (kind && t.kind != kind)) continue;
            if (kind || ItemRect(i).width() >= 20) return i;
        }
        return -1;
    }
    void Drag(const QPoint& from, const QPoint& to)
    {
        QTest::mousePress(View(), Qt::LeftButton, {}, from);
        QTest::mouseMove(View(), (from + to) / 2);
        QTest::mouseMove(View(), to);
        QTest::mouseRelease(View(), Qt::LeftButton, {}, to);
        Paint();
    }
    // Opens the context menu at `pt` and returns which of its entries were enabled.
    std::map<int, bool> ContextMenuAt(const QPoint& pt, const QString& grab = {})
    {
        std::map<int, bool> enabled;
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            shown = true;
            for (QAction* a : menu->actions()) enabled[a->objectName().toInt()] = a->isEnabled();
            if (!grab.isEmpty()) menu->grab().save(grab);
            menu->close();
        });
        QTest::mouseClick(View(), Qt::RightButton, {}, pt);
        QCoreApplication::processEvents();
        EXPECT_TRUE(shown) << "no context menu";
        return enabled;
    }
    void Grab(const QString& name) { canvas->grab().save(GrabPath(name)); }

    TestPrinterSpec spec;
    QWidget host;
    CLayoutCanvas* canvas = nullptr;
};

}  // namespace

TEST_F(LayoutCanvasEditUiTest, PressAndDragMovesAnUnselectedItemAndKeepsItsSize)
{
    Open(32641);
    const int i = FindItem();
    ASSERT_GE(i, 0);
    const LayoutTableEntry before = Table()[static_cast<std::size_t>(i)];
    const QRect r = ItemRect(i);
    Drag(r.center(), r.center() + QPoint(25, 12));
    const LayoutTableEntry after = Table()[static_cast<std::size_t>(i)];
    EXPECT_GT(after.x, before.x);
    EXPECT_GT(after.y, before.y);
    EXPECT_EQ(after.length, before.length);
    EXPECT_EQ(after.fontHeight, before.fontHeight);
    EXPECT_TRUE(canvas->IsChanged());
    ASSERT_TRUE(canvas->HasSingleSelection());
    EXPECT_EQ(canvas->SingleItem().index, i);
    // The frame follows the item to its new place.
    EXPECT_EQ(QPoint(canvas->SingleTracker().rect.left, canvas->SingleTracker().rect.top), ItemRect(i).topLeft());
    Grab(QStringLiteral("single"));
}

TEST_F(LayoutCanvasEditUiTest, AHandleDragResizesAndStopsAtTheMinimumSize)
{
    Open(32641);
    const int i = FindItem();
    const QRect r = ItemRect(i);
    QTest::mouseClick(View(), Qt::LeftButton, {}, r.center());
    ASSERT_TRUE(canvas->HasSingleSelection());
    EXPECT_FALSE(canvas->IsChanged()) << "a click moves nothing";
    const LayoutTableEntry before = Table()[static_cast<std::size_t>(i)];
    // The right strip dragged far past the left edge: the box stops 8 pixels wide.
    const QPoint strip(r.right() + 2, r.center().y());
    Drag(strip, QPoint(r.left() - 200, r.center().y()));
    const LayoutTableEntry after = Table()[static_cast<std::size_t>(i)];
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.fontHeight, before.fontHeight);
    EXPECT_LT(after.length, before.length);
    EXPECT_GT(after.length, 0);
    EXPECT_NEAR(ItemRect(i).width(), 8, 1);
    EXPECT_TRUE(canvas->IsChanged());
}

TEST_F(LayoutCanvasEditUiTest, ARubberBandSelectsWholeItemsAndAMultipleDragMovesThemAllOrNoneOnEsc)
{
    Open(32641);
    // From the workspace's corner down to the middle of an item: that item is only partly covered.
    const int cut = FindItem(9);  // the total amount
    ASSERT_GE(cut, 0);
    const QPoint corner(2, 2);
    const QPoint end(View()->width() - 3, ItemRect(cut).center().y());
    Drag(corner, end);
    const int n = canvas->MultiCount();
    ASSERT_GE(n, 2);
    EXPECT_FALSE(canvas->HasSingleSelection());
    for (int k = 0; k < n; ++k) {
        const int idx = canvas->MultiItems()[k].index;
        EXPECT_NE(idx, cut);
        EXPECT_LE(ItemRect(idx).bottom(), end.y());
    }
    Grab(QStringLiteral("multi"));

    // A right click on the selection keeps it (the menu is closed again).
    const int first = canvas->MultiItems()[0].index;
    ContextMenuAt(ItemRect(first).center());
    EXPECT_EQ(canvas->MultiCount(), n);

    // Dragged and then Esc: everything goes back, nothing changed.
    const auto before = Table();
    const QPoint from = ItemRect(first).center();
    QTest::mousePress(View(), Qt::LeftButton, {}, from);
    QTest::mouseMove(View(), from + QPoint(30, 20));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : canvas, Qt::Key_Escape);
    QTest::mouseRelease(View(), Qt::LeftButton, {}, from + QPoint(30, 20));
    Paint();
    const auto kept = Table();
    for (std::size_t k = 0; k < kept.size(); ++k) EXPECT_EQ(kept[k].x, before[k].x) << k;
    EXPECT_FALSE(canvas->IsChanged());

    // Dragged to the end: every selected item moves by the same distance.
    Drag(from, from + QPoint(30, 20));
    const auto moved = Table();
    const int dx = moved[static_cast<std::size_t>(first)].x - before[static_cast<std::size_t>(first)].x;
    EXPECT_GT(dx, 0);
    for (int k = 0; k < n; ++k) {
        const auto idx = static_cast<std::size_t>(canvas->MultiItems()[k].index);
        EXPECT_EQ(moved[idx].x - before[idx].x, dx);
        EXPECT_EQ(moved[idx].length, before[idx].length);
    }
    EXPECT_TRUE(canvas->IsChanged());
    EXPECT_EQ(canvas->MultiCount(), n) << "the selection stays";

    // 左端 on the selection; 縦方向 is there for three or more.
    EXPECT_TRUE(canvas->IsCommandEnabled(kCmdAlignLeft));
    EXPECT_EQ(canvas->IsCommandEnabled(kCmdSpaceVertical), n > 2);
    canvas->OnCommand(kCmdAlignLeft);
    const auto aligned = Table();
    for (int k = 1; k < n; ++k)
        EXPECT_EQ(aligned[static_cast<std::size_t>(canvas->MultiItems()[k].index)].x,
                  aligned[static_cast<std::size_t>(first)].x);
}

TEST_F(LayoutCanvasEditUiTest, ContextMenuEntriesFollowThePointAndTheSealBox)
{
    Open(32641);
    const auto empty = ContextMenuAt(QPoint(3, 3));
    EXPECT_EQ(empty, (std::map<int, bool>{{32720, false}, {32722, false}, {32723, true}, {32751, false}}));
    const int seal = FindItem(28);
    ASSERT_GE(seal, 0);
    QTest::mouseClick(View(), Qt::LeftButton, {}, ItemRect(seal).center());
    const auto onSeal = ContextMenuAt(ItemRect(seal).center(), GrabPath(QStringLiteral("context-menu")));
    EXPECT_EQ(onSeal, (std::map<int, bool>{{32720, true}, {32722, true}, {32723, true}, {32751, true}}));
    // The right button on another item selects it.
    const int other = FindItem();
    ContextMenuAt(ItemRect(other).center());
    EXPECT_EQ(canvas->SingleItem().index, other);
}

TEST_F(LayoutCanvasEditUiTest, DetailDialogEditsTheItemAndRefusesUnreadableNumbers)
{
    Open(32641);
    const int i = FindItem();
    const QRect r = ItemRect(i);
    QTest::mouseClick(View(), Qt::LeftButton, {}, r.center());
    ScriptedDialogs dialogs;
    // A letter is taken back at once; an empty field stops OK with the message; a minus keeps
    // the item hidden.
    dialogs.Answer([&](QDialog& d) {
        d.grab().save(GrabPath(QStringLiteral("164")));
        auto* x = Child<QLineEdit>(&d, 1022);
        const QString shown = x->text();
        QTest::keyClick(x, Qt::Key_A);
        EXPECT_EQ(x->text(), shown);
        SetText(d, 1024, QString());
        Press(d, 1);
        EXPECT_TRUE(d.isVisible()) << "OK stays open on an unreadable number";
        SetText(d, 1022, QStringLiteral("-1.00"));
        SetText(d, 1024, QStringLiteral("12.05"));
        Child<QAbstractButton>(&d, 1031)->click();  // 1mm steps
        Child<QWidget>(&d, 1027)->findChild<QToolButton*>(QStringLiteral("up"))->click();
        Press(d, 1);
    });
    const LayoutTableEntry before = Table()[static_cast<std::size_t>(i)];
    QTest::mouseDClick(View(), Qt::LeftButton, {}, r.center());
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "数字でない文字が入力されています！");
    EXPECT_EQ(messages.Messages()[0].caption, "入力エラー");
    const LayoutTableEntry after = Table()[static_cast<std::size_t>(i)];
    EXPECT_EQ(after.x, -100);
    EXPECT_EQ(after.y, 1205);
    EXPECT_EQ(after.length, before.length + 100);
    EXPECT_TRUE(canvas->IsChanged());
}

// Sizes no form can draw stop OK as unreadable numbers do: a seal box 4,772,185.89 mm high once
// brought the print to divide by a zero cell width, and one of 0 x 0 printed its titles at one point.
TEST_F(LayoutCanvasEditUiTest, DetailDialogRefusesSizesBeyondTheLayoutsBounds)
{
    Open(32641);
    const int seal = FindItem(28);
    ASSERT_GE(seal, 0);
    const QRect r = ItemRect(seal);
    QTest::mouseClick(View(), Qt::LeftButton, {}, r.center());
    const LayoutTableEntry before = Table()[static_cast<std::size_t>(seal)];
    const struct {
        int field;
        const char* text;
    } refused[] = {{1028, "4772185.89"}, {1028, "1000.01"}, {1022, "10000.01"}, {1026, "-10000.01"},
                   {1026, "0"},          {1028, "0.00"},    {1026, "-0.00"}};  // a seal box of no size
    ScriptedDialogs dialogs;
    dialogs.Answer([&](QDialog& d) {
        for (const auto& c : refused) {
            const QString shown = Child<QLineEdit>(&d, c.field)->text();
            SetText(d, c.field, QString::fromUtf8(c.text));
            Press(d, 1);
            EXPECT_TRUE(d.isVisible()) << c.text;
            SetText(d, c.field, shown);
        }
        // The largest height a box may have is taken.
        SetText(d, 1028, QStringLiteral("1000.00"));
        Press(d, 1);
    });
    QTest::mouseDClick(View(), Qt::LeftButton, {}, r.center());
    ASSERT_EQ(messages.Messages().size(), std::size(refused));
    for (const MessageRequest& m : messages.Messages()) {
        EXPECT_EQ(m.text, "入力できる範囲を超えた数値があります！");
        EXPECT_EQ(m.caption, "入力エラー");
    }
    const LayoutTableEntry after = Table()[static_cast<std::size_t>(seal)];
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.fontHeight, kLayoutFontLimit);
    Paint();
}

TEST_F(LayoutCanvasEditUiTest, DeleteAndInsertThroughDialog207)
{
    Open(32641);
    const int seal = FindItem(28);
    QTest::mouseClick(View(), Qt::LeftButton, {}, ItemRect(seal).center());
    canvas->OnCommand(kCmdLayoutDelete);
    EXPECT_FALSE(canvas->HasSingleSelection());
    EXPECT_EQ(Table()[static_cast<std::size_t>(seal)].kind, 0);
    EXPECT_TRUE(canvas->IsChanged());

    ScriptedDialogs dialogs;
    dialogs.Answer([&](QDialog& d) {
        d.grab().save(GrabPath(QStringLiteral("207-kagami")));
        const auto boxes = d.findChildren<QCheckBox*>();
        ASSERT_EQ(boxes.size(), 28);
        // Two columns of 14.
        EXPECT_EQ(Child<QCheckBox>(&d, 208 + 14)->geometry().left(), 215);
        EXPECT_EQ(Child<QCheckBox>(&d, 208 + 13)->geometry().top(), 13 * 27 + 5);
        // Placed kinds show ticked and greyed, the free ones unticked.
        int placed = 0;
        QCheckBox* free = nullptr;
        for (QCheckBox* b : boxes) {
            EXPECT_EQ(b->isChecked(), !b->isEnabled()) << b->text().toStdString();
            placed += b->isEnabled() ? 0 : 1;
            if (b->text() == QStringLiteral("はんこ枠")) free = b;
        }
        EXPECT_GT(placed, 10);
        auto* ok = Child<QPushButton>(&d, 1);
        EXPECT_FALSE(ok->isEnabled());
        Press(d, 1);  // nothing ticked: nothing happens
        EXPECT_TRUE(d.isVisible());
        ASSERT_NE(free, nullptr);
        ASSERT_TRUE(free->isEnabled());
        QTest::mouseClick(free, Qt::LeftButton, {}, QPoint(6, free->height() / 2));
        EXPECT_TRUE(ok->isEnabled());
        Press(d, 1);
    });
    canvas->OnCommand(kCmdLayoutInsert);
    bool back = false;
    for (const LayoutTableEntry& t : Table()) back = back || t.kind == 28;
    EXPECT_TRUE(back);

    // The postcard's nine items fit one column.
    dialogs.Answer(QDialog::Rejected);  // the changed 鏡 is not saved
    Open(32670);
    ScriptedDialogs more;
    more.Answer([&](QDialog& d) {
        d.grab().save(GrabPath(QStringLiteral("207-hagaki")));
        EXPECT_EQ(d.findChildren<QCheckBox*>().size(), 9);
        Press(d, 2);
    });
    canvas->OnCommand(kCmdLayoutInsert);
}

TEST_F(LayoutCanvasEditUiTest, SealTitlesFramesAndTheUnderlineWidth)
{
    Open(32641);
    ScriptedDialogs dialogs;
    dialogs.Answer([&](QDialog& d) {
        EXPECT_FALSE(Child<QLineEdit>(&d, 1171)->isEnabled());
        QTest::mouseClick(Child<QCheckBox>(&d, 1170), Qt::LeftButton, {}, QPoint(6, 6));
        EXPECT_TRUE(Child<QLineEdit>(&d, 1171)->isEnabled());
        SetText(d, 1171, QStringLiteral("部長"));
        d.grab().save(GrabPath(QStringLiteral("211")));
        Press(d, 1);
    });
    canvas->OnCommand(kCmdSealTitles);
    LayoutSealTitles t;
    ASSERT_TRUE(canvas->Binding()->SealTitles(t));
    EXPECT_TRUE(t.print);
    EXPECT_EQ(Cp932ToUtf8(t.titles[0]), "部長");
    EXPECT_TRUE(canvas->IsChanged());

    canvas->OnCommand(kCmdKagamiFrameOn);
    EXPECT_EQ(canvas->Binding()->Frame(), 1);
    bool enabled = false;
    int check = -1;
    canvas->CommandState(kCmdKagamiFrameOn, enabled, check);
    EXPECT_EQ(check, 1);

    // The underline width is the program's option: the layout is not changed by it.
    dialogs.Answer(QDialog::Rejected);
    Open(32651);
    EXPECT_FALSE(canvas->IsChanged());
    canvas->OnCommand(31137);
    EXPECT_EQ(GlobalOptionSettei().GetUnderlineWidth(), 2);
    EXPECT_FALSE(canvas->IsChanged());
    canvas->OnCommand(kCmdHyoushiFrameOff);
    EXPECT_EQ(canvas->Binding()->Frame(), 0);
    EXPECT_TRUE(canvas->IsChanged());
}

namespace {

// One layout of each form as 変更結果を保存 writes it: every slot set to one known record.
struct SavedLayoutCase {
    LayoutId id;
    const char* file;     // in MASTER
    int records;          // records written
    const char* trailer;  // hex after the records
};

constexpr const char* kLayoutRecordHex = "05000000 34120000 67050000 9a080000 01000000 bc010000 00000000";
constexpr const char* kAtenaTailHex = "00010000 00020000 00030000 00040000";

void Fill(LayoutItemRec* items, int n)
{
    for (int i = 0; i < n; ++i) items[i] = LayoutItemRec{5, 0x1234, 0x567, 0x89a, 1, 0x1bc, 0};
}
void Fill(AtenaItemRec* items, int n)
{
    for (int i = 0; i < n; ++i) items[i] = AtenaItemRec{5, 0x1234, 0x567, 0x89a, 1, 0x1bc, 0, 0x100, 0x200, 0x300, 0x400};
}

std::string FileBytes(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST_F(LayoutCanvasEditUiTest, EachFormsLayoutFileIsWrittenByteForByte)
{
    const SavedLayoutCase cases[] = {
        // 28 items and the frame flag; the marker beside it.
        {32641, "鏡分離A4.KLO", 28, "01000000"},
        // 13 items and the no-frame flag.
        {32651, "表紙横A4.HLO", 13, "01000000"},
        // 17 front items and the envelope's place on its carrier (角２ landscape: 32 mm, 8.5 mm).
        {32661, "封筒横横角２.FLO", 17, "800c0000 52030000"},
        // 9 postcard items.
        {32670, "ﾊｶﾞｷﾚｲｱｳﾄ.HLO", 9, ""},
        // Both label sets, 縦６ then 縦７.
        {32672, "ｼｰﾙﾚｲｱｳﾄ.TLO", 10, ""},
    };
    for (const SavedLayoutCase& c : cases) {
        SCOPED_TRACE(c.id);
        Open(c.id);
        ILayoutForm& form = canvas->Binding()->Form();
        bool atena = false;
        if (auto* k = dynamic_cast<CKagamiForm*>(&form)) {
            Fill(k->Items(), kKagamiItemCount);
            k->SetFrame(true);
        } else if (auto* h = dynamic_cast<CHyoushiForm*>(&form)) {
            Fill(h->GetItems(), kHyoushiItemCount);
            h->SetFrame(false);
        } else if (auto* f = dynamic_cast<CFuutouForm*>(&form)) {
            Fill(f->FrontItems(), kFuutouItemCount);
        } else if (auto* g = dynamic_cast<CHagakiInsatsu*>(&form)) {
            Fill(g->Items(), kHagakiItemCount);
            atena = true;
        } else if (auto* t = dynamic_cast<CTakkuShiiru*>(&form)) {
            t->SetRows(7);
            Fill(t->Items(), kTakkuItemCount);
            t->SetRows(6);
            Fill(t->Items(), kTakkuItemCount);
            atena = true;
        }
        canvas->SetChanged();
        ASSERT_TRUE(canvas->IsCommandEnabled(32724));
        canvas->OnCommand(32724);
        EXPECT_FALSE(canvas->IsChanged());
        std::string hex = atena ? "2c000000" : "1c000000";
        for (int s = 0; s < c.records; ++s) {
            hex += kLayoutRecordHex;
            if (atena) hex += kAtenaTailHex;
        }
        hex += c.trailer;
        const std::filesystem::path path = Folders::Master() / Utf8Path(c.file);
        EXPECT_EQ(BytesToHex(FileBytes(path)), BytesToHex(HexToBytes(hex)));
        // Read back, the cover sheet and cover page hold the same values.
        canvas->Binding()->Form().ReloadLayout(canvas->Request());
        if (LayoutKindOf(c.id) == kLayoutKagami || LayoutKindOf(c.id) == kLayoutHyoushi) {
            const auto table = canvas->Binding()->ItemTable();
            EXPECT_EQ(table[0].x, 0x1234);
            EXPECT_EQ(table[0].length, 0x89a);
            EXPECT_EQ(canvas->Binding()->Frame(), c.id == 32641 ? 1 : 0);
        }
    }
    EXPECT_EQ(BytesToHex(FileBytes(Folders::Master() / Utf8Path("鏡分離A4.XOF"))), BytesToHex(HexToBytes("0000")));
    EXPECT_TRUE(messages.Messages().empty());
}
