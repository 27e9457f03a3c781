// How the labour-rated sheets of one job item reach each other. The result sheet reads the take-off
// and expense rows when it rebuilds and writes edits of a material row back into its take-off row;
// the take-off and expense sheets ask for a rebuild after their rows change. The item pane wires
// the three together.
#pragma once

#include <cstdint>

#include "common/BugakeHiroiRec.h"
#include "common/SekisanKekkaRec.h"
#include "estimate/keihi/KeihiHiroiRec.h"

// The take-off sheet, as the result sheet sees it.
class IHiroiSource {
public:
    virtual ~IHiroiSource() = default;
    // The 1000-row table (kBugakeHiroiRows), slots in sheet order, empty slots with key 0.
    virtual const BugakeHiroiRec* GetRows() const = 0;
    // For a material result row (kind 1): the take-off row with the result row's take-off key takes
    // 品名, 規格 and 単位, or the two unit prices, from it.
    virtual void SyncNameFromResult(const SekisanKekkaRec& row) = 0;
    virtual void SyncPricesFromResult(const SekisanKekkaRec& row) = 0;
    // The six quantities of the row with the key (dialog 230).
    virtual void SetQuantitiesByKey(std::int64_t rowKey, const std::int64_t (&quantities)[6]) = 0;
};

// An expense take-off sheet, as the result sheets see it.
class IKeihiHiroiSource {
public:
    virtual ~IKeihiHiroiSource() = default;
    // The 50-row table (kKeihiHiroiRows).
    virtual const KeihiHiroiRec* GetKeihiRows() const = 0;
};

// The result sheet, as the take-off and expense sheets see it.
class IResultSink {
public:
    virtual ~IResultSink() = default;
    virtual void Rebuild() = 0;
};
