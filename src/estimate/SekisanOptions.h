// The job's options: the total-line names of the result sheets, the summary's repetition row,
// the advance payment, the own company of the printed forms and the direct-cost-total switch.
// Stored in the job's .OPT file as five blocks, each behind its 32-bit length (176 bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#pragma pack(push, 1)

// Names of the material-total and expense-total lines, each with its "line not written" flag.
struct GoukeiSetteiRec {
    char zairyouName[21];        // 材料計, at most 20 bytes
    std::uint8_t zairyouNashi;   // 1: the line is not written (無し)
    char keihiName[21];          // 経費計, at most 20 bytes
    std::uint8_t keihiNashi;
};
static_assert(sizeof(GoukeiSetteiRec) == 44);
static_assert(offsetof(GoukeiSetteiRec, keihiName) == 22);

// The summary's repetition row.
struct KurikaeshiRec {
    char name[31];
    std::int32_t count;
    char unit[9];
    std::int32_t on;  // 1 on, 0 off
};
static_assert(sizeof(KurikaeshiRec) == 48);
static_assert(offsetof(KurikaeshiRec, on) == 44);

// The advance payment row of the summary.
struct MaeukekinRec {
    char name[48];
    std::int64_t amount;  // money × 10,000
};
static_assert(sizeof(MaeukekinRec) == 56);

#pragma pack(pop)

// "材  料  計" / "経  費  計" (CP932), both lines written.
void InitGoukeiSettei(GoukeiSetteiRec& rec);
// All zero, then the name "上記工事の繰り返し".
void InitKurikaeshi(KurikaeshiRec& rec);
void InitMaeukekin(MaeukekinRec& rec);
bool SameGoukeiSettei(const GoukeiSetteiRec& a, const GoukeiSetteiRec& b);

// What the options of an open job hold; the view keeps one and the panes work on its members.
struct SekisanOptions {
    GoukeiSetteiRec goukei{};
    KurikaeshiRec kurikaeshi{};
    std::int32_t jishaIndex = 0;       // own company of the printed forms: 0 first, 1 second
    MaeukekinRec maeukekin{};
    std::int32_t chokusetsuKoujihi = 1;  // 1: the summary shows 直接工事費計
    // Which of the two values a caller passes on came from the .OPT file.
    bool jishaRead = false;
    bool chokusetsuRead = false;
};

inline constexpr int kSekisanOptionsFileSize = 176;

// Where the defaults below the job's own file come from. The real sources (MASTER/合計名称.mas,
// the customer options, MASTER/工事費計設定.mas, MASTER/備考.mas) are the default; tests
// replace the ones they need.
class ISekisanOptionSources {
public:
    virtual ~ISekisanOptionSources() = default;
    // The two default names; false leaves the names as they are.
    virtual bool ReadGoukeiMeishou(GoukeiSetteiRec& rec);
    // The customer's block; false when the customer has none.
    virtual bool ReadCustomerGoukei(std::int32_t customerCode, GoukeiSetteiRec& rec);
    virtual void WriteCustomerGoukei(std::int32_t customerCode, const GoukeiSetteiRec& rec);
    // The installation's direct-cost-total switch: 1 when its file is missing or short.
    virtual int ReadKoujihiKei();
    // The first line of kind 5 of the remarks master (CP932, at most 20 bytes); empty when none.
    virtual std::string ReadShikyuuKind();
};
ISekisanOptionSources& DefaultSekisanOptionSources();

// Fills `options` in the order of precedence: defaults, the default names, the customer's
// block, the installation's switch, then each block of the job's .OPT that was read. Returns
// true when the .OPT file opened.
bool LoadSekisanOptions(SekisanOptions& options, std::string_view fileName, int folderKind,
                        std::int32_t customerCode, ISekisanOptionSources& sources);
// Writes the .OPT file whole (the five blocks), then the customer's block even when the file
// could not be written. Returns true when the file was written.
bool SaveSekisanOptions(const SekisanOptions& options, std::string_view fileName, int folderKind,
                        std::int32_t customerCode, ISekisanOptionSources& sources);
// The five blocks as they are stored.
std::string SekisanOptionsBytes(const SekisanOptions& options);
