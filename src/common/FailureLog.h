// A log of the failures the program showed the user, so that a user can send it along when
// asking for help: every warning and error message (a warning that asks a question marked as one)
// is appended with its time to $XDG_STATE_HOME/hobarumitse/hobarumitse.log (default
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

// While on, the system's own (English) texts behind the Japanese ones the messages tell are
// appended too, as kind "システム". The on-screen message service turns it on.
void CatchSystemErrors(bool on);

}  // namespace FailureLog
