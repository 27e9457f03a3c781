// The hand-over of one estimate to another company: the export of the open job's files to the
// folder ミトセ連結 of a drive (optionally through WORK copies whose costs are zeroed) with the
// exporting company's name beside them, and the candidates another company's export offers to
// the import. Everything read from a hand-over folder is outside input: names come from the
// listing and pass the job-file-name check before a path is built, headers and texts are read
// within their sizes, row and item numbers are range-checked.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/KoujiJouhou.h"
#include "platform/DriveTable.h"
#include "wizards/HokanSagyou.h"

namespace Renketu {

enum Direction { kExport = 0, kImport = 1 };

inline constexpr const char* kFolderName = "ミトセ連結";
inline constexpr const char* kCostErrorMessage = "メモリ不足などで、原価をゼロにできません。";
inline constexpr const char* kBadVersionMessage = "積算情報のバージョンが違います。";
inline constexpr int kCandidateSlots = 500;
inline constexpr int kGridRows = 1000;

// The drive list of both hand-over wizards: removable, fixed and network drives (no CD-ROM).
std::vector<HokanSagyou::DriveEntry> DriveEntries(const std::vector<Drive>& drives);
// The prompt to insert a medium, for a removable drive; empty for other drives.
std::string InsertPrompt(const Drive& drive, int direction);
// "D:\ミトセ連結".
std::string FolderText(char letter);

// Leaving the drive page: the folder is made (export) or must be readable and writable and hold
// another job's .KJH (import); the refusal's box is shown. `resolved` gets the real folder.
bool LeaveDrivePage(const std::vector<Drive>& drives, int direction, char letter, std::string_view ownName,
                    std::string& folder, std::filesystem::path& resolved);

// 1 when the folder holds a .KJH of a valid job name other than `ownName` (case ignored).
int HasOtherJob(const std::filesystem::path& folder, std::string_view ownName);

// --- export ---------------------------------------------------------------------------------

// The zero-cost pass on the job's copies in WORK; each returns false when its step failed.
bool ClearHeaderCosts(std::string_view name);
bool ClearSummaryCosts(std::string_view name);
bool ClearItemCosts(std::string_view name, int method);

class CRenketuExport {
public:
    CRenketuExport(const KoujiJouhouRec& header, std::filesystem::path folder);

    bool hideCosts = true;                             // check box 1598
    std::function<void(int)> onProgress;               // 0..100
    std::function<void(const std::string&)> onStatus;  // the status line during the run

    // Copies the job's files to the hand-over folder, each whole through a temporary file, and
    // puts them in place only when every copy is whole (an earlier export's files that this one
    // has not go then). With the costs hidden the copies come from WORK after the zero-cost pass.
    // A failure ends the export with nothing of the job in WORK and an earlier export as it was.
    bool ExportFiles();
    // The name file: the company name (CP932) and CR CR LF, written whole.
    bool WriteRte(std::string_view companyName);

    const std::string& Name() const { return name_; }

private:
    bool CopyToWork(const std::filesystem::path& source);
    bool ClearCosts();
    void DeleteWorkFiles();
    void Advance(std::uint64_t bytes);

    KoujiJouhouRec header_;
    std::string name_;
    std::filesystem::path folder_;
    std::uint64_t total_ = 0;
    std::uint64_t done_ = 0;  // bytes × 100
};

// The exporting company's name: 自社名 of the first own-company record (CP932).
std::string OwnCompanyName();

// --- import ---------------------------------------------------------------------------------

struct RenketuKouhoRec {
    std::string name;  // the file name as listed (a valid job file name)
    KoujiJouhouRec header{};
    std::int64_t writeTime = 0;
    std::int32_t merged = 0;
};

// The other jobs of the folder, newest first: the open job's own file is passed over, short
// headers silently, headers of another version with one box each; past 500 the slots are
// taken again from the first.
std::vector<RenketuKouhoRec> ListCandidates(const std::filesystem::path& folder, std::string_view ownName);

// One row of the import page's grid.
struct KouseiLine {
    int row = 0;  // 1..1000
    std::string number;  // 項目番号 (CP932)
    std::string name;    // 工事項目 (CP932)
};
std::vector<KouseiLine> ReadKouseiLines(const std::filesystem::path& folder, std::string_view name);

// The first line of the candidate's .RTE (at most 260 bytes, up to the first CR); a missing or
// unreadable file shows its error and gives an empty name.
std::string ReadCompanyName(const std::filesystem::path& folder, std::string_view name);

// "歩掛", "単体" or "複合"; the two-line note of a composite candidate in another method's job.
std::string MethodText(int method);
std::string CompositeNote(int candidateMethod, int ownMethod);

// The merge request's path: the folder and the candidate's file name, without extension.
std::filesystem::path CandidatePath(const std::filesystem::path& folder, const RenketuKouhoRec& candidate);

}  // namespace Renketu
