// The faces through which the estimate's print loop reaches the forms that are not plain members of
// it: the summary statement printer and the material-category cost table (made beside the loop),
// and the envelope and the two material aggregation forms. A missing form (null) plans as the
// loop says and draws nothing, so the rest of a document still prints.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/SoukatuGyouRec.h"
#include "printing/InsatsuPageRec.h"
#include "printing/InsatsuShoshiki.h"
#include "estimate/print/KoumokuSource.h"
#include "printing/PrintJob.h"

struct KoujiJouhouRec;
struct TokuisakiRec;
struct KagamiRec;

// What an aggregation form gathers from.
struct InsatsuShuukeiSource {
    const IKoumokuSource* kousei = nullptr;
    const SoukatuGyouRec* soukatu = nullptr;  // the summary's 1040 rows
    const KoujiJouhouRec* header = nullptr;
    std::string fileName;  // the job's file name (CP932)
    int side = 0;
};

// The summary statement printer: table geometry and its two page operations.
class ISoukatuMeisaiFace {
public:
    virtual ~ISoukatuMeisaiFace() = default;
    virtual void BeginLayout(const InsatsuShijiRec& request, int calcFlag, const KoujiJouhouRec* header,
                             int company) = 0;
    // Body top (y downward from the page top) of a page without the cover sheet.
    virtual int GetTableTop() const = 0;
    virtual int AlignRowY(int y) const = 0;
    virtual int RowsLeft(int y) const = 0;
    virtual void PrintPage(IFormDevice& dc, const CPrintInfo* info, const SoukatuGyouRec* rows,
                           const InsatsuPageRec& page, const PageOptions& opt) = 0;
    virtual void PrintDetailPage(IFormDevice& dc, const CPrintInfo* info, const SoukatuGyouRec* printRows,
                                 const SoukatuGyouRec* detailRows, const InsatsuPageRec& page,
                                 const PageOptions& opt) = 0;
};

// The material-category cost table: categories 0 … 7 and the other list (255).
class IKubunGenkaFace {
public:
    virtual ~IKubunGenkaFace() = default;
    // What the window side shows while the table gathers (text in UTF-8), and takes down after.
    virtual void SetProgress(std::function<void(std::string_view)> begin, std::function<void()> end) = 0;
    virtual int Aggregate(const InsatsuShuukeiSource& source) = 0;
    virtual void BeginLayout(const InsatsuShijiRec& request, const KoujiJouhouRec* header, int company) = 0;
    virtual int GetLineCount(int category) const = 0;
    virtual int GetLinesPerPage(int paper) const = 0;
    virtual void PrintPage(IFormDevice& dc, const CPrintInfo* info, const InsatsuPageRec& page,
                           const PageOptions& opt) = 0;
    virtual void FreeWork() = 0;
};

// The envelope: front (13) and back (14).
class IFuutouFace {
public:
    virtual ~IFuutouFace() = default;
    virtual void Bind(const InsatsuShijiRec& request, int invoice, const TokuisakiRec* customer,
                      const KagamiRec* cover, int company) = 0;
    virtual void PrintPage(IFormDevice& dc, const CPrintInfo* info, int kind) = 0;
    virtual void FreeBuffers() = 0;
};

// The material aggregation (kind 7): rows counted and paged by the loop.
class IZairyouShuukeiFace {
public:
    virtual ~IZairyouShuukeiFace() = default;
    // What the window side shows while the rows gather (text in UTF-8), and takes down after.
    virtual void SetProgress(std::function<void(std::string_view)> begin, std::function<void()> end) = 0;
    virtual int Aggregate(const InsatsuShuukeiSource& source) = 0;
    virtual void Bind(const InsatsuShijiRec& request, const KoujiJouhouRec* header, int company) = 0;
    virtual int GetCount() const = 0;
    virtual int GetRowsPerPage(int paper) const = 0;
    virtual void PrintPage(IFormDevice& dc, const CPrintInfo* info, const InsatsuPageRec& page,
                           const PageOptions& opt) = 0;
    virtual void FreeWork() = 0;
};

// The material list (kind 8): pages itself.
class IZairyouIchiranFace {
public:
    virtual ~IZairyouIchiranFace() = default;
    virtual void SetProgress(std::function<void(std::string_view)> begin, std::function<void()> end) = 0;
    virtual int Aggregate(const InsatsuShuukeiSource& source) = 0;
    virtual void Bind(const InsatsuShijiRec& request, const KoujiJouhouRec* header, const TokuisakiRec* customer,
                      int company) = 0;
    // The number of pages.
    virtual int Paginate() = 0;
    virtual void PrintPage(IFormDevice& dc, const CPrintInfo* info, const InsatsuPageRec& page,
                           const PageOptions& opt) = 0;
    virtual void FreeWork() = 0;
};

// A face over a summary printer class with the printer's own method names.
template <class P>
class SoukatuMeisaiAdapter final : public ISoukatuMeisaiFace {
public:
    P& Printer() { return p_; }
    void BeginLayout(const InsatsuShijiRec& request, int calcFlag, const KoujiJouhouRec* header, int company) override
    {
        p_.BeginLayout(request, calcFlag, header, company);
    }
    int GetTableTop() const override { return p_.GetTableTop(); }
    int AlignRowY(int y) const override { return p_.AlignRowY(y); }
    int RowsLeft(int y) const override { return p_.RowsLeft(y); }
    void PrintPage(IFormDevice& dc, const CPrintInfo* info, const SoukatuGyouRec* rows, const InsatsuPageRec& page,
                   const PageOptions& opt) override
    {
        p_.PrintPage(dc, info, rows, page, opt);
    }
    void PrintDetailPage(IFormDevice& dc, const CPrintInfo* info, const SoukatuGyouRec* printRows,
                         const SoukatuGyouRec* detailRows, const InsatsuPageRec& page, const PageOptions& opt) override
    {
        p_.PrintDetailPage(dc, info, printRows, detailRows, page, opt);
    }

private:
    mutable P p_;
};

// A face over a cost table class with the table's own method names.
template <class T>
class KubunGenkaAdapter final : public IKubunGenkaFace {
public:
    T& Table() { return t_; }
    void SetProgress(std::function<void(std::string_view)> begin, std::function<void()> end) override
    {
        t_.onProgressBegin = std::move(begin);
        t_.onProgressEnd = std::move(end);
    }
    int Aggregate(const InsatsuShuukeiSource& s) override
    {
        return t_.Aggregate(s.kousei, s.soukatu, s.fileName.c_str(), s.side);
    }
    void BeginLayout(const InsatsuShijiRec& request, const KoujiJouhouRec* header, int company) override
    {
        t_.BeginLayout(request, header, company);
    }
    int GetLineCount(int category) const override { return t_.GetLineCount(category); }
    int GetLinesPerPage(int paper) const override { return t_.GetLinesPerPage(paper); }
    void PrintPage(IFormDevice& dc, const CPrintInfo* info, const InsatsuPageRec& page, const PageOptions& opt) override
    {
        t_.PrintPage(dc, info, page, opt);
    }
    void FreeWork() override { t_.FreeWork(); }

private:
    mutable T t_;
};
