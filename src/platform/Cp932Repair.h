// Text taken in from outside made into CP932 that stores as it shows (the codec is Cp932.h).
#pragma once

#include <string>
#include <string_view>

// The text with every byte that does not decode as CP932 (a lead byte without a valid trail, an
// unassigned code, a byte that is no character) replaced by '?': what the database and the
// screen make of it anyway, so that text taken in from outside is stored as it is shown.
std::string ReplaceInvalidCp932(std::string_view cp932);
