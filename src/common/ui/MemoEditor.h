// The memo of a job or one-off document, edited with the program registered for
// Wordpad.Document.1 (else the desktop's default application for the file).
#pragma once

#include <filesystem>
#include <string_view>

class QWidget;

// Creates the memo with `newContent` when it is missing and the content is not empty, then starts
// the editor on it with the memo's path as one whole argument in place of "%1" (what followed
// "%1" is dropped) and waits, `waiting` disabled meanwhile. A registered command without "%1"
// starts nothing and creates no memo.
void RunMemoEditor(QWidget* waiting, const std::filesystem::path& memo, std::string_view newContent = {});
