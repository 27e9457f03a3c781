// Job and document file names that come from outside the program (ledger rows restored from a
// backup, files of another company) are checked here before any path is built from them.
#pragma once

#include <string_view>

// 1 to 16 characters of 0-9, A-Z, a-z. The system itself makes 13 characters of 0-9 and A-V.
bool IsValidJobFileName(std::string_view name);
