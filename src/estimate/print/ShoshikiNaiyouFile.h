// The print window's option check boxes per document side, kept from one run to the next in a
// ten-line text file (書式内容.txt, 請求書式内容.txt) that is read by line position alone.
#pragma once

#include <filesystem>
#include <string>

#include "printing/InsatsuShoshiki.h"

// <program folder>/請求書式内容.txt for the invoice side (non-zero), else 書式内容.txt.
std::filesystem::path MakeShoshikiNaiyouPath(int invoiceSide);

class CShoshikiNaiyouFile {
public:
    // Reads the side's file into the request's option fields: line n's last character as a digit
    // (a missing line, or one not ending in a digit, gives 0). 1 when the file opened, else 0 and
    // the fields are untouched.
    static int Read(InsatsuShijiRec* request, int invoiceSide);
    // Rewrites the ten lines whole; false when the file could not be stored.
    static bool Write(const InsatsuShijiRec* request, int invoiceSide);
    // The file's bytes for a request (CP932, CR LF line ends).
    static std::string Bytes(const InsatsuShijiRec& request);
};
