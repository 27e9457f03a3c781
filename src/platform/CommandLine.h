// Command lines kept as text (the program associations of the registry stand-in) are split into
// a program and its arguments here, so that they are started with an argument vector and never
// through a shell.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Splits at blanks and tabs outside double quotes; the quotes themselves are dropped, and a
// backslash is an ordinary character (the paths of such lines use it as a separator).
std::vector<std::string> SplitCommandLine(std::string_view line);

// `text` with every `placeholder` (ASCII letters compared without case) replaced by `value`.
std::string ReplacePlaceholder(std::string_view text, std::string_view placeholder, std::string_view value);
