// The cover sheet's layout: paths, the variants' defaults with their computed company rows and
// logo, the .KLO/.XOF files byte for byte with the legacy shift, and the seal options file.
#include <gtest/gtest.h>

#include <cstring>

#include "common/Folders.h"
#include "common/KoujiJouhou.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "estimate/print/KagamiForm.h"
#include "settings/JishaJouhou.h"
#include "settings/JishaLogo.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"

namespace {

// The stored fields and seal titles hold CP932, where a kanji takes two bytes and an ASCII letter
// one, so the byte counts in the tests below are counted after this conversion.
std::string Sj(const char* utf8) { return Utf8ToCp932(utf8).value(); }

// Copies the integer as it lies in memory, which is little-endian only on a little-endian host;
// there Le32(28) gives 1c 00 00 00.
std::string Le32(std::int32_t v)
{
    std::string s(4, '\0');
    std::memcpy(s.data(), &v, 4);
    return s;
}

// A bitmap of `w` x `h` pixels at 24 bits.
std::string Bitmap24(int w, int h)
{
    // Each bitmap row is padded up to a multiple of four bytes: 50 pixels need 150 bytes and take
    // 152.
    const int stride = (w * 3 + 3) / 4 * 4;
    // The 14-byte file header and the 40-byte info header make the 54 used as the pixel offset.
    // Planes (1) and bits (24) are two 16-bit fields, built with an explicit length because the
    // literal contains zero bytes that would otherwise end it.
    std::string s = "BM" + Le32(54 + stride * h) + Le32(0) + Le32(54) + Le32(40) + Le32(w) + Le32(h) +
                    std::string("\x01\x00\x18\x00", 4) + Le32(0) + Le32(stride * h) + Le32(0) + Le32(0) +
                    Le32(0) + Le32(0);
    s.append(static_cast<std::size_t>(stride * h), '\x40');
    return s;
}

// Builds the expected layout file: the record size, 28 records of 28 bytes, then the frame flag, 4
// + 784 + 4 = 792 bytes. The records are copied raw, so `items` must point at 28 of them and the
// struct must stay 28 bytes without padding.
std::string KloBytes(const LayoutItemRec* items, std::int32_t frame)
{
    return Le32(28) + std::string(reinterpret_cast<const char*>(items), 28 * 28) + Le32(frame);
}

// For forms and papers that have a layout file. For others the expectation fails and the path
// comes back empty, so a caller must not write to it.
std::filesystem::path KloPath(FormId form, int paper)
{
    std::filesystem::path p;
    EXPECT_TRUE(MakeKagamiLayoutPath(p, form, paper));
    return p;
}

// Company records, logos and seal titles are shared by the whole process, not held by a form, so
// they are reset around each test; otherwise one test's company name or titles would show up in
// the next one's computed rows.
class KagamiLayoutTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        // The base set-up runs before the reset and the base tear-down after it, so both logo
        // loads happen while the test's data folder is in place.
        DataFolderTest::SetUp();
        ResetCompany();
        for (int i = 0; i < kSealCellCount; ++i) CKagamiForm::SetSealTitle(i, "");
    }
    void TearDown() override
    {
        ResetCompany();
        DataFolderTest::TearDown();
    }
    // Clearing the record does not touch the logo, which is held separately. Loading it again
    // replaces a logo left in memory by an earlier test; with no logo file this gives the built-in
    // one.
    static void ResetCompany()
    {
        for (int c = 0; c < 2; ++c) {
            CJishaJouhou::Clear(TheJishaJouhou().Rec(c));
            TheJishaJouhou().Logo(c).Load(c);
        }
    }
    // The logo is kept in memory, so writing the file changes nothing until Load reads it. A
    // failed ASSERT here leaves only this helper, and the calling test carries on with the old
    // logo.
    static void SetLogo(int company, int w, int h)
    {
        ASSERT_TRUE(WriteFileAtomic(CJishaLogo::FilePath(company), Bitmap24(w, h)));
        TheJishaJouhou().Logo(company).Load(company);
    }
    static void Defaults(CKagamiForm& form, FormId id, int paper, LayoutItemRec* items)
    {
        form.BuildDefaultItems(id, paper, items);
    }
};

}  // namespace

// Several documents share one file per variant and paper: forms 1, 9, 13 and 25 all lead to 鏡分離,
// so a layout saved for one applies to the others. Forms outside the cover sheet variants, and B4
// paper, have none.
TEST_F(KagamiLayoutTest, PathsNameTheVariantAndPaper)
{
    const struct {
        FormId form;
        int paper;
        const char* name;  // empty: no layout file
    } cases[] = {
        {1, kPaperB5, "鏡分離B5.KLO"},  {9, kPaperA4, "鏡分離A4.KLO"},   {13, kPaperB5, "鏡分離B5.KLO"},
        {25, kPaperA4, "鏡分離A4.KLO"}, {2, kPaperA4, "鏡一体A4.KLO"},   {14, kPaperB5, "鏡一体B5.KLO"},
        {11, kPaperB5, "鏡縦分離B5.KLO"}, {27, kPaperA4, "鏡縦分離A4.KLO"}, {16, kPaperA4, "鏡縦型A4.KLO"},
        {28, kPaperB5, "鏡縦型B5.KLO"}, {1, kPaperB4, ""},               {5, kPaperA4, ""},
        {17, kPaperA4, ""},             {24, kPaperB5, ""},              {29, kPaperB5, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        // The preset value shows that a refused call leaves the caller's path alone instead of
        // clearing it.
        std::filesystem::path klo = "untouched", xof = "untouched";
        const bool has = MakeKagamiLayoutPath(klo, c.form, c.paper);
        // The layout and its marker must exist for the same forms and papers, since a load
        // consults both.
        EXPECT_EQ(has, MakeKagamiMarkerPath(xof, c.form, c.paper));
        if (*c.name) {
            ASSERT_TRUE(has);
            EXPECT_EQ(klo, Folders::Master() / c.name);
            EXPECT_EQ(xof, std::filesystem::path(klo).replace_extension(".XOF"));
        } else {
            EXPECT_FALSE(has);
            EXPECT_EQ(klo, "untouched");
        }
    }
    std::filesystem::path hanko;
    MakeHankoOptionPath(hanko);
    EXPECT_EQ(hanko, Folders::Master() / "はんこオプション.DAT");
}

TEST_F(KagamiLayoutTest, FixedDefaultRowsFollowTheVariantTables)
{
    // Spot rows of every variant and paper: {form, paper, slot (1-based), kind, x, y, length, height}.
    const struct {
        FormId form;
        int paper, slot, kind, x, y, length, height;
    } cases[] = {
        {1, kPaperB5, 1, 1, 19996, 1400, 3404, 370},     {1, kPaperA4, 4, 4, 1800, 6000, 14452, 705},
        {9, kPaperB5, 28, 28, 16700, 13496, 5400, 1800}, {25, kPaperA4, 22, 20, 17182, 12796, 1268, 317},
        {2, kPaperB5, 9, 9, 1400, 5290, 10000, 564},     {2, kPaperA4, 10, 10, 2100, 6532, 10000, 388},
        {14, kPaperB5, 28, 28, 17200, 8044, 5400, 1700}, {26, kPaperA4, 27, 27, 18600, 8108, 8000, 388},
        {3, kPaperB5, 16, 16, 1700, 16166, 8976, 352},   {11, kPaperA4, 9, 9, 4200, 14361, 10000, 635},
        {27, kPaperA4, 28, 28, 13100, 24540, 5400, 1800}, {4, kPaperB5, 4, 4, 700, 2000, 14100, 705},
        {12, kPaperA4, 1, 1, 16396, 900, 3404, 370},     {28, kPaperB5, 23, 21, 9700, 5740, 7000, 352},
    };
    CKagamiForm form;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "form " << c.form << " paper " << c.paper << " slot " << c.slot);
        LayoutItemRec items[kKagamiItemCount];
        Defaults(form, c.form, c.paper, items);
        // Slot and kind agree up to slot 17. Kinds 25 and 26 then take slots 18 and 19, pushing
        // kinds 18 to 24 two places down, so slot 22 holds kind 20; from slot 27 they agree again.
        const LayoutItemRec& it = items[c.slot - 1];
        EXPECT_EQ(Val(it.kind), c.kind);
        EXPECT_EQ(Val(it.x), c.x);
        EXPECT_EQ(Val(it.y), c.y);
        EXPECT_EQ(Val(it.length), c.length);
        EXPECT_EQ(Val(it.fontHeight), c.height);
        EXPECT_EQ(Val(it.fontStyle), 0);
        EXPECT_EQ(Val(it.fontWidth), 0);
    }
    // Slot order of the kinds is the same in every variant.
    const int kinds[kKagamiItemCount] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                                         15, 16, 17, 25, 26, 18, 19, 20, 21, 22, 23, 24, 27, 28};
    // Forms 1 to 4 stand for the four variants. Code that finds an item by its index relies on
    // this order, as do the fixed indexes in the tests below.
    for (FormId id : {1, 2, 3, 4}) {
        LayoutItemRec items[kKagamiItemCount];
        Defaults(form, id, kPaperA4, items);
        for (int s = 0; s < kKagamiItemCount; ++s) EXPECT_EQ(Val(items[s].kind), kinds[s]) << id << " " << s;
    }
}

TEST_F(KagamiLayoutTest, CompanyTextsAreCentredAndALongNameNarrowed)
{
    JishaJouhouRec& rec = TheJishaJouhou().Rec(0);
    std::memset(rec.jishaMei, 0, sizeof rec.jishaMei);
    const struct {
        const char* name;  // 自社名, slot 20, 鏡分離 B5: box 15400 + 8000, height 635
        int x, length, fontWidth;
    } cases[] = {
        {"", 15400, 8000, 0},                                     // empty: the whole box
        {"ABCD", 15400 + (8000 - 1270) / 2, 1270, 0},             // 4 x 635 / 2
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 15409, 7982, 307},         // 26 bytes: 8255 > 8000
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", 15410, 7980, 266},     // 30 bytes
    };
    CKagamiForm form;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // memcpy brings no terminator, so the field is zeroed first; the zeros left behind end the
        // name and remove the previous case's text.
        std::memset(rec.jishaMei, 0, sizeof rec.jishaMei);
        std::memcpy(rec.jishaMei, c.name, std::strlen(c.name));
        LayoutItemRec items[kKagamiItemCount];
        // The company record is read at the time of this call, so the same form picks up each new
        // name without being bound again.
        Defaults(form, 1, kPaperB5, items);
        // A byte is half the height wide. 26 bytes at 635 need 8255, more than 8000, so the font
        // width becomes 8000 / 26 = 307, rounded down. The text is then 26 x 307 = 7982 long and
        // starts at 15400 + 18 / 2 = 15409.
        EXPECT_EQ(Val(items[19].x), c.x);
        EXPECT_EQ(Val(items[19].length), c.length);
        EXPECT_EQ(Val(items[19].fontWidth), c.fontWidth);
        EXPECT_EQ(Val(items[19].fontHeight), 635);
    }

    // The other centred rows are never narrowed; a field filled to its last byte counts whole.
    std::memset(rec.gyoumu1, 'G', sizeof rec.gyoumu1);  // 37 bytes, no terminator
    // Five bytes: two kanji of two bytes each and the terminator.
    std::memcpy(rec.daihyousha, Sj("代表").c_str(), 5);
    LayoutItemRec items[kKagamiItemCount];
    Defaults(form, 2, kPaperA4, items);  // 鏡一体 A4: box 18600 + 8000, heights 388
    // 37 x 388 / 2 = 7178, so the row starts at 18600 + 822 / 2 = 19011. A length read past the
    // end of the unterminated field would give a larger number.
    EXPECT_EQ(Val(items[17].length), 37 * 388 / 2);
    EXPECT_EQ(Val(items[17].x), 18600 + (8000 - 37 * 388 / 2) / 2);
    EXPECT_EQ(Val(items[17].fontWidth), 0);
    EXPECT_EQ(Val(items[20].length), 4 * 388 / 2);
    EXPECT_EQ(Val(items[18].x), 18600);  // 業務２ empty
    EXPECT_EQ(Val(items[18].length), 8000);
}

TEST_F(KagamiLayoutTest, LogoRowComesFromTheBoundCompanysLogo)
{
    CKagamiForm form;
    LayoutItemRec items[kKagamiItemCount];
    // No logo file: the built-in 128 x 128.
    Defaults(form, 1, kPaperB5, items);
    EXPECT_EQ(Val(items[16].kind), 17);
    // One logo pixel is 10 layout units, so 128 pixels take 1280. The logo is centred in its box
    // and stands on a fixed bottom edge at 8100, so a taller logo moves y up.
    EXPECT_EQ(Val(items[16].x), 15400 + (8000 - 1280) / 2);
    EXPECT_EQ(Val(items[16].y), 8100 - 1280);
    EXPECT_EQ(Val(items[16].length), 1280);
    EXPECT_EQ(Val(items[16].fontHeight), 1280);
    EXPECT_EQ(Val(items[16].fontWidth), 128);

    // One-piece B5: hidden when the logo reaches above the date's bottom (1300 + 370).
    SetLogo(0, 50, 204);
    Defaults(form, 2, kPaperB5, items);
    EXPECT_EQ(Val(items[16].y), 1660);
    EXPECT_EQ(Val(items[16].x), -1);
    SetLogo(0, 50, 203);
    Defaults(form, 2, kPaperB5, items);
    EXPECT_EQ(Val(items[16].y), 1670);
    EXPECT_EQ(Val(items[16].x), 15900 + (8000 - 500) / 2);
    // Separate pages never hide it, however tall.
    SetLogo(0, 50, 900);
    Defaults(form, 3, kPaperB5, items);
    EXPECT_EQ(Val(items[16].y), 16700 - 9000);
    EXPECT_EQ(Val(items[16].x), 9700 + (7000 - 500) / 2);

    // The second company's own logo when it is bound.
    SetLogo(1, 300, 100);
    InsatsuShijiRec req;
    req.form = 4;
    req.paper = kPaperA4;
    // The last argument picks the company, here the second. Bind also fills the working items, and
    // with no layout file they are the defaults, so the logo row shows up in Items() directly.
    form.Bind(req, 0, nullptr, nullptr, nullptr, nullptr, 1);
    EXPECT_EQ(Val(form.Items()[16].length), 3000);
    EXPECT_EQ(Val(form.Items()[16].y), 3200 - 1000);
    EXPECT_EQ(Val(form.Items()[16].x), 11800 + (8000 - 3000) / 2);
}

TEST_F(KagamiLayoutTest, OtherPapersAndFormsGiveNoItemsAndNoFile)
{
    CKagamiForm form;
    LayoutItemRec items[kKagamiItemCount];
    // The value 99 is no valid kind, so the zeros after the load prove that the records are
    // cleared rather than left alone. The frame flag is treated the other way and keeps the
    // caller's value.
    for (auto& it : items) it.kind = 99;
    std::int32_t frame = 5;
    form.LoadLayout(1, kPaperB4, items, &frame);
    for (const auto& it : items) EXPECT_EQ(Val(it.kind), 0);
    EXPECT_EQ(frame, 5);
    for (auto& it : items) it.kind = 99;
    form.LoadLayout(7, kPaperA4, items, &frame);
    for (const auto& it : items) EXPECT_EQ(Val(it.kind), 0);
    // A form and paper without a layout path are refused before anything is created, so the folder
    // stays empty.
    EXPECT_FALSE(CKagamiForm::WriteLayout(1, kPaperB4, items, 1));
    EXPECT_TRUE(std::filesystem::is_empty(Folders::Master()));
}

TEST_F(KagamiLayoutTest, LayoutFileRoundTripsByteForByteWithItsMarker)
{
    LayoutItemRec items[kKagamiItemCount];
    // Most fields get values of their own range, so two swapped fields would show in the bytes.
    // Slot 1 has x = -5, which checks that a negative place survives the trip.
    for (int i = 0; i < kKagamiItemCount; ++i)
        items[i] = {i + 1, 100 * i - 5, 200 * i, 300 + i, i % 2, 400 + i, i == 3 ? 123 : 0};
    ASSERT_TRUE(CKagamiForm::WriteLayout(10, kPaperA4, items, 1));

    const auto klo = ReadWholeFile(Folders::Master() / "鏡一体A4.KLO");
    ASSERT_TRUE(klo);
    ASSERT_EQ(klo->size(), 792u);
    EXPECT_EQ(BytesToHex(klo->substr(0, 4)), BytesToHex(HexToBytes("1c000000")));
    // Slot 2: kind 2, x 95, y 200, length 301, style 1, height 401, width 0.
    EXPECT_EQ(BytesToHex(klo->substr(4 + 28, 28)),
              BytesToHex(HexToBytes("02000000 5f000000 c8000000 2d010000 01000000 91010000 00000000")));
    EXPECT_EQ(BytesToHex(klo->substr(788)), BytesToHex(HexToBytes("01000000")));
    EXPECT_EQ(*klo, KloBytes(items, 1));
    // The marker holds two zero bytes; for the shift, its presence is what matters, as the loads
    // below show.
    EXPECT_EQ(ReadWholeFile(Folders::Master() / "鏡一体A4.XOF"), std::string(2, '\0'));
    EXPECT_TRUE(CKagamiForm::HasSavedMarker(2, kPaperA4));  // one file for the four documents
    EXPECT_FALSE(CKagamiForm::HasSavedMarker(2, kPaperB5));

    CKagamiForm form;
    form.SetBoundPaper(kPaperA4, 1);  // portrait, but saved: no shift
    LayoutItemRec back[kKagamiItemCount];
    std::int32_t frame = 0;
    // Written through form 10 and read through form 26: both use the 鏡一体 file.
    form.LoadLayout(26, kPaperA4, back, &frame);
    EXPECT_EQ(frame, 1);
    EXPECT_EQ(form.LegacyShift(), 0);
    EXPECT_EQ(KloBytes(back, frame), *klo);
    // The frame is inset from a page 29700 wide and 21000 high, giving 27750 and 19200. The sides
    // are those of landscape although orientation 1 was set above.
    EXPECT_EQ(form.FrameRect().left, 650);
    EXPECT_EQ(form.FrameRect().top, 800);
    EXPECT_EQ(form.FrameRect().right, 29700 - 1950);
    EXPECT_EQ(form.FrameRect().bottom, 21000 - 1800);
}

TEST_F(KagamiLayoutTest, LegacyShiftMovesOnlyStoredItemsOfUnmarkedPortraitLoads)
{
    CKagamiForm ref;
    LayoutItemRec defaults[kKagamiItemCount];
    const struct {
        FormId form;
        int paper, orientation, shift;
    } cases[] = {
        {3, kPaperA4, 1, 800},
        {4, kPaperB5, 1, 500},
        {1, kPaperA4, 0, 0},  // landscape never shifts
        {2, kPaperB5, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        // A separate form computes the expected defaults, so the form under test starts without
        // any state from this call.
        ref.BuildDefaultItems(c.form, c.paper, defaults);
        // An older layout: 10 whole slots, then half a record, no frame field, no marker.
        LayoutItemRec stored[kKagamiItemCount];
        for (int i = 0; i < kKagamiItemCount; ++i) stored[i] = {i + 1, 1000 + i, 2000, 300, 1, 400, 0};
        const std::string whole = KloBytes(stored, 1);
        const std::filesystem::path klo = KloPath(c.form, c.paper);
        // 4 + 280 + 14 bytes. The loader takes whole records only, so slot 11, of which half is
        // present, falls back to its default like the slots after it.
        ASSERT_TRUE(WriteFileAtomic(klo, whole.substr(0, 4 + 10 * 28 + 14)));

        CKagamiForm form;
        // Paper and orientation must be set before the load, because the shift is decided and
        // added while the stored records are read.
        form.SetBoundPaper(c.paper, c.orientation);
        LayoutItemRec items[kKagamiItemCount];
        std::int32_t frame = 7;
        form.LoadLayout(c.form, c.paper, items, &frame);
        EXPECT_EQ(form.LegacyShift(), c.shift);
        EXPECT_EQ(frame, 7);  // no frame field: unchanged
        for (int i = 0; i < 10; ++i) EXPECT_EQ(Val(items[i].x), 1000 + i + c.shift) << i;
        for (int i = 10; i < kKagamiItemCount; ++i) {  // defaults, unshifted
            EXPECT_EQ(Val(items[i].x), Val(defaults[i].x)) << i;
            EXPECT_EQ(Val(items[i].y), Val(defaults[i].y)) << i;
        }

        // A save makes the shift permanent: the same file loads unshifted afterwards.
        ASSERT_TRUE(CKagamiForm::WriteLayout(c.form, c.paper, items, frame));
        CKagamiForm again;
        again.SetBoundPaper(c.paper, c.orientation);
        LayoutItemRec reread[kKagamiItemCount];
        // A caller that does not need the frame flag may pass null.
        again.LoadLayout(c.form, c.paper, reread, nullptr);
        EXPECT_EQ(again.LegacyShift(), 0);
        EXPECT_EQ(Val(reread[0].x), 1000 + c.shift);
        std::filesystem::remove(klo);
        // The marker goes with its layout; left behind, it would switch off the shift for a later
        // case using the same file.
        std::filesystem::remove(std::filesystem::path(klo).replace_extension(".XOF"));
    }
}

TEST_F(KagamiLayoutTest, AFileWithAnotherItemSizeIsIgnored)
{
    LayoutItemRec stored[kKagamiItemCount];
    for (auto& it : stored) it = {1, 5, 5, 5, 5, 5, 5};
    std::string bytes = KloBytes(stored, 1);
    // Only the size field changes and the records stay well formed, so this number alone makes the
    // loader drop the whole file, including its frame flag of 1.
    bytes.replace(0, 4, Le32(27));
    ASSERT_TRUE(WriteFileAtomic(KloPath(1, kPaperB5), bytes));
    CKagamiForm form;
    LayoutItemRec items[kKagamiItemCount], defaults[kKagamiItemCount];
    form.BuildDefaultItems(1, kPaperB5, defaults);
    std::int32_t frame = 0;
    form.LoadLayout(1, kPaperB5, items, &frame);
    EXPECT_EQ(frame, 0);
    // Both sides get frame 0, so this compares the 28 records alone.
    EXPECT_EQ(KloBytes(items, 0), KloBytes(defaults, 0));
    // The defaults copy follows the last load.
    EXPECT_EQ(KloBytes(CKagamiForm::DefaultItems(), 0), KloBytes(defaults, 0));
}

TEST_F(KagamiLayoutTest, SealOptionsRoundTripAndCutTitlesAtACharacterBoundary)
{
    std::filesystem::path path;
    MakeHankoOptionPath(path);
    CKagamiForm form;
    form.SetPrintSealTitles(true);
    CKagamiForm::SetSealTitle(0, Sj("部長"));
    CKagamiForm::SetSealTitle(1, Sj("A課長代理補佐"));  // 13 bytes; byte 10 is a lead byte
    CKagamiForm::SetSealTitle(2, "0123456789AB");
    // The limit is 10 bytes. "A" and four kanji take 9; the fifth kanji would need bytes 10 and
    // 11, so it is dropped whole and the title ends at 9 bytes rather than with half a character.
    EXPECT_EQ(CKagamiForm::SealTitle(1), Sj("A課長代理"));
    EXPECT_EQ(CKagamiForm::SealTitle(2), "0123456789");
    ASSERT_TRUE(form.SaveSealOptions());
    // One line for the print flag, then five title lines, each ended by a line feed. Empty titles
    // keep their line, since a title is found again by its line's position.
    EXPECT_EQ(ReadWholeFile(path),
              Sj("役職名あり") + "\n" + Sj("部長") + "\n" + Sj("A課長代理") + "\n0123456789\n\n\n");

    // Read back: a longer line is cut at its last whole character; CRLF lines too.
    ASSERT_TRUE(WriteFileAtomic(path, Sj("役職名あり") + "\r\n" + Sj("AB所長代理補") + "\r\nX\r\n"));
    // A new form has its own print flag but shares the static titles, so title 2 below is still
    // the one set before the file was replaced.
    CKagamiForm other;
    other.LoadSealOptions();
    EXPECT_TRUE(other.PrintSealTitles());
    // "AB" and four kanji fill exactly 10 bytes, so here the cut falls on a character's end and
    // nothing more is lost.
    EXPECT_EQ(CKagamiForm::SealTitle(0), Sj("AB所長代理"));
    EXPECT_EQ(CKagamiForm::SealTitle(1), "X");
    EXPECT_EQ(CKagamiForm::SealTitle(2), "0123456789");  // lines not in the file keep their titles

    ASSERT_TRUE(WriteFileAtomic(path, Sj("役職名あり ") + "\n"));
    other.LoadSealOptions();
    EXPECT_FALSE(other.PrintSealTitles());  // anything but the exact line is なし

    std::filesystem::remove(path);
    // The load before this left the flag false. Setting it to true first lets the test tell "kept
    // because the file is missing" from "reset to false".
    other.SetPrintSealTitles(true);
    other.LoadSealOptions();
    EXPECT_TRUE(other.PrintSealTitles());
    EXPECT_EQ(CKagamiForm::SealTitle(0), Sj("AB所長代理"));
}

TEST_F(KagamiLayoutTest, BindTakesTheAmountPairAndThePrintDateOfTheSide)
{
    KoujiJouhouRec job{};
    job.mitsumoriGoukei1 = 11;
    job.jikkouGoukei1 = 12;
    job.mitsumoriGoukei2 = 21;
    job.jikkouGoukei2 = 22;
    job.mitsumoriInsatsu = {2026, 3, 4};
    job.seikyuuInsatsu = {2026, 5, 6};
    InsatsuShijiRec req;
    req.form = 9;
    req.paper = kPaperB5;
    CKagamiForm form;
    form.Bind(req, 0, &job, nullptr, nullptr, nullptr, 0);
    // With second argument 0 and side 0 the form takes the first amount pair and the estimate's
    // date; with 1 and side 2, below, it takes the second pair and the invoice's date.
    EXPECT_EQ(form.Total(), 11);
    EXPECT_EQ(form.Cost(), 12);
    EXPECT_EQ(Val(form.PrintDate().month), 3);
    job.side = 2;  // a combined invoice stores 2: the invoice's date
    form.Bind(req, 1, &job, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(form.Total(), 21);
    EXPECT_EQ(form.Cost(), 22);
    EXPECT_EQ(Val(form.PrintDate().month), 5);
    EXPECT_EQ(form.Form(), 9);
    EXPECT_EQ(Val(form.Items()[0].x), 19996);
    // Without a header the amounts stay.
    form.Bind(req, 0, nullptr, nullptr, nullptr, nullptr, 0);
    // Still 21 from the last header, although this call names the other side: a null header skips
    // the amounts instead of zeroing them.
    EXPECT_EQ(form.Total(), 21);
}

TEST_F(KagamiLayoutTest, EditorHooksChangeOnlyTheWorkingItemsUntilSaved)
{
    InsatsuShijiRec req;
    req.form = 2;
    req.paper = kPaperB5;
    CKagamiForm form;
    form.Bind(req, 0, nullptr, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(form.GetBottom(), 8044 + 1700);  // the seal box is the lowest item
    ILayoutForm& face = form;  // as the layout editor drives it

    // Slot 9 (kind 9) takes the edit; a kind that does not match its slot or a slot out of range
    // is passed over.
    LayoutEditItem edits[3];
    edits[0].index = 8, edits[0].kind = 9, edits[0].x = 111, edits[0].y = 222, edits[0].height = 333,
    edits[0].length = 444, edits[0].style = 1, edits[0].width = 55;
    edits[1].index = 9, edits[1].kind = 3, edits[1].x = 999;
    edits[2].index = 28, edits[2].kind = 28, edits[2].x = 999;
    // The result tells whether at least one edit was taken, so one good edit among three gives
    // true and the two bad ones alone give false. `index` counts from 0, while kinds start at 1.
    EXPECT_TRUE(face.ApplyEditedItems(edits, 3));
    EXPECT_FALSE(face.ApplyEditedItems(edits + 1, 2));
    const LayoutItemRec& nine = form.GetItems()[8];
    EXPECT_EQ(Val(nine.x), 111);
    EXPECT_EQ(Val(nine.y), 222);
    EXPECT_EQ(Val(nine.fontHeight), 333);
    EXPECT_EQ(Val(nine.length), 444);
    EXPECT_EQ(Val(nine.fontStyle), 1);
    EXPECT_EQ(Val(nine.fontWidth), 55);
    EXPECT_EQ(Val(form.GetItems()[9].x), 1700);

    // Removing keeps the record in its slot and hides it with x = -1, so the slot order is never
    // disturbed. The second call returns false because the item is already hidden.
    EXPECT_TRUE(face.RemoveItem(28));
    EXPECT_FALSE(face.RemoveItem(28));
    EXPECT_EQ(Val(form.GetItems()[27].x), -1);
    EXPECT_EQ(form.GetBottom(), 8720 + 370);  // description 6 is now the lowest
    const auto list = face.GetItemList();
    // Hidden items stay in the list, flagged as absent, so the editor can offer them for
    // insertion. The list follows slot order, which puts kind 25 at index 17.
    ASSERT_EQ(list.size(), 28u);
    EXPECT_EQ(list[17].kind, 25);
    EXPECT_EQ(std::string(list[17].name), Sj("業務内容１"));
    EXPECT_TRUE(list[27].absent);
    EXPECT_FALSE(list[0].absent);
    // Names are looked up by kind, 1 to 28, not by slot: 24 is the FAX row, which sits at index
    // 25. Outside that range the result is null, so a caller must check before using it as a
    // string.
    EXPECT_EQ(CKagamiForm::GetItemName(0), nullptr);
    EXPECT_EQ(CKagamiForm::GetItemName(29), nullptr);
    EXPECT_EQ(std::string(CKagamiForm::GetItemName(24)), Sj("ＦＡＸ"));

    EXPECT_FALSE(face.InsertDefaultItem(9));  // slot in use
    EXPECT_TRUE(face.InsertDefaultItem(28));
    // The item returns at the default place of the bound form and paper.
    EXPECT_EQ(Val(form.GetItems()[27].x), 17200);
    form.SetFrame(true);
    form.SetPrintSealTitles(true);
    EXPECT_TRUE(form.HasFrame());
    EXPECT_TRUE(std::filesystem::is_empty(Folders::Master()));  // nothing written yet

    // A request must match the bound form and paper; otherwise these items would be written over
    // another variant's or paper's file. Each of the two is changed alone here, and either is
    // enough for a refusal.
    InsatsuShijiRec other = req;
    other.paper = kPaperA4;
    EXPECT_FALSE(form.SaveLayout(other));
    other = req;
    other.form = 1;
    EXPECT_FALSE(form.SaveLayout(other));
    EXPECT_TRUE(std::filesystem::is_empty(Folders::Master()));
    EXPECT_TRUE(form.SaveLayout(req));
    EXPECT_TRUE(CKagamiForm::HasSavedMarker(2, kPaperB5));

    // Revert after further edits: back to what was saved.
    face.RemoveItem(9);
    form.SetFrame(false);
    // Both the edited place and the frame flag come back from the file, undoing the changes made
    // since the save.
    form.ReloadLayout(req);
    EXPECT_EQ(Val(form.GetItems()[8].x), 111);
    EXPECT_TRUE(form.HasFrame());
    EXPECT_TRUE(form.PrintSealTitles());
}

TEST_F(KagamiLayoutTest, TaxIsIncludedForTaxModesOneAndTwo)
{
    InsatsuShijiRec req;
    req.form = 1;
    req.paper = kPaperA4;
    KoujiJouhouRec job{};
    CKagamiForm form;
    // A form that has never been bound has no header to ask and answers false.
    EXPECT_FALSE(form.IsTaxIncluded());
    for (const auto& [mode, taxed] : {std::pair{0, false}, {1, true}, {2, true}, {3, false}}) {
        job.zeiMode = mode;
        // The form keeps using the header it was given: KagamiPrintTest changes `job` between
        // prints without binding again and sees the change. The header must therefore outlive its
        // use by the form; here it is declared first and so destroyed last.
        form.Bind(req, 0, &job, nullptr, nullptr, nullptr, 0);
        EXPECT_EQ(form.IsTaxIncluded(), taxed) << mode;
    }
}
