// The envelope as the estimate's print loop reaches it: the loop hands over the own-company
// index, the form takes the record of that company.
#pragma once

#include "estimate/print/InsatsuFormFaces.h"
#include "estimate/print/FuutouForm.h"
#include "settings/JishaJouhou.h"

class CFuutouFace final : public IFuutouFace {
public:
    CFuutouForm& Form() { return form_; }
    void Bind(const InsatsuShijiRec& request, int invoice, const TokuisakiRec* customer, const KagamiRec* cover,
              int company) override
    {
        form_.Bind(request, invoice, customer, cover, &TheJishaJouhou().Rec(company));
    }
    void PrintPage(IFormDevice& dc, const CPrintInfo* info, int kind) override { form_.PrintPage(dc, info, kind); }
    void FreeBuffers() override { form_.FreeBuffers(); }

private:
    CFuutouForm form_;
};
