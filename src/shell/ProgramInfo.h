// The program's version (the build's project version, the one place it is set) and the answers
// to --version and --help, given before any window is opened.
#pragma once

#include <optional>
#include <string>
#include <vector>

const char* ProgramVersion();

// The text to print and leave with (exit status 0) when the arguments ask for the version or
// for help; nothing when the program is to start as usual.
std::optional<std::string> CommandLineAnswer(const std::vector<std::string>& args);
