// The program folder and the nine folders beside it. Every file of the system lives in one of
// them. Paths are built with folder joins; callers append a file name with operator/.
#pragma once

#include <filesystem>

namespace Folders {

// The folder of the running executable (never the current folder). Tests point it at a
// temporary folder with SetProgramFolder.
std::filesystem::path Program();
void SetProgramFolder(const std::filesystem::path& folder);

std::filesystem::path Data();              // DATA
std::filesystem::path Mitsumori();         // DATA/見積  (jobs on the quotation side)
std::filesystem::path Seikyuu();           // DATA/請求  (jobs on the invoice side)
std::filesystem::path Master();            // MASTER
std::filesystem::path Tanpatu();           // TANPATU
std::filesystem::path TanpatuMitsumori();  // TANPATU/見積
std::filesystem::path TanpatuSeikyuu();    // TANPATU/請求
std::filesystem::path Work();              // WORK
std::filesystem::path Zumen();             // 図面 (drawings)

// Creates the nine folders when missing; a folder that exists or cannot be made is passed over.
void CreateWorkFolders();

}  // namespace Folders
