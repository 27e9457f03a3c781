#pragma once

#include <string>

// The own company's print name (印刷名称) of company 0 or 1 (CP932), as the statement pages head it.
std::string MeisaiCompanyPrintName(int company);
