/*
 * Keeps one division number in a small file and turns division numbers into UTF-8 names.
 */
#include "materials/composite/FukugouKubunFile.h"

#include "common/Folders.h"
#include "platform/FileIo.h"
#include "platform/LittleEndian.h"

std::filesystem::path FukugouKubunFilePath() { return Folders::Home() / "複合区分.INF"; }

std::int32_t ReadFukugouKubunFile()
{
    const auto bytes = ReadWholeFile(FukugouKubunFilePath(), 64);
    if (!bytes || bytes->size() < 4) return 1;
    return GetInt32(bytes->data());
}

bool WriteFukugouKubunFile(std::int32_t division)
{
    char bytes[4];
    PutInt32(bytes, division);
    return WriteFileAtomic(FukugouKubunFilePath(), bytes, sizeof bytes);
}

std::string FukugouKubunName(int division)
{
    static const char* const kNames[] = {"その他", "電気設備", "機械設備", "建築資材", "土木資材", "共通資材"};
    // The number read from the file is not range-checked, so this test keeps a stray value from
    // indexing outside the six names.
    return division >= 0 && division <= 5 ? kNames[division] : std::string();
}
