/*
 * Accepts a name by its length and an ASCII whitelist, so separators, dots and spaces fail.
 */
#include "platform/JobFileName.h"

bool IsValidJobFileName(std::string_view name)
{
    if (name.empty() || name.size() > 16) return false;
    for (char c : name) {
        bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!ok) return false;
    }
    return true;
}
