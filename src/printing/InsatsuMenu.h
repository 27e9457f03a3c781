// Menu 222, put up by the print window and the preview: entries as data (UTF-8 texts, command
// ids); the owning view turns them into its menu bar.
#pragma once

#include <string>
#include <vector>

struct InsatsuMenuEntry {
    int id = 0;                            // 0: a popup
    std::string text;
    std::vector<InsatsuMenuEntry> items;   // the popup's entries
};

// Menu 222. Its fourth item is "原点補正" (dialog 333 opens below it).
const std::vector<InsatsuMenuEntry>& InsatsuMenu222();
// Menu 350 of the one-off print window and its preview. Its fourth item is "原点補正" as well.
const std::vector<InsatsuMenuEntry>& InsatsuMenu350();
