// The default cover descriptions of new documents: one text file per document side in the data
// folder (鏡内容.txt for quotations, 鏡請求内容.txt for invoices), CR LF lines, three per entry:
// "*鏡内容<n>", a tab and the title, a tab and the body. Only the six description entries of a
// cover record are read or written; its first 25 bytes (dates, honorific, name label) never are.
#pragma once

#include <filesystem>
#include <string>

#include "common/KagamiRec.h"

// <data folder>/鏡請求内容.txt for the invoice side (non-zero), else 鏡内容.txt.
std::filesystem::path KagamiNaiyouPath(int invoiceSide);

class CKagamiNaiyouFile {
public:
    // Fills the six entries from the side's file: a title line gives at most 12 bytes, a body
    // line at most 36, cut at a character boundary; a missing, empty or short line gives an empty
    // text. 1 when the file was read (also when it ended early); 0 when it is missing or cannot be
    // read, and the record is then unchanged.
    static int Read(KagamiRec* rec, int invoiceSide);
    // The descriptions a new document starts with: the titles as Read gives them, the bodies
    // empty. The file follows the last pick of any document, and a body (工期, 支払条件 …) is that
    // document's own, not the next one's.
    static int ReadDefaults(KagamiRec* rec, int invoiceSide);
    // Rewrites the side's file whole from the record's six entries. False when it could not be
    // stored (the old file then stays as it was).
    static bool Write(const KagamiRec& rec, int invoiceSide);
    // The file's bytes for a record (CP932, CR LF).
    static std::string Bytes(const KagamiRec& rec);
};
