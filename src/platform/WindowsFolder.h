// The stand-in of the Windows folder: where the companion CAD reads its mode file and what
// "%systemroot%" of a registered command stands for. $SYSTEMROOT when it is set (tests point it
// at a folder of their own), else the folder "windows" beside the registry stand-in's file.
#pragma once

#include <filesystem>

std::filesystem::path WindowsFolder();
