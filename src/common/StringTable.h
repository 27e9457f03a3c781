// The string table: texts of the system looked up by their resource id.
#pragma once

#include <string>

// The UTF-8 text of string `id`, or an empty string when the table has no such entry.
const std::string& ResString(int id);
