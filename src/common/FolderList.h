// The folder list of the folder browser: the root, the folders of a path one per line with two
// blanks of indentation per level, then the sub-folders of the path one level deeper. The list
// works on UTF-8 names with "/" as the separator and "/" as the root.
#pragma once

#include <string>
#include <vector>

// Lines for `path` (an absolute folder path); sub-folders are read from the disk, sorted, and
// names starting with "." are left out. A path that is not absolute lists the root alone.
std::vector<std::string> BuildFolderListLines(const std::string& path);

// The same below the folder `root` (a drive's folder), which is line 0 as it is given: the
// folders of `path` below it follow. An absolute path not below the root lists the root and its
// sub-folders; a path that is not absolute the root alone.
std::vector<std::string> BuildFolderListLines(const std::string& root, const std::string& path);

// The line of the path's last folder in those lines (0 for the root itself).
int CurrentFolderLine(const std::string& root, const std::string& path);

// The number of leading blanks of a line, halved.
int GetIndentDepth(const std::string& line);

// The folder of line `n`: the root (line 0), the names of the lines above it whose indentation
// is below its own, then its own name. Line 0 gives the root.
std::string FolderOfLine(const std::vector<std::string>& lines, int n);
