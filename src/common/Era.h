// Japanese era years (和暦) for every window and form: 令和 from 1 May 2019 (its first year
// written "元"), 平成 from 8 January 1989 to 30 April 2019. Earlier dates have no era form here
// and are written as Western years.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct EraYear {
    const char* name;  // UTF-8: "令和" or "平成"
    int year;          // 1 for the era's first year
};

// The era of a date. `day` 0 means the day is not known: the month decides, so all of
// January 1989 counts as 平成 and all of May 2019 as 令和.
std::optional<EraYear> MakeEraYear(int year, int month, int day = 0);

// The year as shown with eras on: the era name and its year ("平成31", "令和元", "令和8"); the
// Western year in digits for a date before the eras above.
std::string EraYearText(int year, int month, int day = 0);

// Reads a year text back as a Western year: "令和" or "平成" followed by "元" or a number, else
// the leading number of the text ("2023", "2023年"). 0 when there is no number.
int WesternYearFromYearText(std::string_view utf8);

// The title of a fiscal year, "%s%d年度": 令和 from fiscal 2019 on ("令和1年度"), 平成 for
// fiscal 1989 to 2018 ("平成30年度"); before that "%d年度" with the Western year.
std::string FiscalYearTitle(int fiscalYear);
