// The question before a pane removes rows, for the row commands and for the models that word it
// themselves.
#pragma once

#include <string>

// "選択した a 行目を…しますか？" or "選択した a 行目から b 行目までを…しますか？", `verb` (UTF-8)
// in place of "…".
std::string SelectedRowsQuestion(int first, int last, const char* verb);
