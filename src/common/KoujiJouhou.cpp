/*
 * Reads and writes the 380-byte job header and names the calculation methods. Both write methods
 * go through WriteHeaderFile, which builds the path, rewrites the file and shows the caller's
 * error text with the system's cause. ReadHeader fills a local record and hands it over after the
 * size and version checks and the bounding of its texts, so a failed read leaves the caller's
 * record unchanged.
 */
#include "common/KoujiJouhou.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "common/KoujiFile.h"
#include "common/UnreadableJobFile.h"
#include "common/MessageService.h"
#include "platform/BinaryFile.h"
#include "platform/Cp932.h"
#include "platform/SystemError.h"

bool HasCurrentVersion(const KoujiJouhouRec& record)
{
    // The tag has no terminating NUL, so its four bytes are compared with memcmp rather than as a
    // string.
    return std::memcmp(record.version, kKoujiJouhouVersion, sizeof record.version) == 0;
}

const char* KeishikiName(int keishiki)
{
    switch (keishiki) {
    case 0: return "歩掛計算";
    case 1: return "単体計算";
    case 2: return "複合計算";
    default: return "";
    }
}

const char* MethodPairName(int keisanFlag, const KoujiJouhouRec* header)
{
    // Flag 0 wins over the header, even for a job of method 2. With another flag, a header of
    // method 0 gives 単体計算.
    if (keisanFlag == 0) return KeishikiName(0);
    return header && header->keisanHoushiki == 2 ? KeishikiName(2) : KeishikiName(1);
}

void TerminateTexts(KoujiJouhouRec& record)
{
    TerminateSjisField(record.fileName);
    TerminateSjisField(record.mitsumoriNo);
    TerminateSjisField(record.seikyuuNo);
    TerminateSjisField(record.koujiMei1);
    TerminateSjisField(record.koujiMei2);
    TerminateSjisField(record.bikou);
    TerminateSjisField(record.ginou.shokushu);
    TerminateSjisField(record.futsuu.shokushu);
}

namespace {

// Writes the 380 bytes at offset 0 of the job's header file, keeping whatever follows them;
// the file is replaced whole, so a failed write leaves the old header.
bool WriteHeaderFile(const KoujiJouhouRec* record, std::string_view fileName, int folderKind,
                     const char* errorText)
{
    std::string error;
    std::filesystem::path path = MakeKoujiFilePath(KoujiFileKind::KJH, fileName, folderKind);
    if (path.empty()) {
        error = SystemErrorText(EINVAL);
    } else {
        BinaryFile file;
        // The steps stop at the first failure, whose text LastError then supplies. Close counts as
        // one of them, so an error there is reported too.
        if (file.Open(path, BinaryFile::Access::RewriteKeep) && file.WriteAt(0, record, sizeof *record) &&
            file.Close())
            return true;
        error = file.LastError();
    }
    ShowMessage(std::string(errorText) + error);
    return false;
}

}  // namespace

bool CKoujiFile::WriteNewHeader(const KoujiJouhouRec* record)
{
    if (!record) return false;
    // File name and folder come from the record itself, whereas SaveHeader takes both from its
    // caller.
    return WriteHeaderFile(record, SjisFieldText(record->fileName), record->side,
                           "工事情報ファイルの作成/書込でエラーしました\n");
}

bool CKoujiFile::SaveHeader(const KoujiJouhouRec* record, std::string_view fileName, int folderKind)
{
    if (!record) return false;
    return WriteHeaderFile(record, fileName, folderKind, "工事情報ファイル保存でエラーしました\n");
}

bool CKoujiFile::ReadHeader(KoujiJouhouRec* record, std::string_view fileName, int folderKind)
{
    if (!record) return false;
    std::filesystem::path path = MakeKoujiFilePath(KoujiFileKind::KJH, fileName, folderKind);
    BinaryFile file;
    if (path.empty()) return false;
    if (!file.Open(path, BinaryFile::Access::Read)) {
        if (file.ErrorCode() == EBADMSG) ReportUnreadableJobFile(path);
        return false;
    }
    KoujiJouhouRec rec;
    std::size_t n = file.ReadAt(0, &rec, sizeof rec);
    file.Close();
    // Asked after Close, so this relies on the file object keeping its error state past closing.
    if (file.Failed()) {
        ShowMessage(std::string("工事情報ファイルの読み出しでエラーしました\n") + file.LastError());
        return false;
    }
    // A file that is too short gives false without a message, unlike a read error or a wrong
    // version.
    if (n < sizeof rec) return false;
    if (!HasCurrentVersion(rec)) {
        ShowMessage("積算情報のバージョンが違います。");
        return false;
    }
    // Headers come back from backups too: keep every text inside its field.
    TerminateTexts(rec);
    *record = rec;
    return true;
}
