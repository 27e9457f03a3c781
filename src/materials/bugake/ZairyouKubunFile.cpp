/*
 * Stores the selector bar's last choice and supplies the names for its two numbers.
 */
#include "materials/bugake/ZairyouKubunFile.h"

#include "common/Folders.h"
#include "platform/FileIo.h"
#include "platform/LittleEndian.h"

std::filesystem::path ZairyouKubunFilePath() { return Folders::Home() / "材料区分.INF"; }

ZairyouKubunChoice ReadZairyouKubunFile()
{
    ZairyouKubunChoice choice;
    const auto bytes = ReadWholeFile(ZairyouKubunFilePath(), 64);
    if (!bytes || bytes->size() < 8) return choice;
    const std::int32_t kind = GetInt32(bytes->data());
    const std::int32_t division = GetInt32(bytes->data() + 4);
    // One bad value rejects the pair: kind 3 with division 9 gives 0 and 0, not 3 and 0, because
    // nothing is assigned until both have passed.
    if (kind < 0 || kind > 4 || division < 0 || division > 6) return choice;
    choice.tableKind = kind;
    choice.division = division;
    return choice;
}

bool WriteZairyouKubunFile(const ZairyouKubunChoice& choice)
{
    char bytes[8];
    PutInt32(bytes, choice.tableKind);
    PutInt32(bytes + 4, choice.division);
    return WriteFileAtomic(ZairyouKubunFilePath(), bytes, sizeof bytes);
}

std::string ZairyouTableName(int kind)
{
    static const char* const kNames[] = {"標準", "独自", "建設物価", "旧ネカ", "複合単価"};
    return kind >= 0 && kind <= 4 ? kNames[kind] : std::string();
}

std::string ZairyouKubunName(int division)
{
    static const char* const kNames[] = {"電気設備", "機械設備", "建築資材", "土木資材", "共通資材", "その他"};
    // Division 0 stands for no division and has no entry, so the index is one lower: 1 reads
    // kNames[0], 6 reads kNames[5].
    return division >= 1 && division <= 6 ? kNames[division - 1] : std::string();
}
