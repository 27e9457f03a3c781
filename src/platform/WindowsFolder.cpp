/*
 * Resolves the folder anew on each call; an empty SYSTEMROOT counts as unset.
 */
#include "platform/WindowsFolder.h"

#include <cstdlib>

#include "platform/Registry.h"

std::filesystem::path WindowsFolder()
{
    if (const char* root = std::getenv("SYSTEMROOT"); root && *root) return std::filesystem::path(root);
    return Registry::FilePath().parent_path() / "windows";
}
