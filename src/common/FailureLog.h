// A log of the failures the program showed the user, so that a user can send it along when
// asking for help: every failure a message told (an error, or a message after a step failed with a
// system error; not a question or a refused entry) is appended with its time to $XDG_STATE_HOME/hobarumitse/hobarumitse.log (default
// ~/.local/state/hobarumitse/). At 1 MB the log moves to hobarumitse.log.1 (and that one to
// .log.2); older ones are dropped. Writing the log never gets in the way: when it cannot be
// written, the message is shown all the same.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace FailureLog {

inline constexpr std::uintmax_t kRotateBytes = 1024 * 1024;

// Read from the environment on every call (tests point XDG_STATE_HOME at a temporary folder).
std::filesystem::path Path();

// Appends one entry: the local time, the kind ("エラー", "警告", "質問"), the caption and the text (its
// further lines indented).
void Append(std::string_view kind, std::string_view caption, std::string_view text);

// A failure the user is shown: the entry, then the system's own texts held for it (below).
void AppendFailure(std::string_view kind, std::string_view caption, std::string_view text);

// While on, the system's own (English) texts behind the Japanese ones the messages tell are
// held until a message tells their failure, which takes them into the log after it as kind
// "システム": the lines that name a file the message names, or all of them when it names none
// of theirs. The on-screen message service turns it on.
void CatchSystemErrors(bool on);
// Whether system texts are held (a step failed and no message told it yet).
bool HoldsSystemLines();
// The action ended without telling its held lines: they belong to no failure the user saw.
void DropSystemLines();

}  // namespace FailureLog
