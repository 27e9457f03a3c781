// The faces over the two material aggregation forms.
#pragma once

#include <functional>
#include <string_view>
#include <utility>

#include "estimate/print/InsatsuFormFaces.h"
#include "estimate/print/ZairyouIchiranForm.h"
#include "estimate/print/ZairyouShuukeiForm.h"

// Holds its form by value, so a reference from Form() is good for as long as the adapter lives.
// The order of calls is left to the caller.
class ZairyouShuukeiAdapter final : public IZairyouShuukeiFace {
public:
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
        f_.Bind(request, header, company);
    }
    int GetCount() const override { return f_.GetCount(); }
    // Goes to a static member, so it can be asked before the form is bound or filled.
    int GetRowsPerPage(int paper) const override { return CZairyouShuukeiForm::GetRowsPerPage(paper); }
    void PrintPage(IFormDevice& dc, const CPrintInfo* info, const InsatsuPageRec& page, const PageOptions& opt) override
    {
        f_.PrintPage(dc, info, page, opt);
    }
    void FreeWork() override { f_.FreeWork(); }

private:
    CZairyouShuukeiForm f_;
};

class ZairyouIchiranAdapter final : public IZairyouIchiranFace {
public:
    CZairyouIchiranForm& Form() { return f_; }
    void SetProgress(std::function<void(std::string_view)> begin, std::function<void()> end) override
    {
        // Aggregate tests each callback before calling it, so an empty function simply shows
        // nothing.
        f_.onProgressBegin = std::move(begin);
        f_.onProgressEnd = std::move(end);
    }
    int Aggregate(const InsatsuShuukeiSource& s) override
    {
        // The side becomes the folder kind with which both job files are opened; a null soukatu
        // only leaves out the repetition column.
        return f_.Aggregate(s.kousei, s.soukatu, s.fileName, s.side);
    }
    void Bind(const InsatsuShijiRec& request, const KoujiJouhouRec* header, const TokuisakiRec* customer,
              int company) override
    {
        // The form keeps header and customer as bare pointers, so both must stay valid until the
        // last page is printed.
        f_.Bind(request, header, customer, company);
    }
    // Belongs between Aggregate, which empties the page table, and PrintPage, which draws nothing
    // for an index outside it.
    int Paginate() override { return f_.Paginate(); }
    void PrintPage(IFormDevice& dc, const CPrintInfo* info, const InsatsuPageRec& page, const PageOptions& opt) override
    {
        f_.PrintPage(dc, info, page, opt);
    }
    void FreeWork() override { f_.FreeWork(); }

private:
    CZairyouIchiranForm f_;
};
