// The vocabulary of every print run: form ids, paper codes, orientation, the format tables of
// the three document kinds, the print request, and the remembered paper per format.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/FormDevice.h"

using FormId = std::int32_t;

// One bit per paper, so a format carries a mask of the papers it allows.
enum PaperCode : std::uint16_t {
    kPaperB5 = 1,
    kPaperB4 = 2,
    kPaperA4 = 4,
    kPaperA3 = 8,
    kPaperKaku2 = 16,      // 角２ envelope
    kPaperKaku3 = 32,      // 角３ envelope
    kPaperChou3 = 64,      // 長３ envelope
    kPaperHagaki = 128,    // postcard
    kPaperTackSeal = 256,  // A4 label sheet
};

inline constexpr std::int16_t kOrientLandscape = 0;  // 横
inline constexpr std::int16_t kOrientPortrait = 1;   // 縦


// The printer papers the owning views set (the platform's paper numbers).
enum class PrinterPaper { None = 0, A3 = 8, A4 = 9, B4 = 12, B5 = 13 };

// The paper's text in a request (CP932), empty for codes without one.
std::string PaperText(int paperCode);
// The printer paper set for a paper code: envelopes print on the listed ordinary size.
PrinterPaper PrinterPaperOf(int paperCode);
// B4 and A3 pages are drawn in 0.1 mm, every other page in 0.01 mm.
MappingMode MappingModeOf(int paperCode);
// The paper's size in 0.01 mm, portrait (narrow side first); {0, 0} for an unknown code.
struct PaperSize {
    int width = 0;
    int height = 0;
};
PaperSize PaperSizeOf(int paperCode);
// An envelope's own size (角２, 角３, 長３) in 0.01 mm, the narrow side across for portrait;
// {0, 0} for other papers.
PaperSize GetEnvelopeSize(int paperCode, int orientation);
inline bool IsEnvelopeForm(FormId form) { return form >= 30 && form <= 32; }
// The form whose layout the layout editor edits for `form`: the invoices' (9-12), the combined
// invoices' (13-16) and the delivery notes' (25-28) cover sheets share the quotations' (1-4)
// layouts, the invoice cover pages (19, 20) those of 7 and 8; any other form is its own.
FormId LayoutFormOf(FormId form);

#pragma pack(push, 1)
// One entry of a format table.
struct InsatsuShoshikiRec {
    char name1[13] = {};   // first name line, CP932
    char name2[13] = {};   // papers and orientation in words
    FormId form = 0;       // 0: empty entry
    std::int32_t thumbnail = 0;
    std::uint8_t allowedPapers = 0;
    std::uint16_t chosenPaper = 0;
    std::int16_t orientation = 0;
};
static_assert(sizeof(InsatsuShoshikiRec) == 39);

// The print request, in its field order; other subsystems read it by offset.
struct InsatsuShijiRec {
    char name[13] = {};
    char paperText[13] = {};
    FormId form = 0;
    std::int32_t thumbnail = 0;
    std::int16_t paper = 0;        // paper in effect
    std::int16_t formatPaper = 0;  // the entry's chosen paper
    std::int16_t orientation = 0;
    std::int32_t noAmounts = 0;
    std::int32_t noDate = 0;
    std::int32_t statementFooter = 0;
    std::int32_t noRemarks = 0;
    std::int32_t fileCopy = 0;
    std::int32_t noNumber = 0;
    std::int32_t symbols = 0;
    std::int32_t noZaichuu = 0;
    std::int32_t companyOnBack = 0;
    std::int32_t pageRange = 0;
    std::int32_t firstPage = 0;
    std::int32_t lastPage = 0;
    std::int32_t copies = 0;
    std::int32_t noSummaryStatement = 0;
    std::int32_t chosenItemsOnly = 0;
    std::int32_t noDescriptionUnderline = 0;
};
static_assert(sizeof(InsatsuShijiRec) == 104);

// One record of a paper file.
struct ShoshikiYoushiRec {
    std::int32_t form = 0;
    std::int32_t paper = 0;
};
static_assert(sizeof(ShoshikiYoushiRec) == 8);
#pragma pack(pop)

inline constexpr int kShoshikiCount = 20;

// Document kinds: 0 estimates, 1 invoices, 2 combined invoices.
inline constexpr int kDocMitsumori = 0;
inline constexpr int kDocSeikyuu = 1;
inline constexpr int kDocSougouSeikyuu = 2;

// The process-wide table of a document kind: 1 invoices, 2 combined invoices, any other value
// estimates. Twenty entries.
InsatsuShoshikiRec* ShoshikiTable(int docKind);
// Puts the three tables back to their built-in values (tests, and nothing else).
void ResetShoshikiTables();

// The paper file of a kind in the program folder.
std::filesystem::path ShoshikiYoushiPath(int docKind);
// Applies the kind's paper file to its table: only whole records naming entry i's form and a
// paper in its mask change entry i. False when the file does not open (table unchanged).
bool LoadShoshikiYoushi(int docKind);
// The 160 bytes of the paper file for the kind's table.
std::string ShoshikiYoushiBytes(int docKind);
// Rewrites the kind's paper file whole; false when it could not be stored.
bool SaveShoshikiYoushi(int docKind);

// The paper text of a request: the paper's text, " 横" or " 縦", cut to 12 bytes at a
// character boundary (CP932).
std::string MakePaperText(int paperCode, int orientation);
// Fills the request's paper text field.
void SetRequestPaperText(InsatsuShijiRec& request);

// The paper radios of a print window over the table of its document kind: a click checks the
// radio and, when a format is selected whose mask allows the paper, makes it the format's
// chosen paper. The paper file is rewritten on hiding only when a click changed a format's
// paper.
class CShoshikiYoushiChoice {
public:
    explicit CShoshikiYoushiChoice(int docKind) : docKind_(docKind) {}

    // The radio of `paper` was clicked with format `index` selected (-1: none).
    void OnPaperChoice(int index, int paper);
    // Unchecks every radio (a new format was selected).
    void ClearCheck() { checked_ = 0; }
    int CheckedPaper() const { return checked_; }
    bool PapersChanged() const { return changed_; }
    // The paper of a request for format `index`: the checked radio, else the format's chosen one.
    int PaperInEffect(int index) const;
    // On hiding: rewrites the kind's paper file when a job is attached and a click changed a
    // paper; false only when that write failed.
    bool SaveIfChanged(bool jobAttached);

private:
    int docKind_;
    int checked_ = 0;
    bool changed_ = false;
};
