/*
 * Checks the cabinet window's layout and hit test as plain arithmetic, then the cabinet model
 * against a real ledger in a test data folder. The ledger tests write cabinets, drawers and jobs
 * through small helpers that return the new row's key, and a model then loads a cabinet by that
 * key. What the model shows and what the ledger holds are compared separately, by reloading or by
 * loading a second model. The deletion tests rebuild ledger and job files from nothing, interrupt
 * or obstruct the deletion, and run the recovery of the next start before checking rows, files and
 * messages.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>

#include "common/Folders.h"
#include "ledger/CabinetGeometry.h"
#include "ledger/CabinetModel.h"
#include "ledger/KoujiUnit.h"
#include "ledger/SekisanDaityouDb.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "platform/FileUnit.h"
#include "support/DaoInternals.h"
#include "support/KillLoop.h"
#include "support/LedgerAgreement.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"

namespace {

// The text must have a CP932 form: the conversion's result is dereferenced without a check.
std::string Sjis(const char* utf8) { return *Utf8ToCp932(utf8); }

// The folder must exist already, since a stream that fails to open says nothing here and the file
// would simply be absent.
void Touch(const std::filesystem::path& p)
{
    std::ofstream(p) << "x";
}

}  // namespace

// ---- geometry (no window)

TEST(CabinetGeometryTest, LayoutOfA1000By700View)
{
    const CabinetGeometry g = CabinetGeometry::Compute(1000, 700);
    // R = 56, body 950 x 602, window centred: 658 high from 21.
    EXPECT_EQ(g.window.left, 25);
    // Centred in the view: (700 - 658) / 2 = 21, as (1000 - 950) / 2 = 25 gives the left edge.
    EXPECT_EQ(g.window.top, 21);
    EXPECT_EQ(g.window.Width(), 950);
    EXPECT_EQ(g.window.Height(), 658);
    // From here on the coordinates count from the window's own corner, not the view's: the body
    // ends at 658, which is the window's height, although the window itself starts at 21.
    EXPECT_EQ(g.body.top, 56);
    EXPECT_EQ(g.body.bottom, 658);
    EXPECT_EQ(g.roof[1].x, 56);
    EXPECT_EQ(g.roof[2].x, 950 - 56 - 1);
    // Three columns of 307 starting at x 15 end at 936 of the 950, and ten rows of 53 starting at
    // y 110 end at 640 of the 658.
    EXPECT_EQ(g.drawerWidth, 307);
    EXPECT_EQ(g.drawerHeight, 53);
    // Plate 28 + 6 high, 12 * 28 + 6 wide, centred; top 56 + (54 - 34 - 5) / 2 + 3.
    EXPECT_EQ(g.plate.left, 304);
    EXPECT_EQ(g.plate.top, 66);
    EXPECT_EQ(g.plate.Width(), 342);
    EXPECT_EQ(g.plate.Height(), 34);
    // The button stands 4 to the right of the plate and reaches one pixel beyond it above and
    // below: 65 to 101 against 66 to 100.
    EXPECT_EQ(g.listButton.left, 304 + 342 + 4);
    EXPECT_EQ(g.listButton.top, 65);
    EXPECT_EQ(g.listButton.Height(), 36);
    EXPECT_EQ(g.listButton.Width(), 47);
    // Corners are stored from index 0 along the rows, three to a row: index i lies in column i % 3
    // and row i / 3. So index 1 is one drawer width to the right, index 3 one drawer height down,
    // and index 29 the third column of the tenth row.
    EXPECT_EQ(g.slotCorners[0].x, 15);
    EXPECT_EQ(g.slotCorners[0].y, 110);
    EXPECT_EQ(g.slotCorners[1].x, 322);
    EXPECT_EQ(g.slotCorners[3].y, 163);
    EXPECT_EQ(g.slotCorners[29].x, 15 + 2 * 307);
    EXPECT_EQ(g.slotCorners[29].y, 110 + 9 * 53);
}

// Widths come in pairs on either side of a change: 645/646 for the drawer font, 805/806 for the
// plate and both fonts, 1000/1001 for the bevel, 1029/1030 for the drawer font again. The height
// stays at 600, so a difference between two rows can come only from the width.
TEST(CabinetGeometryTest, WidthThresholds)
{
    struct Case {
        int width, bevel, plateH, plateFont, drawerFont;
    } cases[] = {
        {645, 1, 16, 120, 110}, {646, 1, 16, 120, 120},  {805, 1, 16, 120, 120},  {806, 1, 28, 210, 180},
        {1000, 1, 28, 210, 180}, {1001, 2, 28, 210, 180}, {1029, 2, 28, 210, 180}, {1030, 2, 28, 210, 210},
    };
    for (const Case& c : cases) {
        const CabinetGeometry g = CabinetGeometry::Compute(c.width, 600);
        SCOPED_TRACE(c.width);
        EXPECT_EQ(g.bevelLines, c.bevel);
        EXPECT_EQ(g.plateCharHeight, c.plateH);
        EXPECT_EQ(g.plateFontSize, c.plateFont);
        EXPECT_EQ(g.drawerFontSize, c.drawerFont);
    }
}

// For slot 1, which spans x 15 to 322 and y 110 to 163, a hit needs 17 < x < 320 and 110 < y <
// 161. The margin is thus two pixels at the left, right and bottom but only the edge line itself
// at the top. A miss is slot 0, which is why slots count from 1.
TEST(CabinetGeometryTest, HitTestKeepsMarginsAndGapsEmpty)
{
    const CabinetGeometry g = CabinetGeometry::Compute(1000, 700);  // slot 1 at (15,110), 307 x 53
    struct Case {
        int x, y, slot;
    } cases[] = {
        {18, 111, 1},  {17, 111, 0},          // left margin: strictly more than left + 2
        {319, 111, 1}, {320, 111, 0},         // right margin
        {18, 110, 0},                         // the top edge itself
        {18, 160, 1},  {18, 161, 0},          // bottom margin
        {325, 111, 2}, {933, 111, 3},         // other columns
        {18, 588, 28}, {630, 640, 0},         // last row; below the tenth row
        {14, 111, 0},  {18, 109, 0},          // left of and above the area
        {936, 111, 0},                        // right of the third column
    };
    for (const Case& c : cases) EXPECT_EQ(g.HitTestDrawer(c.x, c.y), c.slot) << c.x << "," << c.y;
    // Every view size: the middle of each slot hits it, its bottom-right margin does not.
    for (int w : {640, 800, 1024, 1280}) {
        const CabinetGeometry s = CabinetGeometry::Compute(w, w * 3 / 4);
        for (int slot = 1; slot <= kCabinetSlots; ++slot) {
            const CabinetRect r = s.SlotRect(slot);
            EXPECT_EQ(s.HitTestDrawer((r.left + r.right) / 2, (r.top + r.bottom) / 2), slot) << w;
            // This is the first point that misses on both axes; for slot 1 of the 1000 by 700 view
            // it is (320, 161).
            EXPECT_EQ(s.HitTestDrawer(r.right - 2, r.bottom - 2), 0) << w;
        }
    }
}

// ---- CABINET.INF and the ledger

class CabinetModelTest : public DataFolderTest {
protected:
    // The key is read from the record after the write, so it is good only if the write succeeded.
    // The checks here are EXPECT because ASSERT cannot be used in a function that returns a value.
    std::int64_t AddCabinet(const char* name)
    {
        CSekisanDaityouDb db;
        EXPECT_TRUE(db.Open(1));
        CabinetRec c;
        CopySjisField(c.name, Sjis(name));
        EXPECT_TRUE(db.WriteCabinet(c));
        return c.key;
    }
    // The position counts from 0 and the model's slots from 1, so position 4 is shown in slot 5.
    // The position is passed on unchecked, which lets a test store one that no slot can show.
    std::int64_t AddDrawer(std::int64_t cabinet, int position, const char* name = "D")
    {
        CSekisanDaityouDb db;
        EXPECT_TRUE(db.Open(1));
        HikidashiRec d;
        d.cabinetKey = cabinet;
        d.position = position;
        d.type = 2;
        CopySjisField(d.name, Sjis(name));
        EXPECT_TRUE(db.WriteHikidashi(d));
        return d.key;
    }
    // The three dates decide which sides the job counts as having: quotation, invoice, combined
    // invoice. An empty date means that side was never made.
    std::int64_t AddJob(std::int64_t drawer, const char* file, PackedDate m, PackedDate s, PackedDate g = {})
    {
        CSekisanDaityouDb db;
        EXPECT_TRUE(db.Open(1));
        SekisanDaityouRec r;
        r.hikidashiKey = drawer;
        // Names stay shorter than 16 bytes, so strncpy fills the rest of the field with zeros.
        std::strncpy(r.fileName, file, 16);
        CopySjisField(r.kenmei1, file);
        r.nendo = 2024;
        r.mitsumoriSakusei = m;
        r.seikyuuSakusei = s;
        r.sougouSakusei = g;
        EXPECT_TRUE(db.WriteDaityou(r));
        return r.key;
    }
};

TEST_F(CabinetModelTest, CabinetInfIsKeyThenSlotLittleEndian)
{
    CabinetModel m;
    m.SaveInf();  // no cabinet shown: nothing written
    EXPECT_FALSE(std::filesystem::exists(CabinetInfPath()));

    const std::int64_t key = AddCabinet("本社");
    m.LoadCabinet(key);
    m.selectedSlot = 7;
    m.SaveInf();
    std::ifstream in(CabinetInfPath(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // Eight bytes of key followed by four of slot.
    ASSERT_EQ(bytes.size(), 12u);
    EXPECT_EQ(ReadCabinetInf(CabinetInfPath()).cabinetKey, key);
    // Only the slot is compared byte by byte, as the key is whatever the ledger gave; the fixed
    // bytes written below pin down the key's order.
    EXPECT_EQ(BytesToHex(bytes.substr(8)), BytesToHex(HexToBytes("07 00 00 00")));

    // Short files: under 8 bytes no key; 8 to 11 bytes the key and no slot.
    const auto write = [](const std::string& b) { std::ofstream(CabinetInfPath(), std::ios::binary) << b; };
    // The stream is a temporary, so the file is closed before the next line reads it, and each
    // write replaces the former content whole. The lowest byte comes first: 01 to 08 reads as
    // 0x0807060504030201, and 1e as slot 30.
    write(HexToBytes("01 02 03 04 05 06 07 08 1e 00 00 00"));
    EXPECT_EQ(ReadCabinetInf(CabinetInfPath()).cabinetKey, 0x0807060504030201);
    EXPECT_EQ(ReadCabinetInf(CabinetInfPath()).selectedSlot, 30);
    // Ten bytes hold the whole key but only half of the slot; the half is dropped and not read as
    // 30.
    write(HexToBytes("01 02 03 04 05 06 07 08 1e 00"));
    EXPECT_EQ(ReadCabinetInf(CabinetInfPath()).cabinetKey, 0x0807060504030201);
    EXPECT_EQ(ReadCabinetInf(CabinetInfPath()).selectedSlot, 0);
    write(HexToBytes("01 02 03 04 05 06 07"));
    EXPECT_EQ(ReadCabinetInf(CabinetInfPath()).cabinetKey, 0);
}

TEST_F(CabinetModelTest, InitialCabinetFallsBackToTheFirstAndHidesBadPositions)
{
    const std::int64_t first = AddCabinet("A");
    const std::int64_t second = AddCabinet("B");
    // Positions 0 and 29 are the two ends, slots 1 and 30. Positions 30 and -1 would be slots 31
    // and 0, so of the four drawers stored only two may be shown.
    AddDrawer(second, 0, "top");
    AddDrawer(second, 29, "last");
    AddDrawer(second, 30, "outside");
    AddDrawer(second, -1, "negative");

    WriteCabinetInf(CabinetInfPath(), {second, 30});
    CabinetModel m;
    m.LoadInitialCabinet();
    EXPECT_EQ(m.Cabinet().key, second);
    EXPECT_EQ(m.selectedSlot, 30);
    EXPECT_EQ(SjisFieldText(m.Slot(1).name), "top");
    EXPECT_EQ(SjisFieldText(m.Slot(30).name), "last");
    int shown = 0;
    for (int s = 1; s <= kCabinetSlots; ++s) shown += m.SlotHasDrawer(s);
    EXPECT_EQ(shown, 2);

    WriteCabinetInf(CabinetInfPath(), {second + 12345, 3});  // a cabinet that no longer exists
    // The same model is used again, so the fallback must also replace the cabinet it already
    // holds.
    m.LoadInitialCabinet();
    EXPECT_EQ(m.Cabinet().key, first);
}

TEST_F(CabinetModelTest, MoveAndTransferBetweenCabinets)
{
    const std::int64_t a = AddCabinet("A");
    const std::int64_t b = AddCabinet("B");
    AddDrawer(a, 0, "one");
    AddDrawer(a, 1, "two");
    CabinetModel m;
    m.LoadCabinet(a);

    // A move starts from the selected slot. The refused drop leaves the selection alone, so the
    // second BeginMove picks up the same drawer without selecting it again.
    m.selectedSlot = 1;
    ASSERT_TRUE(m.BeginMove());
    EXPECT_FALSE(m.DropMove(2));  // occupied: nothing moves, the mode ends
    EXPECT_FALSE(m.MoveMode());
    ASSERT_TRUE(m.BeginMove());
    EXPECT_TRUE(m.DropMove(5));
    // Reads the drawers back from the ledger, so the lines below check what was stored and not
    // just what the model remembered.
    m.LoadDrawers();
    EXPECT_FALSE(m.SlotHasDrawer(1));
    EXPECT_EQ(SjisFieldText(m.Slot(5).name), "one");
    EXPECT_EQ(Val(m.Slot(5).position), 4);

    m.selectedSlot = 5;
    EXPECT_TRUE(m.PutSelectedIntoTransfer());
    EXPECT_FALSE(m.PutSelectedIntoTransfer());  // once per drawer
    EXPECT_TRUE(m.TransferCandidates().empty());  // not offered back to its own cabinet

    // The transfer area belongs to the model and outlasts the change of cabinet; that is how a
    // drawer gets from one cabinet to another.
    m.LoadCabinet(b);
    m.selectedSlot = 10;
    // Candidates are indexes into the transfer area, and TakeFromTransfer expects such an index.
    // The drawer lands in the selected slot, here 10.
    ASSERT_EQ(m.TransferCandidates(), std::vector<int>{0});
    EXPECT_TRUE(m.TakeFromTransfer(0));
    EXPECT_TRUE(m.TransferArea().empty());
    m.LoadDrawers();
    EXPECT_EQ(SjisFieldText(m.Slot(10).name), "one");
    m.LoadCabinet(a);
    EXPECT_FALSE(m.SlotHasDrawer(5));  // it left its old cabinet
    EXPECT_TRUE(m.SlotHasDrawer(2));
}

// A rename, change, move, delete or take-out that the ledger refuses changes nothing shown and
// answers false; once the writes go through, the same step stores it and shows it.
TEST_F(CabinetModelTest, AStepTheLedgerRefusesChangesNothingShown)
{
    const std::int64_t a = AddCabinet("A");
    const std::int64_t b = AddCabinet("B");
    AddDrawer(a, 0, "one");
    AddDrawer(b, 3, "moved");
    // Switches the refusal on or off through a connection of its own, with one trigger for each
    // pair of table and operation, six in all. ABORT makes the statement fail and undoes what it
    // changed. Calls must alternate between on and off, because SQLite rejects creating a trigger
    // that exists or dropping one that does not.
    const auto refuse = [](bool on) {
        DaoDatabase raw;
        raw.Open(Folders::Data() / CSekisanDaityouDb::kFileName, DaoOpenMode::Shared, false);
        for (const char* table : {"積算キャビネット", "積算引出"})
            for (const char* op : {"INSERT", "UPDATE", "DELETE"})
                DaoDatabaseInternals::Exec(
                    raw, on ? std::string("CREATE TRIGGER \"refuse_") + table + op + "\" BEFORE " + op + " ON \"" + table +
                                  "\" BEGIN SELECT RAISE(ABORT, 'refused'); END"
                            : std::string("DROP TRIGGER \"refuse_") + table + op + "\"");
    };
    // One operation and the text that stands for its visible result. Each run happens twice, once
    // refused and once allowed, so it must select its own slot and not rely on what an earlier
    // attempt left.
    struct Step {
        const char* name;
        std::function<bool(CabinetModel&)> run;
        std::function<std::string(const CabinetModel&)> shown;  // what the window draws of it
    };
    // Every slot gives one comma, empty or not, so the text changes with a drawer's place as well
    // as its name: "one" in slot 1 begins "one,,,," and in slot 4 ",,,one,".
    const auto slotNames = [](const CabinetModel& m) {
        std::string out;
        for (int n = 1; n <= kCabinetSlots; ++n) out += m.SlotHasDrawer(n) ? SjisFieldText(m.Slot(n).name) + "," : ",";
        return out;
    };
    // The order matters, as each step works on what the one before stored: the drawer changed in
    // slot 1 moves to slot 4, the transferred one is put into slot 2, and the last step deletes
    // slot 4.
    const std::vector<Step> steps = {
        {"rename", [](CabinetModel& m) { return m.RenameCabinet(Sjis("新A")); },
         [](const CabinetModel& m) { return SjisFieldText(m.Cabinet().name); }},
        {"change", [](CabinetModel& m) {
             HikidashiRec d = m.Slot(1);
             CopySjisField(d.name, Sjis("変更"));
             return m.ChangeDrawer(1, d);
         }, slotNames},
        {"move", [](CabinetModel& m) {
             m.selectedSlot = 1;
             return m.BeginMove() && m.DropMove(4);
         }, slotNames},
        {"take out", [&](CabinetModel& m) {
             m.selectedSlot = 2;
             // Index 0 is the drawer put aside from the other cabinet. A refused attempt must
             // leave it in the transfer area, or the allowed attempt would find nothing to take.
             return m.TakeFromTransfer(0);
         }, slotNames},
        {"delete", [](CabinetModel& m) { return m.DeleteDrawer(4); }, slotNames},
    };
    CabinetModel m;
    m.LoadCabinet(b);
    // Slot 4 is position 3, the drawer "moved".
    m.selectedSlot = 4;
    ASSERT_TRUE(m.PutSelectedIntoTransfer());
    m.LoadCabinet(a);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const std::string before = step.shown(m);
        refuse(true);
        EXPECT_FALSE(step.run(m));
        EXPECT_EQ(step.shown(m), before);
        // A fresh model knows only what the ledger holds, so this tells a refused write from one
        // that was stored but not shown.
        CabinetModel stored;
        stored.LoadCabinet(a);
        EXPECT_EQ(step.shown(stored), before);
        refuse(false);
        // The very same step now has to succeed, which also shows that the refusal left no
        // half-finished state in the model.
        EXPECT_TRUE(step.run(m));
        EXPECT_NE(step.shown(m), before);
        CabinetModel again;
        again.LoadCabinet(a);
        EXPECT_EQ(step.shown(again), step.shown(m));
    }
}

TEST_F(CabinetModelTest, DeletingADrawerRemovesItsRowsAndOnlyTheFilesOfValidSides)
{
    const std::int64_t cab = AddCabinet("A");
    const std::int64_t drawer = AddDrawer(cab, 0);
    const std::int64_t other = AddDrawer(cab, 1);
    // A date counts only if it is plausible: 1990 is too early and month 13 does not exist, so
    // both are treated like an empty date.
    const PackedDate none{}, valid{2024, 4, 1}, old{1990, 4, 1}, badMonth{2024, 13, 1};
    AddJob(drawer, "INVONLY", none, valid);          // invoice side only
    AddJob(drawer, "NODATES", none, none);           // no valid date: files stay
    AddJob(drawer, "OLDDATE", old, badMonth);        // 1990 and month 13 do not count
    AddJob(drawer, "SOUGOU", none, none, valid);     // combined invoice: the invoice folder
    AddJob(drawer, "../../OUT", valid, valid);       // a hostile name from a restored archive
    AddJob(drawer, "INV*", valid, valid);            // a wildcard is no name
    AddJob(other, "KEEP", valid, valid);

    const auto mit = Folders::Mitsumori(), sei = Folders::Seikyuu();
    // Each name gets a file on both sides, whatever its dates say, so that a deletion reaching
    // into the wrong folder shows up as a missing file.
    for (const char* n : {"INVONLY", "NODATES", "OLDDATE", "SOUGOU", "KEEP"}) {
        Touch(mit / (std::string(n) + ".KOJ"));
        Touch(sei / (std::string(n) + ".KOJ"));
    }
    Touch(sei / "INVONLYX.KOJ");  // another job's prefix
    Touch(Folders::Home() / "OUT.KOJ");
    // Taken as a pattern, INV* would match this file and INVONLYX.KOJ too; both must survive.
    Touch(sei / "INV.KOJ");

    // The drawer has six rows, but those without a valid date, NODATES and OLDDATE, are not
    // counted.
    EXPECT_EQ(CountDrawerJobs(drawer), 4);  // INVONLY, SOUGOU and the two hostile rows
    EXPECT_EQ(CountDrawerJobs(other), 1);

    CabinetModel m;
    m.LoadCabinet(cab);
    EXPECT_TRUE(m.DeleteDrawer(1));
    EXPECT_FALSE(m.SlotHasDrawer(1));

    EXPECT_EQ(CountDrawerJobs(other), 1);  // the other drawer's job stays
    // The job has no quotation date, so its file on that side is left alone although the row goes;
    // SOUGOU below is the same case.
    EXPECT_TRUE(std::filesystem::exists(mit / "INVONLY.KOJ"));
    EXPECT_FALSE(std::filesystem::exists(sei / "INVONLY.KOJ"));
    EXPECT_TRUE(std::filesystem::exists(sei / "INVONLYX.KOJ"));
    EXPECT_TRUE(std::filesystem::exists(mit / "NODATES.KOJ"));
    EXPECT_TRUE(std::filesystem::exists(sei / "NODATES.KOJ"));
    EXPECT_TRUE(std::filesystem::exists(mit / "OLDDATE.KOJ"));
    EXPECT_TRUE(std::filesystem::exists(sei / "OLDDATE.KOJ"));
    EXPECT_TRUE(std::filesystem::exists(mit / "SOUGOU.KOJ"));
    EXPECT_FALSE(std::filesystem::exists(sei / "SOUGOU.KOJ"));
    EXPECT_TRUE(std::filesystem::exists(Folders::Home() / "OUT.KOJ"));
    EXPECT_TRUE(std::filesystem::exists(sei / "INV.KOJ"));
    EXPECT_TRUE(std::filesystem::exists(sei / "KEEP.KOJ"));
    EXPECT_EQ(CountDrawerJobs(drawer), 0);
}

// A drawer that holds jobs, in a ledger made afresh: three jobs with their files (one on both
// sides) and a job of another drawer.
struct DrawerWithJobs {
    std::int64_t drawer = 0;
    std::int64_t other = 0;
};

class DrawerDeletionTest : public CabinetModelTest {
protected:
    // JOBB is the one with an invoice as well; Populate and Whole both rely on that name.
    static constexpr const char* kJobs[] = {"JOBA", "JOBB", "JOBC"};

    DrawerWithJobs Populate()
    {
        namespace fs = std::filesystem;
        // SQLite's side files go with the ledger: a log left from the old database must not meet
        // the new one. Nothing may hold the ledger open at this point.
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::remove(Folders::Data() / (std::string(CSekisanDaityouDb::kFileName) + suffix));
        for (const fs::path& f : {Folders::Mitsumori(), Folders::Seikyuu()}) {
            // Emptied completely, so files that an interrupted round left behind cannot count in
            // the next.
            fs::remove_all(f);
            fs::create_directories(f);
        }
        const std::int64_t cab = AddCabinet("A");
        DrawerWithJobs d{AddDrawer(cab, 0, "工事中"), AddDrawer(cab, 1, "残す")};
        const PackedDate valid{2024, 4, 1};
        for (const char* job : kJobs) {
            const bool invoice = std::string(job) == "JOBB";
            AddJob(d.drawer, job, valid, invoice ? valid : PackedDate{});
            WriteJobFiles(Folders::Mitsumori(), job);
            if (invoice) WriteJobFiles(Folders::Seikyuu(), job);
        }
        AddJob(d.other, "KEEP", valid, {});
        WriteJobFiles(Folders::Mitsumori(), "KEEP");
        return d;
    }
    static void WriteJobFiles(const std::filesystem::path& folder, const std::string& job)
    {
        EXPECT_TRUE(WriteFileAtomic(folder / (job + ".KJH"), std::string(380, 'h')));
        EXPECT_TRUE(WriteFileAtomic(folder / (job + ".BZH"), std::string(40000, 'b')));
    }
    // The drawer's jobs and files: all there (1), all gone (0), or some of each (-1).
    static int Whole(std::int64_t drawer)
    {
        CSekisanDaityouDb db;
        // A ledger that does not open counts as neither whole nor gone, so the caller's check
        // fails.
        if (!db.Open(0)) return -1;
        HikidashiRec h;
        const bool there = db.FindHikidashi(drawer, h);
        db.Close();
        // Three jobs with two files each on the quotation side and two more for JOBB's invoice
        // make the 8 expected below.
        int files = 0;
        for (const char* job : kJobs)
            for (const char* ext : {".KJH", ".BZH"}) files += std::filesystem::exists(Folders::Mitsumori() / (job + std::string(ext)));
        for (const char* ext : {".KJH", ".BZH"}) files += std::filesystem::exists(Folders::Seikyuu() / ("JOBB" + std::string(ext)));
        const int rows = CountDrawerJobs(drawer);
        // All three jobs have a valid quotation date, so each of their rows is counted.
        if (there && rows == 3 && files == 8) return 1;
        if (!there && rows == 0 && files == 0) return 0;
        return -1;
    }
};

// A drawer's deletion with its jobs cut short at every step, then the next start: the drawer, its
// rows and their files are all there or all gone, the ledger and the folders agree, the other
// drawer's job stays, and the start says what it did.
TEST_F(DrawerDeletionTest, CutShortAnywhereItIsWholeOrUndoneAfterTheStart)
{
    DrawerWithJobs d = Populate();
    // Captures d by reference: after each Populate it deletes the drawer just made and not the one
    // it was first written for.
    const auto deleteIt = [&] { DeleteDrawerData(d.drawer); };
    const int steps = StepsOf(deleteIt);
    // Keeps the loop below from passing with next to nothing to cut.
    ASSERT_GT(steps, 6);
    int putBack = 0, finished = 0;
    for (int step = 1; step <= steps; ++step) {
        SCOPED_TRACE("cut at step " + std::to_string(step));
        // Every round needs a full drawer again, since the step count and each earlier round have
        // used theirs up.
        d = Populate();
        ASSERT_TRUE(KillAtStep(step, deleteIt));
        // Plays the part of the next start: it settles what the cut left behind and returns the
        // messages about it.
        const std::vector<std::string> told = RecoverKoujiUnits();
        const int whole = Whole(d.drawer);
        EXPECT_NE(whole, -1);
        ExpectLedgerAndFilesAgree();
        EXPECT_EQ(CountDrawerJobs(d.other), 1);
        EXPECT_TRUE(std::filesystem::exists(Folders::Mitsumori() / "KEEP.BZH"));
        // The unit's record is what the recovery works from, so it must be gone once the matter is
        // settled, or the next start would take it up again.
        EXPECT_FALSE(std::filesystem::exists(DrawerUnitRecord(d.drawer)));
        // A cut may leave nothing to report. The state was checked above all the same; only the
        // wording is skipped.
        if (told.empty()) continue;
        ASSERT_EQ(told.size(), 1u);
        if (whole == 1) {
            ++putBack;
            EXPECT_EQ(told[0], "引き出し「工事中」の削除は完了していなかったため、削除前の状態に戻しました。");
        } else {
            ++finished;
            EXPECT_EQ(told[0], "引き出し「工事中」の削除を最後まで行いました。");
        }
    }
    // At least one cut must fall where there is something to undo, or the message for it would
    // never have been checked.
    EXPECT_GT(putBack, 0);
    EXPECT_EQ(finished, 0);  // no file step lies between the ledger's commit and the unit's
}

// The ledger has deleted the drawer but the unit cannot end (where its commit marks its clearing-
// up lies a folder): the deletion stands, and the next start finishes it and says so.
TEST_F(DrawerDeletionTest, ADeletionTheLedgerKeptIsFinishedByTheStart)
{
    const DrawerWithJobs d = Populate();
    // With a folder already at that path no file can be made there, so the mark cannot be written.
    std::filesystem::create_directories(FileUnit::LeftoverMark(DrawerUnitRecord(d.drawer)));
    EXPECT_TRUE(DeleteDrawerData(d.drawer));
    // The record stays behind; it is what lets the next start see that a deletion is still open.
    EXPECT_TRUE(std::filesystem::exists(DrawerUnitRecord(d.drawer)));
    const std::vector<std::string> told = RecoverKoujiUnits();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "引き出し「工事中」の削除を最後まで行いました。");
    EXPECT_EQ(Whole(d.drawer), 0);
    EXPECT_FALSE(std::filesystem::exists(DrawerUnitRecord(d.drawer)));
    // The recovery clears away the obstructing folder too.
    EXPECT_FALSE(std::filesystem::exists(FileUnit::LeftoverMark(DrawerUnitRecord(d.drawer))));
    ExpectLedgerAndFilesAgree();
    EXPECT_EQ(CountDrawerJobs(d.other), 1);
}

// A ledger that refuses the rows' deletion leaves the drawer, its rows and every file as they
// were, and says so.
TEST_F(DrawerDeletionTest, ARefusedLedgerLeavesEverything)
{
    const DrawerWithJobs d = Populate();
    {
        DaoDatabase raw;
        raw.Open(Folders::Data() / CSekisanDaityouDb::kFileName, DaoOpenMode::Shared, false);
        // Only the job rows refuse to go; the table of drawers has no trigger. That the drawer is
        // still there afterwards shows the deletion is undone as a whole.
        DaoDatabaseInternals::Exec(raw, "CREATE TRIGGER refuse BEFORE DELETE ON \"積算台帳\" BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    CabinetModel m;
    // Populate makes a single cabinet, so the first in the list is the right one, and its drawer
    // at position 0 is slot 1.
    m.LoadCabinet(m.ListCabinets().front().key);
    EXPECT_FALSE(m.DeleteDrawer(1));
    EXPECT_TRUE(m.SlotHasDrawer(1));
    EXPECT_EQ(Whole(d.drawer), 1);
    EXPECT_FALSE(std::filesystem::exists(DrawerUnitRecord(d.drawer)));
    ExpectLedgerAndFilesAgree();
    EXPECT_FALSE(messages.Messages().empty());
}

// The limit is in bytes, and a kana takes two. Thirty kana are 60 bytes, of which the first twelve
// fit. After 23 letters a kana would fill bytes 24 and 25, so it is dropped whole and 23 bytes
// remain.
TEST(DrawerNameTest, CutsAt24BytesOnACharacterBoundary)
{
    struct Case {
        std::string customer, drawer;
    } cases[] = {
        {Sjis("あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほ"), Sjis("あいうえおかきくけこさし")},
        {std::string(23, 'a') + Sjis("あ"), std::string(23, 'a')},
        {std::string(24, 'b'), std::string(24, 'b')},
        {Sjis("短い名前"), Sjis("短い名前")},
    };
    for (const Case& c : cases) {
        char name[61] = {};
        CopySjisField(name, c.customer);
        // Left uninitialised on purpose of the last check: the function itself has to write byte
        // 24, even for a name of only 8 bytes.
        char out[25];
        DrawerNameFromCustomer(name, out);
        EXPECT_EQ(SjisFieldText(out), c.drawer);
        EXPECT_EQ(out[24], '\0');
    }
}
