// The layout editor's bindings over the one-off forms: which kinds are bound, and a one-piece
// cover sheet drawn with the one-off statement's table below it, where the estimate's binding
// draws its summary.
#include <gtest/gtest.h>

#include "estimate/print/SekisanLayoutBinding.h"
#include "oneoff/TanpyouLayoutBinding.h"
#include "platform/Clock.h"
#include "platform/RecordingFormDevice.h"
#include "support/TestEnv.h"

namespace {

class TanpyouLayoutBindingTest : public DataFolderTest {
protected:
    // The calls of the page of layout `id` as the binding draws it in the editor.
    static std::vector<std::string> Draw(ILayoutBinding& binding, LayoutId id)
    {
        InsatsuShijiRec request{};
        EXPECT_TRUE(LayoutIdToRequest(id, request));
        LayoutSampleData sample;
        ClockTime today{};
        today.year = 2024;
        today.month = 5;
        today.day = 7;
        MakeLayoutSampleData(sample, today);
        EXPECT_TRUE(binding.Bind(request, id, sample));
        RecordingFormDevice device;
        CPrintInfo info;
        binding.DrawPage(device, info);
        return device.Calls();
    }
    static bool Drew(const std::vector<std::string>& calls, const std::string& text)
    {
        for (const std::string& c : calls)
            if (c.find("\"" + text + "\"") != std::string::npos) return true;
        return false;
    }
};

TEST_F(TanpyouLayoutBindingTest, BindsTheDocumentKindsOnly)
{
    EXPECT_NE(MakeTanpyouLayoutBinding(kLayoutKagami), nullptr);
    EXPECT_NE(MakeTanpyouLayoutBinding(kLayoutHyoushi), nullptr);
    EXPECT_NE(MakeTanpyouLayoutBinding(kLayoutFuutou), nullptr);
    EXPECT_EQ(MakeTanpyouLayoutBinding(kLayoutHagaki), nullptr);
    EXPECT_EQ(MakeTanpyouLayoutBinding(kLayoutTakku), nullptr);
}

TEST_F(TanpyouLayoutBindingTest, OnePieceCoverShowsTheOneOffTableBelowIt)
{
    struct Case {
        LayoutId id;
        bool onePiece;
    };
    // 鏡１ separate on A4 landscape, 鏡３ and 鏡８ one-piece landscape and portrait.
    for (const Case c : {Case{32641, false}, Case{32643, true}, Case{32648, true}}) {
        SCOPED_TRACE(c.id);
        auto oneOff = MakeTanpyouLayoutBinding(kLayoutKagami);
        const std::vector<std::string> calls = Draw(*oneOff, c.id);
        // The sample's subject line stands on the cover as the one-off document's 件名.
        EXPECT_TRUE(Drew(calls, "工事名１工事名１工事名１工事名１工事"));
        EXPECT_EQ(Drew(calls, "名称／規格"), c.onePiece);
        // The estimate draws its own summary there, never the one-off table.
        auto estimate = MakeSekisanLayoutBinding(kLayoutKagami);
        EXPECT_FALSE(Drew(Draw(*estimate, c.id), "名称／規格"));
    }
}

}  // namespace
