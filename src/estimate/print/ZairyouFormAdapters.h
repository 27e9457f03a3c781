// The faces over the two material aggregation forms. The print loop hands them the page and the
// copy mark only: the request's switches are kept from Bind, and the origin correction and the
// text size are read from the print state when a page is drawn.
#pragma once

#include <functional>
#include <string_view>
#include <utility>

#include "estimate/print/InsatsuFormFaces.h"
#include "estimate/print/SekisanInsatsu.h"
#include "estimate/print/ZairyouIchiranForm.h"
#include "estimate/print/ZairyouShuukeiForm.h"

class ZairyouShuukeiAdapter final : public IZairyouShuukeiFace {
public:
    explicit ZairyouShuukeiAdapter(const CSekisanInsatsu& owner) : owner_(owner) {}
    CZairyouShuukeiForm& Form() { return f_; }
    void SetProgress(std::function<void(std::string_view)> begin, std::function<void()> end) override
    {
        f_.onProgressBegin = std::move(begin);
        f_.onProgressEnd = std::move(end);
    }
    int Aggregate(const InsatsuShuukeiSource& s) override
    {
        return f_.Aggregate(s.kousei, s.soukatu, s.fileName, s.side);
    }
    void Bind(const InsatsuShijiRec& request, const KoujiJouhouRec* header, int company) override
    {
        noAmounts_ = request.noAmounts;
        noRemarks_ = request.noRemarks;
        noNumber_ = request.noNumber;
        f_.Bind(request, header, company);
    }
    int GetCount() const override { return f_.GetCount(); }
    int GetRowsPerPage(int paper) const override { return CZairyouShuukeiForm::GetRowsPerPage(paper); }
    void PrintPage(IFormDevice& dc, const CPrintInfo* info, const InsatsuPageRec& page, int copyMark) override
    {
        f_.PrintPage(dc, info, noAmounts_, noRemarks_, copyMark, page, owner_.GentenX(), owner_.GentenY(),
                     owner_.Job().textSize, noNumber_);
    }
    void FreeWork() override { f_.FreeWork(); }

private:
    const CSekisanInsatsu& owner_;
    CZairyouShuukeiForm f_;
    int noAmounts_ = 0, noRemarks_ = 0, noNumber_ = 0;
};

class ZairyouIchiranAdapter final : public IZairyouIchiranFace {
public:
    explicit ZairyouIchiranAdapter(const CSekisanInsatsu& owner) : owner_(owner) {}
    CZairyouIchiranForm& Form() { return f_; }
    void SetProgress(std::function<void(std::string_view)> begin, std::function<void()> end) override
    {
        f_.onProgressBegin = std::move(begin);
        f_.onProgressEnd = std::move(end);
    }
    int Aggregate(const InsatsuShuukeiSource& s) override
    {
        return f_.Aggregate(s.kousei, s.soukatu, s.fileName, s.side);
    }
    void Bind(const InsatsuShijiRec& request, const KoujiJouhouRec* header, const TokuisakiRec* customer,
              int company) override
    {
        noAmounts_ = request.noAmounts;
        noNumber_ = request.noNumber;
        f_.Bind(request, header, customer, company);
    }
    int Paginate() override { return f_.Paginate(); }
    void PrintPage(IFormDevice& dc, const CPrintInfo* info, const InsatsuPageRec& page, int copyMark) override
    {
        f_.PrintPage(dc, info, noAmounts_, copyMark, page, owner_.GentenX(), owner_.GentenY(), owner_.Job().textSize,
                     noNumber_);
    }
    void FreeWork() override { f_.FreeWork(); }

private:
    const CSekisanInsatsu& owner_;
    CZairyouIchiranForm f_;
    int noAmounts_ = 0, noNumber_ = 0;
};
