// The contractor's own details that every printed form and CSV file carries: two companies,
// each a record of thirteen CP932 fields, kept in 自社情報.inf of the data folder, and each with
// its logo. One global object, filled at start-up; only the own-company pane writes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "settings/JishaLogo.h"

struct JishaJouhouRec {
    char jishaMei[37];        // company name
    char daihyousha[37];      // representative
    char juusho1[37];         // address line 1
    char juusho2[37];         // address line 2
    char gyoumu1[37];         // business line 1
    char gyoumu2[37];         // business line 2
    char shikaku[37];         // qualification
    char denwa[21];           // telephone
    char denwa2[21];          // telephone, second part (printed after a blank)
    char fax[21];             // fax
    char fax2[21];            // fax, second part
    char insatsuMeishou[37];  // print name
    char yuubinBangou[11];    // postal code
};
static_assert(sizeof(JishaJouhouRec) == 391);

// The thirteen fields by their number in the record's order (0 company name … 12 postal code).
inline constexpr int kJishaFieldCount = 13;
// The field's bytes (capacity + 1 for the terminator) and its place in the record.
char* JishaField(JishaJouhouRec& rec, int field);
const char* JishaField(const JishaJouhouRec& rec, int field);
std::size_t JishaFieldSize(int field);
// The field's text (CP932, up to its terminator).
std::string JishaFieldText(const JishaJouhouRec& rec, int field);
// Stores `cp932` cut to the field's capacity at a character boundary; true when it changed.
bool SetJishaField(JishaJouhouRec& rec, int field, std::string_view cp932);

// The record field that each line of a company's block in 自社情報.inf holds.
inline constexpr int kJishaFileOrder[kJishaFieldCount] = {0, 1, 12, 2, 3, 7, 8, 9, 10, 4, 5, 6, 11};

class CJishaJouhou {
public:
    static constexpr int kCompanies = 2;

    CJishaJouhou();

    // Reads 自社情報.inf and both logos. Both records start cleared, so a missing or short file
    // leaves what it does not hold empty. No message.
    void Load();
    // Writes both records as the file's 28 lines. False (and a message that the setting was not
    // saved) when it could not be written; the old file then stays.
    bool Save() const;
    // Writes the given records instead of the object's own (the pane saves before it changes
    // the global object, so a failed save changes nothing).
    static bool Save(const JishaJouhouRec& company1, const JishaJouhouRec& company2);
    // Every field blank-filled with a terminator in its first byte.
    static void Clear(JishaJouhouRec& rec);

    // The file's bytes for two records, and the records read back from bytes.
    static std::string Format(const JishaJouhouRec& company1, const JishaJouhouRec& company2);
    static void Parse(std::string_view bytes, JishaJouhouRec& company1, JishaJouhouRec& company2);

    JishaJouhouRec& Rec(int company) { return rec_[Index(company)]; }
    const JishaJouhouRec& Rec(int company) const { return rec_[Index(company)]; }
    CJishaLogo& Logo(int company) { return logo_[Index(company)]; }
    const CJishaLogo& Logo(int company) const { return logo_[Index(company)]; }

    static std::filesystem::path FilePath();  // data folder / 自社情報.inf

private:
    static int Index(int company) { return company == 1 ? 1 : 0; }

    JishaJouhouRec rec_[kCompanies];
    CJishaLogo logo_[kCompanies];
};

CJishaJouhou& TheJishaJouhou();

// The contractor-form print flag (1 on, anything else off), kept in 工務店形式.inf between runs.
std::int16_t& KoumutenKeishiki();
// Start-up: the file's value when it holds exactly 2 bytes, else the flag stays as it is.
void LoadKoumutenKeishiki();
// Program end: writes the 2 bytes; a failure is silent.
bool SaveKoumutenKeishiki();
std::filesystem::path KoumutenKeishikiPath();  // data folder / 工務店形式.inf
