/*
 * Moves the 15-byte supplied-goods record between memory and its file as raw bytes, and gets and
 * sets its CP932 word. Both loading and setting the word zero the byte behind the 12-byte field,
 * so a word that fills it still ends in a NUL.
 */
#include "settings/ShikyuuhinKitei.h"

#include <cstring>

#include "common/Folders.h"
#include "common/SettingsFile.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"

std::string ShikyuuhinJiku(const ShikyuuhinKiteiRec& rec) { return SjisFieldText(rec.jiku); }

void SetShikyuuhinJiku(ShikyuuhinKiteiRec& rec, std::string_view cp932)
{
    cp932 = cp932.substr(0, cp932.find('\0'));
    const std::size_t n = SjisFitLength(cp932, sizeof rec.jiku);
    std::memset(rec.jiku, 0, sizeof rec.jiku);
    std::memcpy(rec.jiku, cp932.data(), n);
    rec.terminator = 0;
}

std::filesystem::path ShikyuuhinKiteiPath() { return Folders::Master() / "支給品規定値.OPT"; }

bool LoadShikyuuhinKitei(ShikyuuhinKiteiRec& rec)
{
    const auto bytes = ReadWholeFile(ShikyuuhinKiteiPath());
    // A missing or short file leaves `rec` untouched, so the caller's values stand.
    if (!bytes || bytes->size() < sizeof rec) return false;
    std::memcpy(&rec, bytes->data(), sizeof rec);
    rec.terminator = 0;
    return true;
}

bool SaveShikyuuhinKitei(const ShikyuuhinKiteiRec& rec)
{
    return SaveSettingsFile(ShikyuuhinKiteiPath(), std::string_view(reinterpret_cast<const char*>(&rec), sizeof rec));
}
