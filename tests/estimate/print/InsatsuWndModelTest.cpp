// The print window's rules without a window: enabling by form, the request, the title, the job
// items, the cover items (dates around the era change, cycles, edits) and the layout.
#include <gtest/gtest.h>

#include <cstring>

#include "common/Folders.h"
#include "common/OptionSettei.h"
#include "customers/TokuisakiDb.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "common/KagamiNaiyouFile.h"
#include "estimate/print/InsatsuWndModel.h"
#include "estimate/print/ShoshikiNaiyouFile.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"

namespace {

// The model's records hold CP932 bytes while the literals here are UTF-8, so text going into the
// model passes through this and text coming out passes through Text.
std::string Sj(const char* utf8) { return Utf8ToCp932(utf8).value(); }
std::string Text(const char* field, std::size_t n) { return Cp932ToUtf8(SjisFieldText(field, n)); }
// Takes the field's size from its type, so it must be given the char array itself; with a pointer,
// sizeof would yield the pointer's size and the text would be read at the wrong length.
#define TXT(f) Text(f, sizeof(f))

// Stands in for both the parent window and the source of job items. Each callback except
// GetKoumoku logs its message number, so a test can check which questions were asked and in what
// order; the two answer fields are set before the click that triggers them.
class TestParent : public IInsatsuWndParent, public IKoujiKouseiSource {
public:
    std::vector<std::string> log;
    int prepareAnswer = 1;
    int koumokuAnswer = 1;
    InsatsuShijiRec last{};

    // The record is copied, since the pointer belongs to the model and the next request may
    // overwrite what it points to.
    void OnPrintRequest(InsatsuShijiRec* r) override { log.push_back("20033"); last = *r; }
    void OnPreviewRequest(InsatsuShijiRec* r) override { log.push_back("20080"); last = *r; }
    void OnPrintEnd() override { log.push_back("20034"); }
    void OnJobNameEdited(std::int32_t low, std::int32_t high) override
    {
        log.push_back("20087 " + std::to_string(low) + " " + std::to_string(high));
    }
    int OnPrepare(int code) override
    {
        log.push_back(std::to_string(code));
        return prepareAnswer;
    }
    // Hands out the source even when the answer is 0, so a test with koumokuAnswer 0 shows that
    // the model goes by the answer and not by the pointer.
    int OnKoumokuRequest(const IKoujiKouseiSource** source) override
    {
        log.push_back("20112");
        *source = this;
        return koumokuAnswer;
    }
    // Rows 1 and 3 yield the keys 10 and 30, row 2 yields key 0, which the model has to skip, and
    // a row above 3 returns false, meaning there are no more.
    bool GetKoumoku(int row, KoumokuCheckEntry* out) const override
    {
        if (row > 3) return false;
        out->key = row == 2 ? 0 : row * 10;
        CopySjisField(out->number, std::to_string(row));
        CopySjisField(out->name, "item");
        out->kind = 1;
        out->mark = 7;  // the window starts every mark at 0
        return true;
    }
};

// Gives each test a model wired to a recording parent and a quotation job (side 0). The model
// keeps the pointer to the header: tests change header fields later and the model sees them, and
// dates and names edited in the model appear in the header.
class InsatsuModelTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // The format tables and the year style outlive a single test, so both are put back before
        // and after each one; otherwise a paper or style chosen in one test would decide the
        // defaults in the next.
        ResetShoshikiTables();
        GlobalOptionSettei().SetNengouMode(0);
        // Low half 5 and high half 3 differ, so the job name message, logged as "20087 5 3", also
        // proves the order of the two halves.
        header.koujiCode = (std::int64_t{3} << 32) | 5;
        CopySjisField(header.fileName, "K0001");
        CopySjisField(header.koujiMei1, Sj("本社改修工事"));
        model.SetParent(&parent);
        model.SetJobHeader(&header);
    }
    void TearDown() override
    {
        // A frozen clock is global too and would carry its date into later tests.
        Clock::Unfreeze();
        GlobalOptionSettei().SetNengouMode(0);
        ResetShoshikiTables();
        DataFolderTest::TearDown();
    }
    // Noon in Japan, the same date in every time zone the tests run in.
    static void FreezeAt(int y, int m, int d) { Clock::Freeze(Clock::FromUtc(y, m, d, 3)); }

    // The model points at header and parent, so it is declared after them and is destroyed first.
    KoujiJouhouRec header{};
    TestParent parent;
    CInsatsuWndModel model;
};

// One click on a format and the state expected after it. kind goes into the header's side, calc
// into Show, answer into the parent's reply to OnPrepare and a3 into the paper test. The strings
// hold one '0' or '1' per control, in the order of the id lists passed to Flags.
struct EnableCase {
    int kind, index, calc, answer;
    bool a3;
    const char* radiosEnabled;   // A3 A4 B4 B5 角2 角3 長3, '1' enabled
    const char* radiosChecked;
    const char* boxesEnabled;    // 金額 No. 控え 備考欄 シンボル, 下線 (the two envelope boxes are not asked)
    const char* buttons;         // 開始 ﾌﾟﾚﾋﾞｭｰ 内訳 原点
    bool envelope;
    const char* asked;           // the parent's log after the click
};

// Reading example: radiosEnabled "0101000" means that only A4 and B5 can be chosen, and
// radiosChecked "0100000" that A4 is preset. An empty asked means that the parent got no call at
// all.
const EnableCase kEnableCases[] = {
    // empty entry of the combined-invoice table
    {2, 12, 1, 1, true, "0000000", "0000000", "000000", "0000", false, ""},
    // quotation 1: cover sheet, underline box usable
    {0, 0, 0, 1, true, "0101000", "0100000", "111101", "1101", false, ""},
    // envelope 30 with 角2 chosen
    {0, 17, 1, 1, true, "0000111", "0000100", "000000", "1100", true, ""},
    // cover page 7, calculation flag 1
    {0, 4, 1, 1, true, "0101000", "0100000", "000000", "1101", false, ""},
    // statements 5 and 18: job items asked, 内訳 usable; symbols only with calc flag 1
    {0, 6, 0, 1, true, "0101000", "0100000", "111100", "1111", false, "20112"},
    {1, 7, 1, 1, true, "0101000", "0100000", "111110", "1111", false, "20112"},
    // 21 asks 20097; a parent answering 0 leaves printing disabled
    {0, 8, 1, 1, true, "0110000", "0100000", "111100", "1101", false, "20097"},
    {0, 8, 1, 0, true, "0110000", "0100000", "111100", "0001", false, "20097"},
    // 22 asks 20098 only after the A3 test
    {0, 9, 1, 1, true, "1000000", "1000000", "111100", "1101", false, "20098"},
    {0, 9, 1, 1, false, "1000000", "1000000", "111100", "0001", false, ""},
    // 24: A3 test, no question
    {1, 10, 1, 1, false, "1000000", "1000000", "111110", "0001", false, ""},
    // 35 asks 20099, 内訳 enabled, no remarks box
    {0, 12, 1, 1, true, "0110000", "0010000", "111010", "1111", false, "20099"},
};

// Builds one character per id in list order, so an id list and the expected string must be changed
// together.
std::string Flags(const CInsatsuWndModel& m, std::initializer_list<int> ids, bool checked)
{
    std::string s;
    for (int id : ids) s += (checked ? m.Ctrl(id).checked : m.Ctrl(id).enabled) ? '1' : '0';
    return s;
}

}  // namespace

TEST_F(InsatsuModelTest, EnablingByFormOverTheThreeTables)
{
    for (const EnableCase& c : kEnableCases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " index " << c.index << " calc " << c.calc);
        header.side = c.kind;
        // A fresh model and parent for each case keep the selection, log and options of one case
        // out of the next.
        CInsatsuWndModel m;
        TestParent p;
        p.prepareAnswer = c.answer;
        m.SetParent(&p);
        m.SetJobHeader(&header);
        m.SetPaperTest([&](int) { return c.a3; });
        m.Show(1, c.calc, nullptr);
        // A click on the row already selected returns false and does nothing, so the selection is
        // dropped first to make sure that the click below runs the rules.
        m.ClearSelection();
        ASSERT_TRUE(m.ClickFormat(c.index));
        EXPECT_EQ(Flags(m, {kIdA3, kIdA4, kIdB4, kIdB5, kIdKaku2, kIdKaku3, kIdChou3}, false), c.radiosEnabled);
        EXPECT_EQ(Flags(m, {kIdA3, kIdA4, kIdB4, kIdB5, kIdKaku2, kIdKaku3, kIdChou3}, true), c.radiosChecked);
        EXPECT_EQ(Flags(m, {kIdNoAmounts, kIdNoNumber, kIdFileCopy, kIdNoRemarks, kIdSymbols, kIdNoUnderline}, false),
                  c.boxesEnabled);
        EXPECT_EQ(Flags(m, {kIdKaishi, kIdPreview, kIdUchiwake, kIdGenten}, false), c.buttons);
        EXPECT_EQ(m.Ctrl(kIdKaku2).visible, c.envelope);
        EXPECT_EQ(m.Ctrl(kIdA4).visible, !c.envelope);
        EXPECT_EQ(m.Ctrl(kIdNoZaichuu).visible, c.envelope);
        EXPECT_EQ(m.Ctrl(kIdNoAmounts).visible, !c.envelope);
        // The log entries are joined without a separator, so a second, unexpected question would
        // also make the comparison fail.
        std::string asked;
        for (const std::string& s : p.log) asked += s;
        EXPECT_EQ(asked, c.asked);
        // Stays usable in every case, including those where printing is disabled.
        EXPECT_TRUE(m.Ctrl(kIdShuuryou).enabled);
    }
}

// The click on an A3 format succeeds and selects the row even though the printer is refused; only
// the message tells. The repeated click returns false before any test is made, so no second
// message appears.
TEST_F(InsatsuModelTest, A3FailureShowsTheMessageAndClicksOnTheSelectionOrBeyondDoNothing)
{
    model.SetPaperTest([](int) { return false; });
    model.Show(1, 1, nullptr);
    ASSERT_TRUE(model.ClickFormat(9));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "このプリンタでは、Ａ３は使えません。");
    EXPECT_EQ(messages.Messages()[0].caption, "用紙エラー");
    EXPECT_EQ(messages.Messages()[0].icon, MsgIcon::Error);
    EXPECT_FALSE(model.ClickFormat(9));
    EXPECT_FALSE(model.ClickFormat(20));
    EXPECT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(model.Selected(), 9);
    // The installed test answers false for everything, yet A4 passes: its answer does not count
    // for this paper.
    EXPECT_TRUE(model.SupportsA3(kPaperA4));
}

// Follows the options from the controls into the request, from there into the options file, and
// back into the controls at the next selection.
TEST_F(InsatsuModelTest, RequestCarriesOptionsPapersAndStatementOptionsAndSavesTheOptionsFile)
{
    model.Show(1, 1, nullptr);
    ASSERT_TRUE(model.ClickFormat(6));  // 内訳明細書, form 5
    model.ToggleCheck(kIdNoAmounts);
    model.ToggleCheck(kIdFileCopy);
    model.OnPaperChoice(kIdB5);
    // Set after the click on purpose, because selecting a statement format resets this option to
    // 0.
    model.SummaryOption() = 1;
    model.ItemsOption() = 1;
    ASSERT_TRUE(model.PrintOrPreview(true));
    ASSERT_EQ(parent.log.back(), "20033");
    const InsatsuShijiRec& r = parent.last;
    EXPECT_EQ(TXT(r.name), "内訳明細書");
    EXPECT_EQ(Val(r.form), 5);
    EXPECT_EQ(Val(r.paper), kPaperB5);
    EXPECT_EQ(Val(r.formatPaper), kPaperB5);
    EXPECT_EQ(Val(r.noAmounts), 1);
    EXPECT_EQ(Val(r.fileCopy), 1);
    EXPECT_EQ(Val(r.noNumber), 0);
    EXPECT_EQ(Val(r.noSummaryStatement), 1);
    EXPECT_EQ(Val(r.chosenItemsOnly), 1);
    EXPECT_EQ(Val(r.firstPage), 1);
    EXPECT_EQ(TXT(r.paperText), Cp932ToUtf8(MakePaperText(kPaperB5, 0)));
    // The options file holds what was printed, and the next selection reads it back.
    auto bytes = ReadWholeFile(MakeShoshikiNaiyouPath(0));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, CShoshikiNaiyouFile::Bytes(r));
    // The file belongs to the kind of document and not to one format: a box ticked while form 5
    // was selected is ticked for the first row as well.
    ASSERT_TRUE(model.ClickFormat(0));
    EXPECT_TRUE(model.Ctrl(kIdNoAmounts).checked);

    // A preview sends the same options as a print but under its own message, and with firstPage 0
    // instead of 1.
    ASSERT_TRUE(model.PrintOrPreview(false));
    EXPECT_EQ(parent.log.back(), "20080");
    EXPECT_EQ(Val(parent.last.firstPage), 0);
    EXPECT_EQ(Val(parent.last.noAmounts), 1);
}

// Hiding the window is what writes the papers file, and only if a paper was clicked since;
// selecting a format alone leaves no file.
TEST_F(InsatsuModelTest, PaperFileWrittenOnlyAfterAPaperClick)
{
    const auto path = ShoshikiYoushiPath(0);
    model.Show(1, 0, nullptr);
    model.ClickFormat(17);
    model.Show(0, 0, nullptr);
    EXPECT_FALSE(std::filesystem::exists(path));
    model.Show(1, 0, nullptr);
    // No format is clicked again here: the selection outlasts hiding and showing, so the choice
    // lands on row 17, format 30.
    model.OnPaperChoice(kIdChou3);
    EXPECT_TRUE(model.PapersChanged());
    model.Show(0, 0, nullptr);
    ASSERT_TRUE(std::filesystem::exists(path));
    // Another window on another job starts format 30 with 長３.
    ResetShoshikiTables();
    CInsatsuWndModel other;
    other.SetJobHeader(&header);
    other.Show(1, 0, nullptr);
    other.ClickFormat(17);
    EXPECT_TRUE(other.Ctrl(kIdChou3).checked);
    // Format 32 has no 長３: the click checks the radio but changes no paper.
    other.ClickFormat(19);
    other.OnPaperChoice(kIdChou3);
    EXPECT_EQ(Val(other.SelectedEntry()->chosenPaper), kPaperKaku2);
}

// With calc 0 the title names 歩掛計算 whatever the job's method is; with calc 1 the method decides, 1
// for 単体計算 and 2 for 複合計算. Without a header, the kind and the job name drop out.
TEST_F(InsatsuModelTest, TitleForTheThreeKinds)
{
    const struct {
        int kind, method, calc;
        const char* title;
    } cases[] = {
        {0, 1, 1, "印刷 - 見積 [本社改修工事] - 単体計算"},
        {0, 2, 1, "印刷 - 見積 [本社改修工事] - 複合計算"},  // the job's own method
        {1, 2, 0, "印刷 - 請求 [本社改修工事] - 歩掛計算"},
        {2, 0, 0, "印刷 - 総合請求 [本社改修工事] - 歩掛計算"},
    };
    for (const auto& c : cases) {
        header.side = c.kind;
        header.keisanHoushiki = c.method;
        model.Show(1, c.calc, nullptr);
        EXPECT_EQ(Cp932ToUtf8(model.Title()), c.title);
    }
    CInsatsuWndModel bare;
    EXPECT_EQ(Cp932ToUtf8(bare.Title()), "印刷 - 歩掛計算");
}

TEST_F(InsatsuModelTest, OriginCorrectionNeedsANonEnvelopeFormat)
{
    model.Show(1, 0, nullptr);
    EXPECT_FALSE(model.CanOriginCorrect(true));
    model.ClickFormat(18);  // envelope 31
    EXPECT_FALSE(model.CanOriginCorrect(true));
    // Two messages, one for each refusal: the first with nothing selected, the second with an
    // envelope selected.
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages()[1].text, "先に封筒以外の印刷書式をクリックしてください。");
    EXPECT_EQ(messages.Messages()[1].caption, "原点補正エラー");
    model.ClickFormat(2);
    EXPECT_TRUE(model.CanOriginCorrect(true));
}

// A lookup answers the mark of the item with that key. An unknown key gives 0 just like an
// unmarked item, so callers cannot tell the two apart.
TEST_F(InsatsuModelTest, JobItemTableAndLookup)
{
    model.Show(1, 0, nullptr);
    model.SummaryOption() = 1;
    model.ClickFormat(7);
    ASSERT_EQ(model.Koumoku().size(), 2u);  // the row with key 0 is left out
    EXPECT_EQ(model.Koumoku()[1].key, 30);
    EXPECT_EQ(model.SummaryOption(), 0);
    EXPECT_EQ(model.LookupKeyValue(30), 0);
    model.Koumoku()[1].mark = 1;
    EXPECT_EQ(model.LookupKeyValue(30), 1);
    EXPECT_EQ(model.LookupKeyValue(99), 0);
    // No answer: no items.
    parent.koumokuAnswer = 0;
    // Another row has to be clicked, since a click on the selected row 7 would not ask the parent
    // again.
    model.ClickFormat(6);
    EXPECT_TRUE(model.Koumoku().empty());
}

// Heisei ends on 30 April 2019, so one day later the year changes from 平成31 to 令和元; the first year
// is written 元, later ones as a number, 2026 - 2018 = 8. The header gets the Western year in
// either style.
TEST_F(InsatsuModelTest, TodaysDateInBothStylesAroundTheEraChange)
{
    const struct {
        int y, m, d, nengou;
        const char* year;
    } cases[] = {
        {2019, 4, 30, 1, "平成31"}, {2019, 5, 1, 1, "令和元"}, {2026, 12, 14, 1, "令和8"},
        {2019, 5, 1, 0, "2019"},
    };
    for (const auto& c : cases) {
        FreezeAt(c.y, c.m, c.d);
        GlobalOptionSettei().SetNengouMode(c.nengou);
        model.SetPrintDateToday();
        EXPECT_EQ(TXT(model.Kagami().year), c.year);
        EXPECT_EQ(TXT(model.Kagami().day), std::to_string(c.d));
        EXPECT_EQ(Val(header.mitsumoriInsatsu.year), c.y);
        EXPECT_EQ(Val(header.mitsumoriInsatsu.month), c.m);
    }
    // With side 1 the date goes to the invoice's own field. The clock still stands at 1 May 2019
    // from the last case, hence day 1.
    header.side = 1;
    model.SetPrintDateToday();
    EXPECT_EQ(Val(header.seikyuuInsatsu.day), 1);
}

TEST_F(InsatsuModelTest, SwitchingStylesConvertsTheYearAndAClearedDateStaysEmpty)
{
    FreezeAt(2019, 4, 30);
    GlobalOptionSettei().SetNengouMode(1);
    model.SetPrintDateToday();
    // The era style is already set, so the choice reports no change.
    EXPECT_FALSE(model.OnNengouChoice(1));
    EXPECT_TRUE(model.OnNengouChoice(0));
    EXPECT_EQ(TXT(model.Kagami().year), "2019");
    // The era is worked out from the year together with the month in the record: 2019 with month 4
    // would give 平成31, with month 5 it is 令和元. The conversion also rewrites "05" as "5".
    CopySjisField(model.Kagami().month, "05");
    EXPECT_TRUE(model.OnNengouChoice(1));
    EXPECT_EQ(TXT(model.Kagami().year), "令和元");
    EXPECT_EQ(TXT(model.Kagami().month), "5");
    // A year before the eras keeps its digits.
    CopySjisField(model.Kagami().year, "1985");
    model.ConvertYearText(1);
    EXPECT_EQ(TXT(model.Kagami().year), "1985");

    // Returns true when it has cleared the date and false when it has filled in today's date
    // again. A style change in between must not bring a year back.
    EXPECT_TRUE(model.OnDateToggle());
    EXPECT_EQ(TXT(model.Kagami().year), "");
    EXPECT_TRUE(model.OnNengouChoice(0));
    EXPECT_EQ(TXT(model.Kagami().year), "");
    EXPECT_FALSE(model.OnDateToggle());
    EXPECT_EQ(TXT(model.Kagami().year), "2019");
}

TEST_F(InsatsuModelTest, HonorificAndLabelCycles)
{
    model.SetKagamiDefaults();
    std::string seen;
    for (int i = 0; i < 3; ++i) {
        // The defaults start at 御中, so the first step already wraps round to 様 and the third is
        // back at the start.
        model.CycleHonorific();
        seen += TXT(model.Kagami().honorific) + ",";
    }
    EXPECT_EQ(seen, "様,殿,御中,");
    EXPECT_EQ(TXT(model.Kagami().nameLabel), "工事名");
    model.ToggleNameLabel();
    EXPECT_EQ(TXT(model.Kagami().nameLabel), "件名");
    model.ToggleNameLabel();
    EXPECT_EQ(TXT(model.Kagami().nameLabel), "工事名");
}

TEST_F(InsatsuModelTest, EditsOfDateAndJobName)
{
    FreezeAt(2026, 12, 14);
    model.SetPrintDateToday();
    // An era year typed is stored as its Western year; Esc changes nothing.
    model.OnInplaceEditEnd(kIdEditYear, Sj("平成30"), true);
    EXPECT_EQ(TXT(model.Kagami().year), "2026");
    model.OnInplaceEditEnd(kIdEditYear, Sj("平成30"), false);
    // The cover keeps the text as typed although the Western style is in force; only the header's
    // year is converted, 1988 + 30 = 2018.
    EXPECT_EQ(TXT(model.Kagami().year), "平成30");
    EXPECT_EQ(Val(header.mitsumoriInsatsu.year), 2018);
    model.OnInplaceEditEnd(kIdEditYear, Sj("令和元年"), false);  // cut at 6 bytes: 令和元
    EXPECT_EQ(TXT(model.Kagami().year), "令和元");
    EXPECT_EQ(Val(header.mitsumoriInsatsu.year), 2019);
    // The month field takes two bytes, so "123" becomes 12 and the header follows the shortened
    // text.
    model.OnInplaceEditEnd(kIdEditMonth, "123", false);
    EXPECT_EQ(TXT(model.Kagami().month), "12");
    EXPECT_EQ(Val(header.mitsumoriInsatsu.month), 12);

    // A single long line: 36 bytes cut at a character, an empty second line, 20087 sent.
    std::string longLine;
    // Twenty characters of two bytes make 40 bytes; a line of the job name holds 36, which is 18
    // characters.
    for (int i = 0; i < 20; ++i) longLine += Sj("工");
    model.OnInplaceEditEnd(kIdEditJobName, longLine, false);
    EXPECT_EQ(SjisFieldText(header.koujiMei1).size(), 36u);
    EXPECT_EQ(TXT(header.koujiMei2), "");
    EXPECT_EQ(parent.log.back(), "20087 5 3");
    // Emptied first line, then restored.
    model.OnInplaceEditEnd(kIdEditJobName, "\r\n" + Sj("二行目"), false);
    EXPECT_EQ(TXT(header.koujiMei1), "");
    EXPECT_EQ(TXT(header.koujiMei2), "二行目");
    // What comes back is the name from the edit before, not the one the job started with. The
    // second call finds nothing to restore and answers 0.
    EXPECT_EQ(model.RestoreJobName(), 1);
    EXPECT_EQ(SjisFieldText(header.koujiMei1), longLine.substr(0, 36));
    EXPECT_EQ(model.RestoreJobName(), 0);

    const KagamiEditSpec spec = model.BeginItemEdit(9);
    EXPECT_EQ(spec.id, kIdEditJobName);
    // Two lines of 36 bytes each.
    EXPECT_EQ(spec.limitBytes, 72);
    EXPECT_TRUE(spec.imeOpen);
    EXPECT_EQ(model.BeginItemEdit(3).id, 0);
}

// Walks through four cases: an unchanged name, a customer without a code, a code the master lacks,
// and a stored customer. Only the last one changes the master, and only the third shows a message.
TEST_F(InsatsuModelTest, AddresseeWritesOnlyAChangedNameOfAStoredCustomer)
{
    TokuisakiRec customer{};
    customer.code = 0;
    CopySjisField(customer.name, Sj("山田電機"));
    model.Show(1, 0, &customer);
    model.OnInplaceEditEnd(kIdEditAddressee, Sj("山田電機"), false);
    // The missing file shows that an unchanged name does not even create the master.
    EXPECT_FALSE(std::filesystem::exists(dataFolder() / "MASTER" / CTokuisakiDb::kFileName));
    model.OnInplaceEditEnd(kIdEditAddressee, Sj("山田電気商会"), false);
    EXPECT_EQ(TXT(customer.name), "山田電気商会");  // no code: in memory only
    EXPECT_FALSE(std::filesystem::exists(dataFolder() / "MASTER" / CTokuisakiDb::kFileName));

    // A code the master does not hold: the write fails with the master's message.
    customer.code = 12;
    model.OnInplaceEditEnd(kIdEditAddressee, Sj("山田商店"), false);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "得意先マスターへ書き込みできません。");

    TokuisakiRec stored{};
    CopySjisField(stored.name, Sj("山田電機"));
    {
        CTokuisakiDb db;
        ASSERT_TRUE(db.Open(1));
        ASSERT_TRUE(db.Write(&stored));
    }
    // Copied only after Write, which fills in the code; with code 0 the edit would stay in memory.
    customer = stored;
    // Pasted into a statement, the quote would end the string literal early, so the name has to
    // come back from the master character for character.
    model.OnInplaceEditEnd(kIdEditAddressee, Sj("山田'; DROP TABLE x; --"), false);
    CTokuisakiDb db;
    ASSERT_TRUE(db.Open(0));
    TokuisakiRec back{};
    ASSERT_TRUE(db.ReadByCode(stored.code, &back));
    EXPECT_EQ(TXT(back.name), "山田'; DROP TABLE x; --");
    // Still just the message from the unknown code: the successful write adds none.
    EXPECT_EQ(messages.Messages().size(), 1u);
}

TEST_F(InsatsuModelTest, CoverRecordDefaultsDescriptionsAndRoundTrip)
{
    FreezeAt(2026, 12, 14);
    KagamiRec stored{};
    CopySjisField(stored.lines[0].title, Sj("工期"));
    ASSERT_TRUE(CKagamiNaiyouFile::Write(stored, 0));
    model.LoadKagamiRec();  // no cover record: defaults from the descriptions file
    EXPECT_EQ(TXT(model.Kagami().lines[0].title), "工期");
    EXPECT_EQ(TXT(model.Kagami().honorific), "御中");
    EXPECT_EQ(TXT(model.Kagami().year), "2026");

    // 19 characters make 38 bytes, so the last one is cut off. The text goes to the descriptions
    // file at once, before any SaveKagamiRec, as the read below shows.
    model.SetDescription(1, true, Sj("着工より３０日間で完了いたします。以上"));  // cut at 36 bytes
    EXPECT_EQ(SjisFieldText(model.Kagami().lines[1].body).size(), 36u);
    KagamiRec reread{};
    ASSERT_EQ(CKagamiNaiyouFile::Read(&reread, 0), 1);
    EXPECT_EQ(SjisFieldText(reread.lines[1].body), SjisFieldText(model.Kagami().lines[1].body));

    model.CycleHonorific();
    model.SetJishaIndex(1);
    ASSERT_TRUE(model.SaveKagamiRec());
    CInsatsuWndModel next;
    next.SetJobHeader(&header);
    // A later date than the one saved, so that the stored and the current year can be told apart.
    FreezeAt(2027, 1, 5);
    next.LoadKagamiRec();
    EXPECT_EQ(TXT(next.Kagami().honorific), "様");
    EXPECT_EQ(next.JishaIndex(), 1);
    EXPECT_EQ(TXT(next.Kagami().year), "2027");  // the stored date gives way to today
    EXPECT_EQ(Val(header.mitsumoriInsatsu.year), 2027);
    EXPECT_EQ(SjisFieldText(next.Kagami().lines[1].body), SjisFieldText(model.Kagami().lines[1].body));

    // Another job, never printed, starts with the titles: the bodies were the first job's own.
    KoujiJouhouRec other = header;
    // The copy keeps the same koujiCode, so the file name alone makes this a job without a cover
    // record of its own.
    CopySjisField(other.fileName, "K0002");
    CInsatsuWndModel fresh;
    fresh.SetJobHeader(&other);
    fresh.LoadKagamiRec();
    EXPECT_EQ(TXT(fresh.Kagami().lines[0].title), "工期");
    for (const KagamiRec::Line& line : fresh.Kagami().lines) EXPECT_EQ(SjisFieldText(line.body), "");
}

TEST_F(InsatsuModelTest, LayoutOfTheWindowAtTwoDesktopWidths)
{
    const InsatsuLayout wide = MakeInsatsuLayout(1280, 16, 16, 20);
    const PxRect area{0, 0, 1270, 900};
    const PxRect r = InsatsuWindowRect(wide, 1280, area, 1270, 900);
    EXPECT_EQ(r.x, (area.w - r.w) / 2);
    // 20 formats in 4 columns fill exactly 5 rows, so no scroll bar is needed.
    const InsatsuGrid g = MakeInsatsuGrid(wide, r.w, r.h);
    EXPECT_EQ(g.columns, 4);
    EXPECT_EQ(g.rows, 5);
    EXPECT_FALSE(g.NeedsScroll());
    EXPECT_EQ(wide.kagami[0], (PxRect{4 + 70 + 14, wide.kagami[0].y, 54, 22}));
    EXPECT_EQ(wide.kagami[6].y, wide.kagami[3].Bottom() + 8);

    const InsatsuLayout narrow = MakeInsatsuLayout(800, 14, 14, 20);
    const PxRect n = InsatsuWindowRect(narrow, 800, {0, 0, 790, 500}, 790, 500);
    // Too small a desktop: the window takes the work area less 2 pixels each way, 790 - 2 and 500
    // - 2.
    EXPECT_EQ(n, (PxRect{0, 0, 788, 498}));
    const InsatsuGrid ng = MakeInsatsuGrid(narrow, n.w, n.h);
    EXPECT_TRUE(ng.NeedsScroll());
    // Rows needed, rounded up, less the rows visible; 20 formats in 3 columns, for instance, need
    // 22 / 3 = 7 rows.
    EXPECT_EQ(ng.scrollMax, (20 + ng.columns - 1) / ng.columns - ng.rows);
    // The width scales with the font, without its fixed 4 pixels: 14 * 19 / 16 = 16 in integers,
    // plus 4 = 20, against 23 at font size 16.
    EXPECT_EQ(narrow.kagami[1].w, 14 * (23 - 4) / 16 + 4);
    int row = -1, col = -1;
    EXPECT_FALSE(ng.HitTest(ng.left, ng.top + 5, &row, &col));  // a grid line
    // Three pixels past the left edge of the second column are clear of the grid line, so the hit
    // counts and gives column 1.
    EXPECT_TRUE(ng.HitTest(ng.left + ng.cellW + 3, ng.top + 3, &row, &col));
    EXPECT_EQ(col, 1);
    EXPECT_EQ(InsatsuFontTenths(640), 90);
    EXPECT_EQ(InsatsuFontTenths(800), 105);
    EXPECT_EQ(InsatsuFontTenths(1024), 120);
}
