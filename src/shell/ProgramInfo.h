// The program's version (the build's project version, the one place it is set) and the answers
// to --version and --help, given before any window is opened; any other argument is refused.
#pragma once

#include <optional>
#include <string>
#include <vector>

const char* ProgramVersion();

// The text to print and leave with (exit status 0) when the arguments ask for the version or
// for help; nothing when the program is to start as usual.
std::optional<std::string> CommandLineAnswer(const std::vector<std::string>& args);

// What to say (on the error output, leaving with status 2) about the arguments that are left once
// Qt has taken its own options (-platform, -style …) out of `args`: the first one the program does
// not know. Nothing when only the program's name is left.
std::optional<std::string> UnknownArgumentMessage(const std::vector<std::string>& args);
