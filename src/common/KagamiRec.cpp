/*
 * Moves a job's cover record and company index between memory and the job's store file, the
 * document kind choosing the folder. A read goes through local copies and ends every text field
 * before the caller sees it; a write is skipped when the file already matches.
 */
#include "common/KagamiRec.h"

#include <string>

#include "common/KoujiFile.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "platform/LittleEndian.h"

namespace {
int FolderOf(int docKind) { return docKind == 0 ? kKoujiFolderMitsumori : kKoujiFolderSeikyuu; }
}  // namespace

void TerminateKagamiRec(KagamiRec& rec)
{
    TerminateSjisField(rec.year);
    TerminateSjisField(rec.month);
    TerminateSjisField(rec.day);
    TerminateSjisField(rec.honorific);
    TerminateSjisField(rec.nameLabel);
    for (auto& line : rec.lines) {
        TerminateSjisField(line.title);
        TerminateSjisField(line.body);
    }
}

bool ReadKagamiFile(KagamiRec* rec, int* jishaIndex, std::string_view jobFileName, int docKind)
{
    CKoujiFile file;
    if (!file.Open(KoujiFileKind::KGM, kKoujiRead, jobFileName, FolderOf(docKind))) return false;
    KagamiRec read;
    // Starts from the caller's index, so a file without one keeps the caller's choice, subject to
    // the 0 or 1 limit below.
    int index = *jishaIndex;
    const bool ok = file.ReadKagamiRec(&read, &index);
    file.Close();
    if (!ok) return false;
    TerminateKagamiRec(read);
    *rec = read;
    // Only the two own companies exist.
    *jishaIndex = index == 1 ? 1 : 0;
    return true;
}

bool WriteKagamiFile(const KagamiRec& rec, int jishaIndex, std::string_view jobFileName, int docKind)
{
    // The print window writes its cover back every time it closes: a file that already holds
    // these 329 bytes is left as it is.
    std::string bytes(reinterpret_cast<const char*>(&rec), sizeof rec);
    // The index takes the four bytes after the 325 of the record, giving the layout that the file
    // is compared with.
    bytes.resize(sizeof rec + 4);
    PutInt32(bytes.data() + sizeof rec, jishaIndex);
    const std::filesystem::path path = MakeKoujiFilePath(KoujiFileKind::KGM, jobFileName, FolderOf(docKind));
    if (!path.empty() && FileHolds(path, bytes)) return true;
    CKoujiFile file;
    if (!file.Open(KoujiFileKind::KGM, kKoujiRewrite, jobFileName, FolderOf(docKind))) return false;
    const bool ok = file.WriteKagamiRec(&rec, &jishaIndex);
    // Close stands first so that it runs even after a failed write; either failure gives false.
    return file.Close() && ok;
}
