/*
 * Keeps two default names as the lines of one small CP932 text file, cutting each to kNameBytes at
 * a character boundary on both reading and writing, so a file edited by hand gives no longer name
 * than Write would store.
 */
#include "estimate/GoukeiMeishouFile.h"

#include "common/Folders.h"
#include "common/SettingsFile.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"

namespace {

// Two short lines; anything far larger is not this file.
constexpr std::uintmax_t kMaxFileSize = 64 * 1024;

std::string CutName(std::string_view line)
{
    // The text is split at LF alone, so the CR of a CR LF ending is still here and would count as
    // a name byte.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = line.substr(0, SjisFitLength(line, CGoukeiMeishouFile::kNameBytes));
    return std::string(UpToControlByte(line));
}

}  // namespace

std::filesystem::path CGoukeiMeishouFile::BuildPath()
{
    return Folders::Master() / "合計名称.mas";
}

bool CGoukeiMeishouFile::Read(std::string& zairyou, std::string& keihi)
{
    auto text = ReadWholeFile(BuildPath(), kMaxFileSize);
    if (!text) return false;
    std::string_view all = *text;
    std::size_t nl = all.find('\n');
    std::string_view first = all.substr(0, nl);
    // Without an LF, nl + 1 would wrap to 0 and give the first line again as the second.
    std::string_view second = nl == std::string_view::npos ? std::string_view{} : all.substr(nl + 1);
    std::size_t nl2 = second.find('\n');
    if (nl2 != std::string_view::npos) second = second.substr(0, nl2);
    zairyou = CutName(first);
    keihi = CutName(second);
    return true;
}

bool CGoukeiMeishouFile::Write(std::string_view zairyou, std::string_view keihi)
{
    std::string data;
    data.append(zairyou.substr(0, SjisFitLength(zairyou, kNameBytes))).append("\r\n");
    data.append(keihi.substr(0, SjisFitLength(keihi, kNameBytes))).append("\r\n");
    return SaveSettingsFile(BuildPath(), data,
                            "材料計・経費計の名称を既定値として保存できませんでした。");
}
