// The user's own folders, apart from the data folder (common/Folders.h).
#pragma once

#include <filesystem>

namespace Folders {

// The user's home folder: $HOME when absolute, else the password database's, else "/".
std::filesystem::path UserHome();

}  // namespace Folders
