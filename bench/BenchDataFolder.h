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

// A benchmark program's one fixture of type T: made on first use, after the benchmark library
// read its flags, so that a filtered run makes only the fixtures it needs; gone at exit.
template <class T>
T& BenchFixture()
{
    static T fixture;
    return fixture;
}
