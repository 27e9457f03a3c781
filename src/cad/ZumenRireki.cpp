/*
 * Keeps the drawings chosen before as raw fixed-size records, newest first. A caller builds the
 * file's path, loads the list, has the current drawing put in front and saves the result. The
 * functions share no state, and an empty path runs through them as an empty list on loading and as
 * false on saving.
 */
#include "cad/ZumenRireki.h"

#include <cstring>
#include <optional>
#include <string>

#include "common/Folders.h"
#include "common/KoujiFile.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "platform/JobFileName.h"

std::filesystem::path ZumenRirekiPath(bool oneOff, int folderKind, std::string_view fileName)
{
    if (!oneOff) return MakeKoujiFilePath(KoujiFileKind::ZML, fileName, folderKind);
    if (!IsValidJobFileName(fileName)) return {};
    return (folderKind == 0 ? Folders::TanpatuMitsumori() : Folders::TanpatuSeikyuu()) /
           (std::string(fileName) + ".TZL");
}

std::vector<ZumenRirekiRec> LoadZumenRireki(const std::filesystem::path& path)
{
    std::vector<ZumenRirekiRec> records;
    if (path.empty()) return records;
    const std::optional<std::string> bytes =
        ReadWholeFile(path, (kZumenRirekiMax + 1) * sizeof(ZumenRirekiRec) + 1024 * 1024);
    if (!bytes) return records;
    // A tail shorter than one record is ignored: 1100 bytes give two records of 529, and the last
    // 42 bytes are dropped.
    for (std::size_t at = 0; at + sizeof(ZumenRirekiRec) <= bytes->size() && records.size() < kZumenRirekiMax;
         at += sizeof(ZumenRirekiRec)) {
        ZumenRirekiRec r;
        std::memcpy(&r, bytes->data() + at, sizeof r);
        // The bytes come straight from disk, so a text may lack its NUL until it is set here.
        TerminateSjisField(r.fileName);
        TerminateSjisField(r.folder);
        TerminateSjisField(r.title);
        TerminateSjisField(r.author);
        TerminateSjisField(r.remarks);
        records.push_back(r);
    }
    return records;
}

bool SaveZumenRireki(const std::filesystem::path& path, const std::vector<ZumenRirekiRec>& records)
{
    if (path.empty()) return false;
    std::string bytes;
    bytes.reserve(records.size() * sizeof(ZumenRirekiRec));
    for (const ZumenRirekiRec& r : records) bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
    return WriteFileAtomic(path, bytes);
}

std::vector<ZumenRirekiRec> ZumenRirekiWithCurrent(const ZumenRirekiRec& current,
                                                   const std::vector<ZumenRirekiRec>& listed)
{
    std::vector<ZumenRirekiRec> out{current};
    const std::string name = SjisFieldText(current.fileName);
    for (const ZumenRirekiRec& r : listed) {
        // Entries with an empty file name are dropped too.
        if (r.fileName[0] == '\0' || SjisFieldText(r.fileName) == name) continue;
        out.push_back(r);
        // The test follows the push, so the list can reach 101 records, the current one and 100
        // earlier; loading takes the first 100.
        if (out.size() > kZumenRirekiMax) break;
    }
    return out;
}
