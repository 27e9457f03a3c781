// The detailed cost comparison on A3 in 0.1 mm: columns and geometry, the half-line placement of
// a material row with its take-off detail, rows by kind, a missing take-off row, hidden amounts,
// the page plan of 27 rows and both footers.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "platform/Cp932.h"
#include "platform/LittleEndian.h"
#include "estimate/print/GenkaShousaiForm.h"
#include "printing/MeisaiCells.h"
#include "printing/MeisaiLog.h"
#include "settings/JishaJouhou.h"
#include "support/KoujiFixture.h"
#include "support/TestEnv.h"

using namespace fixture;

namespace {

// Both files written in `SetUp`, results and take-off, are stored under this job and item key, and
// the header and item records refer to the same pair.
constexpr const char* kJob = "0A1B2C3D4E5F6";
constexpr std::int32_t kKey = 101;

class OneItem : public IKoumokuSource {
public:
    KoujiKouseiRec rec = Koumoku(kKey, "2", "弱電設備", 1);
    int GetKoumoku(int n, KoujiKouseiRec* out) const override
    {
        // The output record is left untouched for a number other than 1, so a caller has to go by
        // the return value.
        if (n != 1) return 0;
        *out = rec;
        return 1;
    }
};

FormDeviceCaps A3()
{
    FormDeviceCaps c;
    c.physicalWidth = c.printableWidth = 9921;  // 420 mm at 600 dpi = 4199 units
    c.physicalHeight = c.printableHeight = 7016;
    return c;
}

// Page number 7 and page within the item 2 differ, so each footer test shows which of the two was
// printed.
InsatsuPageRec Page(int pageType = kPageShousai)
{
    InsatsuPageRec p;
    p.pageType = pageType;
    p.koumokuKey = kKey;
    p.koumokuNo = 1;
    p.pageNo = 7;
    p.pageInItem = 2;
    // Two characters of two CP932 bytes each. No terminator is copied, so the text depends on the
    // rest of the field being zero.
    std::memcpy(p.koumokuName, Utf8ToCp932("弱電").value().c_str(), 4);
    return p;
}

// Takes an untyped record so that result and take-off rows can share it; the offset is in bytes,
// not in fields.
void PutAt(void* rec, std::size_t offset, std::int64_t v) { PutInt64(static_cast<unsigned char*>(rec) + offset, v); }

class GenkaShousaiFormTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        header = Header(kJob, 0, "本社ビル改修工事", "弱電設備", "M-12", "S-34");
        std::vector<SekisanKekkaRec> rows = {
            Kekka(1, kKekkaZairyou, "同軸ケーブル", "5C-FB", "m", M(12), M(300), M(3600), M(200), M(2400)),
            Kekka(2, kKekkaZairyou, "端子", "", "個", M(4), M(50), M(200), M(40), M(160)),
            Kekka(3, kKekkaNebiki, "値引", "", "", 0, 0, M(-100), 0, 0),
            Kekka(4, kKekkaGoukei, "小計", "", "", 0, 0, M(3700), 0, M(2560)),
            Kekka(5, kKekkaChuushaku, "※ 注記"),
            Kekka(6, kKekkaRoumu, "電工", "", "人", M(1), 0, M(20000), 0, M(18000)),
        };
        // The service mark shows twice on the page: as a star before both amounts and, from the
        // take-off row, as a text in column 8.
        rows[0].kyoukyuu = kKyoukyuuService;
        // This key joins a result row to its take-off row. Row 1 finds the record `h` below and so
        // fills columns 2 to 8.
        PutAt(&rows[0], kKekkaHiroiKey, 9001);
        PutAt(&rows[0], kKekkaGinouKousuu, M(0.75));
        PutAt(&rows[1], kKekkaHiroiKey, 9002);  // no take-off row has this key
        PutInt32(reinterpret_cast<unsigned char*>(&rows[5]) + kKekkaRoumuClass, 1);
        PutAt(&rows[5], kKekkaRoumuKousuu, M(1.25));
        ASSERT_TRUE(WriteItem(KoujiFileKind::BSK, kJob, 0, kKey, rows));
        BugakeHiroiRec h = Hiroi(1, 9001, "同軸ケーブル");
        PutAt(&h, offsetof(BugakeHiroiRec, suuryou), M(3));
        // The quantities are consecutive 8-byte values, so the second lies 8 bytes on. They print
        // in columns 2 and 3.
        PutAt(&h, offsetof(BugakeHiroiRec, suuryou) + 8, M(1.5));
        PutAt(&h, offsetof(BugakeHiroiRec, bugake), M(0.5));
        PutAt(&h, offsetof(BugakeHiroiRec, ritsu), M(5));
        h.kyoukyuu = kKyoukyuuService;
        // The file does hold a row with key 9002, but under row number 1001. The form does not
        // take that row into its table, so result row 2 finds no detail.
        BugakeHiroiRec outside = Hiroi(1001, 9002, "範囲外");
        ASSERT_TRUE(WriteItem(KoujiFileKind::BZH, kJob, 0, kKey, std::vector<BugakeHiroiRec>{h, outside},
                              static_cast<int>(kBugakeHiroiFileSize)));
        CJishaJouhou::Clear(TheJishaJouhou().Rec(0));
        SetJishaField(TheJishaJouhou().Rec(0), 11, Utf8ToCp932("見本電設").value());
    }
    void TearDown() override
    {
        CJishaJouhou::Clear(TheJishaJouhou().Rec(0));
        DataFolderTest::TearDown();
    }
    std::map<int, std::string> Line(const RecordingFormDevice& dev, const CGenkaShousaiForm& form, int line)
    {
        std::vector<int> starts;
        for (const MeisaiColumn& c : form.Columns()) starts.push_back(kLeft + c.start);
        starts.push_back(kLeft + form.TableWidth() + 1);
        const int top = 50 + 210 + 90 + 90 * line;
        return TextsInBand(LoggedTexts(dev), top, top + 90, starts);
    }
    static std::string Cols(const std::map<int, std::string>& cells)
    {
        std::string s;
        for (const auto& [c, t] : cells) s += (s.empty() ? "" : ",") + std::to_string(c);
        return s;
    }
    // Centres the table of 3910 on the 4199 units of the paper, giving 144.
    static constexpr int kLeft = (4199 - 3910) / 2;

    KoujiJouhouRec header;
    OneItem item;
};

TEST_F(GenkaShousaiFormTest, ColumnsGeometryAndHeadings)
{
    CGenkaShousaiForm form;
    InsatsuShijiRec req;
    req.form = 24;
    req.paper = kPaperA3;
    form.Bind(req, &header, &item, 1, 0, 0);
    // The widths add up to 3910. Two half-lines per row let a column hold a pair of values, such
    // as an estimate above its budget.
    const int widths[15] = {1060, 200, 200, 200, 200, 200, 200, 200, 200, 140, 230, 280, 200, 200, 200};
    int start = 0;
    for (int c = 0; c < 15; ++c) {
        EXPECT_EQ(form.Columns()[static_cast<std::size_t>(c)].start, start);
        EXPECT_EQ(form.Columns()[static_cast<std::size_t>(c)].width, widths[c]);
        start += widths[c];
    }
    EXPECT_EQ(form.TableWidth(), 3910);
    EXPECT_EQ(form.RowsPerPage(), 27);
    // The row count is the same when another paper is asked for.
    EXPECT_EQ(CGenkaShousaiForm::GetRowsPerPage(kPaperA4), 27);
    // Heading plus 27 rows of 90 is 2520, below a table top of 210.
    EXPECT_EQ(form.TableBottom(), 2730);

    RecordingFormDevice dev(A3());
    dev.SetMappingMode(MappingMode::LoMetric);
    form.PrintPage(dev, nullptr, nullptr, Page(kPageHikakuKoumoku), PageOptions{.copyMark = 1});
    // Another page type: header, grid and footer only.
    EXPECT_TRUE(LogHas(dev, "FrameRect 144,-260,4054,-2780"));
    EXPECT_TRUE(LogHas(dev, "SelectPen solid 3"));
    EXPECT_TRUE(LogHas(dev, "\"（控）\""));
    EXPECT_FALSE(LogHas(dev, "同軸ケーブル"));
    // Headings: upper with its bottom 2 above the heading row's middle (305), lower 2 below.
    EXPECT_TRUE(LogHas(dev, "TextOut " + std::to_string(144 + 1260 + 100) + ",-266 align=6 \"標準数量\""));
    // Column 2 starts at 1060 + 200 = 1260 and is 200 wide, so its centre is 100 further on. The
    // upper text sits at 305 - 2 - 37 = 266, the lower at 305 + 2 = 307.
    EXPECT_TRUE(LogHas(dev, "TextOut " + std::to_string(144 + 1260 + 100) + ",-307 align=6 \"標準歩掛\""));
    EXPECT_TRUE(LogHas(dev, "\"名　称\""));
    EXPECT_TRUE(LogHas(dev, "\"ﾀﾞｸﾄ歩掛\""));
    // Job names: 工事件名２ with its bottom 10 above the table top, 工事件名１ 10 above it.
    EXPECT_TRUE(LogHas(dev, "TextOut 164,-213 align=0 \"弱電設備\""));
    // The lower name sits at 260 - 10 - 37 = 213, the upper one at 213 - 10 - 37 = 166.
    EXPECT_TRUE(LogHas(dev, "TextOut 164,-166 align=0 \"本社ビル改修工事\""));
    EXPECT_TRUE(LogHas(dev, "TextOut 4004,-213 align=2 \"No.M-12\""));
    // Footer 0: "工No." 20 mm left of the right edge.
    EXPECT_TRUE(LogHas(dev, "TextOut 3854,-" + std::to_string(2780 + (45 - 37) / 2) + " align=0 \"工No.7\""));
    RecordingFormDevice dev2(A3());
    form.PrintPage(dev2, nullptr, nullptr, Page(kPageHikakuKoumoku), PageOptions{.statementFooter = 1});
    // Name and number share one x position, 180 left of the table's right edge. The name ends
    // there and the number begins there, so they read as "弱電:No.2" whatever the length of the
    // name.
    EXPECT_TRUE(LogHas(dev2, "TextOut 3874,-2784 align=2 \"弱電\""));
    EXPECT_TRUE(LogHas(dev2, "TextOut 3874,-2784 align=0 \":No.2\""));
}

TEST_F(GenkaShousaiFormTest, RowsOnHalfLinesWithTheirTakeOffDetail)
{
    CGenkaShousaiForm form;
    InsatsuShijiRec req;
    req.paper = kPaperA3;
    form.Bind(req, &header, &item, 0, 0, 0);
    RecordingFormDevice dev(A3());
    dev.SetMappingMode(MappingMode::LoMetric);
    form.PrintPage(dev, nullptr, nullptr, Page(), PageOptions{});
    EXPECT_EQ(Line(dev, form, 0).at(0), "2 弱電設備");
    // Row 1 on line 1: top 440, middle 485; upper texts top 485 - 2 - 37, lower 485 + 2.
    const int x2 = kLeft + 1260 + 200 - 5;
    EXPECT_TRUE(LogHas(dev, "TextOut " + std::to_string(x2) + ",-446 align=2 \"3\""));
    EXPECT_TRUE(LogHas(dev, "TextOut " + std::to_string(x2) + ",-487 align=2 \"0.500\""));
    // The next column is 200 wide too, so its right-aligned text moves by exactly that much.
    EXPECT_TRUE(LogHas(dev, "TextOut " + std::to_string(x2 + 200) + ",-446 align=2 \"1.5\""));
    EXPECT_TRUE(LogHas(dev, "TextOut " + std::to_string(kLeft + 35) + ",-446 align=0 \"同軸ケーブル\""));
    // The specification is indented 50 more than the name above it.
    EXPECT_TRUE(LogHas(dev, "TextOut " + std::to_string(kLeft + 85) + ",-487 align=0 \"5C-FB\""));
    const auto material = Line(dev, form, 1);
    EXPECT_EQ(Cols(material), "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14");
    EXPECT_EQ(material.at(8), "5.00|ｻｰﾋﾞｽ品");
    // Estimate above, budget below. The profit in column 13 is their difference, 3,600 - 2,400 =
    // 1,200, and a third of the estimate gives 33.3%.
    EXPECT_EQ(material.at(11), "＊3,600|＊2,400");
    // A material prints both hours, even when the lower one is zero.
    EXPECT_EQ(material.at(12), "0.750|0.000");
    EXPECT_EQ(material.at(13), "1,200");
    EXPECT_EQ(material.at(14), "33.3%");
    // The take-off row is missing: columns 2 to 8 stay empty.
    EXPECT_EQ(Cols(Line(dev, form, 2)), "0,1,9,10,11,12,13,14");
    EXPECT_EQ(Cols(Line(dev, form, 3)), "0,11");        // discount: no profit
    EXPECT_EQ(Cols(Line(dev, form, 4)), "0,11,13,14");  // total: caption spread
    EXPECT_EQ(Line(dev, form, 4).at(11), "\\3,700|\\2,560");
    EXPECT_EQ(Cols(Line(dev, form, 5)), "0");           // note: name only
    EXPECT_EQ(Line(dev, form, 6).at(12), "1.250");      // ordinary labour: the lower half-line
    EXPECT_TRUE(LogHas(dev, ",-" + std::to_string(440 + 90 * 5 + 47) + " align=2 \"1.250\""));
    // Row number 1001 was not taken into the take-off table.
    EXPECT_EQ(form.FindHiroiRow(9002), nullptr);
    ASSERT_NE(form.FindHiroiRow(9001), nullptr);
    // Key 0 stands for no take-off row and finds nothing.
    EXPECT_EQ(form.FindHiroiRow(0), nullptr);

    // Without amounts: unit prices and budgets go, profit stays.
    RecordingFormDevice hidden(A3());
    form.PrintPage(hidden, nullptr, nullptr, Page(), PageOptions{.noAmounts = 1});
    // A column drops out of this list only when both its half-lines are empty. Column 11 loses
    // estimate and budget together, whereas a column that loses one of two values would still be
    // listed.
    EXPECT_EQ(Cols(Line(hidden, form, 1)), "0,1,2,3,4,5,6,7,8,9,12,13,14");
}

TEST_F(GenkaShousaiFormTest, SixtyRowsMakeThreePagesAndAMissingJobPrintsNoRows)
{
    const auto plan = PlanItemPages(kPageShousai, kKey, 1, "", 60, 27, false, 1);
    // The caption takes a line on the first page only: 26 rows, then 27, then the remaining 7. The
    // pages therefore start at row indexes 0, 26 and 53.
    ASSERT_EQ(plan.size(), 3u);
    EXPECT_EQ(plan[1].firstRow, 26);
    EXPECT_EQ(plan[2].firstRow, 53);

    // Nothing was written under this job key, while the item key is still valid. A missing result
    // file leaves the page without rows, but frame and footer are printed as usual.
    KoujiJouhouRec other = Header("ZZZZZZZZZZZZZ", 0, "無", "", "", "");
    CGenkaShousaiForm form;
    InsatsuShijiRec req;
    req.paper = kPaperA3;
    form.Bind(req, &other, &item, 0, 0, 0);
    RecordingFormDevice dev(A3());
    form.PrintPage(dev, nullptr, nullptr, Page(), PageOptions{});
    EXPECT_TRUE(LogHas(dev, "FrameRect"));
    EXPECT_FALSE(LogHas(dev, "同軸"));
    EXPECT_TRUE(LogHas(dev, "\"工No.7\""));
}

}  // namespace
