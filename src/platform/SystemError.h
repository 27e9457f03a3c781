// The system's errors in the messages the user reads. They are told in Japanese: one small table
// of the usual ones and a general sentence with the number for the rest. The system's own
// (English) text goes to the failure log only, through the sink the program installs there.
#pragma once

#include <string>
#include <string_view>

// The Japanese sentence for the error number `err`.
std::string SystemErrorText(int err);

// The same, after `what` (the file or program concerned) and the system's own text for `err`
// went to the log.
std::string LoggedSystemError(std::string_view what, int err);

// The error number LoggedSystemError last told on this thread, 0 after ClearLastSystemError: the
// cause a message about a failed step gives, where the step itself returns no more than false.
int LastSystemError();
void ClearLastSystemError();

// A line of a lower layer's own text (the database engine's) for the log alone.
void LogSystemText(std::string_view what, std::string_view text);

// Where the system's own texts go; null (the default): nowhere.
using SystemErrorSink = void (*)(std::string_view line);
void SetSystemErrorSink(SystemErrorSink sink);
