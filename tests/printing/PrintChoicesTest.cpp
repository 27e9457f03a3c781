// The choices the print dialogs hand on: the page range of a print request, and the list print
// request and its masks.
#include <gtest/gtest.h>

#include "printing/IchiranInsatsu.h"
#include "printing/InsatsuHani.h"
#include "estimate/print/HyoushiForm.h"
#include "estimate/print/KagamiForm.h"
#include "printing/InsatsuShoshiki.h"
#include "support/PackedValue.h"

TEST(PrintChoicesTest, PageRanges)
{
    struct Case {
        bool range;
        const char* first;
        const char* last;
        bool ok;
        int firstPage, lastPage;
    } cases[] = {
        {false, "", "", true, 1, 65535},    // all pages, whatever the edits hold
        {true, "3", "", true, 3, 3},        // no last page: the first only
        {true, "5", "2", true, 5, 5},       // a last page below the first becomes the first
        {true, "2", "7", true, 2, 7},
        {true, "", "4", false, 0, 0},       // no first page: refused
        {true, "0", "4", false, 0, 0},
        {true, "x1", "", false, 0, 0},      // not a number counts 0
        {true, "99999999999", "", false, 0, 0},
    };
    for (const Case& c : cases) {
        InsatsuHaniChoice choice;
        choice.firstPage = -1;
        EXPECT_EQ(MakeInsatsuHani(c.range, c.first, c.last, &choice), c.ok) << c.first << "-" << c.last;
        if (!c.ok) {
            EXPECT_EQ(choice.firstPage, -1);  // untouched
            continue;
        }
        EXPECT_EQ(choice.pageRange, c.range ? 1 : 0);
        EXPECT_EQ(choice.firstPage, c.firstPage) << c.first << "-" << c.last;
        EXPECT_EQ(choice.lastPage, c.lastPage) << c.first << "-" << c.last;
    }
}

TEST(PrintChoicesTest, ListPrintRequestAndMasks)
{
    struct Case {
        int paperChoice;
        int paper, orientation;
    } cases[] = {
        {kIchiranB4Yoko, kPaperB4, 0}, {kIchiranA4Yoko, kPaperA4, 0},
        {kIchiranB4Tate, kPaperB4, 1}, {kIchiranA4Tate, kPaperA4, 1},
        {-1, 0, 0},
    };
    for (const Case& c : cases) {
        const IchiranInsatsuRequest r = MakeIchiranInsatsuRequest(0, 3, c.paperChoice);
        EXPECT_EQ(Val(r.paper), c.paper) << c.paperChoice;
        EXPECT_EQ(Val(r.orientation), c.orientation) << c.paperChoice;
        EXPECT_EQ(Val(r.copies), 3);
    }
    EXPECT_EQ(Val(MakeIchiranInsatsuRequest(0, 1, 0).range), 0);
    EXPECT_EQ(Val(MakeIchiranInsatsuRequest(1, 1, 0).range), 1);

    EXPECT_EQ(IchiranRangeBit(0), 1);
    EXPECT_EQ(IchiranRangeBit(1), 2);
    EXPECT_EQ(IchiranRangeBit(2), 0);
    EXPECT_EQ(IchiranPaperBit(2), 4);
    EXPECT_EQ(IchiranPaperBit(7), 8);  // any other value: Ａ４縦
}

// The layout the editor saves under one form serves every document whose printout reads the same
// layout file: the comparison a preview makes after a save.
TEST(PrintChoicesTest, FormsSharingALayoutFileHaveOneEditorForm)
{
    for (int paper : {kPaperB5, kPaperA4})
        for (FormId form = 1; form <= 32; ++form) {
            std::filesystem::path cover, editor;
            if (MakeKagamiLayoutPath(cover, form, paper)) {
                ASSERT_TRUE(MakeKagamiLayoutPath(editor, LayoutFormOf(form), paper)) << form;
                EXPECT_EQ(cover, editor) << form;
                EXPECT_LE(LayoutFormOf(form), 4) << form;
            } else if (MakeHyoushiLayoutPath(cover, form, paper) && (form == 7 || form == 8 || form == 19 || form == 20)) {
                ASSERT_TRUE(MakeHyoushiLayoutPath(editor, LayoutFormOf(form), paper)) << form;
                EXPECT_EQ(cover, editor) << form;
                EXPECT_TRUE(LayoutFormOf(form) == 7 || LayoutFormOf(form) == 8) << form;
            } else {
                EXPECT_EQ(LayoutFormOf(form), form) << form;
            }
        }
}
