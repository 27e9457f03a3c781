// Where a print form reads the job items of the job it prints: the live composition of the open
// estimate (its pane), or a composition read from a job's files.
#pragma once

#include "estimate/KoujiKousei.h"

class IKoumokuSource {
public:
    virtual ~IKoumokuSource() = default;
    // Row n (1 … 1000): 1 with the row copied into rec; 0 and rec's kind 0 for a row without an
    // item; 0 with rec untouched outside 1 … 1000.
    virtual int GetKoumoku(int n, KoujiKouseiRec* rec) const = 0;
};

// A composition model as a source (the composition pane owns one).
class KoujiKouseiSource : public IKoumokuSource {
public:
    explicit KoujiKouseiSource(const KoujiKousei& kousei) : kousei_(kousei) {}
    int GetKoumoku(int n, KoujiKouseiRec* rec) const override { return kousei_.GetKoumoku(n, rec); }

private:
    const KoujiKousei& kousei_;
};
