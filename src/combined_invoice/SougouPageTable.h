// The page table of a combined invoice's print run: the cover sheet with the combined summary's
// statement (apart or on the cover itself), then every constituent job's statement pages; the
// cover page; the envelope. A plain function of the composition, the summary's last row and the
// forms' geometry, so that the printout and its tests share it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "printing/InsatsuPageRec.h"

class SougouKousei;

// Page type of a constituent job's statement.
inline constexpr int kPageSougouUchiwake = 15;

// What the forms bound for the run say about their pages (0.01 mm and rows).
struct SougouPageGeometry {
    int summaryRowsPerPage = 0;  // separate layouts: rows of a summary page
    int summaryTableTop = 0;
    int firstTableTop = 0;       // one-piece layouts: the table below the cover sheet
    int firstRows = 0;
    int nextTableTop = 0;        // one-piece layouts: further summary pages
    int nextRows = 0;
    int jobLinesPerPage = 0;     // a job statement's body rows
};

// A constituent job as its statement pages need it: its line key, its composition row and the
// highest line number its .SEI item holds.
struct SougouPageJob {
    std::int32_t key = 0;
    int row = 0;
    int lastLine = 0;
};

// The jobs of the composition in row order. Their statements reach the last line stored for them,
// also lines added after the take-in.
std::vector<SougouPageJob> SougouPrintJobs(const SougouKousei& kousei, std::string_view fileName);

// The pages of `form`: 13 and 15 the cover sheet, then summary pages numbered from 1 and the job
// statements numbered on; 14 and 16 the cover sheet with the first summary rows, further summary
// pages, then the job statements numbered from 1; 7, 8, 19 and 20 the cover page; 30 to 32 the
// envelope front (and its back with `companyOnBack`); any other form no pages. `lastSummaryRow`
// is the 0-based index of the summary's last used row (0 when none).
std::vector<InsatsuPageRec> BuildSougouPageTable(int form, bool companyOnBack, int lastSummaryRow,
                                                 const SougouPageGeometry& g, const std::vector<SougouPageJob>& jobs);
