/*
 * Lets the layout editor show the cover sheet with sample data in the shape of a one-off document.
 * BindForm turns the sample job into a one-off header and binds the form to it, LayOut prepares a
 * single table page from the printer's own measures, and Draw prints that page. Other kinds go
 * straight to the shared bindings.
 */
#include "oneoff/TanpyouLayoutBinding.h"

#include <algorithm>

#include "common/TanpyouJouhouRec.h"
#include "estimate/print/KagamiForm.h"
#include "estimate/print/SekisanLayoutBinding.h"
#include "oneoff/TanpyouPrinter.h"
#include "platform/Cp932.h"

namespace {

// The sample job made a one-off quotation: its numbers, name, totals and year.
TanpyouJouhouRec SampleHeader(const KoujiJouhouRec& job)
{
    TanpyouJouhouRec h;
    CopySjisField(h.mitsumoriNo, SjisFieldText(job.mitsumoriNo));
    CopySjisField(h.seikyuuNo, SjisFieldText(job.seikyuuNo));
    CopySjisField(h.kenmei, SjisFieldText(job.koujiMei1));
    h.nendo = job.nendo;
    h.goukei = job.mitsumoriGoukei1;
    h.jikkouGoukei = job.jikkouGoukei1;
    return h;
}

class CTanpyouLayoutTable : public IKagamiLayoutTable {
public:
    void BindForm(CKagamiForm& form, const InsatsuShijiRec& request, const LayoutSampleData& sample) override
    {
        // The form and later the printer are given the addresses of these members, so they are
        // filled before Bind, and BindForm has to run before LayOut.
        sample_ = sample;
        header_ = SampleHeader(sample_.job);
        form.Bind(request, 0, nullptr, &header_, &sample_.customer, &sample_.cover, 0);
    }
    void LayOut(const InsatsuShijiRec& request, int y) override
    {
        printer_.BeginLayout(request, &header_, nullptr, 0);
        page_ = TanpyouPageRec{};
        // Forms 2 and 10 take the first kind of one-piece page, and every other form takes the
        // second.
        page_.kind = request.form == 2 || request.form == 10 ? kPageKagamiSoukatu : kPageKagamiSoukatu2;
        page_.pageNo = 1;
        page_.tableTop = printer_.AlignRowY(y);
        // A table starting too low for a single row gets 0 rows, not a negative count.
        page_.rows = std::max(0, printer_.RowsLeft(y));
    }
    void Draw(IFormDevice& device, CPrintInfo& info) override { printer_.PrintPage(device, &info, page_, PageOptions{}); }

private:
    LayoutSampleData sample_{};
    TanpyouJouhouRec header_{};
    CTanpyouPrinter printer_;
    TanpyouPageRec page_{};
};

}  // namespace

std::unique_ptr<ILayoutBinding> MakeTanpyouLayoutBinding(int kind)
{
    if (kind == kLayoutKagami) return MakeKagamiLayoutBinding(std::make_unique<CTanpyouLayoutTable>());
    // The cover page and the envelope know no document of their own.
    return MakeSekisanLayoutBinding(kind);
}
