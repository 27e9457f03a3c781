// Shared by the updater's targets: a medium with its files, an installed copy with a link that
// leads out of it, a folder outside both, and the oracle. Each input's update runs against a
// fresh install and data folder; afterwards nothing outside those two may have changed, an update
// that did not end with its success message leaves both as they were, the settings file's
// folders are the installed ones, and nothing of the update's work is left behind.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace fuzz {

struct UpdaterScene {
    std::filesystem::path medium, install, outside, data;
};

// Once per process: the folders, with the medium's fixed files.
const UpdaterScene& Scene();

// Writes the script (or leaves the medium's as it is, when empty), puts the install and data
// folders back as they were, runs the update, and checks the oracle.
void RunUpdateAndCheck(std::string_view script);

}  // namespace fuzz
