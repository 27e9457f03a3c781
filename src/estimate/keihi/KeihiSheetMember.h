// The four expense sheets are one design; what differs between them is told once here. The
// labour-rated, composite and unit sheets belong to a job item, the summary sheet to the whole job.
#pragma once

#include "common/KoujiFile.h"

enum class KeihiMember { Bugake = 0, Fukugou = 1, Tantai = 2, Soukatu = 3 };
inline constexpr int kKeihiMemberCount = 4;

struct KeihiSheetMember {
    KeihiMember member;
    int gridId;
    const char* nameTitle;       // caption of column 1 (UTF-8)
    int masterKind;              // the expense master of the two lists
    int rateListId;              // the list of the master's rate rows
    int amountListId;            // the list of its fixed-amount rows
    int listOrigin;              // origin written for a row taken from a list
    int typedAttribute;          // attribute of a newly typed row
    int taishouContext;          // rate bases offered for a typed row (picker context)
    KoujiFileKind fileKind;
    bool rateNeedsAttribute;     // the rate cell is refused for attribute 0 as well as 1
    bool zokuseiUpTo2;           // the attribute picker opens only for attributes 0 to 2
    bool zokuseiPresetNeedsName; // the attribute picker presets 0 for a row without a name
    bool loadClearsForKeyZero;   // loading item key 0 still empties the table
    bool importWithoutFile;      // result of an import when the other job has no such file
    bool reportsDeleteOfEmpty;   // deleting only empty rows still reports a change
    const char* eraseManyText;   // confirmation for erasing several rows (UTF-8, %d %d)
    int helpCommand;             // the sheet's own help command and its context
    int helpContext;
    int indexHelpContext;        // the context of help command 57670
    bool wideAbove1000;          // the wide column set starts above 1000 pixels (else 900)
    bool isSummary;              // the one sheet of the job (flat .SKH), no item
};

const KeihiSheetMember& KeihiMemberOf(KeihiMember member);

// The rank of an attribute for 並べ替え: lower ranks first, equal ranks keep their order.
int KeihiSortRank(KeihiMember member, int attribute);
