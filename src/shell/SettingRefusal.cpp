/*
 * Both checks build on one helper that gives a reason line; an empty reason means the text is
 * accepted, and the refusal's sentence is put in front only when there is one.
 */
#include "shell/SettingRefusal.h"

#include "platform/Cp932.h"
#include "shell/HaikeiSettei.h"

namespace {
// The reason line for a character without a Shift-JIS code, or empty.
std::string UnencodableReason(std::string_view utf8)
{
    std::size_t bad = 0;
    if (Utf8ToCp932(utf8, &bad)) return {};
    if (bad >= utf8.size()) return {};
    // Limited to the bytes left: a lead byte asking for three with two remaining gives 2.
    const std::size_t len = std::min(Utf8SeqLength(static_cast<unsigned char>(utf8[bad])), utf8.size() - bad);
    return "\n「" + std::string(utf8.substr(bad, len)) + "」は保存できない文字です。";
}
}  // namespace

std::string CompanyNameRefusal(std::string_view utf8)
{
    const std::string reason = UnencodableReason(utf8);
    return reason.empty() ? reason : "この文字は会社名に使用できません。" + reason;
}

std::string PicturePathRefusal(std::string_view utf8)
{
    std::string reason = UnencodableReason(utf8);
    // Counted in CP932 bytes, as the file holds the path: 80 pass, 81 are refused.
    if (reason.empty() && Cp932Length(utf8) > CHaikeiSettei::kPathMax)
        reason = "\nファイルの場所が長すぎます（" + std::to_string(CHaikeiSettei::kPathMax) +
                 "バイトまで。今は" + std::to_string(Cp932Length(utf8)) +
                 "バイト）。短い場所のフォルダーに置いてから選んでください。";
    return reason.empty() ? reason : "このファイル名は背景に使用できません。" + reason;
}
