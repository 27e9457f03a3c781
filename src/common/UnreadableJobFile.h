// A job file whose open found the journal of a save cut short damaged (EBADMSG): the store has
// set the journal aside, the reader gets nothing this time, and no save goes over the file until
// it was read again.
#pragma once

#include <filesystem>

// Tells the user so. Every reader that may be the first to open a job file calls it when its
// open fails that way.
void ReportUnreadableJobFile(const std::filesystem::path& path);
