// The layout editor's editing arithmetic without a window: alignment, equal sizes and spacing for
// layout and address items, the drags turned into 0.01 mm, picking and band selection, the
// command states, the trackers' handles and the millimetre text.
#include <array>
#include <gtest/gtest.h>
#include <vector>

#include "printing/LayoutEditing.h"

namespace {

// Three items; layout items by x, y, length, height; address items by their rectangle.
std::vector<LayoutEditItem> Items(bool address, const std::vector<std::array<int, 4>>& v)
{
    // Address items get just drawnRect; x, y, length and height keep their defaults, so an
    // arranging function that read those fields for an address item would miss the expected
    // rectangles below.
    std::vector<LayoutEditItem> out;
    for (const auto& a : v) {
        LayoutEditItem e;
        e.kind = 1;
        if (address) {
            for (int k = 0; k < 4; ++k) e.drawnRect[k] = a[static_cast<std::size_t>(k)];
        } else {
            e.x = a[0];
            e.y = a[1];
            e.length = a[2];
            e.height = a[3];
        }
        out.push_back(e);
    }
    return out;
}
// Reads the items back in the same four-number form that Items takes, so a result compares
// directly with a list of boxes and the order of the array is checked along with the numbers.
std::vector<std::array<int, 4>> Values(bool address, const std::vector<LayoutEditItem>& items)
{
    std::vector<std::array<int, 4>> out;
    for (const LayoutEditItem& e : items) {
        if (address) out.push_back({e.drawnRect[0], e.drawnRect[1], e.drawnRect[2], e.drawnRect[3]});
        else out.push_back({e.x, e.y, e.length, e.height});
    }
    return out;
}

// The same three boxes either way: (x, y, length, height) and (left, top, right, bottom).
const std::vector<std::array<int, 4>> kLayout = {{100, 200, 300, 50}, {150, 100, 100, 80}, {90, 400, 200, 60}};
// Right and bottom are derived from kLayout: 100 + 300 = 400 and 200 + 50 = 250 for the first box.
// If one table changes, the other has to follow, or the paired cases no longer describe the same
// boxes.
const std::vector<std::array<int, 4>> kAddress = {{100, 200, 400, 250}, {150, 100, 250, 180}, {90, 400, 290, 460}};

// One arranging command with the boxes it must leave behind. The expected numbers are x, y,
// length, height or left, top, right, bottom, depending on the address flag.
struct ArrangeCase {
    int command;
    bool address;
    std::vector<std::array<int, 4>> expected;
};

}  // namespace

// The reference is the outermost edge of the whole selection, not the first item: left goes to the
// smallest left (90), top to the smallest top (100), right to the largest right edge (400), bottom
// to the largest bottom (460). The item that already lies on that edge stays where it is.
TEST(LayoutEditingTest, AlignmentMovesOnlyTheItemsThatDifferAndAddressItemsKeepTheirSize)
{
    // For right and bottom the position is worked back from the size: the layout item of length
    // 300 lands at 400 - 300 = 100 and the one of length 200 at 400 - 200 = 200. Address items
    // shift both opposite edges by the same distance, so 150..250 becomes 300..400.
    const ArrangeCase cases[] = {
        {kCmdAlignLeft, false, {{90, 200, 300, 50}, {90, 100, 100, 80}, {90, 400, 200, 60}}},
        {kCmdAlignRight, false, {{100, 200, 300, 50}, {300, 100, 100, 80}, {200, 400, 200, 60}}},
        {kCmdAlignTop, false, {{100, 100, 300, 50}, {150, 100, 100, 80}, {90, 100, 200, 60}}},
        {kCmdAlignBottom, false, {{100, 410, 300, 50}, {150, 380, 100, 80}, {90, 400, 200, 60}}},
        {kCmdAlignLeft, true, {{90, 200, 390, 250}, {90, 100, 190, 180}, {90, 400, 290, 460}}},
        {kCmdAlignRight, true, {{100, 200, 400, 250}, {300, 100, 400, 180}, {200, 400, 400, 460}}},
        {kCmdAlignTop, true, {{100, 100, 400, 150}, {150, 100, 250, 180}, {90, 100, 290, 160}}},
        {kCmdAlignBottom, true, {{100, 410, 400, 460}, {150, 380, 250, 460}, {90, 400, 290, 460}}},
    };
    for (const ArrangeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.command << (c.address ? " address" : " layout"));
        // The functions edit the array in place, so a case starts from a fresh copy; otherwise the
        // result of one command would feed the next.
        auto items = Items(c.address, c.address ? kAddress : kLayout);
        EXPECT_TRUE(AlignLayoutItems(items.data(), 3, c.address, c.command));
        EXPECT_EQ(Values(c.address, items), c.expected);
        // Aligned already: nothing more changes.
        EXPECT_FALSE(AlignLayoutItems(items.data(), 3, c.address, c.command));
    }
}

TEST(LayoutEditingTest, EqualSizesKeepTheTopLeftCorner)
{
    // The lengths are 300, 100 and 200 and the heights 50, 80 and 60, so the minimum is 100 by 50
    // and the maximum 300 by 80. Length and height are chosen independently: 100 comes from the
    // second box and 50 from the first, a size none of the boxes had. For address items the far
    // edge is recomputed from the near one, as in 90 + 300 = 390.
    const ArrangeCase cases[] = {
        {kCmdSizeLengthMin, false, {{100, 200, 100, 50}, {150, 100, 100, 80}, {90, 400, 100, 60}}},
        {kCmdSizeLengthMax, false, {{100, 200, 300, 50}, {150, 100, 300, 80}, {90, 400, 300, 60}}},
        {kCmdSizeHeightMin, false, {{100, 200, 300, 50}, {150, 100, 100, 50}, {90, 400, 200, 50}}},
        {kCmdSizeHeightMax, false, {{100, 200, 300, 80}, {150, 100, 100, 80}, {90, 400, 200, 80}}},
        {kCmdSizeBothMin, false, {{100, 200, 100, 50}, {150, 100, 100, 50}, {90, 400, 100, 50}}},
        {kCmdSizeBothMax, false, {{100, 200, 300, 80}, {150, 100, 300, 80}, {90, 400, 300, 80}}},
        {kCmdSizeLengthMin, true, {{100, 200, 200, 250}, {150, 100, 250, 180}, {90, 400, 190, 460}}},
        {kCmdSizeLengthMax, true, {{100, 200, 400, 250}, {150, 100, 450, 180}, {90, 400, 390, 460}}},
        {kCmdSizeHeightMin, true, {{100, 200, 400, 250}, {150, 100, 250, 150}, {90, 400, 290, 450}}},
        {kCmdSizeHeightMax, true, {{100, 200, 400, 280}, {150, 100, 250, 180}, {90, 400, 290, 480}}},
        {kCmdSizeBothMin, true, {{100, 200, 200, 250}, {150, 100, 250, 150}, {90, 400, 190, 450}}},
        {kCmdSizeBothMax, true, {{100, 200, 400, 280}, {150, 100, 450, 180}, {90, 400, 390, 480}}},
    };
    for (const ArrangeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.command << (c.address ? " address" : " layout"));
        auto items = Items(c.address, c.address ? kAddress : kLayout);
        // One box already has the wanted size in the single-direction cases; the result is true
        // because at least one other item changed.
        EXPECT_TRUE(EqualSizeLayoutItems(items.data(), 3, c.address, c.command));
        EXPECT_EQ(Values(c.address, items), c.expected);
        // Equal already: a layout item reports no change, an address item takes the size again.
        EXPECT_EQ(EqualSizeLayoutItems(items.data(), 3, c.address, c.command), c.address);
    }
}

TEST(LayoutEditingTest, EqualSpacingKeepsTheFirstItemAndTheSelectionOrderForEqualKeys)
{
    // The expected lists stay in selection order, although the spacing works on a sorted order:
    // the item selected last is the middle one on the page.
    const ArrangeCase cases[] = {
        // Sorted by y: the first stays, the others follow at gaps of (600 - 300 - 0) / 2.
        {kCmdSpaceVertical, false, {{0, 0, 10, 100}, {0, 500, 10, 100}, {0, 250, 10, 100}}},
        // Address items: the right edge follows the left one.
        {kCmdSpaceHorizontal, true, {{0, 0, 100, 10}, {1000, 0, 1100, 10}, {500, 0, 600, 10}}},
    };
    // The span runs from 0 to 500 + 100 = 600 and the heights add up to 300, which leaves two gaps
    // of 150. The middle item goes to 0 + 100 + 150 = 250 and the last to 250 + 100 + 150 = 500,
    // where it already was.
    auto layout = Items(false, {{0, 0, 10, 100}, {0, 500, 10, 100}, {0, 150, 10, 100}});
    EXPECT_TRUE(EqualSpaceLayoutItems(layout.data(), 3, false, kCmdSpaceVertical));
    EXPECT_EQ(Values(false, layout), cases[0].expected);
    // Here the span is 1100 and the widths total 300, so the gap is 400: the middle item starts at
    // 100 + 400 = 500 and its right edge becomes 600.
    auto address = Items(true, {{0, 0, 100, 10}, {1000, 0, 1100, 10}, {300, 0, 400, 10}});
    EXPECT_TRUE(EqualSpaceLayoutItems(address.data(), 3, true, kCmdSpaceHorizontal));
    EXPECT_EQ(Values(true, address), cases[1].expected);

    // Two items at y 0: the first selected stays first.
    auto tied = Items(false, {{0, 0, 10, 100}, {0, 0, 10, 50}, {0, 1000, 10, 100}});
    // The gap is (1100 - 250) / 2 = 425, so the second item lands at 0 + 100 + 425 = 525. Had the
    // tie been resolved the other way, the item of height 50 would have kept y 0 and the first one
    // would have moved.
    EXPECT_TRUE(EqualSpaceLayoutItems(tied.data(), 3, false, kCmdSpaceVertical));
    EXPECT_EQ(tied[0].y, 0);
    EXPECT_EQ(tied[1].y, 525);
    EXPECT_EQ(tied[2].y, 1000);

    // The gap truncates, (1101 - 300 - 100) / 2 = 350: the last item ends one hundredth short.
    auto odd = Items(false, {{100, 0, 100, 10}, {500, 0, 100, 10}, {1001, 0, 100, 10}});
    EXPECT_TRUE(EqualSpaceLayoutItems(odd.data(), 3, false, kCmdSpaceHorizontal));
    EXPECT_EQ(odd[1].x, 550);
    EXPECT_EQ(odd[2].x, 1000);

    // Sizes adding up to more than their span: nothing changes.
    auto crowded = Items(false, {{0, 0, 10, 500}, {0, 100, 10, 500}, {0, 200, 10, 500}});
    EXPECT_FALSE(EqualSpaceLayoutItems(crowded.data(), 3, false, kCmdSpaceVertical));
    // The return value alone would not show a partial edit, so the middle item is checked too. Its
    // gap would have been (700 - 1500) / 2 = -400.
    EXPECT_EQ(crowded[1].y, 100);
    // Two items are no spacing.
    EXPECT_FALSE(EqualSpaceLayoutItems(layout.data(), 2, false, kCmdSpaceVertical));
}

namespace {

// An A4 page at 600 dpi on 800 canvas pixels: one pixel is about 0.26 mm, not a whole number
// of hundredths.
LayoutScreenMap Map()
{
    // Page dots and dpi give the paper size, W and H the pixels it is drawn on: 4960 / 600 inch is
    // about 210 mm over 800 pixels. The origin is in 0.01 mm and is subtracted after converting
    // from pixels; the offset is in pixels and is subtracted before.
    LayoutScreenMap m;
    m.conv.W = 800;
    m.conv.H = 1131;
    m.conv.dpiX = m.conv.dpiY = 600;
    m.conv.PW = 4960;
    m.conv.PH = 7016;
    m.origin = {650, 500};
    m.offsetX = 20;
    m.offsetY = 30;
    return m;
}

// An item's screenRect already includes the map's offset, unlike the result of EntryScreenRect, to
// which the tests add it themselves.
LayoutScreenRect ScreenOf(const LayoutEditItem& e) { return {e.screenRect[0], e.screenRect[1], e.screenRect[2], e.screenRect[3]}; }
// Takes one shift per edge: equal shifts on opposite edges make a move, a shift on a single edge
// makes a resize.
LayoutScreenRect Moved(LayoutScreenRect r, int dl, int dt, int dr, int db) { return {r.left + dl, r.top + dt, r.right + dr, r.bottom + db}; }

}  // namespace

TEST(LayoutEditingTest, SingleDragsTurnIntoHundredthsOfAMillimetre)
{
    const LayoutScreenMap map = Map();
    std::vector<LayoutTableEntry> table(2);
    // By position: kind, x, y, length, a value these tests do not check, font height, another such
    // value, and the address rectangle. The odd sizes are deliberate input for the rounding: a
    // length of 3033 is about 115.6 pixels, so it cannot survive a trip through whole pixels.
    table[0] = {5, 1234, 2345, 3033, 1, 417, 0, {}};
    table[1] = {9, 0, 0, 0, 0, 0, 0, {1000, 2000, 4000, 2500}};
    LayoutEditItem slot;
    const LayoutScreenRect r = EntryScreenRect(table[0], false, map);
    // The point must be in canvas coordinates, hence the added offset; it lies just inside the
    // top-left corner.
    ASSERT_TRUE(PickLayoutItem(table, 32641, map, r.left + map.offsetX + 2, r.top + map.offsetY + 1, slot));
    // ApplySingleTrackTo writes into the slot, so the picked state is kept and restored before the
    // next drag.
    const LayoutEditItem picked = slot;
    const LayoutScreenRect was = ScreenOf(slot);

    // A move keeps length and font height exactly.
    ASSERT_TRUE(ApplySingleTrackTo(slot, false, was, Moved(was, 7, -3, 7, -3), map));
    EXPECT_EQ(slot.length, 3033);
    EXPECT_EQ(slot.height, 417);
    EXPECT_EQ(slot.x, map.conv.ScreenToMmX(was.left + 7 - map.offsetX) - map.origin.x);
    EXPECT_EQ(slot.y, map.conv.ScreenToMmY(was.top - 3 - map.offsetY) - map.origin.y);

    // The top edge dragged up: the bottom stays, the font grows.
    slot = picked;
    ASSERT_TRUE(ApplySingleTrackTo(slot, false, was, Moved(was, 0, -9, 0, 0), map));
    // The old bottom is 2345 + 417 = 2762. It is held in hundredths, not taken again from the
    // screen, so y and height have to change by opposite amounts.
    EXPECT_EQ(slot.y + slot.height, 2345 + 417);
    EXPECT_GT(slot.height, 417);
    // The untouched sides keep their exact values, although 1234 does not fall on a whole pixel
    // either.
    EXPECT_EQ(slot.x, 1234);
    EXPECT_EQ(slot.length, 3033);

    // The right strip changes only the length; the bottom strip only the font height.
    slot = picked;
    ASSERT_TRUE(ApplySingleTrackTo(slot, false, was, Moved(was, 0, 0, 12, 0), map));
    EXPECT_EQ(slot.x, 1234);
    EXPECT_EQ(slot.y, 2345);
    EXPECT_EQ(slot.height, 417);
    // The length is the converted right edge minus the stored x, so x keeps its exact value and
    // the whole rounding error ends up in the length.
    EXPECT_EQ(slot.length, map.conv.ScreenToMmX(was.right + 12 - map.offsetX) - map.origin.x - 1234);
    slot = picked;
    ASSERT_TRUE(ApplySingleTrackTo(slot, false, was, Moved(was, 0, 0, 0, 5), map));
    EXPECT_EQ(slot.length, 3033);
    EXPECT_EQ(slot.y, 2345);
    EXPECT_NE(slot.height, 417);

    // Nothing moved: nothing applied.
    slot = picked;
    // Comparing the rectangles in pixels decides this. Converting back an unmoved rectangle could
    // otherwise alter the stored hundredths after a mere click.
    EXPECT_FALSE(ApplySingleTrackTo(slot, false, was, was, map));

    // An address item moved keeps its width and height; far right its edges stop at 32767.
    ASSERT_TRUE(PickLayoutItem(table, 32661, map, 0, 0, slot) == false);
    const LayoutScreenRect ar = EntryScreenRect(table[1], true, map);
    ASSERT_TRUE(PickLayoutItem(table, 32661, map, ar.left + map.offsetX + 1, ar.top + map.offsetY + 1, slot));
    // The index is the position in the table, not the kind, which is 9 for this entry.
    EXPECT_EQ(slot.index, 1);
    const LayoutEditItem address = slot;
    const LayoutScreenRect aw = ScreenOf(slot);
    ASSERT_TRUE(ApplySingleTrackTo(slot, true, aw, Moved(aw, 5, 4, 5, 4), map));
    EXPECT_EQ(slot.drawnRect[2] - slot.drawnRect[0], 3000);
    EXPECT_EQ(slot.drawnRect[3] - slot.drawnRect[1], 500);
    slot = address;
    // 5000 pixels are roughly 131,000 hundredths, far beyond the largest signed 16-bit value,
    // 32767. The edge is held at that limit instead of wrapping round to a negative number, and
    // the left edge stays.
    ASSERT_TRUE(ApplySingleTrackTo(slot, true, aw, Moved(aw, 0, 0, 5000, 0), map));
    EXPECT_EQ(slot.drawnRect[2], 32767);
    EXPECT_EQ(slot.drawnRect[0], 1000);
}

TEST(LayoutEditingTest, AMultipleMoveShiftsEveryItemByTheFirstItemsDistance)
{
    const LayoutScreenMap map = Map();
    auto items = Items(true, {{100, 200, 400, 250}, {150, 100, 250, 180}});
    // The x and y of an address item move along with its rectangle, so both forms of the position
    // are checked.
    items[0].x = 7;
    items[0].y = 8;
    // The distance is measured from where the first item's frame started to where it is now. The
    // second item has no drag rectangles of its own, which shows that it takes its distance from
    // the first.
    const int start[4] = {50, 60, 90, 70};
    for (int k = 0; k < 4; ++k) items[0].dragStartRect[k] = start[k];
    items[0].screenRect[0] = 60;  // 10 right
    items[0].screenRect[1] = 56;  // 4 up
    ApplyMultiMoveTo(items.data(), 2, map.conv);
    // This is a distance, not a position, so neither offset nor origin takes part. Ten pixels
    // right are about 262 hundredths and four up about 105, the latter converted as a positive
    // number and then negated.
    const int dx = map.conv.ScreenToMmX(10), dy = -map.conv.ScreenToMmY(4);
    EXPECT_EQ(items[0].x, 7 + dx);
    EXPECT_EQ(items[0].y, 8 + dy);
    EXPECT_EQ(items[1].drawnRect[0], 150 + dx);
    EXPECT_EQ(items[1].drawnRect[2], 250 + dx);
    EXPECT_EQ(items[1].drawnRect[1], 100 + dy);
    EXPECT_EQ(items[1].drawnRect[3], 180 + dy);
}

TEST(LayoutEditingTest, PickingAndBandSelectionIncludeTheEdgesAndLeaveOutPartlyCoveredItems)
{
    LayoutScreenMap map = Map();
    std::vector<LayoutTableEntry> table(4);
    table[0] = {3, 1000, 1000, 2000, 1, 500, 0, {}};
    table[1] = {0, 1000, 1000, 2000, 1, 500, 0, {}};  // empty slot over the same place
    table[2] = {7, 1500, 4000, 1000, 1, 400, 0, {}};
    table[3] = {8, -1, 8000, 1000, 1, 400, 0, {}};    // not printed, still picked where it lies
    // Gives an entry's frame in canvas coordinates, where mouse points and bands are expressed.
    auto screen = [&](int i) {
        LayoutScreenRect r = EntryScreenRect(table[static_cast<std::size_t>(i)], false, map);
        return LayoutScreenRect{r.left + map.offsetX, r.top + map.offsetY, r.right + map.offsetX, r.bottom + map.offsetY};
    };
    LayoutEditItem slot;
    const LayoutScreenRect a = screen(0);
    // The bottom-right corner itself still belongs to the item, and one pixel further right no
    // longer does. Entry 1 covers the same place but has kind 0, so it neither hides entry 0 nor
    // is picked.
    ASSERT_TRUE(PickLayoutItem(table, 32641, map, a.right, a.bottom, slot));
    EXPECT_EQ(slot.index, 0);
    EXPECT_EQ(slot.kind, 3);
    EXPECT_EQ(slot.layoutId, 32641);
    EXPECT_EQ(ScreenOf(slot).left, a.left);
    EXPECT_FALSE(PickLayoutItem(table, 32641, map, a.right + 1, a.bottom, slot));
    const LayoutScreenRect d = screen(3);
    // An x of -1 marks the entry as not printed, yet its frame is worked out like that of the
    // others, so the user can still get hold of it.
    ASSERT_TRUE(PickLayoutItem(table, 32641, map, d.left, d.top, slot));
    EXPECT_EQ(slot.index, 3);

    const LayoutScreenRect c = screen(2);
    // A band exactly over items 0 and 2, drawn from its bottom-right corner.
    const LayoutScreenRect band{std::max(a.right, c.right), c.bottom, a.left, a.top};
    // The band arrives with left greater than right and top greater than bottom, so it must be put
    // in order before the comparison. Entry 1 is left out as empty, entry 3 because it lies below
    // the band.
    auto chosen = SelectLayoutItemsInRect(table, 32641, map, band);
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[0].index, 0);
    EXPECT_EQ(chosen[1].index, 2);
    // One pixel short of item 2's bottom: only item 0.
    chosen = SelectLayoutItemsInRect(table, 32641, map, {a.left, a.top, std::max(a.right, c.right), c.bottom - 1});
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].index, 0);

    // Address items come into the band with their rectangle as position and size.
    std::vector<LayoutTableEntry> env(1);
    // The values 11, 22, 33 and 44 are decoys: for an address layout the position and size must
    // come from the rectangle, giving 4000 - 1000 = 3000 and 2600 - 2000 = 600.
    env[0] = {2, 11, 22, 33, 1, 44, 0, {1000, 2000, 4000, 2600}};
    chosen = SelectLayoutItemsInRect(env, 32661, map, {0, 0, 2000, 2000});
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].x, 1000);
    EXPECT_EQ(chosen[0].y, 2000);
    EXPECT_EQ(chosen[0].length, 3000);
    EXPECT_EQ(chosen[0].height, 600);
}

TEST(LayoutEditingTest, CommandStatesFollowTheSelectionAndTheLayoutKind)
{
    // A check of -1 means that the command has no check mark to show; 0 and 1 are unchecked and
    // checked.
    struct Case {
        int id;
        LayoutEditState state;
        bool enabled;
        int check;
    };
    // The base state: a layout is bound but nothing is selected. The states below are copies that
    // differ in the fields set after them.
    LayoutEditState kagami;
    kagami.bound = true;
    kagami.layoutId = 32641;
    LayoutEditState single = kagami;
    single.single = true;
    LayoutEditState two = kagami;
    two.multiCount = 2;
    LayoutEditState three = kagami;
    three.multiCount = 3;
    LayoutEditState hyoushi = kagami;
    hyoushi.layoutId = 32651;
    hyoushi.hyoushiFrame = true;
    // Default state with no layout bound; 32745 and 32746 must still be enabled and show their
    // check marks.
    LayoutEditState unbound;
    LayoutEditState underline = kagami;
    underline.underlineWidth = 2;
    // 32720 needs a selection, 32731 works from two items, 32741 stays off at two and 32742 is on
    // at three. 32743 and 32744 form a checked and unchecked pair for the layout 32651, while
    // 32747 and 32748 do so for 32641 and lose their mark when disabled. 31137 and 31135 show that
    // the underline width decides which one is checked.
    const Case cases[] = {
        {32720, kagami, false, -1},   {32720, single, true, -1},   {32722, single, true, -1},
        {32723, kagami, true, -1},    {32723, unbound, false, -1}, {32731, two, true, -1},
        {32740, single, false, -1},   {32741, two, false, -1},     {32742, three, true, -1},
        {32743, kagami, false, -1},   {32743, hyoushi, true, 1},   {32744, hyoushi, true, 0},
        {32747, kagami, true, 0},     {32748, kagami, true, 1},    {32747, hyoushi, false, -1},
        {32750, kagami, true, -1},    {32750, hyoushi, false, -1}, {32745, unbound, true, 1},
        {32746, unbound, true, 0},    {31137, underline, true, 1}, {31135, underline, true, 0},
        {2191, kagami, false, -1},    {2192, kagami, true, -1},    {32724, kagami, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Both outputs start with values the case does not expect, so a function that returned
        // true without setting them would fail.
        bool enabled = !c.enabled;
        int check = 5;
        ASSERT_TRUE(LayoutCommandState(c.id, c.state, enabled, check));
        EXPECT_EQ(enabled, c.enabled);
        EXPECT_EQ(check, c.check);
    }
    bool enabled = true;
    int check = 0;
    // For ids it does not handle the function returns false, which is different from reporting a
    // command as disabled.
    EXPECT_FALSE(LayoutCommandState(32751, single, enabled, check));
    EXPECT_FALSE(LayoutCommandState(40000, single, enabled, check));
}

TEST(LayoutEditingTest, TrackerHandlesAndTheMinimumSize)
{
    const int style = kTrackHandlesOutside | kTrackHatchedBorder;
    const LayoutScreenRect r{100, 100, 200, 150};
    // Bit k of the mask stands for handle k, numbered as in TrackerHitTest: corners 0 to 3, top 4,
    // right 5, bottom 6, left 7. The value 0xAF below is 0xFF without bits 4 and 6.
    EXPECT_EQ(TrackerHandleMask(r), 0xFF);
    // Narrower than 2 pixels: no top and bottom strips.
    EXPECT_EQ(TrackerHandleMask({100, 100, 101, 150}), 0xAF);
    // Handles of 6 pixels outside the frame overlap its edge by one pixel, so the outline grows by
    // 5 on a side: 100 - 5 = 95 and 150 + 5 = 155.
    const LayoutScreenRect t = TrackerTrueRect(r, style, 6);
    EXPECT_EQ(t.left, 95);
    EXPECT_EQ(t.bottom, 155);
    // The top strip runs the whole side between the corners.
    const LayoutScreenRect top = TrackerHandleRect(r, style, 6, 4);
    // The left corner handle covers 95 to 101 and the right one 199 to 205, so the strip fills
    // exactly what lies between them.
    EXPECT_EQ(top.left, 101);
    EXPECT_EQ(top.right, 199);
    EXPECT_EQ(top.bottom - top.top, 6);
    // A hit returns the handle number, 8 for the inside and -1 for outside. The last point, y 160,
    // lies past the outer edge at 155.
    EXPECT_EQ(TrackerHitTest(r, style, 6, 96, 96), 0);
    EXPECT_EQ(TrackerHitTest(r, style, 6, 150, 97), 4);
    EXPECT_EQ(TrackerHitTest(r, style, 6, 203, 125), 5);
    EXPECT_EQ(TrackerHitTest(r, style, 6, 150, 125), 8);
    EXPECT_EQ(TrackerHitTest(r, style, 6, 150, 160), -1);

    // A move keeps the size; a resize stops at the minimum and does not turn over.
    const LayoutScreenRect m = TrackerDragRect(r, 8, -30, 12, 8, 8, false);
    EXPECT_EQ(m.Width(), 100);
    EXPECT_EQ(m.top, 112);
    // The right edge would end at 200 - 200 = 0, left of the fixed edge at 100, so it stops at 100
    // + 8 = 108.
    const LayoutScreenRect small = TrackerDragRect(r, 5, -200, 0, 8, 8, false);
    EXPECT_EQ(small.left, 100);
    EXPECT_EQ(small.right, 108);
    // The top would go to 170, past the bottom at 150. The dragged edge gives way and the opposite
    // one stays fixed, whichever side is pulled.
    const LayoutScreenRect flat = TrackerDragRect(r, 4, 0, 70, 8, 8, false);
    EXPECT_EQ(flat.bottom - flat.top, 8);
    EXPECT_EQ(flat.bottom, 150);
    // A band may be drawn up and to the left.
    const LayoutScreenRect band = TrackerDragRect({50, 50, 50, 50}, 2, -30, -20, 8, 8, true);
    EXPECT_EQ(NormalizedRect(band).left, 20);
    EXPECT_EQ(NormalizedRect(band).top, 30);
}

TEST(LayoutEditingTest, MillimetreTextKeepsItsSign)
{
    // The values are hundredths of a millimetre. For -5 the whole part is 0, and 0 carries no
    // sign, so the minus has to be written separately.
    const std::pair<int, const char*> formatted[] = {
        {5, "0.05"}, {120, "1.20"}, {12345, "123.45"}, {-5, "-0.05"}, {-100, "-1.00"}, {0, "0.00"}};
    for (const auto& [v, text] : formatted) EXPECT_EQ(FormatLayoutMm(v), text) << v;

    // A single decimal counts tenths, so 0.3 is 30. Further decimals are cut, not rounded: 12.345
    // gives 1234. A minus is accepted just in front, a trailing point is allowed, and text without
    // digits gives no value instead of 0.
    const std::pair<const char*, std::optional<int>> parsed[] = {
        {"12", 1200},     {"12.5", 1250},  {"12.05", 1205}, {"0.3", 30},   {"-3.00", -300},
        {"-0.05", -5},    {"12.345", 1234}, {"1a", std::nullopt}, {"1.a", std::nullopt},
        {"1-2", std::nullopt}, {"", std::nullopt}, {"-", std::nullopt}, {"12.", 1200}};
    for (const auto& [text, v] : parsed) EXPECT_EQ(ParseLayoutMm(text), v) << text;
    // Every formatted value reads back as itself.
    for (const auto& [v, text] : formatted) EXPECT_EQ(ParseLayoutMm(FormatLayoutMm(v)), v);

    EXPECT_TRUE(IsLayoutMmText("-12.50"));
    EXPECT_FALSE(IsLayoutMmText("12,5"));
    // Full-width digits are refused, although a Japanese input method produces them easily; the
    // accepted digits are the ASCII ones.
    EXPECT_FALSE(IsLayoutMmText("１２"));
}

TEST(LayoutEditingTest, InsertDialogGridAndPlacementBesideAPoint)
{
    const std::array<int, 3> grids[] = {{28, 2, 14}, {17, 2, 9}, {15, 1, 15}, {9, 1, 9}, {31, 3, 11}};
    // The rows are the count divided by the columns, rounded up: 17 in two columns need 9 rows, 31
    // in three need 11. Without rounding up the last entries would have no place.
    for (const auto& g : grids) {
        int columns = 0, rows = 0;
        LayoutInsertGrid(g[0], columns, rows);
        EXPECT_EQ(columns, g[1]) << g[0];
        EXPECT_EQ(rows, g[2]) << g[0];
    }
    int x = 950, y = 100;
    // x and y are changed in place. 950 + 200 would pass the right edge at 1000, so the box goes
    // to the other side of the point: 950 - 200 = 750. The two directions are decided separately,
    // so y stays.
    PlaceBesidePoint(x, y, 200, 150, {0, 0, 1000, 700});
    EXPECT_EQ(x, 750);
    EXPECT_EQ(y, 100);
    x = 100, y = 600;
    // Now the height is what does not fit: 600 + 150 = 750 exceeds 700, and y becomes 600 - 150 =
    // 450.
    PlaceBesidePoint(x, y, 200, 150, {0, 0, 1000, 700});
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 450);
}
