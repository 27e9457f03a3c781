// A data folder of its own for a benchmark: made in the temporary folder with the work folders,
// set as the program's home, removed with everything in it afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "common/Folders.h"

struct BenchDataFolder {
    BenchDataFolder()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "hbbenchXXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        root = tmpl;
        Folders::SetHome(root);
        Folders::CreateWorkFolders();
    }
    ~BenchDataFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    BenchDataFolder(const BenchDataFolder&) = delete;
    BenchDataFolder& operator=(const BenchDataFolder&) = delete;
    std::filesystem::path root;
};
