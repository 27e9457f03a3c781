// The folder list of the folder browser: the root, the folders of a path one per line with two
// blanks of indentation per level, then the sub-folders of the path one level deeper. The list
// works on UTF-8 names with "/" as the separator and "/" as the root.
#pragma once

#include <string>
#include <vector>

// Lines for `path` (an absolute folder path); sub-folders are read from the disk, sorted, and
// names starting with "." are left out. A path that is not absolute lists the root alone.
std::vector<std::string> BuildFolderListLines(const std::string& path);

// The number of leading blanks of a line, halved.
int GetIndentDepth(const std::string& line);

// The folder of line `n`: the root, the names of the lines above it whose indentation is below
// its own, then its own name. Line 0 gives the root.
std::string FolderOfLine(const std::vector<std::string>& lines, int n);
