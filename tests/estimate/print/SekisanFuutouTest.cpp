// The estimate's print loop draws the envelope through the installed form: the addressee side,
// then the sender side when the request asks for it, with the chosen company's texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/Folders.h"
#include "common/TokuisakiRec.h"
#include "estimate/print/SekisanInsatsu.h"
#include "platform/Cp932.h"
#include "platform/RecordingFormDevice.h"
#include "common/KagamiRec.h"
#include "settings/JishaJouhou.h"
#include "support/TestEnv.h"

namespace {

// Prints one envelope job on a recording device and judges it by the order of the logged calls.
// The company records belong to a shared object that outlives a test, so the fixture empties both
// after each run.
class SekisanFuutouTest : public DataFolderTest {
protected:
    void TearDown() override
    {
        for (int c = 0; c < 2; ++c) CJishaJouhou::Clear(TheJishaJouhou().Rec(c));
        DataFolderTest::TearDown();
    }
};

// The index of the first logged call containing `text`, -1 when none does.
int Find(const std::vector<std::string>& calls, const std::string& text)
{
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (calls[i].find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
}

}  // namespace

TEST_F(SekisanFuutouTest, EnvelopePagesAreDrawnByTheInstalledForm)
{
    std::filesystem::create_directories(Folders::Master());
    for (int c = 0; c < 2; ++c) CJishaJouhou::Clear(TheJishaJouhou().Rec(c));
    SetJishaField(TheJishaJouhou().Rec(1), 0, Utf8ToCp932("第二電設").value());
    TokuisakiRec customer{};
    CopySjisField(customer.name, Utf8ToCp932("山田建設").value());
    KagamiRec cover;
    CopySjisField(cover.honorific, Utf8ToCp932("様").value());

    CSekisanInsatsu print;
    SekisanInsatsuJob job;
    job.customer = &customer;
    job.cover = &cover;
    job.side = 1;
    // Only record 1 was given a name and record 0 stays cleared, so the name can reach the log
    // only if this index is followed.
    job.jishaIndex = 1;
    print.SetJob(job);
    InsatsuShijiRec request;
    request.form = 32;
    request.paper = kPaperKaku3;
    request.orientation = kOrientPortrait;
    request.copies = 1;
    request.companyOnBack = 1;
    print.SetRequest(&request);

    RecordingFormDevice dc;
    CPrintInfo info;
    ASSERT_TRUE(print.OnPreparePrinting(info));
    // The first callback never stops the loop; the second logs a marker that separates the two
    // sides.
    ASSERT_EQ(RunPageLoop(print, dc, info, [](unsigned) { return true; }, [&] { dc.Log("page"); }), 2u);
    const std::vector<std::string>& calls = dc.Calls();
    // The quotes in the search text demand a whole string, so name and honorific must be drawn
    // together in one call.
    const int front = Find(calls, "\"山田建設 様\""), stamp = Find(calls, "\"請求書在中\""),
              page = Find(calls, "page"), company = Find(calls, "\"第二電設\"");
    // A missing text gives -1, which would pass the order check below, so presence is checked
    // first.
    EXPECT_GE(front, 0);
    EXPECT_GE(stamp, 0);
    EXPECT_LT(front, page);
    // A missing company name also fails here, since -1 is not above the marker's index.
    EXPECT_GT(company, page);
}
