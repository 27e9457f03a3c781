// The two folders of the system. The program folder is the running executable's: only programs
// the system starts (the material-table converter, the updater, the CAD stand-in) are looked for
// there. The data folder holds everything the user keeps (jobs, masters, settings) in the nine
// folders and the setting files at its top, so that deleting or rebuilding the build folder
// never touches a business. Paths are built with folder joins; callers append a file name with
// operator/.
#pragma once

#include <filesystem>
#include <optional>

namespace Folders {

// The folder of the running executable (never the current folder). Tests point it at a
// temporary folder with SetProgramFolder.
std::filesystem::path Program();
void SetProgramFolder(const std::filesystem::path& folder);

// The data folder: $HOBARUMITSE_HOME when set (a relative one is taken from the folder the
// program started in), else $XDG_DATA_HOME/hobarumitse (when absolute), else
// ~/.local/share/hobarumitse. Read from the environment on every call, so tests set
// $HOBARUMITSE_HOME; a program that serves a given folder (the converter) sets it with SetHome.
std::filesystem::path Home();
void SetHome(const std::filesystem::path& folder);  // empty: back to the environment

std::filesystem::path Data();              // DATA
std::filesystem::path Mitsumori();         // DATA/見積  (jobs on the quotation side)
std::filesystem::path Seikyuu();           // DATA/請求  (jobs on the invoice side)
std::filesystem::path Master();            // MASTER
std::filesystem::path Tanpatu();           // TANPATU
std::filesystem::path TanpatuMitsumori();  // TANPATU/見積
std::filesystem::path TanpatuSeikyuu();    // TANPATU/請求
std::filesystem::path Work();              // WORK
std::filesystem::path Zumen();             // 図面 (drawings)

// Creates the data folder itself (with its parents, the last one readable by the user alone)
// when missing. False when it cannot be made or is not a folder.
bool CreateHome();

// Creates the nine folders when missing; a folder that exists or cannot be made is passed over.
void CreateWorkFolders();

// The first thing in the data folder that this user cannot write: the folder itself, a file or
// folder at its top or directly inside DATA, MASTER or TANPATU, or one of the documents'
// folders (見積, 請求, WORK, 図面) itself. Empty when everything can be written. A program that
// cannot write there would lose every change at exit. The documents inside those folders are
// not visited: a large data folder holds tens of thousands of them.
std::optional<std::filesystem::path> FirstUnwritable();

}  // namespace Folders
