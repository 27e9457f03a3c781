// The one-off print window's rules without a window: the format tables and their enabling per slot,
// the paper in effect, the request's bytes, the cover record (.KGM) with today stamped in both year
// styles, the job-name backup, and an addressee edited for a customer deleted since.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "common/KagamiNaiyouFile.h"
#include "common/OptionSettei.h"
#include "customers/TokuisakiDb.h"
#include "oneoff/TanpyouFile.h"
#include "oneoff/TanpyouInsatsuWndModel.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"

namespace {

std::string Sj(const char* utf8) { return Utf8ToCp932(utf8).value(); }
std::string Text(const char* field, std::size_t n) { return Cp932ToUtf8(SjisFieldText(field, n)); }
#define TXT(f) Text(f, sizeof(f))

class Parent : public IInsatsuWndParent {
public:
    std::vector<std::string> log;
    InsatsuShijiRec last{};
    void OnPrintRequest(InsatsuShijiRec* r) override { log.push_back("20033"); last = *r; }
    void OnPreviewRequest(InsatsuShijiRec* r) override { log.push_back("20080"); last = *r; }
    void OnJobNameEdited(std::int32_t low, std::int32_t high) override
    {
        log.push_back("20087 " + std::to_string(low) + " " + std::to_string(high));
    }
};

class TanpyouInsatsuWndModelTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        GlobalOptionSettei().SetNengouMode(0);
        header.tanpyouCode = (std::int64_t{7} << 32) | 9;
        CopySjisField(header.fileName, "0A1B2C3D4E5F6");
        CopySjisField(header.kenmei, Sj("倉庫照明改修"));
        model.SetParent(&parent);
    }
    void TearDown() override
    {
        Clock::Unfreeze();
        GlobalOptionSettei().SetNengouMode(0);
        DataFolderTest::TearDown();
    }
    static void FreezeAt(int y, int m, int d) { Clock::Freeze(Clock::FromUtc(y, m, d, 3)); }
    void ShowSide(int side)
    {
        header.side = side;
        model.SetDocument(&header);
        model.Show(1, 0, &customer);
    }
    std::filesystem::path KagamiPath() const
    {
        std::filesystem::path p;
        CTanpyouFile::MakePath(p, kTanpyouKagamiFile, "0A1B2C3D4E5F6", header.side);
        return p;
    }

    Parent parent;
    TanpyouJouhouRec header;
    TokuisakiRec customer{};
    CTanpyouInsatsuWndModel model;
};

TEST_F(TanpyouInsatsuWndModelTest, TablesOfBothSides)
{
    EXPECT_EQ(TanpyouShoshikiTable(2), nullptr);
    const InsatsuShoshikiRec* q = TanpyouShoshikiTable(0);
    const InsatsuShoshikiRec* inv = TanpyouShoshikiTable(1);
    const int quoteForms[13] = {1, 2, 3, 4, 7, 8, 25, 26, 27, 28, 30, 31, 32};
    const int invoiceForms[13] = {9, 10, 11, 12, 19, 20, 25, 26, 27, 28, 30, 31, 32};
    for (int i = 0; i < kShoshikiCount; ++i) {
        EXPECT_EQ(Val(q[i].form), i < 13 ? quoteForms[i] : 0) << i;
        EXPECT_EQ(Val(inv[i].form), i < 13 ? invoiceForms[i] : 0) << i;
    }
    EXPECT_EQ(TXT(q[0].name1), "見積書");
    EXPECT_EQ(TXT(inv[5].name1), "請求書表紙");
    EXPECT_EQ(TXT(q[11].name2), "角2角3長3");
    EXPECT_EQ(Val(q[2].thumbnail), 419);
    EXPECT_EQ(Val(q[12].allowedPapers), kPaperKaku2 | kPaperKaku3);
}

// Selecting each slot: which papers are enabled and checked, whether the statement options and
// 原点補正 are usable, and which group of controls is shown.
TEST_F(TanpyouInsatsuWndModelTest, FormatSelectionEnablesBySlot)
{
    ShowSide(0);
    const int statementBoxes[] = {kIdNoAmounts, kIdNoDate, kIdNoRemarks, kIdNoNumber, kIdSymbols, kIdFileCopy, kIdNoUnderline};
    struct Case {
        int slot;
        std::vector<int> papers;  // enabled radios
        int checked;
        bool options;
        bool genten;
        bool envelope;
    };
    const Case cases[] = {
        {0, {kIdA4, kIdB5}, kIdA4, true, true, false},
        {3, {kIdA4, kIdB5}, kIdA4, true, true, false},
        {4, {kIdA4, kIdB5}, kIdA4, false, true, false},   // 見積書表紙
        {5, {kIdA4, kIdB5}, kIdA4, false, true, false},
        {8, {kIdA4, kIdB5}, kIdA4, true, true, false},    // 納品書
        {10, {kIdKaku2, kIdKaku3, kIdChou3}, kIdKaku2, false, false, true},
        {11, {kIdKaku2, kIdKaku3, kIdChou3}, kIdKaku2, false, false, true},
        {12, {kIdKaku2, kIdKaku3}, kIdKaku2, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        // Every box checked before: the new format starts them unchecked.
        for (int id : statementBoxes) model.ToggleCheck(id);
        ASSERT_TRUE(model.ClickFormat(c.slot));
        for (int id : {kIdA4, kIdB5, kIdKaku2, kIdKaku3, kIdChou3}) {
            const bool on = std::find(c.papers.begin(), c.papers.end(), id) != c.papers.end();
            EXPECT_EQ(model.Ctrl(id).enabled, on) << id;
            EXPECT_EQ(model.Ctrl(id).checked, id == c.checked) << id;
            EXPECT_EQ(model.Ctrl(id).visible, (id == kIdA4 || id == kIdB5) != c.envelope) << id;
        }
        for (int id : statementBoxes) {
            EXPECT_EQ(model.Ctrl(id).enabled, c.options) << id;
            EXPECT_FALSE(model.Ctrl(id).checked) << id;
            EXPECT_EQ(model.Ctrl(id).visible, !c.envelope) << id;
        }
        EXPECT_EQ(model.Ctrl(kIdNoZaichuu).visible, c.envelope);
        EXPECT_EQ(model.Ctrl(kIdCompanyOnBack).visible, c.envelope);
        EXPECT_TRUE(model.Ctrl(kIdKaishi).enabled);
        EXPECT_TRUE(model.Ctrl(kIdPreview).enabled);
        EXPECT_EQ(model.Ctrl(kIdGenten).enabled, c.genten);
        EXPECT_EQ(model.CanOriginCorrect(true), c.genten);
    }
    // The selected slot again, and slots past the table, do nothing; an empty slot enables nothing.
    EXPECT_FALSE(model.ClickFormat(12));
    EXPECT_FALSE(model.ClickFormat(20));
    EXPECT_TRUE(model.ClickFormat(13));
    EXPECT_FALSE(model.Ctrl(kIdKaishi).enabled);
    EXPECT_FALSE(model.Ctrl(kIdGenten).enabled);
    EXPECT_FALSE(model.PrintOrPreview(true));
    EXPECT_TRUE(parent.log.empty());
}

TEST_F(TanpyouInsatsuWndModelTest, PaperInEffectIsNotKept)
{
    ShowSide(0);
    model.ClickFormat(0);
    EXPECT_EQ(model.PaperInEffect(), kPaperA4);
    model.OnPaperChoice(kIdB5);
    EXPECT_FALSE(model.Ctrl(kIdA4).checked);
    EXPECT_EQ(model.PaperInEffect(), kPaperB5);
    model.ClickFormat(2);
    model.ClickFormat(0);
    EXPECT_EQ(model.PaperInEffect(), kPaperA4);
    model.ClickFormat(11);
    model.OnPaperChoice(kIdChou3);
    EXPECT_EQ(model.PaperInEffect(), kPaperChou3);
}

// The 104 request bytes at their offsets for a print and a preview with several option states.
TEST_F(TanpyouInsatsuWndModelTest, RequestBytes)
{
    ShowSide(0);
    const auto i32 = [](const InsatsuShijiRec& r, int offset) {
        std::int32_t v;
        std::memcpy(&v, reinterpret_cast<const char*>(&r) + offset, 4);
        return v;
    };
    const auto i16 = [](const InsatsuShijiRec& r, int offset) {
        std::int16_t v;
        std::memcpy(&v, reinterpret_cast<const char*>(&r) + offset, 2);
        return v;
    };
    model.ClickFormat(3);
    model.OnPaperChoice(kIdB5);
    model.ToggleCheck(kIdNoDate);
    model.ToggleCheck(kIdSymbols);
    model.ToggleCheck(kIdNoUnderline);
    ASSERT_TRUE(model.PrintOrPreview(true));
    ASSERT_EQ(parent.log, std::vector<std::string>{"20033"});
    const InsatsuShijiRec& r = parent.last;
    const char* bytes = reinterpret_cast<const char*>(&r);
    EXPECT_EQ(std::string(bytes, 7), Sj("見積書") + '\0');
    EXPECT_EQ(std::string(bytes + 13), Sj("B5・A4 縦"));
    EXPECT_EQ(i32(r, 26), 4);      // form
    EXPECT_EQ(i32(r, 30), 406);    // picture
    EXPECT_EQ(i16(r, 34), kPaperB5);
    EXPECT_EQ(i16(r, 36), kPaperA4);
    EXPECT_EQ(i16(r, 38), 1);      // 縦
    const std::pair<int, int> flags[] = {{40, 0}, {44, 1}, {48, 0}, {52, 0}, {56, 0}, {60, 0}, {64, 1}, {68, 0}, {72, 0},
                                         {76, 0}, {80, 1}, {84, 0}, {88, 0}, {92, 0}, {96, 0}, {100, 1}};
    for (const auto& [offset, value] : flags) EXPECT_EQ(i32(r, offset), value) << offset;

    // A cover page: the boxes are unchecked and disabled, so a preview carries 0 for them and no range.
    model.ToggleCheck(kIdNoAmounts);
    model.ClickFormat(4);
    ASSERT_TRUE(model.PrintOrPreview(false));
    EXPECT_EQ(parent.log.back(), "20080");
    EXPECT_EQ(i32(parent.last, 26), 7);
    for (int offset = 40; offset < 104; offset += 4) EXPECT_EQ(i32(parent.last, offset), 0) << offset;

    // The envelope options are read as they stand.
    model.ClickFormat(10);
    model.ToggleCheck(kIdNoZaichuu);
    model.ToggleCheck(kIdCompanyOnBack);
    model.OnPaperChoice(kIdKaku3);
    ASSERT_TRUE(model.PrintOrPreview(true));
    EXPECT_EQ(i16(parent.last, 34), kPaperKaku3);
    EXPECT_EQ(i32(parent.last, 68), 1);
    EXPECT_EQ(i32(parent.last, 72), 1);

    // Without a parent nothing is built.
    model.SetParent(nullptr);
    EXPECT_FALSE(model.PrintOrPreview(true));
}

TEST_F(TanpyouInsatsuWndModelTest, PrintDateInBothYearStyles)
{
    struct Case {
        int y, m, d, nengou;
        const char* year;
    };
    const Case cases[] = {
        {2019, 4, 30, 1, "平成31"}, {2019, 5, 1, 1, "令和元"}, {2023, 1, 9, 1, "令和5"},
        {2019, 4, 30, 0, "2019"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        FreezeAt(c.y, c.m, c.d);
        GlobalOptionSettei().SetNengouMode(c.nengou);
        // An invoice printed last month: showing stamps today into the invoice side's date.
        header.seikyuuInsatsu = PackedDate{static_cast<std::uint16_t>(c.y), 1, 1};
        ShowSide(1);
        EXPECT_EQ(TXT(model.Kagami().year), c.year);
        EXPECT_EQ(TXT(model.Kagami().month), std::to_string(c.m));
        EXPECT_EQ(TXT(model.Kagami().day), std::to_string(c.d));
        EXPECT_EQ(Val(header.seikyuuInsatsu.month), c.m);
        EXPECT_EQ(Val(header.seikyuuInsatsu.day), c.d);
    }

    // Switching styles rewrites the year text both ways.
    FreezeAt(2023, 6, 2);
    GlobalOptionSettei().SetNengouMode(1);
    ShowSide(0);
    EXPECT_EQ(TXT(model.Kagami().year), "令和5");
    EXPECT_TRUE(model.OnNengouChoice(0));
    EXPECT_EQ(GlobalOptionSettei().GetNengouMode(), 0);
    EXPECT_EQ(TXT(model.Kagami().year), "2023");
    EXPECT_FALSE(model.OnNengouChoice(0));
    EXPECT_TRUE(model.OnNengouChoice(1));
    EXPECT_EQ(TXT(model.Kagami().year), "令和5");

    // The year edit reads an era text back into the header's date.
    for (const auto& [text, year] : {std::pair{"令和元", 2019}, std::pair{"平成30", 2018}, std::pair{"2021", 2021}}) {
        model.OnInplaceEditEnd(kIdEditYear, Sj(text), false);
        EXPECT_EQ(TXT(model.Kagami().year), text);
        EXPECT_EQ(Val(header.mitsumoriInsatsu.year), year) << text;
    }
    model.OnInplaceEditEnd(kIdEditMonth, "11", false);
    EXPECT_EQ(Val(header.mitsumoriInsatsu.month), 11);
    model.OnInplaceEditEnd(kIdEditDay, "7", true);  // cancelled: nothing
    EXPECT_EQ(Val(header.mitsumoriInsatsu.day), 2);
}

// The .KGM: built from the defaults when missing, written by its save (never by hiding) in the
// record's own layout, read back on the next showing (with today's date again after 無).
TEST_F(TanpyouInsatsuWndModelTest, CoverRecordFileAndDateToggle)
{
    FreezeAt(2026, 12, 14);
    KagamiRec descriptions{};
    CopySjisField(descriptions.lines[0].title, Sj("工期"));
    CopySjisField(descriptions.lines[0].body, Sj("契約後３０日"));
    ASSERT_TRUE(CKagamiNaiyouFile::Write(descriptions, 0));
    ShowSide(0);
    EXPECT_EQ(TXT(model.Kagami().lines[0].title), "工期");
    EXPECT_EQ(TXT(model.Kagami().honorific), "御中");
    EXPECT_EQ(TXT(model.Kagami().nameLabel), "工事名");

    model.CycleHonorific();
    model.ToggleNameLabel();
    EXPECT_TRUE(model.OnDateToggle());
    model.Show(0, 0, nullptr);
    EXPECT_FALSE(std::filesystem::exists(KagamiPath()));
    ASSERT_TRUE(model.SaveKagamiRec());
    std::ifstream in(KagamiPath(), std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(file.size(), 325u);
    EXPECT_EQ(file.substr(0, 13), std::string(13, '\0'));  // no date
    EXPECT_EQ(file.substr(13, 5), Sj("様") + std::string(3, '\0'));
    EXPECT_EQ(file.substr(18, 7), Sj("件名") + std::string(3, '\0'));
    EXPECT_EQ(file.substr(25, 13), Sj("工期") + std::string(9, '\0'));
    // The body another document left in the defaults is that document's own.
    EXPECT_EQ(file.substr(38, 12), std::string(12, '\0'));

    // Shown again: the record read back, today stamped again.
    model.CycleHonorific();
    ShowSide(0);
    EXPECT_EQ(TXT(model.Kagami().honorific), "様");
    EXPECT_EQ(TXT(model.Kagami().year), "2026");
    EXPECT_FALSE(model.DateCleared());
    EXPECT_TRUE(model.OnDateToggle());
    EXPECT_EQ(TXT(model.Kagami().day), "");
    EXPECT_FALSE(model.OnDateToggle());  // 有: today again
    EXPECT_EQ(TXT(model.Kagami().day), "14");
}

TEST_F(TanpyouInsatsuWndModelTest, JobNameEditAndItsBackup)
{
    ShowSide(0);
    EXPECT_EQ(Cp932ToUtf8(model.JobNameText()), "倉庫照明改修");
    const KagamiEditSpec spec = model.BeginItemEdit(9);
    EXPECT_EQ(spec.id, kIdEditJobName);
    EXPECT_EQ(spec.limitBytes, 36);
    EXPECT_FALSE(spec.multiLine);
    EXPECT_EQ(model.RestoreJobName(), 0);  // nothing backed up yet
    model.OnInplaceEditEnd(kIdEditJobName, "", false);
    EXPECT_EQ(header.kenmei[0], '\0');
    EXPECT_EQ(parent.log.back(), "20087 9 7");
    EXPECT_EQ(model.RestoreJobName(), 1);
    EXPECT_EQ(TXT(header.kenmei), "倉庫照明改修");
    EXPECT_EQ(model.RestoreJobName(), 0);  // not empty now

    // A name longer than 36 bytes is cut at a character boundary.
    model.OnInplaceEditEnd(kIdEditJobName, Sj("あいうえおかきくけこさしすせそたちつてと"), false);
    EXPECT_EQ(SjisFieldText(header.kenmei).size(), 36u);
    EXPECT_EQ(model.RestoreJobName(), 0);
}

// A customer deleted since the document was made comes with code 0: its edited name serves this
// print and no customer is added to the master.
TEST_F(TanpyouInsatsuWndModelTest, AddresseeOfADeletedCustomerIsNotWritten)
{
    customer.code = 0;
    CopySjisField(customer.name, Sj("旧取引先"));
    ShowSide(0);
    model.OnInplaceEditEnd(kIdEditAddressee, Sj("新取引先"), false);
    EXPECT_EQ(TXT(customer.name), "新取引先");
    EXPECT_FALSE(std::filesystem::exists(dataFolder() / "MASTER" / CTokuisakiDb::kFileName));
}

}  // namespace
