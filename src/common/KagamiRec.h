// The job's cover record: the date texts, honorific, job-name label and six description lines
// of the cover sheet, kept with the chosen own company in the job's .KGM (quotation side) or
// .SKM (invoice side) through the job file store.
#pragma once

#include <cstdint>
#include <string_view>

#pragma pack(push, 1)
struct KagamiRec {
    char year[7] = {};    // Western or era year text; empty when the date is cleared
    char month[3] = {};
    char day[3] = {};
    char honorific[5] = {};  // "御中", "様" or "殿"
    char nameLabel[7] = {};  // "工事名" or "件名"
    struct Line {
        char title[13] = {};
        char body[37] = {};
    } lines[6];
};
#pragma pack(pop)
static_assert(sizeof(KagamiRec) == 325);
static_assert(sizeof(KagamiRec::Line) == 50);

// Every text field ends inside its width (the record may come from another company).
void TerminateKagamiRec(KagamiRec& rec);

// Reads the cover record of a job (document kind 0: quotation folder, else invoice folder):
// 325 bytes, then the own-company index, taken only when its 4 bytes are there. False when the
// file does not open or holds less than a record (the record is then untouched).
bool ReadKagamiFile(KagamiRec* rec, int* jishaIndex, std::string_view jobFileName, int docKind);
// Writes the record and the index; false when they were not stored.
bool WriteKagamiFile(const KagamiRec& rec, int jishaIndex, std::string_view jobFileName, int docKind);
